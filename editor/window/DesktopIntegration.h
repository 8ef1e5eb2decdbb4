#pragma once
// What a Linux desktop expects of a drawing program around the window's own
// buttons: a picture named on the command line, a picture file dropped from
// the file manager, and keyboard shortcuts for the picture and undo buttons.
// Each goes through the very handler of the button it stands for.

#include <QKeyCombination>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

class QMimeData;
class QPushButton;
class QWidget;

namespace editor {

// What the desktop's hand-overs need of the editor window.
class PictureWindow {
public:
    // Loads `path` as "ファイルから" would: true when loaded; otherwise the
    // box that loading it shows has been shown.
    virtual bool LoadPictureFile(const QString& path) = 0;
    // The drawing surface, which takes the keyboard once a picture is loaded.
    virtual QWidget* PictureSurface() = 0;

protected:
    ~PictureWindow() = default;
};

// A keyboard shortcut for one of the window's buttons, with the hint it gets.
struct ButtonShortcut {
    QPushButton* button;
    QKeyCombination keys;
    QString hint;
};

// Drops on `window`, loaded into `pictures`, and the shortcuts; the window's
// constructor calls this once.
void InstallDesktopIntegration(QWidget* window, PictureWindow& pictures, std::span<const ButtonShortcut> shortcuts);

// The picture path among the program's arguments (after the program name),
// or nothing when none is given. Arguments Qt itself takes are gone by now.
std::optional<QString> PicturePathFromArguments(const QStringList& arguments);

// Loads `path` handed over by the desktop (open with, a drop), as
// "ファイルから" would load it; what cannot be read gets the box that loading
// it would show, and the surface stays as it was. A loaded picture gives the
// surface the keyboard.
void OpenHandedPicture(PictureWindow& window, const QString& path);

// OpenHandedPicture on a form just shown, for the command line's picture.
void OpenPictureAtStart(PictureWindow& window, const QString& path);

// What a drag of files does on the window. A drag that carries files is
// taken, and its drop either loads the one local file it carries (as
// "ファイルから" would, with the same box for a file that is no picture) or
// explains in a box why nothing is loaded: several files, a folder, a file on
// another computer. A drag without files (text, picture data) is refused.
struct DropOutcome {
    std::optional<QString> path;  // the file to load
    QString refusal;              // else the text of the box
    bool Taken() const { return path || !refusal.isEmpty(); }
};
DropOutcome DroppedFiles(const QMimeData* data);

}  // namespace editor

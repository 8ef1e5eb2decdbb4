#pragma once
// What a Linux desktop expects of a drawing program around the window's own
// buttons: a picture named on the command line, a picture file dropped from
// the file manager, and keyboard shortcuts for the picture and undo buttons.
// Each goes through the very handler of the button it stands for.

#include <QString>
#include <QStringList>
#include <optional>

class QMimeData;
class TForm_Main;

namespace editor {

// Drops and shortcuts on `form`; its constructor calls this once.
void InstallDesktopIntegration(TForm_Main* form);

// The picture path among the program's arguments (after the program name),
// or nothing when none is given. Arguments Qt itself takes are gone by now.
std::optional<QString> PicturePathFromArguments(const QStringList& arguments);

// Loads `path` handed over by the desktop (open with, a drop), as
// "ファイルから" would load it; what cannot be read gets the box that loading
// it would show, and the surface stays as it was. A loaded picture gives the
// surface the keyboard.
void OpenHandedPicture(TForm_Main& form, const QString& path);

// OpenHandedPicture on a form just shown, for the command line's picture.
void OpenPictureAtStart(TForm_Main& form, const QString& path);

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

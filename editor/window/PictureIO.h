#pragma once
// The picture dialogs of the editor window: an open and a save dialog, each
// with a preview of the highlighted picture beside the file list.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QFileDialog;
class QMimeData;
class QWidget;

namespace editor {

// The picture dialogs as the window uses them.
QFileDialog* MakeOpenPictureDialog(QWidget* parent);
QFileDialog* MakeSavePictureDialog(QWidget* parent);

// Which way the open dialog's choice is loaded, by substrings of its
// upper-cased path (".BMP" anywhere first, then ".JPG" or ".JPEG", then
// ".PNG"). The preview pane follows the same rule.
enum class PictureBranch { None, Bitmap, Jpeg, Png };
PictureBranch LoadBranch(const QString& path);

// Shows `dialog` modally; the chosen full path, or nothing when cancelled.
std::optional<QString> ExecutePictureDialog(QFileDialog* dialog);

// Tests: instead of the modal loop, `hook` is given the dialog and acts on it
// as a user would (selectFile, then accept() or reject()); the result is read
// from the dialog afterwards. An empty function restores the real loop.
using PictureDialogHook = std::function<void(QFileDialog*)>;
void SetPictureDialogHook(PictureDialogHook hook);

// Where and how a save writes: a name ending in ".bmp", ".png", ".jpg" or
// ".jpeg" (any case) is written in that format as it is; any other name gets
// the chosen filter's format, and its extension is added.
enum class SaveFormat { Bmp, Png, Jpeg };
struct SaveTarget {
    QString path;
    SaveFormat format = SaveFormat::Bmp;
};
SaveTarget SaveTargetFor(const QString& typedPath, SaveFormat chosen);

// The format of the save dialog's chosen filter.
SaveFormat ChosenSaveFormat(QFileDialog* saveDialog);

// Asks whether the existing file `path` is to be replaced, No being the
// default; true for Yes.
bool AskOverwrite(const QString& path, QWidget* parent);

// The box text for a load that failed in reading `path`: a file that is no
// picture of a kind the editor reads, or a damaged one, gets the fixed line
// "対応していないフォーマットです" first; every text names the file.
QString LoadFailureText(const QString& path, const QString& cause);
// The box text for a file whose content is no picture of a kind the editor
// reads.
QString NotAPictureText(const QString& path);

// The picture data a clipboard offers, in the order a paste tries them: PNG
// first (lossless, and what most programs offer for a picture they show),
// then JPEG (a photo copied as its file's bytes, with its orientation tag and
// colour profile), then BMP, then the other kinds the readers take (WebP,
// HEIF, TIFF, GIF). Each entry is a type the clipboard holds.
QStringList PastedPictureTypes(const QMimeData* data);

// The box text for picture data of `type` on the clipboard that could not be
// read, with the reader's `cause`: as LoadFailureText for a file.
QString PastedPictureFailureText(const QString& type, const QString& cause);

// The local files a file manager put on the clipboard when files were copied
// (or cut) there, in their order: "x-special/gnome-copied-files" ("copy" or
// "cut", then one file URL a line) when present, else "text/uri-list".
// Addresses of other computers are left out.
QStringList CopiedFiles(const QMimeData* data);

// The first of `files` that is a picture of a kind the editor reads, told by
// its content; nothing when none is.
std::optional<QString> FirstPictureFile(const QStringList& files);

// The box text when none of the copied `files` is a picture: each file named
// (the first few of a long list), with why it is none.
QString NoCopiedPictureText(const QStringList& files);

}  // namespace editor

#pragma once
// The picture dialogs of the editor window: an open and a save dialog, each
// with a preview of the highlighted picture beside the file list.

#include <QString>
#include <functional>
#include <optional>

class QFileDialog;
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

// True when the save dialog's chosen filter is the PNG one.
bool SavesAsPng(QFileDialog* saveDialog);

// Where and how a save writes: a name ending in ".bmp" or ".png" (any case)
// is written in that format as it is; any other name gets the chosen
// filter's format, and its extension is added.
enum class SaveFormat { Bmp, Png };
struct SaveTarget {
    QString path;
    SaveFormat format;
};
SaveTarget SaveTargetFor(const QString& typedPath, bool pngFilterChosen);

// The text of the box for a failed load on the branches that show one:
// the fixed first line, then the cause.
QString LoadFailureText(const QString& cause);

}  // namespace editor

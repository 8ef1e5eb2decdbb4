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

// Shows `dialog` modally; the chosen full path, or nothing when cancelled.
std::optional<QString> ExecutePictureDialog(QFileDialog* dialog);

// Tests: instead of the modal loop, `hook` is given the dialog and acts on it
// as a user would (selectFile, then accept() or reject()); the result is read
// from the dialog afterwards. An empty function restores the real loop.
using PictureDialogHook = std::function<void(QFileDialog*)>;
void SetPictureDialogHook(PictureDialogHook hook);

// True when the save dialog's chosen filter is the PNG one.
bool SavesAsPng(QFileDialog* saveDialog);

// Which reader a load uses for `path`, told by substrings of the upper-cased
// path: ".BMP" anywhere, else ".JPG" or ".JPEG", else ".PNG".
enum class PictureKind { None, Bitmap, Jpeg, Png };
PictureKind PictureKindOfPath(const QString& path);

}  // namespace editor

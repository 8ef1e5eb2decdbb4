// The window's picture commands: save to a BMP, PNG or JPEG file, copy to
// and paste from the clipboard (a picture, or files copied in a file
// manager), load a picture file of any kind the readers take, clear.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <cerrno>

#include "editor/Main.h"
#include "editor/window/Controls.h"
#include "editor/window/PictureIO.h"
#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "platform/core/Error.h"
#include "platform/imaging/Bitmap.h"
#include "platform/imaging/FailureTexts.h"
#include "platform/imaging/PictureFile.h"

namespace {

const QString kFailed = QStringLiteral("エラー発生　失敗");

}  // namespace

void TForm_Main::Btn_FileClick() {
    CommitOpenText();
    try {
        // The dialog comes back until the user names a new file, agrees to
        // replace an existing one, or cancels.
        editor::SaveTarget target;
        for (;;) {
            const std::optional<QString> path = editor::ExecutePictureDialog(SavePictureDialog1());
            if (!path) return;
            // A typed ".bmp", ".png", ".jpg" or ".jpeg" decides the format;
            // otherwise the chosen filter does.
            target = editor::SaveTargetFor(*path, editor::ChosenSaveFormat(SavePictureDialog1()));
            const QFileInfo existing(target.path);
            // A folder of that name is left to the writer, which says so.
            if (!existing.exists() || existing.isDir() || editor::AskOverwrite(target.path, this)) break;
        }
        // Written beside the target and renamed over it only when complete:
        // a failed save leaves an existing file as it was.
        const QImage& picture = Image1->Picture().Image();
        switch (target.format) {
            case editor::SaveFormat::Png: platform::WritePngFile(picture, target.path); break;
            case editor::SaveFormat::Jpeg: platform::WriteJpegFile(picture, target.path); break;
            case editor::SaveFormat::Bmp: platform::WriteBmpFile(picture, target.path); break;
        }
        Image1->MarkSaved();
        platform::ShowMessage(QStringLiteral("ファイルに保存しました") + target.path, this);
    } catch (...) {
        platform::ShowMessage(kFailed + QLatin1Char('\n') + platform::CurrentExceptionText(), this);
    }
}

void TForm_Main::Btn_ClipClick() {
    CommitOpenText();
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    try {
        const QImage& picture = Image1->Picture().Image();
        if (picture.isNull()) throw platform::Error(QStringLiteral("コピーする画像がありません"));
        clipboard->setImage(picture);
        Image1->MarkSaved();
        platform::ShowMessage(QStringLiteral("クリップボードにコピーしました"), this);
    } catch (...) {
        platform::ShowMessage(kFailed + QLatin1Char('\n') + platform::CurrentExceptionText(), this);
    }
}

void TForm_Main::Btn_ClipBordClick() {
    CommitOpenText();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QImage picture;
    // The picture's own bytes go through the readers a file goes through, so
    // that a photo pasted as JPEG stands as its orientation tag says, exactly
    // as the same file loads. Qt's decoding of the clipboard ignores that.
    QString failure;
    for (const QString& type : editor::PastedPictureTypes(data)) {
        const QByteArray bytes = data->data(type);
        if (bytes.isEmpty()) continue;
        try {
            picture = platform::ReadPictureData(bytes, QStringLiteral("クリップボード"));
            break;
        } catch (...) {
            // Another type of the same picture may still be read.
            if (failure.isEmpty()) failure = editor::PastedPictureFailureText(type, platform::CurrentExceptionText());
        }
    }
    if (picture.isNull() && !failure.isEmpty()) {
        platform::ShowMessage(failure, this);
        return;
    }
    // Files copied in a file manager: the first picture among them.
    if (picture.isNull()) {
        const QStringList files = editor::CopiedFiles(data);
        if (!files.isEmpty()) {
            const std::optional<QString> path = editor::FirstPictureFile(files);
            if (!path) {
                platform::ShowMessage(editor::NoCopiedPictureText(files), this);
                return;
            }
            try {
                picture = platform::ReadPictureFile(*path, platform::PictureKind::Unknown);
            } catch (...) {
                platform::ShowMessage(editor::LoadFailureText(*path, platform::CurrentExceptionText()), this);
                return;
            }
        }
    }
    // Anything else Qt makes a picture of (a picture this program copied).
    if (picture.isNull() && data && data->hasImage()) {
        picture = QApplication::clipboard()->image();
        if (!picture.isNull() && !platform::PictureSizeAllowed(picture.width(), picture.height()))
            throw platform::Error(platform::PictureTooLargeText(picture.width(), picture.height()));
        // Translucent pixels over white, as a loaded PNG file gets them.
        if (picture.hasAlphaChannel()) picture = platform::ComposeOnWhite(picture);
    }
    if (picture.isNull()) {
        platform::ShowMessage(QStringLiteral("クリップボードに画像がありません"), this);
        return;
    }
    // The surface keeps its bitmap object and so its canvas settings.
    Image1->AssignKeepCanvas(picture);
    Image1->SetAutoSize(true);
    RefreshSizeLabel();
    // A change like any other: the next undo takes back the paste alone.
    TakeUndoSnapshot();
}

void TForm_Main::Button4Click() {
    CommitOpenText();
    const std::optional<QString> path = editor::ExecutePictureDialog(OpenPicDialog1());
    if (!path) return;
    LoadPictureFile(*path);
}

bool TForm_Main::LoadPictureFile(const QString& path) {
    CommitOpenText();
    // The file is read by its content, as the preview pane shows it: a
    // bitmap named .jpg, a JPEG named .bmp or a PNG named without extension
    // loads. The name's branch decides only how a failure is reported.
    const editor::PictureBranch branch = editor::LoadBranch(path);
    QImage picture;
    QString failure;
    QFile file(path);
    errno = 0;
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        // Not opened at all: the cause alone.
        failure = platform::ReadFailureText(path, errno);
    } else {
        file.close();
        // A file whose first bytes name no kind is read as its name says;
        // the reader tells an empty file, and one of no kind, as such.
        platform::PictureKind assumed = platform::PictureKind::Unknown;
        switch (branch) {
            case editor::PictureBranch::Bitmap: assumed = platform::PictureKind::Bmp; break;
            case editor::PictureBranch::Jpeg: assumed = platform::PictureKind::Jpeg; break;
            case editor::PictureBranch::Png: assumed = platform::PictureKind::Png; break;
            case editor::PictureBranch::None: break;
        }
        try {
            picture = platform::ReadPictureFile(path, assumed);
        } catch (...) {
            failure = editor::LoadFailureText(path, platform::CurrentExceptionText());
        }
    }
    if (!failure.isEmpty()) {
        // The bitmap branch raises out of the handler: the error box, and
        // picture, sizing and label stay as they were. The others show their
        // box and refresh the label all the same.
        if (branch == editor::PictureBranch::Bitmap) throw platform::Error(failure);
        platform::ShowMessage(failure, this);
        Image1->SetAutoSize(true);
        RefreshSizeLabel();
        return false;
    }
    Image1->SetPicture(picture);
    Image1->SetAutoSize(true);
    RefreshSizeLabel();
    // A change like any other: the next undo takes back the load alone.
    TakeUndoSnapshot();
    return true;
}

void TForm_Main::Button_ClearClick() {
    BlankSurface({6, 6});
    Image1->SetAutoSize(false);
    RefreshSizeLabel();
    ResetUndo();
}

QFileDialog* TForm_Main::OpenPicDialog1() {
    if (!openDialog_) openDialog_ = editor::MakeOpenPictureDialog(this);
    return openDialog_;
}

QFileDialog* TForm_Main::SavePictureDialog1() {
    if (!saveDialog_) saveDialog_ = editor::MakeSavePictureDialog(this);
    return saveDialog_;
}

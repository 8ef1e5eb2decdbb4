// Picture import, export and clearing: save to a BMP or PNG file, copy to
// and paste from the clipboard, load a BMP, JPEG or PNG file, clear.
#include "editor/window/PictureIO.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QFileInfo>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QSplitter>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>

#include "editor/Main.h"
#include "editor/window/Controls.h"
#include "platform/core/Dialogs.h"
#include "platform/core/Error.h"
#include "platform/imaging/Bitmap.h"
#include "platform/imaging/PictureFile.h"

namespace editor {

namespace {

constexpr int kPreviewSize = 160;
// The picture dialogs open at this size (smaller on a small screen).
constexpr int kDialogWidth = 980, kDialogHeight = 540;

// PNG comes last in both dialogs; the bitmap filter stays the one chosen at
// first.
const QString kPngFilter = QStringLiteral("PNG (*.png) (*.png)");
const QString kPngFilterShown = QStringLiteral("PNG (*.png)");

PictureDialogHook& Hook() {
    static PictureDialogHook hook;
    return hook;
}

}  // namespace

PictureBranch LoadBranch(const QString& path) {
    // The branch follows substrings of the upper-cased path, wherever they
    // occur, not the extension.
    const QString upper = path.toUpper();
    if (upper.contains(QLatin1String(".BMP"))) return PictureBranch::Bitmap;
    if (upper.contains(QLatin1String(".JPG")) || upper.contains(QLatin1String(".JPEG"))) return PictureBranch::Jpeg;
    if (upper.contains(QLatin1String(".PNG"))) return PictureBranch::Png;
    return PictureBranch::None;
}

namespace {

// The preview pane: the highlighted picture scaled to fit, and its size.
// It shows only what Open would load: a file whose name takes no load
// branch leaves the pane empty, and both read the file by its content.
// Pictures that are quick to sample are shown at once; others (large JPEG
// or RLE files) are decoded on a worker thread, and each new highlight
// cancels the one before, so the dialog never waits for a decoder.
class PreviewPane : public QWidget {
public:
    explicit PreviewPane(QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 0, 0, 0);
        image_ = new QLabel(this);
        image_->setFixedSize(kPreviewSize, kPreviewSize);
        image_->setAlignment(Qt::AlignCenter);
        image_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        size_ = new QLabel(this);
        size_->setAlignment(Qt::AlignCenter);
        layout->addWidget(image_);
        layout->addWidget(size_);
        layout->addStretch();
    }

    ~PreviewPane() override {
        ++latest_;  // stops a decode in progress at its next row
        if (worker_) {
            worker_->quit();
            worker_->wait();
        }
    }

    void Show(const QString& path) {
        const int request = ++latest_;
        if (path.isEmpty() || LoadBranch(path) == PictureBranch::None) {
            Display({}, {});
            return;
        }
        if (platform::PreviewIsQuick(path)) {
            QSize full;
            const QImage picture = platform::ReadPreview(path, kBox, kBox, &full);
            Display(picture, full);
            return;
        }
        Display({}, {});
        if (!worker_) {
            worker_ = new QThread(this);
            context_ = new QObject;
            context_->moveToThread(worker_);
            connect(worker_, &QThread::finished, context_, &QObject::deleteLater);
            worker_->start(QThread::LowPriority);
        }
        QMetaObject::invokeMethod(
            context_,
            [this, request, path] {
                // Highlights that came while this one waited make it moot.
                auto stale = [this, request] { return latest_.load() != request; };
                if (stale()) return;
                QSize full;
                const QImage picture = platform::ReadPreview(path, kBox, kBox, &full, stale);
                if (stale()) return;
                // The pane outlives the worker (its destructor waits for it).
                QMetaObject::invokeMethod(
                    this,
                    [this, request, picture, full] {
                        if (latest_.load() == request) Display(picture, full);
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }

private:
    static constexpr int kBox = kPreviewSize - 4;

    void Display(const QImage& picture, QSize full) {
        if (picture.isNull()) {
            image_->clear();
            size_->clear();
            return;
        }
        image_->setPixmap(QPixmap::fromImage(picture));
        size_->setText(QStringLiteral("%1 x %2").arg(full.width()).arg(full.height()));
    }

    QLabel* image_;
    QLabel* size_;
    std::atomic<int> latest_{0};
    QThread* worker_ = nullptr;
    QObject* context_ = nullptr;
};

// Qt's own file dialog (so the preview pane can sit beside the file list).
QFileDialog* MakeDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QStringList& filters) {
    auto* dialog = new QFileDialog(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(mode);
    // The pattern list is written twice so that the list shows each
    // description exactly as given: the shown text drops the last
    // parenthesised list.
    dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.first());

    auto* pane = new PreviewPane(dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addWidget(pane, 1, grid->columnCount(), grid->rowCount() - 1, 1);
    // Wide enough that size, type and date are read whole: the name column
    // takes what the others leave.
    if (auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    QSize size = dialog->sizeHint().expandedTo(QSize(kDialogWidth, kDialogHeight));
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog->resize(size);
    // The places on the left as wide as their names.
    auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
    if (splitter && places && splitter->count() == 2) {
        const int side = places->sizeHintForColumn(0) + 2 * places->frameWidth() + 12;
        splitter->setSizes({side, std::max(size.width() - side, side)});
    }
    QObject::connect(dialog, &QFileDialog::currentChanged, pane, [pane](const QString& path) { pane->Show(path); });
    return dialog;
}

}  // namespace

QFileDialog* MakeOpenPictureDialog(QWidget* parent) {
    QFileDialog* d = MakeDialog(
        parent, QFileDialog::AcceptOpen,
        {QStringLiteral("ビットマップ (*.bmp) (*.bmp)"), QStringLiteral("写真 jpg (*.jpg *.jpeg)"), kPngFilter});
    // A typed name of a file that does not exist is accepted as it is.
    d->setFileMode(QFileDialog::AnyFile);
    return d;
}

QFileDialog* MakeSavePictureDialog(QWidget* parent) {
    QFileDialog* d =
        MakeDialog(parent, QFileDialog::AcceptSave, {QStringLiteral("ビットマップ (*.bmp) (*.bmp)"), kPngFilter});
    d->setFileMode(QFileDialog::AnyFile);
    d->setDefaultSuffix(QStringLiteral("bmp"));
    // A name typed without an extension gets the one of the chosen format.
    QObject::connect(d, &QFileDialog::filterSelected, d,
                     [d]() { d->setDefaultSuffix(SavesAsPng(d) ? QStringLiteral("png") : QStringLiteral("bmp")); });
    d->setOption(QFileDialog::DontConfirmOverwrite, true);
    return d;
}

namespace {

QLineEdit* NameField(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

// The dialog is kept between uses. Its name field's completer stays attached
// only while the dialog is open: the file list loads a folder in the
// background, and a completer still attached when it arrives would pop up
// over the window after the dialog has closed (and eat the next click).
void AttachNameCompleter(QFileDialog* dialog) {
    QLineEdit* field = NameField(dialog);
    if (!field || field->completer()) return;
    if (auto* completer = dialog->findChild<QCompleter*>()) field->setCompleter(completer);
}

void DetachNameCompleter(QFileDialog* dialog) {
    QLineEdit* field = NameField(dialog);
    if (!field) return;
    if (QCompleter* completer = field->completer()) {
        if (completer->popup()) completer->popup()->hide();
        field->setCompleter(nullptr);
    }
}

// The name from the last use is shown selected, so that typing replaces it.
void SelectName(QFileDialog* dialog) {
    if (QLineEdit* field = NameField(dialog)) field->selectAll();
}

}  // namespace

std::optional<QString> ExecutePictureDialog(QFileDialog* dialog) {
    AttachNameCompleter(dialog);
    SelectName(dialog);
    struct Detach {
        QFileDialog* d;
        ~Detach() { DetachNameCompleter(d); }
    } detach{dialog};
    int result;
    if (Hook()) {
        dialog->setResult(QDialog::Rejected);
        Hook()(dialog);
        result = dialog->result();
    } else {
        result = dialog->exec();
    }
    if (result != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
    return files.first();
}

void SetPictureDialogHook(PictureDialogHook hook) { Hook() = std::move(hook); }

SaveTarget SaveTargetFor(const QString& typedPath, bool pngFilterChosen) {
    const QString suffix = QFileInfo(typedPath).suffix().toLower();
    if (suffix == QLatin1String("bmp")) return {typedPath, SaveFormat::Bmp};
    if (suffix == QLatin1String("png")) return {typedPath, SaveFormat::Png};
    // "釣果2024.05.01" or "図.jpg": the extension of the chosen format is
    // added, so that the name never promises another format than the bytes.
    return pngFilterChosen ? SaveTarget{typedPath + QStringLiteral(".png"), SaveFormat::Png}
                           : SaveTarget{typedPath + QStringLiteral(".bmp"), SaveFormat::Bmp};
}

QString LoadFailureText(const QString& cause) { return QStringLiteral("対応していないフォーマットです\n") + cause; }

bool SavesAsPng(QFileDialog* saveDialog) {
    // The dialog answers with the filter as its list shows it.
    const QString chosen = saveDialog->selectedNameFilter();
    return chosen == kPngFilter || chosen == kPngFilterShown;
}

}  // namespace editor

namespace {

const QString kFailed = QStringLiteral("エラー発生　失敗");

}  // namespace

void TForm_Main::Btn_FileClick() {
    try {
        const std::optional<QString> path = editor::ExecutePictureDialog(SavePictureDialog1());
        if (!path) return;
        // Written beside the target and renamed over it only when complete:
        // a failed save leaves an existing file as it was. A typed ".bmp" or
        // ".png" decides the format; otherwise the chosen filter does.
        const editor::SaveTarget target = editor::SaveTargetFor(*path, editor::SavesAsPng(SavePictureDialog1()));
        if (target.format == editor::SaveFormat::Png)
            platform::WritePngFile(Image1->Picture().Image(), target.path);
        else
            platform::WriteBmpFile(Image1->Picture().Image(), target.path);
        platform::ShowMessage(QStringLiteral("ファイルに保存しました") + target.path, this);
    } catch (...) {
        platform::ShowMessage(kFailed + QLatin1Char('\n') + platform::CurrentExceptionText(), this);
    }
}

void TForm_Main::Btn_ClipClick() {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    try {
        const QImage& picture = Image1->Picture().Image();
        if (picture.isNull()) throw platform::Error(QStringLiteral("コピーする画像がありません"));
        clipboard->setImage(picture);
        platform::ShowMessage(QStringLiteral("クリップボードにコピーしました"), this);
    } catch (...) {
        platform::ShowMessage(kFailed + QLatin1Char('\n') + platform::CurrentExceptionText(), this);
    }
}

void TForm_Main::Btn_ClipBordClick() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QImage picture;
    if (data && data->hasImage()) picture = QApplication::clipboard()->image();
    if (picture.isNull()) {
        platform::ShowMessage(QStringLiteral("クリップボードに画像がありません"), this);
        return;
    }
    if (!platform::PictureSizeAllowed(picture.width(), picture.height()))
        throw platform::Error(platform::PictureTooLargeText(picture.width(), picture.height()));
    // The surface keeps its bitmap object and so its canvas settings.
    Image1->AssignKeepCanvas(picture);
    Image1->SetAutoSize(true);
    RefreshSizeLabel();
}

void TForm_Main::Button4Click() {
    const std::optional<QString> path = editor::ExecutePictureDialog(OpenPicDialog1());
    if (!path) return;
    LoadPictureFile(*path);
}

void TForm_Main::LoadPictureFile(const QString& path) {
    // Within its branch a file is read by its content, as the preview pane
    // shows it: a bitmap named .jpg, or a JPEG named .bmp, loads.
    const editor::PictureBranch branch = editor::LoadBranch(path);
    switch (branch) {
        case editor::PictureBranch::Bitmap: {
            // A file that cannot be read raises out of the handler: the
            // error box, and picture, sizing and label stay as they were.
            const QImage picture = platform::ReadPictureFile(path, platform::PictureKind::Bmp);
            Image1->SetPicture(picture);
            Image1->SetAutoSize(true);
            break;
        }
        case editor::PictureBranch::Jpeg:
        case editor::PictureBranch::Png:
            try {
                const platform::PictureKind assumed =
                    branch == editor::PictureBranch::Jpeg ? platform::PictureKind::Jpeg : platform::PictureKind::Png;
                const QImage picture = platform::ReadPictureFile(path, assumed);
                Image1->SetPicture(picture);
            } catch (...) {
                platform::ShowMessage(editor::LoadFailureText(platform::CurrentExceptionText()), this);
            }
            break;
        case editor::PictureBranch::None: break;
    }
    Image1->SetAutoSize(true);
    RefreshSizeLabel();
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

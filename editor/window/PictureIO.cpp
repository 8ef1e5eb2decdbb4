// The picture dialogs with their preview, and what the window's picture
// commands share: where a save goes, the texts of failed loads and pastes,
// what the clipboard offers.
#include "editor/window/PictureIO.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QFile>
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
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <stdexcept>

#include "editor/window/Controls.h"
#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "platform/core/Error.h"
#include "platform/imaging/Bitmap.h"
#include "platform/imaging/FailureTexts.h"
#include "platform/imaging/PictureFile.h"

namespace editor {

namespace {

constexpr int kPreviewSize = 160;
// The picture dialogs open at this size (smaller on a small screen).
constexpr int kDialogWidth = 980, kDialogHeight = 540;

// Every kind the readers take (a phone's HEIC photo shows in the list as it
// is), last in the open dialog, after the original filters in their order
// and PNG; the bitmap filter stays first and chosen at first. The save dialog
// keeps its own: the bitmap filter first and chosen at first, then PNG, JPEG
// last.
const QString kAllPicturesFilterShown = QStringLiteral("すべての画像");
const QString kAllPicturesFilter =
    kAllPicturesFilterShown + QStringLiteral(" (*.bmp *.jpg *.jpeg *.png *.heic *.heif *.webp *.gif *.tif *.tiff)");
const QString kPngFilter = QStringLiteral("PNG (*.png) (*.png)");
const QString kPngFilterShown = QStringLiteral("PNG (*.png)");
const QString kJpegSaveFilter = QStringLiteral("JPEG (*.jpg *.jpeg) (*.jpg *.jpeg)");
const QString kJpegSaveFilterShown = QStringLiteral("JPEG (*.jpg *.jpeg)");

const QString kUnsupported = QStringLiteral("対応していないフォーマットです");

QString FileLine(const QString& path) { return QStringLiteral("ファイル「%1」").arg(QDir::toNativeSeparators(path)); }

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
// It shows what Open would load: both read the file by its content, so a
// file that is no picture of a kind the editor reads leaves the pane empty.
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
        if (path.isEmpty() || QFileInfo(path).isDir()) {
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
    QFileDialog* d = MakeDialog(parent, QFileDialog::AcceptOpen,
                                {QStringLiteral("ビットマップ (*.bmp) (*.bmp)"),
                                 QStringLiteral("写真 jpg (*.jpg *.jpeg)"), kPngFilter, kAllPicturesFilter});
    // A typed name of a file that does not exist is accepted as it is.
    d->setFileMode(QFileDialog::AnyFile);
    return d;
}

QFileDialog* MakeSavePictureDialog(QWidget* parent) {
    QFileDialog* d = MakeDialog(parent, QFileDialog::AcceptSave,
                                {QStringLiteral("ビットマップ (*.bmp) (*.bmp)"), kPngFilter, kJpegSaveFilter});
    d->setFileMode(QFileDialog::AnyFile);
    d->setDefaultSuffix(QStringLiteral("bmp"));
    // A name typed without an extension gets the one of the chosen format.
    QObject::connect(d, &QFileDialog::filterSelected, d, [d]() {
        const SaveFormat chosen = ChosenSaveFormat(d);
        d->setDefaultSuffix(chosen == SaveFormat::Png    ? QStringLiteral("png")
                            : chosen == SaveFormat::Jpeg ? QStringLiteral("jpg")
                                                         : QStringLiteral("bmp"));
    });
    // The window asks before a file is replaced (AskOverwrite), in its own
    // words; the dialog's own question would come on top of it.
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

SaveTarget SaveTargetFor(const QString& typedPath, SaveFormat chosen) {
    const QString suffix = QFileInfo(typedPath).suffix().toLower();
    if (suffix == QLatin1String("bmp")) return {typedPath, SaveFormat::Bmp};
    if (suffix == QLatin1String("png")) return {typedPath, SaveFormat::Png};
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return {typedPath, SaveFormat::Jpeg};
    // "釣果2024.05.01" or "図.gif": the extension of the chosen format is
    // added, so that the name never promises another format than the bytes.
    switch (chosen) {
        case SaveFormat::Png: return {typedPath + QStringLiteral(".png"), SaveFormat::Png};
        case SaveFormat::Jpeg: return {typedPath + QStringLiteral(".jpg"), SaveFormat::Jpeg};
        case SaveFormat::Bmp: break;
    }
    return {typedPath + QStringLiteral(".bmp"), SaveFormat::Bmp};
}

QString LoadFailureText(const QString& path, const QString& cause) {
    // A cause that names the file already (it could not be read) stands
    // alone.
    if (cause.contains(QStringLiteral("「%1」").arg(QDir::toNativeSeparators(path)))) return cause;
    if (platform::IsPictureFormatFailure(cause))
        return kUnsupported + QLatin1Char('\n') + FileLine(path) + QLatin1Char('\n') + cause;
    return FileLine(path) + QLatin1Char('\n') + cause;
}

QString NotAPictureText(const QString& path) {
    return kUnsupported + QLatin1Char('\n') + FileLine(path) + QLatin1Char('\n') +
           platform::DamagedPictureText(platform::PictureKind::Unknown);
}

QString PastedPictureFailureText(const QString& type, const QString& cause) {
    const QString source = QStringLiteral("クリップボードの画像（%1）").arg(type);
    if (platform::IsPictureFormatFailure(cause))
        return kUnsupported + QLatin1Char('\n') + source + QLatin1Char('\n') + cause;
    return source + QLatin1Char('\n') + cause;
}

QStringList PastedPictureTypes(const QMimeData* data) {
    QStringList types;
    if (!data) return types;
    for (const char* type :
         {"image/png", "image/jpeg", "image/bmp", "image/webp", "image/heic", "image/heif", "image/tiff", "image/gif"})
        if (data->hasFormat(QLatin1String(type))) types << QLatin1String(type);
    return types;
}

QStringList CopiedFiles(const QMimeData* data) {
    if (!data) return {};
    QList<QUrl> urls;
    static const QString kGnomeCopied = QStringLiteral("x-special/gnome-copied-files");
    if (data->hasFormat(kGnomeCopied)) {
        // "copy" or "cut" on the first line, then a URL a line; some
        // programs end the lines with CR or the text with a NUL.
        QByteArray text = data->data(kGnomeCopied);
        text.replace('\0', '\n');
        const QList<QByteArray> lines = text.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (line.isEmpty() || (i == 0 && !line.contains(':'))) continue;
            urls << QUrl::fromEncoded(line);
        }
    } else if (data->hasUrls()) {
        urls = data->urls();
    }
    QStringList files;
    for (const QUrl& url : urls)
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

std::optional<QString> FirstPictureFile(const QStringList& files) {
    for (const QString& path : files)
        if (QFileInfo(path).isFile() && platform::ReadPictureKind(path) != platform::PictureKind::Unknown) return path;
    return std::nullopt;
}

QString NoCopiedPictureText(const QStringList& files) {
    // A long selection is named in part.
    constexpr qsizetype kNamed = 5;
    QStringList lines{files.size() == 1 ? QStringLiteral("コピーされたファイルは画像ではありません")
                                        : QStringLiteral("コピーされたファイルはどれも画像ではありません")};
    bool plainFile = false;
    for (qsizetype i = 0; i < files.size() && i < kNamed; ++i) {
        const QString& path = files[i];
        const QFileInfo info(path);
        if (info.isDir()) {
            lines << QStringLiteral("フォルダー「%1」").arg(QDir::toNativeSeparators(path));
            continue;
        }
        QFile file(path);
        errno = 0;
        if (!file.open(QIODevice::ReadOnly)) {
            // Gone since it was copied, or not to be read: the cause names it.
            lines << platform::ReadFailureText(path, errno);
            continue;
        }
        lines << FileLine(path);
        plainFile = true;
    }
    if (files.size() > kNamed) lines << QStringLiteral("ほか %1 個のファイル").arg(files.size() - kNamed);
    // The kinds the editor reads.
    if (plainFile) lines << platform::DamagedPictureText(platform::PictureKind::Unknown);
    return lines.join(QLatin1Char('\n'));
}

SaveFormat ChosenSaveFormat(QFileDialog* saveDialog) {
    // The dialog answers with the filter as its list shows it.
    const QString chosen = saveDialog->selectedNameFilter();
    if (chosen == kPngFilter || chosen == kPngFilterShown) return SaveFormat::Png;
    if (chosen == kJpegSaveFilter || chosen == kJpegSaveFilterShown) return SaveFormat::Jpeg;
    return SaveFormat::Bmp;
}

bool AskOverwrite(const QString& path, QWidget* parent) {
    platform::MessageBoxRequest ask;
    ask.kind = platform::BoxKind::Warning;
    ask.caption = platform::Application::Title();
    ask.text = QStringLiteral("「%1」はすでにあります。\n上書きしますか？").arg(QDir::toNativeSeparators(path));
    ask.buttons = {QStringLiteral("はい"), QStringLiteral("いいえ")};
    ask.defaultButton = 1;
    return platform::ShowMessageBox(ask, parent) == 0;
}

}  // namespace editor

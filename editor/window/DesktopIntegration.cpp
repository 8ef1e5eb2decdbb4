#include "editor/window/DesktopIntegration.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "platform/core/Error.h"

namespace editor {

namespace {

// Takes the window's drag and drop events.
class DropFilter : public QObject {
public:
    DropFilter(QWidget* window, PictureWindow& pictures) : QObject(window), window_(window), pictures_(pictures) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                // Every drag of files is taken, so that one the window cannot
                // load is explained at the drop instead of a silent "cannot
                // drop" pointer.
                auto* e = static_cast<QDragMoveEvent*>(event);
                if (DroppedFiles(e->mimeData()).Taken())
                    e->acceptProposedAction();
                else
                    e->ignore();
                return true;
            }
            case QEvent::Drop: {
                auto* e = static_cast<QDropEvent*>(event);
                const DropOutcome outcome = DroppedFiles(e->mimeData());
                if (!outcome.Taken()) {
                    e->ignore();
                    return true;
                }
                e->acceptProposedAction();
                // Loaded or explained once the drop is over: a box inside the
                // drop would keep the file manager waiting for its answer.
                QTimer::singleShot(0, window_, [window = window_, &pictures = pictures_, outcome]() {
                    if (outcome.path)
                        OpenHandedPicture(pictures, *outcome.path);
                    else
                        platform::ShowMessage(outcome.refusal, window);
                });
                return true;
            }
            default: return false;
        }
    }

private:
    QWidget* window_;
    PictureWindow& pictures_;
};

// A shortcut for `button`: a click of it, as long as no text box has the
// keyboard (there the keys belong to the text). A disabled button ignores the
// click, so Ctrl+Z does nothing while undo is not possible.
void AddShortcut(QWidget* window, QPushButton* button, QKeyCombination keys, const QString& hint) {
    auto* shortcut = new QShortcut(QKeySequence(keys), window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button]() {
        if (qobject_cast<QLineEdit*>(QApplication::focusWidget())) return;
        button->click();
    });
    // None of these buttons has a hint of its own.
    button->setToolTip(hint + QStringLiteral("（") + QKeySequence(keys).toString(QKeySequence::NativeText) +
                       QStringLiteral("）"));
}

}  // namespace

void InstallDesktopIntegration(QWidget* window, PictureWindow& pictures, std::span<const ButtonShortcut> shortcuts) {
    window->setAcceptDrops(true);
    // Text boxes would take a dropped file as text; the window takes it.
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) box->setAcceptDrops(false);
    window->installEventFilter(new DropFilter(window, pictures));
    for (const ButtonShortcut& s : shortcuts) AddShortcut(window, s.button, s.keys, s.hint);
}

std::optional<QString> PicturePathFromArguments(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a.isEmpty()) continue;
        // Desktops pass a local path for %f; a file URL is taken as well.
        if (a.startsWith(QLatin1String("file:"))) {
            const QUrl url(a);
            if (url.isLocalFile()) return url.toLocalFile();
        }
        return QFileInfo(a).absoluteFilePath();
    }
    return std::nullopt;
}

void OpenHandedPicture(PictureWindow& window, const QString& path) {
    bool loaded = false;
    platform::Application::Guard([&]() { loaded = window.LoadPictureFile(path); });
    // The mode button has the keyboard at start, and Space or Return on it
    // would blank the picture just opened: the surface takes the keyboard.
    if (loaded) window.PictureSurface()->setFocus(Qt::OtherFocusReason);
}

void OpenPictureAtStart(PictureWindow& window, const QString& path) { OpenHandedPicture(window, path); }

DropOutcome DroppedFiles(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty()) return {};
    if (urls.size() > 1)
        return {std::nullopt,
                QStringLiteral("読み込めるのは一度に一つのファイルです（%1 個のファイルがドロップされました）。\n"
                               "読み込むファイルを一つだけドロップしてください。")
                    .arg(urls.size())};
    const QUrl& url = urls.first();
    if (!url.isLocalFile())
        return {std::nullopt, QStringLiteral("このコンピューターにないファイルは読み込めません。\n"
                                             "「%1」\nいったん保存してから、そのファイルを読み込んでください。")
                                  .arg(url.toDisplayString())};
    const QString path = url.toLocalFile();
    if (QFileInfo(path).isDir())
        return {std::nullopt,
                QStringLiteral("フォルダーは読み込めません。\nフォルダー「%1」").arg(QDir::toNativeSeparators(path))};
    // Any other file is loaded by content; the loader says what is wrong
    // with one that is no picture, is damaged or cannot be opened.
    return {path, {}};
}

}  // namespace editor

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

#include "editor/Main.h"
#include "editor/window/PictureIO.h"
#include "editor/window/Surface.h"
#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "platform/core/Error.h"
#include "platform/imaging/PictureFile.h"

namespace editor {

namespace {

// Takes the window's drag and drop events.
class DropFilter : public QObject {
public:
    explicit DropFilter(TForm_Main* form) : QObject(form), form_(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != form_) return false;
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
                QTimer::singleShot(0, form_, [form = form_, outcome]() {
                    if (outcome.path)
                        OpenHandedPicture(*form, *outcome.path);
                    else
                        platform::ShowMessage(outcome.refusal, form);
                });
                return true;
            }
            default: return false;
        }
    }

private:
    TForm_Main* form_;
};

// A shortcut for `button`: a click of it, as long as no text box has the
// keyboard (there the keys belong to the text). A disabled button ignores the
// click, so Ctrl+Z does nothing while undo is not possible.
void AddShortcut(TForm_Main* form, QPushButton* button, QKeyCombination keys, const QString& hint) {
    auto* shortcut = new QShortcut(QKeySequence(keys), form);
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

void InstallDesktopIntegration(TForm_Main* form) {
    form->setAcceptDrops(true);
    // Text boxes would take a dropped file as text; the window takes it.
    for (QLineEdit* box : form->findChildren<QLineEdit*>()) box->setAcceptDrops(false);
    form->installEventFilter(new DropFilter(form));

    AddShortcut(form, form->Btn_Undo_1, Qt::CTRL | Qt::Key_Z, QStringLiteral("戻る"));
    AddShortcut(form, form->Btn_File, Qt::CTRL | Qt::Key_S, QStringLiteral("ファイルに保存"));
    AddShortcut(form, form->Button4, Qt::CTRL | Qt::Key_O, QStringLiteral("ファイルから読込"));
    AddShortcut(form, form->Btn_Clip, Qt::CTRL | Qt::Key_C, QStringLiteral("クリップボードへコピー"));
    AddShortcut(form, form->Btn_ClipBord, Qt::CTRL | Qt::Key_V, QStringLiteral("クリップボードから貼り付け"));
    form->Btn_Undo_2->setToolTip(form->Btn_Undo_1->toolTip());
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

void OpenHandedPicture(TForm_Main& form, const QString& path) {
    bool loaded = false;
    platform::Application::Guard([&]() { loaded = form.LoadPictureFile(path); });
    // The mode button has the keyboard at start, and Space or Return on it
    // would blank the picture just opened: the surface takes the keyboard.
    if (loaded) form.Image1->setFocus(Qt::OtherFocusReason);
}

void OpenPictureAtStart(TForm_Main& form, const QString& path) { OpenHandedPicture(form, path); }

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

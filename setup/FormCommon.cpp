#include "setup/FormCommon.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <exception>

#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "platform/installer/Files.h"

void AcceptFolder(QDialog* chooser, const QString& folder) {
    if (platform::DirectoryExists(folder))
        chooser->accept();
    else
        platform::ShowMessage(QStringLiteral("フォルダを指定してください。"), chooser);
}

void SetButtonCaption(QPushButton* button, const QString& text) {
    const QFontMetrics metrics(button->font());
    const int room = button->width() - 12;
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\r'))) {
        QString shown = metrics.horizontalAdvance(line) > room ? metrics.elidedText(line, Qt::ElideMiddle, room) : line;
        lines << shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    }
    button->setText(lines.join(QLatin1Char('\n')));
    // Assistive technology reads the whole text, not the shortened lines.
    button->setAccessibleName(QString(text).replace(QLatin1Char('\r'), QChar(0x3000)));
    button->setToolTip(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void ShowPathLabel(QLabel* label, const QString& lead, const QString& path) {
    const QString shown = platform::ToWindowsPath(path);
    const QFontMetrics metrics(label->font());
    const QWidget* parent = label->parentWidget();
    const int room = (parent ? parent->width() - 2 * label->x() : label->width()) - metrics.horizontalAdvance(lead);
    label->setText(lead + metrics.elidedText(shown, Qt::ElideMiddle, std::max(room, 0)));
    label->setToolTip(lead + shown);
    label->adjustSize();
}

void ShowPathEdit(QLineEdit* edit, const QString& path) {
    const QString shown = platform::ToWindowsPath(path);
    // The frame and the edit box's inner margins take about 12 pixels.
    const int room = edit->width() - 12;
    edit->setText(QFontMetrics(edit->font()).elidedText(shown, Qt::ElideMiddle, room));
    edit->setToolTip(shown);
    edit->setCursorPosition(0);
}

void CentreOnScreen(QWidget* window, const QWidget* reference) {
    QScreen* screen = reference ? reference->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QSize frame = window->size();
    if (reference && reference->isVisible()) frame += reference->frameGeometry().size() - reference->geometry().size();
    QRect box(QPoint(), frame);
    box.moveCenter(screen->availableGeometry().center());
    window->move(box.topLeft());
}

void FitLabels(QWidget* form) {
    for (QLabel* label : form->findChildren<QLabel*>()) {
        const QSize hint = label->sizeHint();
        if (hint.width() > label->width() || hint.height() > label->height())
            label->resize(std::max(hint.width(), label->width()), std::max(hint.height(), label->height()));
    }
}

void SetUpForm(QWidget* window, QWidget* parent) {
    window->setFont(platform::UiFont(16));
    window->setFixedSize(632, 446);
    FitLabels(window);
    const QWidget* below = parent ? parent->window() : nullptr;
    if (below && below->isVisible())
        window->move(below->pos());  // the frame's corner, as the window manager placed it
    else
        CentreOnScreen(window, below);
}

void MemoAdd(QPlainTextEdit* memo, const QString& line) {
    QTextCursor cursor(memo->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(line + QLatin1Char('\n'));
    memo->setTextCursor(cursor);
    memo->ensureCursorVisible();
}

QStringList MemoLines(const QPlainTextEdit* memo) {
    const QString text = memo->toPlainText();
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty()) lines.removeLast();  // the line break after the last line
    return lines;
}

namespace {

// Drops the user's input (and requests to close a window) while work runs;
// painting and timers go on. A request to close the busy window, by its
// frame's close button or by its own close button, is passed on.
class InputHold : public QObject {
public:
    InputHold(QWidget* window, const BusyClose& close) : window_(window), close_(close) {
        qApp->installEventFilter(this);
    }
    ~InputHold() override { qApp->removeEventFilter(this); }
    bool CloseRequested() const { return closeRequested_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                // The close button still answers the mouse; its click asks
                // the window to close, which arrives below.
                return !ForCloseButton(watched, static_cast<QMouseEvent*>(event));
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Wheel: event->ignore(); return true;
            case QEvent::Close:
                // A window's close arrives at its platform window first.
                if (close_.cancel && window_ && (watched == window_ || watched == window_->windowHandle()) &&
                    !closeRequested_) {
                    closeRequested_ = true;
                    close_.cancel();
                }
                event->ignore();
                return true;
            default: return false;
        }
    }

private:
    // A mouse event that goes to the close button: first to the window's
    // platform window (the press where the button lies; any release, which
    // the button takes once it was pressed), then to the button itself.
    bool ForCloseButton(QObject* watched, const QMouseEvent* event) const {
        QWidget* button = close_.button;
        if (!close_.cancel || !button || !button->isEnabled() || !button->isVisible()) return false;
        if (watched == button) return true;
        if (watched != button->window()->windowHandle()) return false;
        if (event->type() == QEvent::MouseButtonRelease) return true;
        const QPoint at = button->mapFromGlobal(event->globalPosition().toPoint());
        return button->rect().contains(at);
    }

    QWidget* window_;
    BusyClose close_;
    bool closeRequested_ = false;
};

}  // namespace

bool RunBusy(QWidget* window, const std::function<void()>& work, const BusyClose& close) {
    std::exception_ptr failure;
    QEventLoop loop;
    QThread* thread = QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    bool cursorShown = false;
    QTimer slow;
    slow.setSingleShot(true);
    QObject::connect(&slow, &QTimer::timeout, [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorShown = true;
    });
    bool closeRequested = false;
    {
        InputHold hold(window, close);
        if (window) window->repaint();
        thread->start();
        slow.start(500);
        // The user's input is delivered to the filter (and dropped there),
        // not kept for later: a click made while the work ran does not start
        // anything afterwards.
        if (!thread->isFinished()) loop.exec();
        thread->wait();
        closeRequested = hold.CloseRequested();
    }
    slow.stop();
    if (cursorShown) QApplication::restoreOverrideCursor();
    delete thread;
    if (closeRequested) {
        if (window) window->close();
        return false;
    }
    if (failure) std::rethrow_exception(failure);
    return true;
}

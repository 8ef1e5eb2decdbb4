/*
 * Keeps the program title in one file-level string that SetTitle writes, Title returns and
 * ShowException uses as the error box caption, and turns any exception escaping an event handler
 * into that box.
 */
#include "platform/Application.h"

#include <QFont>
#include <QFontDatabase>

#include "platform/Dialogs.h"
#include "platform/Error.h"

namespace platform {

namespace {
QString g_title;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    InstallFontSubstitutions();
}

void Application::SetTitle(const QString& title) {
    g_title = title;
    QApplication::setApplicationDisplayName(title);
}

QString Application::Title() { return g_title; }

void Application::ShowException(const QString& message) {
    MessageBoxRequest r;
    r.kind = BoxKind::Error;
    r.caption = g_title;
    r.text = message;
    r.buttons = {QStringLiteral("OK")};
    ShowMessageBox(r);
}

void Application::ReportCurrentException() { ShowException(CurrentExceptionText()); }

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        // Returning true marks the event as handled, so the event loop goes on after the error box
        // instead of unwinding.
        return true;
    }
}

void InstallFontSubstitutions() {
    // The static flag makes the constructor's call and every UiFont call install the substitutions
    // only once.
    static bool done = false;
    if (done) return;
    done = true;
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"));
}

QFont UiFont(int pixelHeight, bool bold) {
    InstallFontSubstitutions();
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

}  // namespace platform

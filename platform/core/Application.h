#pragma once
// The application object: title, message loop and the application-wide error
// box. An exception that escapes an event handler is shown in an error box
// captioned with the application title, and the program goes on.
//
// The whole program speaks Japanese whatever the locale: Qt's own texts (file
// dialogs, context menus, standard buttons) come from Qt's Japanese
// translations, and every window, dialog and message box uses the one
// proportional UI font.

#include <QApplication>
#include <QString>
#include <utility>

#include "platform/core/Fonts.h"

namespace platform {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    // The program's title (Title.h), for the code that shows it.
    static void SetTitle(const QString& title);
    static QString Title();

    // Shows the application-wide error box for `message`.
    static void ShowException(const QString& message);

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs `handler` as an event handler would run: an exception that escapes
    // it goes to the error box. Returns false when one escaped.
    template <typename F>
    static bool Guard(F&& handler) {
        try {
            handler();
            return true;
        } catch (...) {
            ReportCurrentException();
            return false;
        }
    }
    static void ReportCurrentException();
};

// Loads Qt's own Japanese translations (qtbase_ja, else qt_ja) from Qt's
// translations folder. Returns false when none is there; the program then
// runs with Qt's English texts. Idempotent.
bool InstallQtTranslations();

// Makes the substitute of "ＭＳ Ｐゴシック" the application font (keeping its
// size), so that message boxes and file dialogs use the family of the
// windows rather than the locale's fixed-width default.
void InstallUiFont();

// `handler` wrapped in Application::Guard, for connecting a control's signal:
// an error reaches the error box before it could unwind through the
// toolkit's frames, and the window goes on. The signal's arguments are passed
// on as far as `handler` takes them (none, or the leading ones).
template <typename F>
auto Guarded(F handler) {
    // The return type names the call, so that Qt can tell how many of the
    // signal's arguments the wrapper takes.
    return [handler](const auto&... args) -> decltype(std::declval<const F&>()(args...), void()) {
        Application::Guard([&]() { handler(args...); });
    };
}

}  // namespace platform

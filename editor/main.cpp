// Tacklepad entry: an optional picture path (the desktop's "open with"), no
// settings.
#include "editor/Main.h"
#include "editor/window/DesktopIntegration.h"
#include "platform/core/Application.h"

int main(int argc, char** argv) {
    platform::Application app(argc, argv);
    platform::Application::SetTitle(QStringLiteral("仕掛けエディター"));
    TForm_Main form;
    form.show();
    // Loaded as the file button would load it, once the window is up, so an
    // error box has the window behind it.
    if (const auto path = editor::PicturePathFromArguments(QApplication::arguments()))
        editor::OpenPictureAtStart(form, *path);
    return app.exec();
}

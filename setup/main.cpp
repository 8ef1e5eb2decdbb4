// Tidesetup: installs Tidebook into a new folder or upgrades a Catchfile
// installation. No command line, no settings.
#include <QIcon>

#include "platform/core/Application.h"
#include "setup/Main_F.h"

int main(int argc, char** argv) {
    platform::Application app(argc, argv);
    platform::Application::SetTitle(QStringLiteral("Tidesetup"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/setup/Tidesetup.png")));

    TMainF window;
    CentreOnScreen(&window);
    window.show();
    return app.exec();
}

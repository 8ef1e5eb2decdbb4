// Window titles of Tidesetup as they stand, without the program's name
// appended by the platform.
#include <QGuiApplication>

#include "platform/core/Application.h"

#include "setup/FolderVUp_F.h"
#include "setup/Folder_F.h"
#include "setup/New_F.h"
#include "setup/VUp_F.h"
#include "setup_fixture.h"

namespace {

class TitlesTest : public setup_test::SetupTest {};

TEST_F(TitlesTest, NoWindowTitleEndsWithTheProgramName) {
    const QString program = QStringLiteral("Tidesetup");
    platform::Application::SetTitle(program);
    EXPECT_EQ(platform::Application::Title(), program);
    // Set, Qt's display name would be appended to every title on X11.
    EXPECT_NE(QGuiApplication::applicationDisplayName(), program);

    TMainF launcher;
    TFolderF folder;
    TFolderVUpF folderUpgrade;
    TNewF install;
    TVUpF upgrade;
    for (QWidget* w : std::initializer_list<QWidget*>{&launcher, &folder, &folderUpgrade, &install, &upgrade}) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_FALSE(w->windowTitle().isEmpty());
        EXPECT_FALSE(w->windowTitle().endsWith(program));
    }
}

}  // namespace

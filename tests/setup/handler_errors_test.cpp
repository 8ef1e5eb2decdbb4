// An error that a handler of an installer window does not catch goes to the
// application's error box, and the window goes on: the next press does its
// work. Buttons are pressed from code (QAbstractButton::click), so no event
// delivery stands around the handler: only the window's own guard can stop
// the error before it reaches the caller.
#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <memory>

#include "platform/core/Application.h"
#include "platform/core/Error.h"
#include "setup/FolderVUp_F.h"
#include "platform/installer/FolderTree.h"
#include "setup/Folder_F.h"
#include "setup/New_F.h"
#include "setup_fixture.h"

using namespace setup_test;

namespace {

// The message of the error that the test makes a handler raise.
const QString kFault = "ディスクを読み取れません";

const QString kAskForFolder = "フォルダを指定してください。";

class HandlerErrorTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        // While `failNextBox` is set, the next box other than the error box
        // fails as a platform call of the handler would.
        platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r);
            if (failNextBox && r.kind != platform::BoxKind::Error) {
                failNextBox = false;
                throw platform::Error(kFault);
            }
            return 0;
        });
    }

    static void Press(QWidget* window, const char* name) {
        auto* button = window->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_NO_THROW(button->click()) << name;
    }

    void ExpectErrorBoxAfter(const QString& failedBox) {
        ASSERT_EQ(boxes.size(), 2u) << BoxTexts().join(" | ").toStdString();
        EXPECT_EQ(boxes[0].text, failedBox);
        EXPECT_EQ(boxes[1].kind, platform::BoxKind::Error);
        EXPECT_EQ(boxes[1].text, kFault);
        EXPECT_EQ(boxes[1].caption, platform::Application::Title());
    }

    bool failNextBox = true;
};

struct DialogCase {
    const char* what;
    std::function<std::unique_ptr<QDialog>()> make;
    const char* button;
    QString failedBox;
    // Puts right what made the box appear, before the second press (which
    // shows the box again, now without error).
    std::function<void()> between;
    // The folder the chooser returns once the second press has accepted it.
    std::function<QString(QDialog*)> chosen;
};

TEST_F(HandlerErrorTest, ChoosersAndInstallWindowShowTheErrorAndGoOn) {
    const QString standard = driveC + "/Tidebook";
    const QString missing = driveC + "/Gone";
    const DialogCase cases[] = {
        {"standard folder, creation asked", [] { return std::make_unique<TFolderF>(); }, "Btn_Defaurt",
         "フォルダーを新規作成します", [] {}, [](QDialog* w) { return static_cast<TFolderF*>(w)->ChosenFolder(); }},
        {"tree folder that is gone", [] { return std::make_unique<TFolderF>(); }, "BitBtn1", kAskForFolder,
         [&] { QDir().mkpath(missing); }, [](QDialog* w) { return static_cast<TFolderF*>(w)->ChosenFolder(); }},
        {"installed folder that is gone", [] { return std::make_unique<TFolderVUpF>(); }, "BitBtn1", kAskForFolder,
         [&] { QDir().mkpath(missing); }, [](QDialog* w) { return static_cast<TFolderVUpF*>(w)->ChosenFolder(); }},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(standard).removeRecursively();
        QDir(missing).removeRecursively();
        Inst_Dir = missing;
        Inst_Mode = InstMode::None;
        boxes.clear();
        failNextBox = true;
        std::unique_ptr<QDialog> window = c.make();
        if (std::string(c.button) == "BitBtn1") {
            // Picked in the tree, then gone.
            QDir().mkpath(missing);
            auto* tree = window->findChild<platform::FolderTree*>("ShellTreeView1");
            tree->SetPath(missing);
            emit tree->DblClick();
            QDir(missing).removeRecursively();
        }

        Press(window.get(), c.button);
        ExpectErrorBoxAfter(c.failedBox);
        EXPECT_EQ(window->result(), QDialog::Rejected);

        c.between();
        boxes.clear();
        Press(window.get(), c.button);
        EXPECT_EQ(window->result(), QDialog::Accepted);
        EXPECT_TRUE(QFileInfo(c.chosen(window.get())).isDir()) << c.chosen(window.get()).toStdString();
    }
}

TEST_F(HandlerErrorTest, InstallWindowShowsTheErrorAndAPressLaterCompletesTheCopy) {
    Inst_Dir = driveC + "/Tidebook";
    ASSERT_TRUE(QDir().mkpath(Inst_Dir));
    WriteFile(Inst_Dir + "/CATCHREC.FDB", "catches kept");
    TNewF window;

    Press(&window, "Btn_Inst");
    ASSERT_FALSE(boxes.empty());
    const QString exists = boxes[0].text;
    EXPECT_TRUE(exists.startsWith("データベースファイル（釣果用）は")) << exists.toStdString();
    ExpectErrorBoxAfter(exists);
    EXPECT_FALSE(QFileInfo::exists(Inst_Dir + "/TIDEJOURNAL.FDB"));
    // The copy stopped before the memo database: not a completed installation.
    EXPECT_FALSE(window.InstallCompleted());

    boxes.clear();
    Press(&window, "Btn_Inst");
    EXPECT_EQ(BoxTexts(), QStringList{exists});
    EXPECT_TRUE(window.InstallCompleted());
    EXPECT_EQ(ReadFile(Inst_Dir + "/CATCHREC.FDB"), "catches kept");
    EXPECT_EQ(ReadFile(Inst_Dir + "/TIDEJOURNAL.FDB"), SourceContent("TIDEJOURNAL.FDB"));
    EXPECT_FALSE(window.findChild<QPushButton*>("Btn_Inst")->isEnabled());
}

// A launcher whose installation window fails once to open, as a window
// whose set-up raises an error would.
class LauncherWithFailingInstallWindow : public TMainF {
public:
    bool failing = true;

protected:
    PathOutcome ShowNewInstallWindow() override {
        if (failing) {
            failing = false;
            throw platform::Error(kFault);
        }
        return PathOutcome::Completed;
    }
};

TEST_F(HandlerErrorTest, LauncherShowsTheErrorAndTheNextPathCompletes) {
    ASSERT_TRUE(QDir().mkpath(driveC + "/Tidebook"));
    LauncherWithFailingInstallWindow launcher;
    const auto acceptStandardFolder = [](QWidget* w) {
        auto* chooser = qobject_cast<TFolderF*>(w);
        ASSERT_NE(chooser, nullptr) << w->metaObject()->className();
        chooser->Btn_DefaurtClick();
    };

    DriveModals([&] { Press(&launcher, "Btn_New"); }, {acceptStandardFolder});
    ASSERT_EQ(boxes.size(), 1u) << BoxTexts().join(" | ").toStdString();
    EXPECT_EQ(boxes[0].kind, platform::BoxKind::Error);
    EXPECT_EQ(boxes[0].text, kFault);
    EXPECT_EQ(launcher.DescriptionLine(0)->text(), "");

    boxes.clear();
    DriveModals([&] { Press(&launcher, "Btn_New"); }, {acceptStandardFolder});
    EXPECT_TRUE(boxes.empty()) << BoxTexts().join(" | ").toStdString();
    EXPECT_EQ(launcher.DescriptionLine(0)->text(), "Tidejournalが新規でインストールされました。");
}

}  // namespace

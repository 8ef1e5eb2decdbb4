// The tables of cases in this file are laid out by hand.
// clang-format off
// The launcher: its controls, the description lines, and the order in which
// the paths open their windows, driven through real modal windows.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <deque>

#include "platform/installer/FolderTree.h"
#include "setup/FolderVUp_F.h"
#include "setup/Folder_F.h"
#include "setup/New_F.h"
#include "setup/VUp_F.h"
#include "setup_fixture.h"
#include "support/Cp932.h"

using namespace setup_test;

namespace {

const QStringList kEmpty(8);

const QStringList kOverNew = {
    "Tidejournalを新規にインストールします。", "", "クリックするとインストール画面に移ります。",
    "標準のインストールフォルダーは「C:\\Tidebook」です。", "インストールフォルダーを指定することもできます。", "", "", ""};

const QStringList kOverUpgrade = {"Tidebookにバージョンアップします。",
                                  "",
                                  "バージョンアップは、新しいフィールドを追加していますが、",
                                  "データベース構造は旧ソフトを基本としていますので",
                                  "旧のソフトも使用可能です。",
                                  "クリックしてバージョンアップ画面に移動します。",
                                  "",
                                  "旧ソフトのインストールフォルダーを指定して進めます。"};

const QStringList kAfterNew = {"Tidejournalが新規でインストールされました。",
                               "",
                               "今後の釣行に役立ててください。",
                               "",
                               "",
                               "",
                               "削除する場合はフォルダーごと削除してください、",
                               "レジストリは使用していません"};

const QStringList kAfterUpgrade = {"バージョンアップが終了しました。",
                                   "",
                                   "今後の釣行に役立ててください。",
                                   "",
                                   "新しいプログラム名は「Tidebook」です。",
                                   "ディスクトップにアイコンを作っている場合は",
                                   "変更してください。",
                                   ""};

QStringList Lines(const TMainF& w) {
    QStringList lines;
    for (int i = 0; i < 8; ++i) lines << w.DescriptionLine(i)->text();
    return lines;
}

// A pointer move without buttons, delivered as the window system would: to
// the widget under the pointer, passed on to its parents when it does not
// take it.
void MoveOver(QWidget* widget, QPoint pos = QPoint(3, 3)) {
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), widget->mapToGlobal(QPointF(pos)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

template <typename T>
T* Child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// A launcher whose upgrade window reports a completed upgrade, standing for
// a database upgrade that ran to the end.
class LauncherWithCompletedUpgrade : public TMainF {
public:
    int upgradeWindows = 0;

protected:
    PathOutcome ShowUpgradeWindow() override {
        ++upgradeWindows;
        return PathOutcome::Completed;
    }
};

class LauncherTest : public SetupTest {
protected:
    void MakeStandardFolder() { ASSERT_TRUE(QDir().mkpath(driveC + "/Tidebook")); }

    // Actions on the windows of the paths.
    static void AcceptStandardFolder(QWidget* w) {
        auto* f = qobject_cast<TFolderF*>(w);
        ASSERT_NE(f, nullptr) << w->metaObject()->className();
        f->Btn_DefaurtClick();
    }
    static void Cancel(QWidget* w) { w->close(); }
    static void InstallAndClose(QWidget* w) {
        auto* n = qobject_cast<TNewF*>(w);
        ASSERT_NE(n, nullptr) << w->metaObject()->className();
        n->Btn_InstClick();
        n->Btn_NOClick();
    }
    void AcceptInstalledFolder(QWidget* w) {
        auto* f = qobject_cast<TFolderVUpF*>(w);
        ASSERT_NE(f, nullptr) << w->metaObject()->className();
        f->findChild<platform::FolderTree*>("ShellTreeView1")->SetPath(driveC + "/Catchfile");
        f->ShellTreeView1DblClick();
        f->BitBtn1Click();
    }
};

}  // namespace

TEST_F(LauncherTest, ControlsStandWhereTheFormPutsThem) {
    TMainF w;
    EXPECT_EQ(w.windowTitle(), "Tidebook　インストール　or　バージョンアップ");
    EXPECT_EQ(w.size(), QSize(632, 446));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.font().family(), "ＭＳ Ｐゴシック");
    EXPECT_EQ(w.font().pixelSize(), 16);

    struct Control {
        const char* name;
        QRect geometry;
        const char* text;
        bool bold;
    } controls[] = {
        {"Label_Taitoru", {16, 17, 428, 21}, "Tidebook　インストール　or　バージョンアップ", true},
        {"Btn_New", {24, 72, 281, 49}, "Ｔｉｄｅｂｏｏｋ　の新規インストール", true},
        {"Btn_Close", {472, 17, 144, 40}, "閉　じ　る", true},
        {"Btn_V_Up", {337, 72, 280, 49}, "Ｃａｔｃｈｆｉｌｅ　からのバージョンアップ", true},
        {"Label9", {40, 152, 43, 16}, "説　明", false},
        {"Bevel1", {40, 176, 561, 217}, nullptr, false},
    };
    for (const Control& c : controls) {
        QWidget* widget = Child<QWidget>(&w, c.name);
        if (!widget) continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // Labels size themselves to their text: the position is fixed,
            // the size at least the design size.
            EXPECT_EQ(label->pos(), c.geometry.topLeft()) << c.name;
            EXPECT_GE(label->width(), c.geometry.width()) << c.name;
            EXPECT_GE(label->width(), label->sizeHint().width()) << c.name << ": text clipped";
            EXPECT_EQ(label->text(), c.text) << c.name;
        } else {
            EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
            if (auto* b = qobject_cast<QPushButton*>(widget)) {
                EXPECT_EQ(b->text(), c.text) << c.name;
            }
        }
        EXPECT_EQ(widget->font().bold(), c.bold) << c.name;
    }
    auto* title = Child<QLabel>(&w, "Label_Taitoru");
    EXPECT_EQ(title->font().pixelSize(), 21);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(Qt::blue));
    auto* bevel = Child<QFrame>(&w, "Bevel1");
    EXPECT_EQ(bevel->frameShadow(), QFrame::Raised);

    const int tops[] = {184, 210, 236, 262, 289, 315, 341, 368};
    for (int i = 0; i < 8; ++i) {
        QLabel* line = w.DescriptionLine(i);
        EXPECT_EQ(line->objectName(), QString("Label%1").arg(i + 1));
        EXPECT_EQ(line->pos(), QPoint(56, tops[i]));
    }
    EXPECT_EQ(Lines(w), kEmpty) << "design texts must never show";

    // Tab order: Btn_New, Btn_Close, Btn_V_Up.
    EXPECT_EQ(TabOrder(&w, "Btn_New"), (QStringList{"Btn_New", "Btn_Close", "Btn_V_Up"}));
}

TEST_F(LauncherTest, StartUpResetsTheSharedValuesAndTakesTheWorkingDirectory) {
    Inst_Dir = "left over";
    Inst_Mode = InstMode::Upgrade;
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    TMainF w;
    QDir::setCurrent(saved);
    EXPECT_EQ(Inst_Mode, InstMode::None);
    EXPECT_EQ(Inst_Dir, "");
    EXPECT_EQ(Start_Dir, root.path());
}

TEST_F(LauncherTest, DescriptionsFollowThePointerOnlyOverButtonsAndBareBackground) {
    TMainF w;
    w.show();
    MoveOver(Child<QWidget>(&w, "Btn_New"));
    EXPECT_EQ(Lines(w), kOverNew);

    // A label, the bevel or the caption label leave the lines alone.
    for (const char* name : {"Label3", "Bevel1", "Label9", "Label_Taitoru"}) {
        MoveOver(Child<QWidget>(&w, name));
        EXPECT_EQ(Lines(w), kOverNew) << name;
    }
    MoveOver(Child<QWidget>(&w, "Btn_Close"));
    EXPECT_EQ(Lines(w), kOverNew) << "the close button has no description";

    MoveOver(Child<QWidget>(&w, "Btn_V_Up"));
    EXPECT_EQ(Lines(w), kOverUpgrade);

    MoveOver(&w, QPoint(10, 430));  // bare background
    EXPECT_EQ(Lines(w), kEmpty);
}

TEST_F(LauncherTest, CancelledChoosersChangeNothing) {
    TMainF w;
    w.show();
    MoveOver(Child<QWidget>(&w, "Btn_New"));

    QStringList seen = DriveModals([&] { w.Btn_NewClick(); }, {Cancel});
    EXPECT_EQ(seen, QStringList{"TFolderF"});
    seen = DriveModals([&] { w.Btn_V_UpClick(); }, {Cancel});
    EXPECT_EQ(seen, QStringList{"TFolderVUpF"});

    EXPECT_EQ(Inst_Mode, InstMode::None);
    EXPECT_EQ(Lines(w), kOverNew);
    MoveOver(Child<QWidget>(&w, "Btn_V_Up"));
    EXPECT_EQ(Lines(w), kOverUpgrade) << "descriptions keep reacting";
}

TEST_F(LauncherTest, NewInstallationPathShowsItsClosingTextAfterACompleteCopy) {
    MakeStandardFolder();
    TMainF w;
    w.show();
    const QStringList seen = DriveModals([&] { w.Btn_NewClick(); }, {AcceptStandardFolder, InstallAndClose});
    EXPECT_EQ(seen, (QStringList{"TFolderF", "TNewF"}));
    EXPECT_EQ(Inst_Mode, InstMode::NewInstallation);
    EXPECT_EQ(Inst_Dir, driveC + "/Tidebook");
    EXPECT_EQ(ReadFile(driveC + "/Tidebook/Tidebook.exe"), SourceContent("Tidebook.exe"));
    EXPECT_EQ(Lines(w), kAfterNew);

    // The closing text stays whatever the pointer does.
    MoveOver(Child<QWidget>(&w, "Btn_V_Up"));
    MoveOver(&w, QPoint(10, 430));
    EXPECT_EQ(Lines(w), kAfterNew);
}

// A path whose second window closed without its work done in full says so
// on the first line, and the lines follow the pointer again: the notice is
// what the bare background shows.
TEST_F(LauncherTest, PathNotCompletedSaysSoAndTheLinesFollowThePointerAgain) {
    MakeStandardFolder();
    ASSERT_TRUE(QDir().mkpath(driveC + "/Catchfile"));
    struct Case {
        const char* what;
        bool upgrade;
        std::function<void(QWidget*)> secondWindow;
        bool withoutOneFile;  // CopyFiles lacks a file, so that the copy fails
        QString notice;
    } cases[] = {
        {"installation cancelled", false, Cancel, false, "インストールは完了していません。"},
        {"copy failed", false, InstallAndClose, true, "インストールは完了していません。"},
        {"upgrade window closed", true, Cancel, false, "バージョンアップは完了していません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.withoutOneFile) { ASSERT_TRUE(QFile::remove(startDir + "/CopyFiles/GDS32.dll")); }
        TMainF w;
        w.show();
        MoveOver(Child<QWidget>(&w, c.upgrade ? "Btn_V_Up" : "Btn_New"));
        const QStringList seen =
            c.upgrade ? DriveModals([&] { w.Btn_V_UpClick(); },
                                    {[this](QWidget* m) { AcceptInstalledFolder(m); }, c.secondWindow})
                      : DriveModals([&] { w.Btn_NewClick(); }, {AcceptStandardFolder, c.secondWindow});
        EXPECT_EQ(seen, c.upgrade ? (QStringList{"TFolderVUpF", "TVUpF"}) : (QStringList{"TFolderF", "TNewF"}));
        EXPECT_EQ(Inst_Mode, c.upgrade ? InstMode::Upgrade : InstMode::NewInstallation);

        QStringList notice(8);
        notice[0] = c.notice;
        EXPECT_EQ(Lines(w), notice);
        MoveOver(Child<QWidget>(&w, "Btn_V_Up"));
        EXPECT_EQ(Lines(w), kOverUpgrade) << "the upgrade button describes the upgrade";
        MoveOver(Child<QWidget>(&w, "Btn_New"));
        EXPECT_EQ(Lines(w), kOverNew);
        MoveOver(&w, QPoint(10, 430));
        EXPECT_EQ(Lines(w), notice) << "the bare background shows the notice again";
    }
}

TEST_F(LauncherTest, InstallationCompletedAfterACancelledOneShowsTheClosingTextForGood) {
    MakeStandardFolder();
    TMainF w;
    w.show();
    DriveModals([&] { w.Btn_NewClick(); }, {AcceptStandardFolder, Cancel});
    ASSERT_EQ(Lines(w).front(), "インストールは完了していません。");

    // Inst_Mode is 1: a cancelled chooser leads to the installation window.
    DriveModals([&] { w.Btn_NewClick(); }, {Cancel, InstallAndClose});
    EXPECT_EQ(Lines(w), kAfterNew);
    MoveOver(Child<QWidget>(&w, "Btn_V_Up"));
    MoveOver(&w, QPoint(10, 430));
    EXPECT_EQ(Lines(w), kAfterNew);
}

TEST_F(LauncherTest, AfterAnInstallationACancelledChooserStillLeadsToItsWindow) {
    MakeStandardFolder();
    ASSERT_TRUE(QDir().mkpath(driveC + "/Catchfile"));
    TMainF w;
    w.show();
    DriveModals([&] { w.Btn_NewClick(); }, {AcceptStandardFolder, InstallAndClose});
    ASSERT_EQ(Inst_Mode, InstMode::NewInstallation);

    // Inst_Mode is still 1: the new-installation window opens again, and the
    // second copy keeps the databases that are there now.
    QStringList seen = DriveModals([&] { w.Btn_NewClick(); }, {Cancel, InstallAndClose});
    EXPECT_EQ(seen, (QStringList{"TFolderF", "TNewF"}));
    EXPECT_EQ(BoxTexts().size(), 2) << "both databases exist by now";

    // The upgrade path compares with its own value: a cancelled chooser leads
    // nowhere.
    seen = DriveModals([&] { w.Btn_V_UpClick(); }, {Cancel});
    EXPECT_EQ(seen, QStringList{"TFolderVUpF"});
    EXPECT_EQ(Inst_Mode, InstMode::NewInstallation);
    EXPECT_EQ(Lines(w), kAfterNew);
}

TEST_F(LauncherTest, CompletedUpgradeShowsTheUpgradeClosingText) {
    ASSERT_TRUE(QDir().mkpath(driveC + "/Catchfile"));
    LauncherWithCompletedUpgrade w;
    w.show();
    DriveModals([&] { w.Btn_V_UpClick(); }, {[this](QWidget* m) { AcceptInstalledFolder(m); }});
    EXPECT_EQ(w.upgradeWindows, 1);
    EXPECT_EQ(Lines(w), kAfterUpgrade);
    MoveOver(Child<QWidget>(&w, "Btn_New"));
    EXPECT_EQ(Lines(w), kAfterUpgrade);

    // Inst_Mode is 2 now: a cancelled installed-folder chooser still leads to
    // the upgrade window, a cancelled new-installation chooser leads nowhere.
    DriveModals([&] { w.Btn_V_UpClick(); }, {Cancel});
    EXPECT_EQ(w.upgradeWindows, 2);
    const QStringList seen = DriveModals([&] { w.Btn_NewClick(); }, {Cancel});
    EXPECT_EQ(seen, QStringList{"TFolderF"});
}

// A launcher whose upgrade windows end as the test says, one after another.
class LauncherWithScriptedUpgrades : public TMainF {
public:
    std::deque<PathOutcome> outcomes;

protected:
    PathOutcome ShowUpgradeWindow() override {
        const PathOutcome o = outcomes.front();
        outcomes.pop_front();
        return o;
    }
};

// After a completed upgrade, a second upgrade window tells on the launcher
// only what it did: closed before any step, it leaves the closing text of
// the folder that is up to date; a step that did not complete, or another
// folder, says that the upgrade is not completed.
TEST_F(LauncherTest, UpgradeNoteTellsTheRealOutcomeAfterACompletedUpgrade) {
    ASSERT_TRUE(QDir().mkpath(driveC + "/Catchfile"));
    ASSERT_TRUE(QDir().mkpath(driveC + "/Other"));
    QStringList notCompleted(8);
    notCompleted[0] = "バージョンアップは完了していません。";
    struct Case {
        const char* what;
        bool otherFolder;  // the chooser accepts another folder instead of being cancelled
        PathOutcome second;
        QStringList lines;
    } cases[] = {
        {"closed without a step", false, PathOutcome::NothingDone, kAfterUpgrade},
        {"a step that did not complete", false, PathOutcome::NotCompleted, notCompleted},
        {"completed again", false, PathOutcome::Completed, kAfterUpgrade},
        {"another folder, closed without a step", true, PathOutcome::NothingDone, notCompleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LauncherWithScriptedUpgrades w;
        w.outcomes = {PathOutcome::Completed, c.second};
        w.show();
        DriveModals([&] { w.Btn_V_UpClick(); }, {[this](QWidget* m) { AcceptInstalledFolder(m); }});
        ASSERT_EQ(Lines(w), kAfterUpgrade);

        const auto chooser = [&](QWidget* m) {
            if (!c.otherFolder) return Cancel(m);
            auto* f = qobject_cast<TFolderVUpF*>(m);
            ASSERT_NE(f, nullptr);
            f->findChild<platform::FolderTree*>("ShellTreeView1")->SetPath(driveC + "/Other");
            f->ShellTreeView1DblClick();
            f->BitBtn1Click();
        };
        DriveModals([&] { w.Btn_V_UpClick(); }, {chooser});
        EXPECT_TRUE(w.outcomes.empty());
        EXPECT_EQ(Lines(w), c.lines);
    }
}

// Started from the desktop menu: the working folder (the home folder) has
// no CopyFiles and there is no Wine prefix. A path first says what is
// missing and where it was looked for, and lets the user choose the folder
// that holds CopyFiles; the folder chooser then offers no drive C: and says
// why the standard folder cannot be made.
TEST_F(LauncherTest, MenuStartWithoutCopyFilesOrWinePrefix) {
    const QString home = root.path() + "/home";
    const QString elsewhere = root.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir::setCurrent(home));
    const QString prefix = root.path() + "/no-prefix";
    qputenv("WINEPREFIX", prefix.toUtf8());
    const QString lookedIn = platform::ToWindowsPath(home + "/CopyFiles");

    struct Case {
        const char* what;
        std::deque<int> answers;  // to the boxes that say CopyFiles is missing
        QStringList picks;        // folders chosen, in turn
        QStringList opens;        // windows that open
        QString startDir;         // Start_Dir afterwards
        int missingBoxes;
    } cases[] = {
        {"cancelled", {1}, {}, {}, home, 1},
        {"folder chooser cancelled", {0}, {""}, {}, home, 1},
        {"a folder without CopyFiles, then the CopyFiles folder itself", {0, 0},
         {elsewhere, startDir + "/CopyFiles"}, {"TFolderF"}, startDir, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        answers = c.answers;
        QStringList picks = c.picks;
        platform::SetChooseFolderHook([&](const QString&, const QString&) { return picks.takeFirst(); });
        TMainF w;
        ASSERT_EQ(Start_Dir, home);
        w.show();
        const QStringList seen = DriveModals([&] { w.Btn_NewClick(); }, {[&](QWidget* m) {
                                                 auto* tree = m->findChild<platform::FolderTree*>("ShellTreeView1");
                                                 ASSERT_NE(tree, nullptr);
                                                 for (int i = 0; i < tree->topLevelItemCount(); ++i)
                                                     EXPECT_FALSE(tree->topLevelItem(i)->text(0).contains("Ｃ"));
                                                 const size_t before = boxes.size();
                                                 qobject_cast<TFolderF*>(m)->Btn_DefaurtClick();
                                                 ASSERT_EQ(boxes.size(), before + 1) << BoxTexts().join(" | ").toStdString();
                                                 const QString& text = boxes.back().text;
                                                 EXPECT_TRUE(text.startsWith(
                                                     "Wine の C: ドライブが見つからないため、標準フォルダー「C:\\Tidebook」は作成できません。"))
                                                     << text.toStdString();
                                                 EXPECT_TRUE(text.contains(prefix + "/drive_c"));
                                                 EXPECT_TRUE(m->isVisible());
                                                 m->close();
                                             }});
        platform::SetChooseFolderHook({});
        EXPECT_EQ(seen, c.opens);
        EXPECT_TRUE(picks.isEmpty());
        EXPECT_EQ(Start_Dir, c.startDir);
        EXPECT_EQ(Inst_Mode, InstMode::None);
        ASSERT_EQ(static_cast<int>(boxes.size()), c.missingBoxes + (c.opens.isEmpty() ? 0 : 1));
        EXPECT_EQ(boxes[0].text.section('\n', 0, 1),
                  "インストールするファイルのフォルダー「CopyFiles」が見つかりません。\n探した場所：" + lookedIn);
        for (const auto& b : boxes) EXPECT_TRUE(FitsCp932(b.text + b.buttons.join(""))) << b.text.toStdString();
        if (c.missingBoxes > 1) {
            EXPECT_EQ(boxes[1].text.section('\n', 0, 1), "選んだフォルダーに「CopyFiles」がありません。\n探した場所：" +
                                                             platform::ToWindowsPath(elsewhere + "/CopyFiles"));
        }
    }
}

TEST_F(LauncherTest, CloseButtonClosesTheLauncher) {
    TMainF w;
    w.show();
    ASSERT_TRUE(w.isVisible());
    Child<QPushButton>(&w, "Btn_Close")->click();
    EXPECT_FALSE(w.isVisible());
}

// Return and Enter press the focused button, as Space does and as in the
// installer's dialogs.
TEST_F(LauncherTest, ReturnPressesTheFocusedButton) {
    struct Case {
        const char* button;
        Qt::Key key;
        QStringList opens;
    } cases[] = {
        {"Btn_New", Qt::Key_Return, {"TFolderF"}},
        {"Btn_V_Up", Qt::Key_Enter, {"TFolderVUpF"}},
        {"Btn_New", Qt::Key_Space, {"TFolderF"}},
        {"Btn_Close", Qt::Key_Return, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.key));
        TMainF w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QWidget* button = Child<QWidget>(&w, c.button);
        button->setFocus();
        const QStringList seen = DriveModals(
            [&] {
                QTest::keyClick(button, c.key);
                // A pressed button gives its click when the key is released
                // (Space) or at once (Return); let either arrive.
                QTest::qWait(20);
            },
            {Cancel});
        EXPECT_EQ(seen, c.opens);
        if (QString(c.button) == "Btn_Close") { EXPECT_FALSE(w.isVisible()); }
    }
}

// Tab goes round the controls that the user can see, in tab order, and
// nowhere else, in the launcher and in the windows it opens.
TEST_F(LauncherTest, TabStopsOnlyAtVisibleControls) {
    struct Case {
        std::function<QWidget*()> make;
        QStringList stops;  // from the control that has the focus first
    } cases[] = {
        {[] { return new TMainF; }, {"Btn_New", "Btn_Close", "Btn_V_Up"}},
        {[] { return new TFolderF; }, {"Btn_Defaurt", "Edit_DirList", "ShellTreeView1", "BitBtn1", "Btn_No"}},
        {[] { return new TFolderVUpF; }, {"Btn_No", "Edit_DirList", "ShellTreeView1", "BitBtn1"}},
        {[] { return new TNewF; }, {"Memo1", "Btn_Inst", "Btn_NO"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> w(c.make());
        SCOPED_TRACE(w->metaObject()->className());
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QWidget* first = Child<QWidget>(w.get(), c.stops.front().toUtf8().constData());
        first->setFocus();
        QStringList visited;
        for (int i = 0; i < c.stops.size() * 2; ++i) {
            QWidget* f = QApplication::focusWidget();
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(f->isVisible() && !f->visibleRegion().isEmpty()) << f->objectName().toStdString();
            visited << f->objectName();
            QTest::keyClick(f, Qt::Key_Tab);
        }
        EXPECT_EQ(visited, c.stops + c.stops);
    }
}

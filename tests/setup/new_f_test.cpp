// The new installation: the memo line by line, the copies, the databases
// that are never overwritten and the failures that are reported.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "setup/New_F.h"
#include "setup_fixture.h"

using namespace setup_test;

namespace {

// Box text expected when CATCHREC.FDB already exists in the target; the tests expect it before
// kMemoExists, so the catch-record database is checked before the memo database.
const QString kCatchExists =
    "データベースファイル（釣果用）は\n既にありますのでコピーはしません\n\nバージョンアップにて\nデータ構造をチェックし"
    "てください";
// Second box of a run that finds both databases present; unlike kCatchExists it adds no further
// advice after the two lines.
const QString kMemoExists = "データベースファイル（メモ用）は\n既にありますのでコピーはしません";

// Each test gets a fresh, empty Tidebook folder under driveC, with the globals Inst_Dir and
// Inst_Mode set; a window built afterwards shows that folder, so tests that change Inst_Dir must
// do so before constructing TNewF.
class NewInstallTest : public SetupTest {
protected:
    void SetUp() override {
        // The base SetUp runs first because driveC comes from it.
        SetupTest::SetUp();
        target = driveC + "/Tidebook";
        ASSERT_TRUE(QDir().mkpath(target));
        Inst_Dir = target;
        Inst_Mode = InstMode::NewInstallation;
    }
    // findChild returns null when no button has that name; callers dereference the result
    // directly, so a renamed button crashes the test.
    QPushButton* Button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(name); }
    // Real path with forward slashes, used to read and write files; W gives the backslash form the
    // memo shows for the same file.
    QString T(const QString& name) const { return target + "/" + name; }
    // How the memo shows a file of the installation: as the installed
    // program sees it.
    static QString W(const QString& name) { return "C:\\Tidebook\\" + name; }

    QString target;
};

}  // namespace

TEST_F(NewInstallTest, WindowControlsAndStartingMemo) {
    TNewF w;
    EXPECT_EQ(w.windowTitle(), "新規　インストール");
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(w.size(), QSize(632, 446));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    struct Control {
        const char* name;
        QRect geometry;
        bool bold;
    } controls[] = {
        {"Btn_Inst", {24, 80, 305, 33}, true},
        {"Btn_NO", {472, 16, 145, 41}, true},
        {"Memo1", {24, 136, 585, 297}, false},
    };
    for (const Control& c : controls) {
        QWidget* widget = w.findChild<QWidget*>(c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
        EXPECT_EQ(widget->font().bold(), c.bold) << c.name;
    }
    EXPECT_EQ(Button(&w, "Btn_Inst")->text(), "インストール開始");
    EXPECT_EQ(Button(&w, "Btn_NO")->text(), "キャンセル");
    auto* title = w.findChild<QLabel*>("Label1");
    EXPECT_EQ(title->pos(), QPoint(24, 24));
    EXPECT_EQ(title->text(), "Ｔｉｄｅｂｏｏｋを新規にインストールします");
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    auto* folder = w.findChild<QLabel*>("Label_Taget_F");
    EXPECT_EQ(folder->pos(), QPoint(24, 56));
    EXPECT_EQ(folder->text(), "指定フォルダ 　：　" + QString("C:\\Tidebook"));
    // The folder label must be at least as wide as its text needs, so nothing is clipped.
    EXPECT_GE(folder->width(), folder->sizeHint().width());
    EXPECT_EQ(w.findChild<QPlainTextEdit*>("Memo1")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Tab order, read starting from Memo1, cycles through the memo and then the two buttons.
    EXPECT_EQ(TabOrder(&w, "Memo1"), (QStringList{"Memo1", "Btn_Inst", "Btn_NO"}));

    // Four starting lines, the last blank; SecondOpeningCopiesAgain checks for exactly this count
    // on a new window.
    EXPECT_EQ(w.MemoLines(), (QStringList{"インストールフォルダーは", "C:\\Tidebook", "です", ""}));
}

TEST_F(NewInstallTest, FreshFolderGetsAllSixFilesAndTheFullMemo) {
    TNewF w;
    w.show();
    // A real click, unlike calling Btn_InstClick, only has an effect while the button is enabled.
    Button(&w, "Btn_Inst")->click();

    // Indices 0 to 3 are the starting memo, 4 and 5 the copying header, 6 to 11 one line per file
    // in InstallFiles order (later tests index lines[6 + i] against InstallFiles()[i]), and the
    // folder line carries two spaces before its suffix.
    const QStringList expected = {
        "インストールフォルダーは",
        "C:\\Tidebook",
        "です",
        "",
        "コピー中",
        "",
        W("firebird.msg"),
        W("GDS32.dll"),
        W("Tidebook.exe"),
        W("Tacklepad.exe"),
        W("CATCHREC.FDB"),
        W("TIDEJOURNAL.FDB"),
        "",
        "C:\\Tidebook  にコピーしました。",
        "",
        "プログラムは「Tidebook」でスタートします。",
        "これからの釣行に役立ててください。",
    };
    EXPECT_EQ(w.MemoLines(), expected);
    for (const QString& name : InstallFiles()) EXPECT_EQ(ReadFile(T(name)), SourceContent(name)) << name.toStdString();
    EXPECT_TRUE(boxes.empty());
    // After the install, Btn_Inst is disabled so it cannot run twice, and Btn_NO turns into the
    // close button.
    EXPECT_FALSE(Button(&w, "Btn_Inst")->isEnabled());
    EXPECT_EQ(Button(&w, "Btn_NO")->text(), "閉じる");
    EXPECT_TRUE(w.InstallCompleted());
    EXPECT_EQ(Inst_Mode, InstMode::NewInstallation);

    Button(&w, "Btn_NO")->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(NewInstallTest, ExistingDatabasesAreKeptByteForByteAndProgramsReplaced) {
    // The explicit length of 26 keeps the three bytes after the embedded zero, which the const
    // char* constructor alone would drop at the first zero byte.
    const QByteArray records("angler's catch records \x00\x01\x02", 26);
    WriteFile(T("CATCHREC.FDB"), records);
    WriteFile(T("TIDEJOURNAL.FDB"), "angler's memos");
    WriteFile(T("Tidebook.exe"), "old program");

    TNewF w;
    w.show();
    w.Btn_InstClick();

    // Both boxes come from one run, in this order.
    EXPECT_EQ(BoxTexts(), (QStringList{kCatchExists, kMemoExists})) << "catch records first";
    EXPECT_EQ(ReadFile(T("CATCHREC.FDB")), records);
    EXPECT_EQ(ReadFile(T("TIDEJOURNAL.FDB")), "angler's memos");
    EXPECT_EQ(ReadFile(T("Tidebook.exe")), SourceContent("Tidebook.exe"));

    const QStringList lines = w.MemoLines();
    // mid(6) skips the starting memo and the copying header; the two kept databases get no line of
    // their own.
    EXPECT_EQ(lines.mid(6),
              (QStringList{W("firebird.msg"), W("GDS32.dll"), W("Tidebook.exe"), W("Tacklepad.exe"), "",
                           "C:\\Tidebook  にコピーしました。", "", "プログラムは「Tidebook」でスタートします。",
                           "これからの釣行に役立ててください。"}));
    EXPECT_TRUE(w.InstallCompleted()) << "keeping a database is not a failure";
}

TEST_F(NewInstallTest, MissingCopyFilesIsReportedForEveryFileAndNothingIsClaimed) {
    // Neither the current folder nor Start_Dir holds a CopyFiles folder, so every source is
    // missing.
    ASSERT_TRUE(QDir::setCurrent(root.path()));  // started elsewhere: no CopyFiles there
    Start_Dir = root.path();
    TNewF w;
    w.show();
    w.Btn_InstClick();

    const QStringList lines = w.MemoLines();
    // At least 12 lines, so indices 6 to 11 exist before they are read.
    ASSERT_GE(lines.size(), 12);
    for (int i = 0; i < 6; ++i) {
        const QString& line = lines[6 + i];
        EXPECT_TRUE(line.startsWith(W(InstallFiles()[i]) + " をコピーできませんでした（")) << line.toStdString();
        EXPECT_TRUE(line.contains("ファイルまたはフォルダーがありません")) << line.toStdString();
    }
    // No line may claim the copy succeeded.
    for (const QString& line : lines) EXPECT_FALSE(line.contains("にコピーしました")) << line.toStdString();
    EXPECT_TRUE(lines.contains("6 個のファイルをコピーできませんでした。"));
    EXPECT_TRUE(lines.contains("インストールは完了していません。"));
    // A failed copy leaves nothing, not even a partial file, in the target.
    EXPECT_TRUE(QDir(target).isEmpty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(w.InstallCompleted());
    EXPECT_FALSE(Button(&w, "Btn_Inst")->isEnabled());
}

TEST_F(NewInstallTest, TargetThatCannotBeWrittenIsReportedAndTheRestIsCopied) {
    // A folder stands where the program file should go.
    ASSERT_TRUE(QDir().mkpath(T("Tidebook.exe")));
    // A file inside the folder shows whether the folder was replaced or emptied.
    WriteFile(T("Tidebook.exe/inside"), "untouched");

    TNewF w;
    w.show();
    w.Btn_InstClick();
    const QStringList lines = w.MemoLines();
    // The files around the failed one are still copied and listed in their usual order.
    EXPECT_EQ(lines[6], W("firebird.msg"));
    EXPECT_EQ(lines[7], W("GDS32.dll"));
    EXPECT_TRUE(lines[8].startsWith(W("Tidebook.exe") + " をコピーできませんでした（")) << lines[8].toStdString();
    EXPECT_EQ(lines[9], W("Tacklepad.exe"));
    EXPECT_EQ(lines[10], W("CATCHREC.FDB"));
    EXPECT_EQ(lines[11], W("TIDEJOURNAL.FDB"));
    EXPECT_TRUE(lines.contains("1 個のファイルをコピーできませんでした。"));
    EXPECT_FALSE(w.InstallCompleted());
    // The blocking folder keeps its contents.
    EXPECT_EQ(ReadFile(T("Tidebook.exe/inside")), "untouched");
    // No temporary file is left behind.
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 6);
}

TEST_F(NewInstallTest, InstallationFolderThatVanishedIsReported) {
    ASSERT_TRUE(QDir(target).removeRecursively());
    TNewF w;
    w.show();
    w.Btn_InstClick();
    const QStringList lines = w.MemoLines();
    // With the folder gone, each of the six copies reports a failure.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(lines[6 + i].contains("をコピーできませんでした")) << i;
    EXPECT_FALSE(w.InstallCompleted());
    // The install does not recreate the missing folder.
    EXPECT_FALSE(QDir(target).exists());
}

TEST_F(NewInstallTest, ClosingBeforeTheCopyCopiesNothing) {
    TNewF w;
    w.show();
    w.Btn_NOClick();
    EXPECT_FALSE(w.isVisible());
    // Cancelling before the click copies nothing.
    EXPECT_TRUE(QDir(target).isEmpty());
    EXPECT_FALSE(w.InstallCompleted());
}

TEST_F(NewInstallTest, SecondOpeningCopiesAgainAndKeepsTheNewDatabases) {
    {
        TNewF first;
        first.Btn_InstClick();
    }
    // Records written after the first install, and a newer program in the source folder, tell kept
    // files apart from replaced ones.
    WriteFile(T("CATCHREC.FDB"), "records written since");
    WriteFile(startDir + "/CopyFiles/Tacklepad.exe", "newer editor");

    TNewF second;
    // A new window again offers the install and Cancel, whatever the previous window did.
    EXPECT_TRUE(Button(&second, "Btn_Inst")->isEnabled());
    EXPECT_EQ(Button(&second, "Btn_NO")->text(), "キャンセル");
    EXPECT_EQ(second.MemoLines().size(), 4);
    second.Btn_InstClick();
    EXPECT_EQ(BoxTexts(), (QStringList{kCatchExists, kMemoExists}));
    // The database keeps the later writes while the program takes the newer source.
    EXPECT_EQ(ReadFile(T("CATCHREC.FDB")), "records written since");
    EXPECT_EQ(ReadFile(T("Tacklepad.exe")), "newer editor");
}

// Outside drive_c the folder shows as Wine shows it, on drive Z:; a folder
// too long for the window is shortened in the middle on the label, and the
// memo lines keep it whole. The files still go to the real folder.
TEST_F(NewInstallTest, FolderOutsideDriveCShowsOnDriveZ) {
    struct Case {
        QString folder;  // below the temporary root
        bool elided;
    } cases[] = {
        {"/釣り 道具/Tide book", false},
        {"/" + QString("長い名前のフォルダー").repeated(8) + "/最後 の フォルダー", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const QString real = root.path() + c.folder;
        ASSERT_TRUE(QDir().mkpath(real));
        Inst_Dir = real;
        // real begins with '/', so the shown form is Z: followed by the path with backslashes; for
        // example /tmp/x becomes Z:\tmp\x.
        const QString shown = "Z:" + QString(real).replace('/', '\\');

        TNewF w;
        w.show();
        auto* label = w.findChild<QLabel*>("Label_Taget_F");
        const QString lead = "指定フォルダ 　：　";
        EXPECT_EQ(label->toolTip(), lead + shown);
        // The label's right edge stays at least 24 pixels inside the window, matching the left
        // margin.
        EXPECT_LE(label->geometry().right(), w.width() - 24) << "the line stays inside the window";
        EXPECT_GE(label->width(), label->sizeHint().width()) << "nothing cut off";
        if (c.elided) {
            // An elided label holds exactly one U+2026 ellipsis: the part before it must start the
            // shown path, and the part after it must end that path and keep the last folder name.
            const QStringList halves = label->text().mid(lead.size()).split(QChar(0x2026));
            ASSERT_EQ(halves.size(), 2) << label->text().toStdString();
            EXPECT_TRUE(shown.startsWith(halves[0]));
            EXPECT_TRUE(shown.endsWith(halves[1]));
            EXPECT_TRUE(halves[1].endsWith("最後 の フォルダー"));
        } else {
            EXPECT_EQ(label->text(), lead + shown);
        }

        w.Btn_InstClick();
        const QStringList lines = w.MemoLines();
        // At least 14 lines, so the final line at index 13 can be read.
        ASSERT_GE(lines.size(), 14);
        EXPECT_EQ(lines[1], shown);
        EXPECT_EQ(lines[7], shown + "\\GDS32.dll");
        EXPECT_EQ(lines[13], shown + "  にコピーしました。");
        // Although the memo shows drive Z:, the file is written to the real folder.
        EXPECT_EQ(ReadFile(real + "/GDS32.dll"), SourceContent("GDS32.dll"));
        EXPECT_TRUE(w.InstallCompleted());
    }
}

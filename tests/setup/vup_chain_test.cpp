// The tables of cases in this file are laid out by hand.
// clang-format off
// The upgrade window's whole chain over every check result: memo lines and
// enabled buttons after each click, and the database at the end.
#include <QLabel>
#include <QTest>

#include "vup_fixture.h"

namespace vup {
namespace {

// The Enabled() string when no step button is enabled, only V_Up and Close; the window shows it
// before any click.
const char* const kAlways = "Btn_V_Up Btn_Close";

// One click after the check. `enabled` lists the next step buttons separated by spaces, and
// Expect() adds V_Up and Close around it.
struct Step {
    std::string click;
    std::string enabled;  // step buttons enabled afterwards (besides V_Up and Close)
    QStringList lines;    // memo lines the click adds
};

// `code` is what CheckCode() must return after Btn_DBCheck. Each missing part adds one digit:
// fields 1, table 10, memo 100. For example, fields and memo missing give 101.
struct ChainCase {
    int code;
    bool fields, table, memo;  // what the installation already has
    QStringList checkLines;    // lines of the check
    std::vector<Step> steps;   // after the check
};

// Google Test calls this to print a failing parameter, so a failure shows the check code rather
// than raw bytes.
void PrintTo(const ChainCase& c, std::ostream* os) { *os << "check code " << c.code; }

// Each of these lists is compared exactly, so the line after each message matters: kSep, two
// spaces, or an empty QString.
QStringList FieldAdded() { return {QStringLiteral("フィールドの追加完了"), kSep}; }
QStringList TableAdded() { return {QStringLiteral("テーブルの追加完了"), QStringLiteral("  ")}; }
QStringList MemoCopied() { return {QStringLiteral("メモデータベースをコピーしました。"), QString()}; }
QStringList AllDone() {
    return {QStringLiteral("Timeフィールドは正常にアップデートできました"), kSep,
            QStringLiteral("SyuBetuフィールドは正常にアップデートできました"), kSep,
            QStringLiteral("Memoデータベースは正常にコピーできました。"), kSep,
            QStringLiteral("アップデートは終了しました。"), kSep};
}
// The check announces only the first step to run. Code 11, for example, names both needs but
// announces only the fields.
const QString kWillAddFields = QStringLiteral("フィールドの追加をします。");
const QString kWillAddTable = QStringLiteral("テーブルの追加をします。");
const QString kWillAddMemo = QStringLiteral("メモＤＢの追加をします。");

// The steps always run in the order fields, table, data, memo, recheck, skipping what the
// installation has. Each step's `enabled` is the next step's click, so only one step button is
// open at a time. Code 0 has no steps.
std::vector<ChainCase> Cases() {
    const Step field{"Btn_FieldAdd", "", FieldAdded()};
    // Its empty `enabled` is never used: the loop expects only Btn_Close after any Btn_AllCheck.
    const Step recheck{"Btn_AllCheck", "", AllDone()};
    return {
        {0, true, true, true, {QStringLiteral("アップデートの必要性はありません。"), kSep}, {}},
        {1, false, true, true,
         {QStringLiteral("フィールドの追加が必要です。"), kSep, kWillAddFields, kSep},
         {{"Btn_FieldAdd", "Btn_AllCheck", FieldAdded()}, {"Btn_AllCheck", "", AllDone()}}},
        {10, true, false, true,
         {QStringLiteral("テーブルの追加が必要です。"), kSep, kWillAddTable, kSep},
         {{"Btn_TableAdd", "Btn_DataAdd", TableAdded()}, {"Btn_DataAdd", "Btn_AllCheck", {}}, recheck}},
        {11, false, false, true,
         {QStringLiteral("フィールドの追加が必要かつ"), QStringLiteral("テーブルの追加が必要です。"), kSep,
          kWillAddFields, kSep},
         {{"Btn_FieldAdd", "Btn_TableAdd", FieldAdded()},
          {"Btn_TableAdd", "Btn_DataAdd", TableAdded()},
          {"Btn_DataAdd", "Btn_AllCheck", {}},
          recheck}},
        {100, true, true, false,
         {QStringLiteral("メモデータベースの追加が必要です。"), kSep, kWillAddMemo, kSep},
         {{"Btn_MemoAdd", "Btn_AllCheck", MemoCopied()}, recheck}},
        {101, false, true, false,
         {QStringLiteral("フィールドの追加が必要かつ "), QStringLiteral("メモデータベースが必要です。"), kSep,
          kWillAddFields, kSep},
         {{"Btn_FieldAdd", "Btn_MemoAdd", FieldAdded()}, {"Btn_MemoAdd", "Btn_AllCheck", MemoCopied()}, recheck}},
        {110, true, false, false,
         {QStringLiteral("テーブルの追加が必要かつ"), QStringLiteral("メモデータベースの追加が必要です。"), kSep,
          kWillAddTable, kSep},
         {{"Btn_TableAdd", "Btn_DataAdd", TableAdded()},
          {"Btn_DataAdd", "Btn_MemoAdd", {}},
          {"Btn_MemoAdd", "Btn_AllCheck", MemoCopied()},
          recheck}},
        {111, false, false, false,
         {QStringLiteral("全てのアップデートが必要です。"), kSep, kWillAddFields, kSep},
         {{"Btn_FieldAdd", "Btn_TableAdd", FieldAdded()},
          {"Btn_TableAdd", "Btn_DataAdd", TableAdded()},
          {"Btn_DataAdd", "Btn_MemoAdd", {}},
          {"Btn_MemoAdd", "Btn_AllCheck", MemoCopied()},
          recheck}},
    };
}

// Expect("Btn_DBBack") gives "Btn_V_Up Btn_DBBack Btn_Close", and Expect("") gives kAlways.
std::string Expect(const std::string& steps) {
    // kButtons order: V_Up first, Close last, the steps between.
    std::string s = "Btn_V_Up";
    // The empty case is skipped so the result does not get a double space.
    if (!steps.empty()) s += " " + steps;
    return s + " Btn_Close";
}

class VUpChainTest : public VUpTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(VUpChainTest, WholeChain) {
    const ChainCase& c = GetParam();
    const QString catchRec = Inst(QStringLiteral("CATCHREC.FDB"));
    {
        // Builds an installation holding only the parts whose flags are true.
        MakeInstallation(c.fields, c.table, c.memo);
        // The memo database is read before any click so the end of the test can show it was not
        // touched. It stays empty when there is no memo database.
        const QByteArray memoBefore = c.memo ? ReadBytes(Inst(QStringLiteral("TIDEJOURNAL.FDB"))) : QByteArray();

        TVUpF& w = Window();
        EXPECT_EQ(Enabled(), kAlways);
        EXPECT_TRUE(NewLines().isEmpty());

        // This click copies both programs. The file contents checked below show the copies came
        // from the copy source.
        Click("Btn_V_Up");
        EXPECT_EQ(Enabled(), Expect("Btn_DBBack"));
        EXPECT_EQ(NewLines(), (QStringList{QStringLiteral("バージョンアップします。"),
                                           QStringLiteral("データはバックアップされます。"),
                                           QStringLiteral("旧のプログラム「Catchfile」でも使用可能です。"),
                                           QStringLiteral("新しいプログラムは「Tidebook」になります。"), QString(),
                                           ShownInst(QStringLiteral("Tidebook.exe")) + QStringLiteral(" をコピーしました。"),
                                           ShownInst(QStringLiteral("Tacklepad.exe")) + QStringLiteral(" をコピーしました。")}));
        EXPECT_EQ(ReadBytes(Inst(QStringLiteral("Tidebook.exe"))), QByteArrayLiteral("MZ new Tidebook"));
        EXPECT_EQ(ReadBytes(Inst(QStringLiteral("Tacklepad.exe"))), QByteArrayLiteral("MZ new Tacklepad"));

        // The backup report depends on whether TIDEJOURNAL.FDB existed: without it, the memo says
        // a new one was made.
        Click("Btn_DBBack");
        EXPECT_EQ(Enabled(), Expect("Btn_DBCheck"));
        const QStringList backupReport =
            c.memo ? QStringList{QStringLiteral("ファイルはこのフォルダーの \\Back　にバックアップされました")}
                   : QStringList{QStringLiteral("「TIDEJOURNAL.FDB」がない場合、新規で作成しました"),
                                 QStringLiteral("ファイルが有った場合 \\Back　にバックアップされました。")};
        EXPECT_EQ(NewLines(), backupReport + QStringList({kSep, QStringLiteral("データベースのフィールドをチェックします。"),
                                                          QString()}));
        EXPECT_EQ(w.BackData(), 0);
        // The memo backup status is 10 when there was no memo database, and 0 otherwise.
        EXPECT_EQ(w.BackMemo(), c.memo ? 0 : 10);

        Click("Btn_DBCheck");
        EXPECT_EQ(w.CheckCode(), c.code);
        EXPECT_EQ(NewLines(), c.checkLines);
        // After the check, only the first step of the chain is enabled, or no step at all for code
        // 0.
        EXPECT_EQ(Enabled(), Expect(c.steps.empty() ? std::string() : c.steps.front().click));

        for (const Step& s : c.steps) {
            // Tags any failure inside the loop with the click that caused it.
            SCOPED_TRACE(s.click);
            Click(s.click);
            EXPECT_EQ(NewLines(), s.lines);
            // After the final recheck even V_Up is disabled and only Close stays.
            EXPECT_EQ(Enabled(), s.click == "Btn_AllCheck" ? std::string("Btn_Close") : Expect(s.enabled));
        }
        // The whole chain runs without a single message box.
        EXPECT_TRUE(boxes_.empty());
        EXPECT_TRUE(w.UpgradeCompleted());
        EXPECT_ALL_CP932(w);
        const QStringList memo = Memo();
        // Only the last two memo lines are checked. Code 0 ends on the check's own line because no
        // step ran.
        EXPECT_EQ(memo.mid(memo.size() - 2),
                  (QStringList{c.code == 0 ? QStringLiteral("アップデートの必要性はありません。")
                                           : QStringLiteral("アップデートは終了しました。"),
                               kSep}));

        // Once done, the file is free for other programs while the window
        // is still open.
        const Snapshot after = Look(catchRec);
        // The snapshot above was taken while the window was still open. Closing afterwards makes
        // sure the checks below rest on that open-window view.
        CloseWindow();
        EXPECT_EQ(after.fishData, UpgradedFishDataColumns());
        // The new SYUBETU table has its two columns and, as the count below shows, no rows.
        EXPECT_EQ(after.syubetu, (QStringList{QStringLiteral("S00_NO 8 0 0 -"), QStringLiteral("S01_SYUBETU 37 20 0 -")}));
        EXPECT_EQ(after.syubetuCount, QStringList{QStringLiteral("0")});
        // The upgrade adds columns and a table but leaves the existing rows as they were.
        EXPECT_EQ(after.rows, OldRows());
        // The memo database: kept as it was, or the one from CopyFiles.
        EXPECT_EQ(ReadBytes(Inst(QStringLiteral("TIDEJOURNAL.FDB"))),
                  c.memo ? memoBefore : ReadBytes(CopySource(QStringLiteral("TIDEJOURNAL.FDB"))));
        // The backup holds the database as it was before the upgrade.
        if (c.code == 111) {
            // Only code 111 checks the backup: its FISH_DATA still has the three columns from
            // before the upgrade.
            const Snapshot backup = Look(Inst(QStringLiteral("Back/CATCHREC.FDB")));
            EXPECT_EQ(backup.rows, OldRows());
            EXPECT_EQ(backup.fishData.size(), 3);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCheckResult, VUpChainTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ChainCase>& info) {
                             // Names the instances Code0 through Code111 after the check code.
                             return "Code" + std::to_string(info.param.code);
                         });

TEST_F(VUpTest, StatementTextsAreSentExactly) {
    // Written out character by character: "\t" is the tab (code 9) between
    // each column name and its type.
    EXPECT_EQ(upgrade::AddFieldsSql(),
              QString::fromLatin1(" alter table FISH_DATA   "
                                  "add  TIME1_L\tINTEGER,  add  TIME1_T\tINTEGER,  "
                                  "add  TIME1_W\tINTEGER,  add  TIME1_H\tINTEGER,  "
                                  "add  TIME2_L\tINTEGER,  add  TIME2_T\tINTEGER,  "
                                  "add  TIME2_W\tINTEGER,  add  TIME2_H\tINTEGER,  "
                                  "add  TIME3_L\tINTEGER,  add  TIME3_T\tINTEGER,  "
                                  "add  TIME3_W\tINTEGER,  add  TIME3_H\tINTEGER  "));
    // Compared as exact strings, including runs of spaces and the tab between each name and its
    // type.
    EXPECT_EQ(upgrade::CreateTableSql(),
              QString::fromLatin1(" CREATE TABLE SYUBETU     ( S00_NO\tINTEGER,       S01_SYUBETU\tVARCHAR(20) )"));
    // A probe statement: it selects one of the added columns, so it can only succeed once the
    // fields exist.
    EXPECT_EQ(upgrade::FieldTestSql(), QStringLiteral(" select TIME1_L from FISH_DATA "));
    EXPECT_EQ(upgrade::TableTestSql(), QStringLiteral(" select * from SYUBETU "));
}

TEST_F(VUpTest, ShownWindow) {
    // Set before Window() is first called, so the label is built from this folder.
    Inst_Dir = QStringLiteral("/srv/つり/Catchfile");
    TVUpF& w = Window();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("バージョンアップ"));
    EXPECT_EQ(w.size(), QSize(632, 446));
    EXPECT_EQ(Enabled(), kAlways);
    auto* label = w.findChild<QLabel*>(QStringLiteral("Label_Taget_F"));
    ASSERT_NE(label, nullptr);
    // Shown as the installed program sees the folder: outside drive_c, on Z:.
    EXPECT_EQ(label->text(), QStringLiteral("インストール済みのフォルダー　：　Z:\\srv\\つり\\Catchfile"));
    for (const std::string& n : kButtons) {
        if (n == "Btn_V_Up" || n == "Btn_Close") continue;
        // Streaming the name makes a failure show which button it came from.
        EXPECT_EQ(Button(n)->property("Tag").toInt(), 100) << n;
    }
    EXPECT_TRUE(Button("Btn_V_Up")->font().bold());
    EXPECT_FALSE(Button("Btn_DBCheck")->font().bold());
    auto* title = w.findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->font().bold());
    // The title, the folder label and two buttons must all render at 16 pixels.
    for (QWidget* c : {static_cast<QWidget*>(title), static_cast<QWidget*>(label),
                       static_cast<QWidget*>(Button("Btn_V_Up")), static_cast<QWidget*>(Button("Btn_AllCheck"))})
        EXPECT_EQ(QFontInfo(c->font()).pixelSize(), 16) << c->objectName().toStdString();
    // The snowman is outside CP932.
    EXPECT_FALSE(FitsCp932(QStringLiteral("\u2603"))) << "the check itself must be able to fail";
}

// A second round after a recheck that found something missing: the window
// connects again, and the new backup replaces the previous one.
TEST_F(VUpTest, SecondRoundReplacesTheBackup) {
    // Only the fields are missing, so the first round takes code 1.
    MakeInstallation(false, true, true);
    Click("Btn_V_Up");
    Click("Btn_DBBack");
    Click("Btn_DBCheck");
    Click("Btn_FieldAdd");
    // Removing the memo database after the check makes the recheck find something missing.
    QFile::remove(Inst(QStringLiteral("TIDEJOURNAL.FDB")));  // lost meanwhile
    // Discards the lines so far, so the next comparison holds only the recheck's lines.
    NewLines();
    Click("Btn_AllCheck");
    EXPECT_EQ(NewLines(), (QStringList{QStringLiteral("Timeフィールドは正常にアップデートできました"), kSep,
                                                  QStringLiteral("SyuBetuフィールドは正常にアップデートできました"), kSep,
                                                  QStringLiteral("再度アップデートをチェックしてください。"), kSep}));
    EXPECT_FALSE(Window().UpgradeCompleted());
    // After a failed recheck the window keeps V_Up and AllCheck, so a second round can start.
    EXPECT_EQ(Enabled(), "Btn_V_Up Btn_AllCheck Btn_Close");

    Click("Btn_V_Up");
    Click("Btn_DBBack");
    // The memo backup status is 10 because the memo database is now gone.
    EXPECT_EQ(Window().BackMemo(), 10);
    Click("Btn_DBCheck");
    // Only the memo is missing now, so the second check gives code 100.
    EXPECT_EQ(Window().CheckCode(), 100);
    Click("Btn_MemoAdd");
    Click("Btn_AllCheck");
    EXPECT_TRUE(Window().UpgradeCompleted());
    EXPECT_TRUE(boxes_.empty());
    CloseWindow();
    // The backup of the second round already has the twelve columns.
    const Snapshot backup = Look(Inst(QStringLiteral("Back/CATCHREC.FDB")));
    // The second backup was taken after the fields were added, so it already has the upgraded
    // columns.
    EXPECT_EQ(backup.fishData, UpgradedFishDataColumns());
    EXPECT_EQ(backup.rows, OldRows());
}

}  // namespace
}  // namespace vup

namespace vup {
namespace {

// Keys as on the other windows: Enter on a focused button presses it.
TEST_F(VUpTest, EnterPressesTheFocusedButton) {
    MakeInstallation(true, true, true);
    TVUpF& w = Window();
    // The window must be active so the key event reaches the focused button.
    QApplication::setActiveWindow(&w);
    Button("Btn_V_Up")->setFocus();
    QTest::keyClick(Button("Btn_V_Up"), Qt::Key_Return);
    // Seven lines: the four start lines, the empty line, and the two copy lines, the same as a
    // mouse click.
    EXPECT_EQ(NewLines().size(), 7);
    auto* memo = w.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    memo->setFocus();
    // Return in the memo must leave the button state and the memo lines unchanged.
    QTest::keyClick(memo, Qt::Key_Return);
    // Still the state after V_Up: the next step, Btn_DBBack, was not pressed.
    EXPECT_EQ(Enabled(), "Btn_V_Up Btn_DBBack Btn_Close");
    EXPECT_TRUE(NewLines().isEmpty()) << "Enter in the memo must not start a step";
}

}  // namespace
}  // namespace vup

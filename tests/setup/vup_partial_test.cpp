// Databases in every state that an interrupted earlier upgrade (or a hand
// edit) leaves: some of the twelve columns there, a column of another type,
// SYUBETU missing or without a column, the memo database missing. The check
// names what is missing, the steps add exactly that, and the upgrade ends
// as finished only when everything is there with its type.
#include "vup_fixture.h"

namespace vup {
namespace {

QString Integer(const QString& name) { return name + QStringLiteral(" 8 0 0 -"); }

// FISH_DATA's columns: the old three, then `present` (the DDL adds them in
// this order), then the rest of the twelve in their order.
QStringList FishDataAfter(const QStringList& present) {
    QStringList c{QStringLiteral("ID 8 0 1 -"), QStringLiteral("NAME 37 20 0 -"), QStringLiteral("SIZE_CM 8 0 0 -")};
    for (const QString& p : present) c << Integer(p);
    for (const QString& n : upgrade::NewColumns())
        if (!present.contains(n)) c << Integer(n);
    return c;
}

QString AddColumns(const QStringList& columns, const QString& type = QStringLiteral("integer")) {
    QStringList clauses;
    for (const QString& c : columns) clauses << QStringLiteral("add ") + c + QLatin1Char(' ') + type;
    return QStringLiteral("alter table FISH_DATA ") + clauses.join(QStringLiteral(", "));
}

QStringList Without(const QStringList& all, const QStringList& left) {
    QStringList r;
    for (const QString& c : all)
        if (!left.contains(c)) r << c;
    return r;
}

const QStringList kSyubetuColumns = {QStringLiteral("S00_NO 8 0 0 -"), QStringLiteral("S01_SYUBETU 37 20 0 -")};

TEST_F(VUpTest, PartiallyUpgradedDatabasesAreFinished) {
    const QStringList all = upgrade::NewColumns();
    const QStringList firstFour = all.mid(0, 4);
    const QStringList butLast = all.mid(0, 11);
    const QStringList butFirst = all.mid(1);
    const QStringList butW2 = Without(all, {QStringLiteral("TIME2_W")});
    const QString finished = QStringLiteral("アップデートは終了しました。");
    const QString wrongTypeEnd = QStringLiteral("型の違う項目があるため、アップデートは終了していません。");
    struct Case {
        const char* what;
        QStringList ddl;  // after the old FISH_DATA
        bool memo;        // TIDEJOURNAL.FDB is there
        int code;
        QStringList checkLines;  // the check's lines up to its offer
        std::vector<std::string> steps;
        bool complete;
        QStringList fishData;  // afterwards
        QStringList syubetu;
        QStringList recheckEnd;  // the recheck's last lines
    };
    // clang-format off
    const Case cases[] = {
        {"a few columns (an interrupted addition)", {AddColumns(firstFour), SyubetuDdl()}, true, 1,
         {"フィールドの追加が必要です。", "足りない項目（FISH_DATA）：" + Without(all, firstFour).join("、"), kSep,
          "フィールドの追加をします。", kSep},
         {"Btn_FieldAdd", "Btn_AllCheck"}, true, FishDataAfter(firstFour), kSyubetuColumns, {finished, kSep}},
        {"all but the last", {AddColumns(butLast), SyubetuDdl()}, true, 1,
         {"フィールドの追加が必要です。", "足りない項目（FISH_DATA）：TIME3_H", kSep, "フィールドの追加をします。", kSep},
         {"Btn_FieldAdd", "Btn_AllCheck"}, true, FishDataAfter(butLast), kSyubetuColumns, {finished, kSep}},
        {"all but TIME1_L", {AddColumns(butFirst)}, false, 111,
         {"全てのアップデートが必要です。", "足りない項目（FISH_DATA）：TIME1_L", kSep, "フィールドの追加をします。", kSep},
         {"Btn_FieldAdd", "Btn_TableAdd", "Btn_DataAdd", "Btn_MemoAdd", "Btn_AllCheck"}, true, FishDataAfter(butFirst),
         kSyubetuColumns, {finished, kSep}},
        {"one column of another type, nothing missing",
         {AddColumns(butW2), AddColumns({"TIME2_W"}, "varchar(10)"), SyubetuDdl()}, true, 0,
         {"項目「TIME2_W」（FISH_DATA）は INTEGER ではなく VARCHAR(10) です。", "型の違う項目は変更しません。", kSep},
         {}, false, FishDataAfter(butW2).mid(0, 14) << "TIME2_W 37 10 0 -", kSyubetuColumns, {}},
        {"another type and columns missing", {AddColumns({"TIME1_L"}, "varchar(5)")}, true, 11,
         {"フィールドの追加が必要かつ", "テーブルの追加が必要です。", "足りない項目（FISH_DATA）：" + all.mid(1).join("、"),
          "項目「TIME1_L」（FISH_DATA）は INTEGER ではなく VARCHAR(5) です。", "型の違う項目は変更しません。", kSep,
          "フィールドの追加をします。", kSep},
         {"Btn_FieldAdd", "Btn_TableAdd", "Btn_DataAdd", "Btn_AllCheck"}, false,
         QStringList{"ID 8 0 1 -", "NAME 37 20 0 -", "SIZE_CM 8 0 0 -", "TIME1_L 37 5 0 -"} + FishDataAfter({}).mid(4),
         kSyubetuColumns,
         {"項目「TIME1_L」（FISH_DATA）は INTEGER ではなく VARCHAR(5) です。", kSep, wrongTypeEnd, kSep}},
        {"no SYUBETU", {TwelveColumnsDdl()}, true, 10, {"テーブルの追加が必要です。", kSep, "テーブルの追加をします。", kSep},
         {"Btn_TableAdd", "Btn_DataAdd", "Btn_AllCheck"}, true, UpgradedFishDataColumns(), kSyubetuColumns,
         {finished, kSep}},
        {"SYUBETU without its second column", {TwelveColumnsDdl(), "create table SYUBETU (S00_NO integer)"}, true, 10,
         {"テーブルの追加が必要です。", "足りない項目（SYUBETU）：S01_SYUBETU", kSep, "テーブルの追加をします。", kSep},
         {"Btn_TableAdd", "Btn_DataAdd", "Btn_AllCheck"}, true, UpgradedFishDataColumns(), kSyubetuColumns,
         {finished, kSep}},
        {"no memo database", {TwelveColumnsDdl(), SyubetuDdl()}, false, 100,
         {"メモデータベースの追加が必要です。", kSep, "メモＤＢの追加をします。", kSep},
         {"Btn_MemoAdd", "Btn_AllCheck"}, true, UpgradedFishDataColumns(), kSyubetuColumns, {finished, kSep}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        MakeDatabase(Inst(QStringLiteral("CATCHREC.FDB")), OldFishData() + c.ddl);
        if (c.memo)
            ASSERT_TRUE(
                QFile::copy(CopySource(QStringLiteral("TIDEJOURNAL.FDB")), Inst(QStringLiteral("TIDEJOURNAL.FDB"))));
        Click("Btn_V_Up");
        Click("Btn_DBBack");
        NewLines();
        Click("Btn_DBCheck");
        EXPECT_EQ(Window().CheckCode(), c.code);
        EXPECT_EQ(NewLines(), c.checkLines);
        // A column of another type is told in a box as well, naming it.
        const bool wrongType = c.checkLines.join(QString()).contains(QStringLiteral("ではなく"));
        ASSERT_EQ(boxes_.size(), wrongType ? 1u : 0u);
        if (wrongType) EXPECT_EQ(boxes_[0].kind, platform::BoxKind::Warning);
        for (const std::string& step : c.steps) {
            // Only the step the chain is at is offered.
            EXPECT_EQ(Enabled(), "Btn_V_Up " + step + " Btn_Close");
            Click(step);
        }
        // Finished: nothing more to press. Not finished: the chain can be run
        // again from the start, and the recheck pressed again.
        EXPECT_EQ(Enabled(), c.complete        ? "Btn_Close"
                             : c.steps.empty() ? "Btn_V_Up Btn_Close"
                                               : "Btn_V_Up Btn_AllCheck Btn_Close");
        const QStringList memo = Memo();
        EXPECT_EQ(memo.contains(finished), c.complete) << memo.join('\n').toStdString();
        if (!c.recheckEnd.isEmpty()) EXPECT_EQ(memo.mid(memo.size() - c.recheckEnd.size()), c.recheckEnd);
        EXPECT_EQ(Window().UpgradeCompleted(), c.complete);
        EXPECT_ALL_CP932(Window());
        CloseWindow();
        const Snapshot after = Look(Inst(QStringLiteral("CATCHREC.FDB")));
        EXPECT_EQ(after.fishData, c.fishData);
        EXPECT_EQ(after.syubetu, c.syubetu);
        EXPECT_EQ(after.rows, OldRows());
    }
}

// The statements: the missing columns only, in one statement each.
TEST(UpgradeStatementsTest, AddOnlyWhatIsMissing) {
    EXPECT_EQ(upgrade::AddFieldsSql({QStringLiteral("TIME1_L")}),
              QStringLiteral(" alter table FISH_DATA   add  TIME1_L\tINTEGER  "));
    EXPECT_EQ(upgrade::AddFieldsSql({QStringLiteral("TIME2_W"), QStringLiteral("TIME3_H")}),
              QStringLiteral(" alter table FISH_DATA   add  TIME2_W\tINTEGER,  add  TIME3_H\tINTEGER  "));
    EXPECT_EQ(upgrade::AddFieldsSql(), upgrade::AddFieldsSql(upgrade::NewColumns()));
    EXPECT_EQ(upgrade::AddTableColumnsSql({QStringLiteral("S01_SYUBETU")}),
              QStringLiteral(" alter table SYUBETU   add  S01_SYUBETU\tVARCHAR(20)  "));
}

}  // namespace
}  // namespace vup

// Databases that the upgrade must leave alone: files of another engine
// version (the header page says which), and databases that are not
// catch-record databases at all.
#include "vup_fixture.h"

namespace vup {
namespace {

// Writes the structure version `major`.`minor` into the header page of the
// database at `path`, as an engine of that version would have left it.
void PatchStructure(const QString& path, int major, int minor) {
    QByteArray bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 66);
    ASSERT_EQ(bytes.at(0), 1) << "page type of the header page";
    const int version = 0x8000 | major;
    bytes[18] = char(version & 0xFF);
    bytes[19] = char(version >> 8);
    const int at = major >= 12 ? 64 : 62;
    bytes[at] = char(minor & 0xFF);
    bytes[at + 1] = char(minor >> 8);
    WriteBytes(path, bytes);
}

struct Version {
    int major, minor;
    const char* engine;
};
const Version kOtherVersions[] = {
    {10, 1, "Firebird 1.5"}, {11, 0, "Firebird 2.0"}, {11, 1, "Firebird 2.1"},
    {11, 2, "Firebird 2.5"}, {13, 0, "Firebird 4"},   {13, 1, "Firebird 5"},
};

// A catch-record database written by another engine version: every step
// that meets it says which engine wrote it, that nothing was changed and how
// to convert it; no changing step is offered; the file backup still works;
// the file stays byte for byte as it was.
TEST_F(VUpTest, DatabaseOfAnotherEngineVersion) {
    for (const Version& v : kOtherVersions) {
        SCOPED_TRACE(v.engine);
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        MakeInstallation(false, false, true);
        const QString catchRec = Inst(QStringLiteral("CATCHREC.FDB"));
        ASSERT_NO_FATAL_FAILURE(PatchStructure(catchRec, v.major, v.minor));
        const QByteArray before = ReadBytes(catchRec);
        const QString engine = QString::fromLatin1(v.engine);
        const QString version = QStringLiteral("%1.%2").arg(v.major).arg(v.minor);

        Click("Btn_V_Up");
        ASSERT_EQ(boxes_.size(), 1u);
        const QString text = boxes_[0].text;
        EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("バージョンアップの開始：「CATCHREC.FDB」は ") + engine +
                      QStringLiteral(" で作られたデータベースです（ODS ") + version + QStringLiteral("）。"));
        EXPECT_EQ(text.section(QLatin1Char('\n'), 1, 1),
                  QStringLiteral("このプログラムのデータベースエンジン（Firebird 3）では開けません。"
                                 "ファイルは何も変更していません。"));
        const QString quoted = QLatin1Char('"') + ShownInst("CATCHREC.FDB") + QLatin1Char('"');
        if (v.major < 12) {
            EXPECT_TRUE(text.contains(QStringLiteral("gbak -b -user tdu -password 9274 ") + quoted))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("（") + engine + QStringLiteral(" の gbak）")));
            EXPECT_TRUE(text.contains(QStringLiteral("gbak -c -user tdu")));
        } else {
            // A newer engine's backup is no way back: said so, and no gbak
            // restore is advised.
            EXPECT_TRUE(text.contains(QStringLiteral("Firebird 3 の gbak では復元できません"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("isql -x -user tdu -password 9274 ") + quoted));
            EXPECT_FALSE(text.contains(QStringLiteral("gbak -c")));
        }
        EXPECT_FALSE(text.contains(QStringLiteral("壊れ")));
        EXPECT_TRUE(FitsCp932(text)) << text.toStdString();
        EXPECT_TRUE(NewLines().contains(QStringLiteral("「CATCHREC.FDB」を開けませんでした（") + engine +
                                        QStringLiteral(" のデータベースです）")));

        Click("Btn_DBBack");
        EXPECT_EQ(ReadBytes(Inst(QStringLiteral("Back/CATCHREC.FDB"))), before) << "the file backup is a copy";
        Click("Btn_DBCheck");
        ASSERT_EQ(boxes_.size(), 2u);
        EXPECT_TRUE(boxes_[1].text.startsWith(QStringLiteral("ＤＢのチェック：「CATCHREC.FDB」は ") + engine));
        EXPECT_EQ(Enabled(), "Btn_V_Up Btn_DBCheck Btn_Close") << "no step that changes the database";
        EXPECT_FALSE(Window().UpgradeCompleted());
        CloseWindow();
        EXPECT_EQ(ReadBytes(catchRec), before);
    }
}

// The memo database gets the same check: told at the check with what to do,
// and the upgrade is not complete while it cannot be opened.
TEST_F(VUpTest, MemoDatabaseOfAnotherEngineVersion) {
    MakeInstallation(true, true, true);
    const QString memo = Inst(QStringLiteral("TIDEJOURNAL.FDB"));
    ASSERT_NO_FATAL_FAILURE(PatchStructure(memo, 11, 2));
    const QByteArray before = ReadBytes(memo);
    Click("Btn_V_Up");
    Click("Btn_DBBack");
    NewLines();
    Click("Btn_DBCheck");
    EXPECT_EQ(NewLines(), (QStringList{QStringLiteral("アップデートの必要性はありません。"), kSep,
                                       QStringLiteral("「TIDEJOURNAL.FDB」は Firebird 2.5 のデータベースのため、"
                                                      "このままでは使えません。"),
                                       kSep}));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_TRUE(
        boxes_[0].text.startsWith(QStringLiteral("ＤＢのチェック：「TIDEJOURNAL.FDB」は Firebird 2.5 で作られた")));
    EXPECT_TRUE(
        boxes_[0].text.contains(QStringLiteral("gbak -b -user tdu -password 9274 \"") + ShownInst("TIDEJOURNAL.FDB")));
    EXPECT_FALSE(Window().UpgradeCompleted());
    CloseWindow();
    EXPECT_EQ(ReadBytes(memo), before);
}

// A sound Firebird 3 database without FISH_DATA is not a catch-record
// database: the check says so, naming the file, offers no step, and nothing
// is copied in or changed.
TEST_F(VUpTest, DatabaseWithoutFishData) {
    struct Case {
        const char* name;
        QStringList ddl;
    } cases[] = {
        {"another program's database", {QStringLiteral("create table OTHER_DATA (ID integer)"), SyubetuDdl()}},
        {"the memo database in the wrong place",
         {QStringLiteral("create table MEMO (M_NO integer, M_TEXT varchar(200))")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        const QString catchRec = Inst(QStringLiteral("CATCHREC.FDB"));
        MakeDatabase(catchRec, c.ddl);
        const QString tables =
            QStringLiteral("select trim(rdb$relation_name) from rdb$relations where rdb$system_flag = 0 order by 1;\n");
        const QStringList before = Isql(catchRec, tables) + Isql(catchRec, ColumnsSql(QStringLiteral("OTHER_DATA")));
        Click("Btn_V_Up");
        Click("Btn_DBBack");
        NewLines();
        Click("Btn_DBCheck");
        EXPECT_EQ(NewLines(),
                  (QStringList{
                      QStringLiteral("「CATCHREC.FDB」は釣果のデータベースではありません（FISH_DATA がありません）。"),
                      QStringLiteral("データベースは変更しません。"), kSep}));
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text.section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("ＤＢのチェック：「CATCHREC.FDB」は釣果のデータベースではありません。"));
        EXPECT_TRUE(boxes_[0].text.contains(ShownInst("CATCHREC.FDB")));
        EXPECT_EQ(Enabled(), "Btn_V_Up Btn_Close");
        EXPECT_FALSE(Window().UpgradeCompleted());
        EXPECT_FALSE(QFile::exists(Inst(QStringLiteral("TIDEJOURNAL.FDB")))) << "nothing copied in";
        // Nothing is left to do with it here: another program may open it
        // while the window is still open.
        EXPECT_EQ(Isql(catchRec, tables) + Isql(catchRec, ColumnsSql(QStringLiteral("OTHER_DATA"))), before);
        CloseWindow();
        EXPECT_EQ(Isql(catchRec, tables) + Isql(catchRec, ColumnsSql(QStringLiteral("OTHER_DATA"))), before);
    }
}

}  // namespace
}  // namespace vup

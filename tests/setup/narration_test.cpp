// The upgrade's words, apart from its window: each result of a step as the
// memo lines and the boxes the window shows for it.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "setup/Narration.h"
#include "support/Cp932.h"

namespace upgrade {
namespace {

const QString kSep = QStringLiteral("    ");
const QString kInst = QStringLiteral("/srv/Catchfile");  // shown as Z:\srv\Catchfile

QString FirstLine(const platform::MessageBoxRequest& box) { return box.text.section(QLatin1Char('\n'), 0, 0); }

// The check's verdict and offer for each finding.
TEST(NarrationTest, CheckTellsWhatIsMissingAndOffersTheFirstStep) {
    struct Case {
        bool fields, table, memo;
        QStringList lines;
    };
    // clang-format off
    const Case cases[] = {
        {false, false, false, {"アップデートの必要性はありません。", kSep}},
        {true, false, false, {"フィールドの追加が必要です。", kSep, "フィールドの追加をします。", kSep}},
        {false, true, false, {"テーブルの追加が必要です。", kSep, "テーブルの追加をします。", kSep}},
        {true, true, false, {"フィールドの追加が必要かつ", "テーブルの追加が必要です。", kSep, "フィールドの追加をします。", kSep}},
        {false, false, true, {"メモデータベースの追加が必要です。", kSep, "メモＤＢの追加をします。", kSep}},
        {true, false, true, {"フィールドの追加が必要かつ ", "メモデータベースが必要です。", kSep, "フィールドの追加をします。", kSep}},
        {false, true, true, {"テーブルの追加が必要かつ", "メモデータベースの追加が必要です。", kSep, "テーブルの追加をします。", kSep}},
        {true, true, true, {"全てのアップデートが必要です。", kSep, "フィールドの追加をします。", kSep}},
    };
    // clang-format on
    const Narration n(kInst);
    for (const Case& c : cases) {
        CheckResult r;
        if (c.fields) r.found.missingColumns = upgrade::NewColumns();
        r.found.tableMissing = c.table;
        r.found.memoDbMissing = c.memo;
        SCOPED_TRACE(r.found.Code());
        const Told told = n.Check(r);
        EXPECT_EQ(told.lines, c.lines);
        EXPECT_TRUE(told.boxes.empty());
    }

    // Not a catch-record database: said so, naming the file; nothing offered.
    CheckResult other;
    other.found.missingColumns = upgrade::NewColumns();
    other.found.tableMissing = other.found.notCatchRecords = true;
    const Told told = n.Check(other);
    EXPECT_EQ(told.lines, (QStringList{"「CATCHREC.FDB」は釣果のデータベースではありません（FISH_DATA がありません）。",
                                       "データベースは変更しません。", kSep}));
    ASSERT_EQ(told.boxes.size(), 1u);
    EXPECT_EQ(FirstLine(told.boxes[0]), "ＤＢのチェック：「CATCHREC.FDB」は釣果のデータベースではありません。");
    EXPECT_TRUE(told.boxes[0].text.contains("Z:\\srv\\Catchfile\\CATCHREC.FDB"));
}

// A database that cannot be opened, at any step: a memo line with the
// reason, and a box led by the step and the cause, the engine's paths as
// the user knows them.
TEST(NarrationTest, OpenFailureNamesTheStepAndTheCause) {
    struct Case {
        platform::OpenFailure failure;
        std::optional<platform::StructureVersion> structure;
        const char* reason;  // in the memo line
        const char* lead;    // the box's first line, after the step
    };
    const Case cases[] = {
        {platform::OpenFailure::InUse,
         {},
         "他のプログラムが使用中です",
         "「CATCHREC.FDB」は他のプログラムが使用中です。"},
        {platform::OpenFailure::NotADatabase,
         {},
         "壊れているか、別の種類のファイルです",
         "「CATCHREC.FDB」はデータベースとして開けません。"},
        {platform::OpenFailure::ReadOnly, {}, "アクセスが拒否されました", "「CATCHREC.FDB」に書き込めません。"},
        {platform::OpenFailure::OtherStructure, platform::StructureVersion{true, 13, 1},
         "Firebird 5 のデータベースです", "「CATCHREC.FDB」は Firebird 5 で作られたデータベースです（ODS 13.1）。"},
    };
    const Narration n(kInst);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        CheckResult r;
        r.open.ok = false;
        r.open.failure = c.failure;
        r.open.structure = c.structure;
        r.open.engineText =
            QStringLiteral("I/O error during \"open\" operation for file \"/srv/Catchfile/CATCHREC.FDB\"");
        const Told told = n.Check(r);
        EXPECT_EQ(told.lines, (QStringList{QStringLiteral("「CATCHREC.FDB」を開けませんでした（") +
                                               QString::fromUtf8(c.reason) + QStringLiteral("）"),
                                           "データベースを開けないため、チェックできませんでした。", kSep}));
        ASSERT_EQ(told.boxes.size(), 1u);
        EXPECT_EQ(told.boxes[0].kind, platform::BoxKind::Error);
        EXPECT_EQ(FirstLine(told.boxes[0]), QStringLiteral("ＤＢのチェック：") + QString::fromUtf8(c.lead));
        EXPECT_EQ(told.boxes[0].detail,
                  "I/O error during \"open\" operation for file \"Z:\\srv\\Catchfile\\CATCHREC.FDB\"");
    }
}

// A failed statement step: its memo line, and a box whose first lines name
// the step and the cause and say what the database holds.
TEST(NarrationTest, FailedStatementSaysWhatFailedWhyAndWhatIsLeft) {
    using F = platform::StatementFailure;
    using L = StatementResult::Left;
    struct Case {
        Step step;
        F failure;
        L left;
        const char* memo;
        const char* lines;  // the box's first two lines
    };
    const Case cases[] = {
        {Step::AddFields, F::DiskFull, L::Nothing, "フィールドの追加失敗しました。",
         "フィールド追加ができませんでした（ディスクの空きが足りません）。\nデータベースは変更前のままです。"},
        {Step::AddFields, F::InUse, L::Unknown, "フィールドの追加失敗しました。",
         "フィールド追加ができませんでした（他のプログラムが使用中です）。\n"
         "データベースが変更前のままか、確かめられませんでした。"},
        {Step::CreateTable, F::ExistingObject, L::Change, "テーブルの追加失敗しました。",
         "テーブル追加ができませんでした（想定したデータベースではありません）。\n"
         "取り消したはずの変更がデータベースに残っています。"},
        {Step::CreateTable, F::Other, L::Nothing, "テーブルの追加失敗しました。",
         "テーブル追加ができませんでした。\nデータベースは変更前のままです。"},
    };
    const Narration n(kInst);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        StatementResult r;
        r.ok = false;
        r.failure = c.failure;
        r.left = c.left;
        r.engineText = QStringLiteral("engine words for /srv/Catchfile/CATCHREC.FDB");
        const Told told = n.Statement(c.step, r);
        EXPECT_EQ(told.lines, (QStringList{QString::fromUtf8(c.memo), kSep}));
        ASSERT_EQ(told.boxes.size(), 1u);
        EXPECT_EQ(told.boxes[0].text.section(QLatin1Char('\n'), 0, 1), QString::fromUtf8(c.lines));
        EXPECT_TRUE(told.boxes[0].text.endsWith("engine words for Z:\\srv\\Catchfile\\CATCHREC.FDB"));
    }
    StatementResult done;
    done.ok = true;
    EXPECT_EQ(n.Statement(Step::AddFields, done).lines, (QStringList{"フィールドの追加完了", kSep}));
    EXPECT_EQ(n.Statement(Step::CreateTable, done).lines, (QStringList{"テーブルの追加完了", "  "}));
}

// The advice for each on-disk version: the older ones go through the gbak
// of the engine that wrote them and Firebird 3's; the newer ones cannot come
// back through gbak, and the box says so and what does work.
TEST(NarrationTest, AdviceForEachOnDiskVersion) {
    struct Case {
        int major, minor;
        const char* engine;
        QStringList lines;  // lines the box holds, whole
        QStringList never;  // what it must not advise
    };
    const QString db = QStringLiteral("\"Z:\\srv\\Catchfile\\CATCHREC.FDB\"");
    const QString fbk = QStringLiteral("\"Z:\\srv\\Catchfile\\CATCHREC.FBK\"");
    const QString fb3 = QStringLiteral("\"Z:\\srv\\Catchfile\\CATCHREC_FB3.FDB\"");
    const QString sql = QStringLiteral("\"Z:\\srv\\Catchfile\\CATCHREC.SQL\"");
    const QString older1 = "  gbak -b -user tdu -password 9274 " + db + " " + fbk;
    const QString older2 = "  gbak -c -user tdu -password 9274 " + fbk + " " + fb3;
    const QString newer = "  isql -x -user tdu -password 9274 " + db + " -o " + sql;
    const Case cases[] = {
        {10, 1, "Firebird 1.5", {older1, "  （Firebird 1.5 の gbak）", older2, "  （Firebird 3 の gbak）"}, {"isql"}},
        {11, 0, "Firebird 2.0", {older1, "  （Firebird 2.0 の gbak）", older2}, {"isql"}},
        {11, 2, "Firebird 2.5", {older1, "  （Firebird 2.5 の gbak）", older2}, {"isql"}},
        {13,
         0,
         "Firebird 4",
         {"Firebird 4 の形式は Firebird 3 の形式に戻せません。Firebird 4 の gbak でとったバックアップも、"
          "Firebird 3 の gbak では復元できません（バックアップの形式が新しいため）。",
          newer, "  （Firebird 4 の isql）"},
         {"gbak -b", "gbak -c"}},
        {13, 1, "Firebird 5", {newer, "  （Firebird 5 の isql）"}, {"gbak -b", "gbak -c"}},
    };
    const Narration n(kInst);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        OpenResult open;
        open.ok = false;
        open.failure = platform::OpenFailure::OtherStructure;
        open.structure = platform::StructureVersion{true, c.major, c.minor};
        CheckResult r;
        r.open = open;
        const Told told = n.Check(r);
        ASSERT_EQ(told.boxes.size(), 1u);
        const QString text = told.boxes[0].text;
        EXPECT_EQ(FirstLine(told.boxes[0]),
                  QStringLiteral("ＤＢのチェック：「CATCHREC.FDB」は ") + c.engine +
                      QStringLiteral(" で作られたデータベースです（ODS %1.%2）。").arg(c.major).arg(c.minor));
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString& l : c.lines)
            EXPECT_TRUE(lines.contains(l)) << l.toStdString() << "\n" << text.toStdString();
        for (const QString& w : c.never) EXPECT_FALSE(text.contains(w)) << w.toStdString();
        EXPECT_TRUE(FitsCp932(text)) << text.toStdString();
    }
}

// Folders with spaces, parentheses, full-width and Japanese characters: the
// box, the memo and the command lines show every path whole, as the
// installed program sees it, and the engine's own text has its paths mapped
// whole too.
TEST(NarrationTest, PathsAreShownWholeAsTheUserWroteThem) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QByteArray saved = qgetenv("WINEPREFIX");
    qputenv("WINEPREFIX", prefix.path().toUtf8());
    struct Case {
        QString folder;  // below drive_c
        QString shown;
    } cases[] = {
        {"Program Files (x86)/Catchfile", "C:\\Program Files (x86)\\Catchfile"},
        {"釣り日誌　2024/Catch file", "C:\\釣り日誌　2024\\Catch file"},
        {"Ｆｉｓｈ (旧)/データ", "C:\\Ｆｉｓｈ (旧)\\データ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        const QString inst = prefix.path() + "/drive_c/" + c.folder;
        ASSERT_TRUE(QDir().mkpath(inst));
        const QString file = inst + "/CATCHREC.FDB";
        const QString shownFile = c.shown + "\\CATCHREC.FDB";
        const Narration n(inst);

        // The engine's words, unquoted and quoted, as it gives them.
        OpenResult open;
        open.ok = false;
        open.failure = platform::OpenFailure::InUse;
        open.engineText = "I/O error during \"lock\" operation for file \"" + file +
                          "\"\nunsupported on-disk structure for file " + file + "; found 13.0, support 12";
        CheckResult r;
        r.open = open;
        Told told = n.Check(r);
        ASSERT_EQ(told.boxes.size(), 1u);
        EXPECT_EQ(told.boxes[0].detail, "I/O error during \"lock\" operation for file \"" + shownFile +
                                            "\"\nunsupported on-disk structure for file " + shownFile +
                                            "; found 13.0, support 12");

        // The advice's command lines quote the path.
        r.open.failure = platform::OpenFailure::OtherStructure;
        r.open.structure = platform::StructureVersion{true, 11, 2};
        told = n.Check(r);
        ASSERT_EQ(told.boxes.size(), 1u);
        EXPECT_TRUE(told.boxes[0].text.contains("gbak -b -user tdu -password 9274 \"" + shownFile + "\" \"" + c.shown +
                                                "\\CATCHREC.FBK\""))
            << told.boxes[0].text.toStdString();

        // The memo lines of the start name the copied programs whole.
        StartResult start;
        start.catchRecFound = true;
        platform::CopyResult copied;
        copied.status = platform::CopyStatus::Copied;
        start.copies.push_back({inst + "/Tidebook.exe", copied});
        EXPECT_TRUE(n.Start(start).lines.contains(c.shown + "\\Tidebook.exe をコピーしました。"));

        // A missing database is told where it was looked for.
        start.catchRecFound = false;
        told = n.Start(start);
        ASSERT_EQ(told.boxes.size(), 1u);
        EXPECT_EQ(told.boxes[0].detail, "探した場所：" + shownFile);
        EXPECT_FALSE(told.boxes[0].detail.contains("Z:"));
    }
    qputenv("WINEPREFIX", saved);
}

}  // namespace
}  // namespace upgrade

// The upgrade window keeping the user's data safe and telling every failure
// in Japanese: no change without a backup unless the user says so, the
// earlier backup's new name, a file in use left alone, a Japanese first line
// for each kind of failed step, and a recheck that points to a damaged file.
#include <QRegularExpression>

#include "vup_faults.h"

namespace vup {
namespace {

const QString kNoChange = QStringLiteral("バックアップがないため、データベースは変更しませんでした。");

class VUpSafetyTest : public VUpTest {
protected:
    void SetUp() override {
        VUpTest::SetUp();
        // Answers in turn; 0 (the first button) when none is left.
        platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& r) {
            boxes_.push_back({r.kind, r.text, r.detail});
            requests_.push_back(r);
            if (answers_.empty()) return 0;
            const int a = answers_.front();
            answers_.erase(answers_.begin());
            return a;
        });
    }
    std::vector<int> answers_;
    std::vector<platform::MessageBoxRequest> requests_;
};

// The backup could not be made (a file named Back stands in the way): each
// step that changes CATCHREC.FDB asks first, No being the default. No leaves
// the file as it was, keeps the step, and offers the backup; Yes goes on
// and is not asked again. Copying in the memo database asks nothing.
TEST_F(VUpSafetyTest, ChangeWithoutBackupAsksFirst) {
    struct Case {
        const char* what;
        bool fields, table, memo;
        const char* step;  // the first step after the check
        bool asks;
    } cases[] = {
        {"adding the fields", false, false, true, "Btn_FieldAdd", true},
        {"creating the table", true, false, true, "Btn_TableAdd", true},
        {"copying in the memo database", true, true, false, "Btn_MemoAdd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        requests_.clear();
        MakeInstallation(c.fields, c.table, c.memo);
        WriteBytes(Inst(QStringLiteral("Back")), QByteArrayLiteral("not a folder"));
        const QString catchRec = Inst(QStringLiteral("CATCHREC.FDB"));
        for (const char* step : {"Btn_V_Up", "Btn_DBBack", "Btn_DBCheck"}) Click(step);
        ASSERT_EQ(Window().BackData(), 1);
        NewLines();
        const QByteArray before = ReadBytes(catchRec);

        answers_ = {1};
        Click(c.step);
        if (!c.asks) {
            EXPECT_TRUE(requests_.empty());
            EXPECT_EQ(NewLines().first(), QStringLiteral("メモデータベースをコピーしました。"));
            continue;
        }
        ASSERT_EQ(requests_.size(), 1u);
        const platform::MessageBoxRequest& ask = requests_[0];
        EXPECT_EQ(ask.kind, platform::BoxKind::Warning);
        EXPECT_EQ(ask.text.section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("「CATCHREC.FDB」のバックアップがありません。"));
        EXPECT_EQ(ask.buttons, (QStringList{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")}));
        EXPECT_EQ(ask.defaultButton, 1) << "No is the default";
        EXPECT_TRUE(FitsCp932(ask.text));
        EXPECT_EQ(NewLines(), (QStringList{kNoChange, kSep}));
        EXPECT_EQ(ReadBytes(catchRec), before);
        EXPECT_TRUE(Button(c.step)->isEnabled());
        EXPECT_TRUE(Button("Btn_DBBack")->isEnabled());

        Click(c.step);  // answered Yes
        EXPECT_EQ(requests_.size(), 2u);
        for (const char* step : {"Btn_TableAdd", "Btn_DataAdd", "Btn_AllCheck"})
            if (Button(step)->isEnabled()) Click(step);
        EXPECT_EQ(requests_.size(), 2u) << "asked once only";
        EXPECT_TRUE(Window().UpgradeCompleted());
    }
}

// The backup tells where each earlier copy went, and a file that another
// program holds is not copied, with the way on.
TEST_F(VUpSafetyTest, BackupTellsWhatItKeptAndWhatItLeftAlone) {
    MakeInstallation(true, true, true);
    Click("Btn_V_Up");
    Click("Btn_DBBack");
    Click("Btn_V_Up");
    NewLines();
    Click("Btn_DBBack");
    const QStringList lines = NewLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("ファイルはこのフォルダーの \\Back　にバックアップされました"));
    const QString kept =
        QStringLiteral("^以前のバックアップは \\\\Back\\\\(%1_\\d{8}-\\d{6}(-\\d+)?\\.FDB) に残しました$");
    for (int i : {1, 2}) {
        const QString name = i == 1 ? QStringLiteral("CATCHREC") : QStringLiteral("TIDEJOURNAL");
        const QRegularExpressionMatch m = QRegularExpression(kept.arg(name)).match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        EXPECT_TRUE(QFile::exists(Inst(QStringLiteral("Back/") + m.captured(1))));
    }
    EXPECT_ALL_CP932(Window());
    CloseWindow();

    // Held by another program.
    seen_ = 0;
    Holder holder;
    ASSERT_TRUE(holder.Hold(Inst(QStringLiteral("CATCHREC.FDB"))));
    Window().Btn_DBBackClick();
    EXPECT_EQ(NewLines().mid(0, 3),
              (QStringList{
                  QStringLiteral("バックアップに失敗しました"),
                  QStringLiteral("「CATCHREC.FDB」をコピーできませんでした（他のプログラムが使用中です）"),
                  QStringLiteral("使用中のプログラムを閉じてから、もう一度「ＤＢのバックアップ」を押してください")}));
    EXPECT_EQ(Window().BackData(), 1);
    EXPECT_TRUE(Button("Btn_DBBack")->isEnabled());
    holder.Release();
    NewLines();
    Click("Btn_DBBack");
    EXPECT_EQ(Window().BackData(), 0);
    EXPECT_FALSE(Button("Btn_DBBack")->isEnabled());
}

// A failed field addition, for each kind of cause: the box leads with a
// Japanese line that says what failed and why, the engine's text below; the
// memo says that the addition failed. Where it can be made, the failure is
// real; else the engine's own I/O error is simulated.
TEST_F(VUpSafetyTest, FailedStepLeadsWithAJapaneseLine) {
    struct Case {
        const char* what;
        QStringList ddl;  // the installation's CATCHREC.FDB
        platform::firebird::FaultHook fault;
        const char* lead;    // the box's first line
        const char* engine;  // part of the engine's text
    };
    const auto fail = [](const char* call, int err) -> platform::firebird::FaultHook {
        return [call, err](const char* c, const QString&) { return std::string(c) == call ? err : 0; };
    };
    const Case cases[] = {
        {"disk full", OldFishData(), fail("commit_retaining", ENOSPC),
         "フィールド追加ができませんでした（ディスクの空きが足りません）。", "No space left on device"},
        {"no permission", OldFishData(), fail("execute", EACCES),
         "フィールド追加ができませんでした（アクセスが拒否されました）。", "Permission denied"},
        {"in use", OldFishData(), fail("commit_retaining", EAGAIN),
         "フィールド追加ができませんでした（他のプログラムが使用中です）。", "lock"},
        {"unreadable page", OldFishData(), fail("execute", EIO),
         "フィールド追加ができませんでした（壊れているか、別の種類のファイルです）。", "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        requests_.clear();
        MakeDatabase(Inst(QStringLiteral("CATCHREC.FDB")), c.ddl);
        for (const char* step : {"Btn_V_Up", "Btn_DBBack", "Btn_DBCheck"}) Click(step);
        ASSERT_EQ(Window().CheckCode(), 111);
        NewLines();
        {
            FaultGuard guard(c.fault);
            Click("Btn_FieldAdd");
        }
        ASSERT_EQ(requests_.size(), 1u);
        const QString text = requests_[0].text;
        EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(c.lead));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.engine))) << text.toStdString();
        EXPECT_TRUE(FitsCp932(text.section(QStringLiteral("\n\n"), 0, 0)));
        EXPECT_EQ(NewLines(), (QStringList{QStringLiteral("フィールドの追加失敗しました。"), kSep}));
        EXPECT_EQ(Enabled(), "Btn_V_Up Btn_FieldAdd Btn_Close");
    }
}

// A recheck that misses the fields that the step before reported as added
// says that the database may be damaged, instead of asking for another
// pass that would end the same way.
TEST_F(VUpSafetyTest, RecheckMissingWhatWasAddedPointsToDamage) {
    MakeInstallation(false, true, true);
    for (const char* step : {"Btn_V_Up", "Btn_DBBack", "Btn_DBCheck", "Btn_FieldAdd"}) Click(step);
    ASSERT_EQ(Window().CheckCode(), 1);
    NewLines();
    FaultGuard guard([](const char* call, const QString& sql) {
        return std::string(call) == "prepare" && sql == upgrade::StructureSql() ? EIO : 0;
    });
    Click("Btn_AllCheck");
    EXPECT_EQ(NewLines(), (QStringList{QStringLiteral("Memoデータベースは正常にコピーできました。"), kSep,
                                       QStringLiteral("追加したものが再チェックで見つかりません。"),
                                       QStringLiteral("データベースが壊れている可能性があります。"), kSep}));
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].kind, platform::BoxKind::Error);
    EXPECT_EQ(requests_[0].text.section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("ＤＢ再チェック：「CATCHREC.FDB」が壊れている可能性があります。"));
    EXPECT_TRUE(requests_[0].detail.contains(QStringLiteral("Input/output error")));
    EXPECT_TRUE(FitsCp932(requests_[0].text));
    EXPECT_FALSE(Window().UpgradeCompleted());
    EXPECT_ALL_CP932(Window());
}

// The box for a missing database names what can be done from this window
// and where the file was looked for, as the installed program names it.
TEST_F(VUpSafetyTest, MissingDatabaseBoxAdvisesWhatCanBeDone) {
    Click("Btn_V_Up");
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].text,
              QStringLiteral("バージョンアップの開始：「CATCHREC.FDB」が見つかりません。\n"
                             "「閉じる」でこの画面を閉じてインストール済みのフォルダーを選び直すか、"
                             "このフォルダーに「CATCHREC.FDB」を置いてから、もう一度ボタンを押してください。"));
    EXPECT_EQ(requests_[0].detail, QStringLiteral("探した場所：") + ShownInst(QStringLiteral("CATCHREC.FDB")));
    EXPECT_TRUE(requests_[0].detail.contains(QStringLiteral(":\\")));
}

}  // namespace
}  // namespace vup

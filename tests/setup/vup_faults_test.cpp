// The upgrade window when things go wrong: the database cannot be opened,
// the schema statement fails, files are missing or cannot be written. Each
// case: a clear message, and nothing lost.
#include <QDirIterator>
#include <csignal>
#include <functional>
#include <iostream>
#include <sys/resource.h>
#include <unistd.h>

#include "vup_faults.h"

namespace vup {
namespace {

const QStringList kStartLines = {QStringLiteral("バージョンアップします。"),
                                 QStringLiteral("データはバックアップされます。"),
                                 QStringLiteral("旧のプログラム「Catchfile」でも使用可能です。"),
                                 QStringLiteral("新しいプログラムは「Tidebook」になります。"), QString()};

const QString kCheckImpossible = QStringLiteral("データベースを開けないため、チェックできませんでした。");

// A box's text after the step that leads it ("ＤＢのチェック：…").
QString AfterStep(const QString& text) { return text.section(QStringLiteral("："), 1); }

QStringList OpenFailed(const char* reason) {
    return {QStringLiteral("「CATCHREC.FDB」を開けませんでした（") + QString::fromUtf8(reason) + QStringLiteral("）")};
}

// A database that cannot be opened, for each reason: the start click says
// which reason in one Japanese message box (the engine's text below it) and
// a memo line, and still copies the programs; the check says that it could
// not check instead of listing updates and stays available; once the cause
// is gone, pressing the check again completes the whole upgrade. The file is
// left as it was.
TEST_F(VUpTest, UnopenableDatabase) {
    struct Case {
        const char* name;
        std::function<bool()> prepare;  // false: not possible here
        const char* message;            // the box's first line
        const char* engine;             // part of the box's second paragraph
        const char* reason;             // in the memo line
        std::function<void()> cure;     // takes the cause away
    };
    const QString catchRec = Inst(QStringLiteral("CATCHREC.FDB"));
    const auto memoInPlace = [&] {
        return QFile::copy(CopySource(QStringLiteral("TIDEJOURNAL.FDB")), Inst(QStringLiteral("TIDEJOURNAL.FDB")));
    };
    const auto goodDatabase = [&] {
        QFile::remove(catchRec);
        MakeInstallation(false, false, false);
    };
    Holder holder;
    const Case cases[] = {
        {"not a database",
         [&] {
             WriteBytes(catchRec, QByteArray(40000, '\x5a'));
             return memoInPlace();
         },
         "「CATCHREC.FDB」はデータベースとして開けません。", "not a valid database",
         "壊れているか、別の種類のファイルです", goodDatabase},
        {"cut short",
         [&] {
             MakeInstallation(false, false, true);
             const QByteArray whole = ReadBytes(catchRec);
             WriteBytes(catchRec, whole.left(5000));
             return true;
         },
         "「CATCHREC.FDB」はデータベースとして開けません。", "File size is less than expected",
         "壊れているか、別の種類のファイルです", goodDatabase},
        {"missing", memoInPlace, "「CATCHREC.FDB」が見つかりません。", "CATCHREC.FDB",
         "ファイルまたはフォルダーがありません", [&] { MakeInstallation(false, false, false); }},
        {"held open by another process",
         [&] {
             MakeInstallation(false, false, true);
             return holder.Hold(catchRec);
         },
         "「CATCHREC.FDB」は他のプログラムが使用中です。", "lock", "他のプログラムが使用中です",
         [&] { holder.Release(); }},
        {"read-only file",
         [&] {
             MakeInstallation(false, false, true);
             return MakeReadOnly(catchRec);
         },
         "「CATCHREC.FDB」に書き込めません。", "no permission for read-write access", "アクセスが拒否されました",
         [&] { MakeWritable(catchRec); }},
        {"client library missing",
         [&] {
             MakeInstallation(false, false, true);
             platform::firebird::SetClientLibraryName(QStringLiteral("libfbclient-gone.so.2"));
             return true;
         },
         "データベースのクライアントライブラリを読み込めないため、「CATCHREC.FDB」を開けません。",
         "libfbclient-gone.so.2", "データベースのクライアントライブラリを読み込めません",
         [&] { platform::firebird::SetClientLibraryName(QStringLiteral("libfbclient.so.2")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        if (!c.prepare()) {
            c.cure();
            // Root without the right to set the immutable flag (a container):
            // no way to make a file read-only for this process.
            EXPECT_STREQ(c.name, "read-only file") << "cannot set up";
            std::cout << "[  SKIPPED ] case \"" << c.name << "\": not possible on this machine\n";
            continue;
        }
        const std::string name = c.name;
        const QByteArray before = ReadBytes(catchRec);
        const QStringList copied = {ShownInst(QStringLiteral("Tidebook.exe")) + QStringLiteral(" をコピーしました。"),
                                    ShownInst(QStringLiteral("Tacklepad.exe")) + QStringLiteral(" をコピーしました。")};

        Click("Btn_V_Up");
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].kind, platform::BoxKind::Error);
        EXPECT_EQ(boxes_[0].text.section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("バージョンアップの開始：") + QString::fromUtf8(c.message));
        EXPECT_TRUE(FitsCp932(boxes_[0].text)) << boxes_[0].text.toStdString();
        EXPECT_TRUE(boxes_[0].detail.contains(QString::fromUtf8(c.engine))) << boxes_[0].detail.toStdString();
        EXPECT_EQ(
            NewLines(),
            (name == "missing"
                 ? QStringList{QStringLiteral("指定したフォルダにファイルがありません"), QString(), QString()} + copied
                 : kStartLines + OpenFailed(c.reason) + copied));
        EXPECT_EQ(Enabled(), "Btn_V_Up Btn_DBBack Btn_Close");

        Click("Btn_DBBack");
        NewLines();
        Click("Btn_DBCheck");
        ASSERT_EQ(boxes_.size(), 2u);
        EXPECT_TRUE(boxes_[1].text.startsWith(QStringLiteral("ＤＢのチェック：")));
        EXPECT_EQ(AfterStep(boxes_[1].text), AfterStep(boxes_[0].text));
        EXPECT_EQ(NewLines(), (OpenFailed(c.reason) + QStringList{kCheckImpossible, kSep}));
        // A file held by another program is not copied: the backup stays at
        // hand for when it is free.
        const bool heldOpen = name == "held open by another process";
        EXPECT_EQ(Enabled(), heldOpen ? "Btn_V_Up Btn_DBBack Btn_DBCheck Btn_Close" : "Btn_V_Up Btn_DBCheck Btn_Close");
        EXPECT_FALSE(Window().UpgradeCompleted());
        EXPECT_ALL_CP932(Window());
        if (name != "missing" && name != "held open by another process") {
            EXPECT_EQ(ReadBytes(catchRec), before);
        }

        c.cure();
        Click("Btn_DBCheck");
        EXPECT_EQ(Window().CheckCode(), 11);
        EXPECT_EQ(NewLines().mid(0, 2), (QStringList{QStringLiteral("フィールドの追加が必要かつ"),
                                                     QStringLiteral("テーブルの追加が必要です。")}));
        for (const char* step : {"Btn_FieldAdd", "Btn_TableAdd", "Btn_DataAdd", "Btn_AllCheck"}) Click(step);
        EXPECT_TRUE(Window().UpgradeCompleted());
        EXPECT_EQ(Memo().mid(Memo().size() - 2), (QStringList{QStringLiteral("アップデートは終了しました。"), kSep}));
        // Without a backup of CATCHREC.FDB the first change asked first (and
        // was answered yes).
        const bool backedUp = name != "missing" && !heldOpen;
        ASSERT_EQ(boxes_.size(), backedUp ? 2u : 3u);
        if (!backedUp) {
            EXPECT_EQ(boxes_[2].kind, platform::BoxKind::Warning);
        }
        CloseWindow();
        const Snapshot after = Look(catchRec);
        EXPECT_EQ(after.fishData, UpgradedFishDataColumns());
        EXPECT_EQ(after.rows, OldRows());
    }
}

// A step that needs the database, pressed while the database cannot be
// opened, tells why in the same box instead of an engine error, keeps its
// button for another try, and goes on when the cause is gone.
TEST_F(VUpTest, StepButtonsTellTheOpenFailure) {
    const QString catchRec = Inst(QStringLiteral("CATCHREC.FDB"));
    struct Case {
        const char* step;
        std::vector<const char*> before;  // clicks after the check that lead to the step
        QStringList lines;                // besides the failure line
        std::string enabled;
    } cases[] = {
        {"Btn_FieldAdd", {}, {}, "Btn_V_Up Btn_DBBack Btn_FieldAdd Btn_Close"},
        {"Btn_TableAdd", {"Btn_FieldAdd"}, {}, "Btn_V_Up Btn_DBBack Btn_TableAdd Btn_Close"},
        {"Btn_AllCheck",
         {"Btn_FieldAdd", "Btn_TableAdd", "Btn_DataAdd"},
         {kCheckImpossible, kSep},
         "Btn_V_Up Btn_DBBack Btn_AllCheck Btn_Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        MakeInstallation(false, false, true);
        Click("Btn_V_Up");
        Click("Btn_DBBack");
        Click("Btn_DBCheck");
        for (const char* step : c.before) Click(step);
        if (!MakeReadOnly(catchRec)) {
            std::cout << "[  SKIPPED ] a read-only file is not possible on this machine\n";
            return;
        }
        Click("Btn_V_Up");  // connects afresh, and is refused
        ASSERT_EQ(boxes_.size(), 1u);
        NewLines();

        Click(c.step);
        ASSERT_EQ(boxes_.size(), 2u);
        EXPECT_EQ(boxes_[1].kind, platform::BoxKind::Error);
        EXPECT_EQ(AfterStep(boxes_[1].text), AfterStep(boxes_[0].text));
        EXPECT_TRUE(AfterStep(boxes_[1].text).startsWith(QStringLiteral("「CATCHREC.FDB」に書き込めません。")));
        EXPECT_EQ(NewLines(), (OpenFailed("アクセスが拒否されました") + c.lines));
        EXPECT_EQ(Enabled(), c.enabled);

        MakeWritable(catchRec);
        for (const char* step : {"Btn_FieldAdd", "Btn_TableAdd", "Btn_DataAdd", "Btn_AllCheck"})
            if (Button(step)->isEnabled()) Click(step);
        EXPECT_TRUE(Window().UpgradeCompleted());
        EXPECT_EQ(boxes_.size(), 2u);
        CloseWindow();
        EXPECT_EQ(Look(catchRec).fishData, UpgradedFishDataColumns());
    }
}

// No CATCHREC.FDB: the window says so, copies the programs, backs up what
// there is, connects to nothing and creates no database anywhere.
TEST_F(VUpTest, CatchRecordDatabaseMissing) {
    ASSERT_TRUE(QFile::copy(CopySource(QStringLiteral("TIDEJOURNAL.FDB")), Inst(QStringLiteral("TIDEJOURNAL.FDB"))));
    Click("Btn_V_Up");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text.section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("バージョンアップの開始：「CATCHREC.FDB」が見つかりません。"));
    Click("Btn_DBBack");
    EXPECT_EQ(Window().BackData(), 1);
    EXPECT_EQ(Window().BackMemo(), 0);
    EXPECT_EQ(NewLines().mid(5),
              (QStringList{QStringLiteral("手動で「CATCHREC.FDB」ファイルを \\Back　にバックアップしてください"), kSep,
                           QStringLiteral("データベースのフィールドをチェックします。"), QString()}));
    Click("Btn_DBCheck");
    EXPECT_EQ(NewLines(), (OpenFailed("ファイルまたはフォルダーがありません") + QStringList{kCheckImpossible, kSep}));
    EXPECT_EQ(boxes_.size(), 2u);
    CloseWindow();
    EXPECT_EQ(FilesIn(inst_), (QStringList{QStringLiteral("Back"), QStringLiteral("TIDEJOURNAL.FDB"),
                                           QStringLiteral("Tacklepad.exe"), QStringLiteral("Tidebook.exe")}));
    EXPECT_EQ(FilesIn(Inst(QStringLiteral("Back"))), QStringList{QStringLiteral("TIDEJOURNAL.FDB")});
}

// A backup that cannot be completed leaves the earlier backup as it was and
// no partial file behind, and says that the backup failed.
TEST_F(VUpTest, FailedBackupKeepsTheEarlierOne) {
    const EarlierBackup before = BackUpThenChange();
    const QString back = Inst(QStringLiteral("Back"));
    CloseWindow();

    // A fresh window, not connected: the engine holds no file while files
    // may grow to 64 KiB only, so that each copy fails part-way.
    seen_ = 0;
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Window().Btn_DBBackClick();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(Window().BackData(), 1);
    EXPECT_EQ(Window().BackMemo(), 10);
    EXPECT_EQ(
        NewLines(),
        (QStringList{
            QStringLiteral("バックアップに失敗しました"),
            QStringLiteral(
                "「CATCHREC.FDB」をコピーできませんでした（コピー先に書き込めません：ファイルが大きすぎます）"),
            QStringLiteral(
                "「TIDEJOURNAL.FDB」をコピーできませんでした（コピー先に書き込めません：ファイルが大きすぎます）"),
            QStringLiteral("手動で「****.FDB」ファイルを \\Back　にバックアップしてください"), kSep,
            QStringLiteral("データベースのフィールドをチェックします。"), QString()}));
    EXPECT_EQ(ReadBytes(back + QStringLiteral("/CATCHREC.FDB")), before.data);
    EXPECT_EQ(ReadBytes(back + QStringLiteral("/TIDEJOURNAL.FDB")), before.memo);
    EXPECT_EQ(FilesIn(back), (QStringList{QStringLiteral("CATCHREC.FDB"), QStringLiteral("TIDEJOURNAL.FDB")}));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_ALL_CP932(Window());
    CloseWindow();
    const Snapshot earlier = Look(back + QStringLiteral("/CATCHREC.FDB"));
    EXPECT_EQ(earlier.rows, OldRows());
    EXPECT_EQ(earlier.fishData.size(), 3);
}

// The backup is taken while the window holds no attachment, and the window
// is connected again afterwards: the copy is a complete database with the
// work committed so far.
TEST_F(VUpTest, BackupWhileConnectedIsCompleteAndReconnects) {
    MakeInstallation(false, false, true);
    Click("Btn_V_Up");
    Click("Btn_DBBack");
    Click("Btn_DBCheck");
    Click("Btn_FieldAdd");
    Click("Btn_TableAdd");
    Click("Btn_V_Up");  // a second round while connected
    Click("Btn_DBBack");
    Click("Btn_DBCheck");
    EXPECT_EQ(Window().CheckCode(), 0);  // connected again after the copy
    EXPECT_TRUE(boxes_.empty());
    CloseWindow();
    const Snapshot backup = Look(Inst(QStringLiteral("Back/CATCHREC.FDB")));
    EXPECT_EQ(backup.fishData, UpgradedFishDataColumns());
    EXPECT_EQ(backup.syubetu.size(), 2);
    EXPECT_EQ(backup.rows, OldRows());
}

// A file named Back where the folder should be: no backup, said so, and the
// file is left alone.
TEST_F(VUpTest, BackupFolderBlockedByAFile) {
    MakeInstallation(true, true, true);
    WriteBytes(Inst(QStringLiteral("Back")), QByteArrayLiteral("not a folder"));
    Click("Btn_V_Up");
    NewLines();
    Click("Btn_DBBack");
    EXPECT_EQ(Window().BackData() + Window().BackMemo(), 11);
    EXPECT_EQ(NewLines().mid(0, 3),
              (QStringList{QStringLiteral("バックアップに失敗しました"),
                           QStringLiteral("「Back」フォルダーを作成できませんでした（既に存在します）"),
                           QStringLiteral("手動で「****.FDB」ファイルを \\Back　にバックアップしてください")}));
    EXPECT_EQ(ReadBytes(Inst(QStringLiteral("Back"))), QByteArrayLiteral("not a folder"));
    EXPECT_EQ(FilesIn(inst_),
              (QStringList{QStringLiteral("Back"), QStringLiteral("CATCHREC.FDB"), QStringLiteral("TIDEJOURNAL.FDB"),
                           QStringLiteral("Tacklepad.exe"), QStringLiteral("Tidebook.exe")}));
}

// Copies that fail are reported as failed; the recheck then finds the memo
// database missing.
TEST_F(VUpTest, FailedCopiesAreReported) {
    MakeInstallation(true, true, false);
    QDir(start_ + QStringLiteral("/CopyFiles")).removeRecursively();
    Click("Btn_V_Up");
    const QStringList lines = NewLines();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(
        lines[5].startsWith(ShownInst(QStringLiteral("Tidebook.exe")) + QStringLiteral(" をコピーできませんでした（")))
        << lines[5].toStdString();
    EXPECT_TRUE(
        lines[6].startsWith(ShownInst(QStringLiteral("Tacklepad.exe")) + QStringLiteral(" をコピーできませんでした（")))
        << lines[6].toStdString();
    Click("Btn_DBBack");
    Click("Btn_DBCheck");
    EXPECT_EQ(Window().CheckCode(), 100);
    NewLines();
    Click("Btn_MemoAdd");
    const QStringList memo = NewLines();
    ASSERT_EQ(memo.size(), 2);
    EXPECT_TRUE(memo[0].startsWith(QStringLiteral("メモデータベースをコピーできませんでした（")))
        << memo[0].toStdString();
    Click("Btn_AllCheck");
    EXPECT_EQ(NewLines().mid(4), (QStringList{QStringLiteral("再度アップデートをチェックしてください。"), kSep}));
    EXPECT_FALSE(Window().UpgradeCompleted());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_ALL_CP932(Window());
}

// A memo database that appears after the check is not replaced.
TEST_F(VUpTest, MemoStepNeverReplacesAMemoDatabase) {
    MakeInstallation(true, true, false);
    Click("Btn_V_Up");
    Click("Btn_DBBack");
    Click("Btn_DBCheck");
    ASSERT_EQ(Window().CheckCode(), 100);
    WriteBytes(Inst(QStringLiteral("TIDEJOURNAL.FDB")), QByteArrayLiteral("the user's own memos"));
    NewLines();
    Click("Btn_MemoAdd");
    EXPECT_EQ(NewLines(),
              (QStringList{QStringLiteral("メモデータベースは既にありますのでコピーはしません。"), QString()}));
    EXPECT_EQ(ReadBytes(Inst(QStringLiteral("TIDEJOURNAL.FDB"))), QByteArrayLiteral("the user's own memos"));
    EXPECT_EQ(Enabled(), "Btn_V_Up Btn_AllCheck Btn_Close");
    EXPECT_ALL_CP932(Window());
}

}  // namespace
}  // namespace vup

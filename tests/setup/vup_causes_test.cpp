// The upgrade window tells the true cause of each refusal, and never stops
// answering: a database user without the right, an engine or client library
// that is not installed, a read-only drive, something that is no file under
// a database's name, and the window closed while a step runs.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTest>
#include <QTimer>
#include <atomic>
#include <functional>
#include <thread>

#include "vup_faults.h"

namespace vup {
namespace {

QStringList OpenFailed(const char* reason) {
    return {QStringLiteral("「CATCHREC.FDB」を開けませんでした（") + QString::fromUtf8(reason) + QStringLiteral("）")};
}

// A path of this machine (or its Z: drive) in a text meant for the user.
bool HasMachinePath(const QString& text) {
    return text.contains(QLatin1Char('/')) || text.contains(QStringLiteral("Z:\\"));
}

struct CopyHookGuard {
    explicit CopyHookGuard(platform::CopyHook hook) { platform::SetCopyHook(std::move(hook)); }
    ~CopyHookGuard() { platform::SetCopyHook({}); }
};

// The start on a CATCHREC.FDB that cannot be opened, for causes that lie
// outside the file's content: one box whose first line names the cause and
// what to do, a memo line with the cause's phrase, and the programs still
// copied. A missing engine or client library names the package to install,
// with no path of this machine anywhere; something that is no regular file
// is refused before anything opens it (a pipe would stop the window for
// good), and the backup does not copy it either.
TEST_F(VUpTest, StartTellsTheTrueCauseOfARefusal) {
    const QString catchRec = Inst(QStringLiteral("CATCHREC.FDB"));
    const QString client = platform::firebird::ClientLibraryName();
    const QString engine = platform::firebird::EngineName();
    struct Case {
        const char* name;
        std::function<void()> prepare, cure;
        const char* first;   // the box's first line, after the step's name
        const char* advice;  // part of the box's text
        const char* detail;  // part of the box's detail
        const char* reason;  // in the memo line
        bool noFile;         // something that is no file stands there
    };
    const Case cases[] = {
        {"engine missing",
         [&] {
             MakeInstallation(false, false, true);
             platform::firebird::SetEngineName(QStringLiteral("EngineNotInstalled"));
         },
         [&] { platform::firebird::SetEngineName(engine); },
         "データベースエンジン（Firebird 3 の組み込みエンジン）を読み込めないため、「CATCHREC.FDB」を開けません。",
         "パッケージ「firebird3.0-server-core」をインストールしてから", "firebird3.0-server-core",
         "データベースエンジンを読み込めません", false},
        {"client library missing",
         [&] {
             MakeInstallation(false, false, true);
             platform::firebird::SetClientLibraryName(QStringLiteral("libfbclient-gone.so.2"));
         },
         [&] { platform::firebird::SetClientLibraryName(client); },
         "データベースのクライアントライブラリを読み込めないため、「CATCHREC.FDB」を開けません。",
         "パッケージ「libfbclient2」をインストールしてから", "libfbclient2",
         "データベースのクライアントライブラリを読み込めません", false},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(catchRec.toUtf8().constData(), 0600), 0); }, [] {},
         "「CATCHREC.FDB」は通常のファイルではないため、開きません。", "パイプやフォルダーなど",
         "「CATCHREC.FDB」は名前付きパイプで", "通常のファイルではありません", true},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(catchRec)); }, [] {},
         "「CATCHREC.FDB」は通常のファイルではないため、開きません。", "パイプやフォルダーなど",
         "「CATCHREC.FDB」はフォルダーで", "通常のファイルではありません", true},
        {"a device", [&] { ASSERT_EQ(::symlink("/dev/zero", catchRec.toUtf8().constData()), 0); }, [] {},
         "「CATCHREC.FDB」は通常のファイルではないため、開きません。", "パイプやフォルダーなど",
         "「CATCHREC.FDB」はデバイスで", "通常のファイルではありません", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        ASSERT_NO_FATAL_FAILURE(c.prepare());
        Click("Btn_V_Up");
        c.cure();
        ASSERT_EQ(boxes_.size(), 1u);
        const Box& box = boxes_[0];
        EXPECT_EQ(box.text.section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("バージョンアップの開始：") + QString::fromUtf8(c.first));
        EXPECT_TRUE(box.text.contains(QString::fromUtf8(c.advice))) << box.text.toStdString();
        EXPECT_TRUE(box.detail.contains(QString::fromUtf8(c.detail))) << box.detail.toStdString();
        EXPECT_FALSE(HasMachinePath(box.text)) << box.text.toStdString();
        EXPECT_FALSE(HasMachinePath(box.detail)) << box.detail.toStdString();
        EXPECT_TRUE(FitsCp932(box.text + box.detail));
        const QStringList lines = NewLines();
        EXPECT_EQ(lines.mid(5, 1), OpenFailed(c.reason));
        EXPECT_EQ(lines.mid(6),
                  (QStringList{ShownInst(QStringLiteral("Tidebook.exe")) + QStringLiteral(" をコピーしました。"),
                               ShownInst(QStringLiteral("Tacklepad.exe")) + QStringLiteral(" をコピーしました。")}));
        if (!c.noFile) continue;
        // Nothing to back up: the reason, and no advice to copy it by hand.
        Click("Btn_DBBack");
        const QStringList backup = NewLines();
        EXPECT_EQ(backup.mid(0, 2), (QStringList{QStringLiteral("バックアップに失敗しました"),
                                                 QStringLiteral("「CATCHREC.FDB」をコピーできませんでした（") +
                                                     QString::fromUtf8(c.detail).mid(15) +
                                                     QStringLiteral("、通常のファイルではありません）")}))
            << backup.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(backup.filter(QStringLiteral("手動で")).isEmpty()) << backup.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(QFile::exists(Inst(QStringLiteral("Back/CATCHREC.FDB"))));
    }
}

// A database made by another user, whose rows the programs' user may change
// but whose table it may not alter (as the engine says: "no permission for
// ALTER access to TABLE FISH_DATA"): the box names the database user's
// rights and how to grant them, not the file's permissions; once the owner
// has granted them, the same buttons finish the upgrade.
TEST_F(VUpTest, MissingSqlRightIsToldAsTheDatabaseUsers) {
    const QString catchRec = Inst(QStringLiteral("CATCHREC.FDB"));
    MakeDatabase(catchRec, OldFishData() << QStringLiteral("grant all on FISH_DATA to TDU"), 8192,
                 QStringLiteral("OWNER"));
    ASSERT_TRUE(QFile::copy(CopySource(QStringLiteral("TIDEJOURNAL.FDB")), Inst(QStringLiteral("TIDEJOURNAL.FDB"))));
    for (const char* step : {"Btn_V_Up", "Btn_DBBack", "Btn_DBCheck"}) Click(step);
    EXPECT_EQ(Window().CheckCode(), 11);
    NewLines();

    struct Case {
        const char* button;
        const char* step;
        const char* engine;
    } cases[] = {{"Btn_FieldAdd", "フィールド追加", "no permission for ALTER access to TABLE FISH_DATA"},
                 {"Btn_TableAdd", "テーブル追加", "no privilege"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        boxes_.clear();
        if (QByteArray(c.button) == "Btn_TableAdd") {
            // The fields first, as the owner allows it.
            QProcess grant;
            grant.start(QStringLiteral("isql-fb"),
                        {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("OWNER"),
                         QStringLiteral("-password"), QStringLiteral("x"), catchRec});
            ASSERT_TRUE(grant.waitForStarted());
            grant.write("grant alter any table to TDU; commit;\n");
            grant.closeWriteChannel();
            ASSERT_TRUE(grant.waitForFinished(60000));
            // The window let go of the file after the failure; isql-fb could attach.
            Click("Btn_FieldAdd");
            ASSERT_TRUE(boxes_.empty());
            NewLines();
        }
        Click(c.button);
        ASSERT_EQ(boxes_.size(), 1u);
        const QString text = boxes_[0].text;
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.step) +
                                    QStringLiteral("ができませんでした（データベースのユーザーに権限がありません）。")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("データベースは変更前のままです。"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("ファイルのアクセス権の問題ではありません"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("「GRANT ALTER ANY TABLE TO TDU;」と「GRANT CREATE TABLE TO TDU;」")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("ファイルのアクセス権を確かめてください"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.engine))) << text.toStdString();
        EXPECT_TRUE(FitsCp932(text.section(QStringLiteral("\n\n"), 0, 0)));
        EXPECT_TRUE(Button(c.button)->isEnabled()) << "the step stays at hand";
        NewLines();
    }
    QProcess grant;
    grant.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("OWNER"),
                                            QStringLiteral("-password"), QStringLiteral("x"), catchRec});
    ASSERT_TRUE(grant.waitForStarted());
    grant.write("grant create table to TDU; commit;\n");
    grant.closeWriteChannel();
    ASSERT_TRUE(grant.waitForFinished(60000));
    for (const char* step : {"Btn_TableAdd", "Btn_DataAdd", "Btn_AllCheck"}) Click(step);
    EXPECT_TRUE(Window().UpgradeCompleted());
    EXPECT_EQ(Memo().mid(Memo().size() - 2), (QStringList{QStringLiteral("アップデートは終了しました。"), kSep}));
    CloseWindow();
    const Snapshot after = Look(catchRec);
    EXPECT_EQ(after.fishData, UpgradedFishDataColumns());
    EXPECT_EQ(after.rows, OldRows());
}

// An installation on a drive mounted read-only: the start says the drive
// cannot be written (not that the file has the wrong permissions), and the
// backup, which cannot go into \Back on that drive, advises another drive.
TEST_F(VUpTest, ReadOnlyDriveAdvisesABackupOnAnotherDrive) {
    SmallDisk disk(inst_, 32 * 1024 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount here";
    MakeInstallation(false, false, true);
    ASSERT_EQ(::mount(nullptr, inst_.toUtf8().constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);

    Click("Btn_V_Up");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text.section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("バージョンアップの開始：「CATCHREC.FDB」のあるドライブは読み取り専用のため、"
                             "データベースを変更できません。"));
    EXPECT_EQ(NewLines().mid(5, 1), OpenFailed("読み取り専用のドライブです"));
    Click("Btn_DBBack");
    const QStringList lines = NewLines();
    EXPECT_EQ(lines.mid(0, 3),
              (QStringList{QStringLiteral("バックアップに失敗しました"),
                           QStringLiteral("「Back」フォルダーを作成できませんでした（読み取り専用のドライブです）"),
                           QStringLiteral("読み取り専用のドライブのため、手動で「****.FDB」ファイルを"
                                          "別のドライブにコピーしてバックアップしてください")}))
        << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("\\Back　に")).isEmpty()) << lines.join(QLatin1Char('|')).toStdString();
    CloseWindow();
}

// Something that is no file under the memo database's name: the backup
// does not copy it, the check and the recheck say what it is, and the
// upgrade is never told as finished while it is there.
TEST_F(VUpTest, MemoDatabaseNameTakenByAPipe) {
    MakeInstallation(true, true, false);
    ASSERT_EQ(::mkfifo(Inst(QStringLiteral("TIDEJOURNAL.FDB")).toUtf8().constData(), 0600), 0);
    Click("Btn_V_Up");
    NewLines();
    Click("Btn_DBBack");
    EXPECT_TRUE(NewLines().contains(QStringLiteral(
        "「TIDEJOURNAL.FDB」をコピーできませんでした（名前付きパイプで、通常のファイルではありません）")));
    Click("Btn_DBCheck");
    const QString told =
        QStringLiteral("「TIDEJOURNAL.FDB」は名前付きパイプで、データベースのファイルではありません。");
    EXPECT_TRUE(NewLines().contains(told));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_TRUE(boxes_[0].text.contains(QStringLiteral("取り除いてから"))) << boxes_[0].text.toStdString();
    EXPECT_FALSE(Window().UpgradeCompleted());
    EXPECT_TRUE(Memo().filter(QStringLiteral("アップデートは終了しました。")).isEmpty());
}

// Closing the window while a step runs, by 閉じる or by the frame's close
// button: the step is stopped (a statement waiting for another
// transaction's lock is cancelled in the engine; a backup copy stops within
// a chunk), the window closes as soon as it has, nothing more is told, and
// the database and Back are as they were.
TEST_F(VUpTest, ClosingDuringAStepStopsItAndLeavesEverythingAsItWas) {
    const QString catchRec = Inst(QStringLiteral("CATCHREC.FDB"));
    struct Case {
        const char* name;
        bool byButton;
        bool backup;  // the long step is the backup's copy, else the field step
    } cases[] = {
        {"閉じる during the field step", true, false},
        {"the frame's close button during the field step", false, false},
        {"閉じる during the backup", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        MakeInstallation(false, false, true);
        Click("Btn_V_Up");
        if (!c.backup) {
            Click("Btn_DBBack");
            Click("Btn_DBCheck");
        }
        NewLines();
        const QByteArray backBefore = ReadBytes(Inst(QStringLiteral("Back/CATCHREC.FDB")));
        const QStringList backFiles = FilesIn(Inst(QStringLiteral("Back")));

        // Another attachment in this process changes the table and does not
        // end its transaction: the field step waits for it.
        platform::Database other;
        platform::Transaction otherTr(&other);
        platform::Query otherQuery(&other, &otherTr);
        std::atomic<bool> closed{false};
        platform::CopyHook hook;
        if (c.backup) {
            // The copy has begun when the user closes the window.
            hook = [&](const QString&, const QString&) {
                while (!closed) QThread::msleep(10);
                return 0;
            };
        } else {
            other.SetDatabaseName(catchRec);
            other.SetParams({QStringLiteral("user_name=tdu"), QStringLiteral("password=9274")});
            other.Connect();
            otherQuery.SQL() = QStringList{QStringLiteral("comment on table FISH_DATA is 'held'")};
            otherQuery.ExecQuery();
        }
        CopyHookGuard guard(hook);
        QTimer::singleShot(400, &Window(), [&] {
            if (c.byButton)  // as the window system delivers it: to the window, where the button lies
                QTest::mouseClick(Window().windowHandle(), Qt::LeftButton, {},
                                  Button("Btn_Close")->mapTo(&Window(), Button("Btn_Close")->rect().center()));
            else
                Window().close();
            closed = true;
        });
        Click(c.backup ? "Btn_DBBack" : "Btn_FieldAdd");
        EXPECT_TRUE(closed);
        EXPECT_FALSE(Window().isVisible()) << "the window stayed open";
        EXPECT_TRUE(NewLines().isEmpty());
        EXPECT_TRUE(boxes_.empty());
        if (other.Connected()) {
            otherTr.Rollback();
            other.Disconnect();
        }
        CloseWindow();
        EXPECT_EQ(Look(catchRec).fishData, (QStringList{QStringLiteral("ID 8 0 1 -"), QStringLiteral("NAME 37 20 0 -"),
                                                        QStringLiteral("SIZE_CM 8 0 0 -")}));
        EXPECT_EQ(FilesIn(Inst(QStringLiteral("Back"))), backFiles) << "a partial copy or a second name was left";
        EXPECT_EQ(ReadBytes(Inst(QStringLiteral("Back/CATCHREC.FDB"))), backBefore);
    }
}

}  // namespace
}  // namespace vup

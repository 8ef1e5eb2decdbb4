// The upgrade window's backup under faults: a Back folder that is full or
// cannot be written, leftovers of a backup that was cut short, and another
// program trying to open the database while the window lets go of it for
// the copy.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "vup_faults.h"

namespace vup {
namespace {

const QString kCheckNext = QStringLiteral("データベースのフィールドをチェックします。");

// Removes the copy hook when the test ends, passed or not.
struct CopyHookGuard {
    explicit CopyHookGuard(platform::CopyHook hook) { platform::SetCopyHook(std::move(hook)); }
    ~CopyHookGuard() { platform::SetCopyHook({}); }
};

// A memo database larger than CATCHREC.FDB: the same empty structure on
// pages four times as large.
void MakeLargeMemoDatabase(const QString& path) {
    MakeDatabase(path, {QStringLiteral("create table MEMO (M_NO integer, M_TEXT varchar(200))")}, 32768);
}

// The backup on a Back folder that is a small disk: room for CATCHREC.FDB
// but not for the memo database, or room for neither. A copy that does not
// fit is told as failed with its reason, never as made; what fitted is
// complete, and no partial file stays.
TEST_F(VUpTest, BackupOnAFullDisk) {
    struct Case {
        const char* name;
        bool catchRecFits;
        int backData, backMemo;
        QStringList lines;
    };
    const QString full = QStringLiteral("（コピー先に書き込めません：ディスクの空きが足りません）");
    const Case cases[] = {
        {"room for CATCHREC.FDB only",
         true,
         0,
         10,
         {QStringLiteral("バックアップに失敗しました"),
          QStringLiteral("「TIDEJOURNAL.FDB」をコピーできませんでした") + full,
          QStringLiteral("手動で「TIDEJOURNAL.FDB」ファイルを \\Back　にバックアップしてください")}},
        {"room for neither",
         false,
         1,
         10,
         {QStringLiteral("バックアップに失敗しました"),
          QStringLiteral("「CATCHREC.FDB」をコピーできませんでした") + full,
          QStringLiteral("「TIDEJOURNAL.FDB」をコピーできませんでした") + full,
          QStringLiteral("手動で「****.FDB」ファイルを \\Back　にバックアップしてください")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        MakeInstallation(false, false, false);
        MakeLargeMemoDatabase(Inst(QStringLiteral("TIDEJOURNAL.FDB")));
        const qint64 catchSize = QFileInfo(Inst(QStringLiteral("CATCHREC.FDB"))).size();
        const qint64 memoSize = QFileInfo(Inst(QStringLiteral("TIDEJOURNAL.FDB"))).size();
        ASSERT_GT(memoSize, catchSize + 1024 * 1024);
        const QString back = Inst(QStringLiteral("Back"));
        SmallDisk disk(back, c.catchRecFits ? catchSize + (memoSize - catchSize) / 2 : catchSize / 2);
        if (!disk.Mounted()) GTEST_SKIP() << "this process may not mount a small disk";

        Click("Btn_V_Up");
        NewLines();
        Click("Btn_DBBack");
        EXPECT_EQ(Window().BackData(), c.backData);
        EXPECT_EQ(Window().BackMemo(), c.backMemo);
        EXPECT_EQ(NewLines(), (c.lines + QStringList{kSep, kCheckNext, QString()}));
        EXPECT_EQ(FilesIn(back), c.catchRecFits ? QStringList{QStringLiteral("CATCHREC.FDB")} : QStringList{});
        if (c.catchRecFits) {
            EXPECT_EQ(ReadBytes(back + QStringLiteral("/CATCHREC.FDB")),
                      ReadBytes(Inst(QStringLiteral("CATCHREC.FDB"))));
        }
        EXPECT_TRUE(boxes_.empty());
        EXPECT_ALL_CP932(Window());
        // The chain goes on as before.
        Click("Btn_DBCheck");
        EXPECT_EQ(Window().CheckCode(), 11);
        CloseWindow();
    }
}

// A Back folder that cannot be written: both copies fail with the reason,
// the earlier backups stay as they were, and the chain goes on.
TEST_F(VUpTest, BackupIntoAnUnwritableFolder) {
    const EarlierBackup before = BackUpThenChange();
    const QString back = Inst(QStringLiteral("Back"));
    if (!MakeReadOnly(back)) GTEST_SKIP() << "a folder cannot be made read-only here";
    struct Restore {
        QString path;
        ~Restore() { MakeWritable(path); }
    } restore{back};

    Click("Btn_V_Up");
    NewLines();
    Click("Btn_DBBack");
    const QString denied = QStringLiteral("（コピー先に書き込めません：アクセスが拒否されました）");
    EXPECT_EQ(NewLines(),
              (QStringList{QStringLiteral("バックアップに失敗しました"),
                           QStringLiteral("「CATCHREC.FDB」をコピーできませんでした") + denied,
                           QStringLiteral("「TIDEJOURNAL.FDB」をコピーできませんでした") + denied,
                           QStringLiteral("手動で「****.FDB」ファイルを \\Back　にバックアップしてください"), kSep,
                           kCheckNext, QString()}));
    EXPECT_EQ(ReadBytes(back + QStringLiteral("/CATCHREC.FDB")), before.data);
    EXPECT_EQ(ReadBytes(back + QStringLiteral("/TIDEJOURNAL.FDB")), before.memo);
    // The backup stays at hand for when the folder can be written.
    EXPECT_EQ(Enabled(), "Btn_V_Up Btn_DBBack Btn_DBCheck Btn_TableAdd Btn_Close");
    EXPECT_TRUE(boxes_.empty());
}

// Copies `source` onto `target` in a child process that is killed once part
// of the data is written: what a program killed during the backup leaves.
void KillDuringCopy(const QString& source, const QString& target) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        platform::SetCopyHook([](const QString& from, const QString& temp) {
            QFile in(from), out(temp);
            if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) out.write(in.read(300 * 1024));
            out.close();
            ::raise(SIGKILL);
            return 0;
        });
        platform::CopyFile(source, target, platform::CopyMode::Replace);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// Backups cut short leave hidden partial copies in Back. The next backup
// removes them, and only them: files of other names, a folder or a link that
// merely look alike, stay as they are.
TEST_F(VUpTest, LeftoversOfAnInterruptedBackupAreRemoved) {
    MakeInstallation(false, false, true);
    const QString back = Inst(QStringLiteral("Back"));
    ASSERT_TRUE(QDir().mkpath(back));
    const QString catchRec = Inst(QStringLiteral("CATCHREC.FDB"));
    const QString memoDb = Inst(QStringLiteral("TIDEJOURNAL.FDB"));
    KillDuringCopy(catchRec, back + QStringLiteral("/CATCHREC.FDB"));
    // A copy cut short after another one: the later copy has removed what
    // the earlier one left, and leaves its own.
    KillDuringCopy(catchRec, back + QStringLiteral("/CATCHREC.FDB"));
    KillDuringCopy(memoDb, back + QStringLiteral("/TIDEJOURNAL.FDB"));
    const QStringList leftovers = FilesIn(back);
    ASSERT_EQ(leftovers.size(), 2) << leftovers.join(QLatin1Char(' ')).toStdString();
    for (const QString& name : leftovers) {
        EXPECT_TRUE(name.startsWith(QStringLiteral(".CATCHREC.FDB.")) ||
                    name.startsWith(QStringLiteral(".TIDEJOURNAL.FDB.")))
            << name.toStdString();
    }

    const QStringList keep = {QStringLiteral("CATCHREC.FDB.old"),      QStringLiteral(".CATCHREC.FDB.abc"),
                              QStringLiteral(".CATCHREC.FDB.abcdefg"), QStringLiteral(".CATCHREC.FDB.ab-12c"),
                              QStringLiteral(".OTHER.FDB.Ab12Cd"),     QStringLiteral("notes.txt")};
    for (const QString& name : keep) WriteBytes(back + QLatin1Char('/') + name, name.toUtf8());
    ASSERT_TRUE(QDir().mkpath(back + QStringLiteral("/.CATCHREC.FDB.Dir123")));
    ASSERT_TRUE(QFile::link(Inst(QStringLiteral("notes.txt")), back + QStringLiteral("/.TIDEJOURNAL.FDB.Lnk123")));
    WriteBytes(Inst(QStringLiteral("notes.txt")), QByteArrayLiteral("the user's notes"));

    Click("Btn_V_Up");
    NewLines();
    Click("Btn_DBBack");
    EXPECT_EQ(NewLines().first(), QStringLiteral("ファイルはこのフォルダーの \\Back　にバックアップされました"));
    QStringList expected =
        keep + QStringList{QStringLiteral(".CATCHREC.FDB.Dir123"), QStringLiteral(".TIDEJOURNAL.FDB.Lnk123"),
                           QStringLiteral("CATCHREC.FDB"), QStringLiteral("TIDEJOURNAL.FDB")};
    expected.sort();
    EXPECT_EQ(FilesIn(back), expected);
    for (const QString& name : keep) EXPECT_EQ(ReadBytes(back + QLatin1Char('/') + name), name.toUtf8());
    EXPECT_EQ(ReadBytes(Inst(QStringLiteral("notes.txt"))), QByteArrayLiteral("the user's notes"));
    EXPECT_EQ(ReadBytes(back + QStringLiteral("/TIDEJOURNAL.FDB")), ReadBytes(memoDb));
    CloseWindow();
    EXPECT_EQ(Look(back + QStringLiteral("/CATCHREC.FDB")).rows, OldRows());
}

// Another program tries to open the database in the moment the window has
// let go of it for the copy: the copy holds the file as the engine does, so
// the other program is refused until the copy is complete, and the window
// opens the database again afterwards.
TEST_F(VUpTest, AnotherProgramCannotOpenTheDatabaseDuringTheBackup) {
    MakeInstallation(false, false, true);
    const QString catchRec = Inst(QStringLiteral("CATCHREC.FDB"));
    Click("Btn_V_Up");
    NewLines();
    Holder holder;
    bool tried = false, held = true;
    {
        CopyHookGuard hook([&](const QString& source, const QString&) {
            if (source == catchRec && !tried) {
                tried = true;
                held = holder.Hold(catchRec);
                holder.Release();
            }
            return 0;
        });
        Click("Btn_DBBack");
    }
    ASSERT_TRUE(tried);
    EXPECT_FALSE(held) << "another program opened the database while it was being copied";
    EXPECT_EQ(NewLines(), (QStringList{QStringLiteral("ファイルはこのフォルダーの \\Back　にバックアップされました"),
                                       kSep, kCheckNext, QString()}));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(Enabled(), "Btn_V_Up Btn_DBCheck Btn_Close");
    EXPECT_FALSE(Window().UpgradeCompleted());

    Click("Btn_DBCheck");
    EXPECT_EQ(Window().CheckCode(), 11);
    for (const char* step : {"Btn_FieldAdd", "Btn_TableAdd", "Btn_DataAdd", "Btn_AllCheck"}) Click(step);
    EXPECT_TRUE(Window().UpgradeCompleted());
    EXPECT_TRUE(boxes_.empty());
    CloseWindow();
    EXPECT_EQ(Look(catchRec).fishData, UpgradedFishDataColumns());
    const Snapshot backup = Look(Inst(QStringLiteral("Back/CATCHREC.FDB")));
    EXPECT_EQ(backup.fishData.size(), 3);
    EXPECT_EQ(backup.rows, OldRows());
}

// A backup that takes long (a large database on a slow disk): the window
// keeps being served meanwhile, shows the busy cursor after half a second,
// takes no clicks, and tells the result when the copy is done.
TEST_F(VUpTest, LongBackupShowsTheBusyCursorAndKeepsTheWindowPainted) {
    MakeInstallation(false, false, true);
    Click("Btn_V_Up");
    NewLines();
    platform::SetCopyHook([](const QString&, const QString&) {
        QThread::msleep(900);
        return 0;
    });
    std::vector<std::pair<int, Qt::CursorShape>> seen;  // memo lines, cursor, while the copy runs
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const QCursor* c = QApplication::overrideCursor();
        seen.emplace_back(int(Memo().size()), c ? c->shape() : Qt::ArrowCursor);
        // A click meanwhile is dropped: the start does not run again.
        QTest::mouseClick(Window().windowHandle(), Qt::LeftButton, {},
                          Button("Btn_V_Up")->mapTo(&Window(), Button("Btn_V_Up")->rect().center()));
    });
    const int before = int(Memo().size());
    probe.start(300);
    Click("Btn_DBBack");
    probe.stop();
    platform::SetCopyHook({});
    ASSERT_GE(seen.size(), 3u) << "the window was not served while the copy ran";
    EXPECT_EQ(seen.front().second, Qt::ArrowCursor);
    EXPECT_EQ(seen.back().second, Qt::WaitCursor);
    for (const auto& s : seen) EXPECT_EQ(s.first, before) << "the memo line comes when the work is done";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(NewLines().front(), QStringLiteral("ファイルはこのフォルダーの \\Back　にバックアップされました"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(NewLines().isEmpty()) << "a click made during the copy ran afterwards";
}

// A start killed while it copied Tacklepad.exe left a hidden partial copy
// beside it; the next start removes it, but not the temporary file of a copy
// that a second window on the same installation is making right now.
TEST_F(VUpTest, LeftoversOfAnInterruptedProgramCopyAreRemoved) {
    MakeInstallation(true, true, true);
    WriteBytes(Inst(QStringLiteral("Tacklepad.exe")), QByteArrayLiteral("MZ old Tacklepad"));
    KillDuringCopy(CopySource(QStringLiteral("Tacklepad.exe")), Inst(QStringLiteral("Tacklepad.exe")));
    const QStringList left = FilesIn(inst_).filter(QStringLiteral(".Tacklepad.exe."));
    ASSERT_EQ(left.size(), 1) << FilesIn(inst_).join(QLatin1Char(' ')).toStdString();
    const QString running = Inst(QStringLiteral(".Tidebook.exe.Run123"));
    WriteBytes(running, QByteArrayLiteral("being copied by the other window"));
    const int held = ::open(running.toUtf8().constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    Click("Btn_V_Up");
    ::close(held);
    EXPECT_EQ(FilesIn(inst_), (QStringList{QStringLiteral(".Tidebook.exe.Run123"), QStringLiteral("CATCHREC.FDB"),
                                           QStringLiteral("TIDEJOURNAL.FDB"), QStringLiteral("Tacklepad.exe"),
                                           QStringLiteral("Tidebook.exe")}));
    EXPECT_EQ(ReadBytes(Inst(QStringLiteral("Tacklepad.exe"))), QByteArrayLiteral("MZ new Tacklepad"));
}

}  // namespace
}  // namespace vup

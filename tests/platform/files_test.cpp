// File functions of the installer: existence tests, folder creation, the
// two copy modes and the Wine path mapping.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <barrier>
#include <cerrno>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/installer/Files.h"

using namespace platform;

namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray Read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll();
}

// Names in `dir`, hidden ones included: a copy must leave no temporary file.
QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString P(const QString& name) const { return tmp.path() + "/" + name; }
    QTemporaryDir tmp;
};

}  // namespace

TEST_F(FilesTest, ExistenceTellsFilesFromDirectories) {
    Write(P("file.txt"), "x");
    ASSERT_TRUE(QDir().mkdir(P("dir")));
    ASSERT_EQ(::symlink(P("dir").toUtf8().constData(), P("dirlink").toUtf8().constData()), 0);
    ASSERT_EQ(::symlink(P("gone").toUtf8().constData(), P("dangling").toUtf8().constData()), 0);

    struct Case {
        QString path;
        bool file, dir;
    } cases[] = {
        {P("file.txt"), true, false},  {P("dir"), false, true},      {P("dirlink"), false, true},
        {P("dangling"), false, false}, {P("missing"), false, false}, {P("file.txt/below"), false, false},
        {QString(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(c.path), c.file) << c.path.toStdString();
        EXPECT_EQ(DirectoryExists(c.path), c.dir) << c.path.toStdString();
    }
}

TEST_F(FilesTest, CreateDirectoryMakesOneLevelOnly) {
    QString error;
    EXPECT_TRUE(CreateDirectory(P("a"), &error));
    EXPECT_TRUE(DirectoryExists(P("a")));

    EXPECT_FALSE(CreateDirectory(P("x/y"), &error));  // parent missing
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(DirectoryExists(P("x")));

    EXPECT_FALSE(CreateDirectory(P("a"), &error));  // exists already
    Write(P("f"), "1");
    EXPECT_FALSE(CreateDirectory(P("f"), &error));  // a file of that name
    EXPECT_TRUE(FileExists(P("f")));
}

TEST_F(FilesTest, JoinPathUsesOneSeparator) {
    EXPECT_EQ(JoinPath("/a/b", "c.txt"), "/a/b/c.txt");
    EXPECT_EQ(JoinPath("/a/b/", "c.txt"), "/a/b/c.txt");
    EXPECT_EQ(JoinPath("/", "etc"), "/etc");
}

TEST_F(FilesTest, ReplacingCopyWritesOrReplacesAndLeavesNoTemporary) {
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    for (int i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
    Write(P("src.bin"), big);
    ASSERT_TRUE(QDir().mkdir(P("out")));

    CopyResult r = CopyFile(P("src.bin"), P("out/t.bin"), CopyMode::Replace);
    EXPECT_EQ(r.status, CopyStatus::Copied) << r.error.toStdString();
    EXPECT_EQ(Read(P("out/t.bin")), big);

    Write(P("small"), "new");
    Write(P("out/t.bin"), "old old old");
    r = CopyFile(P("small"), P("out/t.bin"), CopyMode::Replace);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(Read(P("out/t.bin")), "new");
    EXPECT_EQ(Entries(P("out")), QStringList{"t.bin"});
}

TEST_F(FilesTest, CopyKeepsPermissionsAndModificationTime) {
    Write(P("tool.exe"), "MZ");
    ASSERT_EQ(::chmod(P("tool.exe").toUtf8().constData(), 0750), 0);
    struct timespec times[2] = {{1000000000, 0}, {1200000000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, P("tool.exe").toUtf8().constData(), times, 0), 0);

    ASSERT_TRUE(CopyFile(P("tool.exe"), P("copy.exe"), CopyMode::Replace).Ok());
    struct stat st;
    ASSERT_EQ(::stat(P("copy.exe").toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
}

TEST_F(FilesTest, NoReplaceCopyLeavesAnExistingTargetUntouched) {
    Write(P("template.fdb"), "fresh template");
    Write(P("CATCHREC.FDB"), "the angler's records");

    CopyResult r = CopyFile(P("template.fdb"), P("CATCHREC.FDB"), CopyMode::NoReplace);
    EXPECT_EQ(r.status, CopyStatus::TargetExists);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(Read(P("CATCHREC.FDB")), "the angler's records");

    // A dangling symbolic link is a name in use as well.
    ASSERT_EQ(::symlink(P("nowhere").toUtf8().constData(), P("link.fdb").toUtf8().constData()), 0);
    EXPECT_EQ(CopyFile(P("template.fdb"), P("link.fdb"), CopyMode::NoReplace).status, CopyStatus::TargetExists);
    EXPECT_FALSE(FileExists(P("nowhere")));

    r = CopyFile(P("template.fdb"), P("TIDEJOURNAL.FDB"), CopyMode::NoReplace);
    EXPECT_EQ(r.status, CopyStatus::Copied);
    EXPECT_EQ(Read(P("TIDEJOURNAL.FDB")), "fresh template");
}

TEST_F(FilesTest, FailedCopiesSayWhyAndChangeNothing) {
    Write(P("src"), "data");
    ASSERT_TRUE(QDir().mkdir(P("dest")));
    ASSERT_TRUE(QDir().mkdir(P("dest/GDS32.dll")));  // a folder in the way
    Write(P("dest/keep.txt"), "keep");

    struct Case {
        const char* what;
        QString source, target;
        CopyMode mode;
        int errorCode;
    } cases[] = {
        {"source missing", P("missing"), P("dest/a"), CopyMode::Replace, ENOENT},
        {"source is a folder", P("dest"), P("dest/b"), CopyMode::NoReplace, EISDIR},
        {"target folder missing", P("src"), P("nofolder/a"), CopyMode::Replace, ENOENT},
        {"target folder is a file", P("src"), P("src/a"), CopyMode::Replace, ENOTDIR},
        {"folder in the target's place", P("src"), P("dest/GDS32.dll"), CopyMode::Replace, EISDIR},
    };
    for (const Case& c : cases) {
        CopyResult r = CopyFile(c.source, c.target, c.mode);
        EXPECT_EQ(r.status, CopyStatus::Failed) << c.what;
        EXPECT_EQ(r.errorCode, c.errorCode) << c.what;
        EXPECT_FALSE(r.error.isEmpty()) << c.what;
    }
    EXPECT_EQ(Entries(P("dest")), (QStringList{"GDS32.dll", "keep.txt"}));
    EXPECT_TRUE(DirectoryExists(P("dest/GDS32.dll")));
}

TEST_F(FilesTest, RacingNoReplaceCopiesNeverOverwriteEachOther) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    std::vector<QByteArray> contents;
    for (int t = 0; t < kThreads; ++t) {
        contents.push_back(QByteArray(64 * 1024, static_cast<char>('A' + t)));
        Write(P(QString("src%1").arg(t)), contents.back());
    }
    for (int round = 0; round < kRounds; ++round) {
        const QString target = P(QString("db%1.fdb").arg(round));
        std::atomic<int> copied{0}, refused{0};
        std::barrier start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                CopyResult r = CopyFile(P(QString("src%1").arg(t)), target, CopyMode::NoReplace);
                if (r.status == CopyStatus::Copied) ++copied;
                if (r.status == CopyStatus::TargetExists) ++refused;
            });
        }
        for (auto& th : threads) th.join();
        ASSERT_EQ(copied.load(), 1) << "round " << round;
        ASSERT_EQ(refused.load(), kThreads - 1) << "round " << round;
        const QByteArray got = Read(target);
        ASSERT_EQ(got.size(), 64 * 1024);
        ASSERT_EQ(got.count(got.at(0)), got.size()) << "mixed content in round " << round;
    }
    // Only the sources and one database per round remain.
    EXPECT_EQ(Entries(tmp.path()).size(), kThreads + kRounds);
}

TEST(WinePaths, DrivePathsMapIntoThePrefix) {
    const QByteArray saved = qgetenv("WINEPREFIX");
    const bool had = qEnvironmentVariableIsSet("WINEPREFIX");

    qputenv("WINEPREFIX", "/tmp/pfx");
    struct Case {
        const char* windows;
        const char* real;
    } cases[] = {
        {"C:\\Tidebook", "/tmp/pfx/drive_c/Tidebook"},
        {"c:\\", "/tmp/pfx/drive_c"},
        {"C:", "/tmp/pfx/drive_c"},
        {"C:\\Program Files\\Catchfile\\", "/tmp/pfx/drive_c/Program Files/Catchfile"},
        {"D:\\Data", "/tmp/pfx/dosdevices/d:/Data"},
        {"/already/real", "/already/real"},
    };
    for (const Case& c : cases) EXPECT_EQ(FromWindowsPath(c.windows), c.real) << c.windows;
    EXPECT_EQ(WineDriveC(), "/tmp/pfx/drive_c");

    qputenv("WINEPREFIX", "/tmp/pfx/");
    EXPECT_EQ(WinePrefix(), "/tmp/pfx");

    qunsetenv("WINEPREFIX");
    EXPECT_EQ(WinePrefix(), QDir::homePath() + "/.wine");
    EXPECT_EQ(FromWindowsPath("C:\\Tidebook"), QDir::homePath() + "/.wine/drive_c/Tidebook");

    if (had) qputenv("WINEPREFIX", saved);
}

TEST(WinePaths, RealPathsShowAsTheInstalledProgramSeesThem) {
    const QByteArray saved = qgetenv("WINEPREFIX");
    const bool had = qEnvironmentVariableIsSet("WINEPREFIX");
    const QString savedCwd = QDir::currentPath();

    qputenv("WINEPREFIX", "/tmp/pfx");
    struct Case {
        QString real;
        QString shown;
    } cases[] = {
        {"/tmp/pfx/drive_c/Tidebook", "C:\\Tidebook"},
        {"/tmp/pfx/drive_c/Tidebook/GDS32.dll", "C:\\Tidebook\\GDS32.dll"},
        {"/tmp/pfx/drive_c", "C:\\"},
        {"/tmp/pfx/drive_c/", "C:\\"},
        {"/tmp/pfx/drive_c/Tidebook/../Catchfile", "C:\\Catchfile"},
        {"/tmp/pfx/drive_c/Program Files/釣り日誌　2024/CATCHREC.FDB",
         "C:\\Program Files\\釣り日誌　2024\\CATCHREC.FDB"},
        // Outside drive_c Wine shows the path from the root on drive Z:.
        {"/home/angler/釣り 道具/Tidebook", "Z:\\home\\angler\\釣り 道具\\Tidebook"},
        {"/srv/data", "Z:\\srv\\data"},
        {"/", "Z:\\"},
        {"/tmp/pfx", "Z:\\tmp\\pfx"},
        // A name that only begins like drive_c is not on drive C:.
        {"/tmp/pfx/drive_cx/Tidebook", "Z:\\tmp\\pfx\\drive_cx\\Tidebook"},
        {"/tmp/pfx/dosdevices/d:/Data", "D:\\Data"},
        {"/tmp/pfx/dosdevices/d:", "D:\\"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ToWindowsPath(c.real), c.shown) << c.real.toStdString();

    // Every drive path comes back as itself through the real path.
    for (const char* windows : {"C:\\Tidebook", "C:\\", "D:\\Data\\釣果 記録"})
        EXPECT_EQ(ToWindowsPath(FromWindowsPath(windows)), windows) << windows;

    // The paths in an engine's message, as the user knows them.
    const Case messages[] = {
        {"I/O error during \"write\" operation for file \"/tmp/pfx/drive_c/My Fish/CATCHREC.FDB\"",
         "I/O error during \"write\" operation for file \"C:\\My Fish\\CATCHREC.FDB\""},
        {"unsupported on-disk structure for file /tmp/pfx/drive_c/Catchfile/CATCHREC.FDB; found 11.2, support 12",
         "unsupported on-disk structure for file C:\\Catchfile\\CATCHREC.FDB; found 11.2, support 12"},
        {"Error while trying to open file /srv/a.fdb.", "Error while trying to open file Z:\\srv\\a.fdb."},
        {"read/write and I/O, 12/2026 and http://x/y stay", "read/write and I/O, 12/2026 and http://x/y stay"},
    };
    for (const Case& c : messages) EXPECT_EQ(WithWindowsPaths(c.real), c.shown) << c.real.toStdString();

    // A relative path is taken from the current directory.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    qputenv("WINEPREFIX", tmp.path().toUtf8());
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/drive_c/Tidebook"));
    ASSERT_TRUE(QDir::setCurrent(tmp.path() + "/drive_c"));
    EXPECT_EQ(ToWindowsPath("Tidebook/firebird.msg"), "C:\\Tidebook\\firebird.msg");
    QDir::setCurrent(savedCwd);

    if (had)
        qputenv("WINEPREFIX", saved);
    else
        qunsetenv("WINEPREFIX");
}

// A replaced target is kept under the name asked for, numbered when that
// name is taken; the new copy takes the target's name. Nothing is dropped.
TEST_F(FilesTest, ReplacedTargetIsKeptUnderItsOwnName) {
    ASSERT_TRUE(QDir().mkdir(P("Back")));
    CopyOptions keep;
    keep.keepReplacedAs = "DB_20261213-101502.FDB";
    struct Step {
        QByteArray source;
        QString keptAs;  // empty: nothing to keep yet
    } steps[] = {
        {"first", ""},
        {"second", "DB_20261213-101502.FDB"},
        {"third", "DB_20261213-101502-2.FDB"},
        {"fourth", "DB_20261213-101502-3.FDB"},
    };
    QByteArray previous;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.source.toStdString());
        Write(P("DB.FDB"), s.source);
        const CopyResult r = CopyFile(P("DB.FDB"), P("Back/DB.FDB"), CopyMode::Replace, keep);
        ASSERT_TRUE(r.Ok()) << r.error.toStdString();
        EXPECT_EQ(r.keptAs, s.keptAs.isEmpty() ? QString() : P("Back/" + s.keptAs));
        EXPECT_EQ(Read(P("Back/DB.FDB")), s.source);
        if (!s.keptAs.isEmpty()) {
            EXPECT_EQ(Read(r.keptAs), previous);
        }
        previous = s.source;
    }
    EXPECT_EQ(Entries(P("Back")), (QStringList{"DB.FDB", "DB_20261213-101502-2.FDB", "DB_20261213-101502-3.FDB",
                                               "DB_20261213-101502.FDB"}));
}

// A copy that fails keeps no second name of the earlier file and leaves it
// as it was.
TEST_F(FilesTest, FailedCopyKeepsTheTargetWithoutASecondName) {
    ASSERT_TRUE(QDir().mkdir(P("Back")));
    Write(P("Back/DB.FDB"), "earlier");
    Write(P("DB.FDB"), "newer");
    SetCopyHook([](const QString&, const QString&) { return ENOSPC; });
    CopyOptions keep;
    keep.keepReplacedAs = "DB_kept.FDB";
    const CopyResult r = CopyFile(P("DB.FDB"), P("Back/DB.FDB"), CopyMode::Replace, keep);
    SetCopyHook({});
    EXPECT_EQ(r.status, CopyStatus::Failed);
    EXPECT_TRUE(r.keptAs.isEmpty());
    EXPECT_EQ(Entries(P("Back")), QStringList{"DB.FDB"});
    EXPECT_EQ(Read(P("Back/DB.FDB")), "earlier");
}

// A source that another program holds locked as the database engine locks
// its files is not copied; while a locked copy runs, nobody else gets that
// lock.
TEST_F(FilesTest, LockedCopyRefusesAFileInUseAndHoldsItWhileCopying) {
    Write(P("DB.FDB"), QByteArray(4096, 'd'));
    CopyOptions locked;
    locked.lockSource = true;
    {
        const int holder = ::open(P("DB.FDB").toUtf8().constData(), O_RDONLY);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        const CopyResult r = CopyFile(P("DB.FDB"), P("copy.FDB"), CopyMode::Replace, locked);
        EXPECT_EQ(r.status, CopyStatus::SourceInUse);
        EXPECT_FALSE(QFile::exists(P("copy.FDB")));
        // Without the option the copy is made (for files that no engine opens).
        EXPECT_TRUE(CopyFile(P("DB.FDB"), P("plain.FDB"), CopyMode::Replace).Ok());
        ::close(holder);
    }
    int lockedDuringCopy = -1;
    SetCopyHook([&](const QString& source, const QString&) {
        const int other = ::open(source.toUtf8().constData(), O_RDONLY);
        lockedDuringCopy = ::flock(other, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(other);
        return 0;
    });
    const CopyResult r = CopyFile(P("DB.FDB"), P("copy.FDB"), CopyMode::Replace, locked);
    SetCopyHook({});
    EXPECT_TRUE(r.Ok()) << r.error.toStdString();
    EXPECT_EQ(lockedDuringCopy, 1);
    EXPECT_EQ(Read(P("copy.FDB")), Read(P("DB.FDB")));
}

// A copy killed midway leaves its hidden temporary file beside the target;
// the next copy onto that target removes it, and only it: not another
// target's, not a name of another pattern, not something that is no file,
// and not the temporary file of a copy that is running now (held locked, as
// a second window on the same installation holds it).
TEST_F(FilesTest, NextCopyRemovesWhatAKilledCopyLeftAndNothingElse) {
    ASSERT_TRUE(QDir().mkdir(P("inst")));
    Write(P("new.exe"), "MZ new");
    const QStringList leftovers = {".Tacklepad.exe.a1B2c3", ".Tacklepad.exe.ZZZZZZ"};
    for (const QString& name : leftovers) Write(P("inst/" + name), "half a copy");
    const QStringList others = {".Tacklepad.exe.abc",      // not six characters
                                ".Tacklepad.exe.ab-c12",   // not letters and digits
                                ".Tidebook.exe.a1B2c3",    // another target's
                                "Tacklepad.exe.a1B2c3",    // not hidden
                                ".Tacklepad.exe.Locked"};  // a running copy's
    for (const QString& name : others) Write(P("inst/" + name), "keep");
    ASSERT_EQ(::mkfifo(P("inst/.Tacklepad.exe.Fifo01").toUtf8().constData(), 0600), 0);
    const int running = ::open(P("inst/.Tacklepad.exe.Locked").toUtf8().constData(), O_RDWR);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX | LOCK_NB), 0);

    const CopyResult r = CopyFile(P("new.exe"), P("inst/Tacklepad.exe"), CopyMode::Replace);
    ::close(running);
    EXPECT_TRUE(r.Ok()) << r.error.toStdString();
    EXPECT_EQ(Read(P("inst/Tacklepad.exe")), "MZ new");
    QStringList expected = others;
    expected << "Tacklepad.exe";
    expected.sort();
    EXPECT_EQ(Entries(P("inst")), expected);
    EXPECT_EQ(NonRegularKind(P("inst/.Tacklepad.exe.Fifo01")), QStringLiteral("名前付きパイプ"));
    // Once the running copy has ended, its file is a leftover like any other.
    EXPECT_EQ(RemoveCopyLeftovers(P("inst/Tacklepad.exe")), 1);
}

// Two copies onto one target at the same time (two windows on one
// installation): the second one's clean-up leaves the first one's temporary
// file alone, and both finish.
TEST_F(FilesTest, CleanUpLeavesARunningCopyAlone) {
    Write(P("first"), QByteArray(1024 * 1024, 'f'));
    Write(P("second"), QByteArray(1024, 's'));
    CopyResult inner;
    bool nested = false;
    SetCopyHook([&](const QString& source, const QString&) {
        if (nested || !source.endsWith("first")) return 0;
        nested = true;  // the first copy has made its temporary file: the second runs now
        inner = CopyFile(P("second"), P("Tacklepad.exe"), CopyMode::Replace);
        return 0;
    });
    const CopyResult outer = CopyFile(P("first"), P("Tacklepad.exe"), CopyMode::Replace);
    SetCopyHook({});
    EXPECT_TRUE(inner.Ok()) << inner.error.toStdString();
    EXPECT_TRUE(outer.Ok()) << outer.error.toStdString();
    EXPECT_EQ(Read(P("Tacklepad.exe")), QByteArray(1024 * 1024, 'f'));  // the later rename
    EXPECT_EQ(Entries(tmp.path()), (QStringList{"Tacklepad.exe", "first", "second"}));
}

// A copy stopped from another thread ends at the next chunk: no temporary
// file, the target as it was.
TEST_F(FilesTest, CancelledCopyLeavesNothing) {
    Write(P("big"), QByteArray(40 * 1024 * 1024 + 5, 'b'));
    Write(P("Back.FDB"), "earlier backup");
    std::atomic<bool> cancel{false};
    CopyOptions options;
    options.cancel = &cancel;
    options.keepReplacedAs = "Back_kept.FDB";
    SetCopyHook([&](const QString&, const QString&) {
        cancel = true;  // the user closes the window while the copy starts
        return 0;
    });
    const CopyResult r = CopyFile(P("big"), P("Back.FDB"), CopyMode::Replace, options);
    SetCopyHook({});
    EXPECT_EQ(r.status, CopyStatus::Failed);
    EXPECT_EQ(r.errorCode, ECANCELED);
    EXPECT_EQ(r.error, QStringLiteral("中止しました"));
    EXPECT_EQ(Read(P("Back.FDB")), "earlier backup");
    EXPECT_EQ(Entries(tmp.path()), (QStringList{"Back.FDB", "big"}));
}

// Whatever is not a regular file is refused at once as a source, and named
// for what it is; a pipe must not stop the copy waiting for a writer. A large
// file (more than one chunk, not a multiple of one) arrives whole.
TEST_F(FilesTest, OnlyRegularFilesAreCopied) {
    ASSERT_EQ(::mkfifo(P("pipe").toUtf8().constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(P("folder")));
    ASSERT_EQ(::symlink("/dev/zero", P("device").toUtf8().constData()), 0);
    struct Case {
        const char* name;
        const char* kind;
    } cases[] = {{"pipe", "名前付きパイプ"}, {"folder", "フォルダー"}, {"device", "デバイス"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NonRegularKind(P(c.name)), QString::fromUtf8(c.kind));
        const CopyResult r = CopyFile(P(c.name), P("copy"), CopyMode::Replace);
        EXPECT_EQ(r.status, CopyStatus::Failed);
        EXPECT_FALSE(QFile::exists(P("copy")));
    }
    QByteArray big(16 * 1024 * 1024 * 2 + 12345, '\0');
    for (int i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i / 4096);
    Write(P("big"), big);
    EXPECT_TRUE(NonRegularKind(P("big")).isEmpty());
    EXPECT_TRUE(NonRegularKind(P("nothing")).isEmpty());
    ASSERT_TRUE(CopyFile(P("big"), P("copy"), CopyMode::Replace).Ok());
    EXPECT_EQ(Read(P("copy")), big);
}

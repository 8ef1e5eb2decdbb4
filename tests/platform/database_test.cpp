// The Firebird access layer against real database files made by each test
// with the embedded engine; isql-fb gives an independent look where needed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <memory>
#include <optional>
#include <variant>
#include <atomic>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>

#include "platform/core/Cause.h"
#include "platform/core/Error.h"
#include "platform/installer/Database.h"
#include "support/TestDatabase.h"

using platform::Database;
using platform::Error;
using platform::Query;
using platform::Transaction;

namespace {

// Runs `sql` through isql-fb against `path`; returns what it printed (stdout
// and stderr together).
QString Isql(const QString& path, const QString& sql) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("tdu"),
                                        QStringLiteral("-password"), QStringLiteral("9274"), path});
    if (!p.waitForStarted()) return QStringLiteral("isql-fb did not start");
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAll());
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString PathOf(const QString& name) const { return dir_.filePath(name); }

    // A fresh database at `name` with FISH_DATA(ID, NAME) holding two rows,
    // left connected through `db`.
    void MakeDatabase(Database& db, Transaction& tr, const QString& name) {
        db.SetDatabaseName(PathOf(name));
        db.SetParams({QStringLiteral("user_name=tdu"), QStringLiteral("password=9274")});
        db.SetDefaultTransaction(&tr);
        db.CreateDatabase();
        Query q(&db, &tr);
        for (const char* s : {"create table FISH_DATA (ID integer, NAME varchar(20))",
                              "insert into FISH_DATA values (1, 'aji')", "insert into FISH_DATA values (2, 'saba')"}) {
            q.SQL() = QStringList{QString::fromLatin1(s)};
            q.ExecQuery();
            tr.CommitRetaining();
        }
    }

    static void Run(Query& q, const QString& sql, bool select) {
        q.Close();
        q.SQL().clear();
        q.SQL() << sql;
        if (select)
            q.Open();
        else
            q.ExecQuery();
    }

    QTemporaryDir dir_;
};

QString ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.Message();
    }
    return {};
}

TEST_F(DatabaseTest, SelectOpensOrFailsWithFirebirdText) {
    Database db;
    Transaction tr(&db);
    MakeDatabase(db, tr, QStringLiteral("a.fdb"));
    Query q(&db, &tr);

    Run(q, QStringLiteral(" select NAME from FISH_DATA "), true);
    EXPECT_TRUE(q.IsOpen());

    const QString e = ErrorOf([&] { Run(q, QStringLiteral(" select TIME1_L from FISH_DATA "), true); });
    EXPECT_TRUE(e.contains(QStringLiteral("Column unknown"))) << e.toStdString();
    EXPECT_TRUE(e.contains(QStringLiteral("TIME1_L"))) << e.toStdString();
    EXPECT_FALSE(q.IsOpen());

    const QString t = ErrorOf([&] { Run(q, QStringLiteral(" select * from SYUBETU "), true); });
    EXPECT_TRUE(t.contains(QStringLiteral("SYUBETU"))) << t.toStdString();
    // The failures leave the transaction usable.
    Run(q, QStringLiteral(" select * from FISH_DATA "), true);
    EXPECT_TRUE(q.IsOpen());
}

TEST_F(DatabaseTest, DdlCommittedOrRolledBackWhileKeepingTheTransaction) {
    Database db;
    Transaction tr(&db);
    MakeDatabase(db, tr, QStringLiteral("a.fdb"));
    Query q(&db, &tr);

    Run(q, QStringLiteral("alter table FISH_DATA add GONE integer"), false);
    tr.RollbackRetaining();
    EXPECT_TRUE(tr.InTransaction());
    EXPECT_FALSE(ErrorOf([&] { Run(q, QStringLiteral("select GONE from FISH_DATA"), true); }).isEmpty());

    Run(q, QStringLiteral("alter table FISH_DATA add KEPT integer"), false);
    tr.CommitRetaining();
    EXPECT_TRUE(tr.InTransaction());
    Run(q, QStringLiteral("select KEPT from FISH_DATA"), true);
    EXPECT_TRUE(q.IsOpen());

    db.Disconnect();
    EXPECT_FALSE(db.Connected());
    EXPECT_FALSE(tr.InTransaction());
    EXPECT_FALSE(q.IsOpen());
    const QString cols = Isql(PathOf(QStringLiteral("a.fdb")), QStringLiteral("show table FISH_DATA;\n"));
    EXPECT_TRUE(cols.contains(QStringLiteral("KEPT"))) << cols.toStdString();
    EXPECT_FALSE(cols.contains(QStringLiteral("GONE"))) << cols.toStdString();
}

TEST_F(DatabaseTest, DisconnectCommitsWorkLeftInTheTransaction) {
    {
        Database db;
        Transaction tr(&db);
        MakeDatabase(db, tr, QStringLiteral("a.fdb"));
        Query q(&db, &tr);
        Run(q, QStringLiteral("insert into FISH_DATA values (3, 'iwashi')"), false);
        Run(q, QStringLiteral("select * from FISH_DATA"), true);  // a cursor left open
    }                                                             // destroyed connected: disconnects
    const QString out =
        Isql(PathOf(QStringLiteral("a.fdb")), QStringLiteral("set heading off;\nselect count(*) from FISH_DATA;\n"));
    EXPECT_TRUE(out.contains(QStringLiteral("3"))) << out.toStdString();
}

TEST_F(DatabaseTest, ReconnectAfterDisconnect) {
    Database db;
    Transaction tr(&db);
    MakeDatabase(db, tr, QStringLiteral("a.fdb"));
    db.Disconnect();
    db.Connect();
    Query q(&db, &tr);
    Run(q, QStringLiteral("select * from FISH_DATA"), true);
    EXPECT_TRUE(q.IsOpen());
}

// Without a connection no transaction starts, so a rollback has nothing to
// roll back and says so.
TEST_F(DatabaseTest, StatementsWithoutConnection) {
    Database db;
    Transaction tr(&db);
    db.SetDefaultTransaction(&tr);
    db.SetDatabaseName(PathOf(QStringLiteral("none.fdb")));
    Query q(&db, &tr);
    EXPECT_EQ(ErrorOf([&] { Run(q, QStringLiteral("select * from FISH_DATA"), true); }),
              QStringLiteral("Database not connected"));
    EXPECT_FALSE(tr.InTransaction());
    EXPECT_TRUE(ErrorOf([&] { tr.RollbackRetaining(); }).startsWith(QStringLiteral("Transaction is not active")));
    EXPECT_TRUE(ErrorOf([&] { tr.CommitRetaining(); }).startsWith(QStringLiteral("Transaction is not active")));
}

TEST_F(DatabaseTest, ConnectFailuresGiveFirebirdTextAndTouchNothing) {
    QFile junk(PathOf(QStringLiteral("junk.fdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    const QByteArray junkBytes(20000, 'x');
    junk.write(junkBytes);
    junk.close();

    struct Case {
        const char* file;
        const char* expected;
    } cases[] = {
        {"missing.fdb", "No such file"},
        {"junk.fdb", "not a valid database"},
    };
    for (const Case& c : cases) {
        Database db;
        db.SetDatabaseName(PathOf(QString::fromLatin1(c.file)));
        db.SetParams({QStringLiteral("user_name=tdu"), QStringLiteral("password=9274")});
        const QString e = ErrorOf([&] { db.Connect(); });
        EXPECT_TRUE(e.contains(QString::fromLatin1(c.expected))) << c.file << ": " << e.toStdString();
        EXPECT_FALSE(db.Connected());
    }
    EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("missing.fdb"))));
    QFile again(PathOf(QStringLiteral("junk.fdb")));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), junkBytes);
}

// The engine opens a file exclusively; a second process cannot attach.
TEST_F(DatabaseTest, FileHeldOpenByAnotherProcess) {
    {
        Database db;
        Transaction tr(&db);
        MakeDatabase(db, tr, QStringLiteral("a.fdb"));
    }
    QProcess holder;
    holder.start(QStringLiteral("isql-fb"),
                 {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("tdu"), QStringLiteral("-password"),
                  QStringLiteral("9274"), PathOf(QStringLiteral("a.fdb"))});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("select count(*) from FISH_DATA;\n");
    ASSERT_TRUE(holder.waitForReadyRead(10000));  // attached and answering

    Database db;
    db.SetDatabaseName(PathOf(QStringLiteral("a.fdb")));
    db.SetParams({QStringLiteral("user_name=tdu"), QStringLiteral("password=9274")});
    const QString e = ErrorOf([&] { db.Connect(); });
    EXPECT_FALSE(db.Connected());
    EXPECT_TRUE(e.contains(QStringLiteral("lock"))) << e.toStdString();

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    db.Connect();  // free again
    EXPECT_TRUE(db.Connected());
}

// The client library must not take SIGTERM and SIGINT away from the program:
// after attaching, a child process still ends on SIGTERM.
TEST_F(DatabaseTest, SignalsStillEndTheProgramAfterAttaching) {
    {
        Database db;
        Transaction tr(&db);
        MakeDatabase(db, tr, QStringLiteral("a.fdb"));
    }
    const QByteArray path = PathOf(QStringLiteral("a.fdb")).toUtf8();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Database db;
        db.SetDatabaseName(QString::fromUtf8(path));
        try {
            db.Connect();
        } catch (...) {
            ::_exit(3);
        }
        ::kill(::getpid(), SIGTERM);
        ::sleep(5);
        ::_exit(4);  // still alive: the signal was swallowed
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << "exited=" << WIFEXITED(status) << " code=" << WEXITSTATUS(status);
}

TEST_F(DatabaseTest, CreateRefusesAnExistingFile) {
    Database db;
    Transaction tr(&db);
    MakeDatabase(db, tr, QStringLiteral("a.fdb"));
    db.Disconnect();
    const QByteArray before = [&] {
        QFile f(PathOf(QStringLiteral("a.fdb")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    Database other;
    other.SetDatabaseName(PathOf(QStringLiteral("a.fdb")));
    EXPECT_FALSE(ErrorOf([&] { other.CreateDatabase(); }).isEmpty());
    QFile f(PathOf(QStringLiteral("a.fdb")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

}  // namespace

namespace {

// Fails the engine call `call` (once) with `err`.
platform::firebird::FaultHook FailOnce(std::string call, int err) {
    auto left = std::make_shared<int>(1);
    return [call, err, left](const char* c, const QString&) {
        if (call != c || *left == 0) return 0;
        --*left;
        return err;
    };
}

}  // namespace

// Each failure of a statement or a commit is sorted out by its cause, with
// the engine's own text kept: real failures where they can be made, the
// engine's I/O error for the others.
TEST_F(DatabaseTest, StatementFailuresTellTheirCause) {
    using platform::StatementFailure;
    struct Case {
        const char* what;
        const char* sql;
        platform::firebird::FaultHook fault;
        StatementFailure failure;
        const char* text;  // part of the engine's text
    } cases[] = {
        {"unknown column", "select TIME1_L from FISH_DATA", {}, StatementFailure::MissingObject, "TIME1_L"},
        {"unknown table", "alter table SYUBETU add X integer", {}, StatementFailure::MissingObject, "SYUBETU"},
        {"column already there",
         "alter table FISH_DATA add NAME integer",
         {},
         StatementFailure::ExistingObject,
         "NAME"},
        {"column already there, one of several",
         "alter table FISH_DATA add C1 integer, add ID integer",
         {},
         StatementFailure::ExistingObject,
         "ID"},
        {"disk full at commit", "alter table FISH_DATA add A1 integer", FailOnce("commit_retaining", ENOSPC),
         StatementFailure::DiskFull, "No space left on device"},
        {"no permission to write", "alter table FISH_DATA add A2 integer", FailOnce("execute", EACCES),
         StatementFailure::NoPermission, "Permission denied"},
        {"unreadable page", "select NAME from FISH_DATA", FailOnce("prepare", EIO), StatementFailure::Damaged,
         "Input/output error"},
        {"file held by another program", "alter table FISH_DATA add A3 integer", FailOnce("commit_retaining", EAGAIN),
         StatementFailure::InUse, "lock"},
    };
    Database db;
    Transaction tr(&db);
    MakeDatabase(db, tr, QStringLiteral("a.fdb"));
    Query q(&db, &tr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FaultGuard guard(c.fault);
        try {
            Run(q, QString::fromLatin1(c.sql), QByteArray(c.sql).startsWith("select"));
            tr.CommitRetaining();
            ADD_FAILURE() << "no failure";
        } catch (const platform::StatementError& e) {
            EXPECT_EQ(e.Failure(), c.failure) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.text))) << e.Message().toStdString();
        }
        tr.RollbackAfterFailure();
    }
}

// A metadata change whose commit failed, and whose roll-back keeping the
// context failed too (a full disk refuses both): after RollbackAfterFailure
// nothing of it is pending, and the same statement goes through again.
TEST_F(DatabaseTest, FailedChangeIsUndoneSoThatItCanBeTriedAgain) {
    Database db;
    Transaction tr(&db);
    MakeDatabase(db, tr, QStringLiteral("a.fdb"));
    Query q(&db, &tr);
    const QString add = QStringLiteral("alter table FISH_DATA add TIME1_L integer, add TIME1_T integer");
    {
        int failing = 0;  // the commit, then the roll-back keeping the context
        FaultGuard guard(FullDiskAtCommit(&failing));
        Run(q, add, false);
        EXPECT_THROW(tr.CommitRetaining(), platform::StatementError);
        tr.RollbackAfterFailure();
        EXPECT_EQ(failing, 0);
    }
    EXPECT_FALSE(ErrorOf([&] { Run(q, QStringLiteral("select TIME1_L from FISH_DATA"), true); }).isEmpty())
        << "the failed change is still pending";
    Run(q, add, false);
    EXPECT_NO_THROW(tr.CommitRetaining());
    Run(q, QStringLiteral("select TIME1_L, TIME1_T from FISH_DATA"), true);
    EXPECT_TRUE(q.IsOpen());
}

// The structure version read from header pages that engines other than ours
// wrote: the first bytes of two public databases of FirebirdSQL/firebird-qa
// (databases/core1331.fdb, written by Firebird 2.0, and
// core_6023-ods-11_2.fdb from files/core_6023-ods-11_2-fdb.zip, written by
// Firebird 2.5), and of a file our own engine makes. The reader agrees with
// the engines' layout, not only with the test that patches a header.
TEST_F(DatabaseTest, StructureVersionFromRealHeaderPages) {
    const unsigned char kFirebird20[] = {
        0x01, 0x00, 0x39, 0x30, 0xfb, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x10, 0x0b, 0x80, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xb2, 0x03, 0x00, 0x00, 0xb3, 0x03,
        0x00, 0x00, 0xb4, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xd4, 0x00, 0x00, 0x9e, 0xfa, 0x79,
        0x1f, 0xdf, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00, 0x00, 0x00, 0x00};
    const unsigned char kFirebird25[] = {
        0x01, 0x00, 0x39, 0x30, 0xa3, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x10, 0x0b, 0x80, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9a, 0x00, 0x00, 0x00, 0x9b, 0x00,
        0x00, 0x00, 0x9b, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x92, 0xe6, 0x00, 0x00, 0x90, 0x38, 0x87,
        0x2d, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1a, 0x00, 0x02, 0x00, 0x02, 0x00};
    {
        Database db;
        Transaction tr(&db);
        MakeDatabase(db, tr, QStringLiteral("ours.fdb"));
        db.Disconnect();
    }
    const auto write = [this](const char* name, const unsigned char* bytes, size_t size) {
        QFile f(PathOf(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes), qint64(size));
        return f.fileName();
    };
    struct Case {
        QString path;
        int major, minor;
        const char* engine;
        bool supported;
    } cases[] = {
        {write("fb20.fdb", kFirebird20, sizeof kFirebird20), 11, 0, "Firebird 2.0", false},
        {write("fb25.fdb", kFirebird25, sizeof kFirebird25), 11, 2, "Firebird 2.5", false},
        {PathOf(QStringLiteral("ours.fdb")), 12, 0, "Firebird 3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        const std::optional<platform::StructureVersion> v = platform::ReadStructureVersion(c.path);
        ASSERT_TRUE(v.has_value());
        EXPECT_TRUE(v->firebird);
        EXPECT_EQ(v->major, c.major);
        EXPECT_EQ(v->minor, c.minor);
        EXPECT_EQ(v->EngineName(), QString::fromLatin1(c.engine));
        EXPECT_EQ(v->Supported(), c.supported);
    }
    // Cut short before the minor version, or not beginning with a header
    // page: no version, the engine tells what the file is.
    EXPECT_FALSE(platform::ReadStructureVersion(write("short.fdb", kFirebird25, 40)).has_value());
    const unsigned char notHeader[66] = {7};
    EXPECT_FALSE(platform::ReadStructureVersion(write("data.fdb", notHeader, sizeof notHeader)).has_value());
}

namespace {

// A database made by the user OWNER, whose table FISH_DATA the programs'
// user may read and write (all rights on the rows) but not alter: as an
// installation whose database another user made.
void MakeDatabaseOfAnotherUser(const QString& path) {
    Database db;
    Transaction tr(&db);
    db.SetDatabaseName(path);
    db.SetParams({QStringLiteral("user_name=OWNER"), QStringLiteral("password=other")});
    db.SetDefaultTransaction(&tr);
    db.CreateDatabase();
    Query q(&db, &tr);
    for (const char* s : {"create table FISH_DATA (ID integer)", "grant all on FISH_DATA to TDU"}) {
        q.SQL() = QStringList{QString::fromLatin1(s)};
        q.ExecQuery();
        tr.CommitRetaining();
    }
}

bool HasLinuxPath(const QString& text) {
    return text.contains(QLatin1Char('/')) || text.contains(QStringLiteral("Z:\\"));
}

}  // namespace

// Each refusal by the engine, its client or the file system names its true
// cause: a missing SQL right is the database user's, not the file's; a
// missing client library or engine names the package to install, in
// Japanese and without a path of this machine; something that is no regular
// file is refused before the engine sees it (a pipe would stop the open for
// good).
TEST_F(DatabaseTest, RefusalsNameTheirTrueCause) {
    MakeDatabaseOfAnotherUser(PathOf(QStringLiteral("owned.fdb")));
    {
        Database db;
        Transaction tr(&db);
        MakeDatabase(db, tr, QStringLiteral("ours.fdb"));
    }
    ASSERT_EQ(::mkfifo(PathOf(QStringLiteral("pipe.fdb")).toUtf8().constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(PathOf(QStringLiteral("folder.fdb"))));
    ASSERT_EQ(::symlink("/dev/zero", PathOf(QStringLiteral("device.fdb")).toUtf8().constData()), 0);

    using platform::Cause;
    using platform::OpenFailure;
    using platform::StatementFailure;
    struct Case {
        const char* what;
        const char* file;
        const char* sql;  // null: the attachment is refused
        std::function<void()> set, reset;
        std::variant<OpenFailure, StatementFailure> failure;
        const char* phrase;  // of the cause
        const char* text;    // part of the error's text
    };
    const auto keep = [] {};
    const QString client = platform::firebird::ClientLibraryName();
    const QString engine = platform::firebird::EngineName();
    const Case cases[] = {
        {"alter without the right", "owned.fdb", "alter table FISH_DATA add TIME1_L integer", keep, keep,
         StatementFailure::NoPrivilege, "データベースのユーザーに権限がありません",
         "no permission for ALTER access to TABLE FISH_DATA"},
        {"create without the right", "owned.fdb", "create table SYUBETU (S00_NO integer)", keep, keep,
         StatementFailure::NoPrivilege, "データベースのユーザーに権限がありません", "no privilege"},
        {"engine missing", "ours.fdb", nullptr,
         [] { platform::firebird::SetEngineName(QStringLiteral("EngineNotInstalled")); },
         [&] { platform::firebird::SetEngineName(engine); }, OpenFailure::EngineMissing,
         "必要なソフトウェアがインストールされていません", "パッケージ「firebird3.0-server-core」"},
        {"client library missing", "ours.fdb", nullptr,
         [] { platform::firebird::SetClientLibraryName(QStringLiteral("libfbclient-missing.so.9")); },
         [&] { platform::firebird::SetClientLibraryName(client); }, OpenFailure::ClientLibrary,
         "必要なソフトウェアがインストールされていません", "パッケージ「libfbclient2」"},
        {"a pipe", "pipe.fdb", nullptr, keep, keep, OpenFailure::NotARegularFile, "通常のファイルではありません",
         "「pipe.fdb」は名前付きパイプで"},
        {"a folder", "folder.fdb", nullptr, keep, keep, OpenFailure::NotARegularFile, "通常のファイルではありません",
         "「folder.fdb」はフォルダーで"},
        {"a device", "device.fdb", nullptr, keep, keep, OpenFailure::NotARegularFile, "通常のファイルではありません",
         "「device.fdb」はデバイスで"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Database db;
        Transaction tr(&db);
        db.SetDatabaseName(PathOf(QString::fromLatin1(c.file)));
        db.SetParams({QStringLiteral("user_name=tdu"), QStringLiteral("password=9274")});
        db.SetDefaultTransaction(&tr);
        Query q(&db, &tr);
        c.set();
        try {
            db.Connect();
            if (c.sql) {
                Run(q, QString::fromLatin1(c.sql), false);
                tr.CommitRetaining();
            }
            ADD_FAILURE() << "no failure";
        } catch (const platform::ConnectError& e) {
            ASSERT_TRUE(std::holds_alternative<OpenFailure>(c.failure)) << e.Message().toStdString();
            EXPECT_EQ(e.Failure(), std::get<OpenFailure>(c.failure)) << e.Message().toStdString();
            EXPECT_EQ(platform::Phrase(platform::CauseOf(e.Failure())), QString::fromUtf8(c.phrase));
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.text))) << e.Message().toStdString();
            EXPECT_FALSE(HasLinuxPath(e.Message())) << e.Message().toStdString();
        } catch (const platform::StatementError& e) {
            ASSERT_TRUE(std::holds_alternative<StatementFailure>(c.failure)) << e.Message().toStdString();
            EXPECT_EQ(e.Failure(), std::get<StatementFailure>(c.failure)) << e.Message().toStdString();
            EXPECT_EQ(platform::Phrase(platform::CauseOf(e.Failure())), QString::fromUtf8(c.phrase));
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.text))) << e.Message().toStdString();
            tr.RollbackAfterFailure();
        }
        c.reset();
        EXPECT_EQ(platform::firebird::ClientLibraryName(), client);
    }
    // Reading the version of something that is no file stops nothing either.
    EXPECT_FALSE(platform::ReadStructureVersion(PathOf(QStringLiteral("pipe.fdb"))).has_value());
    // The right, once granted by the owner, is all it takes.
    {
        Database owner;
        Transaction tr(&owner);
        owner.SetDatabaseName(PathOf(QStringLiteral("owned.fdb")));
        owner.SetParams({QStringLiteral("user_name=OWNER"), QStringLiteral("password=other")});
        owner.Connect();
        Query q(&owner, &tr);
        Run(q, QStringLiteral("grant alter any table to TDU"), false);
        tr.Commit();
    }
    Database db;
    Transaction tr(&db);
    db.SetDatabaseName(PathOf(QStringLiteral("owned.fdb")));
    db.SetParams({QStringLiteral("user_name=tdu"), QStringLiteral("password=9274")});
    db.Connect();
    Query q(&db, &tr);
    Run(q, QStringLiteral("alter table FISH_DATA add TIME1_L integer"), false);
    EXPECT_NO_THROW(tr.Commit());
}

// A database on a drive mounted read-only is refused as such, not as a file
// without write permission.
TEST_F(DatabaseTest, ReadOnlyDriveIsToldAsSuch) {
    const QString drive = PathOf(QStringLiteral("drive"));
    ASSERT_TRUE(QDir().mkdir(drive));
    if (::mount("tmpfs", drive.toUtf8().constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m") != 0)
        GTEST_SKIP() << "cannot mount here";
    struct Unmount {
        QByteArray dir;
        ~Unmount() { ::umount2(dir.constData(), MNT_DETACH); }
    } unmount{drive.toUtf8()};
    {
        Database db;
        Transaction tr(&db);
        MakeDatabase(db, tr, QStringLiteral("drive/CATCHREC.FDB"));
    }
    ASSERT_EQ(::mount(nullptr, drive.toUtf8().constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    Database db;
    db.SetDatabaseName(drive + QStringLiteral("/CATCHREC.FDB"));
    db.SetParams({QStringLiteral("user_name=tdu"), QStringLiteral("password=9274")});
    try {
        db.Connect();
        ADD_FAILURE() << "attached to a database on a read-only drive";
    } catch (const platform::ConnectError& e) {
        EXPECT_EQ(e.Failure(), platform::OpenFailure::ReadOnlyDrive) << e.Message().toStdString();
        EXPECT_EQ(platform::Phrase(platform::CauseOf(e.Failure())), QStringLiteral("読み取り専用のドライブです"));
    }
}

// A statement waiting for a lock that another transaction holds (a long
// step) is stopped from another thread: it fails as cancelled at once, not
// as a lock conflict when the wait would end, and its work is rolled back.
TEST_F(DatabaseTest, CancelStopsAStatementWaitingForALock) {
    Database holder;
    Transaction held(&holder);
    MakeDatabase(holder, held, QStringLiteral("a.fdb"));
    Query hq(&holder, &held);
    Run(hq, QStringLiteral("update FISH_DATA set NAME = 'held' where ID = 1"), false);  // not committed

    Database db;
    Transaction tr(&db);
    db.SetDatabaseName(PathOf(QStringLiteral("a.fdb")));
    db.SetParams({QStringLiteral("user_name=tdu"), QStringLiteral("password=9274")});
    db.SetDefaultTransaction(&tr);
    db.SetLockTimeout(600);
    db.Connect();
    Query q(&db, &tr);
    std::atomic<bool> done{false};
    std::optional<platform::StatementFailure> failure;
    std::thread worker([&] {
        try {
            Run(q, QStringLiteral("update FISH_DATA set NAME = 'mine' where ID = 1"), false);
            tr.CommitRetaining();
        } catch (const platform::StatementError& e) {
            failure = e.Failure();
            tr.RollbackAfterFailure();
        }
        done = true;
    });
    // The cancel may come before the statement waits; it is repeated until
    // the statement has ended.
    while (!done) {
        QThread::msleep(100);
        db.CancelOperation();
    }
    worker.join();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, platform::StatementFailure::Cancelled);
    held.Rollback();
    holder.Disconnect();
    db.Disconnect();
    EXPECT_TRUE(Isql(PathOf(QStringLiteral("a.fdb")), QStringLiteral("select NAME from FISH_DATA where ID = 1;\n"))
                    .contains(QStringLiteral("aji")));
}

#pragma once
// Access to Firebird database files through the Firebird client library.
//
// The client library (libfbclient.so.2) is loaded by name when the first
// connection is made, never linked: a machine without it still starts the
// program, and the connection fails with a clear text. A database path
// without a host name is opened by the engine inside this process (embedded
// mode); no server runs.
//
// Three objects, as the upgrade window uses them:
//   Database     one attachment to one database file;
//   Transaction  one transaction on it, started by the first statement;
//   Query        one statement at a time: close, clear, add the text, then
//                open it (a select) or execute it (anything else).
// Every failure raises platform::Error whose message is Firebird's own text
// (or, for failures of this layer, a text of its own); a refused attachment
// raises ConnectError, a failed statement or transaction end StatementError,
// both saying why.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/core/Cause.h"
#include "platform/core/Error.h"

namespace platform {

class Transaction;
class Query;

// Why a database file could not be opened, sorted out from the engine's
// answer so that the user can be told what to do about it.
enum class OpenFailure {
    ClientLibrary,    // the client library cannot be loaded (kClientPackage)
    EngineMissing,    // the embedded engine cannot be loaded (kEnginePackage)
    Missing,          // no file of that name
    NotARegularFile,  // a pipe, a device or a folder stands under that name
    InUse,            // another program holds the file open
    NotADatabase,     // damaged, or not a database file at all
    ReadOnly,         // the file cannot be written
    ReadOnlyDrive,    // the drive holding it cannot be written at all
    OtherStructure,   // a database of another engine version (see StructureVersion)
    Other,
};

// The Debian packages that hold the client library and the embedded engine:
// what to install when the one or the other cannot be loaded.
inline constexpr char kClientPackage[] = "libfbclient2";
inline constexpr char kEnginePackage[] = "firebird3.0-server-core";

// The on-disk structure of a database file, as its header page gives it.
struct StructureVersion {
    bool firebird = true;  // false: an InterBase file (or an engine unknown here)
    int major = 0;
    int minor = 0;
    // True when the engine of this program (Firebird 3) opens it.
    bool Supported() const { return firebird && major == 12; }
    // The engine version that writes this structure, in words
    // ("Firebird 2.5"); for one unknown here, "ODS 14.0" or the like.
    QString EngineName() const;
    // "11.2".
    QString Text() const;
};

// Reads the structure version from the header page of `path` without
// attaching to it. None when the file cannot be read or does not begin with
// a header page (not a database file at all: the engine tells that itself).
std::optional<StructureVersion> ReadStructureVersion(const QString& path);

// The cause of a refused attachment, named as any failure on a file is:
// Missing → NotFound, ReadOnly → AccessDenied, ReadOnlyDrive →
// ReadOnlyDrive, NotARegularFile → NotARegularFile, NotADatabase → Damaged,
// OtherStructure → OtherVersion; a client library or an engine that cannot
// be loaded → MissingPackage.
Cause CauseOf(OpenFailure failure);

// What Database::Connect raises: the engine's own text, and the cause.
class ConnectError : public Error {
public:
    ConnectError(const QString& message, OpenFailure failure, std::optional<StructureVersion> structure = {})
        : Error(message), failure_(failure), structure_(structure) {}
    OpenFailure Failure() const { return failure_; }
    // For OtherStructure: what the file's header says.
    const std::optional<StructureVersion>& Structure() const { return structure_; }

private:
    OpenFailure failure_;
    std::optional<StructureVersion> structure_;
};

// Why a statement, a commit or a roll-back failed, sorted out from the
// engine's answer.
enum class StatementFailure {
    DiskFull,          // no room left on the database's disk
    NoPermission,      // the file (or its drive) cannot be written
    NoPrivilege,       // the database's user lacks the SQL right ("no permission
                       // for ALTER access to TABLE …"): a matter of GRANT, not
                       // of the file
    ReadOnlyDatabase,  // the database is set read-only (gfix -mode read_only)
    InUse,             // another transaction or attachment holds what is changed
    Cancelled,         // stopped by CancelOperation
    MissingObject,     // a table or column that the statement names is not there
    ExistingObject,    // a table or column that the statement adds is there already
    Damaged,           // the file could not be read as a sound database
    Other,
};

// The cause of a failed statement, named as any failure on a file is; a
// missing or existing table or column is no cause on the file (Other).
Cause CauseOf(StatementFailure failure);

// What statements and transactions raise: the engine's own text, and the
// cause.
class StatementError : public Error {
public:
    StatementError(const QString& message, StatementFailure failure) : Error(message), failure_(failure) {}
    StatementFailure Failure() const { return failure_; }

private:
    StatementFailure failure_;
};

class Database {
public:
    Database();
    ~Database();  // disconnects
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Native path of the database file.
    void SetDatabaseName(const QString& path);
    const QString& DatabaseName() const { return name_; }

    // Connection parameters, "name=value" lines; user_name and password are
    // understood.
    void SetParams(const QStringList& params) { params_ = params; }
    const QStringList& Params() const { return params_; }

    void SetSqlDialect(int dialect) { dialect_ = dialect; }
    int SqlDialect() const { return dialect_; }

    // How long a statement waits for a lock that another transaction holds,
    // in seconds, before it fails with a lock conflict (InUse); never for
    // ever, so that a caller cannot be stopped by a transaction that will
    // never end.
    void SetLockTimeout(int seconds) { lockTimeout_ = seconds; }
    int LockTimeout() const { return lockTimeout_; }

    // The transaction that queries use when they are given none.
    void SetDefaultTransaction(Transaction* t) { defaultTransaction_ = t; }
    Transaction* DefaultTransaction() const { return defaultTransaction_; }

    // Attaches to the file. Raises ConnectError when the client library
    // cannot be loaded or the engine refuses the file. A file of another
    // engine version is told by its header page before any attachment
    // (OtherStructure), and the file is not touched.
    void Connect();
    // Closes the queries, commits an active transaction (rolls it back when
    // the commit fails, or at once when its work must not be kept) and
    // detaches. When the engine refuses the detach (a transaction it could
    // not end), the attachment is cancelled, so that the file and its lock
    // are given back in every case. Does nothing when not connected.
    void Disconnect();
    bool Connected() const { return handle_ != 0; }

    // Stops the engine's call that another thread is making on this
    // attachment (a statement, a wait for a lock, a commit): it fails with
    // StatementFailure::Cancelled, and the caller rolls back. Safe to call
    // from any thread at any time; does nothing when nothing runs or when
    // not connected.
    void CancelOperation() noexcept;

    // Creates a new database file at `path` (dialect 3) and stays attached
    // to it. Raises platform::Error when the file exists or cannot be made.
    void CreateDatabase(int pageSize = 8192);

    // Implementation detail for Transaction and Query.
    std::uintptr_t Handle() const { return handle_; }

private:
    friend class Transaction;
    friend class Query;
    std::vector<char> ParameterBlock(bool create, int pageSize) const;
    void CheckSupported() const;
    QString Param(const QString& name) const;

    QString name_;
    QStringList params_;
    int dialect_ = 3;
    int lockTimeout_ = 10;
    std::uintptr_t handle_ = 0;
    // The attachment as CancelOperation sees it from another thread; set and
    // cleared under cancelMutex_ together with handle_.
    std::mutex cancelMutex_;
    std::uintptr_t cancelHandle_ = 0;
    void SetHandle(std::uintptr_t handle);
    Transaction* defaultTransaction_ = nullptr;
    std::vector<Transaction*> transactions_;
    std::vector<Query*> queries_;
};

class Transaction {
public:
    explicit Transaction(Database* db = nullptr);
    ~Transaction();  // commits an active transaction (rolls back if that fails)
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void SetDatabase(Database* db);

    bool InTransaction() const { return handle_ != 0; }
    // Starts with the server's default parameters. Raises when the database
    // is not connected or a transaction is already active.
    void StartTransaction();
    void Commit();
    void Rollback();
    // End the work and keep the transaction context open. Raise "Transaction
    // is not active" when none has been started.
    void CommitRetaining();
    void RollbackRetaining();
    // Undoes the work of a failed statement, whatever it takes: a roll-back
    // that keeps the context, else a full roll-back. When neither goes
    // through, the transaction is marked so that nothing commits its work:
    // no statement runs in it and no commit is made until a roll-back has
    // gone through (the next statement tries one first), and the next end
    // of it (a detach, the destructor) rolls it back again. Raises nothing;
    // false when the work could not be undone yet.
    bool RollbackAfterFailure() noexcept;
    // A failed statement's work is still waiting to be undone.
    bool MustRollBack() const { return mustRollBack_; }

    std::uintptr_t Handle() const { return handle_; }

private:
    friend class Database;
    void CheckActive(const char* what) const;
    // Raises while a failed statement's work waits to be undone.
    void CheckNothingToUndo() const;
    QByteArray DatabaseFile() const;
    // Commits an active transaction, rolls it back when the commit fails
    // (or at once when a failed statement could not be undone), and raises
    // nothing: for a detach or destruction, where the work is kept if the
    // engine lets it and nobody could be told otherwise.
    void EndKeepingWork() noexcept;
    void Forget() {
        handle_ = 0;
        mustRollBack_ = false;
    }

    Database* db_ = nullptr;
    std::uintptr_t handle_ = 0;
    bool mustRollBack_ = false;
};

class Query {
public:
    Query(Database* db = nullptr, Transaction* tr = nullptr);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void SetDatabase(Database* db);

    // The statement text, one entry a line; the lines are joined with line
    // feeds when the statement is prepared.
    QStringList& SQL() { return sql_; }
    const QStringList& SQL() const { return sql_; }

    // Prepares and runs a select, leaving its cursor open (the rows are not
    // read). Starts the transaction when it is not active.
    void Open();
    // Prepares and runs any statement. Starts the transaction when it is not
    // active.
    void ExecQuery();
    // Closes the cursor and drops the prepared statement.
    void Close();
    bool IsOpen() const { return open_; }
    // Close without raising: the statement is forgotten even when the
    // engine fails to free it.
    void CloseQuietly() noexcept;
    // Reads the rows of the open select, at most `limit` of them, each
    // column as text (the engine converts numbers; NULL is a null string).
    // Raises StatementError when the engine fails to deliver them.
    std::vector<QStringList> FetchRows(int limit = 100000);

private:
    friend class Database;
    void Run(bool asSelect);
    void Forget() {
        handle_ = 0;
        open_ = false;
    }
    Transaction* EffectiveTransaction() const;

    Database* db_ = nullptr;
    Transaction* tr_ = nullptr;
    QStringList sql_;
    std::uintptr_t handle_ = 0;
    bool open_ = false;
};

namespace firebird {

// The file name the client library is loaded by; tests point it elsewhere to
// see a missing library. Takes effect at the next connection.
void SetClientLibraryName(const QString& name);
QString ClientLibraryName();

// The name of the engine plugin that attachments ask the client library for
// ("Engine12", the embedded Firebird 3 engine in libEngine12.so); tests name
// one that is not installed to see a missing engine. Takes effect at the
// next connection.
void SetEngineName(const QString& name);
QString EngineName();

// The folder in which the embedded engine keeps its lock files. Chosen when
// the library is first loaded: FIREBIRD_LOCK if set, else the engine's own
// default (/tmp/firebird) when this user may write there, else a private
// folder of this user under the temporary directory.
QString LockDirectory();

// Tests: called before each engine call of a statement or a transaction end
// ("prepare", "execute", "commit", "commit_retaining", "rollback",
// "rollback_retaining"); `sql` is the statement's text for the first two. A
// non-zero errno returned fails that call, without calling the engine, with
// the engine's own I/O error for that errno (EAGAIN: the error of a file
// that another program holds). An empty function: no hook.
using FaultHook = std::function<int(const char* call, const QString& sql)>;
void SetFaultHook(FaultHook hook);

}  // namespace firebird

}  // namespace platform

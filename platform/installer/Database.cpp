#include "platform/installer/Database.h"

// ibase.h supplies the types and constants of the client interface; the
// functions themselves are looked up in the library at run time.
#include <ibase.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <type_traits>
#include <unistd.h>

#include "platform/core/Error.h"
#include "platform/core/Cause.h"
#include "platform/installer/Files.h"

namespace platform {

namespace {

// --- The client library ------------------------------------------------------

struct Api {
    decltype(&isc_attach_database) attach = nullptr;
    decltype(&isc_create_database) create = nullptr;
    decltype(&isc_detach_database) detach = nullptr;
    decltype(&isc_start_multiple) startMultiple = nullptr;
    decltype(&isc_commit_transaction) commit = nullptr;
    decltype(&isc_rollback_transaction) rollback = nullptr;
    decltype(&isc_commit_retaining) commitRetaining = nullptr;
    decltype(&isc_rollback_retaining) rollbackRetaining = nullptr;
    decltype(&isc_dsql_allocate_statement) allocateStatement = nullptr;
    decltype(&isc_dsql_prepare) prepare = nullptr;
    decltype(&isc_dsql_sql_info) sqlInfo = nullptr;
    decltype(&isc_dsql_execute) execute = nullptr;
    decltype(&isc_dsql_free_statement) freeStatement = nullptr;
    decltype(&isc_dsql_describe) describe = nullptr;
    decltype(&isc_dsql_fetch) fetch = nullptr;
    decltype(&fb_interpret) interpret = nullptr;
    decltype(&fb_cancel_operation) cancel = nullptr;  // may be missing
};

QString& LibraryName() {
    static QString name = QStringLiteral("libfbclient.so.2");
    return name;
}

QString& EnginePluginName() {
    static QString name = QStringLiteral("Engine12");
    return name;
}

QString& ChosenLockDirectory() {
    static QString dir;
    return dir;
}

// The embedded engine keeps its lock files in one folder (/tmp/firebird by
// default). When another user made that folder first, this user cannot
// write there and every attachment fails; a private folder of this user then
// serves instead. Two processes of different users never share a database
// file anyway: the engine opens the file exclusively.
void ChooseLockDirectory() {
    QString& chosen = ChosenLockDirectory();
    if (!chosen.isEmpty()) return;
    const QByteArray env = qgetenv("FIREBIRD_LOCK");
    if (!env.isEmpty()) {
        chosen = QFile::decodeName(env);
        return;
    }
    const QByteArray standard = "/tmp/firebird";
    struct stat st {};
    const bool usable = ::stat(standard.constData(), &st) == 0
                            ? (S_ISDIR(st.st_mode) && ::access(standard.constData(), W_OK | X_OK) == 0)
                            : ::access("/tmp", W_OK | X_OK) == 0;
    if (usable) {
        chosen = QFile::decodeName(standard);
        return;
    }
    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("firebird-%1").arg(::getuid()));
    const QByteArray ownBytes = QFile::encodeName(own);
    ::mkdir(ownBytes.constData(), 0700);
    qputenv("FIREBIRD_LOCK", ownBytes);
    chosen = own;
}

template <typename F>
bool Resolve(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(::dlsym(lib, name));
    return fn != nullptr;
}

// Loads the library named by LibraryName() once per name. Raises when the
// library or one of its functions is missing.
const Api& Client() {
    static QMap<QString, Api> loaded;
    const QString name = LibraryName();
    auto it = loaded.find(name);
    if (it != loaded.end()) return *it;

    ChooseLockDirectory();
    // The loader's own words name the real paths it tried; the user is told
    // what to install instead.
    void* lib = ::dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        throw Error(QStringLiteral("データベースのクライアントライブラリ（%1）を読み込めません。"
                                   "パッケージ「%2」をインストールしてください。")
                        .arg(QFileInfo(name).fileName(), QLatin1String(kClientPackage)));
    Api api;
    const bool ok =
        Resolve(lib, "isc_attach_database", api.attach) && Resolve(lib, "isc_create_database", api.create) &&
        Resolve(lib, "isc_detach_database", api.detach) && Resolve(lib, "isc_start_multiple", api.startMultiple) &&
        Resolve(lib, "isc_commit_transaction", api.commit) && Resolve(lib, "isc_rollback_transaction", api.rollback) &&
        Resolve(lib, "isc_commit_retaining", api.commitRetaining) &&
        Resolve(lib, "isc_rollback_retaining", api.rollbackRetaining) &&
        Resolve(lib, "isc_dsql_allocate_statement", api.allocateStatement) &&
        Resolve(lib, "isc_dsql_prepare", api.prepare) && Resolve(lib, "isc_dsql_sql_info", api.sqlInfo) &&
        Resolve(lib, "isc_dsql_execute", api.execute) && Resolve(lib, "isc_dsql_free_statement", api.freeStatement) &&
        Resolve(lib, "fb_interpret", api.interpret) && Resolve(lib, "isc_dsql_describe", api.describe) &&
        Resolve(lib, "isc_dsql_fetch", api.fetch);
    Resolve(lib, "fb_cancel_operation", api.cancel);
    if (!ok) {
        ::dlclose(lib);
        throw Error(QStringLiteral("「%1」は使えるデータベースのクライアントライブラリではありません。"
                                   "パッケージ「%2」を入れ直してください。")
                        .arg(QFileInfo(name).fileName(), QLatin1String(kClientPackage)));
    }
    return *loaded.insert(name, api);
}

// On its first attachment the client library takes over SIGINT and SIGTERM
// and from then on swallows them: the program could no longer be ended by
// Ctrl+C or by the session's termination request. The handlers the program
// had are put back after each attach or create; a signal then ends the
// program as before. (Work is committed step by step, and the engine's
// careful writes keep the file sound when a process ends abruptly.)
class KeepSignalHandlers {
public:
    KeepSignalHandlers() {
        for (int i = 0; i < kCount; ++i) ::sigaction(kSignals[i], nullptr, &saved_[i]);
    }
    ~KeepSignalHandlers() {
        for (int i = 0; i < kCount; ++i) ::sigaction(kSignals[i], &saved_[i], nullptr);
    }
    KeepSignalHandlers(const KeepSignalHandlers&) = delete;
    KeepSignalHandlers& operator=(const KeepSignalHandlers&) = delete;

private:
    static constexpr int kCount = 2;
    static constexpr int kSignals[kCount] = {SIGINT, SIGTERM};
    struct sigaction saved_[kCount] {};
};

// --- Handles and status vectors ----------------------------------------------

// A handle is a pointer on 32-bit systems and a number on 64-bit ones.
template <typename H = FB_API_HANDLE>
H ToHandle(std::uintptr_t h) {
    if constexpr (std::is_pointer_v<H>)
        return reinterpret_cast<H>(h);
    else
        return static_cast<H>(h);
}

template <typename H>
std::uintptr_t FromHandle(H h) {
    if constexpr (std::is_pointer_v<H>)
        return reinterpret_cast<std::uintptr_t>(h);
    else
        return static_cast<std::uintptr_t>(h);
}

struct Status {
    ISC_STATUS vector[ISC_STATUS_LENGTH] = {};
    ISC_STATUS* operator&() { return vector; }
    bool Failed() const { return vector[0] == 1 && vector[1] != 0; }
};

// Firebird's own text for a failed call, one message a line.
QString Message(const Api& api, const Status& status) {
    QStringList lines;
    const ISC_STATUS* p = status.vector;
    char buffer[1024];
    while (api.interpret(buffer, sizeof buffer, &p) > 0) lines << QString::fromUtf8(buffer);
    if (lines.isEmpty()) lines << QStringLiteral("Unknown Firebird error");
    return lines.join(QLatin1Char('\n'));
}

// The gds codes of a status vector, the first operating-system error and the
// first string argument (the operation of an I/O error: "open", "read",
// "write", "lock", …).
struct StatusParts {
    std::vector<ISC_STATUS> codes;
    int osError = 0;
    QByteArray firstString;
    // The string arguments of each code, in the order of `codes`.
    std::vector<std::vector<QByteArray>> strings;
    bool Has(ISC_STATUS code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
    // The first string argument of the first `code`; empty when none.
    QByteArray FirstStringOf(ISC_STATUS code) const {
        const auto it = std::find(codes.begin(), codes.end(), code);
        if (it == codes.end()) return {};
        const std::vector<QByteArray>& s = strings[static_cast<size_t>(it - codes.begin())];
        return s.empty() ? QByteArray() : s.front();
    }
};

StatusParts Parts(const Status& status) {
    StatusParts parts;
    const ISC_STATUS* v = status.vector;
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && v[i] != isc_arg_end && v[i] != isc_arg_warning;) {
        const ISC_STATUS tag = v[i];
        if (tag == isc_arg_cstring) {
            if (!parts.strings.empty() && v[i + 2] != 0)
                parts.strings.back().emplace_back(reinterpret_cast<const char*>(v[i + 2]), static_cast<int>(v[i + 1]));
            i += 3;
            continue;
        }
        const ISC_STATUS value = v[i + 1];
        if (tag == isc_arg_gds) {
            parts.codes.push_back(value);
            parts.strings.emplace_back();
        }
        if (tag == isc_arg_unix && parts.osError == 0) parts.osError = static_cast<int>(value);
        if (tag == isc_arg_string && value != 0) {
            const QByteArray text(reinterpret_cast<const char*>(value));
            if (parts.firstString.isNull()) parts.firstString = text;
            if (!parts.strings.empty()) parts.strings.back().push_back(text);
        }
        i += 2;
    }
    return parts;
}

// "no permission for @1 access to @2 @3": for "read-write" access to the
// database the file (or its drive) cannot be written; for any other access
// (ALTER on a table, SELECT, …) the database's user lacks a granted right.
bool LacksSqlRight(const StatusParts& p) {
    if (p.Has(isc_dyn_no_priv) || p.Has(isc_adm_task_denied)) return true;
    return p.Has(isc_no_priv) && p.FirstStringOf(isc_no_priv) != "read-write";
}

// True when the file system holding `file` is mounted read-only.
bool OnReadOnlyDrive(const QByteArray& file) {
    if (file.isEmpty()) return false;
    struct statvfs fs {};
    return ::statvfs(file.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
}

// True when the disk holding `file` has less room left than the engine
// needs to write a few pages.
bool DiskNearlyFull(const QByteArray& file) {
    if (file.isEmpty()) return false;
    struct statvfs fs {};
    if (::statvfs(file.constData(), &fs) != 0) return false;
    const unsigned long long room = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
    return room < 1024ULL * 1024ULL;
}

// `file` is the database file, for a look at its disk when a write failed.
StatementFailure ClassifyStatementFailure(const Status& status, const QByteArray& file) {
    const StatusParts p = Parts(status);
    const Cause cause = CauseOfErrno(p.osError);
    if (IsLackOfRoom(cause)) return StatementFailure::DiskFull;
    // On a full disk the engine's short write is reported with whatever
    // errno was left over ("write_retry … No such file or directory"): a
    // failed write on a disk without room is the full disk.
    const bool writeFailed = p.Has(isc_io_write_err) || (p.Has(isc_io_error) && p.firstString.startsWith("write"));
    if (writeFailed && DiskNearlyFull(file)) return StatementFailure::DiskFull;
    if (p.Has(isc_cancelled)) return StatementFailure::Cancelled;
    if (LacksSqlRight(p)) return StatementFailure::NoPrivilege;
    if (p.Has(isc_read_only_database)) return StatementFailure::ReadOnlyDatabase;
    if (p.Has(isc_no_priv) || p.Has(isc_read_only_trans) || cause == Cause::AccessDenied ||
        cause == Cause::ReadOnlyDrive)
        return StatementFailure::NoPermission;
    if (p.Has(isc_obj_in_use) || p.Has(isc_lock_conflict) || p.Has(isc_deadlock) || p.Has(isc_update_conflict) ||
        (p.Has(isc_io_error) && p.firstString == "lock"))
        return StatementFailure::InUse;
    if (p.Has(isc_dsql_relation_err) || p.Has(isc_dsql_field_err) || p.Has(isc_dyn_table_not_found) ||
        p.Has(isc_dyn_column_does_not_exist) || p.Has(isc_dyn_view_not_found) || p.Has(isc_dsql_table_not_found))
        return StatementFailure::MissingObject;
    // A column added twice meets the unique index of the system table that
    // lists the columns.
    if (p.Has(isc_no_dup) || p.Has(isc_unique_key_violation) || p.Has(isc_dyn_dup_table) ||
        p.Has(isc_dyn_field_name_exists) || p.Has(isc_dsql_duplicate_spec))
        return StatementFailure::ExistingObject;
    if (p.Has(isc_db_corrupt) || p.Has(isc_bug_check) || p.Has(isc_io_read_err) || p.Has(isc_io_error) ||
        p.Has(isc_bad_db_format) || p.Has(isc_wrong_ods))
        return StatementFailure::Damaged;
    return StatementFailure::Other;
}

}  // namespace

Cause CauseOf(OpenFailure failure) {
    switch (failure) {
        case OpenFailure::Missing: return Cause::NotFound;
        case OpenFailure::NotARegularFile: return Cause::NotARegularFile;
        case OpenFailure::InUse: return Cause::InUse;
        case OpenFailure::NotADatabase: return Cause::Damaged;
        case OpenFailure::ReadOnly: return Cause::AccessDenied;
        case OpenFailure::ReadOnlyDrive: return Cause::ReadOnlyDrive;
        case OpenFailure::OtherStructure: return Cause::OtherVersion;
        case OpenFailure::ClientLibrary:
        case OpenFailure::EngineMissing: return Cause::MissingPackage;
        case OpenFailure::Other: break;
    }
    return Cause::Other;
}

Cause CauseOf(StatementFailure failure) {
    switch (failure) {
        case StatementFailure::DiskFull: return Cause::DiskFull;
        case StatementFailure::NoPermission: return Cause::AccessDenied;
        case StatementFailure::NoPrivilege: return Cause::NoPrivilege;
        case StatementFailure::InUse: return Cause::InUse;
        case StatementFailure::Cancelled: return Cause::Cancelled;
        case StatementFailure::Damaged: return Cause::Damaged;
        case StatementFailure::ReadOnlyDatabase:
        case StatementFailure::MissingObject:
        case StatementFailure::ExistingObject:
        case StatementFailure::Other: break;
    }
    return Cause::Other;
}

namespace {

void Check(const Api& api, const Status& status, const QByteArray& file = QByteArray()) {
    if (status.Failed()) throw StatementError(Message(api, status), ClassifyStatementFailure(status, file));
}

firebird::FaultHook& Fault() {
    static firebird::FaultHook hook;
    return hook;
}

// Fills `status` with the engine's I/O error for `err` when the test hook
// asks this call to fail; true then.
bool InjectedFault(const char* call, const QString& sql, const QByteArray& file, Status& status) {
    if (!Fault()) return false;
    const int err = Fault()(call, sql);
    if (err == 0) return false;
    static QByteArray operation, fileName;  // the vector points into them
    // EAGAIN stands for a file that another program holds, which the engine
    // tells as a failed "lock"; other errors fail a read or a write.
    operation = err == EAGAIN                                                                      ? "lock"
                : QByteArray(call).startsWith("prepare") || QByteArray(call).startsWith("execute") ? "read"
                                                                                                   : "write";
    fileName = file;
    ISC_STATUS* v = status.vector;
    const ISC_STATUS values[] = {isc_arg_gds,    isc_io_error,
                                 isc_arg_string, reinterpret_cast<ISC_STATUS>(operation.constData()),
                                 isc_arg_string, reinterpret_cast<ISC_STATUS>(fileName.constData()),
                                 isc_arg_gds,    operation == "write" ? isc_io_write_err : isc_io_read_err,
                                 isc_arg_unix,   err,
                                 isc_arg_end};
    std::copy(std::begin(values), std::end(values), v);
    return true;
}

// Sorts out why an attachment to `path` was refused. The engine answers a
// file that another process holds with an I/O error of its "lock" operation
// (or "already opened with engine instance"), a read-only file with "no
// permission for read-write access", and a damaged file with one of several
// format, consistency or short-read errors.
OpenFailure ClassifyAttachFailure(const Status& status, const QByteArray& path) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return OpenFailure::Missing;

    const StatusParts parts = Parts(status);
    const auto has = [&](ISC_STATUS code) { return parts.Has(code); };
    const bool ioError = has(isc_io_error);
    const QByteArray& firstString = parts.firstString;
    const int osError = parts.osError;

    if (has(isc_already_opened) || (ioError && firstString == "lock")) return OpenFailure::InUse;
    const Cause cause = CauseOfErrno(osError);
    if (has(isc_no_priv) || cause == Cause::AccessDenied || cause == Cause::ReadOnlyDrive)
        return cause == Cause::ReadOnlyDrive || OnReadOnlyDrive(path) ? OpenFailure::ReadOnlyDrive
                                                                      : OpenFailure::ReadOnly;
    // Attachments ask for the one engine inside this process: when no
    // provider answers at all, that engine could not be loaded.
    if ((parts.codes.size() == 1 && has(isc_unavailable)) || has(isc_pman_cannot_load_plugin) ||
        has(isc_pman_module_notfound) || has(isc_pman_plugin_notfound))
        return OpenFailure::EngineMissing;
    if (S_ISDIR(st.st_mode) || has(isc_bad_db_format) || has(isc_wrong_ods) || has(isc_db_corrupt) ||
        has(isc_bug_check) || has(isc_io_read_err) || (ioError && firstString == "read"))
        return OpenFailure::NotADatabase;
    return OpenFailure::Other;
}

void AddByte(std::vector<char>& block, char tag, char value) {
    block.push_back(tag);
    block.push_back(1);
    block.push_back(value);
}

void AddInt(std::vector<char>& block, char tag, std::uint32_t value) {
    block.push_back(tag);
    block.push_back(4);
    for (int i = 0; i < 4; ++i) block.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void AddString(std::vector<char>& block, char tag, const QByteArray& value) {
    if (value.size() > 255) throw Error(QStringLiteral("Connection parameter too long"));
    block.push_back(tag);
    block.push_back(static_cast<char>(value.size()));
    block.insert(block.end(), value.begin(), value.end());
}

}  // namespace

// --- On-disk structure ---------------------------------------------------------

QString StructureVersion::Text() const { return QStringLiteral("%1.%2").arg(major).arg(minor); }

QString StructureVersion::EngineName() const {
    if (!firebird) return QStringLiteral("InterBase");
    struct Known {
        int major, minor;
        const char* engine;
    };
    // clang-format off
    static const Known known[] = {
        {10, 0, "Firebird 1.0"}, {10, 1, "Firebird 1.5"},
        {11, 0, "Firebird 2.0"}, {11, 1, "Firebird 2.1"}, {11, 2, "Firebird 2.5"},
        {12, 0, "Firebird 3"},
        {13, 0, "Firebird 4"},   {13, 1, "Firebird 5"},
    };
    // clang-format on
    for (const Known& k : known)
        if (k.major == major && k.minor == minor) return QString::fromLatin1(k.engine);
    if (major == 10) return QStringLiteral("Firebird 1.x");
    if (major == 11) return QStringLiteral("Firebird 2.x");
    if (major == 13) return QStringLiteral("Firebird 4 以降");
    return QStringLiteral("ODS ") + Text();
}

std::optional<StructureVersion> ReadStructureVersion(const QString& path) {
    // The header page begins with the page header (type 1 for the header
    // page); the version word stands at byte 18, little-endian, its top bit
    // marking a Firebird file. The minor version follows the fixed part of
    // the header: at byte 62 up to structure 11 (after the implementation
    // word), at byte 64 from 12 on (after the CPU, OS, compiler and
    // compatibility bytes).
    // Opened without waiting (a pipe would wait for a writer) and read only
    // when it is a regular file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    QByteArray head(66, '\0');
    ssize_t got = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::pread(fd, head.data(), 66, 0);
    ::close(fd);
    if (got < 66 || head.at(0) != 1) return std::nullopt;
    const auto word = [&](int at) {
        return static_cast<int>(static_cast<unsigned char>(head.at(at)) |
                                (static_cast<unsigned char>(head.at(at + 1)) << 8));
    };
    const int version = word(18);
    StructureVersion v;
    v.firebird = (version & 0x8000) != 0;
    v.major = version & 0x7FFF;
    if (v.major == 0) return std::nullopt;
    v.minor = word(v.major >= 12 ? 64 : 62);
    return v;
}

// --- Database ----------------------------------------------------------------

Database::Database() = default;

Database::~Database() {
    try {
        Disconnect();
    } catch (...) {
        // The engine drops what is left when the process goes.
    }
    for (Transaction* t : transactions_) t->db_ = nullptr;
    for (Query* q : queries_) q->db_ = nullptr;
}

void Database::SetDatabaseName(const QString& path) {
    if (Connected()) throw Error(QStringLiteral("Cannot change the database name while connected"));
    name_ = path;
}

QString Database::Param(const QString& name) const {
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return {};
}

std::vector<char> Database::ParameterBlock(bool create, int pageSize) const {
    std::vector<char> dpb;
    dpb.push_back(isc_dpb_version1);
    const QString user = Param(QStringLiteral("user_name"));
    const QString password = Param(QStringLiteral("password"));
    if (!user.isEmpty()) AddString(dpb, isc_dpb_user_name, user.toUtf8());
    if (!password.isEmpty()) AddString(dpb, isc_dpb_password, password.toUtf8());
    AddInt(dpb, isc_dpb_sql_dialect, static_cast<std::uint32_t>(dialect_));
    AddByte(dpb, isc_dpb_utf8_filename, 0);
    // Only the engine inside this process: a path never reaches a server.
    AddString(dpb, isc_dpb_config, "Providers=" + EnginePluginName().toUtf8());
    if (create) {
        AddInt(dpb, isc_dpb_page_size, static_cast<std::uint32_t>(pageSize));
        AddString(dpb, isc_dpb_set_db_charset, QByteArrayLiteral("UTF8"));
    }
    return dpb;
}

void Database::CheckSupported() const {
    if (name_.isEmpty()) throw Error(QStringLiteral("Database name is missing"));
    if (dialect_ != 1 && dialect_ != 3) throw Error(QStringLiteral("Unsupported SQL dialect"));
}

void Database::Connect() {
    if (Connected()) return;
    const Api* api = nullptr;
    std::vector<char> dpb;
    try {
        CheckSupported();
        dpb = ParameterBlock(false, 0);
    } catch (const Error& e) {
        throw ConnectError(e.Message(), OpenFailure::Other);
    }
    try {
        api = &Client();
    } catch (const Error& e) {
        throw ConnectError(e.Message(), OpenFailure::ClientLibrary);
    }
    const QByteArray path = name_.toUtf8();
    if (path.size() > 32000) throw ConnectError(QStringLiteral("Database name too long"), OpenFailure::Other);
    // A pipe would stop the engine's open (and the header read below) until
    // some other program writes to it, and a device or folder is no database
    // either: only a regular file goes further.
    if (const QString kind = NonRegularKind(name_); !kind.isEmpty())
        throw ConnectError(QStringLiteral("「%1」は%2で、データベースのファイルではありません。")
                               .arg(QFileInfo(name_).fileName(), kind),
                           OpenFailure::NotARegularFile);
    // The engine refuses another structure with a text that reads like
    // damage; the header tells the version before anything is attached.
    if (const std::optional<StructureVersion> v = ReadStructureVersion(name_); v && !v->Supported())
        throw ConnectError(
            QStringLiteral("unsupported on-disk structure for file \"%1\"; found %2, support 12").arg(name_, v->Text()),
            OpenFailure::OtherStructure, v);
    Status status;
    FB_API_HANDLE h = 0;
    {
        KeepSignalHandlers keep;
        api->attach(&status, static_cast<short>(path.size()), path.constData(), &h, static_cast<short>(dpb.size()),
                    dpb.data());
    }
    if (status.Failed()) {
        const OpenFailure failure = ClassifyAttachFailure(status, path);
        QString message = Message(*api, status);
        if (failure == OpenFailure::EngineMissing)
            message = QStringLiteral(
                          "データベースエンジン（%1）を読み込めません。パッケージ「%2」をインストールしてください。")
                          .arg(EnginePluginName(), QLatin1String(kEnginePackage)) +
                      QStringLiteral("\n") + message;
        throw ConnectError(message, failure);
    }
    SetHandle(FromHandle(h));
}

void Database::SetHandle(std::uintptr_t handle) {
    const std::lock_guard<std::mutex> lock(cancelMutex_);
    handle_ = handle;
    cancelHandle_ = handle;
}

void Database::CancelOperation() noexcept {
    const std::lock_guard<std::mutex> lock(cancelMutex_);
    if (cancelHandle_ == 0) return;
    try {
        const Api& api = Client();
        if (!api.cancel) return;
        Status status;
        FB_API_HANDLE h = ToHandle(cancelHandle_);
        api.cancel(&status, &h, fb_cancel_raise);
    } catch (...) {
    }
}

void Database::CreateDatabase(int pageSize) {
    if (Connected()) throw Error(QStringLiteral("Already connected"));
    CheckSupported();
    const Api& api = Client();
    const QByteArray path = name_.toUtf8();
    const std::vector<char> dpb = ParameterBlock(true, pageSize);
    Status status;
    FB_API_HANDLE h = 0;
    {
        KeepSignalHandlers keep;
        api.create(&status, static_cast<short>(path.size()), path.constData(), &h, static_cast<short>(dpb.size()),
                   dpb.data(), 0);
    }
    Check(api, status);
    SetHandle(FromHandle(h));
}

void Database::Disconnect() {
    if (!Connected()) return;
    const Api& api = Client();
    for (Query* q : queries_) q->CloseQuietly();
    for (Transaction* t : transactions_) t->EndKeepingWork();
    Status status;
    FB_API_HANDLE h = ToHandle(handle_);
    api.detach(&status, &h);
    if (status.Failed() && api.cancel) {
        // A transaction that the engine could not end keeps the attachment
        // (and the file's lock) alive after a refused detach. Cancelling
        // the attachment makes the engine drop it with its transactions
        // (their work undone); the detach then goes through.
        Status cancelled;
        api.cancel(&cancelled, &h, fb_cancel_abort);
        Status again;
        api.detach(&again, &h);
        if (!again.Failed()) status = Status();
    }
    // The attachment is gone for this object whatever the engine says; a
    // failed detach is reported, and the next Connect starts afresh.
    SetHandle(0);
    Check(api, status);
}

// --- Transaction -------------------------------------------------------------

Transaction::Transaction(Database* db) { SetDatabase(db); }

Transaction::~Transaction() {
    // Like a disconnect: the work is kept.
    EndKeepingWork();
    SetDatabase(nullptr);
}

void Transaction::EndKeepingWork() noexcept {
    if (!InTransaction()) return;
    try {
        if (mustRollBack_)
            Rollback();
        else
            Commit();
    } catch (...) {
        try {
            Rollback();
        } catch (...) {
        }
    }
    // Whatever the engine said, this object holds no transaction any more
    // (and may then leave its database without raising).
    Forget();
}

void Transaction::SetDatabase(Database* db) {
    if (db_ == db) return;
    if (InTransaction()) throw Error(QStringLiteral("Cannot change the database of an active transaction"));
    if (db_) {
        auto& v = db_->transactions_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    db_ = db;
    if (db_) db_->transactions_.push_back(this);
}

void Transaction::CheckActive(const char* what) const {
    if (!InTransaction()) throw Error(QStringLiteral("Transaction is not active (%1)").arg(QLatin1String(what)));
}

void Transaction::StartTransaction() {
    if (InTransaction()) throw Error(QStringLiteral("Transaction is already active"));
    if (!db_) throw Error(QStringLiteral("No database for the transaction"));
    if (!db_->Connected()) throw Error(QStringLiteral("Database not connected"));
    const Api& api = Client();
    struct Teb {
        FB_API_HANDLE* db;
        int tpbLength;
        const char* tpb;
    };
    FB_API_HANDLE dbHandle = ToHandle(db_->handle_);
    // The server's defaults (read-write, concurrency, waiting for locks),
    // except that a wait for a lock ends: a lock held by a transaction that
    // never ends would otherwise stop the caller for good.
    std::vector<char> tpb = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
    AddInt(tpb, isc_tpb_lock_timeout, static_cast<std::uint32_t>(std::max(db_->LockTimeout(), 1)));
    Teb teb{&dbHandle, static_cast<int>(tpb.size()), tpb.data()};
    Status status;
    FB_API_HANDLE h = 0;
    api.startMultiple(&status, &h, 1, &teb);
    Check(api, status);
    handle_ = FromHandle(h);
}

namespace {
// One of the four ways to end a transaction's work, on `handle`.
using EndCall = decltype(&isc_commit_transaction);
void EndWork(std::uintptr_t handle, EndCall Api::*call, const char* name, const QByteArray& file) {
    const Api& api = Client();
    Status status;
    FB_API_HANDLE h = ToHandle(handle);
    if (!InjectedFault(name, QString(), file, status)) (api.*call)(&status, &h);
    Check(api, status, file);
}
}  // namespace

void Transaction::CheckNothingToUndo() const {
    if (mustRollBack_)
        throw StatementError(QStringLiteral("The work of a failed statement has not been undone yet"),
                             StatementFailure::Other);
}

void Transaction::Commit() {
    CheckActive("commit");
    CheckNothingToUndo();
    EndWork(handle_, &Api::commit, "commit", DatabaseFile());
    handle_ = 0;
}

void Transaction::Rollback() {
    CheckActive("rollback");
    EndWork(handle_, &Api::rollback, "rollback", DatabaseFile());
    handle_ = 0;
}

QByteArray Transaction::DatabaseFile() const { return db_ ? db_->DatabaseName().toUtf8() : QByteArray(); }

bool Transaction::RollbackAfterFailure() noexcept {
    if (!InTransaction()) {
        mustRollBack_ = false;
        return true;
    }
    try {
        RollbackRetaining();
        mustRollBack_ = false;
        return true;
    } catch (...) {
    }
    try {
        Rollback();
        mustRollBack_ = false;
        return true;
    } catch (...) {
    }
    // Neither roll-back went through: no commit may carry this work, and
    // the transaction is kept so that the detach rolls it back again rather
    // than leaving the attachment (and the file's lock) behind.
    mustRollBack_ = true;
    return false;
}

void Transaction::CommitRetaining() {
    CheckActive("commit retaining");
    CheckNothingToUndo();
    EndWork(handle_, &Api::commitRetaining, "commit_retaining", DatabaseFile());
}

void Transaction::RollbackRetaining() {
    CheckActive("rollback retaining");
    EndWork(handle_, &Api::rollbackRetaining, "rollback_retaining", DatabaseFile());
}

// --- Query -------------------------------------------------------------------

Query::Query(Database* db, Transaction* tr) : tr_(tr) { SetDatabase(db); }

Query::~Query() {
    CloseQuietly();
    SetDatabase(nullptr);
}

void Query::SetDatabase(Database* db) {
    if (db_ == db) return;
    if (db_) {
        Close();
        auto& v = db_->queries_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    db_ = db;
    if (db_) db_->queries_.push_back(this);
}

Transaction* Query::EffectiveTransaction() const {
    if (tr_) return tr_;
    return db_ ? db_->DefaultTransaction() : nullptr;
}

void Query::Close() {
    open_ = false;
    if (!handle_) return;
    const std::uintptr_t handle = handle_;
    handle_ = 0;
    if (!db_ || !db_->Connected()) return;  // the detach freed it
    const Api& api = Client();
    Status status;
    FB_API_HANDLE h = ToHandle(handle);
    api.freeStatement(&status, &h, DSQL_drop);
    Check(api, status);
}

void Query::CloseQuietly() noexcept {
    try {
        Close();
    } catch (...) {
    }
    Forget();
}

void Query::Open() { Run(true); }

void Query::ExecQuery() { Run(false); }

void Query::Run(bool asSelect) {
    Close();
    if (!db_) throw Error(QStringLiteral("No database for the query"));
    if (!db_->Connected()) throw Error(QStringLiteral("Database not connected"));
    Transaction* tr = EffectiveTransaction();
    if (!tr) throw Error(QStringLiteral("No transaction for the query"));
    const QByteArray text = sql_.join(QLatin1Char('\n')).toUtf8();
    if (text.trimmed().isEmpty()) throw Error(QStringLiteral("Empty query"));
    // The work of a failed statement goes before anything else runs in its
    // transaction, or a later commit would carry it.
    if (tr->MustRollBack() && !tr->RollbackAfterFailure())
        throw StatementError(QStringLiteral("The work of a failed statement could not be undone"),
                             StatementFailure::Other);
    if (!tr->InTransaction()) tr->StartTransaction();

    const Api& api = Client();
    Status status;
    FB_API_HANDLE dbHandle = ToHandle(db_->handle_);
    FB_API_HANDLE trHandle = ToHandle(tr->Handle());
    FB_API_HANDLE stmt = 0;
    api.allocateStatement(&status, &dbHandle, &stmt);
    Check(api, status);
    handle_ = FromHandle(stmt);

    const unsigned short dialect = static_cast<unsigned short>(db_->SqlDialect());
    const QString sql = QString::fromUtf8(text);
    const QByteArray file = db_->DatabaseName().toUtf8();
    if (!InjectedFault("prepare", sql, file, status))
        api.prepare(&status, &trHandle, &stmt, 0, text.constData(), dialect, nullptr);
    if (status.Failed()) {
        const QString message = Message(api, status);
        const StatementFailure failure = ClassifyStatementFailure(status, file);
        Close();
        throw StatementError(message, failure);
    }

    const char items[] = {isc_info_sql_stmt_type};
    char info[16] = {};
    api.sqlInfo(&status, &stmt, sizeof items, items, sizeof info, info);
    int type = 0;
    if (!status.Failed() && info[0] == isc_info_sql_stmt_type) {
        const int len = static_cast<unsigned char>(info[1]) | (static_cast<unsigned char>(info[2]) << 8);
        for (int i = 0; i < len && i < 4; ++i) type |= static_cast<unsigned char>(info[3 + i]) << (8 * i);
    }
    const bool isSelect = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    if (asSelect && !isSelect) {
        Close();
        throw Error(QStringLiteral("The statement is not a select"));
    }

    if (!InjectedFault("execute", sql, file, status)) api.execute(&status, &trHandle, &stmt, SQLDA_VERSION1, nullptr);
    if (status.Failed()) {
        const QString message = Message(api, status);
        const StatementFailure failure = ClassifyStatementFailure(status, file);
        Close();
        throw StatementError(message, failure);
    }
    if (isSelect) {
        open_ = true;  // the cursor stays open until Close
    } else {
        Close();
    }
}

std::vector<QStringList> Query::FetchRows(int limit) {
    if (!open_ || !db_ || !db_->Connected()) throw Error(QStringLiteral("The query is not open"));
    const Api& api = Client();
    Status status;
    FB_API_HANDLE stmt = ToHandle(handle_);
    // The columns are asked for as text: the engine converts each value.
    constexpr short kWidth = 256;
    const auto describe = [&](short count) {
        std::vector<char> block(XSQLDA_LENGTH(std::max<short>(count, 1)), 0);
        auto* da = reinterpret_cast<XSQLDA*>(block.data());
        da->version = SQLDA_VERSION1;
        da->sqln = std::max<short>(count, 1);
        api.describe(&status, &stmt, SQLDA_VERSION1, da);
        Check(api, status);
        return block;
    };
    std::vector<char> block = describe(8);
    if (reinterpret_cast<XSQLDA*>(block.data())->sqld > reinterpret_cast<XSQLDA*>(block.data())->sqln)
        block = describe(reinterpret_cast<XSQLDA*>(block.data())->sqld);
    auto* da = reinterpret_cast<XSQLDA*>(block.data());
    const int columns = da->sqld;
    std::vector<std::vector<char>> data(columns, std::vector<char>(kWidth + 2));
    std::vector<short> nulls(columns, 0);
    for (int i = 0; i < columns; ++i) {
        XSQLVAR& v = da->sqlvar[i];
        v.sqltype = SQL_VARYING + 1;
        v.sqllen = kWidth;
        v.sqlscale = 0;
        v.sqlsubtype = 0;
        v.sqldata = data[i].data();
        v.sqlind = &nulls[i];
    }
    std::vector<QStringList> rows;
    while (static_cast<int>(rows.size()) < limit) {
        const ISC_STATUS result = api.fetch(&status, &stmt, SQLDA_VERSION1, da);
        if (result == 100) break;
        Check(api, status, db_->DatabaseName().toUtf8());
        QStringList row;
        for (int i = 0; i < columns; ++i) {
            if (nulls[i] < 0) {
                row << QString();
                continue;
            }
            const char* p = data[i].data();
            const int length = static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8);
            row << QString::fromUtf8(p + 2, std::min<int>(length, kWidth));
        }
        rows.push_back(row);
    }
    return rows;
}

// --- Library settings --------------------------------------------------------

namespace firebird {

void SetClientLibraryName(const QString& name) { LibraryName() = name; }

QString ClientLibraryName() { return LibraryName(); }

void SetEngineName(const QString& name) { EnginePluginName() = name; }

QString EngineName() { return EnginePluginName(); }

QString LockDirectory() {
    ChooseLockDirectory();
    return ChosenLockDirectory();
}

void SetFaultHook(FaultHook hook) { Fault() = std::move(hook); }

}  // namespace firebird

}  // namespace platform

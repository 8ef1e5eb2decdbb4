#include "setup/Upgrade.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <map>

#include "platform/core/Error.h"
#include "setup/Installation.h"

namespace upgrade {

namespace {

using installation::kCatchRec;
using installation::kMemoDb;

const QString kFishData = QStringLiteral("FISH_DATA");
const QString kSyubetu = QStringLiteral("SYUBETU");
const QString kInteger = QStringLiteral("INTEGER");

// A column's type as the system tables give it, in SQL words.
struct ColumnType {
    int type = 0, subType = 0, scale = 0, length = 0, precision = 0;
    bool IsInteger() const { return type == 8 && scale == 0 && subType == 0; }
    // VARCHAR of at least `length` characters.
    bool IsVarchar(int atLeast) const { return type == 37 && length >= atLeast; }
    QString Sql() const {
        const auto exact = [this](const char* plain) {
            if (scale == 0 && subType == 0) return QString::fromLatin1(plain);
            return QStringLiteral("%1(%2,%3)")
                .arg(subType == 2 ? QStringLiteral("DECIMAL") : QStringLiteral("NUMERIC"))
                .arg(precision)
                .arg(-scale);
        };
        switch (type) {
            case 7: return exact("SMALLINT");
            case 8: return exact("INTEGER");
            case 16: return exact("BIGINT");
            case 26: return exact("INT128");
            case 10: return QStringLiteral("FLOAT");
            case 27: return QStringLiteral("DOUBLE PRECISION");
            case 12: return QStringLiteral("DATE");
            case 13: return QStringLiteral("TIME");
            case 35: return QStringLiteral("TIMESTAMP");
            case 23: return QStringLiteral("BOOLEAN");
            case 14: return QStringLiteral("CHAR(%1)").arg(length);
            case 37: return QStringLiteral("VARCHAR(%1)").arg(length);
            case 261: return QStringLiteral("BLOB");
            default: return QStringLiteral("型コード %1").arg(type);
        }
    }
};

// The initial-data step writes nothing today, but it stands for filling the
// new table, so it is guarded like the statements.
constexpr std::array<StepInfo, 8> kSteps = {{
    {Step::Start, false},
    {Step::Backup, false},
    {Step::Check, false},
    {Step::AddFields, true},
    {Step::CreateTable, true},
    {Step::InitialData, true},
    {Step::CopyMemoDb, false},
    {Step::Recheck, false},
}};

}  // namespace

const StepInfo& Info(Step step) {
    return *std::find_if(kSteps.begin(), kSteps.end(), [step](const StepInfo& s) { return s.step == step; });
}

const QStringList& NewColumns() {
    static const QStringList columns = {
        QStringLiteral("TIME1_L"), QStringLiteral("TIME1_T"), QStringLiteral("TIME1_W"), QStringLiteral("TIME1_H"),
        QStringLiteral("TIME2_L"), QStringLiteral("TIME2_T"), QStringLiteral("TIME2_W"), QStringLiteral("TIME2_H"),
        QStringLiteral("TIME3_L"), QStringLiteral("TIME3_T"), QStringLiteral("TIME3_W"), QStringLiteral("TIME3_H")};
    return columns;
}

const std::vector<TableColumn>& SyubetuColumns() {
    static const std::vector<TableColumn> columns = {{QStringLiteral("S00_NO"), kInteger},
                                                     {QStringLiteral("S01_SYUBETU"), QStringLiteral("VARCHAR(20)")}};
    return columns;
}

QString FieldTestSql() { return QStringLiteral(" select TIME1_L from FISH_DATA "); }

QString TableTestSql() { return QStringLiteral(" select * from SYUBETU "); }

QString FishDataTestSql() { return QStringLiteral(" select * from FISH_DATA "); }

QString AddFieldsSql(const QStringList& columns) {
    QStringList clauses;
    for (const QString& column : columns.isEmpty() ? NewColumns() : columns)
        clauses << QStringLiteral("add  ") + column + QStringLiteral("\tINTEGER");
    return QStringLiteral(" alter table FISH_DATA   ") + clauses.join(QStringLiteral(",  ")) + QStringLiteral("  ");
}

QString CreateTableSql() {
    return QStringLiteral(" CREATE TABLE SYUBETU     ( S00_NO\tINTEGER,       S01_SYUBETU\tVARCHAR(20) )");
}

QString AddTableColumnsSql(const QStringList& columns) {
    QStringList clauses;
    for (const TableColumn& c : SyubetuColumns())
        if (columns.contains(c.name)) clauses << QStringLiteral("add  ") + c.name + QLatin1Char('\t') + c.type;
    return QStringLiteral(" alter table SYUBETU   ") + clauses.join(QStringLiteral(",  ")) + QStringLiteral("  ");
}

QString StructureSql() {
    return QStringLiteral(
        " select cast(trim(rf.RDB$RELATION_NAME) as varchar(63)), cast(trim(rf.RDB$FIELD_NAME) as varchar(63)),"
        " f.RDB$FIELD_TYPE, coalesce(f.RDB$FIELD_SUB_TYPE, 0), coalesce(f.RDB$FIELD_SCALE, 0),"
        " coalesce(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH, 0), coalesce(f.RDB$FIELD_PRECISION, 0)"
        " from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
        " where rf.RDB$RELATION_NAME in ('FISH_DATA', 'SYUBETU')"
        " order by rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION ");
}

std::vector<Step> StepsAfterCheck(const CheckFindings& found) {
    std::vector<Step> steps;
    if (found.NothingMissing() || found.notCatchRecords) return steps;
    if (found.FieldsMissing()) steps.push_back(Step::AddFields);
    if (found.TableIncomplete()) {
        steps.push_back(Step::CreateTable);
        steps.push_back(Step::InitialData);
    }
    if (found.memoDbMissing) steps.push_back(Step::CopyMemoDb);
    steps.push_back(Step::Recheck);
    return steps;
}

bool BackupResult::WorthRetrying() const {
    const auto failed = [](const FileBackup& f) {
        return f.outcome == FileBackup::InUse || f.outcome == FileBackup::Failed;
    };
    return !folderError.isEmpty() || failed(data) || failed(memo);
}

Runner::Runner(QString instDir, QString startDir)
    : instDir_(std::move(instDir)), startDir_(std::move(startDir)), tr_(&db_), query_(&db_, &tr_) {
    // Fixed parameters, no login dialog, dialect 3, the one transaction as
    // default. Not attached until the start.
    db_.SetParams({QStringLiteral("user_name=tdu"), QStringLiteral("password=9274")});
    db_.SetSqlDialect(3);
    db_.SetDefaultTransaction(&tr_);
}

Runner::~Runner() { Release(); }

QString Runner::KeptName(const QString& name, const QDateTime& when) {
    const QFileInfo info(name);
    return info.completeBaseName() + QLatin1Char('_') + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QLatin1Char('.') + info.suffix();
}

std::optional<Step> Runner::NextAfter(Step step) const {
    if (!lastCheck_) return std::nullopt;
    const std::vector<Step> steps = StepsAfterCheck(*lastCheck_);
    if (step == Step::Check) return steps.empty() ? std::nullopt : std::optional<Step>(steps.front());
    const auto it = std::find(steps.begin(), steps.end(), step);
    if (it == steps.end() || it + 1 == steps.end()) return std::nullopt;
    return *(it + 1);
}

bool Runner::AsksBeforeChange(Step step) const {
    return Info(step).changesCatchRecords && !backupMade_ && !changeAgreed_;
}

void Runner::AnswerChangeWithoutBackup(bool yes) {
    changeAgreed_ = yes;
    if (!yes) available_.insert(Step::Backup);
}

void Runner::Advance(Step step) {
    available_.erase(step);
    if (const std::optional<Step> next = NextAfter(step)) available_.insert(*next);
}

void Runner::Release() noexcept {
    try {
        db_.Disconnect();
    } catch (...) {
    }
}

OpenResult Runner::EnsureOpen() {
    OpenResult r;
    if (db_.Connected()) return r;
    try {
        db_.SetDatabaseName(installation::InstFile(instDir_, kCatchRec));
        db_.Connect();
    } catch (const platform::ConnectError& e) {
        r.ok = false;
        r.failure = e.Failure();
        r.engineText = e.Message();
        r.structure = e.Structure();
    } catch (...) {
        r.ok = false;
        r.engineText = platform::CurrentExceptionText();
    }
    return r;
}

void Runner::SetStatement(const QString& sql) {
    query_.Close();
    query_.SQL() = QStringList{sql};
}

std::optional<platform::StatementError> Runner::TestSelect(const QString& sql) {
    try {
        SetStatement(sql);
        query_.Open();
        return std::nullopt;
    } catch (const platform::StatementError& e) {
        query_.CloseQuietly();
        return e;
    } catch (...) {
        query_.CloseQuietly();
        return platform::StatementError(platform::CurrentExceptionText(), platform::StatementFailure::Other);
    }
}

Runner::Inspection Runner::Inspect() {
    Inspection i;
    CheckFindings& f = i.found;
    std::map<QString, std::map<QString, ColumnType>> tables;
    try {
        SetStatement(StructureSql());
        query_.Open();
        for (const QStringList& row : query_.FetchRows()) {
            if (row.size() < 7) continue;
            ColumnType t;
            t.type = row[2].toInt();
            t.subType = row[3].toInt();
            t.scale = row[4].toInt();
            t.length = row[5].toInt();
            t.precision = row[6].toInt();
            tables[row[0]][row[1]] = t;
        }
        query_.CloseQuietly();
    } catch (const platform::StatementError& e) {
        i.failure = e;
    } catch (...) {
        i.failure = platform::StatementError(platform::CurrentExceptionText(), platform::StatementFailure::Other);
    }
    if (i.failure) {
        // A structure that cannot be read counts as missing: the steps that
        // follow will tell what is wrong when they cannot add it.
        query_.CloseQuietly();
        f.missingColumns = NewColumns();
        f.tableMissing = true;
    } else if (!tables.count(kFishData)) {
        // A database of something else: nothing of the upgrade belongs in it.
        f.notCatchRecords = true;
        f.missingColumns = NewColumns();
        f.tableMissing = !tables.count(kSyubetu);
    } else {
        const auto& fish = tables[kFishData];
        for (const QString& column : NewColumns()) {
            const auto it = fish.find(column);
            if (it == fish.end())
                f.missingColumns << column;
            else if (!it->second.IsInteger())
                f.wrongTypes.push_back({kFishData, column, it->second.Sql(), kInteger});
        }
        if (!tables.count(kSyubetu)) {
            f.tableMissing = true;
        } else {
            const auto& syubetu = tables[kSyubetu];
            for (const TableColumn& c : SyubetuColumns()) {
                const auto it = syubetu.find(c.name);
                if (it == syubetu.end()) {
                    f.missingTableColumns << c.name;
                    continue;
                }
                // The kind's name wants text of twenty characters; a longer
                // one holds it as well.
                const bool right = c.type == kInteger ? it->second.IsInteger() : it->second.IsVarchar(20);
                if (!right) f.wrongTypes.push_back({kSyubetu, c.name, it->second.Sql(), c.type});
            }
        }
    }
    const QString memo = installation::InstFile(instDir_, kMemoDb);
    f.memoDbKind = platform::NonRegularKind(memo);
    f.memoDbMissing = f.memoDbKind.isEmpty() && !platform::FileExists(memo);
    if (!f.memoDbMissing && f.memoDbKind.isEmpty())
        if (const std::optional<platform::StructureVersion> v = platform::ReadStructureVersion(memo);
            v && !v->Supported())
            f.memoDbStructure = v;
    return i;
}

StatementResult Runner::Execute(const QString& sql, const QString& test) {
    StatementResult r;
    r.open = EnsureOpen();
    if (!r.open.ok) return r;
    try {
        SetStatement(sql);
        query_.ExecQuery();
        tr_.CommitRetaining();
        r.ok = true;
        return r;
    } catch (const platform::StatementError& e) {
        r.failure = e.Failure();
        r.engineText = e.Message();
    } catch (...) {
        r.engineText = platform::CurrentExceptionText();
    }
    // Metadata statements leave rows in the system tables until their
    // transaction ends: without the roll-back a second try would meet the
    // first one's rows.
    query_.CloseQuietly();
    tr_.RollbackAfterFailure();
    // The attachment goes too: a roll-back that did not go through is
    // finished by the engine when the attachment is dropped, the file is
    // free for other programs, and the next press attaches afresh.
    Release();
    // The window is closing: nobody waits for a look at what is left.
    if (Abandoned()) {
        r.left = StatementResult::Left::Unknown;
        return r;
    }
    // What the database holds now, as any program attaching would see it.
    if (EnsureOpen().ok) {
        const std::optional<platform::StatementError> missing = TestSelect(test);
        r.left = !missing                                                          ? StatementResult::Left::Change
                 : missing->Failure() == platform::StatementFailure::MissingObject ? StatementResult::Left::Nothing
                                                                                   : StatementResult::Left::Unknown;
        query_.CloseQuietly();
        tr_.RollbackAfterFailure();
        Release();
    } else {
        r.left = StatementResult::Left::Unknown;
    }
    return r;
}

StartResult Runner::Start() {
    touched_ = true;
    available_.insert(Step::Backup);
    StartResult r;
    // Anything under the name counts as found: the attachment then says what
    // it is, when it is no database file.
    const QString catchRec = installation::InstFile(instDir_, kCatchRec);
    r.catchRecFound = platform::FileExists(catchRec) || !platform::NonRegularKind(catchRec).isEmpty();
    if (r.catchRecFound) {
        Release();
        r.open = EnsureOpen();
    }
    // The programs are copied whatever became of the database, so that a
    // later retry of any step finds them in place.
    platform::CopyOptions options;
    options.cancel = &abandoned_;
    for (const QString& name : {installation::kTidebook, installation::kTacklepad}) {
        if (Abandoned()) break;
        const QString target = installation::InstFile(instDir_, name);
        r.copies.push_back({target, platform::CopyFile(installation::SourceFile(startDir_, name), target,
                                                       platform::CopyMode::Replace, options)});
    }
    return r;
}

FileBackup Runner::BackUpFile(const QString& name, const QString& folderError, const QDateTime& now) {
    FileBackup f;
    f.name = name;
    const QString source = installation::InstFile(instDir_, name);
    if (const QString kind = platform::NonRegularKind(source); !kind.isEmpty()) {
        f.outcome = FileBackup::Failed;
        f.cause = platform::Cause::NotARegularFile;
        f.reason = kind + QStringLiteral("で、通常のファイルではありません");
        return f;
    }
    if (!platform::FileExists(source)) {
        f.outcome = FileBackup::SourceMissing;
        return f;
    }
    if (!folderError.isEmpty()) {
        f.outcome = FileBackup::Failed;
        return f;
    }
    platform::CopyOptions options;
    options.lockSource = true;
    options.keepReplacedAs = KeptName(name, now);
    options.cancel = &abandoned_;
    const platform::CopyResult c =
        platform::CopyFile(source, installation::BackFile(instDir_, name), platform::CopyMode::Replace, options);
    switch (c.status) {
        case platform::CopyStatus::Copied:
            f.outcome = FileBackup::Copied;
            f.keptAs = c.keptAs;
            break;
        case platform::CopyStatus::SourceInUse: f.outcome = FileBackup::InUse; break;
        default:
            f.outcome = FileBackup::Failed;
            f.reason = c.error;
            f.cause = platform::CauseOfErrno(c.errorCode);
            break;
    }
    return f;
}

BackupResult Runner::Backup(const QDateTime& now) {
    touched_ = true;
    BackupResult r;
    // The engine may hold pages of an attached file that are not on disk
    // yet: the files are copied while this program holds no attachment.
    const bool reattach = db_.Connected();
    if (reattach) Release();

    const QString back = platform::JoinPath(instDir_, installation::kBackFolder);
    if (!platform::DirectoryExists(back)) {
        QString error;
        int err = 0;
        if (!platform::CreateDirectory(back, &error, &err)) {
            r.folderError = error;
            r.folderCause = platform::CauseOfErrno(err);
        }
    }
    // A copy cut short earlier (the program killed meanwhile) left its
    // temporary file: those go first, so that they take no room from the new
    // copies.
    if (r.folderError.isEmpty())
        for (const QString& name : {kCatchRec, kMemoDb})
            platform::RemoveCopyLeftovers(installation::BackFile(instDir_, name));
    r.data = BackUpFile(kCatchRec, r.folderError, now);
    r.memo = BackUpFile(kMemoDb, r.folderError, now);
    if (r.data.outcome == FileBackup::Copied) backupMade_ = true;

    if (reattach && !Abandoned()) {
        r.reopened = true;
        r.reopen = EnsureOpen();
    }
    available_.insert(Step::Check);
    // A backup that can succeed when pressed again stays at hand.
    if (r.WorthRetrying())
        available_.insert(Step::Backup);
    else
        available_.erase(Step::Backup);
    return r;
}

CheckResult Runner::Check() {
    touched_ = true;
    CheckResult r;
    r.open = EnsureOpen();
    if (!r.open.ok) {
        // A database that cannot be opened is not one that lacks everything.
        completed_ = false;
        return r;
    }
    // A test that fails counts as missing: the steps that follow will tell
    // what is wrong when they cannot add it.
    r.found = Inspect().found;
    lastCheck_ = r.found;
    completed_ = r.found.Complete();
    Advance(Step::Check);
    // No step of this window needs the database any more (it is up to date,
    // or not a catch-record database at all): the file is free for other
    // programs at once, not only when the window closes.
    if (StepsAfterCheck(r.found).empty()) Release();
    return r;
}

// The columns still missing, read afresh: what another program or an
// earlier try added since the check is not added twice. The last check's
// findings when the structure cannot be read now.
CheckFindings Runner::Missing() {
    if (EnsureOpen().ok) {
        const Inspection i = Inspect();
        if (!i.failure) return i.found;
    }
    return lastCheck_ ? *lastCheck_ : CheckFindings{};
}

StatementResult Runner::AddFields() {
    touched_ = true;
    const QStringList columns = Missing().missingColumns;
    StatementResult r;
    if (columns.isEmpty()) {
        r.open = EnsureOpen();
        r.ok = r.open.ok;
    } else {
        // Opens only when every column of the statement is there.
        r = Execute(AddFieldsSql(columns), QStringLiteral(" select ") + columns.join(QStringLiteral(", ")) +
                                               QStringLiteral(" from FISH_DATA "));
    }
    if (r.ok) {
        fieldsAdded_ = true;
        Advance(Step::AddFields);
    }
    return r;
}

StatementResult Runner::CreateTable() {
    touched_ = true;
    const CheckFindings missing = Missing();
    StatementResult r;
    if (missing.tableMissing) {
        r = Execute(CreateTableSql(), TableTestSql());
    } else if (!missing.missingTableColumns.isEmpty()) {
        r = Execute(AddTableColumnsSql(missing.missingTableColumns),
                    QStringLiteral(" select ") + missing.missingTableColumns.join(QStringLiteral(", ")) +
                        QStringLiteral(" from SYUBETU "));
    } else {
        r.open = EnsureOpen();
        r.ok = r.open.ok;
    }
    if (r.ok) {
        tableAdded_ = true;
        Advance(Step::CreateTable);
    }
    return r;
}

void Runner::Abandon() noexcept {
    abandoned_ = true;
    db_.CancelOperation();
}

void Runner::InitialData() {
    touched_ = true;
    Advance(Step::InitialData);
}

platform::CopyResult Runner::CopyMemoDb() {
    touched_ = true;
    // An existing memo database is never replaced, not even one that
    // appeared after the check.
    Advance(Step::CopyMemoDb);
    platform::CopyOptions options;
    options.cancel = &abandoned_;
    return platform::CopyFile(installation::SourceFile(startDir_, kMemoDb), installation::InstFile(instDir_, kMemoDb),
                              platform::CopyMode::NoReplace, options);
}

RecheckResult Runner::Recheck() {
    touched_ = true;
    RecheckResult r;
    r.open = EnsureOpen();
    // Another round from the start is offered unless everything is done.
    available_.insert(Step::Start);
    if (!r.open.ok) {
        completed_ = false;
        return r;
    }
    const Inspection i = Inspect();
    r.found = i.found;
    // Missing after a step said it was added, or failing as a damaged file
    // does: another pass would only find the same.
    const bool addedMissing = (fieldsAdded_ && r.found.FieldsMissing()) || (tableAdded_ && r.found.TableIncomplete());
    if (addedMissing || (i.failure && i.failure->Failure() == platform::StatementFailure::Damaged)) {
        r.damageSuspected = true;
        if (i.failure) r.engineText = i.failure->Message();
    }
    completed_ = r.Complete();
    if (completed_) {
        available_.erase(Step::Start);
        available_.erase(Step::Recheck);
        Release();
    }
    return r;
}

}  // namespace upgrade

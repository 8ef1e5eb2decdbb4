#include "setup/Upgrade.h"

#include <QFileInfo>
#include <algorithm>
#include <array>

#include "platform/core/Error.h"
#include "setup/Installation.h"

namespace upgrade {

namespace {

using installation::kCatchRec;
using installation::kMemoDb;

const char* const kNewColumns[] = {"TIME1_L", "TIME1_T", "TIME1_W", "TIME1_H", "TIME2_L", "TIME2_T",
                                   "TIME2_W", "TIME2_H", "TIME3_L", "TIME3_T", "TIME3_W", "TIME3_H"};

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

QString FieldTestSql() { return QStringLiteral(" select TIME1_L from FISH_DATA "); }

QString TableTestSql() { return QStringLiteral(" select * from SYUBETU "); }

QString FishDataTestSql() { return QStringLiteral(" select * from FISH_DATA "); }

QString AddFieldsSql() {
    QStringList clauses;
    for (const char* column : kNewColumns)
        clauses << QStringLiteral("add  ") + QLatin1String(column) + QStringLiteral("\tINTEGER");
    return QStringLiteral(" alter table FISH_DATA   ") + clauses.join(QStringLiteral(",  ")) + QStringLiteral("  ");
}

QString CreateTableSql() {
    return QStringLiteral(" CREATE TABLE SYUBETU     ( S00_NO\tINTEGER,       S01_SYUBETU\tVARCHAR(20) )");
}

std::vector<Step> StepsAfterCheck(const CheckFindings& found) {
    std::vector<Step> steps;
    if (found.NothingMissing() || found.notCatchRecords) return steps;
    if (found.fieldsMissing) steps.push_back(Step::AddFields);
    if (found.tableMissing) {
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
    i.fieldsFailure = TestSelect(FieldTestSql());
    i.tableFailure = TestSelect(TableTestSql());
    i.found.fieldsMissing = i.fieldsFailure.has_value();
    i.found.tableMissing = i.tableFailure.has_value();
    // A missing column is what the upgrade adds; a missing table is a
    // database of something else.
    if (i.fieldsFailure && i.fieldsFailure->Failure() == platform::StatementFailure::MissingObject) {
        const std::optional<platform::StatementError> table = TestSelect(FishDataTestSql());
        i.found.notCatchRecords = table && table->Failure() == platform::StatementFailure::MissingObject;
    }
    const QString memo = installation::InstFile(instDir_, kMemoDb);
    i.found.memoDbKind = platform::NonRegularKind(memo);
    i.found.memoDbMissing = i.found.memoDbKind.isEmpty() && !platform::FileExists(memo);
    if (!i.found.memoDbMissing && i.found.memoDbKind.isEmpty())
        if (const std::optional<platform::StructureVersion> v = platform::ReadStructureVersion(memo);
            v && !v->Supported())
            i.found.memoDbStructure = v;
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

StatementResult Runner::AddFields() {
    touched_ = true;
    StatementResult r = Execute(AddFieldsSql(), FieldTestSql());
    if (r.ok) {
        fieldsAdded_ = true;
        Advance(Step::AddFields);
    }
    return r;
}

StatementResult Runner::CreateTable() {
    touched_ = true;
    StatementResult r = Execute(CreateTableSql(), TableTestSql());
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
    const auto note = [&](const std::optional<platform::StatementError>& failure, bool added) {
        if (!failure || !(added || failure->Failure() == platform::StatementFailure::Damaged)) return;
        r.damageSuspected = true;
        if (r.engineText.isEmpty()) r.engineText = failure->Message();
    };
    note(i.fieldsFailure, fieldsAdded_);
    note(i.tableFailure, tableAdded_);
    completed_ = r.Complete();
    if (completed_) {
        available_.erase(Step::Start);
        available_.erase(Step::Recheck);
        Release();
    }
    return r;
}

}  // namespace upgrade

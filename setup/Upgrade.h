#pragma once
// The upgrade of a Catchfile installation, apart from any window. Each step
// is a function that does its work and returns what came of it, and the
// runner says which steps are open to the user after it (Available); the
// words are Narration's, and the upgrade window only shows them and enables
// what is available. The runner writes no text for the user. The runner holds the one
// connection to CATCHREC.FDB, and what the steps so far have found and done:
// the last check decides which steps follow, the backups made decide whether
// a step that changes the database needs a question first, and what a step
// added decides whether a recheck that misses it points to a damaged file.
//
// Safety rules that every step keeps:
//  - a database file is copied only while no program has it open (the copy
//    holds the file locked as the engine does, and this runner lets go of it
//    for the copy), so that a backup is never torn;
//  - a backup never replaces the earlier one: that one is kept in Back under
//    a dated name;
//  - a statement that fails is rolled back before the step returns, so that
//    pressing the step again starts from the database as it was;
//  - nothing escapes a step as an exception: every failure is in its result.

#include <QDateTime>
#include <QString>
#include <atomic>
#include <optional>
#include <set>
#include <vector>

#include "platform/installer/Database.h"
#include "platform/installer/Files.h"

namespace upgrade {

enum class Step { Start, Backup, Check, AddFields, CreateTable, InitialData, CopyMemoDb, Recheck };

// What a step is: the steps as data.
struct StepInfo {
    Step step;
    bool changesCatchRecords;  // wants a backup of CATCHREC.FDB first
};
const StepInfo& Info(Step step);

// The twelve INTEGER columns that the upgrade adds to FISH_DATA, in order.
const QStringList& NewColumns();
// The two columns of SYUBETU, and the type each is made with.
struct TableColumn {
    QString name;
    QString type;  // "INTEGER", "VARCHAR(20)"
};
const std::vector<TableColumn>& SyubetuColumns();

// The statements, exactly as they are sent.
QString FieldTestSql();
QString TableTestSql();
// Opens only when FISH_DATA is there.
QString FishDataTestSql();
// Adds `columns` (of the twelve) to FISH_DATA in one statement; all twelve
// when none are named.
QString AddFieldsSql(const QStringList& columns = {});
QString CreateTableSql();
// Adds the named columns of SYUBETU to a SYUBETU that lacks them.
QString AddTableColumnsSql(const QStringList& columns);
// Lists the columns of FISH_DATA and SYUBETU with their types, read from the
// system tables: table, column, type code, subtype, scale, length.
QString StructureSql();

// A column that is there with a type other than the upgrade's.
struct WrongType {
    QString table;
    QString column;
    QString found;     // the type it has, in SQL ("VARCHAR(10)")
    QString expected;  // "INTEGER"
    bool operator==(const WrongType& o) const {
        return table == o.table && column == o.column && found == o.found && expected == o.expected;
    }
};

// What the structure check found missing.
struct CheckFindings {
    // The columns of the twelve that FISH_DATA lacks, in their order.
    QStringList missingColumns;
    bool tableMissing = false;  // no SYUBETU
    // SYUBETU is there without these of its two columns.
    QStringList missingTableColumns;
    // Columns of the upgrade that are there with another type: told, never
    // changed (a change of type could lose what they hold).
    std::vector<WrongType> wrongTypes;
    bool memoDbMissing = false;  // TIDEJOURNAL.FDB
    // CATCHREC.FDB has no FISH_DATA at all: not a catch-record database
    // (another program's file, or the memo database in the wrong place).
    // Nothing is to be added to it.
    bool notCatchRecords = false;
    // TIDEJOURNAL.FDB is there but written by another engine version, which
    // this program's engine cannot open.
    std::optional<platform::StructureVersion> memoDbStructure;
    // What stands under the name TIDEJOURNAL.FDB when it is not a regular
    // file ("名前付きパイプ", "フォルダー", …): no memo database, and none can
    // be copied in while it is there.
    QString memoDbKind;

    // One or more of the twelve columns are missing.
    bool FieldsMissing() const { return !missingColumns.isEmpty(); }
    // SYUBETU, or a column of it, is missing.
    bool TableIncomplete() const { return tableMissing || !missingTableColumns.isEmpty(); }
    // The check code: 1 for the fields, 10 for the table, 100 for the memo
    // database, added up.
    int Code() const { return (FieldsMissing() ? 1 : 0) + (TableIncomplete() ? 10 : 0) + (memoDbMissing ? 100 : 0); }
    bool NothingMissing() const { return !FieldsMissing() && !TableIncomplete() && !memoDbMissing; }
    // Everything in place with its type, and both databases of a structure
    // the engine opens.
    bool Complete() const {
        return NothingMissing() && wrongTypes.empty() && !notCatchRecords && !memoDbStructure && memoDbKind.isEmpty();
    }
};

// The steps after a check with these findings, in order, ending with the
// recheck; none when nothing is missing, and none for a database that is not
// a catch-record database.
std::vector<Step> StepsAfterCheck(const CheckFindings& found);

// The attachment to CATCHREC.FDB: made, or why not.
struct OpenResult {
    bool ok = true;
    platform::OpenFailure failure = platform::OpenFailure::Other;
    QString engineText;  // the engine's own words, when refused
    // OtherStructure: what the file's header says.
    std::optional<platform::StructureVersion> structure;
};

struct ProgramCopy {
    QString target;
    platform::CopyResult result;
};

struct StartResult {
    bool catchRecFound = false;
    OpenResult open;                  // when it was found
    std::vector<ProgramCopy> copies;  // Tidebook.exe, then Tacklepad.exe
};

// What the backup did with one database file.
struct FileBackup {
    enum Outcome { Copied, SourceMissing, InUse, Failed };
    QString name;
    Outcome outcome = Failed;
    QString reason;                                 // the copy's reason in words, when Failed
    platform::Cause cause = platform::Cause::None;  // and its cause
    QString keptAs;                                 // where the earlier backup went, when one was replaced
};

struct BackupResult {
    QString folderError;  // why Back could not be made; empty when it is there
    platform::Cause folderCause = platform::Cause::None;
    FileBackup data;        // CATCHREC.FDB
    FileBackup memo;        // TIDEJOURNAL.FDB
    bool reopened = false;  // it had been attached, and attaching again was tried
    OpenResult reopen;
    // 0 when CATCHREC.FDB was copied, else 1; 0 when TIDEJOURNAL.FDB was
    // copied, else 10.
    int BackData() const { return data.outcome == FileBackup::Copied ? 0 : 1; }
    int BackMemo() const { return memo.outcome == FileBackup::Copied ? 0 : 10; }
    // A copy was refused or failed (a file that is not there is no failure):
    // the backup is worth another try.
    bool WorthRetrying() const;
};

// A statement step: done, or why not. When the database could not be
// opened, `open` says why and no statement ran.
struct StatementResult {
    OpenResult open;
    bool ok = false;
    platform::StatementFailure failure = platform::StatementFailure::Other;
    QString engineText;
    // After a failure: what the database holds of the step's change, read
    // back after the roll-back through a fresh attachment.
    enum class Left { Nothing, Change, Unknown };
    Left left = Left::Nothing;
};

struct CheckResult {
    OpenResult open;  // not ok: no check was made
    CheckFindings found;
};

struct RecheckResult {
    OpenResult open;  // not ok: no recheck was made
    CheckFindings found;
    // Something that a step of this upgrade reported as added is missing, or
    // a test failed in a way that points to a damaged file: another pass
    // would only find the same.
    bool damageSuspected = false;
    QString engineText;  // of the test that failed, when damage is suspected
    bool Complete() const { return open.ok && found.Complete(); }
};

class Runner {
public:
    // `instDir`: the installation folder; `startDir`: the folder holding
    // CopyFiles.
    Runner(QString instDir, QString startDir);
    ~Runner();  // lets go of the database
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Attaches to CATCHREC.FDB afresh (when it is there) and copies the two
    // programs in, replacing them.
    StartResult Start();
    // Copies both databases into Back; the earlier backups are kept under
    // dated names. `now` names them.
    BackupResult Backup(const QDateTime& now = QDateTime::currentDateTime());
    CheckResult Check();
    StatementResult AddFields();
    StatementResult CreateTable();
    // The initial data: nothing is written.
    void InitialData();

    // The window is closing while a step runs on another thread: that step
    // stops as soon as it can (the engine's call is cancelled, a copy stops
    // within a chunk), its work rolled back or removed, and it returns.
    // Safe to call from any thread; the runner is then only to be destroyed.
    void Abandon() noexcept;
    bool Abandoned() const { return abandoned_.load(); }
    // Copies TIDEJOURNAL.FDB from CopyFiles, never over an existing one.
    platform::CopyResult CopyMemoDb();
    RecheckResult Recheck();

    // The step may be taken now: the chain from the start to the recheck,
    // and the retries that a result leaves open (a failed step stays, and
    // the steps after it wait for it).
    bool Available(Step step) const { return available_.count(step) != 0; }
    // A step that changes CATCHREC.FDB while no backup of it was made and
    // no change without one was agreed to: the user is asked first.
    bool AsksBeforeChange(Step step) const;
    // The answer to that question. No: nothing is changed, and the backup is
    // offered again.
    void AnswerChangeWithoutBackup(bool yes);

    // The last check's findings; none before the first check.
    const std::optional<CheckFindings>& LastCheck() const { return lastCheck_; }
    // The step that follows `step` by the last check; none at the end.
    std::optional<Step> NextAfter(Step step) const;
    // CATCHREC.FDB was copied into Back by this runner.
    bool BackupMade() const { return backupMade_; }
    // The last check or recheck found everything in place.
    bool Completed() const { return completed_; }
    // A step has run.
    bool Touched() const { return touched_; }

    const QString& InstDir() const { return instDir_; }
    const QString& StartDir() const { return startDir_; }
    // The dated name under which an earlier backup of `name` is kept.
    static QString KeptName(const QString& name, const QDateTime& when);

    // The connection, for tests that look at it.
    platform::Database& Connection() { return db_; }

private:
    OpenResult EnsureOpen();
    // Lets go of the database, its open statement closed with it; a failure
    // to detach is of no use to anyone.
    void Release() noexcept;
    void SetStatement(const QString& sql);
    // Runs a select; the failure when it raised one.
    std::optional<platform::StatementError> TestSelect(const QString& sql);
    // What the check and the recheck look for, in an open database: the
    // columns of FISH_DATA and SYUBETU with their types, and the memo
    // database. A structure that cannot be read counts as all missing, and
    // its failure is kept for the recheck.
    struct Inspection {
        CheckFindings found;
        std::optional<platform::StatementError> failure;
    };
    Inspection Inspect();
    CheckFindings Missing();
    // Runs a changing statement and commits it. On failure the work is
    // rolled back, the attachment let go (and with it the file's lock), and
    // `test` (a select that opens only when the change is there) tells, on
    // a fresh attachment, what the database holds.
    StatementResult Execute(const QString& sql, const QString& test);
    FileBackup BackUpFile(const QString& name, const QString& folderError, const QDateTime& now);

    QString instDir_;
    QString startDir_;
    // Declared in this order so that the query and the transaction go before
    // the connection.
    platform::Database db_;
    platform::Transaction tr_;
    platform::Query query_;

    std::optional<CheckFindings> lastCheck_;
    bool backupMade_ = false;
    bool completed_ = false;
    bool touched_ = false;
    bool changeAgreed_ = false;
    std::atomic<bool> abandoned_{false};
    std::set<Step> available_ = {Step::Start};
    // `step` is done: it closes, and the one after it by the last check opens.
    void Advance(Step step);
    // What steps of this runner reported as added.
    bool fieldsAdded_ = false;
    bool tableAdded_ = false;
};

}  // namespace upgrade

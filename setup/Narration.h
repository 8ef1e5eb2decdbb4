#pragma once
// What the upgrade window says about each step's result, apart from any
// widget: the memo lines in order, and the message boxes to show after them.
// The runner (Upgrade.h) does the work and says which steps come next; this
// turns its results into words; the window shows both.

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/core/Dialogs.h"
#include "platform/installer/Files.h"
#include "setup/Upgrade.h"

namespace upgrade {

// What the window shows for one result. A box's caption is left to the
// window (the application's title).
struct Told {
    QStringList lines;
    std::vector<platform::MessageBoxRequest> boxes;
};

// The memo separator: a line of four spaces.
QString Separator();

// The button's words for each step, as the first line of a box names it.
QString StepName(Step step);

class Narration {
public:
    // `instDir`: the installation folder, for the paths the user reads.
    explicit Narration(QString instDir);

    Told Start(const StartResult& r) const;
    Told Backup(const BackupResult& r) const;
    Told Check(const CheckResult& r) const;
    // The field step or the table step.
    Told Statement(Step step, const StatementResult& r) const;
    Told MemoCopy(const platform::CopyResult& r) const;
    Told Recheck(const RecheckResult& r) const;
    // The question before a change without a backup ("はい" first, "いいえ"
    // the default), and what is said when the answer is no.
    platform::MessageBoxRequest AskChangeWithoutBackup() const;
    Told ChangeRefused() const;

private:
    // A database that could not be opened at `step`: a memo line and a box.
    void TellOpenFailure(Step step, const OpenResult& open, Told& told) const;
    void TellMemoStructure(Step step, const platform::StructureVersion& v, Told& told) const;
    // TIDEJOURNAL.FDB is `kind` (a pipe, a folder…), not a file.
    void TellMemoKind(Step step, const QString& kind, Told& told) const;
    QString Shown(const QString& name) const;

    QString instDir_;
};

}  // namespace upgrade

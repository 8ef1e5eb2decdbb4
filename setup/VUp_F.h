#pragma once
// The upgrade window: turns a Catchfile installation in Inst_Dir into a
// Tidebook one. One button a step, each enabling the next: start (copy the
// two programs, connect to CATCHREC.FDB), back up both databases into Back,
// check what is missing, add the twelve FISH_DATA columns, create SYUBETU,
// the initial-data step, copy in the memo database, recheck. The work itself
// is done by upgrade::Runner; the window tells each result in the memo box,
// shows what went wrong in a message box, and enables the buttons.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

#include "setup/Main_F.h"
#include "setup/Upgrade.h"
#include "ui_VUp_F.h"

class QPushButton;

class TVUpF : public QDialog, public Ui::TVUpF {
    Q_OBJECT

public:
    explicit TVUpF(QWidget* parent = nullptr);
    ~TVUpF() override;

    // True when the last check or recheck found the fields, the table and the
    // memo database in place.
    bool UpgradeCompleted() const { return FRunner->Completed(); }
    // How the window ended, for the launcher.
    PathOutcome Outcome() const;

    // The lines of the memo box, as added.
    QStringList MemoLines() const;
    // The last check's code (0 before the first check) and the last backup's
    // two codes.
    int CheckCode() const;
    int BackData() const { return FBackData; }
    int BackMemo() const { return FBackMemo; }

    // The handlers (public so that tests can drive them like a user would).
    void FormShow();
    void Btn_V_UpClick();
    void Btn_DBBackClick();
    void Btn_DBCheckClick();
    void Btn_FieldAddClick();
    void Btn_TableAddClick();
    void Btn_DataAddClick();
    void Btn_MemoAddClick();
    void Btn_AllCheckClick();
    void Btn_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddLine(const QString& line);
    void AddSeparator();
    QPushButton* ButtonOf(upgrade::Step step) const;
    // Enables the step that follows `step` by the last check.
    void EnableNext(upgrade::Step step);
    // Tells a database that could not be opened: a memo line and a message
    // box naming the step and the cause. False then.
    bool TellOpened(upgrade::Step step, const upgrade::OpenResult& open);
    void ShowOpenFailure(upgrade::Step step, const upgrade::OpenResult& open);
    // Shows why a statement step failed: a Japanese line first naming the
    // step and the cause, what the database holds now, the engine's text
    // below it (its paths as the user knows them).
    void ShowStatementFailure(upgrade::Step step, const upgrade::StatementResult& result);
    // Tells a memo database of another engine version: a memo line and a
    // box saying what to do.
    void TellMemoStructure(upgrade::Step step, const platform::StructureVersion& v);
    // Before a step that changes CATCHREC.FDB while no backup of it was made
    // in this window: asks, No being the default. False when the step is not
    // to be taken.
    bool MayChangeWithoutBackup(upgrade::Step step);
    std::unique_ptr<upgrade::Runner> FRunner;
    int FBackData = 0;
    int FBackMemo = 0;
    bool FChangeWithoutBackupAgreed = false;
};

#pragma once
// The upgrade window: turns a Catchfile installation in Inst_Dir into a
// Tidebook one. One button a step, each enabling the next: start (copy the
// two programs, connect to CATCHREC.FDB), back up both databases into Back,
// check what is missing, add the twelve FISH_DATA columns, create SYUBETU,
// the initial-data step, copy in the memo database, recheck. The work itself
// is done by upgrade::Runner, which also says which steps come next; the
// words are upgrade::Narration's. The window connects the buttons, shows what
// the narration says and enables what the runner allows.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "setup/Handover.h"
#include "setup/Narration.h"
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
    QPushButton* ButtonOf(upgrade::Step step) const;
    // Adds the told lines to the memo, then shows the told boxes.
    void Show(const upgrade::Told& told);
    // Enables the buttons of the steps that the runner allows now.
    void EnableAvailable();
    // Before a step that changes CATCHREC.FDB while no backup of it was made
    // in this window: asks, No being the default. False when the step is not
    // to be taken.
    bool MayChange(upgrade::Step step);
    // Runs a step of the runner off this thread; 閉じる and the frame's close
    // button stop it and close the window. False when the window is closing.
    bool RunStep(const std::function<void()>& work);
    std::unique_ptr<upgrade::Runner> FRunner;
    upgrade::Narration FNarration;
    int FBackData = 0;
    int FBackMemo = 0;
};

/*
 * Runs the upgrade window. Each button starts one step of an upgrade::Runner built over Inst_Dir
 * and Start_Dir, and the window itself holds almost no state of its own. A handler hands the step
 * to RunStep and returns at once if the window is closing. Otherwise it re-enables the buttons the
 * runner now allows and passes the step's result to the narration, whose lines go to the memo and
 * whose boxes are shown. Steps that change the database first pass through MayChange. The last
 * backup's two codes stay in fields for the public getters.
 */
#include "setup/VUp_F.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "platform/installer/Files.h"
#include "setup/Installation.h"
#include "setup/FormCommon.h"

using upgrade::Step;

TVUpF::TVUpF(QWidget* parent)
    : QDialog(parent), FRunner(std::make_unique<upgrade::Runner>(Inst_Dir, Start_Dir)), FNarration(Inst_Dir) {
    setupUi(this);
    // Set outright: a label with a style sheet keeps the font it was
    // polished with and would not follow the window font.
    Label1->setFont(platform::UiFont(16, true));
    Btn_V_Up->setFont(platform::UiFont(16, true));
    Btn_Close->setFont(platform::UiFont(16, true));
    SetUpForm(this, parent);
    Memo1->installEventFilter(this);

    // An error that a handler does not catch goes to the application's error
    // box here, before it could unwind through the toolkit's frames.
    const auto bind = [this](QPushButton* button, void (TVUpF::*handler)()) {
        // The member-function pointer lets one lambda serve all nine buttons, each wrapped by
        // Guarded.
        connect(button, &QPushButton::clicked, this, platform::Guarded([this, handler] { (this->*handler)(); }));
    };
    bind(Btn_V_Up, &TVUpF::Btn_V_UpClick);
    bind(Btn_DBBack, &TVUpF::Btn_DBBackClick);
    bind(Btn_DBCheck, &TVUpF::Btn_DBCheckClick);
    bind(Btn_FieldAdd, &TVUpF::Btn_FieldAddClick);
    bind(Btn_TableAdd, &TVUpF::Btn_TableAddClick);
    bind(Btn_DataAdd, &TVUpF::Btn_DataAddClick);
    bind(Btn_MemoAdd, &TVUpF::Btn_MemoAddClick);
    bind(Btn_AllCheck, &TVUpF::Btn_AllCheckClick);
    bind(Btn_Close, &TVUpF::Btn_CloseClick);
}

// Closing the window closes the connection (the runner goes with it); the
// work is already committed step by step.
TVUpF::~TVUpF() = default;

// Completed wins if the last check found everything; otherwise any step the runner counts as
// touched makes it NotCompleted, and NothingDone means no step ran.
PathOutcome TVUpF::Outcome() const {
    if (FRunner->Completed()) return PathOutcome::Completed;
    return FRunner->Touched() ? PathOutcome::NotCompleted : PathOutcome::NothingDone;
}

// LastCheck is empty until the first check or recheck, so 0 stands for "never checked".
int TVUpF::CheckCode() const { return FRunner->LastCheck() ? FRunner->LastCheck()->Code() : 0; }

// --- Helpers -------------------------------------------------------------------

QStringList TVUpF::MemoLines() const { return ::MemoLines(Memo1); }

// EnableAvailable calls setEnabled on the result for each of the eight steps, so every step in its
// list needs a case here.
QPushButton* TVUpF::ButtonOf(Step step) const {
    switch (step) {
        case Step::Start: return Btn_V_Up;
        case Step::Backup: return Btn_DBBack;
        case Step::Check: return Btn_DBCheck;
        case Step::AddFields: return Btn_FieldAdd;
        case Step::CreateTable: return Btn_TableAdd;
        case Step::InitialData: return Btn_DataAdd;
        case Step::CopyMemoDb: return Btn_MemoAdd;
        case Step::Recheck: return Btn_AllCheck;
    }
    return nullptr;
}

void TVUpF::Show(const upgrade::Told& told) {
    for (const QString& line : told.lines) MemoAdd(Memo1, line);
    // Each request is taken by value, so setting the caption does not alter the narration's Told.
    for (platform::MessageBoxRequest box : told.boxes) {
        box.caption = platform::Application::Title();
        platform::ShowMessageBox(box, this);
    }
}

void TVUpF::EnableAvailable() {
    // All eight steps are asked again after every step, so a button can turn off as well as on.
    for (const Step step : {Step::Start, Step::Backup, Step::Check, Step::AddFields, Step::CreateTable,
                            Step::InitialData, Step::CopyMemoDb, Step::Recheck})
        ButtonOf(step)->setEnabled(FRunner->Available(step));
}

bool TVUpF::RunStep(const std::function<void()>& work) {
    // Btn_Close is passed with a callback that abandons the runner's current work, which lets a
    // close stop a long step.
    return RunBusy(this, work, {Btn_Close, [this] { FRunner->Abandon(); }});
}

bool TVUpF::MayChange(Step step) {
    if (!FRunner->AsksBeforeChange(step)) return true;
    // ShowMessageBox returns 0 for the first button, which counts as yes.
    const bool yes = platform::ShowMessageBox(FNarration.AskChangeWithoutBackup(), this) == 0;
    // The runner is told the answer either way, and it decides whether to ask again.
    FRunner->AnswerChangeWithoutBackup(yes);
    if (!yes) {
        Show(FNarration.ChangeRefused());
        // Re-enabling is needed here because the handler returns before its own EnableAvailable
        // call.
        EnableAvailable();
    }
    return yes;
}

// --- Handlers ------------------------------------------------------------------

void TVUpF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimised. Only a show
    // by the program clears the memo, so the log survives a restore.
    if (!event->spontaneous()) FormShow();
}

// The memo keeps Enter to itself, as a memo box does; the dialog would
// otherwise take it for its default button and start a step.
bool TVUpF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1 && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            // Accepting the ShortcutOverride keeps the dialog's default button from taking Enter
            // as a shortcut. Returning true for the KeyPress then drops the key before the memo
            // sees it.
            return event->type() == QEvent::KeyPress;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TVUpF::FormShow() {
    Memo1->clear();
    ShowPathLabel(Label_Taget_F, QStringLiteral("インストール済みのフォルダー　：　"), Inst_Dir);
    EnableAvailable();
}

void TVUpF::Btn_V_UpClick() {
    upgrade::StartResult r;
    if (!RunStep([&] { r = FRunner->Start(); })) return;
    EnableAvailable();
    Show(FNarration.Start(r));
}

void TVUpF::Btn_DBBackClick() {
    upgrade::BackupResult r;
    if (!RunStep([&] { r = FRunner->Backup(); })) return;
    // Kept so that BackData and BackMemo report the most recent backup's codes.
    FBackData = r.BackData();
    FBackMemo = r.BackMemo();
    EnableAvailable();
    Show(FNarration.Backup(r));
}

void TVUpF::Btn_DBCheckClick() {
    upgrade::CheckResult r;
    if (!RunStep([&] { r = FRunner->Check(); })) return;
    EnableAvailable();
    Show(FNarration.Check(r));
}

void TVUpF::Btn_FieldAddClick() {
    if (!MayChange(Step::AddFields)) return;
    upgrade::StatementResult r;
    if (!RunStep([&] { r = FRunner->AddFields(); })) return;
    EnableAvailable();
    Show(FNarration.Statement(Step::AddFields, r));
}

void TVUpF::Btn_TableAddClick() {
    if (!MayChange(Step::CreateTable)) return;
    upgrade::StatementResult r;
    if (!RunStep([&] { r = FRunner->CreateTable(); })) return;
    EnableAvailable();
    Show(FNarration.Statement(Step::CreateTable, r));
}

void TVUpF::Btn_DataAddClick() {
    if (!MayChange(Step::InitialData)) return;
    // InitialData runs on this thread without RunStep and narrates nothing; only the buttons
    // change.
    FRunner->InitialData();
    EnableAvailable();
}

void TVUpF::Btn_MemoAddClick() {
    platform::CopyResult r;
    if (!RunStep([&] { r = FRunner->CopyMemoDb(); })) return;
    EnableAvailable();
    Show(FNarration.MemoCopy(r));
}

void TVUpF::Btn_AllCheckClick() {
    upgrade::RecheckResult r;
    if (!RunStep([&] { r = FRunner->Recheck(); })) return;
    EnableAvailable();
    Show(FNarration.Recheck(r));
}

void TVUpF::Btn_CloseClick() { close(); }

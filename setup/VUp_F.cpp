#include "setup/VUp_F.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <map>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "setup/Installation.h"
#include "setup/StepWindow.h"

using upgrade::Step;

namespace {

const QString kSeparator = QStringLiteral("    ");
constexpr int kStepTag = 100;

// What the check tells in the memo for each check code (1: the fields are
// missing, 10: the table, 100: the memo database); any other code means that
// all of them are.
QStringList CheckVerdict(int checkCode) {
    static const std::map<int, QStringList> verdicts = {
        {0, {QStringLiteral("アップデートの必要性はありません。")}},
        {1, {QStringLiteral("フィールドの追加が必要です。")}},
        {10, {QStringLiteral("テーブルの追加が必要です。")}},
        {11, {QStringLiteral("フィールドの追加が必要かつ"), QStringLiteral("テーブルの追加が必要です。")}},
        {100, {QStringLiteral("メモデータベースの追加が必要です。")}},
        {101, {QStringLiteral("フィールドの追加が必要かつ "), QStringLiteral("メモデータベースが必要です。")}},
        {110, {QStringLiteral("テーブルの追加が必要かつ"), QStringLiteral("メモデータベースの追加が必要です。")}},
    };
    const auto it = verdicts.find(checkCode);
    return it != verdicts.end() ? it->second : QStringList{QStringLiteral("全てのアップデートが必要です。")};
}

// The line with which the check offers the first step it calls for.
QString Offer(Step step) {
    switch (step) {
        case Step::AddFields: return QStringLiteral("フィールドの追加をします。");
        case Step::CreateTable: return QStringLiteral("テーブルの追加をします。");
        default: return QStringLiteral("メモＤＢの追加をします。");
    }
}

// Why CATCHREC.FDB could not be opened, in a few words for the memo.
QString OpenFailureReason(platform::OpenFailure failure) {
    switch (failure) {
        case platform::OpenFailure::Missing: return QStringLiteral("ファイルがありません");
        case platform::OpenFailure::InUse: return QStringLiteral("他のプログラムが使用中です");
        case platform::OpenFailure::NotADatabase:
            return QStringLiteral("データベースのファイルではないか、壊れています");
        case platform::OpenFailure::ReadOnly: return QStringLiteral("書き込みできません");
        case platform::OpenFailure::ClientLibrary:
            return QStringLiteral("データベースのクライアントライブラリを読み込めません");
        case platform::OpenFailure::OtherStructure:
            return QStringLiteral("別の版のデータベースエンジンで作られたファイルです");
        case platform::OpenFailure::Other: break;
    }
    return QStringLiteral("データベースのエラーです");
}

// The same for the message box: what it is and what to do about it, with
// what can be done from this window.
QString OpenFailureMessage(platform::OpenFailure failure) {
    switch (failure) {
        case platform::OpenFailure::Missing:
            return QStringLiteral(
                "「CATCHREC.FDB」が見つかりません。\n"
                "「閉じる」でこの画面を閉じてインストール済みのフォルダーを選び直すか、"
                "このフォルダーに「CATCHREC.FDB」を置いてから、もう一度ボタンを押してください。");
        case platform::OpenFailure::InUse:
            return QStringLiteral(
                "「CATCHREC.FDB」は他のプログラムが使用中です。\n"
                "Catchfile など、このデータベースを使っているプログラムを閉じてから、"
                "もう一度ボタンを押してください。");
        case platform::OpenFailure::NotADatabase:
            return QStringLiteral(
                "「CATCHREC.FDB」はデータベースとして開けません。\n"
                "ファイルが壊れているか、データベースのファイルではありません。");
        case platform::OpenFailure::ReadOnly:
            return QStringLiteral(
                "「CATCHREC.FDB」に書き込めません。\n"
                "読み取り専用の設定やアクセス権を確かめてから、もう一度ボタンを押してください。");
        case platform::OpenFailure::ClientLibrary:
            return QStringLiteral(
                "データベースのクライアントライブラリを読み込めないため、"
                "「CATCHREC.FDB」を開けません。");
        case platform::OpenFailure::OtherStructure:  // told by StructureMessage
        case platform::OpenFailure::Other: break;
    }
    return QStringLiteral("「CATCHREC.FDB」を開けませんでした。");
}

// A database file written by another engine version: which one, that it is
// unchanged, and how to bring it to this program's engine. `shown` is the
// file as the user knows it (C:\...).
QString StructureMessage(const QString& name, const QString& shown, const platform::StructureVersion& v) {
    const QString engine = v.EngineName();
    const QString base = shown.left(shown.size() - 4);  // without ".FDB"
    return QStringLiteral("「") + name + QStringLiteral("」は ") + engine +
           QStringLiteral(" で作られたデータベースです（ODS ") + v.Text() +
           QStringLiteral(
               "）。\n"
               "このプログラムのデータベースエンジン（Firebird 3）では開けません。"
               "ファイルは何も変更していません。\n\n"
               "Firebird 3 で使うには、") +
           engine + QStringLiteral(" の gbak でバックアップし、Firebird 3 の gbak で戻してください：\n") +
           QStringLiteral("  gbak -b -user tdu -password 9274 ") + shown + QLatin1Char(' ') + base +
           QStringLiteral(".FBK\n  （") + engine + QStringLiteral(" の gbak）\n") +
           QStringLiteral("  gbak -c -user tdu -password 9274 ") + base + QStringLiteral(".FBK ") + base +
           QStringLiteral(
               "_FB3.FDB\n  （Firebird 3 の gbak）\n"
               "戻したファイルを「") +
           name +
           QStringLiteral(
               "」の名前に置き換えてから、もう一度バージョンアップしてください。"
               "「ＤＢのバックアップ」でファイルのコピーはとれます。");
}

// The button's words for each step, naming it in the first line of a box.
QString StepName(Step step) {
    switch (step) {
        case Step::Start: return QStringLiteral("バージョンアップの開始");
        case Step::Backup: return QStringLiteral("ＤＢのバックアップ");
        case Step::Check: return QStringLiteral("ＤＢのチェック");
        case Step::AddFields: return QStringLiteral("フィールド追加");
        case Step::CreateTable: return QStringLiteral("テーブル追加");
        case Step::InitialData: return QStringLiteral("初期データ追加");
        case Step::CopyMemoDb: return QStringLiteral("ＭｅｍｏＤＢの作成");
        case Step::Recheck: return QStringLiteral("ＤＢ再チェック");
    }
    return {};
}

// Why a statement failed, in words, and what to do about it; empty where
// the engine's answer tells nothing certain.
struct FailureWords {
    QString why;
    QString advice;
};

FailureWords StatementFailureWords(platform::StatementFailure failure) {
    using F = platform::StatementFailure;
    switch (failure) {
        case F::DiskFull:
            return {QStringLiteral("ディスクの空きが足りません"),
                    QStringLiteral("ディスクに空きを作ってから、もう一度やり直してください。")};
        case F::NoPermission:
            return {QStringLiteral("データベースを変更する権限がありません"),
                    QStringLiteral("ファイルのアクセス権を確かめてください。")};
        case F::InUse:
            return {QStringLiteral("データベースを他のプログラムが使用中です"),
                    QStringLiteral("そのプログラムを閉じてから、もう一度やり直してください。")};
        case F::MissingObject:
            return {QStringLiteral("想定したデータベースではありません"),
                    QStringLiteral("「CATCHREC.FDB」に、あるはずの表や項目がありません。")};
        case F::ExistingObject:
            return {QStringLiteral("想定したデータベースではありません"),
                    QStringLiteral("追加する項目の一部が、既にデータベースにあります。")};
        case F::Damaged: return {QStringLiteral("データベースが壊れている可能性があります"), QString()};
        case F::Other: break;
    }
    return {};
}

}  // namespace

TVUpF::TVUpF(QWidget* parent) : QDialog(parent), FRunner(std::make_unique<upgrade::Runner>(Inst_Dir, Start_Dir)) {
    setupUi(this);
    // Set outright: a label with a style sheet keeps the font it was
    // polished with and would not follow the window font.
    Label1->setFont(platform::UiFont(16, true));
    Btn_V_Up->setFont(platform::UiFont(16, true));
    Btn_Close->setFont(platform::UiFont(16, true));
    SetUpStepWindow(this, parent);
    Memo1->installEventFilter(this);

    // An error that a handler does not catch goes to the application's error
    // box here, before it could unwind through the toolkit's frames.
    const auto bind = [this](QPushButton* button, void (TVUpF::*handler)()) {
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

PathOutcome TVUpF::Outcome() const {
    if (FRunner->Completed()) return PathOutcome::Completed;
    return FRunner->Touched() ? PathOutcome::NotCompleted : PathOutcome::NothingDone;
}

int TVUpF::CheckCode() const { return FRunner->LastCheck() ? FRunner->LastCheck()->Code() : 0; }

// --- Helpers -------------------------------------------------------------------

void TVUpF::AddLine(const QString& line) { MemoAdd(Memo1, line); }

void TVUpF::AddSeparator() { AddLine(kSeparator); }

QStringList TVUpF::MemoLines() const { return ::MemoLines(Memo1); }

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

void TVUpF::EnableNext(Step step) {
    if (const std::optional<Step> next = FRunner->NextAfter(step)) ButtonOf(*next)->setEnabled(true);
}

bool TVUpF::TellOpened(Step step, const upgrade::OpenResult& open) {
    if (open.ok) return true;
    const QString reason = open.structure ? open.structure->EngineName() + QStringLiteral(" のデータベースです")
                                          : OpenFailureReason(open.failure);
    AddLine(QStringLiteral("「CATCHREC.FDB」を開けませんでした（") + reason + QStringLiteral("）"));
    ShowOpenFailure(step, open);
    return false;
}

void TVUpF::ShowOpenFailure(Step step, const upgrade::OpenResult& open) {
    const QString file = installation::InstFile(FRunner->InstDir(), installation::kCatchRec);
    platform::MessageBoxRequest r;
    r.kind = platform::BoxKind::Error;
    r.caption = platform::Application::Title();
    r.text = StepName(step) + QStringLiteral("：") +
             (open.structure ? StructureMessage(installation::kCatchRec, platform::ToWindowsPath(file), *open.structure)
                             : OpenFailureMessage(open.failure));
    // A missing file is told by where it was looked for, as the installed
    // program names it; the engine would only repeat the real path.
    r.detail = open.failure == platform::OpenFailure::Missing
                   ? QStringLiteral("探した場所：") + platform::ToWindowsPath(file)
                   : platform::WithWindowsPaths(open.engineText);
    r.buttons = {QStringLiteral("OK")};
    platform::ShowMessageBox(r, this);
}

void TVUpF::ShowStatementFailure(Step step, const upgrade::StatementResult& result) {
    const FailureWords words = StatementFailureWords(result.failure);
    QString text = StepName(step) + QStringLiteral("ができませんでした");
    text += words.why.isEmpty() ? QStringLiteral("。") : QStringLiteral("（") + words.why + QStringLiteral("）。");
    // What the database holds now, as read back after the roll-back.
    switch (result.left) {
        case upgrade::StatementResult::Left::Nothing:
            text += QStringLiteral("\nデータベースは変更前のままです。");
            break;
        case upgrade::StatementResult::Left::Change:
            text += QStringLiteral("\n取り消したはずの変更がデータベースに残っています。");
            break;
        case upgrade::StatementResult::Left::Unknown:
            text += QStringLiteral("\nデータベースが変更前のままか、確かめられませんでした。");
            break;
    }
    if (!words.advice.isEmpty()) text += QLatin1Char('\n') + words.advice;
    text += QStringLiteral("\n\n") + platform::WithWindowsPaths(result.engineText);
    platform::ShowMessage(text, this);
}

bool TVUpF::MayChangeWithoutBackup(Step step) {
    if (!upgrade::Info(step).changesCatchRecords || FRunner->BackupMade() || FChangeWithoutBackupAgreed) return true;
    platform::MessageBoxRequest ask;
    ask.kind = platform::BoxKind::Warning;
    ask.caption = QStringLiteral("確認");
    ask.text = QStringLiteral(
        "「CATCHREC.FDB」のバックアップがありません。\n"
        "バックアップをとらずにデータベースを変更しますか？\n\n"
        "「いいえ」を選んで「ＤＢのバックアップ」を押すと、先にバックアップできます。");
    ask.buttons = {QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")};
    ask.defaultButton = 1;
    if (platform::ShowMessageBox(ask, this) == 0) {
        FChangeWithoutBackupAgreed = true;
        return true;
    }
    AddLine(QStringLiteral("バックアップがないため、データベースは変更しませんでした。"));
    AddSeparator();
    Btn_DBBack->setEnabled(true);
    return false;
}

// --- Handlers ------------------------------------------------------------------

void TVUpF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// The memo keeps Enter to itself, as a memo box does; the dialog would
// otherwise take it for its default button and start a step.
bool TVUpF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1 && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return event->type() == QEvent::KeyPress;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TVUpF::FormShow() {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->property("Tag").toInt() == kStepTag) b->setEnabled(false);
    Memo1->clear();
    ShowPathLabel(Label_Taget_F, QStringLiteral("インストール済みのフォルダー　：　"), Inst_Dir);
}

void TVUpF::Btn_V_UpClick() {
    Btn_DBBack->setEnabled(true);
    upgrade::StartResult r;
    RunBusy(this, [&] { r = FRunner->Start(); });
    if (!r.catchRecFound) {
        AddLine(QStringLiteral("指定したフォルダにファイルがありません"));
        AddLine(QString());
        AddLine(QString());
        upgrade::OpenResult missing;
        missing.ok = false;
        missing.failure = platform::OpenFailure::Missing;
        ShowOpenFailure(Step::Start, missing);
    } else {
        AddLine(QStringLiteral("バージョンアップします。"));
        AddLine(QStringLiteral("データはバックアップされます。"));
        AddLine(QStringLiteral("旧のプログラム「Catchfile」でも使用可能です。"));
        AddLine(QStringLiteral("新しいプログラムは「Tidebook」になります。"));
        AddLine(QString());
        TellOpened(Step::Start, r.open);
    }
    for (const upgrade::ProgramCopy& copy : r.copies) {
        const QString shown = platform::ToWindowsPath(copy.target);
        if (copy.result.Ok())
            AddLine(shown + QStringLiteral(" をコピーしました。"));
        else
            AddLine(shown + QStringLiteral(" をコピーできませんでした（") + copy.result.error + QStringLiteral("）"));
    }
}

void TVUpF::Btn_DBBackClick() {
    upgrade::BackupResult r;
    RunBusy(this, [&] { r = FRunner->Backup(); });
    FBackData = r.BackData();
    FBackMemo = r.BackMemo();

    // A copy that failed or was refused is told with its reason; a file that
    // is not there keeps the plain lines.
    QStringList reasons;
    if (!r.folderError.isEmpty())
        reasons << QStringLiteral("「Back」フォルダーを作成できませんでした（") + r.folderError + QStringLiteral("）");
    bool inUse = false;
    QStringList failed;  // the files to be backed up by hand
    for (const upgrade::FileBackup* f : {&r.data, &r.memo}) {
        if (f->outcome == upgrade::FileBackup::InUse) inUse = true;
        if (f->outcome == upgrade::FileBackup::Failed) failed << f->name;
        if (!f->reason.isEmpty())
            reasons << QStringLiteral("「") + f->name + QStringLiteral("」をコピーできませんでした（") + f->reason +
                           QStringLiteral("）");
    }
    const int sum = FBackData + FBackMemo;
    if (!reasons.isEmpty()) {
        AddLine(QStringLiteral("バックアップに失敗しました"));
        for (const QString& reason : reasons) AddLine(reason);
        // A file in use is not copied by hand either: a copy of an open
        // database may be torn.
        if (!failed.isEmpty()) {
            const QString file = failed.size() == 1 ? failed.front() : QStringLiteral("****.FDB");
            AddLine(QStringLiteral("手動で「") + file +
                    QStringLiteral("」ファイルを \\Back　にバックアップしてください"));
        }
        if (inUse)
            AddLine(QStringLiteral("使用中のプログラムを閉じてから、もう一度「ＤＢのバックアップ」を押してください"));
    } else if (sum == 0) {
        AddLine(QStringLiteral("ファイルはこのフォルダーの \\Back　にバックアップされました"));
    } else if (sum == 1) {
        AddLine(QStringLiteral("手動で「CATCHREC.FDB」ファイルを \\Back　にバックアップしてください"));
    } else if (sum == 10) {
        AddLine(QStringLiteral("「TIDEJOURNAL.FDB」がない場合、新規で作成しました"));
        AddLine(QStringLiteral("ファイルが有った場合 \\Back　にバックアップされました。"));
    } else {
        AddLine(QStringLiteral("バックアップに失敗しました"));
        AddLine(QStringLiteral("手動で「****.FDB」ファイルを \\Back　にバックアップしてください"));
    }
    // Nothing in Back is lost: the memo says where each earlier copy went.
    for (const upgrade::FileBackup* f : {&r.data, &r.memo})
        if (!f->keptAs.isEmpty())
            AddLine(QStringLiteral("以前のバックアップは \\Back\\") + QFileInfo(f->keptAs).fileName() +
                    QStringLiteral(" に残しました"));
    AddSeparator();

    Btn_DBCheck->setEnabled(true);
    // A backup that can succeed when pressed again stays at hand.
    Btn_DBBack->setEnabled(r.WorthRetrying());
    AddLine(QStringLiteral("データベースのフィールドをチェックします。"));
    AddLine(QString());

    // Another program may have taken the file in the meantime: that is told,
    // and the check tries again.
    if (r.reopened) TellOpened(Step::Backup, r.reopen);
}

void TVUpF::Btn_DBCheckClick() {
    upgrade::CheckResult r;
    RunBusy(this, [&] { r = FRunner->Check(); });
    if (!TellOpened(Step::Check, r.open)) {
        AddLine(QStringLiteral("データベースを開けないため、チェックできませんでした。"));
        AddSeparator();
        return;  // the button stays for another try
    }
    if (r.found.notCatchRecords) {
        // Nothing of the upgrade belongs in another program's database.
        const QString shown = platform::ToWindowsPath(installation::InstFile(Inst_Dir, installation::kCatchRec));
        AddLine(QStringLiteral("「CATCHREC.FDB」は釣果のデータベースではありません（FISH_DATA がありません）。"));
        AddLine(QStringLiteral("データベースは変更しません。"));
        AddSeparator();
        platform::MessageBoxRequest box;
        box.kind = platform::BoxKind::Error;
        box.caption = platform::Application::Title();
        box.text = StepName(Step::Check) + QStringLiteral("：「CATCHREC.FDB」は釣果のデータベースではありません。\n") +
                   shown +
                   QStringLiteral(
                       " には釣果の表「FISH_DATA」がありません。別のプログラムのデータベースか、"
                       "メモ用のデータベースがこの名前で置かれています。\n"
                       "データベースは何も変更していません。Catchfile のインストール済みフォルダーを"
                       "選び直してください。");
        box.buttons = {QStringLiteral("OK")};
        platform::ShowMessageBox(box, this);
        Btn_DBCheck->setEnabled(false);
        return;
    }
    for (const QString& line : CheckVerdict(r.found.Code())) AddLine(line);
    AddSeparator();
    if (r.found.memoDbStructure) TellMemoStructure(Step::Check, *r.found.memoDbStructure);
    if (const std::optional<Step> first = FRunner->NextAfter(Step::Check)) {
        ButtonOf(*first)->setEnabled(true);
        AddLine(Offer(*first));
        AddSeparator();
    }
    Btn_DBCheck->setEnabled(false);
}

void TVUpF::Btn_FieldAddClick() {
    if (!MayChangeWithoutBackup(Step::AddFields)) return;
    upgrade::StatementResult r;
    RunBusy(this, [&] { r = FRunner->AddFields(); });
    if (!TellOpened(Step::AddFields, r.open)) return;  // the button stays for another try
    if (!r.ok) {
        // The step stays at hand and the chain waits for it: the steps
        // after it expect its columns.
        ShowStatementFailure(Step::AddFields, r);
        AddLine(QStringLiteral("フィールドの追加失敗しました。"));
        AddSeparator();
        return;
    }
    AddLine(QStringLiteral("フィールドの追加完了"));
    AddSeparator();
    EnableNext(Step::AddFields);
    Btn_FieldAdd->setEnabled(false);
}

void TVUpF::Btn_TableAddClick() {
    if (!MayChangeWithoutBackup(Step::CreateTable)) return;
    upgrade::StatementResult r;
    RunBusy(this, [&] { r = FRunner->CreateTable(); });
    if (!TellOpened(Step::CreateTable, r.open)) return;  // the button stays for another try
    if (!r.ok) {
        ShowStatementFailure(Step::CreateTable, r);
        AddLine(QStringLiteral("テーブルの追加失敗しました。"));
        AddSeparator();
        return;  // the button stays for another try
    }
    AddLine(QStringLiteral("テーブルの追加完了"));
    AddLine(QStringLiteral("  "));
    EnableNext(Step::CreateTable);
    Btn_TableAdd->setEnabled(false);
}

void TVUpF::Btn_DataAddClick() {
    if (!MayChangeWithoutBackup(Step::InitialData)) return;
    FRunner->InitialData();
    EnableNext(Step::InitialData);
    Btn_DataAdd->setEnabled(false);
}

void TVUpF::Btn_MemoAddClick() {
    platform::CopyResult r;
    RunBusy(this, [&] { r = FRunner->CopyMemoDb(); });
    EnableNext(Step::CopyMemoDb);
    Btn_MemoAdd->setEnabled(false);
    switch (r.status) {
        case platform::CopyStatus::Copied: AddLine(QStringLiteral("メモデータベースをコピーしました。")); break;
        case platform::CopyStatus::TargetExists:
            AddLine(QStringLiteral("メモデータベースは既にありますのでコピーはしません。"));
            break;
        default:
            AddLine(QStringLiteral("メモデータベースをコピーできませんでした（") + r.error + QStringLiteral("）"));
            break;
    }
    AddLine(QString());
}

void TVUpF::Btn_AllCheckClick() {
    upgrade::RecheckResult r;
    RunBusy(this, [&] { r = FRunner->Recheck(); });
    if (!TellOpened(Step::Recheck, r.open)) {
        AddLine(QStringLiteral("データベースを開けないため、チェックできませんでした。"));
        AddSeparator();
        Btn_V_Up->setEnabled(true);
        return;
    }
    if (!r.found.fieldsMissing) {
        AddLine(QStringLiteral("Timeフィールドは正常にアップデートできました"));
        AddSeparator();
    }
    if (!r.found.tableMissing) {
        AddLine(QStringLiteral("SyuBetuフィールドは正常にアップデートできました"));
        AddSeparator();
    }
    if (!r.found.memoDbMissing && !r.found.memoDbStructure) {
        AddLine(QStringLiteral("Memoデータベースは正常にコピーできました。"));
        AddSeparator();
    }
    if (r.found.memoDbStructure) TellMemoStructure(Step::Recheck, *r.found.memoDbStructure);
    if (r.Complete()) {
        AddLine(QStringLiteral("アップデートは終了しました。"));
        AddSeparator();
        Btn_V_Up->setEnabled(false);
        Btn_AllCheck->setEnabled(false);
        return;
    }
    Btn_V_Up->setEnabled(true);
    if (!r.damageSuspected) {
        AddLine(QStringLiteral("再度アップデートをチェックしてください。"));
        AddSeparator();
        return;
    }
    // Another pass would add the same again and find it missing again.
    AddLine(QStringLiteral("追加したものが再チェックで見つかりません。"));
    AddLine(QStringLiteral("データベースが壊れている可能性があります。"));
    AddSeparator();
    platform::MessageBoxRequest box;
    box.kind = platform::BoxKind::Error;
    box.caption = platform::Application::Title();
    box.text = StepName(Step::Recheck) + QStringLiteral(
                                             "：「CATCHREC.FDB」が壊れている可能性があります。\n"
                                             "追加したフィールドやテーブルが、再チェックで見つかりません。"
                                             "もう一度アップデートしても同じ結果になります。\n"
                                             "Back フォルダーのバックアップは残してあります。");
    box.detail = platform::WithWindowsPaths(r.engineText);
    box.buttons = {QStringLiteral("OK")};
    platform::ShowMessageBox(box, this);
}

void TVUpF::Btn_CloseClick() { close(); }

void TVUpF::TellMemoStructure(Step step, const platform::StructureVersion& v) {
    AddLine(QStringLiteral("「TIDEJOURNAL.FDB」は ") + v.EngineName() +
            QStringLiteral(" のデータベースのため、このままでは使えません。"));
    AddSeparator();
    platform::MessageBoxRequest box;
    box.kind = platform::BoxKind::Error;
    box.caption = platform::Application::Title();
    box.text = StepName(step) + QStringLiteral("：") +
               StructureMessage(installation::kMemoDb,
                                platform::ToWindowsPath(installation::InstFile(Inst_Dir, installation::kMemoDb)), v);
    box.buttons = {QStringLiteral("OK")};
    platform::ShowMessageBox(box, this);
}

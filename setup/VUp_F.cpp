#include "setup/VUp_F.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <map>

#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "platform/installer/Files.h"
#include "setup/Installation.h"
#include "setup/FormCommon.h"

using upgrade::Step;

namespace {

const QString kSeparator = QStringLiteral("    ");
// The Tag that VUp_F.ui gives the buttons of the upgrade's steps (the
// backup, the check, adding the fields, the table and the initial data,
// making the memo database): they start disabled whenever the window is
// shown, and the chain from the Start button enables them one at a time.
constexpr int kStepButtonTag = 100;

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
        case platform::OpenFailure::Other: break;
    }
    return QStringLiteral("「CATCHREC.FDB」を開けませんでした。");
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
    SetUpForm(this, parent);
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

bool TVUpF::TellOpened(const upgrade::OpenResult& open) {
    if (open.ok) return true;
    AddLine(QStringLiteral("「CATCHREC.FDB」を開けませんでした（") + OpenFailureReason(open.failure) +
            QStringLiteral("）"));
    ShowOpenFailure(open.failure, open.engineText);
    return false;
}

void TVUpF::ShowOpenFailure(platform::OpenFailure failure, const QString& engineText) {
    platform::MessageBoxRequest r;
    r.kind = platform::BoxKind::Error;
    r.caption = platform::Application::Title();
    r.text = OpenFailureMessage(failure);
    // A missing file is told by where it was looked for, as the installed
    // program names it; the engine would only repeat the real path.
    r.detail = failure == platform::OpenFailure::Missing
                   ? QStringLiteral("探した場所：") +
                         platform::ToWindowsPath(installation::InstFile(FRunner->InstDir(), installation::kCatchRec))
                   : engineText;
    r.buttons = {QStringLiteral("OK")};
    platform::ShowMessageBox(r, this);
}

void TVUpF::ShowStatementFailure(const QString& step, const upgrade::StatementResult& result) {
    const FailureWords words = StatementFailureWords(result.failure);
    QString text = step + QStringLiteral("ができませんでした");
    text += words.why.isEmpty() ? QStringLiteral("。") : QStringLiteral("（") + words.why + QStringLiteral("）。");
    if (!words.advice.isEmpty()) text += QLatin1Char('\n') + words.advice;
    text += QStringLiteral("\n\n") + result.engineText;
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
        if (b->property("Tag").toInt() == kStepButtonTag) b->setEnabled(false);
    Memo1->clear();
    ShowPathLabel(Label_Taget_F, QStringLiteral("インストール済みのフォルダー　：　"), Inst_Dir);
}

void TVUpF::Btn_V_UpClick() {
    Btn_DBBack->setEnabled(true);
    const upgrade::StartResult r = FRunner->Start();
    if (!r.catchRecFound) {
        AddLine(QStringLiteral("指定したフォルダにファイルがありません"));
        AddLine(QString());
        AddLine(QString());
        ShowOpenFailure(platform::OpenFailure::Missing, QString());
    } else {
        AddLine(QStringLiteral("バージョンアップします。"));
        AddLine(QStringLiteral("データはバックアップされます。"));
        AddLine(QStringLiteral("旧のプログラム「Catchfile」でも使用可能です。"));
        AddLine(QStringLiteral("新しいプログラムは「Tidebook」になります。"));
        AddLine(QString());
        TellOpened(r.open);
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
    const upgrade::BackupResult r = FRunner->Backup();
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
    if (r.reopened) TellOpened(r.reopen);
}

void TVUpF::Btn_DBCheckClick() {
    const upgrade::CheckResult r = FRunner->Check();
    if (!TellOpened(r.open)) {
        AddLine(QStringLiteral("データベースを開けないため、チェックできませんでした。"));
        AddSeparator();
        return;  // the button stays for another try
    }
    for (const QString& line : CheckVerdict(r.found.Code())) AddLine(line);
    AddSeparator();
    if (const std::optional<Step> first = FRunner->NextAfter(Step::Check)) {
        ButtonOf(*first)->setEnabled(true);
        AddLine(Offer(*first));
        AddSeparator();
    }
    Btn_DBCheck->setEnabled(false);
}

void TVUpF::Btn_FieldAddClick() {
    if (!MayChangeWithoutBackup(Step::AddFields)) return;
    const upgrade::StatementResult r = FRunner->AddFields();
    if (!TellOpened(r.open)) return;  // the button stays for another try
    if (r.ok) {
        AddLine(QStringLiteral("フィールドの追加完了"));
    } else {
        ShowStatementFailure(QStringLiteral("フィールドの追加"), r);
        AddLine(QStringLiteral("フィールドの追加失敗しました。"));
    }
    AddSeparator();
    EnableNext(Step::AddFields);
    Btn_FieldAdd->setEnabled(false);
}

void TVUpF::Btn_TableAddClick() {
    if (!MayChangeWithoutBackup(Step::CreateTable)) return;
    const upgrade::StatementResult r = FRunner->CreateTable();
    if (!TellOpened(r.open)) return;  // the button stays for another try
    if (r.ok) {
        AddLine(QStringLiteral("テーブルの追加完了"));
        AddLine(QStringLiteral("  "));
    } else {
        ShowStatementFailure(QStringLiteral("テーブルの追加"), r);
    }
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
    const platform::CopyResult r = FRunner->CopyMemoDb();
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
    const upgrade::RecheckResult r = FRunner->Recheck();
    if (!TellOpened(r.open)) {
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
    if (!r.found.memoDbMissing) {
        AddLine(QStringLiteral("Memoデータベースは正常にコピーできました。"));
        AddSeparator();
    }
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
    box.text = QStringLiteral(
        "「CATCHREC.FDB」が壊れている可能性があります。\n"
        "追加したフィールドやテーブルが、再チェックで見つかりません。"
        "もう一度アップデートしても同じ結果になります。\n"
        "Back フォルダーのバックアップは残してあります。");
    box.detail = r.engineText;
    box.buttons = {QStringLiteral("OK")};
    platform::ShowMessageBox(box, this);
}

void TVUpF::Btn_CloseClick() { close(); }

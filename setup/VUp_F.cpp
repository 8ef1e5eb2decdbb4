#include "setup/VUp_F.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextCursor>
#include <map>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "setup/Main_F.h"
#include "ui_VUp_F.h"

namespace {

const QString kCatchRec = QStringLiteral("CATCHREC.FDB");
const QString kMemoDb = QStringLiteral("TIDEJOURNAL.FDB");
const QString kSeparator = QStringLiteral("    ");
constexpr int kStepTag = 100;

const char* const kNewColumns[] = {"TIME1_L", "TIME1_T", "TIME1_W", "TIME1_H",
                                   "TIME2_L", "TIME2_T", "TIME2_W", "TIME2_H",
                                   "TIME3_L", "TIME3_T", "TIME3_W", "TIME3_H"};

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

// Why CATCHREC.FDB could not be opened, in a few words for the memo.
QString OpenFailureReason(platform::OpenFailure failure) {
    switch (failure) {
        case platform::OpenFailure::Missing: return QStringLiteral("ファイルがありません");
        case platform::OpenFailure::InUse: return QStringLiteral("他のプログラムが使用中です");
        case platform::OpenFailure::NotADatabase: return QStringLiteral("データベースのファイルではないか、壊れています");
        case platform::OpenFailure::ReadOnly: return QStringLiteral("書き込みできません");
        case platform::OpenFailure::ClientLibrary: return QStringLiteral("データベースのクライアントライブラリを読み込めません");
        case platform::OpenFailure::Other: break;
    }
    return QStringLiteral("データベースのエラーです");
}

// The same for the message box: what it is and what to do about it.
QString OpenFailureMessage(platform::OpenFailure failure) {
    switch (failure) {
        case platform::OpenFailure::Missing:
            return QStringLiteral("「CATCHREC.FDB」が見つかりません。\n"
                                  "インストール済みのフォルダーを確かめてから、もう一度ボタンを押してください。");
        case platform::OpenFailure::InUse:
            return QStringLiteral("「CATCHREC.FDB」は他のプログラムが使用中です。\n"
                                  "Catchfile など、このデータベースを使っているプログラムを閉じてから、"
                                  "もう一度ボタンを押してください。");
        case platform::OpenFailure::NotADatabase:
            return QStringLiteral("「CATCHREC.FDB」はデータベースとして開けません。\n"
                                  "ファイルが壊れているか、データベースのファイルではありません。");
        case platform::OpenFailure::ReadOnly:
            return QStringLiteral("「CATCHREC.FDB」に書き込めません。\n"
                                  "読み取り専用の設定やアクセス権を確かめてから、もう一度ボタンを押してください。");
        case platform::OpenFailure::ClientLibrary:
            return QStringLiteral("データベースのクライアントライブラリを読み込めないため、"
                                  "「CATCHREC.FDB」を開けません。");
        case platform::OpenFailure::Other: break;
    }
    return QStringLiteral("「CATCHREC.FDB」を開けませんでした。");
}

}  // namespace

TVUpF::TVUpF(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TVUpF>()), IBTr1(&IBDB1), IBSQL(&IBDB1, &IBTr1) {
    ui->setupUi(this);
    setFont(platform::UiFont(16));
    // Set outright: a label with a style sheet keeps the font it was
    // polished with and would not follow the window font.
    ui->Label1->setFont(platform::UiFont(16, true));
    ui->Btn_V_Up->setFont(platform::UiFont(16, true));
    ui->Btn_Close->setFont(platform::UiFont(16, true));
    setFixedSize(632, 446);
    CentreOnScreen(this, parent ? parent->window() : nullptr);
    ui->Memo1->installEventFilter(this);

    // The connection: fixed parameters, no login dialog, dialect 3, the one
    // transaction as default. Not connected until the start button.
    IBDB1.SetParams({QStringLiteral("user_name=tdu"), QStringLiteral("password=9274")});
    IBDB1.SetSqlDialect(3);
    IBDB1.SetDefaultTransaction(&IBTr1);

    // An error that a handler does not catch goes to the application's error
    // box here, before it could unwind through the toolkit's frames.
    const auto bind = [this](QPushButton* button, void (TVUpF::*handler)()) {
        connect(button, &QPushButton::clicked, this, platform::Guarded([this, handler] { (this->*handler)(); }));
    };
    bind(ui->Btn_V_Up, &TVUpF::Btn_V_UpClick);
    bind(ui->Btn_DBBack, &TVUpF::Btn_DBBackClick);
    bind(ui->Btn_DBCheck, &TVUpF::Btn_DBCheckClick);
    bind(ui->Btn_FieldAdd, &TVUpF::Btn_FieldAddClick);
    bind(ui->Btn_TableAdd, &TVUpF::Btn_TableAddClick);
    bind(ui->Btn_DataAdd, &TVUpF::Btn_DataAddClick);
    bind(ui->Btn_MemoAdd, &TVUpF::Btn_MemoAddClick);
    bind(ui->Btn_AllCheck, &TVUpF::Btn_AllCheckClick);
    bind(ui->Btn_Close, &TVUpF::Btn_CloseClick);
}

TVUpF::~TVUpF() {
    // Closing the window closes the connection; the work is already
    // committed step by step.
    try {
        IBDB1.Disconnect();
    } catch (...) {
    }
}

// --- Statements ----------------------------------------------------------------

QString TVUpF::FieldTestSql() { return QStringLiteral(" select TIME1_L from FISH_DATA "); }

QString TVUpF::TableTestSql() { return QStringLiteral(" select * from SYUBETU "); }

QString TVUpF::AddFieldsSql() {
    QStringList clauses;
    for (const char* column : kNewColumns)
        clauses << QStringLiteral("add  ") + QLatin1String(column) + QStringLiteral("\tINTEGER");
    return QStringLiteral(" alter table FISH_DATA   ") + clauses.join(QStringLiteral(",  ")) +
           QStringLiteral("  ");
}

QString TVUpF::CreateTableSql() {
    return QStringLiteral(" CREATE TABLE SYUBETU     ( S00_NO\tINTEGER,       S01_SYUBETU\tVARCHAR(20) )");
}

// --- Helpers -------------------------------------------------------------------

QString TVUpF::InstFile(const QString& name) const { return platform::JoinPath(Inst_Dir, name); }

QString TVUpF::SourceFile(const QString& name) const {
    return platform::JoinPath(platform::JoinPath(Start_Dir, QStringLiteral("CopyFiles")), name);
}

void TVUpF::AddLine(const QString& line) {
    QTextCursor cursor(ui->Memo1->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(line + QLatin1Char('\n'));
    ui->Memo1->setTextCursor(cursor);
    ui->Memo1->ensureCursorVisible();
}

void TVUpF::AddSeparator() { AddLine(kSeparator); }

QStringList TVUpF::MemoLines() const {
    const QString text = ui->Memo1->toPlainText();
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty()) lines.removeLast();  // the line break after the last line
    return lines;
}

void TVUpF::SetStatement(const QString& sql) {
    IBSQL.Close();
    IBSQL.SQL().clear();
    IBSQL.SQL() << sql;
}

bool TVUpF::ExecuteAndCommit(const QString& sql) {
    try {
        SetStatement(sql);
        IBSQL.ExecQuery();
        IBTr1.CommitRetaining();
        return true;
    } catch (...) {
        const QString message = platform::CurrentExceptionText();
        if (IBTr1.InTransaction()) IBTr1.RollbackRetaining();
        platform::ShowMessage(message, this);
        return false;
    }
}

bool TVUpF::TestSelect(const QString& sql) {
    try {
        SetStatement(sql);
        IBSQL.Open();
        return true;
    } catch (...) {
        try {
            IBSQL.Close();
        } catch (...) {
        }
        return false;
    }
}

void TVUpF::CopyProgram(const QString& name) {
    const QString target = InstFile(name);
    const platform::CopyResult r = platform::CopyFile(SourceFile(name), target, platform::CopyMode::Replace);
    const QString shown = platform::ToWindowsPath(target);
    if (r.Ok())
        AddLine(shown + QStringLiteral(" をコピーしました。"));
    else
        AddLine(shown + QStringLiteral(" をコピーできませんでした（") + r.error + QStringLiteral("）"));
}

bool TVUpF::EnsureConnected() {
    if (IBDB1.Connected()) return true;
    try {
        IBDB1.SetDatabaseName(InstFile(kCatchRec));
        IBDB1.Connect();
        return true;
    } catch (const platform::ConnectError& e) {
        AddLine(QStringLiteral("「CATCHREC.FDB」を開けませんでした（") + OpenFailureReason(e.Failure()) +
                QStringLiteral("）"));
        ShowOpenFailure(e.Failure(), e.Message());
        return false;
    }
}

bool TVUpF::ConnectForCheck() {
    if (EnsureConnected()) return true;
    FUpgradeCompleted = false;
    AddLine(QStringLiteral("データベースを開けないため、チェックできませんでした。"));
    AddSeparator();
    return false;
}

void TVUpF::ShowOpenFailure(platform::OpenFailure failure, const QString& engineText) {
    platform::MessageBoxRequest r;
    r.kind = platform::BoxKind::Error;
    r.caption = platform::Application::Title();
    r.text = OpenFailureMessage(failure);
    r.detail = engineText;
    r.buttons = {QStringLiteral("OK")};
    platform::ShowMessageBox(r, this);
}

// --- Handlers ------------------------------------------------------------------

void TVUpF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// The memo keeps Enter to itself, as a memo box does; the dialog would
// otherwise take it for its default button and start a step.
bool TVUpF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->Memo1 && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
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
    ui->Memo1->clear();
    ShowPathLabel(ui->Label_Taget_F, QStringLiteral("インストール済みのフォルダー　：　"), Inst_Dir);
}

void TVUpF::Btn_V_UpClick() {
    ui->Btn_DBBack->setEnabled(true);
    const QString catchRec = InstFile(kCatchRec);
    if (!platform::FileExists(catchRec)) {
        AddLine(QStringLiteral("指定したフォルダにファイルがありません"));
        AddLine(QString());
        AddLine(QString());
        ShowOpenFailure(platform::OpenFailure::Missing, catchRec);
    } else {
        AddLine(QStringLiteral("バージョンアップします。"));
        AddLine(QStringLiteral("データはバックアップされます。"));
        AddLine(QStringLiteral("旧のプログラム「Catchfile」でも使用可能です。"));
        AddLine(QStringLiteral("新しいプログラムは「Tidebook」になります。"));
        AddLine(QString());
        IBSQL.Close();
        IBDB1.Disconnect();
        // A refusal is told; the programs are copied all the same, so that a
        // later retry from any step finds them in place.
        EnsureConnected();
    }
    CopyProgram(QStringLiteral("Tidebook.exe"));
    CopyProgram(QStringLiteral("Tacklepad.exe"));
}

void TVUpF::Btn_DBBackClick() {
    FBackData = 0;
    FBackMemo = 0;
    bool dataDecided = false;
    bool memoDecided = false;
    QStringList reasons;  // one line for each copy that failed (a missing file is no failure)
    // The engine may hold pages of an attached file that are not on disk yet:
    // the files are copied while this program holds no attachment.
    const bool reattach = IBDB1.Connected();
    try {
        if (reattach) {
            IBSQL.Close();
            IBDB1.Disconnect();
        }
        const QString back = InstFile(QStringLiteral("Back"));
        QString folderError;
        if (!platform::DirectoryExists(back) && !platform::CreateDirectory(back, &folderError))
            reasons << QStringLiteral("「Back」フォルダーを作成できませんでした（") + folderError + QStringLiteral("）");

        // Each copy is written to a temporary file in Back and moved over the
        // earlier backup only when complete. A copy cut short earlier (the
        // program killed meanwhile) left its temporary file: those go first,
        // so that they take no room from the new copies.
        for (const QString& name : {kCatchRec, kMemoDb}) platform::RemoveCopyLeftovers(platform::JoinPath(back, name));
        const auto backUp = [&](const QString& name) {
            const QString target = platform::JoinPath(back, name);
            const QString source = InstFile(name);
            if (!platform::FileExists(source)) return false;
            if (!folderError.isEmpty()) return false;
            const platform::CopyResult r = platform::CopyFile(source, target, platform::CopyMode::Replace);
            if (!r.Ok())
                reasons << QStringLiteral("「") + name + QStringLiteral("」をコピーできませんでした（") + r.error +
                               QStringLiteral("）");
            return r.Ok();
        };
        FBackData = backUp(kCatchRec) ? 0 : 1;
        dataDecided = true;
        FBackMemo = backUp(kMemoDb) ? 0 : 10;
        memoDecided = true;
    } catch (...) {
        // A copy that was not made is not reported as made.
        if (!dataDecided) FBackData = 1;
        if (!memoDecided) FBackMemo = 10;
        AddLine(QStringLiteral("手動で「****.FDB」ファイルを \\Back　にバックアップしてください"));
        AddSeparator();
    }

    // A copy that failed is told as failed, with its reason; a file that is
    // not there keeps the plain lines.
    const int sum = FBackData + FBackMemo;
    if (sum == 11 || !reasons.isEmpty()) {
        AddLine(QStringLiteral("バックアップに失敗しました"));
        for (const QString& reason : reasons) AddLine(reason);
        const QString file = sum == 1 ? kCatchRec : sum == 10 ? kMemoDb : QStringLiteral("****.FDB");
        AddLine(QStringLiteral("手動で「") + file + QStringLiteral("」ファイルを \\Back　にバックアップしてください"));
    } else if (sum == 0) {
        AddLine(QStringLiteral("ファイルはこのフォルダーの \\Back　にバックアップされました"));
    } else if (sum == 1) {
        AddLine(QStringLiteral("手動で「CATCHREC.FDB」ファイルを \\Back　にバックアップしてください"));
    } else {
        AddLine(QStringLiteral("「TIDEJOURNAL.FDB」がない場合、新規で作成しました"));
        AddLine(QStringLiteral("ファイルが有った場合 \\Back　にバックアップされました。"));
    }
    AddSeparator();

    ui->Btn_DBCheck->setEnabled(true);
    ui->Btn_DBBack->setEnabled(false);
    AddLine(QStringLiteral("データベースのフィールドをチェックします。"));
    AddLine(QString());

    // Another program may have taken the file in the meantime: that is told,
    // and the check tries again.
    if (reattach) EnsureConnected();
}

void TVUpF::Btn_DBCheckClick() {
    if (!ConnectForCheck()) return;  // the button stays for another try
    FCheckCode = TestSelect(FieldTestSql()) ? 0 : 1;
    if (!TestSelect(TableTestSql())) FCheckCode += 10;
    if (!platform::FileExists(InstFile(kMemoDb))) FCheckCode += 100;
    // Nothing missing counts as a finished upgrade, as a clean recheck does.
    FUpgradeCompleted = FCheckCode == 0;

    for (const QString& line : CheckVerdict(FCheckCode)) AddLine(line);
    AddSeparator();

    // The first step that the check calls for.
    const auto offer = [this](QPushButton* step, const QString& line) {
        step->setEnabled(true);
        AddLine(line);
        AddSeparator();
    };
    if (FCheckCode == 1 || FCheckCode == 11 || FCheckCode == 101 || FCheckCode == 111)
        offer(ui->Btn_FieldAdd, QStringLiteral("フィールドの追加をします。"));
    if (FCheckCode == 10 || FCheckCode == 110) offer(ui->Btn_TableAdd, QStringLiteral("テーブルの追加をします。"));
    if (FCheckCode == 100) offer(ui->Btn_MemoAdd, QStringLiteral("メモＤＢの追加をします。"));
    ui->Btn_DBCheck->setEnabled(false);
}

void TVUpF::Btn_FieldAddClick() {
    if (!EnsureConnected()) return;  // the button stays for another try
    if (ExecuteAndCommit(AddFieldsSql()))
        AddLine(QStringLiteral("フィールドの追加完了"));
    else
        AddLine(QStringLiteral("フィールドの追加失敗しました。"));
    AddSeparator();
    if (FCheckCode == 1) ui->Btn_AllCheck->setEnabled(true);
    if (FCheckCode == 11 || FCheckCode == 111) ui->Btn_TableAdd->setEnabled(true);
    if (FCheckCode == 101) ui->Btn_MemoAdd->setEnabled(true);
    ui->Btn_FieldAdd->setEnabled(false);
}

void TVUpF::Btn_TableAddClick() {
    if (!EnsureConnected()) return;  // the button stays for another try
    if (ExecuteAndCommit(CreateTableSql())) {
        AddLine(QStringLiteral("テーブルの追加完了"));
        AddLine(QStringLiteral("  "));
    }
    ui->Btn_DataAdd->setEnabled(true);
    ui->Btn_TableAdd->setEnabled(false);
}

void TVUpF::Btn_DataAddClick() {
    if (FCheckCode == 100 || FCheckCode == 101 || FCheckCode == 110 || FCheckCode == 111)
        ui->Btn_MemoAdd->setEnabled(true);
    else
        ui->Btn_AllCheck->setEnabled(true);
    ui->Btn_DataAdd->setEnabled(false);
}

void TVUpF::Btn_MemoAddClick() {
    // An existing memo database is never replaced, not even when it appeared
    // after the check.
    const platform::CopyResult r =
        platform::CopyFile(SourceFile(kMemoDb), InstFile(kMemoDb), platform::CopyMode::NoReplace);
    ui->Btn_AllCheck->setEnabled(true);
    ui->Btn_MemoAdd->setEnabled(false);
    switch (r.status) {
        case platform::CopyStatus::Copied:
            AddLine(QStringLiteral("メモデータベースをコピーしました。"));
            break;
        case platform::CopyStatus::TargetExists:
            AddLine(QStringLiteral("メモデータベースは既にありますのでコピーはしません。"));
            break;
        case platform::CopyStatus::Failed:
            AddLine(QStringLiteral("メモデータベースをコピーできませんでした（") + r.error + QStringLiteral("）"));
            break;
    }
    AddLine(QString());
}

void TVUpF::Btn_AllCheckClick() {
    if (!ConnectForCheck()) {
        ui->Btn_V_Up->setEnabled(true);
        return;
    }
    int n = 0;
    if (TestSelect(FieldTestSql())) {
        AddLine(QStringLiteral("Timeフィールドは正常にアップデートできました"));
        AddSeparator();
    } else {
        n = 1;
    }
    if (TestSelect(TableTestSql())) {
        AddLine(QStringLiteral("SyuBetuフィールドは正常にアップデートできました"));
        AddSeparator();
    } else {
        n += 1;
    }
    if (platform::FileExists(InstFile(kMemoDb))) {
        AddLine(QStringLiteral("Memoデータベースは正常にコピーできました。"));
        AddSeparator();
    } else {
        n += 1;
    }
    FUpgradeCompleted = n == 0;
    if (n == 0) {
        AddLine(QStringLiteral("アップデートは終了しました。"));
        AddSeparator();
        ui->Btn_V_Up->setEnabled(false);
        ui->Btn_AllCheck->setEnabled(false);
    } else {
        AddLine(QStringLiteral("再度アップデートをチェックしてください。"));
        AddSeparator();
        ui->Btn_V_Up->setEnabled(true);
    }
}

void TVUpF::Btn_CloseClick() { close(); }

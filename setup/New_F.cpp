/*
 * A dialog for a fresh install: it copies the program files and the two databases from the source
 * folder into the installation folder, logging each result in the memo. The constructor connects
 * the buttons through platform::Guarded and runs FormCreate under Application::Guard.
 * Btn_InstClick copies the four program files with replacement and the two databases without it,
 * counting failures. FCopyStarted, FCopyRan and FFailures feed Outcome and the closing summary.
 */
#include "setup/New_F.h"

#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "platform/installer/Files.h"
#include "setup/Installation.h"
#include "setup/Handover.h"
#include "setup/FormCommon.h"

TNewF::TNewF(QWidget* parent) : QDialog(parent) {
    setupUi(this);
    SetUpForm(this, parent);
    connect(Btn_Inst, &QPushButton::clicked, this, platform::Guarded([this] { Btn_InstClick(); }));
    connect(Btn_NO, &QPushButton::clicked, this, platform::Guarded([this] { Btn_NOClick(); }));
    // FormCreate runs inside Application::Guard, like the button handlers inside Guarded.
    platform::Application::Guard([this] { FormCreate(); });
}

TNewF::~TNewF() = default;

void TNewF::FormCreate() {
    ShowPathLabel(Label_Taget_F, QStringLiteral("指定フォルダ 　：　"), Inst_Dir);
    Memo1->clear();
    AddLine(QStringLiteral("インストールフォルダーは"));
    AddLine(platform::ToWindowsPath(Inst_Dir));
    AddLine(QStringLiteral("です"));
    AddLine(QString());
}

void TNewF::AddLine(const QString& line) { MemoAdd(Memo1, line); }

QStringList TNewF::MemoLines() const { return ::MemoLines(Memo1); }

// InstallCompleted is checked first; otherwise a copy that has started reports NotCompleted, and
// one that has not started reports NothingDone.
PathOutcome TNewF::Outcome() const {
    if (InstallCompleted()) return PathOutcome::Completed;
    return FCopyStarted ? PathOutcome::NotCompleted : PathOutcome::NothingDone;
}

// Database files use NoReplace so existing data is kept. An existing target shows its message box
// and returns with no memo line and no failure counted.
void TNewF::CopyOne(const QString& name, bool database, const QString& existsMessage) {
    const QString source = installation::SourceFile(Start_Dir, name);
    const QString target = installation::InstFile(Inst_Dir, name);
    platform::CopyResult r;
    // The lambda captures `r` by reference, so the copy's result is read after RunBusy returns.
    RunBusy(this, [&] {
        r = platform::CopyFile(source, target, database ? platform::CopyMode::NoReplace : platform::CopyMode::Replace);
    });
    if (r.status == platform::CopyStatus::TargetExists) {
        platform::ShowMessage(existsMessage, this);
        return;
    }
    const QString shown = platform::ToWindowsPath(target);
    if (r.Ok()) {
        AddLine(shown);
    } else {
        ++FFailures;
        AddLine(shown + QStringLiteral(" をコピーできませんでした（") + r.error + QStringLiteral("）"));
    }
}

void TNewF::Btn_InstClick() {
    // Completed only once every file has had its turn: an error that stops
    // the copy half way leaves the installation not completed.
    FCopyStarted = true;
    // Stays false until every copy has run; an exception from a copy leaves it false.
    FCopyRan = false;
    FFailures = 0;
    AddLine(QStringLiteral("コピー中"));
    AddLine(QString());

    // Program files use Replace, so a reinstall overwrites them.
    for (const QString& name : {installation::kClientMessages, installation::kClientLibrary, installation::kTidebook,
                                installation::kTacklepad})
        CopyOne(name, false);

    CopyOne(installation::kCatchRec, true,
            QStringList{QStringLiteral("データベースファイル（釣果用）は"),
                        QStringLiteral("既にありますのでコピーはしません"), QString(),
                        QStringLiteral("バージョンアップにて"), QStringLiteral("データ構造をチェックしてください")}
                .join(QLatin1Char('\n')));
    CopyOne(installation::kMemoDb, true,
            QStringLiteral("データベースファイル（メモ用）は") + QLatin1Char('\n') +
                QStringLiteral("既にありますのでコピーはしません"));
    FCopyRan = true;

    AddLine(QString());
    // With failures, the summary gives their count and names the source folder to check.
    if (FFailures == 0) {
        AddLine(platform::ToWindowsPath(Inst_Dir) + QStringLiteral("  にコピーしました。"));
        AddLine(QString());
        AddLine(QStringLiteral("プログラムは「Tidebook」でスタートします。"));
        AddLine(QStringLiteral("これからの釣行に役立ててください。"));
    } else {
        AddLine(QStringLiteral("%1 個のファイルをコピーできませんでした。").arg(FFailures));
        AddLine(QString());
        AddLine(QStringLiteral("インストールは完了していません。"));
        AddLine(QStringLiteral("コピー元のフォルダー ") +
                platform::ToWindowsPath(installation::CopyFilesDir(Start_Dir)) +
                QStringLiteral(" とインストールフォルダーを確認してください。"));
    }

    // The install button is disabled after one run, and the other button becomes "close".
    Btn_Inst->setEnabled(false);
    Btn_NO->setText(QStringLiteral("閉じる"));
}

void TNewF::Btn_NOClick() { close(); }

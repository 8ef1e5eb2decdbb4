/*
 * Drives the launcher. Each button first makes sure CopyFiles can be found, then runs its folder
 * chooser, and opens the path's second window only when Inst_Mode shows that path. The eight
 * description lines follow the pointer: a hovered button shows its description, and the bare
 * background shows FRestingLines. They stop following once a completed path sets FShownPath.
 * Inst_Mode, Inst_Dir and Start_Dir are reset in FormCreate; within this file, TakeChoice and
 * EnsureCopyFiles change them afterwards.
 */
#include "setup/Main_F.h"

#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "platform/installer/Files.h"
#include "platform/installer/FolderTree.h"
#include "setup/FolderVUp_F.h"
#include "setup/Folder_F.h"
#include "setup/Installation.h"
#include "setup/New_F.h"
#include "setup/VUp_F.h"

bool EnsureCopyFiles(QWidget* parent) {
    QString lookedIn = installation::CopyFilesDir(Start_Dir);
    QString lead = QStringLiteral("インストールするファイルのフォルダー「CopyFiles」が見つかりません。");
    // Each round says where CopyFiles was looked for, lets the user pick a folder, and either
    // adopts it as Start_Dir or says that this choice lacks CopyFiles too. Cancelling the message
    // or the folder dialog returns false.
    while (!platform::DirectoryExists(lookedIn)) {
        platform::MessageBoxRequest ask;
        ask.kind = platform::BoxKind::Warning;
        ask.caption = platform::Application::Title();
        ask.text = lead + QStringLiteral("\n探した場所：") + platform::ToWindowsPath(lookedIn) +
                   QStringLiteral("\n\n「CopyFiles」フォルダーのあるフォルダーを選んでください。");
        ask.buttons = {QStringLiteral("フォルダーを選ぶ(&S)"), QStringLiteral("キャンセル")};
        if (platform::ShowMessageBox(ask, parent) != 0) return false;
        // The dialog opens at Start_Dir while that still exists, else at the home folder.
        QString chosen = platform::ChooseFolder(parent, QStringLiteral("「CopyFiles」のあるフォルダーの指定"),
                                                platform::DirectoryExists(Start_Dir) ? Start_Dir : QDir::homePath());
        if (chosen.isEmpty()) return false;
        // The CopyFiles folder itself, picked by mistake, stands for its parent.
        if (QFileInfo(chosen).fileName() == installation::kCopyFolder &&
            !platform::DirectoryExists(installation::CopyFilesDir(chosen)))
            chosen = QFileInfo(chosen).path();
        // Example: picking /data/setup/CopyFiles, with no CopyFiles inside it, turns chosen into
        // /data/setup, whose CopyFiles is the folder just picked, so /data/setup becomes
        // Start_Dir.
        if (platform::DirectoryExists(installation::CopyFilesDir(chosen))) {
            Start_Dir = chosen;
            return true;
        }
        lookedIn = installation::CopyFilesDir(chosen);
        lead = QStringLiteral("選んだフォルダーに「CopyFiles」がありません。");
    }
    // This is reached when Start_Dir held CopyFiles from the start, because inside the loop
    // lookedIn is set to a folder that was just found missing.
    return true;
}

namespace {

// Each text has eight entries, one per description line, and an empty string leaves its line
// blank.
const QStringList kNewDescription = {
    QStringLiteral("Tidejournalを新規にインストールします。"),
    QString(),
    QStringLiteral("クリックするとインストール画面に移ります。"),
    QStringLiteral("標準のインストールフォルダーは「C:\\Tidebook」です。"),
    QStringLiteral("インストールフォルダーを指定することもできます。"),
    QString(),
    QString(),
    QString(),
};

const QStringList kUpgradeDescription = {
    QStringLiteral("Tidebookにバージョンアップします。"),
    QString(),
    QStringLiteral("バージョンアップは、新しいフィールドを追加していますが、"),
    QStringLiteral("データベース構造は旧ソフトを基本としていますので"),
    QStringLiteral("旧のソフトも使用可能です。"),
    QStringLiteral("クリックしてバージョンアップ画面に移動します。"),
    QString(),
    QStringLiteral("旧ソフトのインストールフォルダーを指定して進めます。"),
};

const QStringList kAfterNew = {
    QStringLiteral("Tidejournalが新規でインストールされました。"),
    QString(),
    QStringLiteral("今後の釣行に役立ててください。"),
    QString(),
    QString(),
    QString(),
    QStringLiteral("削除する場合はフォルダーごと削除してください、"),
    QStringLiteral("レジストリは使用していません"),
};

const QStringList kAfterUpgrade = {
    QStringLiteral("バージョンアップが終了しました。"),
    QString(),
    QStringLiteral("今後の釣行に役立ててください。"),
    QString(),
    QStringLiteral("新しいプログラム名は「Tidebook」です。"),
    QStringLiteral("ディスクトップにアイコンを作っている場合は"),
    QStringLiteral("変更してください。"),
    QString(),
};

}  // namespace

TMainF::TMainF(QWidget* parent) : QWidget(parent) {
    setupUi(this);
    Label_Taitoru->setFont(platform::UiFont(21, true));
    SetUpForm(this, parent);
    // With mouse tracking, the buttons get moves without a pressed mouse button. The filter passes
    // those moves to eventFilter, which shows the button's description.
    for (QWidget* b : {static_cast<QWidget*>(Btn_New), static_cast<QWidget*>(Btn_V_Up)}) {
        b->setMouseTracking(true);
        b->installEventFilter(this);
    }
    // Return presses the focused button, as in the installer's dialogs (a
    // plain window's buttons otherwise answer Space only).
    for (QPushButton* b : {Btn_New, Btn_Close, Btn_V_Up}) b->setAutoDefault(true);
    connect(Btn_New, &QPushButton::clicked, this, platform::Guarded([this] { Btn_NewClick(); }));
    connect(Btn_V_Up, &QPushButton::clicked, this, platform::Guarded([this] { Btn_V_UpClick(); }));
    connect(Btn_Close, &QPushButton::clicked, this, platform::Guarded([this] { Btn_CloseClick(); }));
    platform::Application::Guard([this] { FormCreate(); });
}

TMainF::~TMainF() = default;

QLabel* TMainF::DescriptionLine(int index) const {
    // index runs from 0 to 7, the range over which SetLines walks.
    QLabel* lines[] = {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8};
    return lines[index];
}

void TMainF::FormCreate() {
    Inst_Mode = InstMode::None;
    Inst_Dir.clear();
    // The working directory is the first place where CopyFiles is looked for.
    Start_Dir = platform::CurrentDirectory();
    SetLines({});
}

void TMainF::SetLines(const QStringList& lines) {
    for (int i = 0; i < 8; ++i) {
        QLabel* l = DescriptionLine(i);
        // Lines beyond the given list are cleared, so a shorter text, such as the one-line note
        // that a path did not complete, leaves no earlier lines behind.
        l->setText(i < lines.size() ? lines[i] : QString());
        l->adjustSize();
    }
}

void TMainF::Btn_NewMouseMove() {
    if (LinesFollowPointer()) SetLines(kNewDescription);
}

void TMainF::Btn_V_UpMouseMove() {
    if (LinesFollowPointer()) SetLines(kUpgradeDescription);
}

// FRestingLines is empty until a path ends, so at first the bare background clears the lines.
void TMainF::FormMouseMove() {
    if (LinesFollowPointer()) SetLines(FRestingLines);
}

void TMainF::TakeChoice(bool accepted, const QString& folder, InstMode path) {
    // An empty folder leaves Inst_Dir as it was, but a chooser cancelled after a pick still
    // replaces it. Inst_Mode changes only on acceptance.
    if (!folder.isEmpty()) Inst_Dir = folder;
    if (accepted) Inst_Mode = path;
}

void TMainF::PathEnded(InstMode path, PathOutcome outcome, const QStringList& closingText,
                       const QString& notCompleted) {
    // A window closed before any work keeps the closing text that is showing, as long as that text
    // belongs to the same path and folder. Any other NothingDone falls to the else branch and
    // shows the note that the path did not complete.
    if (outcome == PathOutcome::NothingDone && FShownPath == path && FShownDir == Inst_Dir) return;
    if (outcome == PathOutcome::Completed) {
        FRestingLines = closingText;
        FShownPath = path;
        FShownDir = Inst_Dir;
    } else {
        // Because this holds one line, SetLines clears the other seven. Setting FShownPath back to
        // None lets the pointer drive the lines again.
        FRestingLines = {notCompleted};
        FShownPath = InstMode::None;
        FShownDir.clear();
    }
    SetLines(FRestingLines);
}

PathOutcome TMainF::ShowNewInstallWindow() {
    TNewF window(this);
    window.exec();
    // Outcome is read after exec has returned and before the window on the stack is destroyed.
    return window.Outcome();
}

PathOutcome TMainF::ShowUpgradeWindow() {
    TVUpF window(this);
    window.exec();
    return window.Outcome();
}

// Each path: the folder chooser (gone before the next window opens), then,
// when it accepted a folder for this path, the second window.
void TMainF::Btn_NewClick() {
    // When CopyFiles is neither found nor chosen, the path stops before any chooser opens.
    if (!EnsureCopyFiles(this)) return;
    {
        TFolderF chooser(this);
        const bool accepted = chooser.exec() == QDialog::Accepted;
        TakeChoice(accepted, chooser.ChosenFolder(), InstMode::NewInstallation);
    }
    if (Inst_Mode != InstMode::NewInstallation) return;
    // The closing text speaks of an installation only when one was made.
    PathEnded(InstMode::NewInstallation, ShowNewInstallWindow(), kAfterNew,
              QStringLiteral("インストールは完了していません。"));
}

void TMainF::Btn_V_UpClick() {
    if (!EnsureCopyFiles(this)) return;
    {
        TFolderVUpF chooser(this);
        const bool accepted = chooser.exec() == QDialog::Accepted;
        TakeChoice(accepted, chooser.ChosenFolder(), InstMode::Upgrade);
    }
    if (Inst_Mode != InstMode::Upgrade) return;
    PathEnded(InstMode::Upgrade, ShowUpgradeWindow(), kAfterUpgrade,
              QStringLiteral("バージョンアップは完了していません。"));
}

void TMainF::Btn_CloseClick() { close(); }

// Only the two buttons have this filter installed, from the constructor. Returning the base
// class's answer lets the buttons still receive each move.
bool TMainF::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (watched == Btn_New) platform::Application::Guard([this] { Btn_NewMouseMove(); });
        if (watched == Btn_V_Up) platform::Application::Guard([this] { Btn_V_UpMouseMove(); });
    }
    return QWidget::eventFilter(watched, event);
}

void TMainF::mouseMoveEvent(QMouseEvent* event) {
    // Only the window's bare background empties the lines; moves over a label
    // or the bevel arrive here too and are left alone.
    if (!childAt(event->position().toPoint())) platform::Application::Guard([this] { FormMouseMove(); });
    QWidget::mouseMoveEvent(event);
}

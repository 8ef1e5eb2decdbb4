/*
 * Runs the folder chooser of a new installation. The tree starts at Wine's drive C:, and a
 * double-click in it picks a folder and shows it in the read-only edit and on the accept button.
 * The standard-folder button picks C:\Tidebook instead, creating it after a yes. Both buttons end
 * through AcceptFolder, which closes the window as accepted only when the folder exists. FInitPath
 * is set once, in FormCreate, and is then read by FormShow and BitBtn1Click.
 */
#include "setup/Folder_F.h"

#include <QShowEvent>

#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "platform/installer/Files.h"
#include "setup/FormCommon.h"

TFolderF::TFolderF(QWidget* parent) : QDialog(parent) {
    setupUi(this);
    SetUpForm(this, parent);
    connect(Btn_Defaurt, &QPushButton::clicked, this, platform::Guarded([this] { Btn_DefaurtClick(); }));
    connect(BitBtn1, &QPushButton::clicked, this, platform::Guarded([this] { BitBtn1Click(); }));
    connect(Btn_No, &QPushButton::clicked, this, platform::Guarded([this] { Btn_NoClick(); }));
    connect(ShellTreeView1, &platform::FolderTree::DblClick, this,
            platform::Guarded([this] { ShellTreeView1DblClick(); }));
    platform::Application::Guard([this] { FormCreate(); });
}

TFolderF::~TFolderF() = default;

void TFolderF::FormCreate() {
    Edit_DirList->clear();
    // It only shows the picked folder: what is typed there is never read.
    Edit_DirList->setReadOnly(true);
    // The tree is given this start path in FormShow, and BitBtn1Click refuses it as a choice.
    FInitPath = platform::FromWindowsPath(QStringLiteral("c:\\"));
}

void TFolderF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show that the program itself caused runs FormShow. A spontaneous show, sent
    // by the window system, or any later show leaves the tree's position and the focus as the user
    // left them.
    if (!FShown && !event->spontaneous()) {
        FShown = true;
        platform::Application::Guard([this] { FormShow(); });
    }
}

void TFolderF::FormShow() {
    Btn_Defaurt->setFocus();
    ShellTreeView1->SetPath(FInitPath);
}

void TFolderF::Btn_DefaurtClick() {
    // FPicked is set before the checks, so ChosenFolder reports the standard folder even when
    // creating it is declined or fails.
    FPicked = platform::FromWindowsPath(QStringLiteral("C:\\Tidebook"));
    if (!platform::DirectoryExists(FPicked)) {
        // Without Wine's drive C: there is nothing to create the folder in;
        // asking first would only end in a refusal without a reason.
        const QString driveC = platform::WineDriveC();
        if (!platform::DirectoryExists(driveC)) {
            platform::ShowMessage(
                QStringLiteral(
                    "Wine の C: ドライブが見つからないため、標準フォルダー「C:\\Tidebook」は作成できません。\n"
                    "探した場所：") +
                    driveC +
                    QStringLiteral(
                        "\n\nWine を一度起動して C: ドライブを作るか、下のツリーでインストールするフォルダーを"
                        "選んでください。"),
                this);
            return;
        }
        platform::MessageBoxRequest ask;
        ask.kind = platform::BoxKind::Warning;
        ask.caption = QStringLiteral("警告");
        ask.text = QStringLiteral("フォルダーを新規作成します");
        ask.buttons = {QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")};
        QString error;
        // Button 0 is yes. Answering no skips the creation, so AcceptFolder below finds no folder
        // and asks for one instead of accepting.
        if (platform::ShowMessageBox(ask, this) == 0 && !platform::CreateDirectory(FPicked, &error)) {
            platform::ShowMessage(QStringLiteral("フォルダー「C:\\Tidebook」を作成できませんでした（") + error +
                                      QStringLiteral("）。\nフォルダを指定してください。"),
                                  this);
            return;
        }
    }
    AcceptFolder(this, FPicked);
}

void TFolderF::ShellTreeView1DblClick() {
    FPicked = ShellTreeView1->Path();
    ShowPathEdit(Edit_DirList, FPicked);
    SetButtonCaption(BitBtn1,
                     platform::ToWindowsPath(FPicked) + QLatin1Char('\r') + QStringLiteral("にインストールします"));
}

// Only a folder picked in this window is accepted, never one that an
// earlier window chose.
void TFolderF::BitBtn1Click() {
    // When the tree's start folder itself was double-clicked, the accept button does nothing and
    // shows no message.
    if (!FPicked.isEmpty() && FPicked == FInitPath) return;
    if (FPicked.isEmpty()) {
        platform::ShowMessage(QStringLiteral("フォルダを指定してください。"), this);
        return;
    }
    AcceptFolder(this, FPicked);
}

void TFolderF::Btn_NoClick() { reject(); }

#include "setup/FolderVUp_F.h"

#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "platform/installer/Files.h"
#include "setup/Main_F.h"

TFolderVUpF::TFolderVUpF(QWidget* parent) : QDialog(parent) {
    setupUi(this);
    SetUpForm(this, parent);
    connect(BitBtn1, &QPushButton::clicked, this, platform::Guarded([this] { BitBtn1Click(); }));
    connect(Btn_No, &QPushButton::clicked, this, platform::Guarded([this] { Btn_NoClick(); }));
    connect(ShellTreeView1, &platform::FolderTree::DblClick, this,
            platform::Guarded([this] { ShellTreeView1DblClick(); }));
    platform::Application::Guard([this] { FormCreate(); });
}

TFolderVUpF::~TFolderVUpF() = default;

void TFolderVUpF::FormCreate() {
    Edit_DirList->clear();
    // It only shows the picked folder: what is typed there is never read.
    Edit_DirList->setReadOnly(true);
    ShellTreeView1->SetPath(platform::FromWindowsPath(QStringLiteral("c:\\")));
}

void TFolderVUpF::ShellTreeView1DblClick() {
    Inst_Dir = ShellTreeView1->Path();
    FPicked = Inst_Dir;
    ShowPathEdit(Edit_DirList, Inst_Dir);
    SetButtonCaption(BitBtn1, QStringLiteral("インストール済みフォルダー") + QLatin1Char('\r') +
                                  platform::ToWindowsPath(Inst_Dir) + QStringLiteral("です。"));
}

// Only a folder picked in this window is accepted, never one that an
// earlier window left in Inst_Dir.
void TFolderVUpF::BitBtn1Click() {
    if (FPicked.isEmpty()) {
        platform::ShowMessage(QStringLiteral("フォルダを指定してください。"), this);
        return;
    }
    Inst_Dir = FPicked;
    AcceptChosenFolder(this, InstMode::Upgrade);
}

void TFolderVUpF::Btn_NoClick() { reject(); }

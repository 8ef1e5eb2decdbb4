#include "setup/FolderVUp_F.h"

#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "platform/installer/Files.h"
#include "setup/FormCommon.h"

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
    FPicked = ShellTreeView1->Path();
    ShowPathEdit(Edit_DirList, FPicked);
    SetButtonCaption(BitBtn1, QStringLiteral("インストール済みフォルダー") + QLatin1Char('\r') +
                                  platform::ToWindowsPath(FPicked) + QStringLiteral("です。"));
}

// Only a folder picked in this window is accepted, never one that an
// earlier window chose.
void TFolderVUpF::BitBtn1Click() {
    if (FPicked.isEmpty()) {
        platform::ShowMessage(QStringLiteral("フォルダを指定してください。"), this);
        return;
    }
    AcceptFolder(this, FPicked);
}

void TFolderVUpF::Btn_NoClick() { reject(); }

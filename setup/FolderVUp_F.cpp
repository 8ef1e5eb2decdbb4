#include "setup/FolderVUp_F.h"

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "setup/Main_F.h"
#include "ui_FolderVUp_F.h"

TFolderVUpF::TFolderVUpF(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFolderVUpF>()) {
    ui->setupUi(this);
    SetUpStepWindow(this, parent);
    connect(ui->BitBtn1, &QPushButton::clicked, this, platform::Guarded([this] { BitBtn1Click(); }));
    connect(ui->Btn_No, &QPushButton::clicked, this, platform::Guarded([this] { Btn_NoClick(); }));
    connect(ui->ShellTreeView1, &platform::FolderTree::DblClick, this,
            platform::Guarded([this] { ShellTreeView1DblClick(); }));
    platform::Application::Guard([this] { FormCreate(); });
}

TFolderVUpF::~TFolderVUpF() = default;

void TFolderVUpF::FormCreate() {
    ui->Edit_DirList->clear();
    ui->ShellTreeView1->SetPath(platform::FromWindowsPath(QStringLiteral("c:\\")));
}

void TFolderVUpF::ShellTreeView1DblClick() {
    Inst_Dir = ui->ShellTreeView1->Path();
    ShowPathEdit(ui->Edit_DirList, Inst_Dir);
    SetButtonCaption(ui->BitBtn1, QStringLiteral("インストール済みフォルダー") + QLatin1Char('\r') +
                                      platform::ToWindowsPath(Inst_Dir) + QStringLiteral("です。"));
}

void TFolderVUpF::BitBtn1Click() {
    AcceptChosenFolder(this, InstMode::Upgrade);
}

void TFolderVUpF::Btn_NoClick() { reject(); }

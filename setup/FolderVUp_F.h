#pragma once
// The chooser of the folder in which the older program is installed. Only a
// folder picked in the tree can be accepted; accepting sets Inst_Dir and
// Inst_Mode := 2 and closes the window. What the folder holds is checked by
// the upgrade window.

#include <QDialog>
#include "ui_FolderVUp_F.h"

class TFolderVUpF : public QDialog, public Ui::TFolderVUpF {
    Q_OBJECT

public:
    explicit TFolderVUpF(QWidget* parent = nullptr);
    ~TFolderVUpF() override;

    void ShellTreeView1DblClick();
    void BitBtn1Click();
    void Btn_NoClick();

private:
    void FormCreate();
    // The folder picked in this window's tree; empty until one is.
    QString FPicked;
};

#pragma once
// The chooser of the folder in which the older program is installed. Only a
// folder picked in the tree can be accepted; accepting closes the window as
// accepted, and the caller takes the folder from ChosenFolder(). What the
// folder holds is checked by the upgrade window.

#include <QDialog>
#include "ui_FolderVUp_F.h"

class TFolderVUpF : public QDialog, public Ui::TFolderVUpF {
    Q_OBJECT

public:
    explicit TFolderVUpF(QWidget* parent = nullptr);
    ~TFolderVUpF() override;

    // The folder picked in this window; empty until one is.
    const QString& ChosenFolder() const { return FPicked; }

    void ShellTreeView1DblClick();
    void BitBtn1Click();
    void Btn_NoClick();

private:
    void FormCreate();
    // The folder picked in this window's tree; empty until one is.
    QString FPicked;
};

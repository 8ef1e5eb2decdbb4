#pragma once
// The folder chooser of a new installation: the standard folder C:\Tidebook
// (created after a confirmation) or any existing folder picked in the tree.
// Accepting a folder closes the window as accepted; the caller takes the
// folder from ChosenFolder().

#include <QDialog>
#include <QString>
#include "ui_Folder_F.h"

class TFolderF : public QDialog, public Ui::TFolderF {
    Q_OBJECT

public:
    explicit TFolderF(QWidget* parent = nullptr);
    ~TFolderF() override;

    // The folder picked in this window (the standard folder once its button
    // was pressed); empty until one is.
    const QString& ChosenFolder() const { return FPicked; }

    void Btn_DefaurtClick();
    void ShellTreeView1DblClick();
    void BitBtn1Click();
    void Btn_NoClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    // The folder picked in this window's tree; empty until one is.
    QString FPicked;
    void FormShow();
    // The start path of the tree ("c:\" under Wine); accepting it is refused.
    QString FInitPath;
    bool FShown = false;
};

#pragma once
// A tree of folders to pick from. Its top level offers the home folder, the
// Wine drive C: (when the Wine prefix has one) and the file system root; below them it lists folders only
// (hidden ones left out), read when a node is first opened and not refreshed
// by itself. Indent 19 pixels; every folder that may hold folders, the top
// items included, shows an expand arrow before it is opened; a right-click
// selects the node under the pointer. Tooltips give a folder's path as the
// Windows programs under Wine see it.

#include <QString>
#include <QTreeWidget>
#include <functional>

namespace platform {

class FolderTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit FolderTree(QWidget* parent = nullptr);

    // Selects and shows the folder `path`, opening the nodes above it. When
    // the folder does not exist, its nearest existing parent is selected.
    void SetPath(const QString& path);

    // The real path of the selected folder; empty when nothing is selected.
    QString Path() const;

    // Reads the top level again (the home folder or the Wine prefix may have
    // changed since the tree was made).
    void Reload();

signals:
    // A double-click anywhere in the tree, or Return on a selected folder.
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTreeWidgetItem* AddRoot(const QString& text, const QString& path, QIcon icon);
    QTreeWidgetItem* MakeChild(QTreeWidgetItem* parent, const QString& name);
    void Populate(QTreeWidgetItem* item);
};

// Lets the user pick a folder in a FolderTree, starting at `startPath`, in a
// small modal dialog captioned `caption`. Returns the real path, or empty
// text when cancelled.
QString ChooseFolder(QWidget* parent, const QString& caption, const QString& startPath);

// Tests: answer ChooseFolder without a dialog. An empty function: the dialog.
using ChooseFolderHook = std::function<QString(const QString& caption, const QString& startPath)>;
void SetChooseFolderHook(ChooseFolderHook hook);

}  // namespace platform

/*
 * Builds the folder picker as a QTreeWidget whose items each carry their real path in kPathRole
 * and are read lazily: the itemExpanded signal runs Populate, which lists an item's subfolders
 * once and marks it in kLoadedRole. Reload makes the top items, SetPath walks down from the top
 * item nearest the target, finding or creating each child, and Path reads the selection back.
 * ChooseFolder puts a tree in a modal dialog, or returns a test hook's answer instead.
 */
#include "platform/installer/FolderTree.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include "platform/installer/Files.h"

namespace platform {

namespace {
// Item data roles: the folder's real path, and whether Populate has already listed its subfolders.
constexpr int kPathRole = Qt::UserRole;
constexpr int kLoadedRole = Qt::UserRole + 1;

// Components of `path` below `root`, or false when `path` is not inside it.
bool RelativeParts(const QString& root, const QString& path, QStringList* parts) {
    // Both sides are cleaned, and the prefix gets a trailing "/", so root "/home/u" gives ["a",
    // "b"] for "/home/u/a/b" but does not claim "/home/user2". After cleaning, only "/" already
    // ends with one.
    const QString r = QDir::cleanPath(root);
    const QString p = QDir::cleanPath(path);
    if (p == r) {
        parts->clear();
        return true;
    }
    const QString prefix = r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/');
    if (!p.startsWith(prefix)) return false;
    *parts = p.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return true;
}
}  // namespace

FolderTree::FolderTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    // The top items need their expand arrows too: "/" is not opened at start.
    setRootIsDecorated(true);
    setIndentation(19);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(true);
    setUniformRowHeights(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    connect(this, &QTreeWidget::itemExpanded, this, &FolderTree::Populate);
    Reload();
}

void FolderTree::Reload() {
    clear();
    const QString home = QDir::homePath();
    const QString driveC = WineDriveC();
    QStyle* s = style();
    // Home and drive C: are listed and opened at once; "/" stays closed and is read only when the
    // user expands it.
    std::vector<QTreeWidgetItem*> opened{
        AddRoot(QStringLiteral("ホーム"), home, s->standardIcon(QStyle::SP_DirHomeIcon))};
    // Without a Wine prefix there is no drive C: to offer.
    if (DirectoryExists(driveC))
        opened.push_back(
            AddRoot(QStringLiteral("Ｃ：ドライブ（Wine）"), driveC, s->standardIcon(QStyle::SP_DriveHDIcon)));
    AddRoot(QStringLiteral("/"), QStringLiteral("/"), s->standardIcon(QStyle::SP_ComputerIcon));
    for (QTreeWidgetItem* item : opened) {
        Populate(item);
        item->setExpanded(true);
    }
}

QTreeWidgetItem* FolderTree::AddRoot(const QString& text, const QString& path, QIcon icon) {
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setToolTip(0, ToWindowsPath(path));
    item->setIcon(0, icon);
    item->setData(0, kPathRole, path);
    // The arrow shows before any child exists; Populate removes it when the folder holds no
    // folders.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

QTreeWidgetItem* FolderTree::MakeChild(QTreeWidgetItem* parent, const QString& name) {
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, name);
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    // JoinPath does not double the separator, so a child of "/" gets "/usr", not "//usr".
    const QString path = JoinPath(parent->data(0, kPathRole).toString(), name);
    item->setData(0, kPathRole, path);
    item->setToolTip(0, ToWindowsPath(path));
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void FolderTree::Populate(QTreeWidgetItem* item) {
    // SetPath and the itemExpanded signal can both ask for the same item, and the children must
    // not be added twice. The mark is set before listing, so an unreadable folder is not retried.
    if (item->data(0, kLoadedRole).toBool()) return;
    item->setData(0, kLoadedRole, true);
    const QDir dir(item->data(0, kPathRole).toString());
    // Without QDir::Hidden, hidden folders are left out. An unreadable folder also yields an empty
    // list and loses its arrow.
    const QStringList names =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    for (const QString& name : names) MakeChild(item, name);
    if (names.isEmpty()) item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void FolderTree::SetPath(const QString& path) {
    // A relative path is taken from the current directory, then the loop climbs until a folder
    // exists: "/home/u/new/sub" becomes "/home/u" when neither lower folder exists. Cleaning "/" +
    // "/.." gives "/", where the loop stops.
    QString target = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path));
    while (!DirectoryExists(target) && target != QStringLiteral("/"))
        target = QDir::cleanPath(target + QStringLiteral("/.."));

    // The top-level node that holds the path most closely.
    QTreeWidgetItem* best = nullptr;
    QStringList bestParts;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = topLevelItem(i);
        QStringList parts;
        if (!RelativeParts(root->data(0, kPathRole).toString(), target, &parts)) continue;
        // Fewest remaining parts means the deepest root: for "/home/u/docs", home gives ["docs"]
        // and beats "/" with three parts. On a tie the earlier root stays.
        if (!best || parts.size() < bestParts.size()) {
            best = root;
            bestParts = parts;
        }
    }
    if (!best) return;

    QTreeWidgetItem* item = best;
    for (const QString& part : bestParts) {
        // Populating before setExpanded makes the signal's Populate return early. Children are
        // matched by their text, which is the folder name.
        Populate(item);
        item->setExpanded(true);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < item->childCount(); ++i) {
            if (item->child(i)->text(0) == part) {
                next = item->child(i);
                break;
            }
        }
        // A hidden folder is not listed; it is shown once asked for by name.
        if (!next) next = MakeChild(item, part);
        item = next;
    }
    setCurrentItem(item);
    scrollToItem(item);
}

QString FolderTree::Path() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) return {};
    return selected.front()->data(0, kPathRole).toString();
}

void FolderTree::mousePressEvent(QMouseEvent* event) {
    // A right-click only moves the selection; the base class never sees it, so it neither starts a
    // drag nor toggles a node.
    if (event->button() == Qt::RightButton) {
        if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) setCurrentItem(item);
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void FolderTree::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class runs first, so a node toggles before DblClick goes out. The signal is sent
    // even when the click hits no item.
    QTreeWidget::mouseDoubleClickEvent(event);
    emit DblClick();
}

// Return on a folder picks it as a double-click does; the key goes no
// further (the window's default button would take it otherwise).
void FolderTree::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !selectedItems().isEmpty()) {
        QTreeWidget::keyPressEvent(event);  // activation, as the view reports it
        event->accept();
        emit DblClick();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

namespace {
ChooseFolderHook& ChooseHook() {
    static ChooseFolderHook hook;
    return hook;
}
}  // namespace

void SetChooseFolderHook(ChooseFolderHook hook) { ChooseHook() = std::move(hook); }

QString ChooseFolder(QWidget* parent, const QString& caption, const QString& startPath) {
    if (ChooseHook()) return ChooseHook()(caption, startPath);
    // The layout, tree and buttons are children of the stack dialog and are deleted with it on
    // return.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ChooseFolderDialog"));
    dialog.setWindowTitle(caption);
    dialog.resize(480, 400);
    auto* layout = new QVBoxLayout(&dialog);
    auto* tree = new FolderTree(&dialog);
    tree->setObjectName(QStringLiteral("FolderTree"));
    layout->addWidget(tree);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("このフォルダーを選ぶ"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Activating a node (a double-click, or Return through keyPressEvent) accepts at once.
    QObject::connect(tree, &QTreeWidget::itemActivated, &dialog, &QDialog::accept);
    tree->SetPath(startPath);
    // Accepted with nothing selected gives empty text.
    if (dialog.exec() != QDialog::Accepted) return {};
    return tree->Path();
}

}  // namespace platform

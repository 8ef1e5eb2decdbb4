// The folder tree of the choosers: path set and read, folders only, hidden
// folders reachable by name, right-click selection, double-click event.
#include <QSignalSpy>
#include <QTest>

#include "platform/installer/FolderTree.h"
#include "setup_fixture.h"

using namespace setup_test;

namespace {

// Fixture builds on drive C a nested visible folder, a hidden folder with a child, a second
// visible folder and a plain file, so the tests can check folders-only listing, sorting and hidden
// handling.
class FolderTreeTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(driveC + "/Program Files/Catchfile"));
        ASSERT_TRUE(QDir().mkpath(driveC + "/.hidden/inner"));
        ASSERT_TRUE(QDir().mkpath(driveC + "/zeta"));
        WriteFile(driveC + "/readme.txt", "a file");
    }
    // Only children already created are counted, so an item that was never opened gives an empty
    // list.
    QStringList ChildNames(QTreeWidgetItem* item) {
        QStringList names;
        for (int i = 0; i < item->childCount(); ++i) names << item->child(i)->text(0);
        return names;
    }
};

}  // namespace

// A fresh tree has no current folder, so Path() returns the empty string.
TEST_F(FolderTreeTest, NothingSelectedAtFirst) {
    platform::FolderTree tree;
    EXPECT_EQ(tree.Path(), "");
    EXPECT_EQ(tree.indentation(), 19);
}

// The top items show an expand arrow before they are opened: "/" is not
// opened at start, and its arrow is drawn left of its icon.
TEST_F(FolderTreeTest, TopItemsShowTheirExpandArrows) {
    platform::FolderTree tree;
    tree.resize(400, 300);
    tree.show();
    QApplication::processEvents();
    // Three top items are expected, with the root "/" at index 2.
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    QTreeWidgetItem* rootItem = tree.topLevelItem(2);
    ASSERT_EQ(rootItem->text(0), "/");
    EXPECT_FALSE(rootItem->isExpanded());
    EXPECT_EQ(rootItem->childCount(), 0) << "read only when opened";
    EXPECT_EQ(rootItem->toolTip(0), "Z:\\");
    EXPECT_EQ(tree.topLevelItem(1)->toolTip(0), "C:\\");

    // Takes the colour at x=1 on the row's middle as background and counts differing pixels left
    // of the row; more than 4 means an arrow was drawn. The assert before it makes sure there is
    // room left of the row.
    const QImage shot = tree.viewport()->grab().toImage();
    const QRect row = tree.visualItemRect(rootItem);
    ASSERT_GT(row.left(), 0) << "room for the arrow left of the item";
    const QRgb base = shot.pixel(1, row.center().y());
    int marks = 0;
    for (int x = 0; x < row.left(); ++x)
        for (int y = row.top(); y <= row.bottom(); ++y) marks += shot.pixel(x, y) != base;
    EXPECT_GT(marks, 4) << "no arrow drawn";

    // Opening it lists the folders below the root.
    rootItem->setExpanded(true);
    EXPECT_GT(rootItem->childCount(), 0);
}

TEST_F(FolderTreeTest, SetPathSelectsAndOpensTheWayToIt) {
    platform::FolderTree tree;
    const QString deep = driveC + "/Program Files/Catchfile";
    // SetPath opens every ancestor on the way, so the target becomes the current item.
    tree.SetPath(deep);
    EXPECT_EQ(tree.Path(), deep);
    QTreeWidgetItem* item = tree.currentItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(0), "Catchfile");
    EXPECT_TRUE(item->parent()->isExpanded());

    // Folders only, sorted, hidden ones left out.
    QTreeWidgetItem* drive = item->parent()->parent();
    EXPECT_EQ(ChildNames(drive), (QStringList{"Program Files", "zeta"}));

    // Same path given with a trailing separator or "..".
    tree.SetPath(driveC + "/zeta/../Program Files/");
    EXPECT_EQ(tree.Path(), driveC + "/Program Files");
}

TEST_F(FolderTreeTest, HiddenFolderIsShownWhenAskedForByName) {
    platform::FolderTree tree;
    // .hidden is left out of the drive's list, yet naming it lets SetPath reach inner.
    tree.SetPath(driveC + "/.hidden/inner");
    EXPECT_EQ(tree.Path(), driveC + "/.hidden/inner");
}

TEST_F(FolderTreeTest, MissingFolderSelectsItsNearestParent) {
    platform::FolderTree tree;
    // not/there does not exist, so the deepest existing ancestor, zeta, becomes current.
    tree.SetPath(driveC + "/zeta/not/there");
    EXPECT_EQ(tree.Path(), driveC + "/zeta");
    tree.SetPath("/");
    EXPECT_EQ(tree.Path(), "/");
}

TEST_F(FolderTreeTest, RightClickSelectsAndDoubleClickIsReported) {
    platform::FolderTree tree;
    tree.resize(400, 300);
    tree.show();
    // Selecting zeta first creates its item; selecting Program Files then moves the current item
    // away, so the right-click has something to change.
    tree.SetPath(driveC + "/zeta");
    QTreeWidgetItem* zeta = tree.currentItem();
    tree.SetPath(driveC + "/Program Files");
    // Lets the shown tree lay out, so visualItemRect gives real coordinates.
    QApplication::processEvents();

    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(zeta).center());
    EXPECT_EQ(tree.Path(), driveC + "/zeta");

    QSignalSpy spy(&tree, &platform::FolderTree::DblClick);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(zeta).center());
    EXPECT_EQ(spy.count(), 1);
}

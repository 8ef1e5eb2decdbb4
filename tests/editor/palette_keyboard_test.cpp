// Every tool from the keyboard: Tab reaches each palette as one stop, the
// arrow keys move between its buttons as they lie, Space and Return press
// the focused one as a click does; the focused button shows a focus frame
// and is announced by its tool's name.
#include <QAccessible>
#include <QRadioButton>
#include <QTest>

#include "FormFixture.h"
#include "editor/map/MapCodes.h"

namespace {

class PaletteKeyboardTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(ActivateForm());
    }

    // Tab from the mode button until a button of `palette` has the focus;
    // the number of Tab presses, or -1.
    int TabInto(QWidget* palette) {
        form->Btn_Shikake_Or_Point->setFocus(Qt::OtherFocusReason);
        for (int i = 1; i < 60; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (qobject_cast<TSpeedButton*>(QApplication::focusWidget()) &&
                palette->isAncestorOf(QApplication::focusWidget()))
                return i;
        }
        return -1;
    }

    void Key(Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    }

    QString FocusedName() const {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        return a ? a->text(QAccessible::Name) : QString();
    }
};

struct Step {
    Qt::Key key;
    int focused;  // rig code, or map button number
    int chosen;   // FRigTool or FMapTool afterwards
};

TEST_F(PaletteKeyboardTest, RigPaletteFromTheKeyboard) {
    ASSERT_GT(TabInto(form->Panel_Shikake), 0);
    EXPECT_EQ(QApplication::focusWidget(), form->S_Btn_Default) << "the button down is the stop";
    // The palette as it lies: the arrow (0) alone; the rods 13 and 14; then
    // rows of four (1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 31 32 33 34 / 27 23 16
    // 19 / 28 24 17 20 / 15 18 21 22 / 25 26 30 29).
    const Step steps[] = {
        {Qt::Key_Up, 0, 0},       {Qt::Key_Left, 0, 0},   {Qt::Key_Down, 13, 0},   {Qt::Key_Right, 14, 0},
        {Qt::Key_Right, 14, 0},   {Qt::Key_Down, 3, 0},   {Qt::Key_Right, 4, 0},   {Qt::Key_Space, 4, 4},
        {Qt::Key_Down, 8, 4},     {Qt::Key_Down, 12, 4},  {Qt::Key_Down, 34, 4},   {Qt::Key_Left, 33, 4},
        {Qt::Key_Return, 33, 33}, {Qt::Key_Down, 16, 33}, {Qt::Key_Down, 17, 33},  {Qt::Key_Down, 21, 33},
        {Qt::Key_Down, 30, 33},   {Qt::Key_Down, 30, 33}, {Qt::Key_Right, 29, 33}, {Qt::Key_Enter, 29, 29},
        {Qt::Key_Up, 22, 29},     {Qt::Key_Left, 21, 29}, {Qt::Key_Left, 18, 29},  {Qt::Key_Left, 15, 29},
        {Qt::Key_Left, 15, 29},   {Qt::Key_Up, 28, 29},   {Qt::Key_Up, 27, 29},    {Qt::Key_Up, 31, 29},
        {Qt::Key_Up, 9, 29},      {Qt::Key_Up, 5, 29},    {Qt::Key_Up, 1, 29},     {Qt::Key_Up, 13, 29},
        {Qt::Key_Up, 0, 29},      {Qt::Key_Space, 0, 0},
    };
    for (const Step& s : steps) {
        Key(s.key);
        SCOPED_TRACE(testing::Message() << "key " << s.key << " to " << s.focused);
        EXPECT_EQ(QApplication::focusWidget(), form->RigButton(s.focused));
        EXPECT_EQ(form->FRigTool, s.chosen);
        EXPECT_TRUE(form->RigButton(s.chosen)->isChecked());
    }
    // A press from the keyboard is a click: the tool's name and cursor, and
    // a rod template drawn at once.
    Key(Qt::Key_Down);
    const QImage before = Surface()->Picture().Image().copy();
    Key(Qt::Key_Space);
    EXPECT_EQ(form->FRigTool, 13);
    EXPECT_NE(Surface()->Picture().Image(), before);
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    Key(Qt::Key_Space);
    EXPECT_EQ(form->Label_Buhin->text(), QStringLiteral("小　ヨリモドシ"));
    EXPECT_EQ(form->Image1->ToolName(), form->RigButton(2)->accessibleName());
    EXPECT_EQ(editor::Screen::Cursor(), 2);
    // The focused button is announced by its tool's name, as chosen.
    EXPECT_EQ(FocusedName(), QStringLiteral("小　ヨリモドシ　横"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(form->RigButton(2));
    EXPECT_TRUE(a->state().focused);
    EXPECT_TRUE(a->state().checked);
}

TEST_F(PaletteKeyboardTest, MapPaletteFromTheKeyboard) {
    form->Btn_Shikake_Or_PointClick();
    Click(form->R_Group1->Button(editor::kPartsSet));
    ASSERT_GT(TabInto(form->Panel_Point), 0);
    EXPECT_EQ(QApplication::focusWidget(), form->S2_Btn0);
    // S2_Btn0 alone at the top, the nine below in rows of three.
    const Step steps[] = {
        {Qt::Key_Right, 0, 0},  {Qt::Key_Down, 1, 0},   {Qt::Key_Right, 2, 0},    {Qt::Key_Right, 3, 0},
        {Qt::Key_Right, 3, 0},  {Qt::Key_Down, 6, 0},   {Qt::Key_Space, 6, 106},  {Qt::Key_Down, 9, 106},
        {Qt::Key_Down, 9, 106}, {Qt::Key_Left, 8, 106}, {Qt::Key_Return, 8, 108}, {Qt::Key_Up, 5, 108},
        {Qt::Key_Left, 4, 108}, {Qt::Key_Up, 1, 108},   {Qt::Key_Up, 0, 108},     {Qt::Key_Space, 0, 0},
    };
    for (const Step& s : steps) {
        Key(s.key);
        SCOPED_TRACE(testing::Message() << "key " << s.key << " to " << s.focused);
        EXPECT_EQ(QApplication::focusWidget(), form->MapButton(s.focused));
        EXPECT_EQ(form->FMapTool, s.chosen);
    }
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Return);
    EXPECT_EQ(form->Label_Point->text(), QStringLiteral("岩場"));
    EXPECT_EQ(FocusedName(), form->MapButton(6)->accessibleName());
    EXPECT_FALSE(FocusedName().isEmpty());
    EXPECT_EQ(form->Image1->ToolName(), FocusedName());
}

// Each palette is one stop, reached again where the focus left it; Tab and
// Shift+Tab leave it at once. A click with the mouse takes no focus.
TEST_F(PaletteKeyboardTest, EachPaletteIsOneTabStop) {
    for (bool rig : {true, false}) {
        SCOPED_TRACE(rig ? "rig" : "point map");
        if (!rig) form->Btn_Shikake_Or_PointClick();
        QWidget* palette = rig ? form->Panel_Shikake : form->Panel_Point;
        ASSERT_GT(TabInto(palette), 0);
        QWidget* stop = QApplication::focusWidget();
        // Once round: the palette's buttons count once.
        int buttons = 0;
        for (int i = 0; i < 80; ++i) {
            Key(Qt::Key_Tab);
            if (QApplication::focusWidget() == stop) break;
            if (qobject_cast<TSpeedButton*>(QApplication::focusWidget())) ++buttons;
        }
        EXPECT_EQ(QApplication::focusWidget(), stop);
        EXPECT_EQ(buttons, 0);
        // Moved within, left, and back: where it was left.
        Key(Qt::Key_Down);
        Key(Qt::Key_Down);
        QWidget* moved = QApplication::focusWidget();
        ASSERT_NE(moved, stop);
        Key(Qt::Key_Tab);
        EXPECT_FALSE(qobject_cast<TSpeedButton*>(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), moved);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_FALSE(qobject_cast<TSpeedButton*>(QApplication::focusWidget()));
    }
    // The mouse chooses without taking the keyboard.
    form->Btn_Clip->setFocus();
    Click(form->MapButton(3));
    EXPECT_EQ(QApplication::focusWidget(), form->Btn_Clip);
}

TEST_F(PaletteKeyboardTest, TheFocusedButtonShowsAFocusFrame) {
    TSpeedButton* b = form->RigButton(7);
    const QImage plain = b->grab().toImage();
    b->setFocusPolicy(Qt::TabFocus);
    b->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(b->hasFocus());
    const QImage framed = b->grab().toImage();
    EXPECT_NE(framed, plain);
    // The frame lies inside the edge, around the glyph, not over it.
    int changed = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != framed.pixel(x, y)) {
                ++changed;
                EXPECT_TRUE(QRect(2, 2, b->width() - 4, b->height() - 4).contains(x, y)) << x << "," << y;
            }
    EXPECT_GT(changed, 20);
}

// The arrow keys' neighbours by the buttons' places alone.
TEST(NeighbourButton, GoesByThePlacesOfTheButtons) {
    // Two wide buttons over three narrow ones; a lone one at the top left.
    QWidget panel;
    const QRect places[] = {{16, 7, 41, 41},  {16, 56, 81, 41}, {96, 56, 81, 41},
                            {16, 96, 41, 41}, {56, 96, 41, 41}, {136, 96, 41, 41}};
    std::vector<TSpeedButton*> b;
    for (const QRect& r : places) {
        b.push_back(new TSpeedButton(&panel));
        b.back()->setGeometry(r);
    }
    struct Case {
        int from;
        Qt::Key key;
        int to;  // -1: none
    };
    const Case cases[] = {
        {0, Qt::Key_Down, 1},   {0, Qt::Key_Right, -1}, {0, Qt::Key_Up, -1},   {1, Qt::Key_Up, 0},
        {2, Qt::Key_Up, 0},     {1, Qt::Key_Right, 2},  {2, Qt::Key_Left, 1},  {1, Qt::Key_Down, 3},
        {2, Qt::Key_Down, 5},   {4, Qt::Key_Up, 1},     {5, Qt::Key_Up, 2},    {4, Qt::Key_Right, 5},
        {5, Qt::Key_Right, -1}, {3, Qt::Key_Down, -1},  {3, Qt::Key_Left, -1},
    };
    for (const Case& c : cases) {
        TSpeedButton* to = NeighbourButton(b, b[static_cast<size_t>(c.from)], c.key);
        EXPECT_EQ(to, c.to < 0 ? nullptr : b[static_cast<size_t>(c.to)]) << c.from << " key " << c.key;
    }
}

}  // namespace

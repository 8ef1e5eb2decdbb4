// The surface's pointer handlers: what each (mode, tool, event) calls and
// which fields change.
#include <QLineEdit>
#include <QPushButton>

#include "FormFixture.h"
#include "editor/rig/RigTools.h"

namespace {

// Adds helpers for choosing a rig tool by code, counting drawn pixels and switching to point-map
// mode without going through the window's buttons.
class DispatchTest : public FormFixture {
protected:
    // FRigTool is always set, but SelectRigTool runs only for codes FindRigTool knows, so codes
    // with no tool (RigToolCodeLimit(), 99) stay in FRigTool without any selection side effects.
    void ChooseRigTool(int code) {
        form->FRigTool = code;
        if (editor::FindRigTool(code)) form->SelectRigTool();
    }
    // Masks off alpha with 0xFFFFFF and counts pixels whose colour is not pure white; a freshly
    // cleared picture gives 0, so any rise after a press means the press drew.
    int NonWhiteCount() const {
        const QImage& img = Surface()->Picture().Image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x) n += (row[x] & 0xFFFFFF) != 0xFFFFFF;
        }
        return n;
    }
    // Sets the mode field directly; nothing else about point-map mode is prepared.
    void EnterPointMapMode() { form->FMode = TForm_Main::EditMode::PointMap; }
};

// One row per rig tool code: the state a left press at (120, 140) must leave behind.
struct PressCase {
    int code;
    int strokeKind;  // after the press
    int rigToolAfter;
    bool anchorSet;  // FDrag.Anchor = press point
    bool draws;      // the press itself changes the picture
    bool snapshot;   // FUndoState leaves 0
    bool textBox;    // Edit_X opened
};

// Codes 1, 12, 31 and 34 draw and snapshot on the press; 13 and 14 snapshot without drawing; 15,
// 20 and 30 draw and start stroke kind 1; 21 to 28 start strokes of kinds 1 to 5, with only 25 and
// 26 leaving the anchor unset; 29 opens the text box.
const PressCase kPress[] = {
    {0, 0, 0, false, false, false, false},
    {1, 0, 0, false, true, true, false},
    {12, 0, 0, false, true, true, false},
    {31, 0, 0, false, true, true, false},
    {34, 0, 0, false, true, true, false},
    {13, 0, 0, false, false, true, false},
    {14, 0, 0, false, false, true, false},
    {15, 1, 15, false, true, false, false},  // the blue mark at the press point
    {20, 1, 20, false, true, false, false},
    {30, 1, 30, false, true, false, false},
    {21, 1, 21, true, false, false, false},
    {22, 1, 22, true, false, false, false},
    {23, 2, 23, true, false, false, false},
    {24, 3, 24, true, false, false, false},
    {27, 4, 27, true, false, false, false},
    {28, 5, 28, true, false, false, false},
    {25, 1, 25, false, false, false, false},
    {26, 1, 26, false, false, false, false},
    {29, 0, 29, true, false, false, true},
    // The first code past the tools, and one far off.
    {editor::RigToolCodeLimit(), 0, editor::RigToolCodeLimit(), false, false, false, false},
    {99, 0, 99, false, false, false, false},
};

TEST_F(DispatchTest, RigPressByToolCode) {
    for (const PressCase& c : kPress) {
        SCOPED_TRACE(c.code);
        form->Button_ClearClick();
        form->FDrag.Stroke = editor::StrokeKind::None;
        form->FDrag.Anchor = {0, 0};
        // Shrinks Edit_X to zero width so that a width above 0 after the press can only mean the
        // press opened the text box.
        form->Edit_X->setGeometry(0, 0, 0, 0);
        ChooseRigTool(c.code);
        // Counted after the tool is chosen, so only pixels changed by the press itself make
        // `draws` true.
        const int before = NonWhiteCount();
        Press(120, 140);
        EXPECT_EQ(form->FDrag.DownPos, (TPoint{120, 140}));
        EXPECT_EQ(static_cast<int>(form->FDrag.Stroke), c.strokeKind);
        EXPECT_EQ(form->FRigTool, c.rigToolAfter);
        if (c.anchorSet) {
            EXPECT_EQ(form->FDrag.Anchor, (TPoint{120, 140}));
        }
        EXPECT_EQ(NonWhiteCount() != before, c.draws);
        EXPECT_EQ(form->FUndoState != TForm_Main::kNoSnapshot, c.snapshot);
        EXPECT_EQ(form->Edit_X->width() > 0, c.textBox);
        // Of the table's codes, only 1 and 12 fall in this range, and both must leave the default
        // screen cursor.
        if (c.code >= 1 && c.code <= 12) {
            EXPECT_EQ(editor::Screen::Cursor(), editor::crDefault);
        }
        // Every stroke kind, including none at all, must be back to None after the release.
        Release(120, 140);
        EXPECT_EQ(form->FDrag.Stroke, editor::StrokeKind::None);
    }
}

// A stamp draws once; the second press and release elsewhere must leave the pixel count unchanged,
// while button 3 stays checked and the part label keeps its text.
TEST_F(DispatchTest, SecondPressAfterAStampDrawsNothing) {
    Click(form->RigButton(3));
    Press(100, 100);
    Release(100, 100);
    const int after = NonWhiteCount();
    EXPECT_GT(after, 0);
    Press(300, 300);
    Release(300, 300);
    EXPECT_EQ(NonWhiteCount(), after);
    EXPECT_TRUE(form->RigButton(3)->isChecked());
    EXPECT_EQ(form->Label_Buhin->text(), QStringLiteral("大　ヨリモドシ"));
}

// The press handler takes its position from the screen cursor: DownPos is (200, 200), and black
// pixels appear in the 30 × 40 area below (200, 200) but none below (50, 50).
TEST_F(DispatchTest, StampUsesTheScreenCursorNotTheEventPosition) {
    Click(form->RigButton(7));
    // Cursor at (200, 200) while the event claims (50, 50).
    QCursor::setPos(Surface()->mapToGlobal(QPoint(200, 200)));
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(50, 50), Surface()->mapToGlobal(QPointF(50, 50)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Surface(), &e);
    EXPECT_EQ(form->FDrag.DownPos, (TPoint{200, 200}));
    int near200 = 0, near50 = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = -15; x < 15; ++x) {
            near200 += PixelAt(200 + x, 200 + y) == 0;
            near50 += PixelAt(50 + x, 50 + y) == 0;
        }
    EXPECT_GT(near200, 0);
    EXPECT_EQ(near50, 0);
}

// A press with X or Y equal to 0 is ignored by the move handler, while (1, 1) and points up to 499
// are handled; the guard reads the press position, not the move's.
TEST_F(DispatchTest, MoveGuardIsStrictAndTestsThePressPosition) {
    struct GuardCase {
        int px, py;
        bool handled;
    };
    const GuardCase cases[] = {{0, 50, false}, {50, 0, false}, {1, 1, true}, {499, 499, true}, {498, 10, true}};
    for (const GuardCase& g : cases) {
        SCOPED_TRACE(testing::Message() << g.px << "," << g.py);
        form->Button_ClearClick();
        ChooseRigTool(21);
        Press(g.px, g.py);
        // Reset after the press, so any change proves the move handler ran past its guard.
        form->FDrag.LastPt = {-1, -1};
        // Moves 30 to the right unless that would pass 499, e.g. 499 → 469 and 498 → 468.
        Move(g.px + 30 > 499 ? g.px - 30 : g.px + 30, 200);
        EXPECT_EQ(form->FDrag.LastPt != (TPoint{-1, -1}), g.handled);
        EXPECT_EQ(NonWhiteCount() > 0, g.handled);
        Release(10, 10);
    }
}

TEST_F(DispatchTest, MoveWithoutStrokeOnlyUpdatesTheLastPoint) {
    Click(form->RigButton(15));
    Press(100, 100);
    Release(100, 100);
    // copy() makes a separate image, so the comparison is against the pixels as they were before
    // the move.
    const QImage before = Surface()->Picture().Image().copy();
    Move(150, 160, Qt::NoButton);
    EXPECT_EQ(form->FDrag.LastPt, (TPoint{150, 160}));
    EXPECT_EQ(Surface()->Picture().Image(), before);
}

// With the left button held, moves past the surface (x = 560) are still delivered and the release
// at 600 still ends the stroke.
TEST_F(DispatchTest, LeftDragLeavingTheSurfaceIsFinishedOutside) {
    Click(form->RigButton(18));
    Press(400, 250);
    Move(480, 250);
    Move(560, 250);  // outside the surface: still followed
    Release(600, 250);
    EXPECT_EQ(form->FDrag.Stroke, editor::StrokeKind::None);
    EXPECT_EQ(PixelAt(499, 250), 0x000000);  // the line reaches the edge
}

// A right press starts a Follow stroke but does not capture the pointer, so the move and release
// at x = 600 never arrive.
TEST_F(DispatchTest, OnlyTheLeftButtonCapturesThePointer) {
    Click(form->RigButton(21));
    Press(100, 100, Qt::RightButton);
    EXPECT_EQ(form->FDrag.Stroke, editor::StrokeKind::Follow);
    Move(600, 100, Qt::RightButton);  // outside: not delivered
    Release(600, 100, Qt::RightButton);
    EXPECT_EQ(form->FDrag.Stroke, editor::StrokeKind::Follow);  // no release reached the surface
    // Later moves over the surface keep acting on the stroke.
    Move(150, 100, Qt::NoButton);
    // The buttonless move to 150 extends the open stroke from 100, so pixel 120 turns black.
    EXPECT_EQ(PixelAt(120, 100), 0x000000);
    Press(200, 200);
    Release(200, 200);
    EXPECT_EQ(form->FDrag.Stroke, editor::StrokeKind::None);
}

// A press on the window outside the surface reaches the same handler: Anchor is in window
// coordinates, DownPos is relative to the surface and negative.
TEST_F(DispatchTest, PressOnTheWindowBackgroundGoesToThePressHandler) {
    Click(form->RigButton(21));
    QCursor::setPos(form->mapToGlobal(QPoint(2, 570)));
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 570), form->mapToGlobal(QPointF(2, 570)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &e);
    EXPECT_EQ(form->FDrag.Stroke, editor::StrokeKind::Follow);
    EXPECT_EQ(form->FDrag.Anchor, (TPoint{2, 570}));
    EXPECT_LT(form->FDrag.DownPos.X, 0);  // left of the surface: moves are ignored
}

// Offsets are preset to nonzero values so that their reset to an empty BandOffsets is visible.
TEST_F(DispatchTest, PointMapPressResetsTheDragState) {
    EnterPointMapMode();
    form->FDrag.Offsets = {{9, 9}, {9, 9}, {9, 9}};
    form->FMapTool = 0;
    Press(70, 80);
    EXPECT_TRUE(form->FDrag.MouseIsDown);
    EXPECT_EQ(form->FDrag.StartPt, (TPoint{70, 80}));
    EXPECT_EQ(form->FDrag.LastPt, (TPoint{70, 80}));
    EXPECT_EQ(form->FDrag.Outline, editor::BandOutline::AtPress({70, 80}));
    EXPECT_EQ(form->FDrag.Offsets, editor::BandOffsets{});
    EXPECT_EQ(Canvas().PenPos(), (TPoint{70, 80}));
    Release(90, 80);
    EXPECT_FALSE(form->FDrag.MouseIsDown);
}

// In rig mode, a press leaves MouseIsDown false.
TEST_F(DispatchTest, RigModeNeitherSetsNorReadsTheMapDragFlag) {
    Click(form->RigButton(21));
    Press(10, 10);
    EXPECT_FALSE(form->FDrag.MouseIsDown);
    Release(10, 10);
}

}  // namespace

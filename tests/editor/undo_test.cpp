// Single-step undo, row by row through its states.
#include <QPushButton>

#include "FormFixture.h"

namespace {

// Fixture helpers for the form's two-snapshot undo; each Edit both draws and snapshots, so one
// Edit is one undoable step.
class UndoTest : public FormFixture {
protected:
    // One completed edit: a pixel of a given colour, then the snapshot.
    void Edit(int x, int y, platform::Color c = platform::colors::Black) {
        // The snapshot is taken after the change, so it holds the new picture and the snapshot
        // before it is what undo brings back.
        Canvas().SetPixel(x, y, c);
        form->TakeUndoSnapshot();
    }
    bool UndoEnabled() const {
        // Both palettes carry an undo button and they must agree; a mismatch is recorded as a
        // failure while the first button's state is still returned.
        EXPECT_EQ(form->Btn_Undo_1->isEnabled(), form->Btn_Undo_2->isEnabled());
        return form->Btn_Undo_1->isEnabled();
    }
    // Going through Click means a disabled button does nothing, unlike calling Btn_Undo_1Click
    // directly.
    void Undo() { Click(form->Btn_Undo_1); }
};

// After a single Edit the state is already kTwoSnapshots, but both snapshots hold the same
// picture, so undo stays disabled and restoring leaves the black pixel at 10,10 in place.
TEST_F(UndoTest, FirstEditIsNotUndoable) {
    Edit(10, 10);
    EXPECT_EQ(form->FUndoState, TForm_Main::kTwoSnapshots);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_EQ(form->FUndoCurrent.ToImage(), form->FUndoPrevious.ToImage());
    form->Btn_Undo_1Click();  // even called directly it changes nothing visible
    EXPECT_EQ(PixelAt(10, 10), 0x000000);
}

// Snapshots are A (10,10 black) then B (10,10 and 20,20); undo restores A, after which both
// snapshots hold A and undo turns off.
TEST_F(UndoTest, UndoAfterTheSecondEditRemovesOnlyIt) {
    Edit(10, 10);
    Edit(20, 20);
    EXPECT_TRUE(UndoEnabled());
    Undo();
    EXPECT_EQ(PixelAt(10, 10), 0x000000);
    EXPECT_EQ(PixelAt(20, 20), 0xFFFFFF);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_EQ(form->FUndoState, TForm_Main::kTwoSnapshots);
    EXPECT_EQ(form->FUndoCurrent.ToImage(), form->FUndoPrevious.ToImage());
}

TEST_F(UndoTest, TwoUndosInARowAreImpossible) {
    Edit(10, 10);
    Edit(20, 20);
    Edit(30, 30);
    Undo();
    EXPECT_FALSE(form->Btn_Undo_1->isEnabled());
    Undo();                   // disabled: no effect
    // After the undo both snapshots are equal, so running the handler again redraws the same
    // picture: 20,20 stays black and 30,30 stays white.
    form->Btn_Undo_1Click();  // the handler itself restores the same picture
    EXPECT_EQ(PixelAt(20, 20), 0x000000);
    EXPECT_EQ(PixelAt(30, 30), 0xFFFFFF);
}

// The restored picture becomes the base for the next step, so undoing the red pixel at 40,40
// returns to the picture with only 10,10 drawn.
TEST_F(UndoTest, AfterAnUndoTheNextEditIsUndoneBackToTheRestoredPicture) {
    Edit(10, 10);
    Edit(20, 20);
    Undo();
    Edit(40, 40, platform::colors::Red);
    EXPECT_TRUE(UndoEnabled());
    Undo();
    EXPECT_EQ(PixelAt(10, 10), 0x000000);
    EXPECT_EQ(PixelAt(20, 20), 0xFFFFFF);
    EXPECT_EQ(PixelAt(40, 40), 0xFFFFFF);
}

TEST_F(UndoTest, UndoGivesAFreshCanvasAndAnExactPicture) {
    // Colours follow i, e.g. i = 10 puts (50, 245, 7) at 70,130, so the exact-image comparison
    // covers varied values rather than black only.
    for (int i = 0; i < 50; ++i) Canvas().SetPixel(i * 7 % 500, i * 13 % 500, {uint8_t(i * 5), uint8_t(255 - i), 7});
    const QImage before = Surface()->Picture().Image().copy();
    // This snapshot holds the picture before the pen changes; Edit then takes the second one, so
    // undo returns here and the tools go back to width 1, black pen and white brush.
    form->TakeUndoSnapshot();
    Canvas().SetPenWidth(3);
    Canvas().SetPenColor(platform::colors::Red);
    Canvas().SetBrushColor(platform::colors::Blue);
    Edit(250, 250);
    Undo();
    EXPECT_EQ(Surface()->Picture().Image(), before);
    EXPECT_EQ(Canvas().PenWidth(), 1);
    EXPECT_EQ(Canvas().PenColor(), platform::colors::Black);
    EXPECT_EQ(Canvas().BrushColor(), platform::colors::White);
}

TEST_F(UndoTest, UndoAcrossSnapshotsOfDifferentSizes) {
    Edit(10, 10);
    Surface()->SetAutoSize(true);
    QImage other(300, 200, QImage::Format_RGB32);
    other.fill(qRgb(1, 2, 3));
    // SetPicture takes no snapshot, so the older snapshot is still the 500 x 500 picture with
    // 10,10, while Edit(5,5) snapshots the 300 x 200 one.
    Surface()->SetPicture(other);  // as a load would: no snapshot
    Edit(5, 5);
    Undo();
    EXPECT_EQ(Surface()->Picture().Width(), 500);
    EXPECT_EQ(Surface()->Picture().Height(), 500);
    EXPECT_EQ(PixelAt(10, 10), 0x000000);
    // With automatic sizing on, the surface follows the restored picture.
    EXPECT_EQ(Surface()->size(), QSize(500, 500));
    // Back the other way: a big snapshot restored over a small picture.
    Edit(11, 11);
    // Again no snapshot: Edit(6,6) and Edit(7,7) then give two 300 x 200 snapshots, and undo keeps
    // 6,6 black while 7,7 returns to the fill colour 0x010203.
    Surface()->SetPicture(other);
    Edit(6, 6);
    Edit(7, 7);
    Undo();
    EXPECT_EQ(Surface()->Picture().Width(), 300);
    EXPECT_EQ(PixelAt(6, 6), 0x000000);
    EXPECT_EQ(PixelAt(7, 7), 0x010203);
}

// Clear empties both snapshots and returns to kNoSnapshot, so the next Edit again starts a history
// with nothing to undo.
TEST_F(UndoTest, ClearResetsTheHistory) {
    Edit(10, 10);
    Edit(20, 20);
    form->Button_ClearClick();
    EXPECT_EQ(form->FUndoState, TForm_Main::kNoSnapshot);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_TRUE(form->FUndoCurrent.IsEmpty());
    EXPECT_TRUE(form->FUndoPrevious.IsEmpty());
    Edit(30, 30);
    EXPECT_FALSE(UndoEnabled());
}

TEST_F(UndoTest, StampsThroughTheRealSurface) {
    // Real press and release on the surface: the first stamp gives a single snapshot and no undo,
    // and the second enables it.
    Click(form->RigButton(1));
    Press(100, 100);
    Release(100, 100);
    EXPECT_FALSE(UndoEnabled());
    Click(form->RigButton(8));
    Press(300, 300);
    Release(300, 300);
    EXPECT_TRUE(UndoEnabled());
    const QImage afterFirst = [&] {
        Click(form->Btn_Undo_1);
        return Surface()->Picture().Image().copy();
    }();
    // The second stamp is gone, the first stays.
    bool anyNear300 = false, anyNear100 = false;
    // Searches a 40 x 30 box at the second stamp and a 25 x 35 box at the first for any pixel that
    // is not white; the mask drops the alpha byte.
    for (int y = 290; y < 320; ++y)
        for (int x = 290; x < 330; ++x) anyNear300 |= (afterFirst.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    for (int y = 95; y < 130; ++y)
        for (int x = 90; x < 115; ++x) anyNear100 |= (afterFirst.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_FALSE(anyNear300);
    EXPECT_TRUE(anyNear100);
}

}  // namespace

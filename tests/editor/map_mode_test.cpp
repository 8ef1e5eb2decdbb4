// The tables of cases in this file are laid out by hand.
// clang-format off
// The switch between rig mode and point-map mode, and the point-map palette:
// which palette is in front, the fresh picture, the undo reset, the button
// sets with their glyphs, names and previews, and the breakwater width box.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "editor/resources/Art.h"
#include "map_fixture.h"

namespace {

using platform::Color;
namespace colors = platform::colors;

// True when w is ancestor itself or any widget below it, so a point that lands on a palette's
// child button still counts as that palette. A null w gives false; ancestor must not be null.
bool Within(const QWidget* w, const QWidget* ancestor) { return w && (w == ancestor || ancestor->isAncestorOf(w)); }

// Compared as a QImage so the tests match glyphs pixel by pixel, not by pixmap identity.
QImage GlyphImage(int index) { return editor::MapGlyph(index).toImage(); }

class ModeSwitchTest : public FormFixture {
protected:
    // The widget the user reaches at a point of the window.
    QWidget* At(int x, int y) const { return form->childAt(x, y); }
    // Centre of w in form coordinates, fed to At to prove w is the widget the user reaches there
    // and is not covered by the other palette.
    QPoint InWindow(const QWidget* w) const { return w->mapTo(form.get(), w->rect().center()); }

    // Two completed edits: undo is possible.
    void MakeTwoEdits() {
        Canvas().SetPixel(10, 10, colors::Black);
        form->TakeUndoSnapshot();
        Canvas().SetPixel(20, 20, colors::Black);
        form->TakeUndoSnapshot();
        // An ASSERT here returns only from this helper, not from the calling test.
        ASSERT_TRUE(form->Btn_Undo_1->isEnabled());
    }

    // The reset the form does on each mode switch: no snapshot is held and neither undo button can
    // be pressed.
    void ExpectUndoReset() {
        EXPECT_EQ(form->FUndoState, TForm_Main::kNoSnapshot);
        EXPECT_FALSE(form->Btn_Undo_1->isEnabled());
        EXPECT_FALSE(form->Btn_Undo_2->isEnabled());
    }

    // The canvas state after a new picture. Callers change pen width and brush style beforehand,
    // so these checks fail if the switch only keeps the old state.
    void ExpectFreshCanvas() {
        platform::Canvas& c = Canvas();
        EXPECT_EQ(c.PenColor(), colors::Black);
        EXPECT_EQ(c.PenWidth(), 1);
        EXPECT_EQ(c.GetPenMode(), platform::PenMode::Copy);
        EXPECT_EQ(c.BrushColor(), colors::White);
        EXPECT_EQ(c.GetBrushStyle(), platform::BrushStyle::Solid);
    }
};

TEST_F(ModeSwitchTest, AtStartTheRigPaletteIsInFrontAndTheMapPaletteWaits) {
    EXPECT_EQ(form->Btn_Shikake_Or_Point->text(), QStringLiteral("仕掛け図へ"));
    // A point inside the palette area right of the drawing; the rig palette must be the one hit
    // there.
    EXPECT_TRUE(Within(At(530, 100), form->Panel_Shikake));
    EXPECT_TRUE(form->S2_Btn0->isChecked());
    EXPECT_TRUE(form->Label_Point->text().isEmpty());
    // The groups start on the items the form gives them.
    EXPECT_EQ(form->R_Group1->ItemIndex(), 0);
    EXPECT_EQ(form->R_Group_line->ItemIndex(), 1);
    EXPECT_EQ(form->R_Group2->ItemIndex(), 1);
    EXPECT_EQ(form->R_Group_Keshigomu->ItemIndex(), 0);
    EXPECT_TRUE(form->R_Group_line->Button(1)->isChecked());
    EXPECT_EQ(form->FMapTool, 0);
    // Ten map buttons, 0 through 9; none carries a caption, as they show glyphs only.
    for (int k = 0; k <= 9; ++k) EXPECT_TRUE(form->MapButton(k)->text().isEmpty()) << k;
    EXPECT_EQ(form->S2_Btn0->Glyph().toImage(), editor::MapArrowGlyph().toImage());
    // The width caption shows whole, inside the palette.
    const QLabel* hato = form->Label_Hato;
    // The caption must be at least as wide as its text's advance in its own font, so no character
    // is clipped.
    EXPECT_GE(hato->width(), hato->fontMetrics().horizontalAdvance(QStringLiteral("波止の幅")));
    EXPECT_LE(hato->geometry().right(), form->Panel_Point->width() - 1);
}

TEST_F(ModeSwitchTest, ToPointMapModeGivesABlankPictureTheMapPaletteAndNoUndo) {
    MakeTwoEdits();
    const QImage streamBefore = form->FUndoCurrent.ToImage();
    // Pen width 3 and a clear brush are set so ExpectFreshCanvas below shows the switch resets
    // them.
    Canvas().SetPenWidth(3);
    Canvas().SetBrushStyle(platform::BrushStyle::Clear);

    Click(form->Btn_Shikake_Or_Point);

    EXPECT_EQ(form->Btn_Shikake_Or_Point->text(), QStringLiteral("ポイント図へ"));
    EXPECT_FALSE(form->IsRigMode());
    // The map palette covers the rig palette down to window y 484 only.
    EXPECT_TRUE(Within(At(530, 100), form->Panel_Point));
    // Y 484 is still the map palette and 486 already the rig palette below it; 485 is left
    // unchecked as the edge pixel.
    EXPECT_TRUE(Within(At(530, 484), form->Panel_Point));
    EXPECT_TRUE(Within(At(530, 486), form->Panel_Shikake));
    // Controls outside the map palette must stay reachable at their centres after the switch.
    EXPECT_TRUE(Within(At(InWindow(form->ColorBox1).x(), InWindow(form->ColorBox1).y()), form->ColorBox1));
    EXPECT_EQ(At(InWindow(form->Button4).x(), InWindow(form->Button4).y()), form->Button4);
    EXPECT_EQ(At(InWindow(form->Btn_ClipBord).x(), InWindow(form->Btn_ClipBord).y()), form->Btn_ClipBord);
    // Both undo buttons sit at one spot.
    EXPECT_EQ(form->Btn_Undo_2->mapTo(form.get(), QPoint(0, 0)), QPoint(608, 83));
    EXPECT_EQ(form->Btn_Undo_1->mapTo(form.get(), QPoint(0, 0)), QPoint(608, 83));

    const QImage blank = Surface()->Picture().Image();
    EXPECT_EQ(blank.size(), QSize(500, 500));
    // Every one of the 250000 pixels of the new 500 by 500 picture is white.
    EXPECT_EQ(CountOf(blank, colors::White), 500 * 500);
    EXPECT_EQ(Surface()->geometry(), QRect(6, 7, 500, 500));
    ExpectFreshCanvas();
    EXPECT_EQ(form->Label_Size->text(), QStringLiteral("BitMapのサイズ　500 * 500"));

    ExpectUndoReset();
    // The snapshots of the old picture can never be put back: they go with
    // it, and a large picture's memory with them.
    EXPECT_TRUE(form->FUndoCurrent.IsEmpty());
    EXPECT_TRUE(form->FUndoPrevious.IsEmpty());

    // The switch selects set 0, whose controls match the set-0 case in
    // EachSetEnablesItsOwnControlsAndLoadsItsGlyphs: width box on, line groups off.
    EXPECT_EQ(form->R_Group1->ItemIndex(), 0);
    EXPECT_FALSE(form->R_Group2->isEnabled());
    EXPECT_FALSE(form->R_Group_line->isEnabled());
    EXPECT_FALSE(form->R_Group_Keshigomu->isEnabled());
    EXPECT_TRUE(form->Edit_Haba->isEnabled());
    EXPECT_TRUE(form->UpDown1->isEnabled());
    EXPECT_TRUE(form->Label_Hato->isEnabled());
    EXPECT_TRUE(form->Label_Point->text().isEmpty());
    EXPECT_TRUE(form->Image_H->pixmap().isNull());
    EXPECT_TRUE(form->S2_Btn0->isChecked());
    EXPECT_EQ(form->FMapTool, 0);
    // Buttons 1 to 9 show glyphs 0 to 8, that is set * 9 + k - 1 with set 0. Button 0 is skipped
    // because it keeps the arrow glyph.
    for (int k = 1; k <= 9; ++k) {
        EXPECT_FALSE(form->MapButton(k)->Glyph().isNull()) << k;
        EXPECT_EQ(form->MapButton(k)->Glyph().toImage(), GlyphImage(k - 1)) << k;
    }
}

TEST_F(ModeSwitchTest, BackToRigModeWritesTheHeadingAndResetsUndo) {
    // A non-zero rig tool is set before leaving rig mode, so the check after the return shows it
    // is kept rather than reset.
    form->FRigTool = 5;
    Click(form->Btn_Shikake_Or_Point);
    Canvas().SetPixel(100, 100, colors::Black);
    form->TakeUndoSnapshot();
    form->TakeUndoSnapshot();
    // Back on the arrow tool before the switch, so the switch alone must account for the reset
    // undo state.
    Click(form->S2_Btn0);
    ASSERT_TRUE(form->Btn_Undo_2->isEnabled());

    Click(form->Btn_Shikake_Or_Point);

    EXPECT_EQ(form->Btn_Shikake_Or_Point->text(), QStringLiteral("仕掛け図へ"));
    EXPECT_TRUE(form->IsRigMode());
    EXPECT_TRUE(Within(At(530, 100), form->Panel_Shikake));
    EXPECT_TRUE(form->S_Btn_Default->isChecked());
    EXPECT_EQ(form->FRigTool, 5);  // the rig tool is left alone
    ExpectUndoReset();
    ExpectFreshCanvas();
    EXPECT_EQ(form->Label_Size->text(), QStringLiteral("BitMapのサイズ　500 * 500"));

    // A blank picture with "仕掛け図" at (5, 2) in the canvas's own font on white.
    platform::Bitmap want(500, 500);
    // The expected picture is drawn with the same TextOut on a new bitmap, so font and placement
    // match exactly without fixed pixel data.
    want.GetCanvas().TextOut(5, 2, QStringLiteral("仕掛け図"));
    const QImage got = Surface()->Picture().Image();
    EXPECT_EQ(got, want.Image());
    // Besides the exact match, every non-white pixel in the top-left 120 by 30 must lie at or
    // beyond (5, 2), and more than 20 of them show the heading was really drawn.
    int ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
            if (got.pixel(x, y) != qRgb(255, 255, 255)) {
                ++ink;
                EXPECT_GE(x, 5);
                EXPECT_GE(y, 2);
            }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(got.pixel(200, 200), qRgb(255, 255, 255));
}

TEST_F(ModeSwitchTest, SwitchingToPointMapModeAgainStartsOnTheBreakwaterSet) {
    Click(form->Btn_Shikake_Or_Point);
    // Set 2, button 9 is the only choice that enables the eraser size group; the ASSERT makes sure
    // that state exists before the two switches.
    Click(form->R_Group1->Button(2));
    Click(form->MapButton(9));
    ASSERT_TRUE(form->R_Group_Keshigomu->isEnabled());
    // Two clicks: to rig mode and back to point-map mode.
    Click(form->Btn_Shikake_Or_Point);
    Click(form->Btn_Shikake_Or_Point);

    EXPECT_EQ(form->R_Group1->ItemIndex(), 0);
    EXPECT_EQ(form->FMapTool, 0);
    EXPECT_FALSE(form->R_Group_Keshigomu->isEnabled());
    EXPECT_TRUE(form->S2_Btn0->isChecked());
    EXPECT_FALSE(form->MapButton(9)->isChecked());
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(form->MapButton(k)->Glyph().toImage(), GlyphImage(k - 1)) << k;
}

// ------------------------------------------------------------ the palette

class MapPaletteTest : public MapFixture {};

TEST_F(MapPaletteTest, EachSetEnablesItsOwnControlsAndLoadsItsGlyphs) {
    struct Case {
        int set;
        bool lineGroups;  // R_Group2, R_Group_line
        bool width;       // Edit_Haba, UpDown1, Label_Hato
    };
    // Each case is set, line groups on, width box on. The order 1, 2, 0, 2, 1 returns to each set
    // after another, so a control left enabled by the earlier set would show.
    for (const Case& c : {Case{1, true, false}, Case{2, false, false}, Case{0, false, true}, Case{2, false, false},
                          Case{1, true, false}}) {
        SCOPED_TRACE(c.set);
        ChooseSet(c.set);
        EXPECT_EQ(form->R_Group2->isEnabled(), c.lineGroups);
        EXPECT_EQ(form->R_Group_line->isEnabled(), c.lineGroups);
        EXPECT_EQ(form->Edit_Haba->isEnabled(), c.width);
        EXPECT_EQ(form->UpDown1->isEnabled(), c.width);
        EXPECT_EQ(form->Label_Hato->isEnabled(), c.width);
        // Set s uses glyphs s * 9 through s * 9 + 8; for set 2, button 1 that is 18.
        for (int k = 1; k <= 9; ++k)
            EXPECT_EQ(form->MapButton(k)->Glyph().toImage(), GlyphImage(c.set * 9 + k - 1)) << k;
    }
}

TEST_F(MapPaletteTest, AChangeOfSetLeavesNoToolActiveThoughTheButtonStillLooksDown) {
    ChooseSet(1);
    ChooseTool(7);
    ASSERT_FALSE(form->Label_Point->text().isEmpty());
    // A pending press lets the test check that the set change also ends the drag.
    Press(50, 50);  // a drag is under way when the set changes
    ChooseSet(0);

    // The button stays down while FMapTool is 0, so the look of the palette and the active tool
    // differ here.
    EXPECT_TRUE(form->MapButton(7)->isChecked());
    EXPECT_EQ(form->FMapTool, 0);
    EXPECT_FALSE(form->FDrag.MouseIsDown);
    EXPECT_TRUE(form->Label_Point->text().isEmpty());
    EXPECT_TRUE(form->Image_H->pixmap().isNull());

    // A drag on the drawing now draws nothing and is no edit.
    const QImage before = Picture();
    // With no tool active, a full drag must leave the picture unchanged and take no undo snapshot.
    Drag({{100, 100}, {150, 120}, {200, 180}});
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(form->FUndoState, TForm_Main::kNoSnapshot);
}

TEST_F(MapPaletteTest, EveryToolButtonShowsItsNameAndPreview) {
    struct Case {
        int set, k;
        const char16_t* label;
        int preview;  // glyph index, -1 none
    };
    // Each row is set, button, caption, preview. Where a preview exists its index is set * 9 + k -
    // 1; set 1, button 7 gives 15. Set 0 has no captions but shows a preview for buttons 1 to 9.
    const Case cases[] = {
        {0, 0, u"", -1},   {0, 1, u"", 0},   {0, 2, u"", 1},   {0, 3, u"", 2},   {0, 4, u"", 3},
        {0, 5, u"", 4},    {0, 6, u"", 5},   {0, 7, u"", 6},   {0, 8, u"", 7},   {0, 9, u"", 8},
        {1, 0, u"", -1},   {1, 1, u"縦線", -1},   {1, 2, u"横線", -1},  {1, 3, u"斜め線", -1},
        {1, 4, u"自由線", -1}, {1, 5, u"矢印線", -1}, {1, 6, u"×付線", -1}, {1, 7, u"四角", 15},
        {1, 8, u"丸四角", 16}, {1, 9, u"丸", 17},
        {2, 0, u"", -1},   {2, 1, u"テトラポッド", 18}, {2, 2, u"テトラポッド", 19}, {2, 3, u"三角　波消", 20},
        {2, 4, u"四角　波消", 21}, {2, 5, u"砂浜", 22}, {2, 6, u"岩場", 23}, {2, 7, u"駐車場", 24},
        {2, 8, u"文字入力", 25}, {2, 9, u"消しゴム", 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << " button " << c.k);
        ChooseSet(c.set);
        // Start from the eraser, so that every other choice must disable the size group.
        if (c.set == 2) ChooseTool(9);
        ChooseTool(c.k);
        EXPECT_EQ(form->Label_Point->text(), QString::fromUtf16(c.label));
        if (c.preview < 0)
            EXPECT_TRUE(form->Image_H->pixmap().isNull());
        else
            EXPECT_EQ(form->Image_H->pixmap().toImage(), GlyphImage(c.preview));
        // The eraser size group is on only for set 2, button 9.
        EXPECT_EQ(form->R_Group_Keshigomu->isEnabled(), c.set == 2 && c.k == 9);
        // Exactly one of the ten buttons is down: the one just chosen.
        for (int j = 0; j <= 9; ++j) EXPECT_EQ(form->MapButton(j)->isChecked(), j == c.k) << j;
    }
}

TEST_F(MapPaletteTest, TheWidthBoxStepsByFiveBetweenTwentyAndAHundred) {
    // Being read-only, the box changes only through UpDown1.
    EXPECT_TRUE(form->Edit_Haba->isReadOnly());
    EXPECT_EQ(form->Edit_Haba->text(), QStringLiteral("20"));
    // Down at the minimum of 20 stays at 20.
    Click(form->UpDown1->DownButton());
    EXPECT_EQ(form->Edit_Haba->text(), QStringLiteral("20"));
    Click(form->UpDown1->UpButton());
    EXPECT_EQ(form->Edit_Haba->text(), QStringLiteral("25"));
    // Twenty more steps from 25 would reach 125, but the value stops at the maximum of 100.
    for (int i = 0; i < 20; ++i) Click(form->UpDown1->UpButton());
    EXPECT_EQ(form->Edit_Haba->text(), QStringLiteral("100"));
    Click(form->UpDown1->DownButton());
    EXPECT_EQ(form->Edit_Haba->text(), QStringLiteral("95"));
}

}  // namespace

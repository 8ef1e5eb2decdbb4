// The rig tool palette: what choosing each code does, and dropping the tool.
#include <QLabel>
#include <QMouseEvent>
#include <set>

#include "FormFixture.h"
#include "editor/resources/Art.h"
#include "editor/rig/RigToolKinds.h"
#include "editor/rig/RigTools.h"

namespace {

// What the surface shows after a choice: nothing, or one of the two rod
// templates.
enum class Drawn { Nothing, SpinningRod, RevolvingRod };

// Lets googletest print a Drawn value by name in failure messages.
void PrintTo(Drawn d, std::ostream* os) {
    *os << (d == Drawn::Nothing ? "nothing" : d == Drawn::SpinningRod ? "the spinning rod" : "the revolving rod");
}

constexpr int kArrow = editor::crDefault;
constexpr int kPencil = 21;
constexpr int kIBeam = editor::crIBeam;

// One row per rig code: the cursor code, label text and drawn template expected right after that
// code is chosen.
struct SelectionCase {
    int code;
    int cursor;  // screen cursor code afterwards
    const char16_t* label;
    Drawn drawn;
};

// The selection table, one row per code.
const SelectionCase kSelection[] = {
    {0, kArrow, u"", Drawn::Nothing},
    {1, 1, u"小　ヨリモドシ", Drawn::Nothing},
    {2, 2, u"小　ヨリモドシ", Drawn::Nothing},
    {3, 3, u"大　ヨリモドシ", Drawn::Nothing},
    {4, 4, u"大　ヨリモドシ", Drawn::Nothing},
    {5, 5, u"固定テンビン", Drawn::Nothing},
    {6, 6, u"遊動テンビン", Drawn::Nothing},
    {7, 7, u"オモリ", Drawn::Nothing},
    {8, 8, u"オモリ", Drawn::Nothing},
    {9, 9, u"小さい針", Drawn::Nothing},
    {10, 10, u"小さい針", Drawn::Nothing},
    {11, 11, u"大きい針", Drawn::Nothing},
    {12, 12, u"大きい針", Drawn::Nothing},
    {13, kArrow, u"", Drawn::SpinningRod},
    {14, kArrow, u"", Drawn::RevolvingRod},
    {15, kPencil, u"細　ライン", Drawn::Nothing},
    {16, kPencil, u"細　上向きの弧", Drawn::Nothing},
    {17, kPencil, u"細　下向きの弧", Drawn::Nothing},
    {18, kPencil, u"太　ライン", Drawn::Nothing},
    {19, kPencil, u"太　上向きの弧", Drawn::Nothing},
    {20, kPencil, u"太　下向きの弧", Drawn::Nothing},
    {21, kPencil, u"自由細　ライン", Drawn::Nothing},
    {22, kPencil, u"自由太　ライン", Drawn::Nothing},
    {23, kPencil, u"垂直　太　ライン", Drawn::Nothing},
    {24, kPencil, u"水平　太　ライン", Drawn::Nothing},
    {25, kArrow, u"消しゴム　大", Drawn::Nothing},
    {26, kArrow, u"消しゴム　小", Drawn::Nothing},
    {27, kPencil, u"垂直　細　ライン", Drawn::Nothing},
    {28, kPencil, u"水平　細　ライン", Drawn::Nothing},
    {29, kIBeam, u"文字入力", Drawn::Nothing},
    {30, kArrow, u"矢印", Drawn::Nothing},
    {31, 31, u"小さい針", Drawn::Nothing},
    {32, 32, u"小さい針", Drawn::Nothing},
    {33, 33, u"大きい針", Drawn::Nothing},
    {34, 34, u"大きい針", Drawn::Nothing},
};

class PaletteTest : public FormFixture {
protected:
    // Checks every pixel with alpha masked off. Rows are read as QRgb, so this relies on the
    // picture being stored 32 bits per pixel.
    bool SurfaceIsWhite() const {
        const QImage& img = Surface()->Picture().Image();
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((row[x] & 0xFFFFFF) != 0xFFFFFF) return false;
        }
        return true;
    }
    // Tells the templates apart by a pixel that only one of them covers: the
    // black spool rim of the spinning reel, the light blue side plate of the
    // revolving one.
    Drawn WhatIsDrawn() const {
        // A white surface is checked first. Each template then needs its own probe pixel set and
        // the other's probe still white, so both templates drawn together match neither.
        if (SurfaceIsWhite()) return Drawn::Nothing;
        if (PixelAt(74, 430) == 0x000000 && PixelAt(40, 386) == 0xffffff) return Drawn::SpinningRod;
        if (PixelAt(40, 386) == 0xa6caf0 && PixelAt(74, 430) == 0xffffff) return Drawn::RevolvingRod;
        // The failure is reported here; Nothing is returned only to end the call.
        ADD_FAILURE() << "neither template alone";
        return Drawn::Nothing;
    }
};

TEST_F(PaletteTest, ChoosingEachCodeSetsCursorLabelAndRod) {
    for (const SelectionCase& c : kSelection) {
        SCOPED_TRACE(c.code);
        // The surface is cleared on each row, so a rod template drawn by an earlier row cannot be
        // taken for this row's drawing.
        form->Button_ClearClick();
        // Put a known label first so "unchanged" and "empty" differ.
        form->Label_Buhin->setText(QStringLiteral("x"));
        Click(form->RigButton(c.code));
        EXPECT_EQ(form->FRigTool, c.code);
        EXPECT_TRUE(form->RigButton(c.code)->isChecked());
        // Codes 13 and 14 expect the arrow cursor; their effect is the template on the surface
        // instead.
        EXPECT_EQ(editor::Screen::Cursor(), c.cursor);
        EXPECT_EQ(form->Label_Buhin->text(), QString::fromUtf16(c.label));
        EXPECT_EQ(WhatIsDrawn(), c.drawn);
    }
}

TEST_F(PaletteTest, CodesOutsideTheTableSetOnlyTheArrow) {
    Click(form->RigButton(15));
    // 40 has no row in the table, so SelectRigTool sets only the default cursor. The label keeps
    // the text from code 15.
    form->FRigTool = 40;
    form->SelectRigTool();
    EXPECT_EQ(editor::Screen::Cursor(), editor::crDefault);
    EXPECT_EQ(form->Label_Buhin->text(), QStringLiteral("細　ライン"));
}

// The tool table and the form agree: each row's button is the form's button
// of that name with the row's code as its Tag and the row's glyph, and the
// palette has no tool button that is not a row.
TEST_F(PaletteTest, EveryToolRowIsItsFormButton) {
    std::set<TSpeedButton*> rows;
    for (const editor::RigToolRow& tool : editor::RigTools()) {
        SCOPED_TRACE(tool.button);
        // Looked up by code, then checked against the row's name, Tag, parent and glyph, so a
        // button wired to the wrong code fails on one of these.
        TSpeedButton* b = form->RigButton(tool.code);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->objectName(), QString::fromLatin1(tool.button));
        EXPECT_EQ(b->Tag(), tool.code);
        EXPECT_EQ(b->parentWidget(), form->Panel_Shikake);
        EXPECT_EQ(b->Glyph().isNull(), tool.glyph == nullptr);
        EXPECT_EQ(b->Glyph().toImage(), editor::RigGlyph(tool.code).toImage());
        // A row with a factory must yield a StampTool exactly when its code is a stamp code, and
        // that stamp must carry a routine. Rows without a factory must not be stamp codes.
        if (tool.make) {
            const std::unique_ptr<editor::Tool> made = tool.make();
            const auto* stamp = dynamic_cast<const editor::StampTool*>(made.get());
            EXPECT_EQ(stamp != nullptr, editor::IsRigStampCode(tool.code));
            if (stamp) {
                EXPECT_NE(stamp->Routine(), nullptr);
            }
        } else {
            EXPECT_FALSE(editor::IsRigStampCode(tool.code));
        }
        rows.insert(b);
    }
    // The reverse check: any button in the rig palette that no row reached is reported by its
    // object name.
    for (TSpeedButton* b : form->Panel_Shikake->findChildren<TSpeedButton*>())
        EXPECT_TRUE(rows.count(b)) << b->objectName().toStdString() << " is no row of the tool table";
    // The code limit itself has no button, so the table's codes end below it.
    EXPECT_EQ(form->RigButton(editor::RigToolCodeLimit()), nullptr);
}

TEST_F(PaletteTest, ButtonsFormOneExclusiveGroup) {
    Click(form->RigButton(5));
    Click(form->RigButton(22));
    int down = 0;
    // After two clicks, exactly one button in the whole table stays down.
    for (const editor::RigToolRow& tool : editor::RigTools()) down += form->RigButton(tool.code)->isChecked() ? 1 : 0;
    EXPECT_EQ(down, 1);
    EXPECT_TRUE(form->RigButton(22)->isChecked());
    // Clicking the button that is down keeps it down and chooses again.
    form->FRigTool = 0;
    Click(form->RigButton(22));
    EXPECT_TRUE(form->RigButton(22)->isChecked());
    EXPECT_EQ(form->FRigTool, 22);
}

TEST_F(PaletteTest, HintsAreShownExceptOnTheArrowButton) {
    EXPECT_EQ(form->RigButton(1)->toolTip(), QStringLiteral("サルカン"));
    EXPECT_EQ(form->RigButton(21)->toolTip(), QStringLiteral("フリーライン　細"));
    // Button 30 keeps a Hint but shows no tooltip, like the arrow button.
    EXPECT_EQ(form->RigButton(30)->Hint(), QStringLiteral("矢印"));
    EXPECT_TRUE(form->RigButton(30)->toolTip().isEmpty());
    EXPECT_TRUE(form->RigButton(0)->toolTip().isEmpty());
}

TEST_F(PaletteTest, TopBarAndColourPanelDropTheTool) {
    for (TPanel* panel : {form->Panel2, form->Panel_Color}) {
        SCOPED_TRACE(panel->objectName().toStdString());
        Click(form->RigButton(15));
        ASSERT_EQ(editor::Screen::Cursor(), 21);
        // A move over the bare panel (not over a child control).
        QPoint bare = panel == form->Panel2 ? QPoint(5, 30) : QPoint(2, 2);
        // The point must have no child widget, so the move below reaches the panel itself.
        ASSERT_EQ(panel->childAt(bare), nullptr);
        // The move is sent straight to the panel with no buttons held, as a plain hover.
        QMouseEvent move(QEvent::MouseMove, QPointF(bare), panel->mapToGlobal(QPointF(bare)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &move);
        EXPECT_TRUE(form->S_Btn_Default->isChecked());
        EXPECT_EQ(form->FRigTool, 0);
        EXPECT_TRUE(form->Label_Buhin->text().isEmpty());
        EXPECT_EQ(editor::Screen::Cursor(), editor::crDefault);
    }
}

TEST_F(PaletteTest, MovesOverChildControlsOfTheTopBarDoNotDropTheTool) {
    Click(form->RigButton(15));
    // The centre of Label1 in Panel2's coordinates: the event goes to the panel at a spot covered
    // by one of its children.
    const QPoint overLabel = form->Label1->geometry().center();
    QMouseEvent move(QEvent::MouseMove, QPointF(overLabel), form->Panel2->mapToGlobal(QPointF(overLabel)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form->Panel2, &move);
    EXPECT_EQ(form->FRigTool, 15);
}

TEST_F(PaletteTest, HoveringTheUndoButtonShowsTheArrowButKeepsTheTool) {
    Click(form->RigButton(18));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), form->Btn_Undo_1->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form->Btn_Undo_1, &move);
    // The cursor turns to the arrow over the undo button, while FRigTool stays 18.
    EXPECT_EQ(editor::Screen::Cursor(), editor::crDefault);
    EXPECT_EQ(form->FRigTool, 18);
}

TEST_F(PaletteTest, AToolCursorIsApplicationWide) {
    Click(form->RigButton(1));
    // The tool cursor is set as the application override cursor, here with hot spot (5, 0).
    // Choosing code 0 removes it rather than setting another one.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->hotSpot(), QPoint(5, 0));
    Click(form->RigButton(0));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace

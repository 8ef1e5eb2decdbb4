// The surface's pointer handlers route each event to the tool of the chosen
// code (rig mode) or of the chosen button of the set (point-map mode); the
// window is the tools' environment.
#include "editor/Main.h"
#include "editor/map/MapCodes.h"
#include "editor/map/MapToolTable.h"
#include "editor/rig/RigTools.h"
#include "editor/rig/ToolCodes.h"
#include "editor/window/Controls.h"
#include "editor/window/Cursors.h"
#include "editor/window/Surface.h"
#include "platform/imaging/Canvas.h"

// ------------------------------------------------------------- the tools

editor::Tool* TForm_Main::RigToolOf(int code) {
    // The rig tools are built on first use: the table gets one slot per code below
    // RigToolCodeLimit, and a code whose row has no factory keeps an empty slot.
    if (rigTools_.empty()) {
        rigTools_.resize(editor::RigToolCodeLimit());
        for (const editor::RigToolRow& row : editor::RigTools())
            if (row.make) rigTools_[row.code] = row.make();
    }
    // A code outside the table, or one with an empty slot, gives nullptr, which the Rig handlers
    // receive as the tool.
    return code >= 0 && code < static_cast<int>(rigTools_.size()) ? rigTools_[code].get() : nullptr;
}

editor::Tool* TForm_Main::MapToolOf(int set, int code) {
    const editor::ToolFactory setTool = editor::MapSetTool(set);
    // A set without a set tool has no tools at all, whatever the code.
    if (!setTool) return nullptr;
    const editor::MapToolRow* row = editor::FindMapTool(set, code);
    // Slot 0 holds the set's own tool, shared by every code without a row; a code with a row takes
    // the slot after it, so kFirstMapCode goes to slot 1.
    auto& slot = mapTools_[set][row ? code - editor::kFirstMapCode + 1 : 0];
    // Each tool is made once and kept, so it keeps its state between events.
    if (!slot) slot = row ? row->make() : setTool();
    return slot.get();
}

// The set is the item chosen in R_Group1, so changing that choice switches to another set's tools.
editor::Tool* TForm_Main::ChosenMapTool() { return MapToolOf(R_Group1->ItemIndex(), FMapTool); }

// ------------------------------------------------------- the environment

platform::Canvas& TForm_Main::ToolCanvas() { return SurfaceCanvas(); }

platform::Color TForm_Main::ChosenColor() const { return ColorBox1->Selected(); }

int TForm_Main::BandWidth() const {
    bool ok = false;
    const int width = Edit_Haba->text().toInt(&ok);
    // When the box does not hold a whole number, the arrows' position stands in for it.
    return ok ? width : UpDown1->Position();
}

int TForm_Main::LineWidthChoice() const { return R_Group_line->ItemIndex(); }
int TForm_Main::FillChoice() const { return R_Group2->ItemIndex(); }
int TForm_Main::EraserSizeChoice() const { return R_Group_Keshigomu->ItemIndex(); }

editor::DragState& TForm_Main::Drag() { return FDrag; }

void TForm_Main::CommitEdit() { TakeUndoSnapshot(); }

void TForm_Main::OpenTextEntry(TPoint at) {
    // Remembers the box it opens, so that CloseTextEntry closes that same box even after the mode
    // has changed.
    entryBox_ = IsRigMode() ? Edit_X : Edit_Y;
    OpenTextBox(entryBox_, at.X, at.Y);
}

// With no box remembered, it closes the box of the current mode.
void TForm_Main::CloseTextEntry() { CloseTextBox(entryBox_ ? entryBox_ : IsRigMode() ? Edit_X : Edit_Y); }

void TForm_Main::BackToArrow() {
    FRigTool = editor::kNoRigTool;
    editor::Screen::SetCursor(editor::crDefault);
}

// ------------------------------------------------------------ the router

void TForm_Main::_Image1_MouseDown_(QWidget*, Qt::MouseButton, int X, int Y) {
    // The press position over the surface comes from the screen cursor, read
    // afresh for each coordinate.
    FDrag.DownPos.X = Image1->ScreenCursorPixel().X;
    FDrag.DownPos.Y = Image1->ScreenCursorPixel().Y;
    if (IsRigMode()) {
        editor::RigPress(*this, RigToolOf(FRigTool), FRigTool, {X, Y});
        DescribeSurface();
    } else {
        editor::MapPress(*this, ChosenMapTool(), FMapTool, {X, Y});
    }
}

void TForm_Main::Image1MouseMove(int X, int Y) {
    if (IsRigMode()) {
        const TPoint down = FDrag.DownPos;
        // Only a press strictly inside counts: with a width of 100, a press at X 0 or X 100 is
        // outside.
        const bool inside = 0 < down.X && down.X < Image1->width() && 0 < down.Y && down.Y < Image1->height();
        editor::RigMove(*this, RigToolOf(FRigTool), FRigTool, {X, Y}, inside);
    } else {
        editor::MapMove(*this, ChosenMapTool(), FMapTool, {X, Y});
    }
}

void TForm_Main::Image1MouseUp(Qt::MouseButton, int X, int Y) {
    if (IsRigMode())
        editor::RigRelease(*this, RigToolOf(FRigTool), FRigTool, {X, Y});
    else
        editor::MapRelease(*this, ChosenMapTool(), FMapTool, {X, Y});
}

// ------------------------------------------------- the forms' own names

void TForm_Main::Edit_XKeyPress(QChar& key) {
    // Only Return (character 13) ends the entry; clearing the key keeps the edit from taking it as
    // well.
    if (key != QChar(13)) return;
    key = QChar();
    entryBox_ = Edit_X;
    // Remembering Edit_X lets the text tool close the box it came from.
    RigToolOf(editor::kTextTool)->TextEntered(*this, Edit_X->text());
}

void TForm_Main::Edit_YKeyPress(QChar& key) {
    if (key != QChar(13)) return;
    key = QChar();
    entryBox_ = Edit_Y;
    // Text typed in point-map mode goes to the text tool of the parts set.
    MapToolOf(editor::kPartsSet, editor::kPartsTextCode)->TextEntered(*this, Edit_Y->text());
}

void TForm_Main::ComputeBandOffsets(int W) {
    // The earlier offsets are handed in and replaced by the result.
    FDrag.Offsets = editor::ComputeBandOffsets(FDrag.StartPt, FDrag.LastPt, W, FDrag.Offsets);
}

void TForm_Main::Draw_Rod_Spinning() { RigToolOf(editor::kRodSpinning)->Chosen(*this, editor::kRodSpinning); }

void TForm_Main::Draw_Rod_Revolving() { RigToolOf(editor::kRodRevolving)->Chosen(*this, editor::kRodRevolving); }

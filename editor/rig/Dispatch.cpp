// The drawing surface's pointer handlers: press, move and release, in rig
// mode by the rig tool code, in point-map mode by the button set.
#include "editor/Main.h"
#include "editor/map/Breakwater.h"
#include "editor/map/MapCodes.h"
#include "editor/map/Symbols.h"
#include "editor/rig/RigTools.h"
#include "editor/rig/Stamps.h"
#include "editor/rig/ToolCodes.h"
#include "editor/window/Controls.h"
#include "editor/window/Surface.h"
#include "platform/Canvas.h"
#include "platform/Cursors.h"

using Kind = editor::RigToolKind;

void TForm_Main::_Image1_MouseDown_(QWidget*, Qt::MouseButton, int X, int Y) {
    // The press position over the surface comes from the screen cursor, read
    // afresh for each coordinate.
    FDownPos.X = Image1->ScreenCursorPixel().X;
    FDownPos.Y = Image1->ScreenCursorPixel().Y;

    if (IsRigMode()) {
        const int code = FRigTool;
        switch (editor::RigToolKindOf(code)) {
            case Kind::Stamp:
                editor::DrawRigStamp(SurfaceCanvas(), code, FDownPos.X, FDownPos.Y);
                FRigTool = editor::kNoRigTool;
                TakeUndoSnapshot();
                platform::Screen::SetCursor(platform::crDefault);
                break;
            case Kind::RodTemplate:
                // Both rod templates are drawn, and their snapshot taken,
                // when chosen; a press afterwards only ends the tool.
                FRigTool = editor::kNoRigTool;
                break;
            case Kind::RecordedStroke: StrokePress(X, Y); break;
            case Kind::FreeLine:
                FStrokeKind = editor::kFollowStroke;
                FAnchor = {X, Y};
                SurfaceCanvas().MoveTo(X, Y);
                break;
            case Kind::ConstrainedLine:
                FStrokeKind = editor::ConstrainedStrokeKind(code);
                FAnchor = {X, Y};
                SurfaceCanvas().MoveTo(X, Y);
                break;
            case Kind::Eraser:
                FStrokeKind = editor::kFollowStroke;
                // The first move wipes a disc at FLastPt: start it at the press
                // point, not wherever the last handled move happened to be
                // ((0, 0) before the first press inside the surface).
                FLastPt = {X, Y};
                FEraserRingShown = false;
                break;
            case Kind::Text:
                FAnchor = {X, Y};
                PlaceTextEdit();
                break;
            case Kind::None: break;
        }
        DescribeSurface();
        return;
    }

    FMouseIsDown = true;
    SurfaceCanvas().MoveTo(X, Y);
    FStartPt = FLastPt = {X, Y};
    FBandOutline = editor::BandOutline::AtPress({X, Y});
    FBandOffsets = {};
    if (R_Group1->ItemIndex() != editor::kPartsSet) return;
    if (editor::IsMapSymbolCode(FMapTool)) {
        MapPartClick(FMapTool, FDownPos.X, FDownPos.Y);
        TakeUndoSnapshot();
    } else if (FMapTool == editor::kMapTextCode) {
        FAnchor = {X, Y};
        PlaceMapTextEdit(X, Y);
    }
}

void TForm_Main::Image1MouseMove(int X, int Y) {
    if (!IsRigMode()) {
        MapPointerMove(X, Y);
        return;
    }
    if (!(0 < FDownPos.X && FDownPos.X < Image1->width() && 0 < FDownPos.Y && FDownPos.Y < Image1->height())) return;

    const int code = FRigTool;
    const Kind kind = editor::RigToolKindOf(code);
    // A move records for every code from 30 up, while a press starts a
    // recording only for 30. The stamps 31-34 never set the kind, but a drag
    // whose release went elsewhere leaves it at 1, and moves then go on
    // marking under those codes too. The ranges differ on purpose: keep both.
    const bool records = kind == Kind::RecordedStroke || code >= editor::kArrowTool;
    if (records && FStrokeKind == editor::kFollowStroke) {
        StrokeMove(X, Y);
    } else if (kind == Kind::FreeLine && FStrokeKind == editor::kFollowStroke) {
        FreeLineMove(X, Y);
    } else if (kind == Kind::ConstrainedLine && FStrokeKind == editor::ConstrainedStrokeKind(code)) {
        VerticalHorizontalMove(X, Y);
    } else if (kind == Kind::Eraser && FStrokeKind == editor::kFollowStroke) {
        EraserMove(X, Y);
    }
    FLastPt = {X, Y};
}

void TForm_Main::Image1MouseUp(Qt::MouseButton, int X, int Y) {
    if (IsRigMode()) {
        FStrokeEnd = {X, Y};
        const int code = FRigTool;
        switch (editor::RigToolKindOf(code)) {
            case Kind::RecordedStroke: StrokeRelease(code, X, Y); break;
            case Kind::FreeLine:
            case Kind::ConstrainedLine:
                FStrokeKind = editor::kNoStroke;
                TakeUndoSnapshot();
                break;
            case Kind::Eraser: EraserRelease(X, Y); break;
            default: break;
        }
        return;
    }
    switch (R_Group1->ItemIndex()) {
        case editor::kBreakwaterSet: BreakwaterRelease(X, Y); break;
        case editor::kLineSet: LineSetRelease(X, Y); break;
        case editor::kPartsSet: PartsSetRelease(X, Y); break;
        default: break;
    }
    FMouseIsDown = false;
}

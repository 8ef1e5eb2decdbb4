// The drawing surface's pointer handlers: press, move and release, in rig
// mode by the rig tool code, in point-map mode by the button set.
#include "editor/Main.h"
#include "editor/map/Breakwater.h"
#include "editor/map/Symbols.h"
#include "editor/rig/Stamps.h"
#include "editor/rig/ToolCodes.h"
#include "editor/window/Controls.h"
#include "platform/Canvas.h"
#include "platform/Cursors.h"

void TForm_Main::_Image1_MouseDown_(QWidget*, Qt::MouseButton, int X, int Y) {
    // The press position over the surface comes from the screen cursor, read
    // afresh for each coordinate.
    FDownPos.X = Image1->ScreenCursorPixel().X;
    FDownPos.Y = Image1->ScreenCursorPixel().Y;

    if (IsRigMode()) {
        const int code = FRigTool;
        if (editor::IsRigStampCode(code)) {
            editor::DrawRigStamp(SurfaceCanvas(), code, FDownPos.X, FDownPos.Y);
            FRigTool = editor::kNoRigTool;
            TakeUndoSnapshot();
            platform::Screen::SetCursor(platform::crDefault);
        } else if (editor::IsRodTemplateCode(code)) {
            // Both rod templates are drawn when chosen; a press afterwards
            // completes the edit.
            FRigTool = editor::kNoRigTool;
            TakeUndoSnapshot();
        } else if (editor::IsRecordedStrokeCode(code)) {
            StrokePress(X, Y);
        } else if (editor::IsFreeLineCode(code)) {
            FStrokeKind = editor::kFollowStroke;
            FAnchor = {X, Y};
            SurfaceCanvas().MoveTo(X, Y);
        } else if (editor::IsConstrainedLineCode(code)) {
            FStrokeKind = editor::ConstrainedStrokeKind(code);
            FAnchor = {X, Y};
            SurfaceCanvas().MoveTo(X, Y);
        } else if (editor::IsEraserCode(code)) {
            FStrokeKind = editor::kFollowStroke;
            // The first move wipes a disc at FLastPt: start it at the press
            // point, not wherever the last handled move happened to be
            // ((0, 0) before the first press inside the surface).
            FLastPt = {X, Y};
            FEraserRingShown = false;
        } else if (code == editor::kTextTool) {
            FAnchor = {X, Y};
            PlaceTextEdit();
        }
        return;
    }

    FMouseIsDown = true;
    SurfaceCanvas().MoveTo(X, Y);
    SetDragOutline(editor::BandOutline::AtPress({X, Y}));
    SetDragOffsets({});
    if (R_Group1->ItemIndex() != 2) return;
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
    // A move records for every code from 30 up, while a press starts a
    // recording only for 30. The stamps 31-34 never set the kind, but a drag
    // whose release went elsewhere leaves it at 1, and moves then go on
    // marking under those codes too. The ranges differ on purpose: keep both.
    const bool records = editor::IsRecordedStrokeCode(code) || code >= editor::kArrowTool;
    if (records && FStrokeKind == editor::kFollowStroke) {
        StrokeMove(X, Y);
    } else if (editor::IsFreeLineCode(code) && FStrokeKind == editor::kFollowStroke) {
        FreeLineMove(X, Y);
    } else if (editor::IsConstrainedLineCode(code) && FStrokeKind == editor::ConstrainedStrokeKind(code)) {
        VerticalHorizontalMove(X, Y);
    } else if (editor::IsEraserCode(code) && FStrokeKind == editor::kFollowStroke) {
        EraserMove(X, Y);
    }
    FLastPt = {X, Y};
}

void TForm_Main::Image1MouseUp(Qt::MouseButton, int X, int Y) {
    if (IsRigMode()) {
        FStrokeEnd = {X, Y};
        const int code = FRigTool;
        if (editor::IsRecordedStrokeCode(code)) {
            StrokeRelease(code, X, Y);
        } else if (editor::IsFreeLineCode(code) || editor::IsConstrainedLineCode(code)) {
            FStrokeKind = editor::kNoStroke;
            TakeUndoSnapshot();
        } else if (editor::IsEraserCode(code)) {
            EraserRelease(X, Y);
        }
        return;
    }
    switch (R_Group1->ItemIndex()) {
        case 0: BreakwaterRelease(X, Y); break;
        case 1: LineSetRelease(X, Y); break;
        case 2: PartsSetRelease(X, Y); break;
        default: break;
    }
    FMouseIsDown = false;
}

// The point-map tool kinds: breakwaters, lines and shapes, symbols, map
// text and the eraser.
#include "editor/map/MapToolKinds.h"

#include "editor/map/Breakwater.h"
#include "editor/map/MapCodes.h"
#include "editor/map/Symbols.h"
#include "editor/tools/ArrowHead.h"
#include "editor/tools/Figures.h"
#include "platform/imaging/Canvas.h"

namespace editor {

using enum LineSetCode;
using platform::BrushStyle;
using platform::Canvas;
using platform::PenMode;
namespace colors = platform::colors;

namespace {

// Pen width of the line set's rubber band and freehand line ("細", "太",
// "極太"), and of its finished figures; 0 for an index that is no item.
int PreviewWidth(int item) { return item == 0 ? 1 : item == 1 ? 2 : item == 2 ? 3 : 0; }
int FinalWidth(int item) { return item == 0 ? 1 : item == 1 ? 2 : item == 2 ? 4 : 0; }

// Radius of the eraser disc ("小", "大"); 0 for an index that is no item.
int EraserRadius(int item) { return item == 0 ? 5 : item == 1 ? 10 : 0; }

// The figure of a line-set code from S to P as the rubber band shows it.
// Codes without a rubber band (the freehand line and unknown codes) draw
// nothing.
void LineSetFigure(Canvas& c, int code, TPoint S, TPoint P) {
    switch (code) {
        case kVerticalLine: Line(c, S, {S.X, P.Y}); break;
        case kHorizontalLine: Line(c, S, {P.X, S.Y}); break;
        case kSlantLine:
        case kArrowLine:
        case kCrossLine: Line(c, S, P); break;
        case kRectangleShape: c.Rectangle(S.X, S.Y, P.X, P.Y); break;
        case kRoundRectShape: c.RoundRect(S.X, S.Y, P.X, P.Y, 30, 30); break;
        case kEllipseShape: c.Ellipse(S.X, S.Y, P.X, P.Y); break;
        default: break;
    }
}

// The rubber band's pen: inverting, no fill, the chosen colour and width.
void RubberBandPen(ToolEnvironment& env) {
    Canvas& c = env.ToolCanvas();
    c.SetPenMode(PenMode::NotXor);
    c.SetBrushStyle(BrushStyle::Clear);
    c.SetPenColor(env.ChosenColor());
    if (const int w = PreviewWidth(env.LineWidthChoice())) c.SetPenWidth(w);
}

}  // namespace

// ---------------------------------------------------------- breakwaters

void BreakwaterTool::Move(ToolEnvironment& env, int code, TPoint at) {
    DragState& d = env.Drag();
    d.Outline = DrawBandPreview(env.ToolCanvas(), code, d.Outline, at, d.Offsets);
    d.LastPt = d.Outline.End;
}

void BreakwaterTool::Release(ToolEnvironment& env, int code, TPoint at) {
    Canvas& c = env.ToolCanvas();
    const DragState& d = env.Drag();
    if (d.MouseIsDown && IsBreakwaterCode(code)) {
        // Take the last outline away first, so that none of it stays when
        // the release comes off the last move's position.
        c.SetPenColor(colors::Black);
        c.SetPenWidth(1);
        c.SetPenMode(PenMode::NotXor);
        DrawBandOutline(c, code, d.Outline);
    }
    const BandPaint band{code, d.StartPt, at, d.Offsets, env.ChosenColor()};
    if (PaintBand(c, band)) env.CommitEdit();
}

// --------------------------------------------------------- lines, shapes

void LineShapeTool::Move(ToolEnvironment& env, int code, TPoint at) {
    Canvas& c = env.ToolCanvas();
    DragState& d = env.Drag();
    RubberBandPen(env);
    if (code == kFreehandLine) {
        c.SetPenMode(PenMode::Copy);
        c.SetPenColor(env.ChosenColor());
        c.LineTo(at.X, at.Y);
    } else {
        LineSetFigure(c, code, d.StartPt, d.LastPt);  // away with the last one
        LineSetFigure(c, code, d.StartPt, at);
    }
    d.LastPt = at;
}

void LineShapeTool::Release(ToolEnvironment& env, int code, TPoint at) {
    Canvas& c = env.ToolCanvas();
    const DragState& d = env.Drag();
    if (d.MouseIsDown && code >= kFirstMapCode && code <= kLastMapCode && code != kFreehandLine) {
        // Take the last rubber band away first; the final figure is then
        // drawn on the picture as it was, wherever the release comes.
        RubberBandPen(env);
        LineSetFigure(c, code, d.StartPt, d.LastPt);
    }

    const int widthChoice = env.LineWidthChoice();
    c.SetPenMode(PenMode::Copy);
    c.SetPenColor(env.ChosenColor());
    c.SetPenWidth(2);
    c.SetBrushColor(colors::White);
    if (const int w = FinalWidth(widthChoice)) c.SetPenWidth(w);
    if (env.FillChoice() == 0) c.SetBrushStyle(BrushStyle::Solid);
    if (env.FillChoice() == 1) c.SetBrushStyle(BrushStyle::Clear);

    const TPoint S = d.StartPt;
    const TPoint L = d.LastPt;
    const int X = at.X, Y = at.Y;
    switch (code) {
        case kVerticalLine: Line(c, S, {S.X, Y}); break;
        case kHorizontalLine: Line(c, S, {X, S.Y}); break;
        case kSlantLine: Line(c, S, {X, Y}); break;
        case kFreehandLine: break;  // drawn while moving
        case kArrowLine:
            Line(c, S, {X, Y});
            DrawArrowHead(c, S.X, S.Y, X, Y);
            break;
        case kCrossLine: {
            Line(c, S, {X, Y});
            const int k = 3 * (widthChoice + 1);
            Line(c, {X - k, Y - k}, {X + k, Y + k});
            Line(c, {X - k, Y + k}, {X + k, Y - k});
            break;
        }
        case kRectangleShape: c.Rectangle(S.X, S.Y, L.X, L.Y); break;
        case kRoundRectShape: c.RoundRect(S.X, S.Y, L.X, L.Y, 30, 30); break;
        case kEllipseShape: c.Ellipse(S.X, S.Y, L.X, L.Y); break;
        default: return;  // no tool: nothing drawn, no snapshot
    }
    env.CommitEdit();
}

// ------------------------------------------------ parts, text, eraser

void PartsSetTool::Move(ToolEnvironment& env, int, TPoint at) { env.Drag().LastPt = at; }

void PartsSetTool::Release(ToolEnvironment& env, int, TPoint) {
    Canvas& c = env.ToolCanvas();
    c.SetPenMode(PenMode::Copy);
    c.SetPenColor(env.ChosenColor());
    c.SetPenWidth(2);
}

void MapSymbolTool::Press(ToolEnvironment& env, int code, TPoint) {
    const TPoint down = env.Drag().DownPos;
    DrawMapSymbol(env.ToolCanvas(), code, down.X, down.Y);
    env.CommitEdit();
}

void MapTextTool::Press(ToolEnvironment& env, int, TPoint at) {
    env.Drag().Anchor = at;
    env.OpenTextEntry(at);
}

void MapTextTool::TextEntered(ToolEnvironment& env, const QString& text) {
    const TPoint anchor = env.Drag().Anchor;
    env.ToolCanvas().TextOut(anchor.X, anchor.Y - 8, text);
    env.CloseTextEntry();
    env.CommitEdit();
}

void MapEraserTool::Move(ToolEnvironment& env, int code, TPoint at) {
    Canvas& c = env.ToolCanvas();
    const TPoint last = env.Drag().LastPt;
    c.SetPenWidth(1);
    c.SetPenMode(PenMode::Copy);
    c.SetPenColor(colors::White);
    c.SetBrushColor(colors::White);
    c.SetBrushStyle(BrushStyle::Solid);
    if (const int r = EraserRadius(env.EraserSizeChoice())) {
        // Erase where the pointer was; this also covers the ring shown there.
        c.Ellipse(last.X - r, last.Y - r, last.X + r, last.Y + r);
        // The ring that marks the eraser: red on white, the inside kept.
        c.SetPenMode(PenMode::NotXor);
        c.SetPenColor(colors::Red);
        c.Ellipse(at.X - r, at.Y - r, at.X + r, at.Y + r);
    } else {
        c.SetPenMode(PenMode::NotXor);
        c.SetPenColor(colors::Red);
    }
    PartsSetTool::Move(env, code, at);
}

void MapEraserTool::Release(ToolEnvironment& env, int code, TPoint at) {
    PartsSetTool::Release(env, code, at);
    Canvas& c = env.ToolCanvas();
    const DragState& d = env.Drag();
    c.SetBrushStyle(BrushStyle::Solid);
    c.SetBrushColor(colors::White);
    c.SetPenWidth(1);
    c.SetPenColor(colors::White);
    if (const int r = EraserRadius(env.EraserSizeChoice())) {
        // The ring of the last move goes as well, also when the release
        // comes somewhere else.
        if (d.MouseIsDown && d.LastPt != at) c.Ellipse(d.LastPt.X - r, d.LastPt.Y - r, d.LastPt.X + r, d.LastPt.Y + r);
        c.Ellipse(at.X - r, at.Y - r, at.X + r, at.Y + r);
    }
    env.CommitEdit();
}

}  // namespace editor

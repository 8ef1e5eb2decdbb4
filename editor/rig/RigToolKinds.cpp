// The rig tool kinds: the recorded stroke of lines, arcs and arrows; free,
// vertical and horizontal lines; the eraser; the text box; part stamps and
// rod templates.
#include "editor/rig/RigToolKinds.h"

#include <cstdlib>

#include "editor/rig/RodTemplates.h"
#include "editor/rig/ToolCodes.h"
#include "editor/tools/ArrowHead.h"
#include "platform/imaging/Canvas.h"

namespace editor {

namespace {
constexpr platform::Color kMark = platform::colors::Blue;

int EraserRadius(int code) { return code == kEraserLarge ? 15 : code == kEraserSmall ? 10 : 0; }

// Recorded lines and arcs: 15-17 thin, 18-20 thick.
int StrokePenWidth(int code) { return code <= kThinArcDown ? 1 : 2; }

// The kind a constrained-line code starts at the press; None for any other
// code.
StrokeKind ConstrainedStrokeKind(int code) {
    switch (code) {
        case kVerticalThick: return StrokeKind::VerticalThick;
        case kHorizontalThick: return StrokeKind::HorizontalThick;
        case kVerticalThin: return StrokeKind::VerticalThin;
        case kHorizontalThin: return StrokeKind::HorizontalThin;
        default: return StrokeKind::None;
    }
}

// A move of a recorded stroke: marked and recorded while the stroke follows
// the pointer. The buffer never grows past its capacity: moves beyond it are
// not recorded and not marked.
void RecordMove(ToolEnvironment& env, TPoint at) {
    DragState& d = env.Drag();
    if (d.Stroke != StrokeKind::Follow) return;
    if (d.Recorded.size() >= static_cast<size_t>(DragState::kStrokeCapacity)) return;
    platform::Canvas& c = env.ToolCanvas();
    d.Recorded.push_back({at, c.Pixel(at.X, at.Y)});
    c.SetPixel(at.X, at.Y, kMark);
}

// Puts back every recorded pixel, last to first, so a pixel recorded twice
// gets the colour it had before the drag. Each saved colour is put back once:
// a second release without a new press (another mouse button let go) must
// not paint old colours over the shape drawn by the first.
void RestoreStroke(ToolEnvironment& env) {
    platform::Canvas& c = env.ToolCanvas();
    for (auto it = env.Drag().Recorded.rbegin(); it != env.Drag().Recorded.rend(); ++it) {
        if (it->Saved) c.SetPixel(it->At.X, it->At.Y, *it->Saved);
        it->Saved.reset();
    }
}

// The end of a line drag: the moves stop drawing, the edit is done.
void EndLine(ToolEnvironment& env) {
    env.Drag().Stroke = StrokeKind::None;
    env.CommitEdit();
}
}  // namespace

// ---------------------------------------------------------- recorded stroke

void RecordedStrokeTool::Press(ToolEnvironment& env, int, TPoint at) {
    DragState& d = env.Drag();
    d.Stroke = StrokeKind::Follow;
    platform::Canvas& c = env.ToolCanvas();
    d.Recorded.clear();
    d.Recorded.push_back({at, c.Pixel(at.X, at.Y)});
    d.StrokeStart = at;
    c.SetPixel(at.X, at.Y, kMark);
}

void RecordedStrokeTool::Move(ToolEnvironment& env, int, TPoint at) { RecordMove(env, at); }

void RecordedStrokeTool::Release(ToolEnvironment& env, int code, TPoint at) {
    platform::Canvas& c = env.ToolCanvas();
    DragState& d = env.Drag();
    if (code == kThinLine || code == kThickLine) {
        RestoreStroke(env);
        c.SetPenWidth(StrokePenWidth(code));
        c.SetPenColor(env.ChosenColor());
        c.MoveTo(d.StrokeStart.X, d.StrokeStart.Y);
        c.LineTo(at.X, at.Y);
    } else if (IsArcCode(code)) {
        c.SetPenColor(env.ChosenColor());
        c.SetPenWidth(StrokePenWidth(code));
        RestoreStroke(env);
        const TPoint S = d.StrokeStart;
        const TPoint E = d.StrokeEnd;
        // Every division truncates toward zero, on negative spans too.
        const int h = std::abs(E.Y - S.Y) / 10;
        const int dy = (E.Y - S.Y) / 10;
        const TPoint thirds1{S.X + (E.X - S.X) / 3, S.Y - h};
        const TPoint thirds2{S.X + 2 * ((E.X - S.X) / 3), S.Y - 2 * dy};
        const TPoint quarters1{S.X + (E.X - S.X) / 4, E.Y - h};
        const TPoint quarters2{S.X + 3 * ((E.X - S.X) / 4), E.Y - 2 * dy};
        const bool upward = code == kThinArcUp || code == kThickArcUp;
        const bool pressedAbove = S.Y <= E.Y;
        const bool useThirds = upward == pressedAbove;
        d.CurvePts = {S, useThirds ? thirds1 : quarters1, useThirds ? thirds2 : quarters2, E};
        c.PolyBezier(d.CurvePts);
    } else if (code == kArrowTool) {
        RestoreStroke(env);
        c.SetPenWidth(2);
        c.SetPenColor(env.ChosenColor());
        c.MoveTo(d.StrokeStart.X, d.StrokeStart.Y);
        c.LineTo(at.X, at.Y);
        DrawArrowHead(c, d.StrokeStart.X, d.StrokeStart.Y, at.X, at.Y);
    }
    EndLine(env);
}

// ------------------------------------------------ free and constrained lines

void FreeLineTool::Press(ToolEnvironment& env, int, TPoint at) {
    env.Drag().Stroke = StrokeKind::Follow;
    env.Drag().Anchor = at;
    env.ToolCanvas().MoveTo(at.X, at.Y);
}

void FreeLineTool::Move(ToolEnvironment& env, int code, TPoint at) {
    if (env.Drag().Stroke != StrokeKind::Follow) return;
    platform::Canvas& c = env.ToolCanvas();
    c.SetPenWidth(code == kFreeLineThin ? 1 : 2);
    c.SetPenColor(env.ChosenColor());
    c.LineTo(at.X, at.Y);
}

void FreeLineTool::Release(ToolEnvironment& env, int, TPoint) { EndLine(env); }

void ConstrainedLineTool::Press(ToolEnvironment& env, int code, TPoint at) {
    env.Drag().Stroke = ConstrainedStrokeKind(code);
    env.Drag().Anchor = at;
    env.ToolCanvas().MoveTo(at.X, at.Y);
}

void ConstrainedLineTool::Move(ToolEnvironment& env, int code, TPoint at) {
    if (env.Drag().Stroke != ConstrainedStrokeKind(code)) return;
    platform::Canvas& c = env.ToolCanvas();
    const bool thick = code == kVerticalThick || code == kHorizontalThick;
    c.SetPenWidth(thick ? 2 : 1);
    c.SetPenColor(env.ChosenColor());
    const TPoint anchor = env.Drag().Anchor;
    if (code == kVerticalThick || code == kVerticalThin)
        c.LineTo(anchor.X, at.Y);
    else
        c.LineTo(at.X, anchor.Y);
}

void ConstrainedLineTool::Release(ToolEnvironment& env, int, TPoint) { EndLine(env); }

// ------------------------------------------------------------------ eraser

void EraserTool::Press(ToolEnvironment& env, int, TPoint at) {
    env.Drag().Stroke = StrokeKind::Follow;
    // The first move wipes a disc at the last point: start it at the press
    // point, not wherever the last handled move happened to be ((0, 0)
    // before the first press inside the surface).
    env.Drag().LastPt = at;
    ringShown_ = false;
}

void EraserTool::Move(ToolEnvironment& env, int code, TPoint at) {
    if (env.Drag().Stroke != StrokeKind::Follow) return;
    const int r = EraserRadius(code);
    const TPoint last = env.Drag().LastPt;
    platform::Canvas& c = env.ToolCanvas();
    c.SetBrushStyle(platform::BrushStyle::Solid);
    c.SetBrushColor(platform::colors::White);
    c.SetPenWidth(1);
    c.SetPenColor(platform::colors::White);
    c.Ellipse(last.X - r, last.Y - r, last.X + r, last.Y + r);
    c.SetPenColor(platform::colors::Red);
    c.Ellipse(at.X - r, at.Y - r, at.X + r, at.Y + r);
    ringShown_ = true;
}

void EraserTool::Release(ToolEnvironment& env, int code, TPoint at) {
    const int r = EraserRadius(code);
    const TPoint last = env.Drag().LastPt;
    platform::Canvas& c = env.ToolCanvas();
    c.SetPenMode(platform::PenMode::Copy);
    c.SetBrushStyle(platform::BrushStyle::Solid);
    c.SetBrushColor(platform::colors::White);
    c.SetPenWidth(1);
    c.SetPenColor(platform::colors::White);
    // The last ring goes too when the release comes elsewhere than the last
    // move; its disc is already erased, so the erased area stays the same.
    if (ringShown_) c.Ellipse(last.X - r, last.Y - r, last.X + r, last.Y + r);
    ringShown_ = false;
    c.Ellipse(at.X - r, at.Y - r, at.X + r, at.Y + r);
    EndLine(env);
}

// -------------------------------------------------------------------- text

void TextTool::Press(ToolEnvironment& env, int, TPoint at) {
    env.Drag().Anchor = at;
    env.OpenTextEntry(at);
}

void TextTool::TextEntered(ToolEnvironment& env, const QString& text) {
    const TPoint anchor = env.Drag().Anchor;
    if (!text.isEmpty()) env.ToolCanvas().TextOut(anchor.X, anchor.Y - 8, text);
    env.CloseTextEntry();
    env.CommitEdit();
}

// ------------------------------------------------------ stamps and rods

void StampTool::Press(ToolEnvironment& env, int, TPoint) {
    const TPoint down = env.Drag().DownPos;
    stamp_(env.ToolCanvas(), down.X, down.Y);
    env.BackToArrow();
    env.CommitEdit();
}

// A move records for every code from 30 up, while a press starts a
// recording only for 30. The stamps 31-34 never set the stroke kind, but a
// drag whose release went elsewhere leaves it at Follow, and moves then go
// on marking under those codes too. The ranges differ on purpose: keep both.
void StampTool::Move(ToolEnvironment& env, int code, TPoint at) {
    if (code >= kArrowTool) RecordMove(env, at);
}

// A template is an edit of its own: the next undo takes it back alone.
void RodTool::Chosen(ToolEnvironment& env, int code) {
    if (code == kRodSpinning) Draw_Rod_Spinning(env.ToolCanvas());
    if (code == kRodRevolving) Draw_Rod_Revolving(env.ToolCanvas());
    env.CommitEdit();
}

// Both rod templates are drawn, and their snapshot taken, when chosen; a
// press afterwards only ends the tool.
void RodTool::Press(ToolEnvironment& env, int, TPoint) { env.BackToArrow(); }

}  // namespace editor

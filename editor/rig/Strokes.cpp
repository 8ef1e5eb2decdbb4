// Rig strokes: the recorded stroke of lines, arcs and arrows; free,
// vertical and horizontal lines; the eraser; the text box; rod templates.
#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QWidget>

#include "editor/Main.h"
#include "editor/rig/ArrowHead.h"
#include "editor/rig/RodTemplates.h"
#include "editor/rig/ToolCodes.h"
#include "editor/window/Controls.h"
#include "platform/imaging/Canvas.h"

namespace {
constexpr platform::Color kMark = platform::colors::Blue;

int EraserRadius(int code) { return code == editor::kEraserLarge ? 15 : code == editor::kEraserSmall ? 10 : 0; }

// Recorded lines and arcs: 15-17 thin, 18-20 thick.
int StrokePenWidth(int code) { return code <= editor::kThinArcDown ? 1 : 2; }
}  // namespace

// ---------------------------------------------------------- recorded stroke

void TForm_Main::StrokePress(int X, int Y) {
    FStrokeKind = editor::kFollowStroke;
    platform::Canvas& c = SurfaceCanvas();
    FStroke.clear();
    FStroke.push_back({{X, Y}, c.Pixel(X, Y)});
    FStrokeStart = {X, Y};
    c.SetPixel(X, Y, kMark);
}

void TForm_Main::StrokeMove(int X, int Y) {
    // The buffer never grows past its capacity: moves beyond it are not
    // recorded and not marked.
    if (FStroke.size() >= static_cast<size_t>(kStrokeCapacity)) return;
    platform::Canvas& c = SurfaceCanvas();
    FStroke.push_back({{X, Y}, c.Pixel(X, Y)});
    c.SetPixel(X, Y, kMark);
}

namespace {
// Puts back every recorded pixel, last to first, so a pixel recorded twice
// gets the colour it had before the drag. Each saved colour is put back once:
// a second release without a new press (another mouse button let go) must
// not paint old colours over the shape drawn by the first.
void RestoreStroke(TForm_Main& f) {
    platform::Canvas& c = f.SurfaceCanvas();
    for (auto it = f.FStroke.rbegin(); it != f.FStroke.rend(); ++it) {
        if (it->Saved) c.SetPixel(it->At.X, it->At.Y, *it->Saved);
        it->Saved.reset();
    }
}
}  // namespace

void TForm_Main::StrokeRelease(int code, int X, int Y) {
    platform::Canvas& c = SurfaceCanvas();
    if (code == editor::kThinLine || code == editor::kThickLine) {
        RestoreStroke(*this);
        c.SetPenWidth(StrokePenWidth(code));
        c.SetPenColor(ColorBox1->Selected());
        c.MoveTo(FStrokeStart.X, FStrokeStart.Y);
        c.LineTo(X, Y);
    } else if (editor::IsArcCode(code)) {
        c.SetPenColor(ColorBox1->Selected());
        c.SetPenWidth(StrokePenWidth(code));
        RestoreStroke(*this);
        const TPoint S = FStrokeStart;
        const TPoint E = FStrokeEnd;
        // Every division truncates toward zero, on negative spans too.
        const int h = std::abs(E.Y - S.Y) / 10;
        const int d = (E.Y - S.Y) / 10;
        const TPoint thirds1{S.X + (E.X - S.X) / 3, S.Y - h};
        const TPoint thirds2{S.X + 2 * ((E.X - S.X) / 3), S.Y - 2 * d};
        const TPoint quarters1{S.X + (E.X - S.X) / 4, E.Y - h};
        const TPoint quarters2{S.X + 3 * ((E.X - S.X) / 4), E.Y - 2 * d};
        const bool upward = code == editor::kThinArcUp || code == editor::kThickArcUp;
        const bool pressedAbove = S.Y <= E.Y;
        const bool useThirds = upward == pressedAbove;
        FCurvePts = {S, useThirds ? thirds1 : quarters1, useThirds ? thirds2 : quarters2, E};
        c.PolyBezier(FCurvePts);
    } else if (code == editor::kArrowTool) {
        RestoreStroke(*this);
        c.SetPenWidth(2);
        c.SetPenColor(ColorBox1->Selected());
        c.MoveTo(FStrokeStart.X, FStrokeStart.Y);
        c.LineTo(X, Y);
        editor::DrawArrowHead(c, FStrokeStart.X, FStrokeStart.Y, X, Y);
    }
    FStrokeKind = editor::kNoStroke;
    TakeUndoSnapshot();
}

// ------------------------------------------------ free and constrained lines

void TForm_Main::FreeLineMove(int X, int Y) {
    platform::Canvas& c = SurfaceCanvas();
    c.SetPenWidth(FRigTool == editor::kFreeLineThin ? 1 : 2);
    c.SetPenColor(ColorBox1->Selected());
    c.LineTo(X, Y);
}

void TForm_Main::VerticalHorizontalMove(int X, int Y) {
    platform::Canvas& c = SurfaceCanvas();
    const bool thick = FRigTool == editor::kVerticalThick || FRigTool == editor::kHorizontalThick;
    c.SetPenWidth(thick ? 2 : 1);
    c.SetPenColor(ColorBox1->Selected());
    if (FRigTool == editor::kVerticalThick || FRigTool == editor::kVerticalThin)
        c.LineTo(FAnchor.X, Y);
    else
        c.LineTo(X, FAnchor.Y);
}

// ------------------------------------------------------------------ eraser

void TForm_Main::EraserMove(int X, int Y) {
    const int r = EraserRadius(FRigTool);
    platform::Canvas& c = SurfaceCanvas();
    c.SetBrushStyle(platform::BrushStyle::Solid);
    c.SetBrushColor(platform::colors::White);
    c.SetPenWidth(1);
    c.SetPenColor(platform::colors::White);
    c.Ellipse(FLastPt.X - r, FLastPt.Y - r, FLastPt.X + r, FLastPt.Y + r);
    c.SetPenColor(platform::colors::Red);
    c.Ellipse(X - r, Y - r, X + r, Y + r);
    FEraserRingShown = true;
}

void TForm_Main::EraserRelease(int X, int Y) {
    const int r = EraserRadius(FRigTool);
    platform::Canvas& c = SurfaceCanvas();
    c.SetPenMode(platform::PenMode::Copy);
    c.SetBrushStyle(platform::BrushStyle::Solid);
    c.SetBrushColor(platform::colors::White);
    c.SetPenWidth(1);
    c.SetPenColor(platform::colors::White);
    // The last ring goes too when the release comes elsewhere than the last
    // move; its disc is already erased, so the erased area stays the same.
    if (FEraserRingShown) c.Ellipse(FLastPt.X - r, FLastPt.Y - r, FLastPt.X + r, FLastPt.Y + r);
    FEraserRingShown = false;
    c.Ellipse(X - r, Y - r, X + r, Y + r);
    FStrokeKind = editor::kNoStroke;
    TakeUndoSnapshot();
}

// -------------------------------------------------------------------- text

void TForm_Main::PlaceTextEdit() { OpenTextBox(Edit_X, FAnchor.X, FAnchor.Y); }

void TForm_Main::Edit_XKeyPress(QChar& key) {
    if (key != QChar(13)) return;
    key = QChar();
    platform::Canvas& c = SurfaceCanvas();
    const QString text = Edit_X->text();
    if (!text.isEmpty()) c.TextOut(FAnchor.X, FAnchor.Y - 8, text);
    CloseTextBox(Edit_X);
    TakeUndoSnapshot();
}

// ------------------------------------------------------------ rod templates

void TForm_Main::Draw_Rod_Spinning() { editor::Draw_Rod_Spinning(SurfaceCanvas()); }

void TForm_Main::Draw_Rod_Revolving() { editor::Draw_Rod_Revolving(SurfaceCanvas()); }

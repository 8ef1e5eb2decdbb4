/*
 * Computes and draws the breakwater bands. ComputeBandOffsets turns the drag direction into the
 * band and divider offsets. DrawBandPreview adds those offsets to the press point and the current
 * point to build an outline, then redraws it in not-xor mode. PaintBand fills the final polygons
 * on release. EndsOf and BandDividerOffset map each tool code to its end style and divider, so the
 * preview and the final paint agree; the caller carries the outline and offsets from one move to
 * the next.
 */
#include "editor/map/Breakwater.h"

#include <array>
#include <cmath>

#include "editor/map/MapCodes.h"
#include "editor/tools/Figures.h"

namespace editor {

using platform::Canvas;
using platform::RoundHalfEven;
using platform::TPoint;
namespace colors = platform::colors;

namespace {

TPoint Add(TPoint a, TPoint b) { return {a.X + b.X, a.Y + b.Y}; }

// The offset of length `len` at right angles to the drag direction.
TPoint Across(double sn, double cs, int len) { return {-RoundHalfEven(cs * len), RoundHalfEven(sn * len)}; }

enum class Ends { StartOpen, Closed, BothOpen };

// Relies on code order: 101-103 start open, 104-106 closed, and anything higher both open; every
// caller checks IsBreakwaterCode first.
Ends EndsOf(int code) {
    if (code <= kBandStartOpenThreeQuarter) return Ends::StartOpen;
    if (code <= kBandClosedThreeQuarter) return Ends::Closed;
    return Ends::BothOpen;
}

}  // namespace

BandOffsets ComputeBandOffsets(TPoint start, TPoint last, int W, const BandOffsets& current) {
    const int dx = last.X - start.X;
    const int dy = last.Y - start.Y;
    if (dx == 0 && dy == 0) return current;
    // atan2 with dx as its first argument: sin = dx / length, cos = dy / length.
    const double theta = std::atan2(static_cast<double>(dx), static_cast<double>(dy));
    const double sn = std::sin(theta);
    const double cs = std::cos(theta);
    // Integer division: W=10 gives q=2, so the three-quarter divider sits at 6, not 7.5.
    const int q = W / 4;
    return {Across(sn, cs, W), Across(sn, cs, q), Across(sn, cs, 3 * q)};
}

bool IsBreakwaterCode(int code) { return code >= kFirstMapCode && code <= kLastMapCode; }

std::optional<TPoint> BandDividerOffset(int code, const BandOffsets& offsets) {
    switch (code) {
        case kBandStartOpenQuarter:
        case kBandClosedQuarter:
        case kBandBothOpenQuarter: return offsets.Quarter;
        case kBandStartOpenThreeQuarter:
        case kBandClosedThreeQuarter:
        case kBandBothOpenThreeQuarter: return offsets.ThreeQuarter;
        default: return std::nullopt;
    }
}

void DrawBandOutline(Canvas& c, int code, const BandOutline& o) {
    if (!IsBreakwaterCode(code)) return;
    c.MoveTo(o.Start.X, o.Start.Y);
    c.LineTo(o.End.X, o.End.Y);
    switch (EndsOf(code)) {
        case Ends::StartOpen:
            c.LineTo(o.EndCorner.X, o.EndCorner.Y);
            c.LineTo(o.StartCorner.X, o.StartCorner.Y);
            break;
        case Ends::Closed:
            c.LineTo(o.EndCorner.X, o.EndCorner.Y);
            c.LineTo(o.StartCorner.X, o.StartCorner.Y);
            c.LineTo(o.Start.X, o.Start.Y);
            break;
        case Ends::BothOpen: Line(c, o.EndCorner, o.StartCorner); break;
    }
    // Called with empty offsets only to ask whether the code has a divider; the returned point is
    // not used.
    if (BandDividerOffset(code, {})) Line(c, o.DividerEnd, o.DividerStart);
}

BandOutline DrawBandPreview(Canvas& c, int code, const BandOutline& previous, TPoint end, const BandOffsets& offsets) {
    c.SetPenColor(colors::Black);
    c.SetPenWidth(1);
    c.SetPenMode(platform::PenMode::NotXor);
    if (!IsBreakwaterCode(code)) return previous;

    // Copying previous keeps the old divider points for codes without a divider, so the next erase
    // redraws exactly what was drawn.
    BandOutline next = previous;
    next.End = end;
    next.EndCorner = Add(end, offsets.Band);
    next.StartCorner = Add(previous.Start, offsets.Band);
    if (const auto d = BandDividerOffset(code, offsets)) {
        next.DividerEnd = Add(end, *d);
        next.DividerStart = Add(previous.Start, *d);
    }
    // The previous outline must be erased with identical strokes before the new one is drawn, or
    // not-xor leaves traces.
    DrawBandOutline(c, code, previous);
    DrawBandOutline(c, code, next);
    return next;
}

bool PaintBand(Canvas& c, const BandPaint& b) {
    c.SetPenMode(platform::PenMode::Copy);
    c.SetPenColor(b.Colour);
    c.SetPenWidth(2);
    c.SetBrushStyle(platform::BrushStyle::Solid);
    if (!IsBreakwaterCode(b.Code)) return false;

    const TPoint S = b.Start;
    const TPoint E = b.End;
    const TPoint SW = Add(S, b.Offsets.Band);
    const TPoint EW = Add(E, b.Offsets.Band);
    // The order S, E, E+W, S+W walks the corners around the band, so the polygon never crosses
    // itself.
    const std::array<TPoint, 4> band{S, E, EW, SW};
    c.Polygon(band);
    if (const auto d = BandDividerOffset(b.Code, b.Offsets)) {
        const std::array<TPoint, 4> divider{S, E, Add(E, *d), Add(S, *d)};
        c.Polygon(divider);
    }
    // White strokes over the end edges run after both fills, so the fills cannot cover them again.
    switch (EndsOf(b.Code)) {
        case Ends::StartOpen:
            c.SetPenColor(colors::White);
            Line(c, S, SW);
            c.SetPenColor(colors::Black);
            break;
        case Ends::BothOpen:
            c.SetPenColor(colors::White);
            Line(c, S, SW);
            Line(c, E, EW);
            c.SetPenColor(colors::Black);
            break;
        case Ends::Closed: break;
    }
    return true;
}

}  // namespace editor

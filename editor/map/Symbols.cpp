/*
 * Draws the point-map symbols onto a canvas at a given point; each shape is a fixed set of offsets
 * from (x, y). DrawMapSymbol picks the routine for a parts-set code, and the routines set pen
 * attributes but leave the brush style to the caller. DrawSandyBeach is the exception: it sets
 * pixels directly through DrawSandDot, so no pen or brush state applies to it.
 */
#include "editor/map/Symbols.h"

#include <array>

#include "editor/tools/Figures.h"

namespace editor {

using platform::Canvas;
using platform::TPoint;
namespace colors = platform::colors;

// Each point list ends where it began, so the outline closes. This shape spans x-3..x+33 and
// y+1..y+35, so it lies right of and below the press point.
void DrawTetrapodUpright(Canvas& c, int x, int y) {
    c.SetPenWidth(2);
    c.SetPenColor(colors::Black);
    OffsetPolygon(c, x, y,
                  {{12, 35}, {18, 35}, {20, 18}, {33, 5}, {29, 1}, {15, 9}, {1, 1}, {-3, 5}, {10, 18}, {12, 35}});
}

// The same outline shifted by (-12, -1) and flipped upside down, with its top edge at y.
void DrawTetrapodInverted(Canvas& c, int x, int y) {
    c.SetPenWidth(2);
    c.SetPenColor(colors::Black);
    OffsetPolygon(c, x, y,
                  {{0, 0}, {6, 0}, {8, 17}, {21, 30}, {17, 34}, {3, 26}, {-11, 34}, {-15, 30}, {-2, 17}, {0, 0}});
}

// The outer outline is filled with the brush the caller left, and the inner one with white. With a
// solid brush this leaves a white hole inside the outer shape.
void DrawTriangleWaveBreaker(Canvas& c, int x, int y) {
    c.SetPenWidth(2);
    c.SetPenColor(colors::Black);
    OffsetPolygon(c, x, y, {{0, -19}, {16, 9}, {-16, 9}, {0, -19}});
    c.SetBrushColor(colors::White);
    OffsetPolygon(c, x, y, {{0, -8}, {7, 4}, {-7, 4}, {0, -8}});
}

void DrawSquareWaveBreaker(Canvas& c, int x, int y) {
    c.SetPenWidth(2);
    c.SetPenColor(colors::Black);
    OffsetPolygon(c, x, y, {{12, -12}, {12, 12}, {-12, 12}, {-12, -12}, {12, -12}});
    c.SetBrushColor(colors::White);
    OffsetPolygon(c, x, y, {{5, -5}, {5, 5}, {-5, 5}, {-5, -5}, {5, -5}});
}

// Each dot is 2 x 2 pixels. With offsets from -10 to 11 across and -12 to 13 down, the dots cover
// about 24 x 26 pixels around (x, y).
void DrawSandyBeach(Canvas& c, int x, int y) {
    // clang-format off
    static constexpr std::array<TPoint, 17> kDots{{{-8, -11}, {-3, -12}, {5, -11}, {-10, -5}, {-5, -3}, {1, -6},
                                                   {-10, 3},  {-5, 5},   {0, 0},   {6, -3},   {11, -4}, {2, 6},
                                                   {10, 4},   {-9, 9},   {-3, 10}, {3, 13},   {8, 8}}};
    // clang-format on
    for (const TPoint& d : kDots) DrawSandDot(c, x + d.X, y + d.Y);
}

void DrawSandDot(Canvas& c, int a, int b) {
    c.SetPixel(a, b, colors::Black);
    c.SetPixel(a + 1, b, colors::Black);
    c.SetPixel(a + 1, b + 1, colors::Black);
    c.SetPixel(a, b + 1, colors::Black);
}

// The stones are drawn in this order, and each solid white fill covers the outlines of the stones
// drawn before it where they overlap.
void DrawRockyShore(Canvas& c, int x, int y) {
    c.SetPenColor(colors::Black);
    c.SetBrushStyle(platform::BrushStyle::Solid);
    c.SetBrushColor(colors::White);
    c.SetPenWidth(1);
    c.Ellipse(x - 12, y - 11, x, y);
    c.Ellipse(x + 2, y - 13, x + 11, y - 5);
    c.Ellipse(x + 5, y - 6, x + 15, y);
    c.Ellipse(x - 13, y, x - 3, y + 11);
    c.Ellipse(x + 12, y, x - 1, y + 13);
    c.Ellipse(x - 5, y + 5, x + 8, y - 7);
}

void DrawParkingSign(Canvas& c, int x, int y) {
    // Frame two pixels thick.
    c.SetPenWidth(1);
    c.SetPenColor(colors::Black);
    OffsetPolygon(c, x, y, {{11, -11}, {11, 11}, {-11, 11}, {-11, -11}, {11, -11}});
    OffsetPolygon(c, x, y, {{10, -10}, {10, 10}, {-10, 10}, {-10, -10}, {10, -10}});
    // The letter P: the bowl is the right half of an ellipse, counter-clockwise
    // from its bottom to its top.
    c.SetPenWidth(2);
    // The arc's box is x-3..x+7 by y-8..y+1. Its start and end points sit on the box's vertical
    // centre line, x+2, at the bottom and top edges.
    c.Arc(x - 3, y - 8, x + 7, y + 1, x + 2, y + 1, x + 2, y - 8);
    Line(c, {x - 4, y - 8}, {x - 4, y + 8});  // stem
    Line(c, {x - 2, y + 8}, {x - 6, y + 8});  // foot
    Line(c, {x + 2, y - 7}, {x - 4, y - 7});  // upper bar
    Line(c, {x + 2, y}, {x - 4, y});          // lower bar
}

// This test assumes the seven symbol codes are contiguous, from the upright tetrapod to the
// parking sign.
bool IsMapSymbolCode(int code) { return code >= kTetrapodUprightCode && code <= kParkingSignCode; }

// Codes with no case, such as the text and eraser codes, fall through to the default case and
// leave the canvas untouched.
void DrawMapSymbol(Canvas& c, int code, int x, int y) {
    switch (code) {
        case kTetrapodUprightCode: DrawTetrapodUpright(c, x, y); break;
        case kTetrapodInvertedCode: DrawTetrapodInverted(c, x, y); break;
        case kTriangleWaveBreakerCode: DrawTriangleWaveBreaker(c, x, y); break;
        case kSquareWaveBreakerCode: DrawSquareWaveBreaker(c, x, y); break;
        case kSandyBeachCode: DrawSandyBeach(c, x, y); break;
        case kRockyShoreCode: DrawRockyShore(c, x, y); break;
        case kParkingSignCode: DrawParkingSign(c, x, y); break;
        default: break;
    }
}

}  // namespace editor

/*
 * Draws each rig part as a fixed figure given by offsets from the anchor (X, Y). Swivels and hooks
 * pass their shape as data to one shared drawer, which sets the pen and brush and then draws; the
 * sinker arms and sinkers call the canvas directly. The sliding arm draws the fixed arm first and
 * adds its wire and beads on top. Within each figure the draw order matters, since later shapes
 * filled white or black cover what lies under them.
 */
#include "editor/rig/Stamps.h"

#include <array>

#include "editor/tools/Figures.h"

namespace editor {

using platform::Canvas;
using platform::TPoint;
namespace colors = platform::colors;

namespace {

// Corner offsets from the anchor, passed to Rectangle or Ellipse as given.
struct Box {
    int x1, y1, x2, y2;
};

// A swivel: two links (rectangles) then ring, barrel, ring (ellipses), all
// white inside and outlined in black with a 1-pixel pen.
struct SwivelShape {
    Box link1, link2, ring1, barrel, ring2;
};

void DrawSwivel(Canvas& c, int X, int Y, const SwivelShape& s) {
    c.SetPenWidth(1);
    c.SetPenColor(colors::Black);
    c.SetBrushColor(colors::White);
    // Links go first so the ellipses drawn next cover their ends: in the small vertical swivel
    // link1 spans y 5 to 8, ring1 ends at 6 and the barrel starts at 7, so the link shows only in
    // the gap between them.
    for (const Box& b : {s.link1, s.link2}) c.Rectangle(X + b.x1, Y + b.y1, X + b.x2, Y + b.y2);
    for (const Box& b : {s.ring1, s.barrel, s.ring2}) c.Ellipse(X + b.x1, Y + b.y1, X + b.x2, Y + b.y2);
}

// A hook: one open black line from the eye at the anchor, no fill.
void DrawHook(Canvas& c, int X, int Y, int penWidth, const std::array<TPoint, 8>& pts) {
    c.SetPenColor(colors::Black);
    c.SetPenWidth(penWidth);
    // The polyline is open, so the brush is never used and is not set here.
    OffsetPolyline(c, X, Y, pts);
}

}  // namespace

void Draw_V_Sarukan(Canvas& c, int X, int Y) {
    DrawSwivel(c, X, Y, {{-1, 5, 1, 8}, {-1, 14, 1, 17}, {-3, 0, 3, 6}, {-3, 7, 3, 15}, {-3, 16, 3, 22}});
}

void Draw_H_Sarukan(Canvas& c, int X, int Y) {
    // The same shape as code 1 with x and y swapped, e.g. the barrel {-3, 7, 3, 15} becomes {7,
    // -3, 15, 3}; the large pair is not an exact swap.
    DrawSwivel(c, X, Y, {{5, -1, 8, 1}, {14, -1, 17, 1}, {0, -3, 6, 3}, {7, -3, 15, 3}, {16, -3, 22, 3}});
}

void Draw_V_Big_Sarukan(Canvas& c, int X, int Y) {
    DrawSwivel(c, X, Y, {{-2, 8, 2, 14}, {-2, 21, 2, 27}, {-5, 0, 5, 10}, {-5, 12, 5, 23}, {-5, 25, 5, 35}});
}

void Draw_H_Big_Sarukan(Canvas& c, int X, int Y) {
    DrawSwivel(c, X, Y, {{7, -2, 14, 2}, {21, -2, 27, 2}, {0, -5, 10, 5}, {12, -5, 24, 5}, {25, -5, 35, 5}});
}

void Draw_Omori_Kotei(Canvas& c, int X, int Y) {
    // The sinker: rounded bottom, then the pointed body.
    c.SetPenWidth(2);
    c.SetPenColor(colors::Black);
    c.SetBrushColor(colors::Black);
    // The half-ellipse's radial ends lie at Y + 66 across its middle, the same height as the base
    // of the body polygon drawn next.
    c.Pie(X - 4, Y + 62, X + 4, Y + 70, X - 4, Y + 66, X + 4, Y + 66);
    OffsetPolygon(c, X, Y, {{0, 50}, {-4, 58}, {-4, 66}, {4, 66}, {4, 58}, {0, 50}});
    // The L-shaped wire arm.
    c.SetPenWidth(2);
    c.MoveTo(X, Y + 2);
    c.LineTo(X, Y + 50);
    c.LineTo(X + 48, Y + 50);
    // Top ring and the ring at the arm's end.
    c.SetPenWidth(1);
    c.SetBrushColor(colors::White);
    // Both rings come after the wire with a white brush, so they cover its ends at (X, Y + 2) and
    // (X + 48, Y + 50).
    c.Ellipse(X - 2, Y, X + 2, Y + 4);
    c.Ellipse(X + 46, Y + 48, X + 50, Y + 52);
}

void Draw_Omori_Yudou(Canvas& c, int X, int Y) {
    // Starts from the whole fixed arm, so any change to code 5 changes code 6 too.
    Draw_Omori_Kotei(c, X, Y);
    // The diagonal wire through the arm's ring and beyond.
    c.SetPenWidth(2);
    // Drawn after the rings, so the wire stays visible where its second segment crosses the white
    // arm ring at (X + 48, Y + 50).
    c.MoveTo(X + 2, Y + 4);
    c.LineTo(X + 46, Y + 48);
    c.MoveTo(X + 46, Y + 48);
    c.LineTo(X + 56, Y + 58);
    // Beads along the diagonal.
    c.SetBrushColor(colors::Black);
    c.SetPenWidth(1);
    c.Ellipse(X + 10, Y + 12, X + 14, Y + 16);
    c.Ellipse(X + 14, Y + 16, X + 18, Y + 20);
    c.Ellipse(X + 16, Y + 18, X + 20, Y + 22);
    c.Ellipse(X + 20, Y + 22, X + 24, Y + 26);
    // A small diamond across the diagonal.
    OffsetPolyline(c, X, Y, {{18, 16}, {14, 20}, {16, 22}, {20, 18}, {18, 16}});
    // Puts the brush back to white, the colour every routine here leaves it in.
    c.SetBrushColor(colors::White);
}

void Draw_V_Omori(Canvas& c, int X, int Y) {
    c.SetPenWidth(1);
    c.SetPenColor(colors::Black);
    c.SetBrushColor(colors::Black);
    OffsetPolygon(c, X, Y, {{3, 3}, {3, 13}, {5, 15}, {5, 26}, {0, 30}, {-5, 26}, {-5, 15}, {-3, 13}, {-3, 3}, {3, 3}});
    c.SetBrushColor(colors::White);
    // The white eye is drawn after the black body and overlaps its top edge at Y + 3.
    c.Ellipse(X - 2, Y, X + 2, Y + 5);
}

void Draw_H_Omori(Canvas& c, int X, int Y) {
    c.SetPenWidth(1);
    c.SetPenColor(colors::Black);
    c.SetBrushColor(colors::Black);
    OffsetPolygon(c, X, Y, {{3, -3}, {13, -3}, {20, -5}, {26, -5}, {30, 0}, {26, 5}, {20, 5}, {13, 3}, {3, 3}, {3, 3}});
    c.SetBrushColor(colors::White);
    c.Ellipse(X, Y - 2, X + 5, Y + 2);
}

void Draw_H_M_Hari(Canvas& c, int X, int Y) {
    DrawHook(c, X, Y, 1, {{{0, 0}, {1, 0}, {7, 5}, {12, 5}, {14, 3}, {14, 1}, {12, -1}, {10, -1}}});
}

void Draw_V_M_Hari(Canvas& c, int X, int Y) {
    // The small horizontal hook turned a quarter: each (x, y) becomes (-y, x), so {7, 5} becomes
    // {-5, 7}.
    DrawHook(c, X, Y, 1, {{{0, 0}, {0, 1}, {-5, 7}, {-5, 12}, {-3, 14}, {-1, 14}, {1, 12}, {1, 10}}});
}

void Draw_H_B_Hari(Canvas& c, int X, int Y) {
    // Every offset is twice the small hook's, e.g. {7, 5} becomes {14, 10}, drawn with a 2-pixel
    // pen.
    DrawHook(c, X, Y, 2, {{{0, 0}, {2, 0}, {14, 10}, {24, 10}, {28, 6}, {28, 2}, {24, -2}, {20, -2}}});
}

void Draw_V_B_Hari(Canvas& c, int X, int Y) {
    DrawHook(c, X, Y, 2, {{{0, 0}, {0, 2}, {-10, 14}, {-10, 24}, {-6, 28}, {-2, 28}, {2, 24}, {2, 20}}});
}

void Draw_H_M_Hari_Mirror(Canvas& c, int X, int Y) {
    // The small horizontal hook with every x negated.
    DrawHook(c, X, Y, 1, {{{0, 0}, {-1, 0}, {-7, 5}, {-12, 5}, {-14, 3}, {-14, 1}, {-12, -1}, {-10, -1}}});
}

void Draw_V_M_Hari_Mirror(Canvas& c, int X, int Y) {
    // Code 10's points with every x negated.
    DrawHook(c, X, Y, 1, {{{0, 0}, {0, 1}, {5, 7}, {5, 12}, {3, 14}, {1, 14}, {-1, 12}, {-1, 10}}});
}

void Draw_H_B_Hari_Mirror(Canvas& c, int X, int Y) {
    DrawHook(c, X, Y, 2, {{{0, 0}, {-2, 0}, {-14, 10}, {-24, 10}, {-28, 6}, {-28, 2}, {-24, -2}, {-20, -2}}});
}

void Draw_V_B_Hari_Mirror(Canvas& c, int X, int Y) {
    DrawHook(c, X, Y, 2, {{{0, 0}, {0, 2}, {10, 14}, {10, 24}, {6, 28}, {2, 28}, {-2, 24}, {-2, 20}}});
}

}  // namespace editor

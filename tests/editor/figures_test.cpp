// The point-list figures of the fixed drawings: any number of points, offset
// from the anchor, drawn as the canvas draws the same points itself.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/tools/Figures.h"
#include "platform/imaging/Bitmap.h"

namespace {

using platform::Bitmap;
using platform::TPoint;

// A zigzag star of n points around (0, 0), radius 20 and 35 alternately.
std::vector<TPoint> Star(int n) {
    std::vector<TPoint> pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979 * i / n;
        const int r = i % 2 ? 20 : 35;
        pts.push_back({int(std::lround(r * std::cos(a))), int(std::lround(r * std::sin(a)))});
    }
    return pts;
}

std::vector<TPoint> Moved(const std::vector<TPoint>& pts, int x, int y) {
    std::vector<TPoint> out;
    for (const TPoint& p : pts) out.push_back({x + p.X, y + p.Y});
    return out;
}

int BlackPixels(const Bitmap& b) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) n += (b.Image().pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
    return n;
}

// More points than the sixteen the stamps and symbols ever used: every one
// of them counts, none is lost or written past a buffer.
TEST(Figures, OffsetPolygonAndPolylineTakeEveryPoint) {
    for (int n : {2, 3, 16, 17, 40}) {
        SCOPED_TRACE(n);
        const std::vector<TPoint> star = Star(n);
        Bitmap got(100, 100), want(100, 100);
        got.GetCanvas().SetBrushColor(platform::colors::Black);
        want.GetCanvas().SetBrushColor(platform::colors::Black);
        editor::OffsetPolygon(got.GetCanvas(), 50, 45, star);
        want.GetCanvas().Polygon(Moved(star, 50, 45));
        EXPECT_EQ(got.Image(), want.Image());
        EXPECT_GT(BlackPixels(got), 0);

        Bitmap line(100, 100), lineWant(100, 100);
        editor::OffsetPolyline(line.GetCanvas(), 50, 45, star);
        const std::vector<TPoint> moved = Moved(star, 50, 45);
        lineWant.GetCanvas().MoveTo(moved[0].X, moved[0].Y);
        for (size_t i = 1; i < moved.size(); ++i) lineWant.GetCanvas().LineTo(moved[i].X, moved[i].Y);
        EXPECT_EQ(line.Image(), lineWant.Image());
        EXPECT_GT(BlackPixels(line), 0);
    }
}

// An empty list draws nothing and leaves the pen where it was.
TEST(Figures, NoPointsDrawNothing) {
    Bitmap b(20, 20);
    b.GetCanvas().MoveTo(3, 4);
    editor::OffsetPolyline(b.GetCanvas(), 10, 10, {});
    editor::OffsetPolygon(b.GetCanvas(), 10, 10, {});
    EXPECT_EQ(BlackPixels(b), 0);
    EXPECT_EQ(b.GetCanvas().PenPos(), (TPoint{3, 4}));
}

}  // namespace

#pragma once
// Lines and outlines through lists of points, for the fixed drawings of the
// stamps, the rod templates and the map symbols and bands. Offsets are added
// to the anchor (x, y). Any number of points is fine: the polygon copies them
// into a buffer of their own size.

#include <initializer_list>
#include <span>
#include <vector>

#include "platform/imaging/Canvas.h"

namespace editor {

// A line from a to b; the pen position ends at b.
inline void Line(platform::Canvas& c, platform::TPoint a, platform::TPoint b) {
    c.MoveTo(a.X, a.Y);
    c.LineTo(b.X, b.Y);
}

// An open line through (x, y) + each offset: move to the first, line to the
// rest. No points draw nothing.
inline void OffsetPolyline(platform::Canvas& c, int x, int y, std::span<const platform::TPoint> offsets) {
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (i == 0)
            c.MoveTo(x + offsets[i].X, y + offsets[i].Y);
        else
            c.LineTo(x + offsets[i].X, y + offsets[i].Y);
    }
}

inline void OffsetPolyline(platform::Canvas& c, int x, int y, std::initializer_list<platform::TPoint> offsets) {
    OffsetPolyline(c, x, y, std::span<const platform::TPoint>(offsets.begin(), offsets.size()));
}

// The open line through the points themselves.
inline void Polyline(platform::Canvas& c, std::initializer_list<platform::TPoint> points) {
    OffsetPolyline(c, 0, 0, points);
}

// The closed polygon through the points themselves.
inline void Polygon(platform::Canvas& c, std::initializer_list<platform::TPoint> points) {
    c.Polygon(std::span<const platform::TPoint>(points.begin(), points.size()));
}

// A polygon, outlined with the pen and filled with the brush, through
// (x, y) + each offset.
inline void OffsetPolygon(platform::Canvas& c, int x, int y, std::span<const platform::TPoint> offsets) {
    std::vector<platform::TPoint> pts;
    pts.reserve(offsets.size());
    for (const platform::TPoint& p : offsets) pts.push_back({x + p.X, y + p.Y});
    c.Polygon(pts);
}

inline void OffsetPolygon(platform::Canvas& c, int x, int y, std::initializer_list<platform::TPoint> offsets) {
    OffsetPolygon(c, x, y, std::span<const platform::TPoint>(offsets.begin(), offsets.size()));
}

}  // namespace editor

#pragma once
// The canvas's rasteriser: which pixels a line, a band, an outline or a
// curve covers, clipping to the picture and flattening curves, over plain
// points; the canvas draws with it. Only Canvas.cpp includes it.

#include <QImage>
#include <QPointF>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/imaging/Types.h"

namespace platform::raster {

inline constexpr double kPi = std::numbers::pi;

// How pixels are chosen. A point (x, y) names pixel (x, y).
//  - Thin (1-pixel) lines are stepped along their major axis by our own
//    rasteriser: one pixel per column (or row), the nearest to the line,
//    halves going up / left. So a line covers the same pixels whichever way
//    it is drawn (apart from its excluded end) and each pixel once.
//  - Areas belong to the pixels whose point, nudged a hair right and down,
//    lies inside (the top-left rule). Wide lines and outlines are unions of
//    convex pieces (a band per segment, a join per corner) that we scan
//    ourselves. Figure insides (alternate filling) are filled by Qt, which
//    samples pixel centres: their geometry is shifted by half a pixel less
//    the hair. Qt rasterises in 1/64 pixel steps; the hair is four of them,
//    so Qt's own way of breaking ties never matters.
//  - A wide pen covers the band of width w centred on the path. A band of
//    even width has its edges on pixel points along level and upright paths;
//    the hair gives the upper / left one to the band, so it takes w/2 rows
//    above such a path and w/2 - 1 below. Being centred, a wider band always
//    covers a narrower one along the same path, and a band of width 2 or more
//    covers the thin line: a final figure covers its rubber band.
inline constexpr double kNudge = 1.0 / 16;
inline constexpr double kAreaShift = 0.5 - kNudge;
// Wide lines and curves start this much before their first point and end this
// much before their last one, so the start pixel is in and the end pixel out
// whatever the direction (it exceeds the hair's diagonal).
inline constexpr double kCapInset = 1.0 / 8;
// Largest distance between a flattened curve and the true one, in pixels.
inline constexpr double kFlatness = 0.05;
inline constexpr int kMaxPenWidth = 4096;

// Values in the coverage mask of a figure.
inline constexpr uchar kMaskInside = 128;
inline constexpr uchar kMaskOutline = 255;

inline QRgb ToRgb(Color c) { return qRgb(c.r, c.g, c.b); }

struct RectD {
    double left, top, right, bottom;
    bool Intersects(double l, double t, double r, double b) const {
        return l <= right && r >= left && t <= bottom && b >= top;
    }
    bool Contains(const QPointF& p) const { return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom; }
};

inline RectD Expanded(const QRect& r, double by) {
    return {r.left() - by, r.top() - by, r.right() + 1 + by, r.bottom() + 1 + by};
}

inline QRect ImageRect(const QImage* image) { return QRect(0, 0, image->width(), image->height()); }

// The pixel rectangle spanned by [l, r] x [t, b] widened by `by` pixels, cut
// to `limit`. Works on doubles so far-off coordinates cannot overflow.
inline QRect PixelSpan(double l, double t, double r, double b, double by, const QRect& limit) {
    if (limit.isEmpty()) return {};
    const double x1 = std::max(std::floor(l - by), double(limit.left()));
    const double y1 = std::max(std::floor(t - by), double(limit.top()));
    const double x2 = std::min(std::ceil(r + by), double(limit.right()));
    const double y2 = std::min(std::ceil(b + by), double(limit.bottom()));
    if (x1 > x2 || y1 > y2) return {};
    return QRect(QPoint(int(x1), int(y1)), QPoint(int(x2), int(y2)));
}

// ---------------------------------------------------------------- clipping

// One side of the clip rectangle: the line x = at (or y = at) and the side
// of it on which the rectangle lies.
struct ClipLine {
    bool vertical;  // x = at
    double at;
    bool insideAbove;  // the inside has coordinates >= at
};

// Sutherland-Hodgman against one side of the rectangle. Inside the rectangle
// the winding number of every point stays what it was, so fills (alternate
// or winding) are unchanged there.
inline std::vector<QPointF> ClipSide(const std::vector<QPointF>& in, const ClipLine& side) {
    const auto coord = [&](const QPointF& p) { return side.vertical ? p.x() : p.y(); };
    const auto inside = [&](const QPointF& p) { return side.insideAbove ? coord(p) >= side.at : coord(p) <= side.at; };
    // Where the edge a-b crosses the line.
    const auto cut = [&](const QPointF& a, const QPointF& b) {
        const double t = (side.at - coord(a)) / (coord(b) - coord(a));
        return side.vertical ? QPointF(side.at, a.y() + (b.y() - a.y()) * t)
                             : QPointF(a.x() + (b.x() - a.x()) * t, side.at);
    };
    std::vector<QPointF> out;
    if (in.empty()) return out;
    out.reserve(in.size() + 4);
    QPointF prev = in.back();
    bool prevIn = inside(prev);
    for (const QPointF& cur : in) {
        const bool curIn = inside(cur);
        if (curIn != prevIn) out.push_back(cut(prev, cur));
        if (curIn) out.push_back(cur);
        prev = cur;
        prevIn = curIn;
    }
    return out;
}

inline std::vector<QPointF> ClipPolygon(std::vector<QPointF> poly, const RectD& m) {
    const ClipLine sides[] = {
        {true, m.left, true}, {true, m.right, false}, {false, m.top, true}, {false, m.bottom, false}};
    for (const ClipLine& side : sides) poly = ClipSide(poly, side);
    return poly;
}

// Liang-Barsky: the part of segment a-b inside `m`, if any. Points inside stay
// exactly as they are.
inline bool ClipSegment(QPointF& a, QPointF& b, const RectD& m) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - m.left, m.right - a.x(), a.y() - m.top, m.bottom - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
    }
    const QPointF a0 = a;
    if (t0 > 0) a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
    if (t1 < 1) b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
    return true;
}

// The parts of an open polyline inside `m`, as separate polylines.
inline void ClipPolyline(const std::vector<QPointF>& line, const RectD& m, std::vector<std::vector<QPointF>>& pieces) {
    std::vector<QPointF> piece;
    for (size_t i = 1; i < line.size(); ++i) {
        QPointF a = line[i - 1], b = line[i];
        if (!ClipSegment(a, b, m)) continue;
        if (piece.empty() || piece.back() != a) {
            if (piece.size() >= 2) pieces.push_back(std::move(piece));
            piece.clear();
            piece.push_back(a);
        }
        piece.push_back(b);
    }
    if (piece.size() >= 2) pieces.push_back(std::move(piece));
}

// ---------------------------------------------------------------- thin lines

// Nearest integer, halves going down.
inline double RoundPixel(double v) { return std::ceil(v - 0.5); }

// The pixels of the thin line a -> b within `clip`, its end pixel left out:
// one per step along the major axis from the start's pixel up to (without)
// the end's. The minor coordinate comes from the full segment, so cutting
// a far-off line to the clip rectangle first does not move its pixels.
template <typename Visit>
inline void ThinSegment(const QPointF& a, const QPointF& b, const QRect& clip, Visit visit) {
    if (clip.isEmpty()) return;
    QPointF ca = a, cb = b;
    if (!ClipSegment(ca, cb, Expanded(clip, 2))) return;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const double am = xMajor ? a.x() : a.y(), an = xMajor ? a.y() : a.x();
    const double dm = xMajor ? dx : dy, dn = xMajor ? dy : dx;
    const double i0 = RoundPixel(am), i1 = RoundPixel(am + dm);
    if (i0 == i1) return;
    const int step = i1 > i0 ? 1 : -1;
    // Steps that can reach the clip rectangle.
    const double cm0 = RoundPixel(xMajor ? ca.x() : ca.y()) - step, cm1 = RoundPixel(xMajor ? cb.x() : cb.y()) + step;
    double from = step > 0 ? std::max(i0, cm0) : std::min(i0, cm0);
    double to = step > 0 ? std::min(i1 - 1, cm1) : std::max(i1 + 1, cm1);
    if (step > 0 ? from > to : from < to) return;
    const double lo = std::min(am, am + dm), hi = std::max(am, am + dm);
    for (double i = from;; i += step) {
        // The nearest point of the segment itself: a step half a pixel
        // before a fractional start does not follow the line beyond it.
        const double at = std::clamp(i, lo, hi);
        const double n = RoundPixel(an + ((at - am) * dn) / dm);
        const double x = xMajor ? i : n, y = xMajor ? n : i;
        if (x >= clip.left() && x <= clip.right() && y >= clip.top() && y <= clip.bottom()) visit(int(x), int(y));
        if (i == to) break;
    }
}

// The wide band along segment a -> b: flat ends set back by kCapInset, edges
// w/2 to either side.
inline std::vector<QPointF> WideBand(const QPointF& a, const QPointF& b, int w) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    const double nx = -uy, ny = ux;
    const double lo = -w / 2.0, hi = w / 2.0;
    const QPointF s(a.x() - ux * kCapInset, a.y() - uy * kCapInset);
    const QPointF e(b.x() - ux * kCapInset, b.y() - uy * kCapInset);
    return {{s.x() + nx * lo, s.y() + ny * lo},
            {e.x() + nx * lo, e.y() + ny * lo},
            {e.x() + nx * hi, e.y() + ny * hi},
            {s.x() + nx * hi, s.y() + ny * hi}};
}

// The first pixel that ThinSegment(a, b) draws, as a point.
inline QPointF FirstThinPixel(const QPointF& a, const QPointF& b) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const double am = xMajor ? a.x() : a.y(), an = xMajor ? a.y() : a.x();
    const double dm = xMajor ? dx : dy, dn = xMajor ? dy : dx;
    const double i0 = RoundPixel(am);
    const double at = std::clamp(i0, std::min(am, am + dm), std::max(am, am + dm));
    const double n = RoundPixel(an + ((at - am) * dn) / dm);
    return xMajor ? QPointF(i0, n) : QPointF(n, i0);
}

// Sets the flat ends of an open polyline for a wide pen like a wide line's:
// the start a hair before the first point, the end a hair before the last.
// A start between pixels goes back further, to the pixel where the thin line
// starts, so that the wide pen covers the thin one.
inline void SetWideEnds(std::vector<QPointF>& line) {
    const auto unit = [](const QPointF& from, const QPointF& to) {
        const QPointF d = to - from;
        const double len = std::hypot(d.x(), d.y());
        return len > 0 ? d / len : QPointF(0, 0);
    };
    size_t i = 1;
    while (i + 1 < line.size() && line[i] == line[0]) ++i;
    size_t j = line.size() - 2;
    while (j > 0 && line[j] == line.back()) --j;
    const QPointF u0 = unit(line[0], line[i]), u1 = unit(line[j], line.back());
    double back = kCapInset;
    if (line[i] != line[0]) {
        const double ahead = QPointF::dotProduct(FirstThinPixel(line[0], line[i]) - line[0], u0);
        back += std::max(0.0, -ahead);
    }
    line.front() -= u0 * back;
    line.back() -= u1 * kCapInset;
}

// The pixels of a convex polygon within `clip`: those whose point, nudged a
// hair right and down, lies inside (edges included). One span per row, so
// each pixel is visited once.
template <typename Visit>
inline void ConvexSpans(const std::vector<QPointF>& pts, const QRect& clip, Visit visit) {
    if (pts.size() < 3 || clip.isEmpty()) return;
    double top = pts[0].y(), bottom = top;
    for (const QPointF& q : pts) {
        top = std::min(top, q.y());
        bottom = std::max(bottom, q.y());
    }
    const double j0 = std::max(std::ceil(top - kNudge), double(clip.top()));
    const double j1 = std::min(std::floor(bottom - kNudge), double(clip.bottom()));
    for (double j = j0; j <= j1; ++j) {
        const double y = j + kNudge;
        double left = std::numeric_limits<double>::max(), right = -left;
        for (size_t k = 0; k < pts.size(); ++k) {
            const QPointF& a = pts[k];
            const QPointF& b = pts[(k + 1) % pts.size()];
            if (std::min(a.y(), b.y()) > y || std::max(a.y(), b.y()) < y) continue;
            if (a.y() == b.y()) {
                left = std::min({left, a.x(), b.x()});
                right = std::max({right, a.x(), b.x()});
            } else {
                const double x = a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (left > right) continue;
        const double i0 = std::max(std::ceil(left - kNudge), double(clip.left()));
        const double i1 = std::min(std::floor(right - kNudge), double(clip.right()));
        for (double i = i0; i <= i1; ++i) visit(int(i), int(j));
    }
}

// The area a wide pen covers along polylines, as a union of convex pieces:
// a band for each segment and a join at each corner (a disc, or for bevelled
// joins a triangle on either side). The pieces are rasterised one by one, so
// however sharply the path turns, no piece can cancel another.
class WideOutline {
public:
    WideOutline(int w, bool round) : half_(w / 2.0), round_(round) {
        if (round_) {
            // A polygon within kFlatness of the disc of radius w/2.
            const double step = 2 * std::acos(std::max(0.0, 1 - kFlatness / half_));
            const int n = std::clamp(int(std::ceil(2 * kPi / std::max(step, 1e-3))), 8, 1024);
            for (int i = 0; i < n; ++i)
                disc_.emplace_back(half_ * std::cos(2 * kPi * i / n), half_ * std::sin(2 * kPi * i / n));
        }
    }

    void Add(const std::vector<QPointF>& pts, bool closed) {
        // The corners that matter: repeated points dropped.
        std::vector<QPointF> p;
        for (const QPointF& q : pts)
            if (p.empty() || q != p.back()) p.push_back(q);
        if (closed && p.size() > 1 && p.front() == p.back()) p.pop_back();
        if (p.size() < 2) return;
        const size_t n = p.size(), segments = closed ? n : n - 1;
        for (size_t k = 0; k < segments; ++k) {
            const QPointF& a = p[k];
            const QPointF& b = p[(k + 1) % n];
            const QPointF nrm = Normal(a, b) * half_;
            pieces_.push_back({a + nrm, b + nrm, b - nrm, a - nrm});
        }
        for (size_t k = closed ? 0 : 1; k < (closed ? n : n - 1); ++k) {
            const QPointF& v = p[k];
            if (round_) {
                std::vector<QPointF> disc = disc_;
                for (QPointF& q : disc) q += v;
                pieces_.push_back(std::move(disc));
            } else {
                const QPointF before = Normal(p[(k + n - 1) % n], v) * half_, after = Normal(v, p[(k + 1) % n]) * half_;
                pieces_.push_back({v, v + before, v + after});
                pieces_.push_back({v, v - before, v - after});
            }
        }
    }

    template <typename Visit>
    void Rasterise(const QRect& clip, Visit visit) const {
        for (const auto& piece : pieces_) ConvexSpans(piece, clip, visit);
    }

private:
    static QPointF Normal(const QPointF& a, const QPointF& b) {
        const QPointF d = b - a;
        const double len = std::hypot(d.x(), d.y());
        return QPointF(-d.y() / len, d.x() / len);
    }

    double half_;
    bool round_;
    std::vector<QPointF> disc_;
    std::vector<std::vector<QPointF>> pieces_;
};

// ---------------------------------------------------------------- flattening

// Points of the ellipse arc from parameter t0 over `sweep`, the start point
// excluded. Parts of the arc that keep away from `cull` are replaced by their
// chord, which lies as far away; so far-off huge ellipses cost little.
class ArcFlattener {
public:
    ArcFlattener(double cx, double cy, double a, double b, const RectD& cull, std::vector<QPointF>& out)
        : cx_(cx), cy_(cy), a_(a), b_(b), r_(std::max(a, b)), cull_(cull), out_(out) {}

    // Exact at the quarter turns, so that level and upright radii and the
    // extreme points of an ellipse land exactly on their pixel rows/columns.
    QPointF At(double t) const {
        const double quarters = std::nearbyint(t / (kPi / 2));
        if (std::abs(t - quarters * (kPi / 2)) < 1e-12) {
            static constexpr double kCos[] = {1, 0, -1, 0}, kSin[] = {0, 1, 0, -1};
            const int q = int(std::fmod(std::fmod(quarters, 4) + 4, 4));
            return {cx_ + a_ * kCos[q], cy_ + b_ * kSin[q]};
        }
        return {cx_ + a_ * std::cos(t), cy_ + b_ * std::sin(t)};
    }

    void Add(double t0, double sweep) {
        const int pieces = std::max(1, int(std::ceil(std::abs(sweep) / (kPi / 4))));
        const double step = sweep / pieces;
        QPointF p = At(t0);
        for (int i = 0; i < pieces; ++i) {
            const double ta = t0 + step * i;
            const double tb = (i + 1 == pieces) ? t0 + sweep : t0 + step * (i + 1);
            const QPointF q = At(tb);
            Split(ta, tb, p, q, 0);
            p = q;
        }
    }

private:
    void Split(double ta, double tb, const QPointF& pa, const QPointF& pb, int depth) {
        const double s = std::sin((tb - ta) / 4);
        const double sagitta = 2 * r_ * s * s;  // farthest the arc strays from its chord
        const bool near = cull_.Intersects(std::min(pa.x(), pb.x()) - sagitta, std::min(pa.y(), pb.y()) - sagitta,
                                           std::max(pa.x(), pb.x()) + sagitta, std::max(pa.y(), pb.y()) + sagitta);
        if (!near || sagitta <= kFlatness || depth >= 48) {
            out_.push_back(pb);
            return;
        }
        const double tm = (ta + tb) / 2;
        const QPointF pm = At(tm);
        Split(ta, tm, pa, pm, depth + 1);
        Split(tm, tb, pm, pb, depth + 1);
    }

    double cx_, cy_, a_, b_, r_;
    RectD cull_;
    std::vector<QPointF>& out_;
};

// Distance from p to the segment a-b.
inline double DistanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

// Points of a cubic Bezier curve, the start point excluded; parts that keep
// away from `cull` (their control points do) become one chord.
inline void FlattenCubic(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, const RectD& cull,
                         std::vector<QPointF>& out, int depth = 0) {
    const double l = std::min({p0.x(), p1.x(), p2.x(), p3.x()}), r = std::max({p0.x(), p1.x(), p2.x(), p3.x()});
    const double t = std::min({p0.y(), p1.y(), p2.y(), p3.y()}), b = std::max({p0.y(), p1.y(), p2.y(), p3.y()});
    // The curve lies within the hull of its control points: when they keep
    // close to the chord (the segment, so that a curve running back beyond
    // its ends is not taken for flat), so does the curve.
    const bool flat = std::max(DistanceToSegment(p1, p0, p3), DistanceToSegment(p2, p0, p3)) <= kFlatness;
    if (!cull.Intersects(l, t, r, b) || flat || depth >= 32) {
        out.push_back(p3);
        return;
    }
    const QPointF p01 = (p0 + p1) / 2, p12 = (p1 + p2) / 2, p23 = (p2 + p3) / 2;
    const QPointF p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2;
    const QPointF mid = (p012 + p123) / 2;
    FlattenCubic(p0, p01, p012, mid, cull, out, depth + 1);
    FlattenCubic(mid, p123, p23, p3, cull, out, depth + 1);
}

// A box normalised, in doubles: columns x1 .. x2-1, rows y1 .. y2-1.
struct Box {
    double x1, y1, x2, y2;
    bool Empty() const { return x1 == x2 || y1 == y2; }
};

inline Box MakeBox(int x1, int y1, int x2, int y2) {
    return {double(std::min(x1, x2)), double(std::min(y1, y2)), double(std::max(x1, x2)), double(std::max(y1, y2))};
}

// The ellipse through the box's border pixels: centre and half axes in pixel
// points.
struct EllipseGeom {
    double cx, cy, a, b;
};

inline EllipseGeom EllipseOf(const Box& box) {
    return {(box.x1 + box.x2 - 1) / 2, (box.y1 + box.y2 - 1) / 2, (box.x2 - 1 - box.x1) / 2, (box.y2 - 1 - box.y1) / 2};
}

}  // namespace platform::raster

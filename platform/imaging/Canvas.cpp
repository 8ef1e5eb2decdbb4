#include "platform/imaging/Canvas.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/core/Fonts.h"
#include "platform/imaging/Raster.h"

namespace platform {

using namespace raster;

// ---------------------------------------------------------------- figure

// A figure in pixel points: closed outlines (whose inside is the fill area)
// and open ones (never filled).
struct Canvas::Figure {
    std::vector<std::vector<QPointF>> closed;
    std::vector<std::vector<QPointF>> open;
    bool fillable = false;
    // Corners of wide outlines: round where the figure has corners (polygon,
    // pie); bevelled along flattened curves, whose tiny turns look the same
    // either way and bevel much faster.
    Qt::PenJoinStyle join = Qt::BevelJoin;
    // Set by the operation (SetArea) before it builds the geometry.
    QRect area;    // pixels the figure may touch
    RectD cull{};  // geometry outside it cannot show there

    // The opening of the figures drawn in a box (ellipse, rounded
    // rectangle, pie, arc): sets area and cull for the pixels x1 .. x2 - 1,
    // y1 .. y2 - 1 of the box drawn with `penWidth`. False when the box is
    // empty or the figure cannot reach the picture: nothing is to be drawn.
    bool PlaceInBox(const Box& box, const QImage* image, int penWidth);
};

Canvas::Canvas(QImage* image, SnapshotGuard* guard) : image_(image), guard_(guard) { ResetDefaults(); }

void Canvas::ResetDefaults() {
    penColor_ = colors::Black;
    penWidth_ = 1;
    penMode_ = PenMode::Copy;
    brushColor_ = colors::White;
    brushStyle_ = BrushStyle::Solid;
    font_ = DefaultFont();
    fontColor_ = DefaultFontColor();
    penPos_ = {};
}

QFont Canvas::DefaultFont() {
    InstallFontSubstitutions();
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(8);
    return f;
}

Color Canvas::DefaultFontColor() { return colors::Black; }

int Canvas::Width() const { return image_->width(); }
int Canvas::Height() const { return image_->height(); }

void Canvas::Invalidate(const QRect& r) {
    if (!r.isEmpty()) dirty_ = dirty_.united(r);
}

QRect Canvas::TakeDirtyRect() {
    const QRect r = dirty_.intersected(ImageRect(image_));
    dirty_ = QRect();
    return r;
}

// ---------------------------------------------------------------- lines

void Canvas::MoveTo(int x, int y) { penPos_ = {x, y}; }

void Canvas::LineTo(int x, int y) {
    const TPoint from = penPos_;
    penPos_ = {x, y};
    if (from.X == x && from.Y == y) return;
    const QRect bounds = ImageRect(image_);
    if (bounds.isEmpty()) return;
    const int w = std::min(penWidth_, kMaxPenWidth);
    const QRgb color = ToRgb(penColor_);

    // Each pixel of the line changes once; the changed area grows with it.
    const bool notXor = penMode_ == PenMode::NotXor;
    int l = std::numeric_limits<int>::max(), t = l, r = std::numeric_limits<int>::min(), b = r;
    const auto plot = [&](int px, int py) {
        if (guard_) guard_->BeforeWrite(px, py);
        QRgb& d = reinterpret_cast<QRgb*>(image_->scanLine(py))[px];
        d = notXor ? ~(color ^ d) : color;
        l = std::min(l, px);
        r = std::max(r, px);
        t = std::min(t, py);
        b = std::max(b, py);
    };
    if (w == 1)
        ThinSegment(QPointF(from.X, from.Y), QPointF(x, y), bounds, plot);
    else  // a wide line is one convex band
        ConvexSpans(WideBand(QPointF(from.X, from.Y), QPointF(x, y), w), bounds, plot);
    if (l <= r) Invalidate(QRect(QPoint(l, t), QPoint(r, b)));
}

// ---------------------------------------------------------------- figures

namespace {

// What of a figure can show: outlines cut to the cull rectangle, and the
// insides to fill.
struct ShownFigure {
    std::vector<std::vector<QPointF>> closed;  // outlines wholly inside
    std::vector<std::vector<QPointF>> open;    // open lines and cut outlines
    std::vector<std::vector<QPointF>> fills;
};

// The outline pieces inside the cull rectangle. A closed outline that lies
// wholly inside stays closed; otherwise it is cut into open pieces whose ends
// lie too far out to show. Open lines of a wide pen get their ends first.
ShownFigure ClipFigure(const std::vector<std::vector<QPointF>>& closed, std::vector<std::vector<QPointF>>& open,
                       const RectD& cull, int w, bool fill) {
    ShownFigure shown;
    for (const auto& poly : closed) {
        if (poly.empty()) continue;
        if (std::all_of(poly.begin(), poly.end(), [&](const QPointF& q) { return cull.Contains(q); })) {
            shown.closed.push_back(poly);
        } else {
            std::vector<QPointF> ring = poly;
            ring.push_back(poly.front());
            std::vector<std::vector<QPointF>> pieces;
            ClipPolyline(ring, cull, pieces);
            // A piece that runs through the ring's first point is one piece,
            // so that its corner there gets its join.
            if (pieces.size() >= 2 && pieces.back().back() == pieces.front().front()) {
                pieces.back().insert(pieces.back().end(), pieces.front().begin() + 1, pieces.front().end());
                pieces.erase(pieces.begin());
            }
            for (auto& piece : pieces) shown.open.push_back(std::move(piece));
        }
    }
    for (auto& line : open) {
        if (line.size() < 2) continue;
        if (w > 1) SetWideEnds(line);
        ClipPolyline(line, cull, shown.open);
    }
    if (fill)
        for (const auto& poly : closed) {
            auto clipped = ClipPolygon(poly, cull);
            if (clipped.size() >= 3) shown.fills.push_back(std::move(clipped));
        }
    return shown;
}

// The pixels, within `allowed`, that the shown geometry can reach with pen
// width w; empty when nothing is left to draw.
QRect ReachedArea(const ShownFigure& shown, int w, const QRect& allowed) {
    double l = std::numeric_limits<double>::max(), t = l, r = -l, b = -l;
    bool any = false;
    for (const auto* polys : {&shown.closed, &shown.open, &shown.fills})
        for (const auto& poly : *polys)
            for (const QPointF& q : poly) {
                l = std::min(l, q.x());
                r = std::max(r, q.x());
                t = std::min(t, q.y());
                b = std::max(b, q.y());
                any = true;
            }
    if (!any) return {};
    return PixelSpan(l, t, r, b, w / 2.0 + 2, allowed);
}

// Coverage mask of `area`: 0 untouched, inside, outline. Qt paints fastest
// on 32-bit images; the mask keeps its value in the blue byte.
QImage CoverageMask(const ShownFigure& shown, const QRect& area, int w, Qt::PenJoinStyle join) {
    QImage mask(area.size(), QImage::Format_RGB32);
    mask.fill(0);
    if (!shown.fills.empty()) {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setTransform(QTransform::fromTranslate(kAreaShift - area.left(), kAreaShift - area.top()));
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (const auto& poly : shown.fills) path.addPolygon(QPolygonF(QList<QPointF>(poly.begin(), poly.end())));
        p.fillPath(path, QColor(kMaskInside, kMaskInside, kMaskInside));
    }
    const auto mark = [&](int x, int y) {
        reinterpret_cast<QRgb*>(mask.scanLine(y - area.top()))[x - area.left()] = kMaskOutline;
    };
    if (w > 1) {
        WideOutline band(w, join == Qt::RoundJoin);
        for (const auto& poly : shown.closed) band.Add(poly, true);
        for (const auto& line : shown.open) band.Add(line, false);
        band.Rasterise(area, mark);
    } else {
        for (const auto& poly : shown.closed)
            for (size_t i = 0; i < poly.size(); ++i) ThinSegment(poly[i], poly[(i + 1) % poly.size()], area, mark);
        for (const auto& line : shown.open)
            for (size_t i = 1; i < line.size(); ++i) ThinSegment(line[i - 1], line[i], area, mark);
    }
    return mask;
}

// Writes the mask into the picture at `area`: each covered pixel changes
// once, the outline with the pen colour, the rest of the inside with the
// brush colour. The guard hears of each tile of a row before its first pixel
// changes, so an outline costs the tiles it crosses. Returns the pixels
// changed.
QRect WriteCoverage(QImage& image, SnapshotGuard* guard, const QImage& mask, const QRect area, QRgb pen, QRgb brush,
                    bool notXor) {
    // The area's sides as locals: the pixel writes below could otherwise
    // alias them, and the inner loop would read them again at every pixel.
    const int left = area.left(), top = area.top(), width = area.width(), height = area.height();
    int minX = width, maxX = -1, minY = height, maxY = -1;
    for (int y = 0; y < height; ++y) {
        const QRgb* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(image.scanLine(top + y)) + left;
        int first = -1, last = -1;
        int guardedTo = 0;
        for (int x = 0; x < width; ++x) {
            const uchar v = uchar(qBlue(m[x]));
            if (!v) continue;
            if (guard && x >= guardedTo) {
                const int ix = left + x;
                guard->BeforeWrite(ix, top + y);
                guardedTo = (ix | (SnapshotGuard::kTileSize - 1)) + 1 - left;
            }
            const QRgb c = v == kMaskOutline ? pen : brush;
            d[x] = notXor ? ~(c ^ d[x]) : c;
            if (first < 0) first = x;
            last = x;
        }
        if (first >= 0) {
            minX = std::min(minX, first);
            maxX = std::max(maxX, last);
            minY = std::min(minY, y);
            maxY = y;
        }
    }
    if (maxX < 0) return {};
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY)).translated(left, top);
}

}  // namespace

// A figure is drawn in four steps: clip it to what can show, find the pixels
// it can reach, rasterise its coverage there, write the coverage.
void Canvas::DrawFigure(Figure& f) {
    const int w = std::min(penWidth_, kMaxPenWidth);
    const bool fill = f.fillable && brushStyle_ == BrushStyle::Solid;
    const ShownFigure shown = ClipFigure(f.closed, f.open, f.cull, w, fill);
    const QRect area = ReachedArea(shown, w, f.area);
    if (area.isEmpty()) return;
    const QImage mask = CoverageMask(shown, area, w, f.join);
    Invalidate(
        WriteCoverage(*image_, guard_, mask, area, ToRgb(penColor_), ToRgb(brushColor_), penMode_ == PenMode::NotXor));
}

namespace {

// Pixels a figure within [l, r] x [t, b] may touch, and the rectangle outside
// which its geometry cannot show, for pen width w.
void SetArea(QRect& area, RectD& cull, const QImage* image, int w, double l, double t, double r, double b) {
    area = PixelSpan(l, t, r, b, w / 2.0 + 2, ImageRect(image));
    cull = area.isEmpty() ? RectD{0, 0, -1, -1} : Expanded(area, w + 4);
}

}  // namespace

bool Canvas::Figure::PlaceInBox(const Box& box, const QImage* image, int penWidth) {
    if (box.Empty()) return false;
    SetArea(area, cull, image, std::min(penWidth, kMaxPenWidth), box.x1, box.y1, box.x2 - 1, box.y2 - 1);
    return !area.isEmpty();
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
    const Box box = MakeBox(x1, y1, x2, y2);
    if (box.Empty()) return;
    // The outline bands of the four border pixel lines form a frame: the
    // pixels of the box widened by the pen, less the pixels inside the bands.
    const double w = std::min(penWidth_, kMaxPenWidth);
    const double below = std::floor(w / 2), above = std::floor((w - 1) / 2);
    const QRect outer =
        PixelSpan(box.x1 - below, box.y1 - below, box.x2 - 1 + above, box.y2 - 1 + above, 0, ImageRect(image_));
    if (outer.isEmpty()) return;
    const double il = box.x1 + above + 1, it = box.y1 + above + 1, ir = box.x2 - 2 - below, ib = box.y2 - 2 - below;
    const bool fill = brushStyle_ == BrushStyle::Solid;
    const QRgb pen = ToRgb(penColor_), brush = ToRgb(brushColor_);
    const bool notXor = penMode_ == PenMode::NotXor;
    // Without a fill only the bands of the frame change.
    const QRect bands[] = {
        QRect(QPoint(outer.left(), outer.top()), QPoint(outer.right(), int(std::min<double>(it - 1, outer.bottom())))),
        QRect(QPoint(outer.left(), int(std::max<double>(ib + 1, outer.top()))), QPoint(outer.right(), outer.bottom())),
        QRect(QPoint(outer.left(), outer.top()), QPoint(int(std::min<double>(il - 1, outer.right())), outer.bottom())),
        QRect(QPoint(int(std::max<double>(ir + 1, outer.left())), outer.top()), QPoint(outer.right(), outer.bottom())),
    };
    if (guard_) {
        if (fill) {
            guard_->BeforeWrite(outer);
        } else {
            for (const QRect& b : bands)
                if (!b.isEmpty()) guard_->BeforeWrite(b);
        }
    }
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        QRgb* d = reinterpret_cast<QRgb*>(image_->scanLine(y));
        const bool insideRow = y >= it && y <= ib;
        for (int x = outer.left(); x <= outer.right(); ++x) {
            const bool inside = insideRow && x >= il && x <= ir;
            if (inside && !fill) {
                // Skip the inside of the frame in one step.
                x = int(std::min<double>(ir, outer.right()));
                continue;
            }
            const QRgb c = inside ? brush : pen;
            d[x] = notXor ? ~(c ^ d[x]) : c;
        }
    }
    if (fill) {
        Invalidate(outer);
    } else {
        // Only the bands that reach the picture changed.
        QRect changed;
        for (const QRect& b : bands)
            if (!b.isEmpty()) changed = changed.united(b);
        Invalidate(changed);
    }
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
    const Box box = MakeBox(x1, y1, x2, y2);
    Figure f;
    if (!f.PlaceInBox(box, image_, penWidth_)) return;
    f.fillable = true;
    const EllipseGeom e = EllipseOf(box);
    if (e.a == 0 || e.b == 0) f.join = Qt::RoundJoin;  // it turns right round at its ends
    std::vector<QPointF> pts;
    ArcFlattener arc(e.cx, e.cy, e.a, e.b, f.cull, pts);
    arc.Add(0, 2 * kPi);
    f.closed.push_back(std::move(pts));
    DrawFigure(f);
}

void Canvas::RoundRect(int x1, int y1, int x2, int y2, int cornerW, int cornerH) {
    const Box box = MakeBox(x1, y1, x2, y2);
    if (box.Empty()) return;
    const double rx = std::min(std::abs(double(cornerW)) / 2, (box.x2 - 1 - box.x1) / 2);
    const double ry = std::min(std::abs(double(cornerH)) / 2, (box.y2 - 1 - box.y1) / 2);
    if (rx <= 0 || ry <= 0) {
        Rectangle(x1, y1, x2, y2);
        return;
    }
    Figure f;
    if (!f.PlaceInBox(box, image_, penWidth_)) return;
    f.fillable = true;
    std::vector<QPointF> pts;
    const double l = box.x1 + rx, r = box.x2 - 1 - rx, t = box.y1 + ry, b = box.y2 - 1 - ry;
    // Corners clockwise on the screen, starting at the top right.
    const struct { double cx, cy, t0; } corners[] = {{r, t, -kPi / 2}, {r, b, 0}, {l, b, kPi / 2}, {l, t, kPi}};
    for (const auto& c : corners) {
        ArcFlattener arc(c.cx, c.cy, rx, ry, f.cull, pts);
        pts.push_back(arc.At(c.t0));
        arc.Add(c.t0, kPi / 2);
    }
    f.closed.push_back(std::move(pts));
    DrawFigure(f);
}

void Canvas::Polygon(std::span<const TPoint> points) {
    if (points.size() < 2) return;
    Figure f;
    double l = points[0].X, r = l, t = points[0].Y, b = t;
    for (const TPoint& q : points) {
        l = std::min(l, double(q.X));
        r = std::max(r, double(q.X));
        t = std::min(t, double(q.Y));
        b = std::max(b, double(q.Y));
    }
    const int w = std::min(penWidth_, kMaxPenWidth);
    SetArea(f.area, f.cull, image_, w, l, t, r, b);
    if (f.area.isEmpty()) return;
    f.fillable = true;
    f.join = Qt::RoundJoin;
    std::vector<QPointF> pts;
    pts.reserve(points.size());
    for (const TPoint& q : points) pts.emplace_back(q.X, q.Y);
    f.closed.push_back(std::move(pts));
    DrawFigure(f);
}

namespace {

// Parameter on the box's ellipse of the radial from the box centre through
// (x, y); y grows downwards, so growing parameters run clockwise on screen.
double RadialParameter(const Box& box, int x, int y) {
    const double dx = 2.0 * x - (box.x1 + box.x2), dy = 2.0 * y - (box.y1 + box.y2);
    return std::atan2(dy * (box.x2 - box.x1), dx * (box.y2 - box.y1));
}

bool SameRadial(const Box& box, int x3, int y3, int x4, int y4) {
    using Wide = __int128;
    const Wide cx = Wide(int64_t(box.x1) + int64_t(box.x2)), cy = Wide(int64_t(box.y1) + int64_t(box.y2));
    const Wide ax = 2 * Wide(x3) - cx, ay = 2 * Wide(y3) - cy, bx = 2 * Wide(x4) - cx, by = 2 * Wide(y4) - cy;
    if ((ax == 0 && ay == 0) || (bx == 0 && by == 0)) return (ax == 0 && ay == 0) && (bx == 0 && by == 0);
    return ax * by - ay * bx == 0 && ax * bx + ay * by > 0;
}

// The sweep from the first radial counter-clockwise on screen to the second:
// a negative parameter step, a whole turn when the radials coincide.
double CounterClockwiseSweep(const Box& box, int x3, int y3, int x4, int y4, double t3) {
    if (SameRadial(box, x3, y3, x4, y4)) return -2 * kPi;
    double sweep = RadialParameter(box, x4, y4) - t3;
    while (sweep >= 0) sweep -= 2 * kPi;
    while (sweep < -2 * kPi) sweep += 2 * kPi;
    if (sweep == 0) sweep = -2 * kPi;
    return sweep;
}

}  // namespace

void Canvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    const Box box = MakeBox(x1, y1, x2, y2);
    Figure f;
    if (!f.PlaceInBox(box, image_, penWidth_)) return;
    f.fillable = true;
    f.join = Qt::RoundJoin;
    const EllipseGeom e = EllipseOf(box);
    const double t3 = RadialParameter(box, x3, y3);
    const double sweep = CounterClockwiseSweep(box, x3, y3, x4, y4, t3);
    std::vector<QPointF> pts{{e.cx, e.cy}};
    ArcFlattener arc(e.cx, e.cy, e.a, e.b, f.cull, pts);
    pts.push_back(arc.At(t3));
    arc.Add(t3, sweep);
    f.closed.push_back(std::move(pts));
    DrawFigure(f);
}

void Canvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    const Box box = MakeBox(x1, y1, x2, y2);
    Figure f;
    if (!f.PlaceInBox(box, image_, penWidth_)) return;
    const EllipseGeom e = EllipseOf(box);
    if (e.a == 0 || e.b == 0) f.join = Qt::RoundJoin;  // it turns right round at its ends
    const double t3 = RadialParameter(box, x3, y3);
    const double sweep = CounterClockwiseSweep(box, x3, y3, x4, y4, t3);
    std::vector<QPointF> pts;
    ArcFlattener arc(e.cx, e.cy, e.a, e.b, f.cull, pts);
    pts.push_back(arc.At(t3));
    arc.Add(t3, sweep);
    if (sweep == -2 * kPi) {
        f.closed.push_back(std::move(pts));
    } else {
        f.open.push_back(std::move(pts));
    }
    DrawFigure(f);
}

void Canvas::PolyBezier(std::span<const TPoint> points) {
    if (points.size() < 4) return;
    const size_t curves = (points.size() - 1) / 3;
    double l = points[0].X, r = l, t = points[0].Y, b = t;
    for (size_t i = 0; i <= curves * 3; ++i) {
        l = std::min(l, double(points[i].X));
        r = std::max(r, double(points[i].X));
        t = std::min(t, double(points[i].Y));
        b = std::max(b, double(points[i].Y));
    }
    Figure f;
    const int w = std::min(penWidth_, kMaxPenWidth);
    SetArea(f.area, f.cull, image_, w, l, t, r, b);
    if (f.area.isEmpty()) return;
    const auto P = [&](size_t i) { return QPointF(points[i].X, points[i].Y); };
    std::vector<QPointF> pts{P(0)};
    for (size_t c = 0; c < curves; ++c) FlattenCubic(P(3 * c), P(3 * c + 1), P(3 * c + 2), P(3 * c + 3), f.cull, pts);
    // Repeated points would only add zero-length pieces.
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 2) return;
    f.open.push_back(std::move(pts));
    f.join = Qt::RoundJoin;  // control points may make sharp turns
    DrawFigure(f);
}

// ---------------------------------------------------------------- pixels

std::optional<Color> Canvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return std::nullopt;
    const QRgb v = reinterpret_cast<const QRgb*>(image_->constScanLine(y))[x];
    return Color{static_cast<uint8_t>(qRed(v)), static_cast<uint8_t>(qGreen(v)), static_cast<uint8_t>(qBlue(v))};
}

void Canvas::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return;
    if (guard_) guard_->BeforeWrite(x, y);
    reinterpret_cast<QRgb*>(image_->scanLine(y))[x] = ToRgb(c);
    Invalidate(QRect(x, y, 1, 1));
}

// ---------------------------------------------------------------- text

// The canvas font at a fixed pixel size (points count at 96 dots per inch,
// whatever resolution a loaded picture claims), drawn without smoothing like
// everything else on the canvas.
QFont Canvas::DrawingFont() const {
    QFont f = font_;
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::NoAntialias));
    if (f.pixelSize() <= 0) {
        const double pt = f.pointSizeF() > 0 ? f.pointSizeF() : 8;
        f.setPixelSize(std::max(1, int(std::lround(pt * 96 / 72))));
    }
    return f;
}

int Canvas::TextWidth(const QString& text) const { return QFontMetrics(DrawingFont()).horizontalAdvance(text); }

int Canvas::TextHeight(const QString&) const { return QFontMetrics(DrawingFont()).height(); }

void Canvas::TextOut(int x, int y, const QString& text) {
    const QFont font = DrawingFont();
    const QFontMetrics fm(font);
    const int64_t width = fm.horizontalAdvance(text), height = fm.height();
    const int64_t end = int64_t(x) + width;
    penPos_ = {
        int32_t(std::clamp<int64_t>(end, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())), y};
    if (text.isEmpty()) return;
    // Glyphs may reach a little beyond their cell.
    const int64_t reach = height;
    const QRect bounds = ImageRect(image_);
    if (bounds.isEmpty() || int64_t(x) - reach > bounds.right() || end + reach < 0 ||
        int64_t(y) - reach > bounds.bottom() || int64_t(y) + height + reach < 0)
        return;
    // Nothing is drawn beyond reach of the cell, so that the pixels about to
    // change are known beforehand.
    const QRect reachable(
        QPoint(int(std::max<int64_t>(int64_t(x) - reach, 0)), int(std::max<int64_t>(int64_t(y) - reach, 0))),
        QPoint(int(std::min<int64_t>(end + reach, bounds.right())),
               int(std::min<int64_t>(int64_t(y) + height + reach, bounds.bottom()))));
    if (reachable.isEmpty()) return;
    if (guard_) guard_->BeforeWrite(reachable);
    QPainter p(image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setClipRect(reachable);
    QRect touched;
    if (brushStyle_ == BrushStyle::Solid) {
        const QRect cell(x, y, int(width), int(height));
        p.fillRect(cell, QColor::fromRgb(ToRgb(brushColor_)));
        touched = cell;
    }
    p.setFont(font);
    p.setPen(QColor::fromRgb(ToRgb(fontColor_)));
    p.drawText(QPointF(x, y + fm.ascent()), text);
    const QRect ink = fm.boundingRect(text).translated(x, y + fm.ascent()).adjusted(-2, -2, 2, 2);
    Invalidate(touched.united(ink).intersected(bounds));
}

}  // namespace platform

// Snapshots of a bitmap: every drawing operation keeps earlier snapshots
// exact, whichever tiles it touches; a snapshot keeps of its own only the
// tiles drawn over since; replacing or dropping the picture keeps it whole.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

#include "canvas_support.h"
#include "platform/core/Error.h"

namespace {

using namespace canvas_test;
using platform::Snapshot;

constexpr qsizetype kTileBytes = 64 * 64 * 4;

struct Drawing {
    const char* name;
    std::function<void(Canvas&, int w, int h)> draw;
};

// Each touches a different mix of tiles, edges and tile borders.
const std::vector<Drawing> kDrawings = {
    {"pixels on tile corners",
     [](Canvas& c, int w, int h) {
         for (TPoint p : {TPoint{0, 0}, TPoint{63, 63}, TPoint{64, 64}, TPoint{w - 1, h - 1}, TPoint{w - 1, 0}})
             c.SetPixel(p.X, p.Y, kRed);
     }},
    {"thin line across everything",
     [](Canvas& c, int w, int h) {
         c.MoveTo(-10, -5);
         c.LineTo(w + 10, h + 3);
     }},
    {"wide line",
     [](Canvas& c, int w, int h) {
         c.SetPenWidth(9);
         c.SetPenColor(kGreen);
         c.MoveTo(3, h / 2);
         c.LineTo(w - 3, h / 2 - 20);
     }},
    {"filled rectangle",
     [](Canvas& c, int, int) {
         c.SetBrushColor(kYellow);
         c.Rectangle(60, 60, 200, 130);
     }},
    {"frame only",
     [](Canvas& c, int w, int h) {
         c.SetBrushStyle(BrushStyle::Clear);
         c.SetPenWidth(3);
         c.Rectangle(-5, 10, w + 5, h - 10);
     }},
    {"not-xor ellipse",
     [](Canvas& c, int w, int h) {
         c.SetPenMode(PenMode::NotXor);
         c.SetPenWidth(2);
         c.Ellipse(w / 4, h / 4, w - 2, h + 40);
     }},
    {"polygon, pie and curve",
     [](Canvas& c, int w, int h) {
         const TPoint poly[] = {{10, 10}, {w - 10, 30}, {w / 2, h - 1}, {70, 66}};
         c.SetBrushColor(kGreen);
         c.Polygon(poly);
         c.Pie(0, 0, w, h, w, 0, 0, h);
         const TPoint bez[] = {{0, h}, {w, 0}, {0, 0}, {w, h}};
         c.PolyBezier(bez);
     }},
    {"text", [](Canvas& c, int, int) { c.TextOut(62, 58, QStringLiteral("仕掛け Ab")); }},
};

TEST(Snapshot, EveryDrawingKeepsEarlierSnapshotsExact) {
    std::mt19937 rng(7);
    const QSize sizes[] = {{64, 64}, {65, 130}, {333, 77}, {500, 500}};
    const size_t n = kDrawings.size();
    for (const QSize size : sizes) {
        const int w = size.width(), h = size.height();
        for (size_t i = 0; i < n; ++i) {
            const Drawing& a = kDrawings[i];
            const Drawing& b = kDrawings[(i + 1) % n];
            const Drawing& c = kDrawings[(i + 3) % n];
            SCOPED_TRACE(testing::Message() << w << " x " << h << ": " << a.name << ", " << b.name << ", " << c.name);
            Bitmap bmp(RandomPicture(w, h, rng));
            const QImage ref0 = bmp.Image().copy();
            const Snapshot s0 = bmp.TakeSnapshot();
            a.draw(bmp.GetCanvas(), w, h);
            const QImage ref1 = bmp.Image().copy();
            const Snapshot s1 = bmp.TakeSnapshot();
            b.draw(bmp.GetCanvas(), w, h);
            a.draw(bmp.GetCanvas(), w, h);
            EXPECT_EQ(s0.ToImage(), ref0);
            EXPECT_EQ(s1.ToImage(), ref1);

            bmp.RestoreSnapshot(s0);
            EXPECT_EQ(bmp.Image(), ref0);
            EXPECT_EQ(s1.ToImage(), ref1);
            // Restored, the snapshot shares the pixels again: drawing on
            // keeps both exact.
            c.draw(bmp.GetCanvas(), w, h);
            EXPECT_EQ(s0.ToImage(), ref0);
            EXPECT_EQ(s1.ToImage(), ref1);
            bmp.RestoreSnapshot(s1);
            EXPECT_EQ(bmp.Image(), ref1);
            bmp.RestoreSnapshot(s0);
            EXPECT_EQ(bmp.Image(), ref0);
        }
    }
}

TEST(Snapshot, KeepsOnlyTheTilesDrawnOverSinceItWasTaken) {
    Bitmap bmp(4000, 3000);
    const Snapshot s = bmp.TakeSnapshot();
    EXPECT_EQ(s.OwnBytes(), 0);
    // A small box over a tile corner: four tiles.
    bmp.GetCanvas().Rectangle(60, 60, 70, 70);
    EXPECT_EQ(s.OwnBytes(), 4 * kTileBytes);
    // Drawing on them again keeps nothing more.
    bmp.GetCanvas().SetPenColor(kRed);
    bmp.GetCanvas().Rectangle(61, 61, 69, 69);
    EXPECT_EQ(s.OwnBytes(), 4 * kTileBytes);

    // A line across the whole picture keeps the tiles along it, not those of
    // its bounding box.
    const Snapshot t = bmp.TakeSnapshot();
    bmp.GetCanvas().SetPenWidth(5);
    bmp.GetCanvas().MoveTo(0, 0);
    bmp.GetCanvas().LineTo(3999, 2999);
    const qsizetype picture = bmp.Image().sizeInBytes();
    EXPECT_LT(t.OwnBytes(), picture / 20);
    EXPECT_GE(t.OwnBytes(), 63 * kTileBytes);

    // So does an outline: the tiles it crosses, not those inside it.
    const Snapshot o = bmp.TakeSnapshot();
    bmp.GetCanvas().SetBrushStyle(BrushStyle::Clear);
    bmp.GetCanvas().Ellipse(0, 0, 4000, 3000);
    EXPECT_LT(o.OwnBytes(), picture / 10);

    // Text keeps the tiles within reach of its cell.
    const Snapshot u = bmp.TakeSnapshot();
    bmp.GetCanvas().TextOut(2000, 1000, QStringLiteral("仕掛け"));
    EXPECT_GT(u.OwnBytes(), 0);
    EXPECT_LE(u.OwnBytes(), 6 * kTileBytes);
}

TEST(Snapshot, RestoreWritesBackOnlyWhatChangedAndGivesAFreshCanvas) {
    Bitmap bmp(500, 500);
    const Snapshot s = bmp.TakeSnapshot();
    Canvas& c = bmp.GetCanvas();
    c.SetPenWidth(4);
    c.SetPenColor(kRed);
    c.SetBrushStyle(BrushStyle::Clear);
    c.SetPixel(130, 10, kGreen);
    EXPECT_EQ(bmp.RestoreSnapshot(s), QRect(128, 0, 64, 64));
    EXPECT_EQ(c.Pixel(130, 10), colors::White);
    EXPECT_EQ(c.PenWidth(), 1);
    EXPECT_EQ(c.PenColor(), colors::Black);
    EXPECT_EQ(c.GetBrushStyle(), BrushStyle::Solid);
    EXPECT_EQ(c.TakeDirtyRect(), QRect());
    // Nothing drawn since: nothing to write back.
    EXPECT_EQ(bmp.RestoreSnapshot(s), QRect());
}

// Every way of replacing the picture leaves the snapshots with the picture
// they were taken of.
TEST(Snapshot, ReplacingThePictureKeepsItForTheSnapshots) {
    std::mt19937 rng(11);
    const QImage other = RandomPicture(70, 90, rng);
    const struct {
        const char* name;
        std::function<void(Bitmap&)> replace;
    } cases[] = {
        {"Assign", [&](Bitmap& b) { b.Assign(other); }},
        {"AssignKeepCanvas", [&](Bitmap& b) { b.AssignKeepCanvas(other); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Bitmap bmp(RandomPicture(300, 200, rng));
        const QImage ref0 = bmp.Image().copy();
        const Snapshot s0 = bmp.TakeSnapshot();
        bmp.GetCanvas().SetPixel(200, 100, kRed);
        const QImage ref1 = bmp.Image().copy();
        const Snapshot s1 = bmp.TakeSnapshot();
        k.replace(bmp);
        const QImage replaced = bmp.Image().copy();
        bmp.GetCanvas().Rectangle(0, 0, 25, 15);  // drawing after the replacement
        const QImage drawn = bmp.Image().copy();
        EXPECT_EQ(s0.ToImage(), ref0);
        EXPECT_EQ(s1.ToImage(), ref1);
        EXPECT_GE(s1.OwnBytes(), ref1.sizeInBytes()) << "it keeps the whole old picture";

        bmp.RestoreSnapshot(s0);
        EXPECT_EQ(bmp.Image(), ref0);
        EXPECT_EQ(s1.ToImage(), ref1);
        EXPECT_NE(replaced, drawn);
        bmp.RestoreSnapshot(s1);
        EXPECT_EQ(bmp.Image(), ref1);
        bmp.GetCanvas().SetPixel(5, 5, kGreen);
        EXPECT_EQ(s0.ToImage(), ref0);
        EXPECT_EQ(s1.ToImage(), ref1);
    }
}

TEST(Snapshot, OutlivesItsBitmapAndRestoresIntoAnother) {
    std::mt19937 rng(3);
    auto first = std::make_unique<Bitmap>(RandomPicture(150, 100, rng));
    const QImage ref = first->Image().copy();
    const Snapshot s = first->TakeSnapshot();
    first->GetCanvas().Rectangle(10, 10, 140, 90);

    // Into another bitmap while the first still lives: a copy; the first
    // stays as it is and keeps the snapshot exact.
    Bitmap second(40, 40);
    second.RestoreSnapshot(s);
    EXPECT_EQ(second.Image(), ref);
    second.GetCanvas().Rectangle(0, 0, 100, 100);
    first->GetCanvas().Ellipse(0, 0, 150, 100);
    EXPECT_EQ(s.ToImage(), ref);

    first.reset();
    EXPECT_EQ(s.ToImage(), ref);
    Bitmap third(1, 1);
    third.RestoreSnapshot(s);
    EXPECT_EQ(third.Image(), ref);
    third.GetCanvas().Rectangle(0, 0, 100, 100);
    EXPECT_EQ(s.ToImage(), ref);
}

TEST(Snapshot, AnEmptySnapshotCannotBeRestored) {
    Bitmap bmp(20, 20);
    bmp.GetCanvas().SetPixel(3, 3, kRed);
    const QImage before = bmp.Image().copy();
    EXPECT_TRUE(Snapshot().IsEmpty());
    EXPECT_THROW(bmp.RestoreSnapshot(Snapshot()), platform::Error);
    EXPECT_EQ(bmp.Image(), before);
}

}  // namespace

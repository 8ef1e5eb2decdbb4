// The tools on a plain picture through a fake environment: each leaves the
// picture as its figure drawn straight would, asks for one undo step, and
// opens, closes or drops back as it should.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>

#include "FakeToolEnvironment.h"
#include "editor/map/MapCodes.h"
#include "editor/map/Symbols.h"
#include "editor/rig/RigTools.h"
#include "editor/rig/ToolCodes.h"
#include "editor/tools/ArrowHead.h"
#include "editor/tools/Figures.h"

namespace {

using editor::TPoint;
using platform::Canvas;

// A blank picture with `draw` applied.
QImage Want(const std::function<void(Canvas&)>& draw) {
    // The reference is 500 x 500, and Differences reads it at the coordinates of the image it
    // gets, so that image must be no larger.
    platform::Bitmap b(500, 500);
    draw(b.GetCanvas());
    return b.Image().copy();
}

// Empty when equal; otherwise how many pixels differ and the first.
std::string Differences(const QImage& got, const QImage& want) {
    // Only RGB is compared, with alpha masked off. Pixels differing at (3,4) and then (7,4) give
    // "2 pixels differ first at (3,4)", since the first is recorded only while n is still 0.
    int n = 0;
    std::string first;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF) && n++ == 0)
                first = " first at (" + std::to_string(x) + "," + std::to_string(y) + ")";
    return n ? std::to_string(n) + " pixels differ" + first : std::string();
}

struct DragCase {
    const char* name;
    int set;  // -1: a rig tool
    int code;
    // The first point is the press and the last is the release; points in between are moves.
    std::initializer_list<TPoint> path;
    std::function<void(Canvas&)> want;
    int arrows = 0;
    // How many undo steps the tool must ask for; a rod's ending press asks for none.
    int commits = 1;
};

TEST(Tools, EachDragLeavesItsFigureAndOneUndoStep) {
    const auto pen = [](Canvas& c, int width) {
        c.SetPenWidth(width);
        c.SetPenColor(platform::colors::Black);
    };
    const DragCase cases[] = {
        {"thin line, marks put back",
         -1,
         editor::kThinLine,
         {{100, 100}, {150, 130}, {170, 90}, {200, 100}},
         [&](Canvas& c) {
             // Only the press and release points are joined, so every rubber-band line drawn on
             // the moves must be gone.
             pen(c, 1), editor::Line(c, {100, 100}, {200, 100});
         }},
        {"thick line",
         -1,
         editor::kThickLine,
         {{100, 100}, {150, 130}, {120, 300}},
         [&](Canvas& c) {
             pen(c, 2), editor::Line(c, {100, 100}, {120, 300});
         }},
        {"arrow",
         -1,
         editor::kArrowTool,
         {{300, 300}, {250, 280}, {200, 200}},
         [&](Canvas& c) {
             pen(c, 2), editor::Line(c, {300, 300}, {200, 200});
             editor::DrawArrowHead(c, 300, 300, 200, 200);
         }},
        {"free thin line",
         -1,
         editor::kFreeLineThin,
         {{50, 50}, {80, 60}, {90, 120}},
         [&](Canvas& c) {
             pen(c, 1), editor::Polyline(c, {{50, 50}, {80, 60}, {90, 120}});
         }},
        {"vertical thin line",
         -1,
         editor::kVerticalThin,
         {{50, 50}, {80, 60}, {90, 120}},
         [&](Canvas& c) {
             // Each point keeps the press x, so (80,60) becomes (50,60) and (90,120) becomes
             // (50,120).
             pen(c, 1), editor::Polyline(c, {{50, 50}, {50, 60}, {50, 120}});
         }},
        {"horizontal thick line",
         -1,
         editor::kHorizontalThick,
         {{50, 50}, {80, 60}, {90, 120}},
         [&](Canvas& c) {
             // The horizontal tool keeps the press y instead, so (90,120) becomes (90,50).
             pen(c, 2), editor::Polyline(c, {{50, 50}, {80, 50}, {90, 50}});
         }},
        {"stamp at the press", -1, 5, {{120, 140}}, [](Canvas& c) { editor::DrawRigStamp(c, 5, 120, 140); }, 1},
        {"a press after a rod ends the tool only", -1, editor::kRodSpinning, {{10, 10}}, [](Canvas&) {}, 1, 0},
        {"map slant line, bands gone",
         editor::kLineSet,
         editor::kSlantLine,
         {{100, 100}, {180, 150}, {220, 260}},
         [&](Canvas& c) {
             pen(c, 1), editor::Line(c, {100, 100}, {220, 260});
         }},
        {"map rectangle",
         editor::kLineSet,
         editor::kRectangleShape,
         {{100, 100}, {300, 150}, {220, 260}},
         [&](Canvas& c) {
             pen(c, 1);
             // A clear brush makes the rectangle outline-only; its corners are the press and the
             // release, and the (300,150) move leaves nothing.
             c.SetBrushStyle(platform::BrushStyle::Clear);
             c.Rectangle(100, 100, 220, 260);
         }},
        {"map symbol at the press",
         editor::kPartsSet,
         editor::kSandyBeachCode,
         {{200, 200}, {230, 240}},
         [](Canvas& c) { editor::DrawMapSymbol(c, editor::kSandyBeachCode, 200, 200); }},
    };
    for (const DragCase& k : cases) {
        SCOPED_TRACE(k.name);
        FakeToolEnvironment env;
        if (k.set < 0)
            env.RigDrag(k.code, k.path);
        else
            env.MapDrag(k.set, k.code, k.path);
        EXPECT_EQ(Differences(env.Image(), Want(k.want)), "");
        // Each case asks for exactly its number of undo steps, and the drag state must end with no
        // stroke in progress.
        EXPECT_EQ(env.commits, k.commits);
        EXPECT_EQ(env.arrows, k.arrows);
        EXPECT_EQ(env.drag.Stroke, editor::StrokeKind::None);
    }
}

TEST(Tools, ErasersWipeTheirDiscsAndLeaveNoRing) {
    struct Case {
        const char* name;
        int set, code, eraserSize, radius;
    };
    const Case cases[] = {
        {"rig large", -1, editor::kEraserLarge, -1, 15},
        {"rig small", -1, editor::kEraserSmall, -1, 10},
        {"map large", editor::kPartsSet, editor::kPartsEraserCode, 1, 10},
        {"map small", editor::kPartsSet, editor::kPartsEraserCode, 0, 5},
    };
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FakeToolEnvironment env;
        env.eraserSize = k.eraserSize;
        // A black picture makes the wiped discs white, so any trace of a disc shows against it.
        QImage black(500, 500, QImage::Format_RGB32);
        black.fill(Qt::black);
        env.picture.AssignKeepCanvas(black);
        // Released away from the last move: that move's ring goes too.
        const std::initializer_list<TPoint> path{{100, 100}, {140, 100}, {180, 130}, {300, 300}};
        if (k.set < 0)
            env.RigDrag(k.code, path);
        else
            env.MapDrag(k.set, k.code, path);
        const QImage& img = env.Image();
        int reds = 0;
        // A red pixel left anywhere counts as a ring the eraser left behind.
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 500; ++x) reds += (img.pixel(x, y) & 0xFFFFFF) == (red & 0xFFFFFF);
        EXPECT_EQ(reds, 0);
        // Checked just inside the edge of the release disc: with the large rig eraser, radius 15,
        // (313,300) must be white while (317,300) below stays black.
        for (TPoint p : {TPoint{140, 100}, TPoint{180, 130}, TPoint{300, 300}, TPoint{300 + k.radius - 2, 300}})
            EXPECT_EQ(img.pixel(p.X, p.Y) & 0xFFFFFF, white & 0xFFFFFF) << p.X << "," << p.Y;
        EXPECT_EQ(img.pixel(300 + k.radius + 2, 300) & 0xFFFFFF, 0u) << "outside the disc";
        EXPECT_EQ(env.commits, 1);
    }
}

TEST(Tools, TextToolsOpenAnEntryAndDrawItsTextOnReturn) {
    struct Case {
        const char* name;
        int set, code;
        QString text;
    };
    const Case cases[] = {
        {"rig", -1, editor::kTextTool, QStringLiteral("ハリス　2号")},
        {"rig, nothing typed", -1, editor::kTextTool, QString()},
        {"map", editor::kPartsSet, editor::kPartsTextCode, QStringLiteral("駐車場")},
        {"map, nothing typed", editor::kPartsSet, editor::kPartsTextCode, QString()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FakeToolEnvironment env;
        std::unique_ptr<editor::Tool> tool =
            k.set < 0 ? editor::FindRigTool(k.code)->make() : editor::FindMapTool(k.set, k.code)->make();
        // The press is called directly, not through RigDrag or MapDrag, so the down position a
        // drag would set is set here.
        env.drag.DownPos = {60, 70};
        if (k.set < 0)
            editor::RigPress(env, tool.get(), k.code, {60, 70});
        else
            editor::MapPress(env, tool.get(), k.code, {60, 70});
        // The entry opens at the press point, and nothing is drawn until Return.
        ASSERT_EQ(env.entryAt, (TPoint{60, 70}));
        EXPECT_EQ(env.commits, 0) << "nothing drawn before Return";
        tool->TextEntered(env, k.text);
        // The text is drawn 8 pixels above the press point, (60,70) giving (60,62); an empty text
        // still ends in one undo step.
        EXPECT_EQ(Differences(env.Image(), Want([&](Canvas& c) { c.TextOut(60, 62, k.text); })), "");
        EXPECT_FALSE(env.entryAt);
        EXPECT_EQ(env.entriesClosed, 1);
        EXPECT_EQ(env.commits, 1);
    }
}

// A rig drag whose release went elsewhere leaves the stroke following the
// pointer; the part stamps from 31 up then go on marking and recording
// moves as the arrow does, the lower ones do not.
TEST(Tools, StampsFrom31RecordMovesOfAStrokeLeftFollowing) {
    for (auto [code, records] : {std::pair{31, true}, std::pair{34, true}, std::pair{12, false}}) {
        SCOPED_TRACE(code);
        FakeToolEnvironment env;
        // A stroke left following the pointer, as after a release that went elsewhere.
        env.drag.Stroke = editor::StrokeKind::Follow;
        env.RigDrag(code, {{20, 20}, {400, 420}});
        EXPECT_EQ(env.drag.Recorded.size(), records ? 1u : 0u);
        // A recorded move marks the release point blue; without one that pixel stays white.
        EXPECT_EQ(env.Image().pixel(400, 420) & 0xFFFFFF, records ? 0x0000FFu : 0xFFFFFFu);
    }
}

}  // namespace

#pragma once
// What a drawing tool sees of the window: a ToolEnvironment. A tool is a
// class with press, move, release and text-entered; it draws on the
// environment's canvas with the options chosen there and never sees the
// window itself, so that it can be driven over a plain picture. The window
// routes the surface's pointer events to the tool of the chosen code.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "editor/map/Breakwater.h"
#include "platform/imaging/Canvas.h"
#include "platform/imaging/Types.h"

namespace editor {

using platform::TPoint;

// What the moves of a rig drag in progress do. Between drags the kind is
// None; a press sets it, a release puts it back. The values are the stored
// ones.
enum class StrokeKind : int32_t {
    None = 0,
    Follow = 1,  // the move follows the pointer: free line, recorded stroke or eraser
    VerticalThick = 2,
    HorizontalThick = 3,
    VerticalThin = 4,
    HorizontalThin = 5,
};

// The drag state that the tools share on purpose. Each field says which
// tools use it; a tool's state of its own lives in its class.
struct DragState {
    // Capacity of the recorded stroke, the press point included.
    static constexpr int kStrokeCapacity = 10000;

    // A pixel the recorded stroke marked, with the colour it had (none once
    // put back).
    struct StrokePixel {
        TPoint At;
        std::optional<platform::Color> Saved;
    };

    // Rig mode: what the moves do. A drag whose release went elsewhere
    // leaves it at Follow, and then the part stamps from 31 up go on
    // recording moves as the arrow does (see StampTool).
    StrokeKind Stroke = StrokeKind::None;
    // Both modes: the press as the screen cursor gives it over the surface;
    // the rig stamps and the map symbols are placed there, and the rig's
    // moves are handled only while it lies inside the surface.
    TPoint DownPos;
    // Both modes: the text tools' entry point; the rig's free and
    // constrained lines' press point.
    TPoint Anchor;
    // Map mode: the press point, from which bands, lines and shapes go.
    TPoint StartPt;
    // Both modes: the last move's point (the rig eraser's ring, the map's
    // rubber band and eraser ring).
    TPoint LastPt;
    // Map mode: a button is held on the surface.
    bool MouseIsDown = false;
    // Rig mode: the recorded stroke, the press point first, then each
    // recorded move (at most kStrokeCapacity); its press and release points
    // and the last arc's four control points.
    std::vector<StrokePixel> Recorded;
    TPoint StrokeStart;
    TPoint StrokeEnd;
    std::array<TPoint, 4> CurvePts{};
    // Map mode: the band offsets of the last move (every move computes them,
    // whichever set is chosen), and the breakwater outline now on the canvas
    // (its two ends are StartPt and the last move's point).
    BandOffsets Offsets;
    BandOutline Outline;
};

// The window as a tool sees it.
class ToolEnvironment {
public:
    virtual ~ToolEnvironment() = default;

    // The picture drawn on.
    virtual platform::Canvas& ToolCanvas() = 0;

    // The chosen options: the colour; the breakwater's band width; the
    // line set's width (0 thin, 1 thick, 2 extra thick; -1 none) and fill
    // (0 filled, 1 outline only; -1 none); the map eraser's size (0 small,
    // 1 large; -1 none).
    virtual platform::Color ChosenColor() const = 0;
    virtual int BandWidth() const = 0;
    virtual int LineWidthChoice() const = 0;
    virtual int FillChoice() const = 0;
    virtual int EraserSizeChoice() const = 0;

    virtual DragState& Drag() = 0;

    // Ends an edit: the picture as it is now becomes the undo step.
    virtual void CommitEdit() = 0;
    // Opens the mode's text box for an entry at `at`; closes it after an
    // entry (the palette's default button down, the arrow cursor back).
    virtual void OpenTextEntry(TPoint at) = 0;
    virtual void CloseTextEntry() = 0;
    // No rig tool chosen any more, the arrow cursor back.
    virtual void BackToArrow() = 0;
};

// A tool kind. `code` is the chosen button's code (a rig tool code, or a
// map button's code within its set); `at` a point of the picture.
class Tool {
public:
    virtual ~Tool() = default;
    // The tool's button was pressed.
    virtual void Chosen(ToolEnvironment&, int /*code*/) {}
    virtual void Press(ToolEnvironment&, int /*code*/, TPoint /*at*/) {}
    virtual void Move(ToolEnvironment&, int /*code*/, TPoint /*at*/) {}
    virtual void Release(ToolEnvironment&, int /*code*/, TPoint /*at*/) {}
    // Return in the text box that the tool opened.
    virtual void TextEntered(ToolEnvironment&, const QString& /*text*/) {}
};

// What the window does with a pointer event in each mode, around the
// chosen tool's own handling (`tool` nullptr: none chosen). The rig handles
// moves only while the press lay inside the surface (`pressInside`); the map
// starts every drag at the press point and computes the band offsets at
// every move, whichever set is chosen.
void RigPress(ToolEnvironment& env, Tool* tool, int code, TPoint at);
void RigMove(ToolEnvironment& env, Tool* tool, int code, TPoint at, bool pressInside);
void RigRelease(ToolEnvironment& env, Tool* tool, int code, TPoint at);
void MapPress(ToolEnvironment& env, Tool* tool, int code, TPoint at);
void MapMove(ToolEnvironment& env, Tool* tool, int code, TPoint at);
void MapRelease(ToolEnvironment& env, Tool* tool, int code, TPoint at);

// How a tool table's row makes its tool.
using ToolFactory = std::unique_ptr<Tool> (*)();
template <typename T>
std::unique_ptr<Tool> MakeTool() {
    return std::make_unique<T>();
}

}  // namespace editor

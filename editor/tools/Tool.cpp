/*
 * Wraps the chosen tool's press, move and release with each mode's handling of the shared
 * DragState. Rig mode keeps LastPt and StrokeEnd up to date around the tool. Map mode resets the
 * drag at the press, recomputes band offsets at every move and clears MouseIsDown after the
 * release.
 */
#include "editor/tools/Tool.h"

namespace editor {

void RigPress(ToolEnvironment& env, Tool* tool, int code, TPoint at) {
    if (tool) tool->Press(env, code, at);
}

void RigMove(ToolEnvironment& env, Tool* tool, int code, TPoint at, bool pressInside) {
    if (!pressInside) return;
    if (tool) tool->Move(env, code, at);
    // LastPt is updated after the tool's Move, so during Move the tool still sees the previous
    // point.
    env.Drag().LastPt = at;
}

void RigRelease(ToolEnvironment& env, Tool* tool, int code, TPoint at) {
    // StrokeEnd is set before Release, so the tool can read the release point from the drag state.
    env.Drag().StrokeEnd = at;
    if (tool) tool->Release(env, code, at);
}

void MapPress(ToolEnvironment& env, Tool* tool, int code, TPoint at) {
    DragState& d = env.Drag();
    d.MouseIsDown = true;
    env.ToolCanvas().MoveTo(at.X, at.Y);
    d.StartPt = d.LastPt = at;
    d.Outline = BandOutline::AtPress(at);
    d.Offsets = {};
    if (tool) tool->Press(env, code, at);
}

void MapMove(ToolEnvironment& env, Tool* tool, int code, TPoint at) {
    DragState& d = env.Drag();
    // The offsets are computed before the tool runs, from the press point and the LastPt value
    // held on entry. The previous offsets are passed in as well.
    d.Offsets = ComputeBandOffsets(d.StartPt, d.LastPt, env.BandWidth(), d.Offsets);
    if (d.MouseIsDown && tool) tool->Move(env, code, at);
    // The pen mode goes back to Copy after every move, whatever mode the tool drew its rubber band
    // in.
    env.ToolCanvas().SetPenMode(platform::PenMode::Copy);
}

void MapRelease(ToolEnvironment& env, Tool* tool, int code, TPoint at) {
    if (tool) tool->Release(env, code, at);
    env.Drag().MouseIsDown = false;
}

}  // namespace editor

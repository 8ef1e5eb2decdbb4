#pragma once
// The rig tool kinds, one class each; every row of the rig tool table
// (RigTools.h) names the class of its tool. The code a call gets is the
// chosen tool's, and tells tools of one kind apart (thin or thick, the arc's
// direction, the stamp's part).

#include <memory>

#include "editor/rig/Stamps.h"
#include "editor/tools/Tool.h"

namespace editor {

// A line, arc or arrow: the press and each move mark a blue pixel and
// record the colour it had; the release puts the colours back and draws the
// figure from the press point to the release.
class RecordedStrokeTool : public Tool {
public:
    void Press(ToolEnvironment& env, int code, TPoint at) override;
    void Move(ToolEnvironment& env, int code, TPoint at) override;
    void Release(ToolEnvironment& env, int code, TPoint at) override;
};

// A line that follows the pointer.
class FreeLineTool : public Tool {
public:
    void Press(ToolEnvironment& env, int code, TPoint at) override;
    void Move(ToolEnvironment& env, int code, TPoint at) override;
    void Release(ToolEnvironment& env, int code, TPoint at) override;
};

// A line held vertical or horizontal through the press point.
class ConstrainedLineTool : public Tool {
public:
    void Press(ToolEnvironment& env, int code, TPoint at) override;
    void Move(ToolEnvironment& env, int code, TPoint at) override;
    void Release(ToolEnvironment& env, int code, TPoint at) override;
};

// A white disc wiped at each move, a red ring showing where the next goes.
class EraserTool : public Tool {
public:
    void Press(ToolEnvironment& env, int code, TPoint at) override;
    void Move(ToolEnvironment& env, int code, TPoint at) override;
    void Release(ToolEnvironment& env, int code, TPoint at) override;

private:
    // The red ring is on the picture at the drag's last point.
    bool ringShown_ = false;
};

// The text box opened at the press; Return draws its text there.
class TextTool : public Tool {
public:
    void Press(ToolEnvironment& env, int code, TPoint at) override;
    void TextEntered(ToolEnvironment& env, const QString& text) override;
};

// A part stamped where the button went down; the tool is then dropped.
class StampTool : public Tool {
public:
    explicit StampTool(StampRoutine stamp) : stamp_(stamp) {}
    void Press(ToolEnvironment& env, int code, TPoint at) override;
    void Move(ToolEnvironment& env, int code, TPoint at) override;

    StampRoutine Routine() const { return stamp_; }

private:
    StampRoutine stamp_;
};

// How a row of the tool table makes the stamp tool of its part.
template <StampRoutine Stamp>
std::unique_ptr<Tool> MakeStampTool() {
    return std::make_unique<StampTool>(Stamp);
}

// A rod drawn, as an edit of its own, when its button is pressed; a press on
// the surface then only ends the tool.
class RodTool : public Tool {
public:
    void Chosen(ToolEnvironment& env, int code) override;
    void Press(ToolEnvironment& env, int code, TPoint at) override;
};

}  // namespace editor

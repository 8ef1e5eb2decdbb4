#pragma once
// The point-map tool kinds, one class each; the map tool table
// (MapToolTable.h) names the class of every button of every set. The code a
// call gets is the chosen button's within its set. The window has handled
// the press for all of them first: the drag starts at the press point
// (StartPt, LastPt, the band outline and offsets reset), and every move has
// computed the band offsets before the tool's move.

#include "editor/tools/Tool.h"

namespace editor {

// A breakwater band: its outline follows the pointer; the release paints
// the band.
class BreakwaterTool : public Tool {
public:
    void Move(ToolEnvironment& env, int code, TPoint at) override;
    void Release(ToolEnvironment& env, int code, TPoint at) override;
};

// The line set: vertical, horizontal, slant, arrow and crossed lines and
// the three shapes with a rubber band, the freehand line drawn as it goes.
class LineShapeTool : public Tool {
public:
    void Move(ToolEnvironment& env, int code, TPoint at) override;
    void Release(ToolEnvironment& env, int code, TPoint at) override;
};

// The parts set with no button chosen, and what its tools share: a move
// keeps the last point, a release leaves the pen as the parts draw.
class PartsSetTool : public Tool {
public:
    void Move(ToolEnvironment& env, int code, TPoint at) override;
    void Release(ToolEnvironment& env, int code, TPoint at) override;
};

// A map symbol placed where the button went down.
class MapSymbolTool : public PartsSetTool {
public:
    void Press(ToolEnvironment& env, int code, TPoint at) override;
};

// The map's text box opened at the press; Return draws its text there.
class MapTextTool : public PartsSetTool {
public:
    void Press(ToolEnvironment& env, int code, TPoint at) override;
    void TextEntered(ToolEnvironment& env, const QString& text) override;
};

// The map eraser: a white disc wiped at each move, a red ring where the
// next goes; its size from the eraser size choice.
class MapEraserTool : public PartsSetTool {
public:
    void Move(ToolEnvironment& env, int code, TPoint at) override;
    void Release(ToolEnvironment& env, int code, TPoint at) override;
};

}  // namespace editor

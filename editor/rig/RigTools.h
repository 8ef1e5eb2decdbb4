#pragma once
// The rig tools, one row each: everything the palette, the cursors, the
// pointer dispatch, the glyphs and the accessible names know of a tool.
// A new tool is a new row (with its glyph and, for a part, its stamp
// routine; for a new kind of tool, its class); nothing else counts or lists
// the tools.

#include <span>

#include "editor/rig/Stamps.h"
#include "editor/tools/Tool.h"
#include "platform/imaging/Canvas.h"

namespace editor {

struct RigToolRow {
    int code;               // the button's Tag and the value of FRigTool
    const char* button;     // the palette button's object name
    int cursor;             // the screen cursor while the tool is chosen
    bool ownCursor;         // the cursor file Cursor_<code> is registered at start
    const char16_t* label;  // Label_Buhin's text while chosen
    const char16_t* name;   // the button's accessible name
    const char* glyph;      // the button's glyph resource; nullptr: a caption instead
    ToolFactory make;       // the tool (a class of RigToolKinds.h); nullptr: none
    // Where the palette makes the button when the form has none of that
    // name (left, top, in the palette); the form's buttons keep their place.
    int left = 0, top = 0;
};

// Every rig tool, by ascending code, the no-tool arrow (code 0) first.
std::span<const RigToolRow> RigTools();

// The row of `code`; nullptr for a code that is no tool.
const RigToolRow* FindRigTool(int code);

// One past the highest tool code: the size of a table indexed by code.
int RigToolCodeLimit();

// The part that rig tool `code` stamps; nullptr for a tool that stamps none.
StampRoutine RigStampRoutine(int code);

// True for the rig tool codes that stamp a part (1-12 and 31-34).
bool IsRigStampCode(int code);

// Stamps the part of rig tool `code` at (x, y); any other code draws nothing.
void DrawRigStamp(platform::Canvas& c, int code, int x, int y);

}  // namespace editor

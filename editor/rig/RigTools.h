#pragma once
// The rig tools, one row each: everything the palette, the cursors, the
// pointer dispatch, the glyphs and the accessible names know of a tool.
// A new tool is a new row (with its glyph and, for a part, its stamp
// routine); nothing else counts or lists the tools.

#include <span>

#include "platform/imaging/Canvas.h"

namespace editor {

// What a press, a move and a release do with a tool.
enum class RigToolKind {
    None,             // the arrow: no tool
    Stamp,            // a part stamped at the press
    RodTemplate,      // a rod drawn when chosen; the press completes it
    RecordedStroke,   // a line, arc or arrow from press to release
    FreeLine,         // follows the pointer
    ConstrainedLine,  // held vertical or horizontal through the press point
    Eraser,
    Text,  // opens the text box at the press
};

using StampRoutine = void (*)(platform::Canvas& c, int X, int Y);

struct RigToolRow {
    int code;               // the button's Tag and the value of FRigTool
    const char* button;     // the palette button's object name
    int cursor;             // the screen cursor while the tool is chosen
    bool ownCursor;         // the cursor file Cursor_<code> is registered at start
    const char16_t* label;  // Label_Buhin's text while chosen
    const char16_t* name;   // the button's accessible name
    const char* glyph;      // the button's glyph resource; nullptr: a caption instead
    RigToolKind kind;
    StampRoutine stamp = nullptr;  // the part of a Stamp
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

// The kind of `code`; None for a code that is no tool.
RigToolKind RigToolKindOf(int code);

}  // namespace editor

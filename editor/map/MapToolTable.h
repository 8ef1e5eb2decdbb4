#pragma once
// The point-map tools, one row per button of each set: what the palette
// shows and names for it, and the class of its tool. A new tool is a new
// class and its row (with its glyph).

#include "editor/tools/Tool.h"

namespace editor {

struct MapToolRow {
    const char16_t* label;  // Label_Point's text while chosen
    int preview;            // the glyph shown in Image_H while chosen; -1: none
    const char16_t* name;   // the button's accessible name
    ToolFactory make;       // the button's tool
};

// The row of button `code` in button set `set`; nullptr when either is out
// of range.
const MapToolRow* FindMapTool(int set, int code);

// The tool of set `set` while none of its buttons is chosen; nullptr for an
// index that is no set.
ToolFactory MapSetTool(int set);

// First glyph of a button set, or -1 for an index that is no set.
int MapGlyphBase(int set);

}  // namespace editor

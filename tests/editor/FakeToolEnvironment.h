#pragma once
// A tool environment over a plain 500 x 500 picture, with the options as
// fields and a record of what the tools asked of it, and drags that go
// through the same routing as the window's surface handlers.

#include <QImage>
#include <initializer_list>
#include <memory>
#include <optional>

#include "editor/map/MapToolTable.h"
#include "editor/rig/RigTools.h"
#include "editor/tools/Tool.h"
#include "platform/imaging/Bitmap.h"

class FakeToolEnvironment : public editor::ToolEnvironment {
public:
    platform::Bitmap picture{500, 500};
    platform::Color color = platform::colors::Black;
    int bandWidth = 20;
    int lineWidth = 0;   // thin
    int fill = 1;        // outline only
    int eraserSize = 1;  // large
    editor::DragState drag;

    int commits = 0;
    int arrows = 0;
    std::optional<editor::TPoint> entryAt;  // the text box open there
    int entriesClosed = 0;

    platform::Canvas& ToolCanvas() override { return picture.GetCanvas(); }
    platform::Color ChosenColor() const override { return color; }
    int BandWidth() const override { return bandWidth; }
    int LineWidthChoice() const override { return lineWidth; }
    int FillChoice() const override { return fill; }
    int EraserSizeChoice() const override { return eraserSize; }
    editor::DragState& Drag() override { return drag; }
    void CommitEdit() override { ++commits; }
    void OpenTextEntry(editor::TPoint at) override { entryAt = at; }
    void CloseTextEntry() override {
        entryAt.reset();
        ++entriesClosed;
    }
    void BackToArrow() override { ++arrows; }

    const QImage& Image() const { return picture.Image(); }

    // A drag along `path` (press at the first point, release at the last)
    // with the rig tool of `code`, made from its row of the tool table.
    void RigDrag(int code, std::initializer_list<editor::TPoint> path) {
        const editor::RigToolRow* row = editor::FindRigTool(code);
        std::unique_ptr<editor::Tool> tool = row && row->make ? row->make() : nullptr;
        RigDrag(tool.get(), code, path);
    }
    void RigDrag(editor::Tool* tool, int code, std::initializer_list<editor::TPoint> path) {
        auto it = path.begin();
        drag.DownPos = *it;
        editor::RigPress(*this, tool, code, *it);
        for (++it; it != path.end(); ++it) editor::RigMove(*this, tool, code, *it, true);
        editor::RigRelease(*this, tool, code, *std::prev(path.end()));
    }

    // The same with button `code` of map set `set`.
    void MapDrag(int set, int code, std::initializer_list<editor::TPoint> path) {
        const editor::MapToolRow* row = editor::FindMapTool(set, code);
        std::unique_ptr<editor::Tool> tool = row ? row->make() : editor::MapSetTool(set)();
        auto it = path.begin();
        drag.DownPos = *it;
        editor::MapPress(*this, tool.get(), code, *it);
        for (++it; it != path.end(); ++it) editor::MapMove(*this, tool.get(), code, *it);
        editor::MapRelease(*this, tool.get(), code, *std::prev(path.end()));
    }
};

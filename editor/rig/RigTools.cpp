/*
 * Holds every rig tool as one row of a compile-time table and answers lookups on it by code. The
 * rows carry a factory rather than a tool, so tool objects are made only by whoever calls a
 * factory. A compile-time check keeps the codes strictly ascending from zero; the code limit
 * relies on that order, and it makes each code's row unique. Stamp routines sit inside the stamp
 * factories as template arguments, so they are read back once by making each row's tool, and the
 * stamp queries and drawing go through that cached, row-indexed copy.
 */
#include "editor/rig/RigTools.h"

#include <array>
#include <memory>

#include "editor/rig/RigToolKinds.h"
#include "editor/rig/Stamps.h"
#include "editor/rig/ToolCodes.h"
#include "editor/window/Cursors.h"

namespace editor {

namespace {

// The tool kinds of the rows.
constexpr ToolFactory kNone = nullptr;
// Every row of one kind shares one factory; the tools it makes are told apart by the code their
// handlers receive, not by how they are constructed.
constexpr ToolFactory kRod = MakeTool<RodTool>;
constexpr ToolFactory kRecorded = MakeTool<RecordedStrokeTool>;
constexpr ToolFactory kFreeLine = MakeTool<FreeLineTool>;
constexpr ToolFactory kConstrained = MakeTool<ConstrainedLineTool>;
constexpr ToolFactory kEraser = MakeTool<EraserTool>;

// The pencil cursor that every line and arc tool shows.
constexpr int kPencil = 21;
constexpr int kArrow = editor::crDefault;

// clang-format off
constexpr RigToolRow kRows[] = {
    {kNoRigTool, "S_Btn_Default", kArrow, false, u"", u"ポインター（道具なし）", ":/glyphs/rig_00.xpm", kNone},
    {1, "S_Btn_V_Sarukan", 1, true, u"小　ヨリモドシ", u"小　ヨリモドシ　縦", ":/glyphs/rig_01.xpm", MakeStampTool<Draw_V_Sarukan>},
    {2, "S_Btn_H_Sarukan", 2, true, u"小　ヨリモドシ", u"小　ヨリモドシ　横", ":/glyphs/rig_02.xpm", MakeStampTool<Draw_H_Sarukan>},
    {3, "S_Btn_V_Big_sarukan", 3, true, u"大　ヨリモドシ", u"大　ヨリモドシ　縦", ":/glyphs/rig_03.xpm", MakeStampTool<Draw_V_Big_Sarukan>},
    {4, "S_Btn_H_big_Sarukan", 4, true, u"大　ヨリモドシ", u"大　ヨリモドシ　横", ":/glyphs/rig_04.xpm", MakeStampTool<Draw_H_Big_Sarukan>},
    {5, "S_Btn_Omori_Kotei", 5, true, u"固定テンビン", u"固定テンビン", ":/glyphs/rig_05.xpm", MakeStampTool<Draw_Omori_Kotei>},
    {6, "S_Btn_Omori_Yudou", 6, true, u"遊動テンビン", u"遊動テンビン", ":/glyphs/rig_06.xpm", MakeStampTool<Draw_Omori_Yudou>},
    {7, "SpeedButton9", 7, true, u"オモリ", u"オモリ　縦", ":/glyphs/rig_07.xpm", MakeStampTool<Draw_V_Omori>},
    {8, "SpeedButton10", 8, true, u"オモリ", u"オモリ　横", ":/glyphs/rig_08.xpm", MakeStampTool<Draw_H_Omori>},
    {9, "S_Btn_H_M_Hari", 9, true, u"小さい針", u"小さい針　横", ":/glyphs/rig_09.xpm", MakeStampTool<Draw_H_M_Hari>},
    {10, "S_Btn_V_M_Hari", 10, true, u"小さい針", u"小さい針　縦", ":/glyphs/rig_10.xpm", MakeStampTool<Draw_V_M_Hari>},
    {11, "S_Btn_H_B_Hari", 11, true, u"大きい針", u"大きい針　横", ":/glyphs/rig_11.xpm", MakeStampTool<Draw_H_B_Hari>},
    {12, "S_Btn_V_B_Hari", 12, true, u"大きい針", u"大きい針　縦", ":/glyphs/rig_12.xpm", MakeStampTool<Draw_V_B_Hari>},
    {kRodSpinning, "SpeedButton13", kArrow, false, u"", u"Rod　ｽﾋﾟﾆﾝｸﾞﾘｰﾙ", nullptr, kRod},
    {kRodRevolving, "SpeedButton14", kArrow, false, u"", u"Rod　回転ﾘｰﾙ", nullptr, kRod},
    {kThinLine, "SpeedButton15", kPencil, false, u"細　ライン", u"細　ライン", ":/glyphs/rig_15.xpm", kRecorded},
    {kThinArcUp, "SpeedButton16", kPencil, false, u"細　上向きの弧", u"細　上向きの弧", ":/glyphs/rig_16.xpm", kRecorded},
    {kThinArcDown, "SpeedButton17", kPencil, false, u"細　下向きの弧", u"細　下向きの弧", ":/glyphs/rig_17.xpm", kRecorded},
    {kThickLine, "SpeedButton18", kPencil, false, u"太　ライン", u"太　ライン", ":/glyphs/rig_18.xpm", kRecorded},
    {kThickArcUp, "SpeedButton19", kPencil, false, u"太　上向きの弧", u"太　上向きの弧", ":/glyphs/rig_19.xpm", kRecorded},
    {kThickArcDown, "SpeedButton20", kPencil, false, u"太　下向きの弧", u"太　下向きの弧", ":/glyphs/rig_20.xpm", kRecorded},
    {kFreeLineThin, "SpeedButton21", kPencil, true, u"自由細　ライン", u"自由細　ライン", ":/glyphs/rig_21.xpm", kFreeLine},
    {kFreeLineThick, "SpeedButton22", kPencil, false, u"自由太　ライン", u"自由太　ライン", ":/glyphs/rig_22.xpm", kFreeLine},
    {kVerticalThick, "SpeedButton23", kPencil, false, u"垂直　太　ライン", u"垂直　太　ライン", ":/glyphs/rig_23.xpm", kConstrained},
    {kHorizontalThick, "SpeedButton24", kPencil, false, u"水平　太　ライン", u"水平　太　ライン", ":/glyphs/rig_24.xpm", kConstrained},
    // The erasers' cursor files are registered, but the arrow shows.
    {kEraserLarge, "SpeedButton25", kArrow, true, u"消しゴム　大", u"消しゴム　大", ":/glyphs/rig_25.xpm", kEraser},
    {kEraserSmall, "SpeedButton26", kArrow, true, u"消しゴム　小", u"消しゴム　小", ":/glyphs/rig_26.xpm", kEraser},
    {kVerticalThin, "SpeedButton27", kPencil, false, u"垂直　細　ライン", u"垂直　細　ライン", ":/glyphs/rig_27.xpm", kConstrained},
    {kHorizontalThin, "SpeedButton28", kPencil, false, u"水平　細　ライン", u"水平　細　ライン", ":/glyphs/rig_28.xpm", kConstrained},
    {kTextTool, "SpeedButton29", editor::crIBeam, false, u"文字入力", u"文字入力", ":/glyphs/rig_29.xpm", MakeTool<TextTool>},
    {kArrowTool, "SpeedButton30", kArrow, false, u"矢印", u"矢印", ":/glyphs/rig_30.xpm", kRecorded},
    {31, "SpeedButton1", 31, true, u"小さい針", u"小さい針　横　左右反転", ":/glyphs/rig_31.xpm", MakeStampTool<Draw_H_M_Hari_Mirror>},
    {32, "SpeedButton2", 32, true, u"小さい針", u"小さい針　縦　左右反転", ":/glyphs/rig_32.xpm", MakeStampTool<Draw_V_M_Hari_Mirror>},
    {33, "SpeedButton3", 33, true, u"大きい針", u"大きい針　横　左右反転", ":/glyphs/rig_33.xpm", MakeStampTool<Draw_H_B_Hari_Mirror>},
    {34, "SpeedButton4", 34, true, u"大きい針", u"大きい針　縦　左右反転", ":/glyphs/rig_34.xpm", MakeStampTool<Draw_V_B_Hari_Mirror>},
};
// clang-format on

constexpr bool AscendingFromZero() {
    if (kRows[0].code != 0) return false;
    // The strict comparison rejects duplicates too: two rows of the same code make this fail, so
    // lookups by code can never find two rows.
    for (size_t i = 1; i < std::size(kRows); ++i)
        if (kRows[i].code <= kRows[i - 1].code) return false;
    return true;
}
static_assert(AscendingFromZero(), "rig tool rows go by ascending code from the no-tool arrow");

}  // namespace

// The span views the static table, so it stays valid for the whole run of the program.
std::span<const RigToolRow> RigTools() { return kRows; }

const RigToolRow* FindRigTool(int code) {
    // Linear search; codes are unique, so the first match is the only one.
    for (const RigToolRow& row : kRows)
        if (row.code == code) return &row;
    return nullptr;
}

// Relies on the ascending order: the last row has the highest code, so with 34 last the limit is
// 35, and an array of that size has a slot for every code.
int RigToolCodeLimit() { return std::rbegin(kRows)->code + 1; }

StampRoutine RigStampRoutine(int code) {
    // The parts by code, read once from the stamp tools the rows make.
    static const auto routines = [] {
        // Value-initialised, so every row whose tool is no stamp tool keeps nullptr.
        std::array<StampRoutine, std::size(kRows)> byRow{};
        for (size_t i = 0; i < std::size(kRows); ++i) {
            // The no-tool row has a null factory, and calling it would call through a null
            // pointer.
            if (!kRows[i].make) continue;
            // Each tool made here lives only for this read and is destroyed at the end of the
            // iteration.
            const std::unique_ptr<Tool> tool = kRows[i].make();
            // The routine is a template argument of MakeStampTool, so making the tool and casting
            // is how it is read back; rod, line, eraser, text and arrow tools fail the cast and
            // stay nullptr.
            if (const auto* stamp = dynamic_cast<const StampTool*>(tool.get())) byRow[i] = stamp->Routine();
        }
        return byRow;
    }();
    // The array shares its indices with kRows, so the row found by code gives the routine: code 0
    // finds the no-tool row and gives nullptr, and a code no row has, such as 40, falls through to
    // nullptr.
    for (size_t i = 0; i < std::size(kRows); ++i)
        if (kRows[i].code == code) return routines[i];
    return nullptr;
}

// Uses the same cached table, so a stamp code is exactly a row whose factory makes a StampTool.
bool IsRigStampCode(int code) { return RigStampRoutine(code) != nullptr; }

void DrawRigStamp(platform::Canvas& c, int code, int x, int y) {
    // Codes with no stamp, including codes of no row, call nothing, so the canvas's pen and brush
    // stay as they were.
    if (const StampRoutine stamp = RigStampRoutine(code)) stamp(c, x, y);
}

}  // namespace editor

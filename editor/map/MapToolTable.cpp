#include "editor/map/MapToolTable.h"

#include "editor/map/MapCodes.h"
#include "editor/map/MapToolKinds.h"

namespace editor {

namespace {

constexpr ToolFactory kBand = MakeTool<BreakwaterTool>;
constexpr ToolFactory kLine = MakeTool<LineShapeTool>;
constexpr ToolFactory kSymbol = MakeTool<MapSymbolTool>;

// [set][button 1 .. 9]
// clang-format off
constexpr MapToolRow kMapTools[3][9] = {
    // "波止": the nine bands, no name shown.
    {{u"", 0, u"波止　始点側が開く", kBand},
     {u"", 1, u"波止　始点側が開く　内線1/4", kBand},
     {u"", 2, u"波止　始点側が開く　内線3/4", kBand},
     {u"", 3, u"波止　閉じる", kBand},
     {u"", 4, u"波止　閉じる　内線1/4", kBand},
     {u"", 5, u"波止　閉じる　内線3/4", kBand},
     {u"", 6, u"波止　両端が開く", kBand},
     {u"", 7, u"波止　両端が開く　内線1/4", kBand},
     {u"", 8, u"波止　両端が開く　内線3/4", kBand}},
    // "線": lines carry only a name, shapes also their glyph.
    {{u"縦線", -1, u"縦線", kLine},
     {u"横線", -1, u"横線", kLine},
     {u"斜め線", -1, u"斜め線", kLine},
     {u"自由線", -1, u"自由線", kLine},
     {u"矢印線", -1, u"矢印線", kLine},
     {u"×付線", -1, u"×付線", kLine},
     {u"四角", 15, u"四角", kLine},
     {u"丸四角", 16, u"丸四角", kLine},
     {u"丸", 17, u"丸", kLine}},
    // "部品"
    {{u"テトラポッド", 18, u"テトラポッド　上向き", kSymbol},
     {u"テトラポッド", 19, u"テトラポッド　下向き", kSymbol},
     {u"三角　波消", 20, u"三角　波消", kSymbol},
     {u"四角　波消", 21, u"四角　波消", kSymbol},
     {u"砂浜", 22, u"砂浜", kSymbol},
     {u"岩場", 23, u"岩場", kSymbol},
     {u"駐車場", 24, u"駐車場", kSymbol},
     {u"文字入力", 25, u"文字入力", MakeTool<MapTextTool>},
     {u"消しゴム", 26, u"消しゴム", MakeTool<MapEraserTool>}},
};
// clang-format on

// A set with no button chosen draws as its tools do with no code: the
// bands' and lines' moves still set the pen, the parts' release too.
constexpr ToolFactory kSetTools[3] = {kBand, kLine, MakeTool<PartsSetTool>};

bool IsSet(int set) { return set >= kBreakwaterSet && set <= kPartsSet; }

}  // namespace

const MapToolRow* FindMapTool(int set, int code) {
    if (!IsSet(set)) return nullptr;
    if (code < kFirstMapCode || code > kLastMapCode) return nullptr;
    return &kMapTools[set][code - kFirstMapCode];
}

ToolFactory MapSetTool(int set) { return IsSet(set) ? kSetTools[set] : nullptr; }

int MapGlyphBase(int set) { return IsSet(set) ? set * 9 : -1; }

}  // namespace editor

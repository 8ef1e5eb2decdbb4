#pragma once
// The point-map palette: the button sets of R_Group1 (its item indices) and
// the codes of the nine tool buttons of each set (their Tags, the value of
// FMapTool). The same code means another tool in each set.

namespace editor {

// R_Group1's items.
enum MapSet : int {
    kBreakwaterSet = 0,  // "波止"
    kLineSet = 1,        // "線"
    kPartsSet = 2,       // "部品"
};

// The first and last code of a set's nine buttons (S2_Btn1 .. S2_Btn9).
constexpr int kFirstMapCode = 101;
constexpr int kLastMapCode = 109;

// The breakwater set: three kinds of ends, each with no divider, a divider
// at a quarter and one at three quarters of the width.
enum BreakwaterCode : int {
    kBandStartOpen = 101,
    kBandStartOpenQuarter = 102,
    kBandStartOpenThreeQuarter = 103,
    kBandClosed = 104,
    kBandClosedQuarter = 105,
    kBandClosedThreeQuarter = 106,
    kBandBothOpen = 107,
    kBandBothOpenQuarter = 108,
    kBandBothOpenThreeQuarter = 109,
};

// The line set.
enum LineSetCode : int {
    kVerticalLine = 101,
    kHorizontalLine = 102,
    kSlantLine = 103,
    kFreehandLine = 104,
    kArrowLine = 105,
    kCrossLine = 106,
    kRectangleShape = 107,
    kRoundRectShape = 108,
    kEllipseShape = 109,
};

// The parts set: seven symbols placed with one press, the map text and the
// map eraser.
enum PartsSetCode : int {
    kTetrapodUprightCode = 101,
    kTetrapodInvertedCode = 102,
    kTriangleWaveBreakerCode = 103,
    kSquareWaveBreakerCode = 104,
    kSandyBeachCode = 105,
    kRockyShoreCode = 106,
    kParkingSignCode = 107,
    kPartsTextCode = 108,
    kPartsEraserCode = 109,
};

}  // namespace editor

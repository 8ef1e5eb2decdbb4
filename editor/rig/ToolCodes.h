#pragma once
// Rig tool codes (the Tag of each palette button) and the stroke kinds of a
// rig drag, named once so that the palette, the pointer dispatch and the
// strokes all speak of the same groups. The part stamps (1-12, 31-34) have
// their predicate with their drawing routines in Stamps.h.

#include <cstdint>

namespace editor {

enum RigTool : int32_t {
    kNoRigTool = 0,
    kRodSpinning = 13,
    kRodRevolving = 14,
    kThinLine = 15,
    kThinArcUp = 16,
    kThinArcDown = 17,
    kThickLine = 18,
    kThickArcUp = 19,
    kThickArcDown = 20,
    kFreeLineThin = 21,
    kFreeLineThick = 22,
    kVerticalThick = 23,
    kHorizontalThick = 24,
    kEraserLarge = 25,
    kEraserSmall = 26,
    kVerticalThin = 27,
    kHorizontalThin = 28,
    kTextTool = 29,
    kArrowTool = 30,
    kLastRigTool = 34,
};

// The rod templates, drawn when chosen (13, 14).
constexpr bool IsRodTemplateCode(int code) { return code == kRodSpinning || code == kRodRevolving; }

// The recorded strokes: a line or arc from press to release (15-20) and the
// arrow (30). The pointer's path is marked while dragging.
constexpr bool IsRecordedStrokeCode(int code) {
    return (code >= kThinLine && code <= kThickArcDown) || code == kArrowTool;
}

// The recorded arcs (16, 17, 19, 20); 15, 18 and 30 are straight.
constexpr bool IsArcCode(int code) {
    return code == kThinArcUp || code == kThinArcDown || code == kThickArcUp || code == kThickArcDown;
}

// Free lines that follow the pointer (21, 22).
constexpr bool IsFreeLineCode(int code) { return code == kFreeLineThin || code == kFreeLineThick; }

// Lines held vertical or horizontal through the press point (23, 24, 27, 28).
constexpr bool IsConstrainedLineCode(int code) {
    return code == kVerticalThick || code == kHorizontalThick || code == kVerticalThin || code == kHorizontalThin;
}

// The erasers (25 large, 26 small).
constexpr bool IsEraserCode(int code) { return code == kEraserLarge || code == kEraserSmall; }

// What the moves of a rig drag in progress do (the window's FStrokeKind).
// The values are the stored ones: 0 between drags, 1 .. 5 during one.
enum StrokeKind : int32_t {
    kNoStroke = 0,
    kFollowStroke = 1,  // the move follows the pointer: free line, recorded stroke or eraser
    kVerticalThickStroke = 2,
    kHorizontalThickStroke = 3,
    kVerticalThinStroke = 4,
    kHorizontalThinStroke = 5,
};

// The kind a constrained-line code starts at the press; kNoStroke for any
// other code.
constexpr StrokeKind ConstrainedStrokeKind(int code) {
    switch (code) {
        case kVerticalThick: return kVerticalThickStroke;
        case kHorizontalThick: return kHorizontalThickStroke;
        case kVerticalThin: return kVerticalThinStroke;
        case kHorizontalThin: return kHorizontalThinStroke;
        default: return kNoStroke;
    }
}

}  // namespace editor

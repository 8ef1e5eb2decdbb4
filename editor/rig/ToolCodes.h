#pragma once
// Rig tool codes (the Tag of each palette button) that the code names. Every tool, with its kind, is a row of
// RigTools.h; the part stamps (1-12, 31-34) are known there by their
// drawing routines.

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
};

// The recorded arcs (16, 17, 19, 20); the other recorded strokes are
// straight.
constexpr bool IsArcCode(int code) {
    return code == kThinArcUp || code == kThinArcDown || code == kThickArcUp || code == kThickArcDown;
}

}  // namespace editor

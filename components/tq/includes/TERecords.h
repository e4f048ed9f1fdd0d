#pragma once
// Plain records that the host bridge fills from host values and that the engine reads. They hold
// engine values only: host records never reach the engine unconverted (see znte/ZNTEConvert.h).

#include <cstdint>
#include <vector>

namespace TE {

// A rectangle: top is the least y, left the least x.
struct Rect {
    double top = 0.0;
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
};

// An affine matrix [a b c d tx ty] mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty); the six
// elements are the host matrix's elements 0 to 5 in order. Starts as the identity.
struct Matrix {
    double e[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};

    double& operator[](int i) { return e[i]; }
    double operator[](int i) const { return e[i]; }
};

// One tab stop of a paragraph, in the paragraph's tab coordinates.
struct TabStopRecord {
    static constexpr int kMaxLeader = 8;

    double position = 0.0;
    uint32_t leader[kMaxLeader] = {};  // leader code points; leaderLength of them are used
    uint32_t alignChar = 0x20;         // the character an on-character stop aligns on
    int32_t leaderLength = 0;          // 0 to kMaxLeader
    uint32_t alignment = 0;            // 0 left, 1 centre, 2 right, 3 on character
    bool isDefault = false;            // from the default tab interval, not the paragraph's list
};

}  // namespace TE

// One owned item of a paragraph (inline graphic, footnote reference, ...), sorted by position.
struct OwnedItemRecord {
    static constexpr uint32_t kInlineGraphic = 100;

    int32_t position = 0;
    uint32_t id = 0;
    uint32_t kind = 0;
};

// The aki of one side of a character: least, natural and greatest space in points, the priority
// in which stretch and shrink are used, and whether its shrink is all-or-nothing.
struct AkiTriple {
    double min = 0.0;
    double opt = 0.0;
    double max = 0.0;
    int16_t priority = 0;
    uint8_t secondary = 0;
};

// One stretch of a paragraph's text with its nested line style. styles[0] is the style that the
// nested-style walk controls; the host's further styles stay behind it. listIndex -1 means no
// entry of the nested-style list; linesLeft above 0 means the stretch is still open, below 1 that
// it is finished (keeping the negated count).
struct LineStyleRun {
    std::vector<uint32_t> styles;
    int32_t characters = 0;
    int32_t listIndex = -1;
    int32_t linesLeft = 0;
};

#pragma once
// The size of a drop cap: from the height of its characters per point, the style of the text
// after it and the lines it spans, the point size at which its characters reach from the last
// spanned line's baseline up to the first line's cap height, and where its baseline lies.

#include "TEForward.h"
#include "composer/RunMetrics.h"

#include <cstdint>
#include <functional>

class TQ_Globals;

// The paragraph's drop-cap options.
enum DropCapOption : uint32_t {
    kDropCapAlignLeftEdge = 0x1,    // the ink, not the origin, of the first character at the edge
    kDropCapFitDescenders = 0x2,    // the ink below the baseline stays within the text's descent
    kDropCapGridFit = 0x100,        // the width to whole grid cells (Japanese text options only)
    kDropCapGridRoundUp = 0x200,
    kDropCapGridRoundDown = 0x400,
};

// Which height the drop cap's characters are measured by, decided by its first character that
// decides one.
enum DropCapScriptClass : int32_t {
    kDropCapLatin = 0,     // the font's cap height
    kDropCapCJK = 1,       // the em box (Japanese composer only)
    kDropCapArabic = 4,    // reference letters U+0637 and U+062C
    kDropCapHebrew = 5,    // reference letter U+05D1
    kDropCapComplexFirst = 9,   // 9 to 22: a complex script of the host's character data,
    kDropCapComplexLast = 22,   // measured by its shaped glyphs
};

// Heights above and below the baseline of the drop cap's characters set in a style at a size.
using DropCapCapHeights = std::function<void(TE::IDrawingStyle* style, double size, bool vertical, double* above,
                                             double* below)>;

// What the drop cap's characters decided that its size depends on.
struct DropCapShape {
    int32_t lineCount = 0;      // lines the drop cap spans
    uint32_t options = 0;       // DropCapOption bits
    int32_t scriptClass = kDropCapLatin;
    double inkTop = 0.0, inkLeft = 0.0, inkBottom = 0.0, inkRight = 0.0;  // ink box at the drop style's size
    bool startsWithTCY = false;  // the first character is a tate-chu-yoko group
};

struct DropCapSize {
    RunMetrics metrics;          // of the reference style at its size: the first line's metrics
    double scale = 1.0;          // of the drop style's point size
    double baselineOffset = 0.0; // of the drop cap's baseline below the first line's baseline
    double lineOffset = 0.0;     // of the last spanned line's baseline below the first line's
    double blockHeight = 0.0;    // of the spanned lines
    double topOffset = 0.0;      // blockHeight less one line
    double extraHeight = 0.0;    // what an auto-led larger drop style adds beyond the block
    double referenceSize = 0.0;  // of the text after the drop cap (with the Japanese grid addition)
    bool sizeDiffers = false;    // the reference size is not the drop style's
};

// The drop cap's size for its style and that of the text after it (null: none, or the same).
// A drop cap whose characters have no height, or whose style has no size, keeps its size
// (scale 1.0): its scale would not be finite.
DropCapSize ComputeDropCapSize(const TQ_Globals& settings, const DropCapShape& shape,
                               const DropCapCapHeights& capHeights, TE::IDrawingStyle* dropStyle,
                               TE::IDrawingStyle* followingStyle, bool dropVertical, bool followingVertical);

// The smallest whole number not below x for x > 0 (a whole x stays); for x <= 0, x truncated
// toward zero.
double RoundUpToWhole(double x);

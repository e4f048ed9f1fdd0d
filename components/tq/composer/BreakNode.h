#pragma once
// One break candidate of a paragraph: the 88-byte record of the break table.
//
// Offsets and links are 16-bit (a paragraph composed as a whole holds at most 8000 characters;
// the greedy policy stops well below 32768); widths are running sums from node 0, so the width of
// any line is the difference of two nodes.

#include <cstdint>

class LineRecord;
class TQ_Composer;
class TextRunCache;

// Bits of BreakNode::fFlags.
namespace BreakFlag {
inline constexpr uint32_t kFlushSpace = 0x1;           // after U+2001; counter 0
inline constexpr uint32_t kNoBreakBefore = 0x2;        // the segment starts where no break may fall
inline constexpr uint32_t kNoBreakHere = 0x4;          // the break itself lies in no-break text
inline constexpr uint32_t kBreakMark = 0x8;            // the style's break mark; counter 3
inline constexpr uint32_t kLineChanged = 0x10;         // the line ending here changed
inline constexpr uint32_t kZeroInlineValue = 0x20;     // an inline object with a zero value record
inline constexpr uint32_t kJidoriStart = 0x40;
inline constexpr uint32_t kTateChuYokoStart = 0x80;
inline constexpr uint32_t kWidthSearch = 0x100;
inline constexpr uint32_t kKinsoku = 0x200;
inline constexpr uint32_t kWarichu = 0x400;
inline constexpr uint32_t kHanging = 0x800;            // with kWarichu: counter 4
inline constexpr uint32_t kExpansions = 0x1000;        // counter 5
inline constexpr uint32_t kHangingEnd = 0x2000;
inline constexpr uint32_t kSecondaryAki = 0x4000;
inline constexpr uint32_t kAcrossParcelSeen = 0x8000;
inline constexpr uint32_t kHyphenMark = 0x10000;
inline constexpr uint32_t kHyphenAcrossParcel = 0x20000;
inline constexpr uint32_t kNestedStyleLine = 0x40000;
inline constexpr uint32_t kInlineValue = 0x80000;
// Cleared on every node that the table keeps for another compose.
inline constexpr uint32_t kChangeMask = kLineChanged | kAcrossParcelSeen | kHyphenMark | kHyphenAcrossParcel;
}  // namespace BreakFlag

// Values and bits of BreakNode::fBreakType.
namespace BreakType {
inline constexpr uint8_t kOrdinary = 0;
inline constexpr uint8_t kTab = 1;             // after U+0009
inline constexpr uint8_t kFlushSpace = 2;      // after U+2001
inline constexpr uint8_t kRightIndentTab = 3;  // after U+0008
inline constexpr uint8_t kIndentToHere = 4;    // after U+0007
inline constexpr uint8_t kPlaceholder = 16;    // to be computed again
inline constexpr uint8_t kHyphenBit = 0x20;    // the line ends with a hyphen or dash
inline constexpr uint8_t kHyphenationPoint = 0x21;
inline constexpr uint8_t kLineEnd = 64;        // after U+000A; 64 and above end the node loop
inline constexpr uint8_t kParagraphEndBit = 0x80;
inline constexpr uint8_t kParagraphEnd = 128;  // after U+000D
inline constexpr uint8_t kForcedEnd = 129;     // at U+0016 or U+0017
}  // namespace BreakType

struct BreakNode {
    int16_t fLink = 0;      // best predecessor while composing; next line end after the final path
    int16_t fOffset = 0;    // characters from the table's start index
    double fCost = 0.0;
    double fWidth = 0.0;
    double fSpaceWidth = 0.0;
    double fStartAdjust = 0.0;
    double fEndAdjust = 0.0;
    double fSoloAdjust = 0.0;
    double fLeadingSpace = 0.0;
    double fTrailingSpace = 0.0;
    LineRecord* fLineRecord = nullptr;  // one reference held
    uint32_t fFlags = 0;
    uint8_t fBreakQuality = 0;
    uint8_t fHyphenHistory = 0;
    uint8_t fBreakType = 0;
    uint8_t fFitnessClass = 0;

    bool IsPlaceholder() const { return fBreakType == BreakType::kPlaceholder; }

    // Stores `record`, which comes with the reference the node keeps; the old record loses one.
    static void SetLineRecord(BreakNode* node, LineRecord* record);
    static void CopyWithoutLineRecord(const BreakNode& source, BreakNode* destination);
    // The last eight lines' hyphen marks: the previous node's history shifted, plus this line.
    static void SetHyphenHistory(BreakNode* node, bool hyphenated, const BreakNode* previous);
    static void FlagsToLineRecord(const BreakNode* node, LineRecord* record);
    static void InitFirstLineRecord(BreakNode* node, TQ_Composer* composer, uint32_t parcelKey,
                                    double startOffset, uint32_t composeStart, bool atParagraphStart);
    // Japanese composer: marks the segment of fOffset characters from paragraph position
    // `position` with the pair rules at its two edges (0x2 across its start, 0x4 across the break,
    // 0x200 a kinsoku objection at the break), read through the run cache.
    static void MarkEdgePairFlags(BreakNode* node, TextRunCache& cache, bool vertical, uint32_t position);
};

static_assert(sizeof(BreakNode) == 88, "a break node is an 88-byte record");

#pragma once
// A stretch of consecutive characters of a paragraph that share one drawing style.
//
// Runs are small value records, copied into and out of arrays, split in two and compared by
// style; the style belongs to the scanner or the filter that made it.

#include <cstdint>
#include <vector>

namespace TE {
class IDrawingStyle;
}

struct TextRun {
    // Bits of fFlags.
    static constexpr uint32_t kJidori = 0x1;
    static constexpr uint32_t kTateChuYoko = 0x2;
    static constexpr uint32_t kWarichu = 0x4;
    static constexpr uint32_t kUpright = 0x8;
    static constexpr uint32_t kRuby = 0x10;
    static constexpr uint32_t kDropCapScaled = 0x20;
    static constexpr uint32_t kUprightRoman = 0x40;
    static constexpr uint32_t kEqualAdvances = 0x80;
    static constexpr uint32_t kFontPositioned = 0x100;
    static constexpr uint32_t kLastCharBeyondLimit = 0x2000;
    static constexpr uint32_t kStartsAtLowerLimit = 0x4000;
    static constexpr uint32_t kRubyAsText = 0x8000;

    TextRun() = default;
    explicit TextRun(TE::IDrawingStyle* style);

    // Sets the style and, for a style, refreshes the no-break setting from it.
    void SetStyle(TE::IDrawingStyle* style);
    // Replaces the style by a clone with its horizontal and vertical scales exchanged.
    void CloneStyleSwapped();
    bool MarkJidori();
    bool MarkRuby();
    bool MarkTateChuYoko();

    // Run `index` keeps its first `count` characters; a copy holding the rest follows it.
    static void SplitAt(std::vector<TextRun>& runs, int32_t index, uint32_t count);
    // Makes the `count` characters that begin *offsetInRun into run *runIndex whole runs marked
    // tate-chu-yoko; *runIndex ends on the last of them.
    static void SplitRange(std::vector<TextRun>& runs, int32_t count, uint32_t* offsetInRun, uint32_t* runIndex,
                           uint32_t* remainingInRun);

    TE::IDrawingStyle* fStyle = nullptr;
    float fCommonAdvance = 0.0f;
    int32_t fCharCount = 0;
    int32_t fOutputCount = 0;
    uint32_t fFlags = 0;
    uint8_t fNoBreak = 0;
    uint8_t fUnbreakableWithNext = 0;
};

static_assert(sizeof(TextRun) <= 40, "a text run stays a small record that is copied by value");

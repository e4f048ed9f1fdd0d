#pragma once
// Records the host hands out about a story's text and its Japanese spacing tables.

#include <cstdint>
#include <vector>

// The aki a mojikumi table gives one side of a character: least, natural and greatest space (in
// points), the priority of its stretch and shrink, and a flag (not 0: its shrink is
// all-or-nothing).
struct AkiData {
    double fMin = 0.0;
    double fOpt = 0.0;
    double fMax = 0.0;
    int16_t fPriority = 0;
    int16_t fFlag = 0;
};

// One item owned by a story's text (inline graphic, footnote, text variable, ...).
struct OwnedItemInfo {
    static constexpr uint32_t kInlineGraphicKind = 610;

    int32_t fPosition = 0;  // text position of the item's anchor character
    uint32_t fUID = 0;      // the item's object in the story's database
    uint32_t fKind = 0;
};

// One stretch of a paragraph's text with its line styles: the list of style ids (ended by the
// first 0, if any), the stretch's length in characters, the index of the nested-style entry in
// force (-1 for none) and the lines that entry still governs.
struct LineStyleRunData {
    std::vector<uint32_t> fStyles;
    uint32_t fCharacters = 0;
    int16_t fListIndex = -1;
    int16_t fLinesLeft = 0;
};

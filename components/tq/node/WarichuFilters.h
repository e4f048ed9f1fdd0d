#pragma once
// What a warichu note changes while it is filled and broken: its styles are set at the reduced
// size, its tabs measure as ideographic spaces and a bell character as nothing; and the alignment
// of its small lines maps to the alignment a line is fitted with.

#include "node/TextRunCache.h"

#include <cstdint>

// Clones every warichu style at the warichu scale (its leading too, unless automatic).
class WarichuScale final : public ComposeStyleFilter {
public:
    // The style itself when it is not warichu, cannot be cloned, or its scale is not positive.
    TE::IDrawingStyle* FilterStyle(TE::IDrawingStyle* style) override;
    void FilterRunFlags(TextRun*) override {}
};

class WarichuuTabFilter final : public TextcharFilter {
public:
    // U+0007 becomes U+FEFF; U+0008 and U+0009 become U+3000.
    uint32_t FilterChar(uint32_t position, uint32_t codePoint) override;
};

// The alignment a small line of a note with warichu alignment `alignment` is fitted with: 4, 5
// and 6 set the note's last small line left, centred or right and justify the others; 7 and 8
// in a horizontal paragraph set the last line towards (7) or away from (8) the spine by the page
// side of the line's parcel. Any other alignment is handed on.
uint32_t MapWarichuAlignment(uint32_t alignment, bool textEndsHere, bool horizontal, uint32_t pageSide);

#pragma once
// A cursor into a vector of text runs: the run index and the character offset inside that run.
// The glyph layout, the compose contexts and the wax builder walk text and runs together with it.

#include <cstdint>
#include <vector>

struct TextRun;

struct TextRunPosition {
    std::vector<TextRun>* runs = nullptr;  // borrowed; may be null
    int32_t runIndex = 0;
    int32_t offset = 0;

    // Moves a position whose offset has run past either end of its run to the run that holds it
    // (forward it may end at the end of the vector with offset 0; runs without characters are
    // stepped over). A negative offset at index 0 stays as it is.
    static void Normalize(TextRunPosition& position);
};

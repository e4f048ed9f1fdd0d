#pragma once
// The complex-script extension of a glyph layout: the per-glyph values the shaping engine hands
// back with its glyphs, kept for the measures and the wax builder.

#include <cstdint>
#include <vector>

struct TQ_GlyphLayoutYVData {
    virtual ~TQ_GlyphLayoutYVData() = default;

    std::vector<float> firstValues;       // per glyph, the engine's first further value
    std::vector<float> verticalOffsets;   // per glyph, the sum of its two vertical offsets
    std::vector<float> thirdValues;       // per glyph, the engine's third further value
    std::vector<float> residualAdvances;  // per glyph, what its advance keeps beyond thirdValues
    double engineValue = 0.0;
    uint32_t glyphListValue = 0;
    float firstTabWidth = 0.0f;
    uint8_t ownLevels = 0;
    // The shaping engine's glyph scale of the line and the offset it gives the line's start.
    double glyphScale = 1.0;
    float lineStartOffset = 0.0f;
};

#pragma once
// One positioned glyph of a glyph layout, as handed to the wax builder and the font positioner:
// its glyph id and the pen position of its origin. Positions are pen positions, not advances:
// the width of glyphs i .. j-1 is x[j] - x[i]. Stored as f32, computed in f64.

#include <cstdint>

struct ShapedGlyph {
    uint32_t glyph = 0;
    float x = 0.0f;
    float y = 0.0f;

    double GetX() const { return x; }
    double GetY() const { return y; }
    void SetX(double value) { x = static_cast<float>(value); }
    void SetY(double value) { y = static_cast<float>(value); }
};
static_assert(sizeof(ShapedGlyph) == 12, "a shaped glyph is a 12-byte record");

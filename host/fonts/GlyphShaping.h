#pragma once
// Shaping of glyph ids (not characters) through HarfBuzz: the glyphs go in as if they were the
// characters of a font whose cmap maps every value to itself, with neutral character properties,
// so GSUB and GPOS of the real font run over them. This is how the host substitutes and positions
// glyph records that the module has already mapped from characters.

#include <cstdint>
#include <vector>

namespace host::fonts {

class FontFace;

// One OpenType feature over glyph indices [first, last] (inclusive). Tags hold the first character
// in the highest byte.
struct GlyphFeature {
    std::uint32_t tag = 0;
    std::uint32_t value = 1;
    std::uint32_t first = 0;
    std::uint32_t last = 0xFFFFFFFFu;
};

// A shaped glyph: id, index of the first input glyph it came from, advances and offsets in em
// (y-up; a vertical advance is positive downwards along the line).
struct ShapedGlyphOut {
    std::uint32_t glyph = 0;
    std::uint32_t cluster = 0;
    double xAdvance = 0.0;
    double yAdvance = 0.0;
    double xOffset = 0.0;
    double yOffset = 0.0;
};

// Shapes `count` glyph ids with exactly the features given (HarfBuzz's own default features that
// the module selects itself are switched off). Script and language are OpenType tags with the first
// character in the highest byte, 0 for none (a script of 0 shapes as Latin).
std::vector<ShapedGlyphOut> ShapeGlyphIds(const FontFace& face, const std::uint32_t* glyphs, std::size_t count,
                                          bool vertical, std::uint32_t script, std::uint32_t language,
                                          const GlyphFeature* features, std::size_t featureCount);

}  // namespace host::fonts

#pragma once
// A face at a size and transformation, in one direction: the text-space metrics the module
// measures with, glyph mapping, substitution and positioning through HarfBuzz, and outlines.
// Sizes come from the instance matrix {a, b, c, d, tx, ty}: the x size is the length of (a, b),
// the y size the length of (c, d). Results are in points, y-up.

#include "fonts/FontFace.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace host::fonts {

// A glyph record as the module keeps it: glyph id and a pen position (or an advance, where a
// function says so).
struct GlyphRecord {
    std::uint32_t glyph = 0;
    float x = 0.0f;
    float y = 0.0f;
};
static_assert(sizeof(GlyphRecord) == 12);

// Position modes of PositionGlyphs (bits).
enum PositionModeBits : std::uint32_t {
    kPositionSubstitute = 0x01,  // run the substitution features (GSUB); records shrink at ligatures
    kPositionPlace = 0x02,       // run the positioning features (GPOS) and write pen positions
    kPositionPenRelative = 0x20, // with place: the records enter as pen positions, the font adds its
                                 // adjustments to them, and the pen pair leaves holding their movement
};

// An OpenType feature over record indices [first, last]; tag and value as the module passes them
// (tag bytes in memory order, value 0xFFFFFFFF for "on").
struct FeatureRange {
    std::uint32_t tag = 0;
    std::uint32_t value = 0;
    std::int64_t first = 0;
    std::int64_t last = 0;
};

class FontInstance {
public:
    FontInstance(std::shared_ptr<FontFace> face, const std::array<double, 6>& matrix, bool vertical);

    const std::shared_ptr<FontFace>& Face() const { return fFace; }
    const std::array<double, 6>& Matrix() const { return fMatrix; }
    bool IsVertical() const { return fVertical; }
    double XSize() const { return fXSize; }
    double YSize() const { return fYSize; }
    // The size along the line: y size for a vertical instance, x size otherwise.
    double LineSize() const { return fVertical ? fYSize : fXSize; }

    double GlyphWidth(std::uint32_t glyph) const;
    // Writes each glyph's advance into x (horizontal) or y (vertical).
    void Advances(GlyphRecord* records, std::size_t count) const;
    std::uint32_t GlyphForChar(char32_t c) const;
    // Maps `count` characters of UTF-16 text from unit `offset` on, one record per character (a
    // surrogate pair is one character; a lone surrogate maps to glyph 0); returns records written.
    std::size_t MapCharsToGlyphs(GlyphRecord* records, std::size_t count, const char16_t* text,
                                 std::size_t textLength, std::size_t offset) const;
    // Alternate glyphs of `glyph` under the substitution feature `tag` (memory-order bytes),
    // the glyph itself first.
    std::vector<std::uint32_t> GlyphAlternates(std::uint32_t glyph, std::uint32_t tag) const;

    // Substitutes and/or positions the records in place (see PositionModeBits). *count enters as
    // the number of records and leaves as the number written (never more: a substitution that
    // would give more glyphs than records is refused with an assertion, the records, count and
    // flags left as they came). With kPositionSubstitute
    // a character merged into the glyph before it gets flag 0x20 in charFlags (one flag per record
    // on entry). With kPositionPlace the records leave holding pen positions starting at the pen
    // pair, and the pen pair leaves holding the pen after the last glyph; with kPositionPenRelative
    // the records enter as pen positions, keep them plus what the positioning features change
    // (offsets, and advances differing from the glyphs' own), and the pen pair leaves holding the
    // movement of the pen. Script and language are OpenType tags in memory order (0: none).
    bool PositionGlyphs(GlyphRecord* records, std::int32_t* count, const FeatureRange* features,
                        std::size_t featureCount, std::uint8_t* charFlags, std::uint32_t mode,
                        std::uint32_t script, std::uint32_t language, double pen[2]) const;

    // Walks the outline of a glyph in points, with its origin at (x, y), into the sink.
    bool Outline(std::uint32_t glyph, double x, double y, OutlineSink& sink) const;

private:
    std::shared_ptr<FontFace> fFace;
    std::array<double, 6> fMatrix;
    bool fVertical;
    double fXSize;
    double fYSize;
};

// A 4-byte tag in memory order (first character in the lowest byte) in HarfBuzz's order (first
// character in the highest byte).
std::uint32_t TagFromMemoryOrder(std::uint32_t tag);

}  // namespace host::fonts

#pragma once
// Where the first line's text starts after its bullet or number, once the bullet or number is
// laid out and its first tab applied.

#include <cstddef>
#include <cstdint>

class TQ_GlyphLayout;

struct BulletPlacement {
    double textStart = 0.0;   // where the paragraph's own text starts on the first line
    double glyphOffset = 0.0;  // where the bullet's or number's glyphs are written
};

// alignment: 0 start, 1 centre, 2 end. w0 and w1: the natural width before and after the first
// tab (they differ when the tab moved glyphs); s the first-line indent, I the start-side indent,
// B the line's bullet inset, m0 the indented start; e1 and e2 the edge amounts at the start and
// the end; p the width of the visible bullet or number text.
BulletPlacement PlaceBulletText(uint32_t alignment, double w0, double w1, double s, double I, double B, double m0,
                                double e1, double e2, double p);

// The glyph record of the character at a code-point index of the laid-out bullet or number:
// through the layout's character-glyph mapping when its glyphs are not one per character (the
// complex-script composer); kNoBulletGlyphRecord when the character has no record.
inline constexpr std::size_t kNoBulletGlyphRecord = static_cast<std::size_t>(-1);
std::size_t BulletGlyphRecord(TQ_GlyphLayout& layout, int64_t index);

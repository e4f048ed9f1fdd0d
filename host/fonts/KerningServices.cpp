/*
 * Supplies pair kerning and the distance a glyph hangs past a line edge, both worked out from a
 * style's font face. Each request goes through FontOf, which turns a drawing style into a shared
 * face and its two scaled sizes, and a style without a face gets a zero answer. Kerning multiplies
 * the face's pair value by the size along the writing direction. Edge alignment maps the glyph
 * back to a character, takes a fraction from EdgeAmountOf and applies it to the glyph's advance.
 * The services keep no state between calls.
 */
#include "fonts/KerningServices.h"

#include "ITextAttributes.h"
#include "InterfacePtr.h"
#include "attributes/HostObject.h"
#include "fonts/HostFonts.h"

#include <cmath>

namespace host::fonts {
namespace {

struct StyleFont {
    std::shared_ptr<FontFace> face;
    double xSize = 0.0;
    double ySize = 0.0;
};

// A null style gives a null face, which callers must test before using it. A size that is not
// finite becomes 0, so it cannot spread NaN or infinity into glyph positions.
StyleFont FontOf(IDrawingStyleAttributes* style) {
    StyleFont out;
    if (!style) return out;
    InterfacePtr<IHostFont> font(style->QueryFont());
    out.face = HostFont::FaceOf(font.get());
    out.xSize = (style->GetPointSize() * style->GetHorizontalScale()).Value();
    out.ySize = (style->GetPointSize() * style->GetVerticalScale()).Value();
    if (!std::isfinite(out.xSize)) out.xSize = 0.0;
    if (!std::isfinite(out.ySize)) out.ySize = 0.0;
    return out;
}

class PairKerningService final : public HostObject<IPairKerningService> {
public:
    // Returns 0 without touching dx or dy when there is nothing to kern, so callers must not read
    // them then. The left style's size scales the result even if the right style's size differs: a
    // value of -0.05 at a left size of 20 gives -1.
    bool16 GetPairKerning(bool16 vertical, IDrawingStyleAttributes* left, std::uint32_t leftGlyph,
                          IDrawingStyleAttributes* right, std::uint32_t rightGlyph, VXReal* dx, VXReal* dy,
                          const VXKernPosition*, IDrawingStyleAttributes*, std::int32_t, std::int32_t) override {
        const StyleFont a = FontOf(left), b = FontOf(right);
        // Kerning is a property of one font: glyphs of two faces have no pair to kern.
        if (!a.face || a.face != b.face) return 0;
        const double k = a.face->PairKerning(leftGlyph, rightGlyph, vertical != 0);
        if (k == 0.0) return 0;
        if (dx) *dx = vertical ? 0.0 : k * a.xSize;
        if (dy) *dy = vertical ? k * a.ySize : 0.0;
        return 1;
    }

    // Moves the records in place and needs count + 1 of them, because the end record is moved too.
    // Each pair's kerning is added to a running shift, so later glyphs keep their distances. At
    // size 10, pair values of -0.05 and 0 move the second glyph, the third and the end record by
    // -0.5 each.
    bool16 KernRun(bool16 vertical, IDrawingStyleAttributes* style, void* records, std::uint32_t count,
                   const VXKernPosition*, std::int32_t, std::int32_t) override {
        const StyleFont f = FontOf(style);
        if (!f.face || !records || count < 2) return 0;
        auto* glyphs = static_cast<VXGlyphRecord*>(records);
        const double size = vertical ? f.ySize : f.xSize;
        double shift = 0.0;
        bool kerned = false;
        for (std::uint32_t i = 0; i + 1 < count; ++i) {
            shift += f.face->PairKerning(glyphs[i].glyph, glyphs[i + 1].glyph, vertical != 0) * size;
            // Stays set even if later pairs bring the shift back to 0, since earlier glyphs have
            // already moved.
            if (shift != 0.0) kerned = true;
            float& p = vertical ? glyphs[i + 1].y : glyphs[i + 1].x;
            p = static_cast<float>(p + shift);
        }
        // The end record (the pen after the run) follows the last glyph.
        float& end = vertical ? glyphs[count].y : glyphs[count].x;
        end = static_cast<float>(end + shift);
        return kerned ? 1 : 0;
    }
};

class EdgeAlignmentService final : public HostObject<IEdgeAlignmentService> {
public:
    // Side 0 is the line end and side 1 the line start, so the flag passed on is false here and
    // true below.
    VXReal GetSide0Amount(IDrawingStyleAttributes* style, VXReal& size, std::uint32_t glyph) override {
        return Amount(style, size, glyph, false);
    }
    VXReal GetSide1Amount(IDrawingStyleAttributes* style, VXReal& size, std::uint32_t glyph) override {
        return Amount(style, size, glyph, true);
    }

private:
    // The style supplies the face, while the size comes from the caller. A full stop with an
    // advance of 0.25 at size 12 hangs 0.7 * 0.25 * 12 = 2.1 at the line end and 0 at the start.
    static double Amount(IDrawingStyleAttributes* style, VXReal size, std::uint32_t glyph, bool lineStart) {
        const StyleFont f = FontOf(style);
        if (!f.face || glyph == 0xFFFFFFFFu) return 0.0;
        const EdgeAmount amount = EdgeAmountOf(f.face->CharForGlyph(glyph));
        const double fraction = lineStart ? amount.start : amount.end;
        const double s = size.Value();
        if (fraction == 0.0 || !std::isfinite(s)) return 0.0;
        return fraction * f.face->Advance(glyph, false) * s;
    }
};

}  // namespace

EdgeAmount EdgeAmountOf(char32_t c) {
    switch (c) {
    // Full stops, commas and hyphens hang most of their width past the line end.
    case U'.': case U',': case U'-': case U'\u00AD': case U'\u2010': case U'\u2011':
        return {0.0, 0.7};
    case U':': case U';':
        return {0.0, 0.5};
    case U'!': case U'?':
        return {0.0, 0.2};
    case U'\u2013':
        return {0.3, 0.3};
    case U'\u2014':
        return {0.2, 0.2};
    // Quotes hang at the side they open or close; straight ones at both.
    case U'\'': case U'"':
        return {0.7, 0.7};
    // The low quotes U+201A and U+201E count as opening here, so they hang at the line start.
    case U'\u2018': case U'\u201C': case U'\u201A': case U'\u201E':
        return {0.7, 0.0};
    case U'\u2019': case U'\u201D':
        return {0.0, 0.7};
    case U'\u00AB': case U'\u2039':
        return {0.5, 0.0};
    case U'\u00BB': case U'\u203A':
        return {0.0, 0.5};
    case U'(': case U'[': case U'{':
        return {0.05, 0.0};
    case U')': case U']': case U'}':
        return {0.0, 0.05};
    // Letters with open diagonal sides hang a little.
    case U'A': case U'V': case U'W': case U'Y': case U'T': case U'v': case U'w': case U'y':
        return {0.05, 0.05};
    default:
        return {};
    }
}

IPairKerningService* CreatePairKerningService() { return new PairKerningService(); }
IEdgeAlignmentService* CreateEdgeAlignmentService() { return new EdgeAlignmentService(); }

}  // namespace host::fonts

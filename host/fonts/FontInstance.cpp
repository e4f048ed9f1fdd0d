/*
 * Measures, maps, shapes and outlines the glyphs of one face under a fixed matrix. The constructor
 * reduces the matrix to an x size and a y size, and widths and shaped positions are em fractions
 * multiplied by these; outlines use the four linear matrix entries directly. Positioning copies
 * the ids out of the caller's records, passes them to ShapeGlyphIds and writes glyphs and pen
 * positions back over the same records. The methods are const and keep nothing between calls, so
 * the pen and the count travel through the caller's arguments.
 */
#include "fonts/FontInstance.h"

#include "fonts/GlyphShaping.h"

#include "VXAssert.h"

#include <hb-ot.h>
#include <unicode/utf16.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

namespace host::fonts {

// Reverses the four bytes, so it is its own inverse: "liga" read from memory as 0x6167696C becomes
// 0x6C696761, the value HB_TAG builds.
std::uint32_t TagFromMemoryOrder(std::uint32_t tag) {
    return ((tag & 0xFFu) << 24) | ((tag & 0xFF00u) << 8) | ((tag >> 8) & 0xFF00u) | (tag >> 24);
}

FontInstance::FontInstance(std::shared_ptr<FontFace> face, const std::array<double, 6>& matrix, bool vertical)
    : fFace(std::move(face)), fMatrix(matrix), fVertical(vertical) {
    // Row lengths ignore rotation and mirroring: {0, 12, -12, 0} gives 12 for both sizes, and a
    // size is never negative.
    fXSize = std::hypot(matrix[0], matrix[1]);
    fYSize = std::hypot(matrix[2], matrix[3]);
    // A NaN or infinite matrix entry would spread into every position, so such a size becomes 0
    // and its advances collapse to 0.
    if (!std::isfinite(fXSize)) fXSize = 0.0;
    if (!std::isfinite(fYSize)) fYSize = 0.0;
}

double FontInstance::GlyphWidth(std::uint32_t glyph) const {
    if (!fFace) return 0.0;
    return fFace->Advance(glyph, fVertical) * LineSize();
}

void FontInstance::Advances(GlyphRecord* records, std::size_t count) const {
    if (!records) return;
    for (std::size_t i = 0; i < count; ++i) {
        const float advance = static_cast<float>(GlyphWidth(records[i].glyph));
        // Only the coordinate along the line is written; the other one keeps what the caller had
        // in it.
        if (fVertical) records[i].y = advance;
        else records[i].x = advance;
    }
}

std::uint32_t FontInstance::GlyphForChar(char32_t c) const { return fFace ? fFace->GlyphForChar(c) : 0; }

std::size_t FontInstance::MapCharsToGlyphs(GlyphRecord* records, std::size_t count, const char16_t* text,
                                           std::size_t textLength, std::size_t offset) const {
    if (!records || !text) return 0;
    std::size_t written = 0;
    std::size_t i = offset;
    // The two limits count different things: count is in records, textLength in UTF-16 units. The
    // units D83D DE00 0041 with count 2 give two records and move i by three. An offset at or past
    // the end writes nothing.
    while (written < count && i < textLength) {
        UChar32 c = text[i];
        std::size_t units = 1;
        // The bound on i + 1 keeps the read inside the text, so a pair cut off by the end counts
        // as a lone surrogate. An offset into the middle of a pair starts on a trail unit and is
        // treated the same way.
        if (U16_IS_LEAD(c) && i + 1 < textLength && U16_IS_TRAIL(text[i + 1])) {
            c = U16_GET_SUPPLEMENTARY(c, text[i + 1]);
            units = 2;
        } else if (U16_IS_SURROGATE(c)) {
            c = 0;  // a lone surrogate is no character: it draws the missing glyph
        }
        records[written++] = {c ? GlyphForChar(static_cast<char32_t>(c)) : 0u, 0.0f, 0.0f};
        i += units;
    }
    return written;
}

std::vector<std::uint32_t> FontInstance::GlyphAlternates(std::uint32_t glyph, std::uint32_t tag) const {
    std::vector<std::uint32_t> out{glyph};
    if (!fFace) return out;
    hb_face_t* face = fFace->HarfBuzzFace();
    // HB_TAG_NONE ends the list HarfBuzz reads. The null script and language lists in the call
    // below mean that the feature is collected under all of them.
    const hb_tag_t features[] = {TagFromMemoryOrder(tag), HB_TAG_NONE};
    hb_set_t* lookups = hb_set_create();
    hb_ot_layout_collect_lookups(face, HB_OT_TAG_GSUB, nullptr, nullptr, features, lookups);
    // The invalid value makes hb_set_next begin at the first member of the set.
    hb_codepoint_t lookup = HB_SET_VALUE_INVALID;
    while (hb_set_next(lookups, &lookup)) {
        hb_codepoint_t alternates[32];
        // n enters as the capacity of the array and leaves as the number written, so it must be
        // reset for each lookup. One lookup adds at most 32 alternates.
        unsigned n = 32;
        hb_ot_layout_lookup_get_glyph_alternates(face, lookup, glyph, 0, &n, alternates);
        for (unsigned k = 0; k < n; ++k)
            if (std::find(out.begin(), out.end(), alternates[k]) == out.end()) out.push_back(alternates[k]);
    }
    hb_set_destroy(lookups);
    return out;
}

// Works in two stages: shape a copy of the ids and check the result, then write. The false returns
// all come before the first write, so on failure the records, count, flags and pen are as they
// were.
bool FontInstance::PositionGlyphs(GlyphRecord* records, std::int32_t* count, const FeatureRange* features,
                                  std::size_t featureCount, std::uint8_t* charFlags, std::uint32_t mode,
                                  std::uint32_t script, std::uint32_t language, double pen[2]) const {
    if (!fFace || !records || !count || *count <= 0) return false;
    const std::size_t n = static_cast<std::size_t>(*count);
    std::vector<std::uint32_t> glyphs(n);
    for (std::size_t i = 0; i < n; ++i) glyphs[i] = records[i].glyph;
    std::vector<GlyphFeature> list;
    for (std::size_t i = 0; features && i < featureCount; ++i) {
        const FeatureRange& f = features[i];
        // Ranges are clipped to what an unsigned index can hold: -3 to 5 becomes 0 to 5, and a
        // range wholly below zero is dropped. The upper cap stops at 0xFFFFFFFE because
        // ShapeGlyphIds reads 0xFFFFFFFF as an open end.
        if (f.last < f.first || f.last < 0) continue;
        list.push_back({TagFromMemoryOrder(f.tag), f.value,
                        static_cast<std::uint32_t>(std::max<std::int64_t>(0, f.first)),
                        static_cast<std::uint32_t>(std::min<std::int64_t>(f.last, 0xFFFFFFFEll))});
    }
    std::vector<ShapedGlyphOut> shaped =
        ShapeGlyphIds(*fFace, glyphs.data(), n, fVertical, script ? TagFromMemoryOrder(script) : 0,
                      language ? TagFromMemoryOrder(language) : 0, list.data(), list.size());
    if (shaped.empty()) return false;

    const bool substitute = mode & kPositionSubstitute;
    const bool place = mode & kPositionPlace;
    // Positioning alone must keep the records: a font that substitutes here is not trusted.
    if (!substitute && shaped.size() != n) {
        return false;
    }
    // A decomposition (one glyph into several) needs more records than the caller gave: writing
    // only the first ones would drop glyphs, so the records stay as they came.
    if (!VX_ASSERT(shaped.size() <= n, "PositionGlyphs: the substitution gives more glyphs than there are records"))
        return false;
    const std::size_t out = shaped.size();
    if (substitute && charFlags) {
        // A record whose index starts no output cluster was merged into the glyph before it.
        std::vector<bool> starts(n, false);
        // A cluster is the index of the input record, as ShapeGlyphIds numbers them. If records 0
        // and 1 of three form a ligature, the output clusters are 0 and 2, and record 1 gets the
        // flag. Flags therefore follow the records on entry, not the shortened output.
        for (const ShapedGlyphOut& g : shaped)
            if (g.cluster < n) starts[g.cluster] = true;
        for (std::size_t i = 0; i < n; ++i)
            if (!starts[i]) charFlags[i] |= 0x20u;
    }
    if (place && (mode & kPositionPenRelative)) {
        // The records hold pen positions already (the module's advances, tracking and kerning):
        // the font adds what its positioning changes, each glyph's offset and the difference of
        // its shaped advance from its own, and the pen pair leaves holding that movement.
        double shift = 0.0;
        for (std::size_t i = 0; i < out; ++i) {
            records[i].glyph = shaped[i].glyph;
            // The advance is that of the glyph after substitution, so the difference taken below
            // holds only what positioning changed.
            const double own = fFace->Advance(shaped[i].glyph, fVertical);
            if (fVertical) {
                records[i].x = static_cast<float>(records[i].x + shaped[i].xOffset * fXSize);
                // The vertical pen grows down the line while HarfBuzz's y offset points up, hence
                // the minus sign.
                records[i].y = static_cast<float>(records[i].y + shift - shaped[i].yOffset * fYSize);
                shift += (shaped[i].yAdvance - own) * fYSize;
            } else {
                records[i].x = static_cast<float>(records[i].x + shift + shaped[i].xOffset * fXSize);
                records[i].y = static_cast<float>(records[i].y + shaped[i].yOffset * fYSize);
                // Added after the record is written, so it moves only the glyphs that follow. At
                // size 10, a shaped advance of 0.45 against an own advance of 0.5 moves them by
                // -0.5.
                shift += (shaped[i].xAdvance - own) * fXSize;
            }
        }
        if (pen) {
            // The pen's entry value is not read in this mode; it is replaced by the movement, with
            // 0 across the line.
            pen[0] = fVertical ? 0.0 : shift;
            pen[1] = fVertical ? shift : 0.0;
        }
        *count = static_cast<std::int32_t>(out);
        return true;
    }
    double penX = pen ? pen[0] : 0.0;
    double penY = pen ? pen[1] : 0.0;
    // At size 10 with the pen at 100, advances of 0.5 and 0.6 put the records at 100 and 105 and
    // leave the pen at 111. Offsets move a single glyph and never enter the pen. Records past the
    // new count keep their old contents.
    for (std::size_t i = 0; i < out; ++i) {
        records[i].glyph = shaped[i].glyph;
        if (!place) continue;
        if (fVertical) {
            records[i].x = static_cast<float>(penX + shaped[i].xOffset * fXSize);
            records[i].y = static_cast<float>(penY - shaped[i].yOffset * fYSize);
            penY += shaped[i].yAdvance * fYSize;
        } else {
            records[i].x = static_cast<float>(penX + shaped[i].xOffset * fXSize);
            records[i].y = static_cast<float>(penY + shaped[i].yOffset * fYSize);
            penX += shaped[i].xAdvance * fXSize;
        }
    }
    if (pen && place) {
        pen[0] = penX;
        pen[1] = penY;
    }
    *count = static_cast<std::int32_t>(out);
    return true;
}

namespace {

// Scales an em outline by the instance matrix and moves it to an origin.
class TransformSink final : public OutlineSink {
public:
    // Keeps references to the sink and the matrix, so both must outlive this object.
    TransformSink(OutlineSink& out, const std::array<double, 6>& m, double x, double y)
        : fOut(out), fM(m), fX(x), fY(y) {}
    void BeginOutline() override { fOut.BeginOutline(); }
    void EndOutline() override { fOut.EndOutline(); }
    void MoveTo(double x, double y) override { fOut.MoveTo(X(x, y), Y(x, y)); }
    void LineTo(double x, double y) override { fOut.LineTo(X(x, y), Y(x, y)); }
    // Transforming the control points is enough, since an affine map of a Bézier curve is the
    // curve of the mapped points.
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
        fOut.CurveTo(X(x1, y1), Y(x1, y1), X(x2, y2), Y(x2, y2), X(x3, y3), Y(x3, y3));
    }
    void ClosePath() override { fOut.ClosePath(); }

private:
    // The origin takes the place of the matrix's own translation, entries 4 and 5. With {12, 0, 0,
    // 12, ...} and origin (100, 50), the em point (0.5, 0.25) lands on (106, 53).
    double X(double x, double y) const { return fX + fM[0] * x + fM[2] * y; }
    double Y(double x, double y) const { return fY + fM[1] * x + fM[3] * y; }
    OutlineSink& fOut;
    const std::array<double, 6>& fM;
    double fX, fY;
};

}  // namespace

bool FontInstance::Outline(std::uint32_t glyph, double x, double y, OutlineSink& sink) const {
    if (!fFace) return false;
    TransformSink transform(sink, fMatrix, x, y);
    return fFace->Outline(glyph, transform);
}

}  // namespace host::fonts

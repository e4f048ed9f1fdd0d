/*
 * Shapes runs that are already glyph ids. The ids enter the HarfBuzz buffer as if they were
 * characters, and font functions that map each number to itself let the face's substitution and
 * positioning tables work on exactly those glyphs. The results leave as em fractions, each with
 * the index of the input glyph it came from as its cluster, which lets the caller scale them and
 * trace merged glyphs.
 */
#include "fonts/GlyphShaping.h"

#include "fonts/FontFace.h"

#include <hb-ot.h>
#include <hb.h>

namespace host::fonts {
namespace {

hb_bool_t IdentityGlyph(hb_font_t*, void*, hb_codepoint_t unicode, hb_codepoint_t* glyph, void*) {
    *glyph = unicode;
    return true;
}

unsigned IdentityGlyphs(hb_font_t*, void*, unsigned count, const hb_codepoint_t* first, unsigned stride,
                        hb_codepoint_t* glyph, unsigned glyphStride, void*) {
    for (unsigned i = 0; i < count; ++i) {
        *glyph = *first;
        // Strides are in bytes, since HarfBuzz passes fields inside larger structures; hence the
        // step through char pointers.
        first = reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(first) + stride);
        glyph = reinterpret_cast<hb_codepoint_t*>(reinterpret_cast<char*>(glyph) + glyphStride);
    }
    return count;
}

hb_font_funcs_t* IdentityFuncs() {
    // Built once and made immutable, so all calls can share it.
    static hb_font_funcs_t* funcs = [] {
        hb_font_funcs_t* f = hb_font_funcs_create();
        hb_font_funcs_set_nominal_glyph_func(f, IdentityGlyph, nullptr, nullptr);
        hb_font_funcs_set_nominal_glyphs_func(f, IdentityGlyphs, nullptr, nullptr);
        hb_font_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

// Default features of HarfBuzz's shaper that the module decides itself.
constexpr hb_tag_t kModuleSelected[] = {
    HB_TAG('l', 'i', 'g', 'a'), HB_TAG('c', 'l', 'i', 'g'), HB_TAG('c', 'a', 'l', 't'),
    HB_TAG('k', 'e', 'r', 'n'), HB_TAG('v', 'k', 'r', 'n'), HB_TAG('r', 'c', 'l', 't'),
    HB_TAG('v', 'e', 'r', 't'), HB_TAG('f', 'r', 'a', 'c'), HB_TAG('n', 'u', 'm', 'r'),
    HB_TAG('d', 'n', 'o', 'm'),
};

}  // namespace

std::vector<ShapedGlyphOut> ShapeGlyphIds(const FontFace& face, const std::uint32_t* glyphs, std::size_t count,
                                          bool vertical, std::uint32_t script, std::uint32_t language,
                                          const GlyphFeature* features, std::size_t featureCount) {
    std::vector<ShapedGlyphOut> result;
    if (count == 0 || !glyphs) return result;
    const std::uint32_t glyphCount = face.GlyphCount();
    hb_font_t* font = hb_font_create_sub_font(face.HarfBuzzFont());
    // Set on a sub font, so the face's own font keeps its character mapping. Functions not
    // replaced here, such as advances, fall through to that parent.
    hb_font_set_funcs(font, IdentityFuncs(), nullptr, nullptr);

    hb_buffer_t* buf = hb_buffer_create();
    // The empty functions keep HarfBuzz from applying Unicode properties, such as mirroring or
    // combining classes, of the character that happens to share a glyph's number.
    hb_buffer_set_unicode_funcs(buf, hb_unicode_funcs_get_empty());
    for (std::size_t i = 0; i < count; ++i) {
        // Glyph ids beyond the face are shaped as the missing glyph.
        hb_buffer_add(buf, glyphs[i] < glyphCount ? glyphs[i] : 0, static_cast<unsigned>(i));
    }
    hb_buffer_set_content_type(buf, HB_BUFFER_CONTENT_TYPE_UNICODE);
    hb_buffer_set_direction(buf, vertical ? HB_DIRECTION_TTB : HB_DIRECTION_LTR);
    // Without a script the glyphs are shaped as Latin: a face's default script system often
    // carries no kerning or ligatures of its own.
    hb_buffer_set_script(buf, script ? hb_ot_tag_to_script(script) : HB_SCRIPT_LATIN);
    // The tag "dflt" stands for the default language system, which is what a buffer without a
    // language gets.
    if (language && language != HB_TAG('d', 'f', 'l', 't'))
        hb_buffer_set_language(buf, hb_ot_tag_to_language(language));
    // Keeps a mark's cluster apart from its base, so clusters merge only where shaping itself
    // joins glyphs; PositionGlyphs relies on this for its flags.
    hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);

    std::vector<hb_feature_t> list;
    // Switched off over the whole run first. The caller's entries must follow, because a later
    // entry overrides an earlier one for the same tag.
    for (hb_tag_t tag : kModuleSelected) list.push_back({tag, 0, 0, ~0u});
    for (std::size_t i = 0; i < featureCount; ++i) {
        const GlyphFeature& f = features[i];
        // HarfBuzz's end is exclusive: last 4 becomes 5. Adding 1 to 0xFFFFFFFF would wrap to 0
        // and empty the range, so it maps to the open end.
        const unsigned end = f.last == 0xFFFFFFFFu ? ~0u : f.last + 1;
        list.push_back({f.tag, f.value == 0xFFFFFFFFu ? 1u : f.value, f.first, end});
    }
    hb_shape(font, buf, list.data(), static_cast<unsigned>(list.size()));

    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    const double u = face.UnitsPerEm();
    result.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        // The y advance is negated because HarfBuzz counts downward movement as negative: with
        // 1000 units per em, -1000 becomes 1.0.
        result.push_back({info[i].codepoint, info[i].cluster, pos[i].x_advance / u, -pos[i].y_advance / u,
                          pos[i].x_offset / u, pos[i].y_offset / u});
    }
    // The info and position arrays belong to the buffer, so it goes only after they are copied.
    hb_buffer_destroy(buf);
    hb_font_destroy(font);
    return result;
}

}  // namespace host::fonts

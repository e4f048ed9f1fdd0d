#pragma once
// Text as HarfBuzz shapes it in a host style's face at the style's size, independently of the
// module: what the module's own glyphs and advances are checked against.

#include "attributes/AttributeSet.h"
#include "fonts/FontFace.h"

#include <hb.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace tqtest {

struct ShapedText {
    std::vector<std::uint32_t> glyphs;
    std::vector<double> advances;  // points

    double Width() const { return std::accumulate(advances.begin(), advances.end(), 0.0); }
};

inline ShapedText ShapeText(const host::attributes::AttributeSet& style, const std::u16string& text) {
    ShapedText out;
    const auto face = style.Face();
    if (!face || text.empty()) return out;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(face->HarfBuzzFont(), buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    int scale = 0, unusedY = 0;
    hb_font_get_scale(face->HarfBuzzFont(), &scale, &unusedY);
    const double perUnit = style.Values().pointSize / (scale > 0 ? scale : face->UnitsPerEm());
    for (unsigned int i = 0; i < count; ++i) {
        out.glyphs.push_back(infos[i].codepoint);
        out.advances.push_back(positions[i].x_advance * perUnit);
    }
    hb_buffer_destroy(buffer);
    return out;
}

}  // namespace tqtest

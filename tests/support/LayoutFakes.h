#pragma once
// A glyph layout measured without a shaper: one record per character at pen positions given by a
// fixed advance per character, the identity mapping, and the report flags the text calls for.
// Gives the compose contexts' tests exact, hand-computable widths without fonts.

#include "TEUTF16String.h"
#include "composer/RunMetrics.h"
#include "node/ContextBaseText.h"
#include "shaping/TQGlyphLayout.h"

#include <functional>

namespace tqfake {

// advance(c) is the width of character c; glyph ids are the code points.
inline void MeasureFixed(TQ_GlyphLayout& layout, const TE::UTF16String& text,
                         const std::function<double(char32_t)>& advance) {
    const int64_t n = text.CodePointCount();
    layout.fGlyphs.assign(static_cast<size_t>(n) + 1, ShapedGlyph{});
    double x = 0.0;
    for (int64_t i = 0; i < n; ++i) {
        const char32_t c = text[i];
        layout.fGlyphs[static_cast<size_t>(i)].glyph = c;
        layout.fGlyphs[static_cast<size_t>(i)].SetX(x);
        x += advance(c);
        if (c == 0x0008 || c == 0x0009) layout.fHasTabs = 1;
        if (c == 0x0007) layout.fHasIndentToHere = 1;
        if (c == 0x00A0) layout.fHasNoBreakSpace = 1;
        if (c == 0xFFFC || c == 0x2063) layout.fHasInlineObjects = 1;
        if (c == 0x2001) layout.fHasFlushSpace = 1;
    }
    layout.fGlyphs.back().SetX(x);
    layout.fCurrentMapping = &layout.fIdentityMapping;
    layout.fRunMetrics.Clear();
    // One run of metrics over the whole text.
    if (n > 0) layout.fRunMetrics.Set(static_cast<int32_t>(n - 1), RunMetrics{}, 0.0);
    layout.fWidth = x;
}

// Makes the leaf a complex-script leaf whose layout holds one glyph per character, each glyph's
// character value being the character itself.
inline void MakeComplexScript(Context_BaseText& leaf) {
    const int32_t n = static_cast<int32_t>(leaf.fText.CodePointCount());
    leaf.fComplexScript = 1;
    leaf.fOutputText.Resize(n);
    for (int32_t i = 0; i < n; ++i) leaf.fOutputText[i] = static_cast<uint16_t>(leaf.fText[i]);
}

}  // namespace tqfake

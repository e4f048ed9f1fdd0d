// Passes of the glyph layout that belong to other layers and are not built yet: the
// complex-script pass through the shaping engine and the Japanese spacing passes. Each reports
// itself and changes nothing.
#include "shaping/TQGlyphLayout.h"

#include "VXAssert.h"

void TQ_GlyphLayout::ShapeBidi(TQ_Globals*, TE::UTF16String&, std::vector<TextRun>&, uint32_t, LineRecord*,
                               uint32_t*, ComposeContext*) {
    VX_ASSERT(false, "TQ_GlyphLayout::ShapeBidi: not built yet");
}

void TQ_GlyphLayout::ApplyMojikumiToRuns(std::vector<TextRun>&, int32_t, ShapedGlyph*, int32_t, int32_t, double*,
                                         float*, int32_t) {
    VX_ASSERT(false, "TQ_GlyphLayout::ApplyMojikumiToRuns: not built yet");
}

void TQ_GlyphLayout::ApplyDefaultAki(const TE::UTF16String&, std::vector<TextRun>&, uint16_t, uint16_t) {
    VX_ASSERT(false, "TQ_GlyphLayout::ApplyDefaultAki: not built yet");
}

// The pass of the glyph layout that belongs to another layer and is not built yet: the
// complex-script pass through the shaping engine. It reports itself and changes nothing.
#include "shaping/TQGlyphLayout.h"

#include "VXAssert.h"

void TQ_GlyphLayout::ShapeBidi(TQ_Globals*, TE::UTF16String&, std::vector<TextRun>&, uint32_t, LineRecord*,
                               uint32_t*, ComposeContext*) {
    VX_ASSERT(false, "TQ_GlyphLayout::ShapeBidi: not built yet");
}

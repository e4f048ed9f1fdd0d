// The layout driver is built with the shaping passes; until then a layout asked to shape says so
// and stays empty.
#include "shaping/TQGlyphLayout.h"

#include "VXAssert.h"

void TQ_GlyphLayout::Layout(TQ_Globals*, TE::UTF16String&, std::vector<TextRun>&, uint32_t, LineRecord*, uint8_t,
                            uint8_t, uint8_t, uint32_t*, ComposeContext*) {
    VX_ASSERT(false, "TQ_GlyphLayout::Layout: not built yet");
}

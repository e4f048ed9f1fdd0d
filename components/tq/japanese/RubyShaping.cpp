// Preparing the ruby layout from the group's style and shaping the ruby text with the ruby font.

#include "japanese/RubyLayout.h"

#include "VXAssert.h"

void RubyLayout::Prepare(TQ_Globals* globals, int32_t layoutMode, TE::IDrawingStyle*, const TE::UTF16String&,
                         const RubyBaseRecord&, double, bool, TE::IMojikumiTable*) {
    Clear();
    mode = layoutMode;
    settings = globals;
    rubyCount = 0;
    VX_ASSERT(false, "RubyLayout::Prepare: not built yet");
}

void RubyLayout::MeasureRubyText() {
    fMeasure.valid = true;
    VX_ASSERT(false, "RubyLayout::MeasureRubyText: not built yet");
}

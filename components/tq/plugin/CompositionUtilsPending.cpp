// What the composition utilities take from calculated text and from the glyph layout's feature
// selection, neither of which is in this build yet: each reports itself and gives nothing.

#include "plugin/CompositionUtils.h"

#include "VXAssert.h"

WideString* CompositionUtilsText::NewText(uint32_t, int32_t, const UIDRef&, IVXUnknown*) {
    VX_ASSERT(false, "CalculatedText::NewText: not built yet");
    return nullptr;
}

WideString* CompositionUtilsText::FootnoteTextAt(IVXUnknown*, const std::vector<OwnedItemInfo>&, ITextModel*,
                                                 uint32_t) {
    VX_ASSERT(false, "CalculatedText::FootnoteTextAt: not built yet");
    return nullptr;
}

WideString* CompositionUtilsText::TextVariableText(IVXUnknown*, const std::vector<OwnedItemInfo>&, ITextModel*,
                                                   uint32_t) {
    VX_ASSERT(false, "CalculatedText::TextVariableText: not built yet");
    return nullptr;
}

void SelectUtilitySubstitutionFeatures(IVXUnknown*, bool, bool, bool, std::vector<FeatureValue>& out) {
    VX_ASSERT(false, "TQ_GlyphLayout::SelectSubstitutionFeatures: not built yet");
    out.clear();
}

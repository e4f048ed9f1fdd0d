#pragma once
// The composition services the module offers the host outside any composition (the host's
// ICompositionUtils on its utilities boss): calculated text for a frame or a story position,
// string classification, font-based translation, the first-baseline offset and the substitution
// features of a style.

#include "CVXUnknown.h"
#include "ICompositionUtils.h"

class CompositionUtils final : public CVXUnknown<ICompositionUtils> {
public:
    using CVXUnknown::CVXUnknown;

    WideString* NewCalculatedText(const UIDRef& frame, const uint32_t* textChar, IVXUnknown* style,
                                  uint32_t position) override;
    WideString* NewCalculatedText(ITextModel* story, uint32_t position, const uint32_t* textChar,
                                  IVXUnknown* style) override;
    bool16 GetCalculatedText(const UIDRef& frame, const uint32_t* textChar, IVXUnknown* style, WideString* out,
                             uint32_t position) override;
    bool16 GetCalculatedText(ITextModel* story, uint32_t position, const uint32_t* textChar, IVXUnknown* style,
                             WideString* out) override;
    uint32_t ClassifyString(const WideString& text) override;
    bool16 TranslateWithFont(IVXUnknown* font, const VXString& platformString, WideString& text) override;
    ClassifiedString* NewClassifiedString(const VXString& systemString, IVXUnknown* font) override;
    void ComputeFirstBaselineOffset(double* out, double a, uint32_t p, double l, double g, uint32_t q, double d,
                                    double e) override;
    void Reserved() override {}
    std::vector<FeatureValue>& GetSubstitutionFeatures(std::vector<FeatureValue>& out, IVXUnknown* style,
                                                       bool16 japanese, uint8_t a, uint8_t b) override;
};

// What the utilities take from calculated text and from the glyph layout's feature selection;
// each is a new string owned by the caller, or null.
namespace CompositionUtilsText {
// The text of a calculated character (24, 25) for the frame.
WideString* NewText(uint32_t textChar, int32_t position, const UIDRef& frame, IVXUnknown* style);
// The footnote number at the position of the story, or the text for no footnote.
WideString* FootnoteTextAt(IVXUnknown* style, const std::vector<OwnedItemInfo>& items, ITextModel* story,
                           uint32_t position);
// The text variable's text at the position of the story.
WideString* TextVariableText(IVXUnknown* style, const std::vector<OwnedItemInfo>& items, ITextModel* story,
                             uint32_t position);
}  // namespace CompositionUtilsText

// The substitution features the glyph layout selects for one character in the style.
void SelectUtilitySubstitutionFeatures(IVXUnknown* style, bool japanese, bool vertical, bool tateChuYoko,
                                       std::vector<FeatureValue>& out);

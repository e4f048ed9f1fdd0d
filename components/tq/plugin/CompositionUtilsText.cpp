// What the composition utilities take from calculated text and from the glyph layout's feature
// selection: the same texts a composed line shows, and the features it would select.

#include "plugin/CompositionUtils.h"

#include "ICalculatedText.h"
#include "IDataBase.h"
#include "ITextAttributes.h"
#include "InterfacePtr.h"
#include "shaping/FeatureRangeList.h"
#include "shaping/TQGlyphLayout.h"
#include "znte/ZNTECalculatedText.h"
#include "znte/ZNTEConvert.h"
#include "znte/ZNTEDrawingStyle.h"

namespace {

// The host style as the calculated texts read it (borrowed; null when it is none).
IDrawingStyleAttributes* DrawingStyle(IVXUnknown* style) {
    InterfacePtr<IDrawingStyleAttributes> attributes(style, IID_IDRAWINGSTYLEATTRIBUTES);
    return attributes.get();
}

}  // namespace

WideString* CompositionUtilsText::NewText(uint32_t textChar, int32_t position, const UIDRef& frame, IVXUnknown* style) {
    // Outside a recompose: no composer, no paragraph settings.
    const CalculatedTextContext context;
    // The frame names its own database (the style may have none): its page texts directly.
    (void)position;
    if (textChar != CalculatedText::kPageNumber && textChar != CalculatedText::kSecondPageText) return nullptr;
    return CalculatedText::PageNumberText(context, textChar == CalculatedText::kSecondPageText, frame,
                                          DrawingStyle(style));
}

WideString* CompositionUtilsText::FootnoteTextAt(IVXUnknown* style, const std::vector<OwnedItemInfo>& items,
                                                 ITextModel* story, uint32_t position) {
    IDataBase* database = GetDataBase(story);
    InterfacePtr<ICalculatedTextObject> footnote;
    bool listed = false;
    for (const OwnedItemInfo& item : items) {
        if (item.fPosition != static_cast<int32_t>(position) ||
            (item.fKind != kOwnedFootnoteKind && item.fKind != kOwnedFootnoteKindB) || !database)
            continue;
        footnote.reset(static_cast<ICalculatedTextObject*>(database->Instantiate(item.fUID, IID_ICALCULATEDTEXTOBJECT)));
        listed = true;
        break;
    }
    // No reference at the position: the story may be a footnote's own text, showing its number.
    if (!listed) footnote.reset(CalculatedText::QueryFootnoteOfStory(story, database));
    return CalculatedText::FootnoteObjectText(DrawingStyle(style), footnote.get(), 0, false, false);
}

WideString* CompositionUtilsText::TextVariableText(IVXUnknown* style, const std::vector<OwnedItemInfo>& items,
                                                   ITextModel*, uint32_t position) {
    const std::vector<OwnedItemRecord> records = ZNTEConvert_OwnedItem(items);
    return CalculatedText::TextVariableText(DrawingStyle(style), records.data(), records.data() + records.size(),
                                            position, false);
}

void SelectUtilitySubstitutionFeatures(IVXUnknown* style, bool japanese, bool vertical, bool tateChuYoko,
                                       std::vector<FeatureValue>& out) {
    out.clear();
    IDrawingStyleAttributes* host = DrawingStyle(style);
    if (!host) return;
    ZNTE_DrawingStyle drawingStyle(host, true);
    FeatureRangeList features;
    features.Reserve(64);
    TQ_GlyphLayout::SelectSubstitutionFeatures(nullptr, japanese, 0, 1, &drawingStyle, nullptr, &features, vertical,
                                               tateChuYoko);
    out.reserve(static_cast<size_t>(features.Count()));
    for (int32_t i = 0; i < features.Count(); ++i) out.push_back(FeatureValue{features.TagAt(i), features.ValueAt(i)});
}

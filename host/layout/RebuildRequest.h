#pragma once
// The host's request to rebuild one line of a story (fill its runs), made for each new line
// after a recompose, as a host does before it draws. The paragraph, story and parcel questions
// are those of a compose request at the line's start, which the request keeps for them.

#include "IRebuildRequest.h"
#include "layout/ComposeRequest.h"
#include "layout/RequestParcels.h"

#include <atomic>

namespace host {

class RebuildRequest final : public ::IRebuildRequest {
public:
    // `line` is one of the chain's lines; `settings` are the host's options it was composed with
    // (the start option decides a character-tab line when it is set again).
    RebuildRequest(Document& document, TextChain& chain, WaxLine& line, const ComposeSettings& settings = {});
    // A preview: `scratch` receives the runs of the chain's line `existing` (the adjacent line),
    // whose text and geometry the composer reads.
    RebuildRequest(Document& document, TextChain& chain, WaxLine& scratch, WaxLine& existing);
    RebuildRequest(const RebuildRequest&) = delete;
    RebuildRequest& operator=(const RebuildRequest&) = delete;

    // The request lives on its caller's stack: references are counted but end nothing.
    IVXUnknown* QueryInterface(VXInterfaceID iid) override;
    void AddRef() override { ++fRefs; }
    void Release() override { --fRefs; }

    int32_t GetTextRangeStart() const override { return fText.GetTextRangeStart(); }
    int32_t GetTextRangeLength() const override { return fText.GetTextRangeLength(); }
    int32_t GetTextLength() const override { return fText.GetTextLength(); }
    int32_t GetParagraphStart() const override { return fText.GetParagraphStart(); }
    int32_t GetParagraphLength() const override { return fText.GetParagraphLength(); }
    uint32_t GetLineCount() const override { return fText.GetLineCount(); }
    ::IComposeScanner* GetComposeScanner() override { return fText.GetComposeScanner(); }
    ITextModel* GetTextModel() override { return fText.GetTextModel(); }
    IDataBase* GetDataBase() override { return fText.GetDataBase(); }
    const OwnedItemInfo* GetOwnedItemsBegin() const override { return fText.GetOwnedItemsBegin(); }
    const OwnedItemInfo* GetOwnedItemsEnd() const override { return fText.GetOwnedItemsEnd(); }
    bool16 IsVertical() const override { return fText.IsVertical(); }
    bool16 IsStartOptionSet() const override { return fText.IsStartOptionSet(); }
    ITextPreferences* GetTextPreferences() override { return fText.GetTextPreferences(); }
    IEdgeAlignmentOptions* GetEdgeAlignmentOptions() override {
        return fText.GetEdgeAlignmentOptions();
    }
    IPairKerningService* GetPairKerning(uint32_t id) override { return fText.GetPairKerning(id); }
    IEdgeAlignmentService* GetEdgeAlignment(uint32_t id) override {
        return fText.GetEdgeAlignment(id);
    }
    IHyphenator* GetHyphenator(IHostLanguage* language) override {
        return fText.GetHyphenator(language);
    }
    IHyphenator* GetAlternateHyphenator(IHostLanguage* language, int32_t* value) override {
        return fText.GetAlternateHyphenator(language, value);
    }

    int32_t GetRebuildStart() const override { return fLine.textStart; }
    VXRect GetParcelBounds() const override { return fText.GetParcelBounds(Key()); }
    bool16 GetParcelFlag() const override { return fText.GetParcelFlag(Key()); }
    VXReal GetParcelMeasure() const override { return fText.GetParcelMeasure(Key()); }
    void GetParcelId(VXUID* id) const override { fText.GetParcelId(Key(), id); }
    ::IWaxLine* GetWaxLine() override { return &fLine; }
    ::IWaxLine* GetAdjacentWaxLine() override { return fAdjacent; }
    uint32_t GetShaperId() const override { return fLine.shaperId; }

    int RefCount() const { return fRefs; }

private:
    ParcelKey Key() const { return ParcelKey(fLine.parcelKey); }

    WaxLine& fLine;
    WaxLine* fAdjacent = nullptr;
    ComposeRequest fText;
    RequestParcels fParcels;
    std::atomic<int> fRefs{1};
};

}  // namespace host

#pragma once
// The host's request to compose one paragraph of a story from a character, over the story's
// chain of frames: what a paragraph composer's Recompose is handed. The lines the composer adds
// are kept in the request until the text flow takes them over.

#include "IComposeRequest.h"
#include "ILanguageServices.h"
#include "InterfacePtr.h"
#include "hyphenation/Languages.h"
#include "layout/Document.h"
#include "layout/LineFitter.h"
#include "text/ComposeScanner.h"

#include <atomic>
#include <utility>
#include <vector>

namespace host {

struct ComposeSettings {
    bool vertical = false;
    bool startOption = false;
    bool updateNumbering = false;
    // The composer sets one line per request (the lines are marked so).
    bool singleLine = false;
    // Text ranges [start, end) that the host wants broken line by line.
    std::vector<std::pair<int32_t, int32_t>> singleLineRanges;
    // Where the host moves a compose start inside a paragraph when asked to adjust it (-1: it
    // leaves it where it is).
    int32_t adjustedComposeStart = -1;
    // The host lets a single-line recompose leave its lines as they are.
    bool canSkipRecompose = false;
    // The paragraph flag of every parcel.
    bool paragraphFlag = false;
};

class ComposeRequest : public ::IComposeRequest {
public:
    ComposeRequest(Document& document, TextChain& chain, int32_t composeStart,
                   const ComposeSettings& settings = {});
    ~ComposeRequest();
    ComposeRequest(const ComposeRequest&) = delete;
    ComposeRequest& operator=(const ComposeRequest&) = delete;

    // The request lives on its caller's stack: references are counted but end nothing.
    IVXUnknown* QueryInterface(VXInterfaceID iid) override;
    void AddRef() override { ++fRefs; }
    void Release() override { --fRefs; }

    int32_t GetTextRangeStart() const override { return fParagraph.start; }
    int32_t GetTextRangeLength() const override { return fParagraph.length; }
    int32_t GetTextLength() const override { return fStory.GetLength(); }
    int32_t GetParagraphStart() const override { return fParagraph.start; }
    int32_t GetParagraphLength() const override { return fParagraph.length; }
    int32_t GetComposeStart() const override { return fComposeStart; }
    int32_t GetLineStart() const override { return fLineStart; }
    int32_t GetPreviousLineStart() const override { return fPreviousLineStart; }
    uint32_t GetLineCount() const override { return static_cast<uint32_t>(fStory.GetLength()); }
    ::IComposeScanner* GetComposeScanner() override { return fScanner; }
    ITextModel* GetTextModel() override { return fTextModel.get(); }
    IDataBase* GetDataBase() override { return fDocument.GetDataBase(); }
    const OwnedItemInfo* GetOwnedItemsBegin() const override { return fOwnedItems.data(); }
    const OwnedItemInfo* GetOwnedItemsEnd() const override {
        return fOwnedItems.data() + fOwnedItems.size();
    }
    void OwnedItemsChanged() override { ++fOwnedItemsChanges; }

    bool16 IsVertical() const override { return fSettings.vertical; }
    bool16 IsStartOptionSet() const override { return fSettings.startOption; }
    bool16 GetUpdateNumbering() const override { return fSettings.updateNumbering; }
    ITextPreferences* GetTextPreferences() override;
    IEdgeAlignmentOptions* GetEdgeAlignmentOptions() override;

    ParcelKey GetParcelKey() const override { return ParcelKey(fStartKey); }
    VXReal GetComposeStartOffset() const override { return fStartY; }
    uint8_t GetStartLineState() const override { return fStartLineState; }
    ::IWaxLine* GetCurrentWaxLine() override { return fCurrentLine; }
    IWaxLineIterator* NewWaxLineIterator() override;

    bool16 GetParcelFlag(ParcelKey key) const override;
    VXReal GetParcelMeasure(ParcelKey key) const override;
    bool16 GetParagraphFlag(ParcelKey key) const override;
    void GetParcelId(ParcelKey key, VXUID* id) const override;
    VXRect GetParcelBounds(ParcelKey key) const override;
    bool16 GetLineBands(VXReal width, VXReal heightMetric, VXReal height, uint32_t gridMode,
                        VXReal gridOffset, uint32_t alignmentMode, VXReal leading,
                        VXReal characterAlignmentOffset, VXReal below, uint32_t lineCounter,
                        bool16 plainLine, ParcelKey* key, VXReal* y, uint32_t* heightKind,
                        std::vector<VXRect>* bands, bool16* firstBaselineMark,
                        bool16* pageSideDependent, VXReal* columnLeft,
                        VXReal* columnRight) override;

    bool16 RequiresSingleLineMode(int32_t start, int32_t end) const override;
    bool16 AdjustComposeStart() override;
    bool16 CanSkipRecompose() const override { return fSettings.canSkipRecompose ? 1 : 0; }
    bool16 QueryCancel() const override { return fCancel; }

    IPairKerningService* GetPairKerning(uint32_t kerningId) override;
    IEdgeAlignmentService* GetEdgeAlignment(uint32_t tableId) override;
    IHyphenator* GetHyphenator(IHostLanguage* language) override;
    IHyphenator* GetAlternateHyphenator(IHostLanguage* language, int32_t* value) override;

    ::IWaxLine* NewWaxLine() override;
    void SetShaperId(uint32_t shaperId) override { fShaperId = shaperId; }
    void AddWaxLine(::IWaxLine* line, uint32_t characters, bool16 a, bool16 b,
                    bool16 c) override;

    // What the host learns from the request.
    std::vector<WaxLineRef>& AddedLines() { return fAdded; }
    bool IsOverset() const { return fFitter.IsOverset(); }
    int OwnedItemsChangeCount() const { return fOwnedItemsChanges; }
    int RefCount() const { return fRefs; }
    ComposeScanner* GetHostScanner() const { return fScanner; }
    // The answer the host gives when a composer asks whether to cancel.
    void SetCancel(bool cancel) { fCancel = cancel; }

private:
    // The hyphenation language of the paragraph being composed: its paragraph attributes'
    // language, or the default language when they name none the host knows.
    const hyphenation::LanguageInfo& ParagraphLanguage() const;

    Document& fDocument;
    TextChain& fChain;
    Story& fStory;
    ComposeSettings fSettings;
    int32_t fComposeStart;
    ParagraphSpan fParagraph;
    int32_t fLineStart;
    int32_t fPreviousLineStart;
    uint8_t fStartLineState = 0;
    uint32_t fStartKey = 0;
    double fStartY = 0.0;
    WaxLine* fCurrentLine = nullptr;
    ComposeScanner* fScanner;
    InterfacePtr<ITextModel> fTextModel;
    std::vector<OwnedItemInfo> fOwnedItems;
    LineFitter fFitter;
    std::vector<WaxLineRef> fAdded;
    // The typography services the request lends its composer, made on first use.
    InterfacePtr<IPairKerningService> fKerning;
    InterfacePtr<IEdgeAlignmentService> fEdges;
    std::vector<std::pair<const void*, InterfacePtr<IHyphenator>>> fHyphenators;
    uint32_t fShaperId = 0xFFFFFFFF;
    bool16 fCancel = 0;
    int fOwnedItemsChanges = 0;
    std::atomic<int> fRefs{1};
};

}  // namespace host

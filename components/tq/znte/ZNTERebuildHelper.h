#pragma once
// ZNTE_RebuildHelper presents the host's rebuild request (fill one existing wax line with its
// runs) to the engine as a TE::IRebuildHelper. A composer object builds one on its stack for each
// request and hands it to the engine's rebuild entry; the engine's settings hold it while the
// line is rebuilt.
//
// Like the recompose helper it forwards each question to the request, converting every value,
// and owns every adapter it hands out until it dies. Besides, it embeds the wax builder (its only
// source) and the adapters of the rebuilt line and of the line before it.

#include "TERecomposeHelper.h"
#include "TERecords.h"
#include "znte/ZNTEComposeHelpers.h"
#include "znte/ZNTEComposeScanner.h"
#include "znte/ZNTEHostAdapter.h"
#include "znte/ZNTETextOptions.h"
#include "znte/ZNTEWaxBuilder.h"
#include "znte/ZNTEWaxLine.h"

#include <cstdint>
#include <vector>

class IRebuildRequest;

class ZNTE_RebuildHelper final : public TE::IRebuildHelper, public ZNTE_HostAdapter {
public:
    explicit ZNTE_RebuildHelper(IRebuildRequest* request);
    ZNTE_RebuildHelper(const ZNTE_RebuildHelper&) = delete;
    ZNTE_RebuildHelper& operator=(const ZNTE_RebuildHelper&) = delete;
    ~ZNTE_RebuildHelper();

    IRebuildRequest* GetRequest() const { return fRequest; }
    ZNTE_WaxBuilder& GetBuilder() { return fWaxBuilder; }
    // The engine's rebuild composer lived on the stack of the rebuild entry: once that returns,
    // the wax builder and the calculated-text utilities forget it.
    void ForgetComposer();

    // Shared with the recompose helper.
    TE::ITextOptions* GetTextOptions() override;
    bool IsVertical() override;
    TE::IPairKerning* GetPairKerning(std::uint32_t kerningId) override;
    TE::IEdgeAlignment* GetEdgeAlignment(std::uint32_t tableId) override;
    TE::IHyphenationService* GetHyphenationService() override;
    TE::IHyphenationService* GetHyphenationServiceForLanguage(TE::ILanguage* language) override;
    TE::IComposeScanner* GetComposeScanner() override;
    TE::ICalculatedTextUtils* GetCalculatedTextUtils() override;
    TE::IInlineGraphicHandler* GetInlineGraphicHandler() override;
    TE::IFootnoteHandler* GetFootnoteHandler() override;
    std::int32_t GetTextRangeStart() override;
    std::int32_t GetTextRangeLength() override;
    std::int32_t GetTextLength() override;
    std::int32_t GetParagraphStart() override;
    std::int32_t GetParagraphLength() override;
    std::uint32_t GetPageSide(std::uint32_t parcelUid) override;
    std::uint32_t GetLineCount() override;
    std::uint32_t* GetTextKey(std::uint32_t* out) override;
    bool IsStartOptionSet() override;

    // The rebuild request's own.
    std::int32_t GetRebuildStart() override;
    TE::Rect& GetLineInfo(TE::Rect& out) override;
    bool GetParcelFlag() override;
    double GetParcelMeasure() override;
    std::uint32_t GetParcelId() override;
    TE::IWaxLine* GetWaxLine() override;
    // Null when the request has no line before the rebuilt one.
    TE::IWaxLine* GetAdjacentWaxLine() override;
    double GetParcelYScale(std::uint32_t parcelUid) override;
    TE::IWaxBuilder* GetWaxBuilder(TQ_RebuildComposer* composer) override;
    const OwnedItemRecord* GetOwnedItemsBegin() override;
    const OwnedItemRecord* GetOwnedItemsEnd() override;
    std::uint32_t GetShaperId() override;
    void SetShaperId(std::uint32_t shaperId) override;

private:
    void FillOwnedItems();

    ZNTE_TextOptions fTextOptions;
    ZNTE_HelperAdapters fAdapters;
    ZNTE_ComposeScanner fScanner;
    ZNTE_InlineGraphicHandler fInlineGraphics;
    ZNTE_CalculatedTextUtils fCalculatedText;
    ZNTE_FootnoteHandler fFootnotes;
    ZNTE_WaxBuilder fWaxBuilder;
    ZNTE_WaxLine fLine;
    ZNTE_WaxLine fAdjacentLine;
    bool fLineAsked = false;
    bool fAdjacentAsked = false;
    std::vector<OwnedItemRecord> fOwnedItems;
    bool fOwnedItemsFilled = false;
    IRebuildRequest* fRequest;
    std::uint32_t fShaperId = 0xFFFFFFFF;
};

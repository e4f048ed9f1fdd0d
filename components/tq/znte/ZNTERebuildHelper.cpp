/*
 * Answers the engine's questions about one line rebuild by passing them to the host's request and
 * converting the answers to the engine's types. Without a request the plain getters give neutral
 * values such as 0, false or an empty rectangle. Text options, the scanner, the two wax lines and
 * the owned items are fetched on first use and then kept in members, so pointers handed out stay
 * good as long as the helper lives. The wax builder is lent out bound to the engine's composer,
 * and ForgetComposer has to run once that composer is gone.
 */
#include "znte/ZNTERebuildHelper.h"

#include "IComposeScanner.h"
#include "IRebuildRequest.h"
#include "IWaxLine.h"
#include "znte/ZNTEConvert.h"

// The adapters take the request parameter and not fRequest, because fRequest is declared after
// them and is not yet set when they are built. The calculated-text member gets this helper and no
// compose request, which makes it resolve parcels through GetWaxLine and GetParcelId.
ZNTE_RebuildHelper::ZNTE_RebuildHelper(IRebuildRequest* request)
    : ZNTE_HostAdapter(request),
      fInlineGraphics(request ? request->GetDataBase() : nullptr),
      fCalculatedText(nullptr, this),
      fFootnotes(request ? request->GetDataBase() : nullptr),
      fRequest(request) {
    fWaxBuilder.SetRebuildHelper(this, request);
}

ZNTE_RebuildHelper::~ZNTE_RebuildHelper() {
    std::vector<OwnedItemRecord>().swap(fOwnedItems);
    for (ZNTE_WaxLine* line : {&fAdjacentLine, &fLine}) {
        // Gives back the reference that GetWaxLine or GetAdjacentWaxLine took. Clearing the
        // pointer afterwards leaves the adapter over no line instead of over one it no longer
        // holds.
        if (line->GetHostLine()) line->GetHostLine()->Release();
        line->SetHostLine(nullptr);
    }
    // The wax builder, the scanner, the typography adapters and the text options' third object
    // go with their members.
}

void ZNTE_RebuildHelper::ForgetComposer() {
    fWaxBuilder.SetComposer(nullptr, nullptr);
    fCalculatedText.SetContext(nullptr, nullptr);
}

TE::ITextOptions* ZNTE_RebuildHelper::GetTextOptions() {
    // Filled on the first call. If the request has no text preferences, HasFirst stays false and
    // the next call fetches both objects again.
    if (!fTextOptions.HasFirst() && fRequest) {
        IEdgeAlignmentOptions* second = fRequest->GetEdgeAlignmentOptions();
        fTextOptions.Set(fRequest->GetTextPreferences(), second);
    }
    return &fTextOptions;
}

bool ZNTE_RebuildHelper::IsVertical() { return fRequest && fRequest->IsVertical() != 0; }

TE::IPairKerning* ZNTE_RebuildHelper::GetPairKerning(std::uint32_t kerningId) {
    return fAdapters.PairKerning(kerningId, fRequest);
}

TE::IEdgeAlignment* ZNTE_RebuildHelper::GetEdgeAlignment(std::uint32_t tableId) {
    return fAdapters.EdgeAlignment(tableId, fRequest);
}

TE::IHyphenationService* ZNTE_RebuildHelper::GetHyphenationService() {
    return fAdapters.HyphenationService(fRequest);
}

TE::IHyphenationService* ZNTE_RebuildHelper::GetHyphenationServiceForLanguage(
    TE::ILanguage* language) {
    return fAdapters.HyphenationServiceFor(language, fRequest);
}

TE::IComposeScanner* ZNTE_RebuildHelper::GetComposeScanner() {
    if (!fScanner.IsBound() && fRequest) {
        // The binding is made in a temporary and moved into the member, so the address returned is
        // the same before and after binding.
        ZNTE_ComposeScanner bound(fRequest->GetComposeScanner(), true);
        fScanner.MoveFrom(bound);
    }
    return &fScanner;
}

TE::ICalculatedTextUtils* ZNTE_RebuildHelper::GetCalculatedTextUtils() { return &fCalculatedText; }
TE::IInlineGraphicHandler* ZNTE_RebuildHelper::GetInlineGraphicHandler() { return &fInlineGraphics; }
TE::IFootnoteHandler* ZNTE_RebuildHelper::GetFootnoteHandler() { return &fFootnotes; }

std::int32_t ZNTE_RebuildHelper::GetTextRangeStart() {
    return fRequest ? fRequest->GetTextRangeStart() : 0;
}
std::int32_t ZNTE_RebuildHelper::GetTextRangeLength() {
    return fRequest ? fRequest->GetTextRangeLength() : 0;
}
std::int32_t ZNTE_RebuildHelper::GetTextLength() { return fRequest ? fRequest->GetTextLength() : 0; }
std::int32_t ZNTE_RebuildHelper::GetParagraphStart() {
    return fRequest ? fRequest->GetParagraphStart() : 0;
}
std::int32_t ZNTE_RebuildHelper::GetParagraphLength() {
    return fRequest ? fRequest->GetParagraphLength() : 0;
}

std::uint32_t ZNTE_RebuildHelper::GetPageSide(std::uint32_t parcelUid) {
    return ZNTE_GetPageSide(fRequest ? fRequest->GetDataBase() : nullptr, parcelUid);
}

std::uint32_t ZNTE_RebuildHelper::GetLineCount() { return fRequest ? fRequest->GetLineCount() : 0; }

std::uint32_t* ZNTE_RebuildHelper::GetTextKey(std::uint32_t* out) {
    return ZNTE_GetTextKey(fRequest ? fRequest->GetTextModel() : nullptr, out);
}

bool ZNTE_RebuildHelper::IsStartOptionSet() { return fRequest && fRequest->IsStartOptionSet() != 0; }

std::int32_t ZNTE_RebuildHelper::GetRebuildStart() {
    return fRequest ? fRequest->GetRebuildStart() : 0;
}

TE::Rect& ZNTE_RebuildHelper::GetLineInfo(TE::Rect& out) {
    out = fRequest ? ZNTEConvert_Rect(fRequest->GetParcelBounds()) : TE::Rect{};
    return out;
}

bool ZNTE_RebuildHelper::GetParcelFlag() { return fRequest && fRequest->GetParcelFlag() != 0; }

double ZNTE_RebuildHelper::GetParcelMeasure() {
    return fRequest ? ToDouble(fRequest->GetParcelMeasure()) : 0.0;
}

std::uint32_t ZNTE_RebuildHelper::GetParcelId() {
    VXUID id = kInvalidUID;
    if (fRequest) fRequest->GetParcelId(&id);
    return id;
}

TE::IWaxLine* ZNTE_RebuildHelper::GetWaxLine() {
    if (!fLineAsked) {
        // The flag, not the pointer, records that the host was asked, so a request without a line
        // is asked just once. The added reference is held until the destructor releases it.
        fLineAsked = true;
        ::IWaxLine* host = fRequest ? fRequest->GetWaxLine() : nullptr;
        if (host) host->AddRef();
        fLine.SetHostLine(host);
    }
    // Unlike the adjacent line, this one is returned as an adapter even when no host line stands
    // behind it, so the result is not null.
    return &fLine;
}

TE::IWaxLine* ZNTE_RebuildHelper::GetAdjacentWaxLine() {
    if (!fAdjacentAsked) {
        fAdjacentAsked = true;
        ::IWaxLine* host = fRequest ? fRequest->GetAdjacentWaxLine() : nullptr;
        if (host) host->AddRef();
        fAdjacentLine.SetHostLine(host);
    }
    // An adapter over no line would read as a line of zeros: the engine is told there is none.
    return fAdjacentLine.IsEmpty() ? nullptr : &fAdjacentLine;
}

double ZNTE_RebuildHelper::GetParcelYScale(std::uint32_t parcelUid) {
    return ZNTE_GetParcelYScale(fRequest ? fRequest->GetDataBase() : nullptr, parcelUid);
}

TE::IWaxBuilder* ZNTE_RebuildHelper::GetWaxBuilder(TQ_RebuildComposer* composer) {
    // The settings are the composer itself seen through its base class, so both pointers die with
    // the composer.
    fWaxBuilder.SetComposer(composer, ZNTE_RebuildComposerSettings(composer));
    return &fWaxBuilder;
}

void ZNTE_RebuildHelper::FillOwnedItems() {
    if (fOwnedItemsFilled) return;
    // Set before the request is checked, so the vector is filled at most once and the begin and
    // end pointers from separate calls belong to the same array. Without a request the two are
    // equal and the range is empty.
    fOwnedItemsFilled = true;
    if (!fRequest) return;
    const OwnedItemInfo* end = fRequest->GetOwnedItemsEnd();
    fOwnedItems = ZNTE_OwnedItems(fRequest->GetOwnedItemsBegin(), end);
}

const OwnedItemRecord* ZNTE_RebuildHelper::GetOwnedItemsBegin() {
    FillOwnedItems();
    return fOwnedItems.data();
}

const OwnedItemRecord* ZNTE_RebuildHelper::GetOwnedItemsEnd() {
    FillOwnedItems();
    return fOwnedItems.data() + fOwnedItems.size();
}

std::uint32_t ZNTE_RebuildHelper::GetShaperId() { return fShaperId; }
void ZNTE_RebuildHelper::SetShaperId(std::uint32_t shaperId) { fShaperId = shaperId; }

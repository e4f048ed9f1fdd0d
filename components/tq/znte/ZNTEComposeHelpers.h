#pragma once
// ZNTE_RecomposeHelper presents the host's compose request (compose the lines of one paragraph
// from a given character) to the engine as a TE::IRecomposeHelper. A composer object builds one
// on its stack for each request; the engine keeps it for the length of the composition.
//
// Apart from a few caches the helper holds nothing of its own: each operation forwards one
// question to the request or to an object the request hands out, converting every value. The
// helper owns every adapter it hands out until it dies, so a pointer given to the engine stays
// valid for the whole request.

#include "TERecomposeHelper.h"
#include "TERecords.h"
#include "znte/ZNTEComposeScanner.h"
#include "znte/ZNTEHostAdapter.h"
#include "znte/ZNTETextOptions.h"
#include "znte/ZNTEWaxLine.h"

#include <cstdint>
#include <vector>

class IComposeRequest;
class IDataBase;
class ITextModel;
struct OwnedItemInfo;
class IEdgeAlignmentService;
class IHostLanguage;
class IHyphenator;
class IPairKerningService;

// The side of its spread that the page holding the page item uid lies on: 1 left, 2 right, 0 when
// the item, its page or the document's spread root cannot be found, or the page is a master.
std::uint32_t ZNTE_GetPageSide(IDataBase* database, std::uint32_t uid);
// The vertical scale of the page item's transformation; 1.0 without one.
double ZNTE_GetParcelYScale(IDataBase* database, std::uint32_t uid);
// The owned items of a request's paragraph, converted; empty for a missing or reversed range.
std::vector<OwnedItemRecord> ZNTE_OwnedItems(const OwnedItemInfo* begin, const OwnedItemInfo* end);
// The key of a request's text model (0 without one); written to out when given.
std::uint32_t* ZNTE_GetTextKey(ITextModel* model, std::uint32_t* out);

// The typography adapters a helper makes on demand, each kind reused for the id (or language)
// asked last and all kept until the helper dies. The services come from the helper's host
// request, a compose request or a rebuild request (both answer the same four questions).
class ZNTE_HelperAdapters {
public:
    ZNTE_HelperAdapters() = default;
    ZNTE_HelperAdapters(const ZNTE_HelperAdapters&) = delete;
    ZNTE_HelperAdapters& operator=(const ZNTE_HelperAdapters&) = delete;
    ~ZNTE_HelperAdapters();

    template <class Request>
    TE::IPairKerning* PairKerning(std::uint32_t id, Request* request) {
        if (fLastKerningId == id && !fKernings.empty()) return fKernings.back();
        return PairKerningFor(id, request ? request->GetPairKerning(id) : nullptr);
    }
    template <class Request>
    TE::IEdgeAlignment* EdgeAlignment(std::uint32_t id, Request* request) {
        if (fLastEdgeId == id && !fEdges.empty()) return fEdges.back();
        return EdgeAlignmentFor(id, request ? request->GetEdgeAlignment(id) : nullptr);
    }
    template <class Request>
    TE::IHyphenationService* HyphenationService(Request* request) {
        if (!fDefaultHyphenation) SetDefaultHyphenation(request ? request->GetHyphenator(nullptr) : nullptr);
        return fDefaultHyphenation;
    }
    template <class Request>
    TE::IHyphenationService* HyphenationServiceFor(TE::ILanguage* language, Request* request) {
        // Every language asked makes a service, so a service made last exists once one was asked.
        if (!fHyphenation.empty() && language == fLastLanguage) return fHyphenation.back();
        IHostLanguage* hostLanguage = HostLanguageOf(language);
        IHyphenator* first = request ? request->GetHyphenator(hostLanguage) : nullptr;
        std::int32_t value = 0;
        IHyphenator* second = request ? request->GetAlternateHyphenator(hostLanguage, &value) : nullptr;
        return HyphenationFor(language, first, second, value);
    }

    std::size_t PairKerningCount() const { return fKernings.size(); }
    std::size_t EdgeAlignmentCount() const { return fEdges.size(); }
    std::size_t HyphenationServiceCount() const { return fHyphenation.size(); }

private:
    static IHostLanguage* HostLanguageOf(TE::ILanguage* language);
    TE::IPairKerning* PairKerningFor(std::uint32_t id, IPairKerningService* host);
    TE::IEdgeAlignment* EdgeAlignmentFor(std::uint32_t id, IEdgeAlignmentService* host);
    void SetDefaultHyphenation(IHyphenator* host);
    TE::IHyphenationService* HyphenationFor(TE::ILanguage* language, IHyphenator* first,
                                            IHyphenator* second, std::int32_t value);

    std::vector<TE::IPairKerning*> fKernings;
    std::vector<TE::IHyphenationService*> fHyphenation;
    std::vector<TE::IEdgeAlignment*> fEdges;
    std::int64_t fLastKerningId = -1;
    TE::ILanguage* fLastLanguage = nullptr;
    std::int64_t fLastEdgeId = -1;
    TE::IHyphenationService* fDefaultHyphenation = nullptr;
};

class ZNTE_RecomposeHelper final : public TE::IRecomposeHelper, public ZNTE_HostAdapter {
public:
    explicit ZNTE_RecomposeHelper(IComposeRequest* request);
    ZNTE_RecomposeHelper(const ZNTE_RecomposeHelper&) = delete;
    ZNTE_RecomposeHelper& operator=(const ZNTE_RecomposeHelper&) = delete;
    ~ZNTE_RecomposeHelper();

    IComposeRequest* GetRequest() const { return fRequest; }
    const ZNTE_HelperAdapters& GetAdapters() const { return fAdapters; }
    std::size_t GetNewWaxLineCount() const { return fNewLines.size(); }

    // Shared with the rebuild helper.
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

    // The recompose request's own.
    bool GetLineBands(double widthWanted, double heightMetric, double firstBaselineMetric,
                      std::uint32_t gridMode, double gridOffset, std::uint32_t alignmentMode,
                      double leading, double charAlignmentOffset, double leadingMinusHeight,
                      std::uint32_t lineCounter, bool plainLine, std::uint32_t* parcelKey,
                      double* y, std::uint32_t* heightKind, std::vector<TE::Rect>& bands,
                      bool* firstBaselineMark, bool* pageSideFlag, double* columnLeft,
                      double* columnRight) override;
    bool GetParcelFlag(std::uint32_t parcelKey) override;
    double GetParcelMeasure(std::uint32_t parcelKey) override;
    bool GetParagraphFlag(std::uint32_t parcelKey) override;
    std::uint32_t GetParcelId(std::uint32_t parcelKey) override;
    TE::Rect& GetLineInfo(TE::Rect& out, std::uint32_t parcelKey) override;
    const OwnedItemRecord* GetOwnedItemsBegin() override;
    const OwnedItemRecord* GetOwnedItemsEnd() override;
    bool RequiresSingleLineMode(std::int32_t start, std::int32_t end) override;
    void AssignGaijiGlyphlet(std::vector<ShapedGlyph>& glyphs, std::int32_t textOffset,
                             const TE::UTF16String& text,
                             const std::vector<TextRun>& runs) override;
    std::int32_t GetComposeStart() override;
    std::uint32_t* GetParcelKey(std::uint32_t* out) override;
    double GetComposeStartOffset() override;
    double GetStartLineDelta() override;
    std::int32_t GetLineStart() override;
    TE::IWaxLine* GetCurrentWaxLine() override;
    std::int32_t GetPreviousLineStart() override;
    std::uint8_t GetStartLineState() override;
    bool HasSingleLineAttribute() override;
    bool AdjustComposeStart() override;
    bool CanSkipRecompose() override;
    bool QueryCancel() override;
    bool QueryCancelAfterItems(bool singleLineMode) override;
    TE::IWaxLine* NewWaxLine() override;
    double GetParcelYScale(std::uint32_t parcelUid) override;
    void AddWaxLine(TE::IWaxLine* line, std::uint32_t charCount, bool flag, std::uint8_t a,
                    std::uint8_t b, std::uint8_t c) override;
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
    ZNTE_WaxLine fCurrentLine;
    std::vector<OwnedItemRecord> fOwnedItems;
    bool fOwnedItemsFilled = false;
    IComposeRequest* fRequest;
    std::vector<ZNTE_WaxLine*> fNewLines;
    std::uint32_t fShaperId = 0xFFFFFFFF;
};

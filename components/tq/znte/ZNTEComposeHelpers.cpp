/*
 * Carries a recompose between the text engine and the host: the engine calls a helper built on an
 * `IComposeRequest`, and the helper converts arguments, asks the request and converts the answers
 * back. Adapters, the scanner, the text options and the owned-item list are kept as members, so
 * pointers handed to the engine are good no longer than the helper. New lines are made by
 * `NewWaxLine`, filled by the engine and given to the host by `AddWaxLine`. Gaiji assignment is
 * the step that changes the document, and it must keep the helper's own item list in step with the
 * text model. Without a request the methods fall back to neutral values such as 0, false or null.
 */
#include "znte/ZNTEComposeHelpers.h"

#include "IComposeRequest.h"
#include "IComposeScanner.h"
#include "IDataBase.h"
#include "IDocumentObjects.h"
#include "IFontServices.h"
#include "IGlyphlets.h"
#include "IWaxLine.h"
#include "InterfacePtr.h"
#include "TELanguage.h"
#include "TEUTF16String.h"
#include "UtilsBoss.h"
#include "VXObjectModel.h"
#include "VXTextAttributeIDs.h"
#include "ShapedGlyph.h"
#include "TEDrawingStyle.h"
#include "node/TextRun.h"
#include "znte/ZNTEAdapterFactory.h"
#include "znte/ZNTEConvert.h"
#include "znte/ZNTEFont.h"
#include "znte/ZNTELanguage.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>

namespace {

constexpr bool16 ToHost(bool value) { return value ? 1 : 0; }

// The cast is unchecked, so `T` must be the interface that `iid` names; a mismatched pair compiles
// and then calls through the wrong type.
template <class T>
InterfacePtr<T> Instantiate(IDataBase* database, VXUID uid, VXInterfaceID iid) {
    // A null database gives an empty pointer, which lets the functions below test just the result.
    if (!database) return InterfacePtr<T>();
    return InterfacePtr<T>(static_cast<T*>(database->Instantiate(uid, iid)));
}

}  // namespace

// --- free functions ------------------------------------------------------------------------

std::uint32_t ZNTE_GetPageSide(IDataBase* database, std::uint32_t uid) {
    // Uid 0 and a null database are answered before anything is instantiated; each later lookup
    // that fails also ends in 0, so 0 covers both "no side" and "not known".
    if (uid == 0 || !database) return 0;
    auto root = Instantiate<ISpreadRoot>(database, database->GetRootUID(), IID_ISPREADROOT);
    if (!root) return 0;
    auto item = Instantiate<IHierarchy>(database, uid, IID_IHIERARCHY);
    if (!item) return 0;
    InterfacePtr<IPageOwnerUtils> utils(
        static_cast<IPageOwnerUtils*>(UtilsBoss::QueryUtils(IID_IPAGEOWNERUTILS)));
    if (!utils) return 0;
    const VXUID page = utils->GetOwnerPageUID(item.get());
    // An item on a master page gets 0, whatever side the spread would report for that page.
    if (Instantiate<IMasterPage>(database, page, IID_IMASTERPAGE)) return 0;
    const std::uint32_t side = root->GetPageSide(page);
    // Only 1 and 2 pass through; a host answer of 3, for example, becomes 0, so callers need to
    // handle just three values.
    return side == 1 || side == 2 ? side : 0;
}

// A missing database or transform gives 1.0, the neutral factor, so a caller can multiply by the
// result without a test.
double ZNTE_GetParcelYScale(IDataBase* database, std::uint32_t uid) {
    auto transform = Instantiate<IGeometryTransform>(database, uid, IID_IGEOMETRYTRANSFORM);
    if (!transform) return 1.0;
    VXMatrix matrix;
    transform->GetTransform(matrix);
    return ToDouble(matrix.YScale());
}

// The host range is copied before conversion, so the records returned don't point into the host's
// array. A null or reversed range gives an empty list.
std::vector<OwnedItemRecord> ZNTE_OwnedItems(const OwnedItemInfo* begin, const OwnedItemInfo* end) {
    if (!begin || !end || end < begin) return {};
    return ZNTEConvert_OwnedItem(std::vector<OwnedItemInfo>(begin, end));
}

// Returns `out` itself, so a null `out` comes back as null. Without a model the key written is 0.
std::uint32_t* ZNTE_GetTextKey(ITextModel* model, std::uint32_t* out) {
    std::uint32_t key = 0;
    if (model) model->GetKey(&key);
    if (out) *out = key;
    return out;
}

// --- typography adapters -------------------------------------------------------------------

ZNTE_HelperAdapters::~ZNTE_HelperAdapters() {
    // The host objects behind the kerning and edge adapters are borrowed: nothing to release.
    for (TE::IEdgeAlignment* edge : fEdges) ZNTE_DeleteEdgeAlignment(edge);
    for (TE::IPairKerning* kerning : fKernings) ZNTE_DeletePairKerning(kerning);
    for (TE::IHyphenationService* service : fHyphenation) ZNTE_DeleteHyphenationService(service);
    // The default service is held outside `fHyphenation`, so the loop above doesn't reach it and
    // it is deleted by itself.
    ZNTE_DeleteHyphenationService(fDefaultHyphenation);
}

// Each call makes a new adapter and appends it, so `fLastKerningId` belongs to `fKernings.back()`.
// The vector holds pointers: its growth doesn't move the adapters, and those returned earlier stay
// valid until the destructor deletes them.
TE::IPairKerning* ZNTE_HelperAdapters::PairKerningFor(std::uint32_t id, IPairKerningService* host) {
    fLastKerningId = id;
    fKernings.push_back(ZNTE_NewPairKerning(host));
    return fKernings.back();
}

// Works as `PairKerningFor` does: the id is stored with the newest adapter, and the older ones
// live on because the engine may still hold them.
TE::IEdgeAlignment* ZNTE_HelperAdapters::EdgeAlignmentFor(std::uint32_t id,
                                                          IEdgeAlignmentService* host) {
    fLastEdgeId = id;
    fEdges.push_back(ZNTE_NewEdgeAlignment(host));
    return fEdges.back();
}

void ZNTE_HelperAdapters::SetDefaultHyphenation(IHyphenator* host) {
    fDefaultHyphenation = ZNTE_NewHyphenationService(host, nullptr);
}

// The cast gives null for a null language and for any `TE::ILanguage` that isn't a
// `ZNTE_Language`, so callers must expect null.
IHostLanguage* ZNTE_HelperAdapters::HostLanguageOf(TE::ILanguage* language) {
    auto* adapter = dynamic_cast<ZNTE_Language*>(language);
    return adapter ? adapter->Host() : nullptr;
}

TE::IHyphenationService* ZNTE_HelperAdapters::HyphenationFor(TE::ILanguage* language,
                                                             IHyphenator* first,
                                                             IHyphenator* second,
                                                             std::int32_t value) {
    fLastLanguage = language;
    // The value is written to the host hyphenator itself, not to the adapter, so other adapters
    // that wrap the same hyphenator share it.
    if (first) first->SetAlternateValue(value);
    fHyphenation.push_back(ZNTE_NewHyphenationService(first, second));
    return fHyphenation.back();
}

// --- the recompose helper ------------------------------------------------------------------

ZNTE_RecomposeHelper::ZNTE_RecomposeHelper(IComposeRequest* request)
    : ZNTE_HostAdapter(request),
      fInlineGraphics(request ? request->GetDataBase() : nullptr),
      fCalculatedText(request, nullptr),
      fFootnotes(request ? request->GetDataBase() : nullptr),
      fRequest(request) {
    if (fRequest) {
        ::IWaxLine* current = fRequest->GetCurrentWaxLine();
        // The helper holds its own reference to the current line for its whole life; the
        // destructor gives it back.
        if (current) current->AddRef();
        fCurrentLine.SetHostLine(current);
    }
}

ZNTE_RecomposeHelper::~ZNTE_RecomposeHelper() {
    for (ZNTE_WaxLine* line : fNewLines) {
        // This releases the reference that came with the host line in `NewWaxLine`. A line passed
        // to `AddWaxLine` got a further reference there, so it outlives this release.
        if (line->GetHostLine()) line->GetHostLine()->Release();
        delete line;
    }
    fNewLines.clear();
    // Swapping with an empty vector frees the storage at once, where `clear` would keep the
    // capacity.
    std::vector<OwnedItemRecord>().swap(fOwnedItems);
    if (fCurrentLine.GetHostLine()) fCurrentLine.GetHostLine()->Release();
    fCurrentLine.SetHostLine(nullptr);
    // The scanner, the typography adapters and the text options' third object go with their
    // members, in that order.
}

TE::ITextOptions* ZNTE_RecomposeHelper::GetTextOptions() {
    // The two option objects are fetched on first use and then kept, so later calls don't ask the
    // request again once the first object is held.
    if (!fTextOptions.HasFirst() && fRequest) {
        IEdgeAlignmentOptions* second = fRequest->GetEdgeAlignmentOptions();
        ITextPreferences* first = fRequest->GetTextPreferences();
        fTextOptions.Set(first, second);
    }
    return &fTextOptions;
}

bool ZNTE_RecomposeHelper::IsVertical() { return fRequest && fRequest->IsVertical() != 0; }

TE::IPairKerning* ZNTE_RecomposeHelper::GetPairKerning(std::uint32_t kerningId) {
    return fAdapters.PairKerning(kerningId, fRequest);
}

TE::IEdgeAlignment* ZNTE_RecomposeHelper::GetEdgeAlignment(std::uint32_t tableId) {
    return fAdapters.EdgeAlignment(tableId, fRequest);
}

TE::IHyphenationService* ZNTE_RecomposeHelper::GetHyphenationService() {
    return fAdapters.HyphenationService(fRequest);
}

TE::IHyphenationService* ZNTE_RecomposeHelper::GetHyphenationServiceForLanguage(
    TE::ILanguage* language) {
    return fAdapters.HyphenationServiceFor(language, fRequest);
}

TE::IComposeScanner* ZNTE_RecomposeHelper::GetComposeScanner() {
    if (!fScanner.IsBound() && fRequest) {
        // The scanner is bound on first use through a local whose binding is moved into the
        // member. Callers get the member's address, which is the same on each call; without a
        // request it comes back unbound.
        ZNTE_ComposeScanner bound(fRequest->GetComposeScanner(), true);
        fScanner.MoveFrom(bound);
    }
    return &fScanner;
}

TE::ICalculatedTextUtils* ZNTE_RecomposeHelper::GetCalculatedTextUtils() { return &fCalculatedText; }
TE::IInlineGraphicHandler* ZNTE_RecomposeHelper::GetInlineGraphicHandler() { return &fInlineGraphics; }
TE::IFootnoteHandler* ZNTE_RecomposeHelper::GetFootnoteHandler() { return &fFootnotes; }

// This and the plain number getters after it answer 0 when there is no request, which a caller
// can't tell from a real 0.
std::int32_t ZNTE_RecomposeHelper::GetTextRangeStart() {
    return fRequest ? fRequest->GetTextRangeStart() : 0;
}
std::int32_t ZNTE_RecomposeHelper::GetTextRangeLength() {
    return fRequest ? fRequest->GetTextRangeLength() : 0;
}
std::int32_t ZNTE_RecomposeHelper::GetTextLength() { return fRequest ? fRequest->GetTextLength() : 0; }
std::int32_t ZNTE_RecomposeHelper::GetParagraphStart() {
    return fRequest ? fRequest->GetParagraphStart() : 0;
}
std::int32_t ZNTE_RecomposeHelper::GetParagraphLength() {
    return fRequest ? fRequest->GetParagraphLength() : 0;
}

std::uint32_t ZNTE_RecomposeHelper::GetPageSide(std::uint32_t parcelUid) {
    return ZNTE_GetPageSide(fRequest ? fRequest->GetDataBase() : nullptr, parcelUid);
}

std::uint32_t ZNTE_RecomposeHelper::GetLineCount() { return fRequest ? fRequest->GetLineCount() : 0; }

std::uint32_t* ZNTE_RecomposeHelper::GetTextKey(std::uint32_t* out) {
    return ZNTE_GetTextKey(fRequest ? fRequest->GetTextModel() : nullptr, out);
}

bool ZNTE_RecomposeHelper::IsStartOptionSet() {
    return fRequest && fRequest->IsStartOptionSet() != 0;
}

bool ZNTE_RecomposeHelper::GetLineBands(double widthWanted, double heightMetric,
                                        double firstBaselineMetric, std::uint32_t gridMode,
                                        double gridOffset, std::uint32_t alignmentMode,
                                        double leading, double charAlignmentOffset,
                                        double leadingMinusHeight, std::uint32_t lineCounter,
                                        bool plainLine, std::uint32_t* parcelKey, double* y,
                                        std::uint32_t* heightKind, std::vector<TE::Rect>& bands,
                                        bool* firstBaselineMark, bool* pageSideFlag,
                                        double* columnLeft, double* columnRight) {
    // Parcel key, y and height kind go both ways: the caller's values are the starting point and
    // the host may change them. A null pointer starts its value at 0, and the host still gets a
    // valid address to write to.
    ParcelKey key(parcelKey ? *parcelKey : 0);
    VXReal hostY(y ? *y : 0.0);
    std::uint32_t setting =
        ZNTEConvert_LineSetting(static_cast<int32_t>(heightKind ? *heightKind : 0));
    std::vector<VXRect> hostBands;
    bool16 mark = 0, pageSide = 0;
    VXReal left = 0.0, right = 0.0;
    bool answer = false;
    if (fRequest) {
        answer = fRequest->GetLineBands(
                     VXReal(widthWanted), VXReal(heightMetric), VXReal(firstBaselineMetric),
                     ZNTEConvert_Range8(static_cast<int32_t>(gridMode)), VXReal(gridOffset),
                     ZNTEConvert_Range6(static_cast<int32_t>(alignmentMode)), VXReal(leading),
                     VXReal(charAlignmentOffset), VXReal(leadingMinusHeight), lineCounter,
                     ToHost(plainLine), &key, &hostY, &setting, &hostBands, &mark, &pageSide,
                     &left, &right) != 0;
    }
    // The in-out values and the two flags are written back even when the host answers false, so a
    // caller that may need its old values must save them first.
    if (parcelKey) *parcelKey = key.Get();
    if (y) *y = ToDouble(hostY);
    if (heightKind) *heightKind = ZNTEConvert_LineSetting2(static_cast<int32_t>(setting));
    if (firstBaselineMark) *firstBaselineMark = mark != 0;
    if (pageSideFlag) *pageSideFlag = pageSide != 0;
    // Old bands are dropped on every call, so a false answer leaves the list empty. The column
    // edges differ: they are written only on success and otherwise keep what the caller had.
    bands.clear();
    if (answer) {
        if (columnLeft) *columnLeft = ToDouble(left);
        if (columnRight) *columnRight = ToDouble(right);
        for (const VXRect& band : hostBands) bands.push_back(ZNTEConvert_Rect(band));
    }
    return answer;
}

bool ZNTE_RecomposeHelper::GetParcelFlag(std::uint32_t parcelKey) {
    return fRequest && fRequest->GetParcelFlag(ParcelKey(parcelKey)) != 0;
}

double ZNTE_RecomposeHelper::GetParcelMeasure(std::uint32_t parcelKey) {
    return fRequest ? ToDouble(fRequest->GetParcelMeasure(ParcelKey(parcelKey))) : 0.0;
}

bool ZNTE_RecomposeHelper::GetParagraphFlag(std::uint32_t parcelKey) {
    return fRequest && fRequest->GetParagraphFlag(ParcelKey(parcelKey)) != 0;
}

std::uint32_t ZNTE_RecomposeHelper::GetParcelId(std::uint32_t parcelKey) {
    // The id starts as `kInvalidUID`, which is what the caller gets without a request.
    VXUID id = kInvalidUID;
    if (fRequest) fRequest->GetParcelId(ParcelKey(parcelKey), &id);
    return id;
}

// The bounds are written to `out` and the same object is returned by reference; without a request
// it is reset to a default rectangle.
TE::Rect& ZNTE_RecomposeHelper::GetLineInfo(TE::Rect& out, std::uint32_t parcelKey) {
    out = fRequest ? ZNTEConvert_Rect(fRequest->GetParcelBounds(ParcelKey(parcelKey))) : TE::Rect{};
    return out;
}

void ZNTE_RecomposeHelper::FillOwnedItems() {
    if (fOwnedItemsFilled) return;
    // The flag is set before the request is tested, so the list is read from the host at most
    // once. Anything added to the model later must also be put into `fOwnedItems` by hand, as
    // `AssignGaijiGlyphlet` does.
    fOwnedItemsFilled = true;
    if (!fRequest) return;
    const OwnedItemInfo* end = fRequest->GetOwnedItemsEnd();
    fOwnedItems = ZNTE_OwnedItems(fRequest->GetOwnedItemsBegin(), end);
}

// The pointer leads into `fOwnedItems`, so an insertion by `AssignGaijiGlyphlet` can make it
// stale; fetch begin and end again after that call. An empty list gives begin equal to end.
const OwnedItemRecord* ZNTE_RecomposeHelper::GetOwnedItemsBegin() {
    FillOwnedItems();
    return fOwnedItems.data();
}

const OwnedItemRecord* ZNTE_RecomposeHelper::GetOwnedItemsEnd() {
    FillOwnedItems();
    return fOwnedItems.data() + fOwnedItems.size();
}

bool ZNTE_RecomposeHelper::RequiresSingleLineMode(std::int32_t start, std::int32_t end) {
    return fRequest && fRequest->RequiresSingleLineMode(start, end) != 0;
}

namespace {

// The host's logs file the gaiji checks under the compose helpers' source and these lines.
constexpr const char* kGaijiCheckSource = "ZNTEComposeHelpers";
constexpr int kMissingGaijiItemLine = 753;
constexpr int kGlyphletLookupLine = 833;

// Whether c, following a glyph's character, belongs to that character's cluster: an extending
// character, but never one of the characters that end a gaiji sequence.
bool ContinuesCluster(char32_t c) {
    if (c == 0x0007 || c == 0x0008 || c == 0x200B) return false;
    // U+3000 is let past this test, but it isn't an extending character, so the property test
    // below refuses it as well.
    if (c != 0x3000 && u_isUWhiteSpace(static_cast<UChar32>(c))) return false;
    // Only Extend and ZWJ continue a cluster: U+0301 after "e" joins it, while a spacing mark or a
    // Hangul vowel begins a new one here.
    const auto kind = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind == U_GCB_EXTEND || kind == U_GCB_ZWJ;
}

IHostFont* HostFontOf(const TextRun& run) {
    // A run without a style, or with a font that isn't a `ZNTE_Font`, has no host font and gives
    // null.
    auto* font = run.fStyle ? dynamic_cast<ZNTE_Font*>(run.fStyle->GetFont()) : nullptr;
    return font ? font->Host() : nullptr;
}

}  // namespace

// Walks the runs cluster by cluster. Where a gaiji item already sits at the position, the glyph is
// taken from the item; otherwise, if the shaped glyph is a glyphlet of the run's font, a new item
// is created and inserted there. Glyph records are indexed by character, but item positions count
// UTF-16 units, so both counts are carried along.
void ZNTE_RecomposeHelper::AssignGaijiGlyphlet(std::vector<ShapedGlyph>& glyphs, std::int32_t textOffset,
                                               const TE::UTF16String& text,
                                               const std::vector<TextRun>& runs) {
    // Gaiji glyphlets come from the session's glyphlet service; without it nothing is done.
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IGlyphletService> service(session, IID_IGLYPHLETSERVICE);
    if (!service || !fRequest) return;
    IDataBase* database = fRequest->GetDataBase();
    InterfacePtr<IDocumentGlyphlets> documentGlyphlets(
        database ? static_cast<IDocumentGlyphlets*>(database->Instantiate(database->GetRootUID(), IID_IDOCUMENTGLYPHLETS))
                 : nullptr);
    // A document version of 0 counts as none, and the service's default is used in its place.
    const std::int32_t version =
        documentGlyphlets && documentGlyphlets->GetVersion() != 0 ? documentGlyphlets->GetVersion()
                                                                  : service->GetDefaultVersion();

    FillOwnedItems();
    // The binary search relies on `fOwnedItems` being sorted by position. It finds the first item
    // at or after the text offset, and later scans start there.
    auto firstItem = std::lower_bound(fOwnedItems.begin(), fOwnedItems.end(), textOffset,
                                      [](const OwnedItemRecord& item, std::int32_t at) { return item.position < at; });
    // `firstItem` is captured by reference, so after an insertion the lambda uses the refreshed
    // iterator. It stops at the first item past the position, which again needs the sorted order.
    auto gaijiAt = [&](std::int32_t position) -> const OwnedItemRecord* {
        for (auto it = fOwnedItems.begin() + (firstItem - fOwnedItems.begin()); it != fOwnedItems.end(); ++it) {
            if (it->position > position) break;
            // Several items can share one position, so those of another kind are stepped over
            // rather than ending the search.
            if (it->position == position && it->kind == kGaijiItemClass) return &*it;
        }
        return nullptr;
    };

    // The text's characters, one per glyph record.
    std::vector<char32_t> chars;
    chars.reserve(static_cast<std::size_t>(text.CodePointCount()));
    for (std::int32_t u = 0, units = static_cast<std::int32_t>(text.UnitCount()); u < units;) {
        UChar32 c;
        // `U16_NEXT` moves `u` by one unit or, for a surrogate pair, two. An unpaired surrogate is
        // kept as one character of length 1, so the unit counts still add up to the text's length.
        U16_NEXT(reinterpret_cast<const UChar*>(text.Data()), u, units, c);
        chars.push_back(static_cast<char32_t>(c));
    }
    const auto units = [](char32_t c) { return static_cast<std::int32_t>(U16_LENGTH(c)); };
    const std::int64_t charCount = static_cast<std::int64_t>(chars.size());
    // Taking the smaller count keeps the index into `glyphs` in range when there are fewer records
    // than characters.
    const std::size_t glyphCount = std::min<std::size_t>(glyphs.size(), static_cast<std::size_t>(charCount));
    int created = 0;
    std::int64_t runStart = 0;   // the run's first character
    std::int32_t unitStart = 0;  // and its text position from the text offset
    for (const TextRun& run : runs) {
        // Clamped to the text, so runs that claim more characters than exist can't index past
        // `chars`.
        const std::int64_t runEnd = std::min<std::int64_t>(runStart + run.fCharCount, charCount);
        std::int32_t runUnits = 0;
        // With text offset 100 and a run of "A" and U+20BB7, there are 2 characters but 3 units:
        // the second character is at 101, and the next run starts at character 2 and position 103.
        for (std::int64_t i = runStart; i < runEnd; ++i) runUnits += units(chars[static_cast<std::size_t>(i)]);
        InterfacePtr<IGlyphletFont> glyphletFont(service->QueryGlyphletFont(database, HostFontOf(run)));
        bool hasItem = false;
        // A run is walked only if it holds a gaiji item or its font has glyphlets; this scan
        // settles the first half, looking at positions from the run's start up to but not
        // including its end.
        for (auto it = firstItem; it != fOwnedItems.end() && !hasItem; ++it)
            hasItem = it->kind == kGaijiItemClass && it->position >= textOffset + unitStart &&
                      it->position < textOffset + unitStart + runUnits;
        if (hasItem || glyphletFont) {
            std::int32_t position = textOffset + unitStart;
            for (std::int64_t i = runStart; i < runEnd;) {
                const char32_t c = chars[static_cast<std::size_t>(i)];
                std::int64_t next = i + 1;
                std::int32_t nextPosition = position + units(c);
                // The glyph records that follow in the same cluster belong to this glyph.
                while (next < runEnd && ContinuesCluster(chars[static_cast<std::size_t>(next)])) {
                    // Characters that continue the cluster add to the position but are not looked
                    // up themselves, so just the record of the cluster's first character can
                    // change.
                    nextPosition += units(chars[static_cast<std::size_t>(next)]);
                    ++next;
                }
                // Leaving early does not upset later runs, because `runEnd` and `runUnits` were
                // worked out before this loop.
                if (static_cast<std::size_t>(i) >= glyphCount) break;
                ShapedGlyph& record = glyphs[static_cast<std::size_t>(i)];
                // An existing item is tried first, so composing the same text again reuses it and
                // does not insert a second one at that position.
                if (const OwnedItemRecord* item = gaijiAt(position)) {
                    InterfacePtr<IGaijiItem> gaiji(Instantiate<IGaijiItem>(database, item->id, IID_IGAIJIITEM));
                    if (VX_ASSERT_AT(gaiji, "TE::AssignGaijiGlyphlet -- Missing gaiji owned item.", kGaijiCheckSource,
                                     kMissingGaijiItemLine)) {
                        record.glyph = gaiji->GetGlyphID();
                    }
                } else if (glyphletFont && record.glyph >= glyphletFont->GetFirstGlyphletID() &&
                           glyphletFont->IsGlyphlet(record.glyph)) {
                    // Reached only when no item is at this position and the font confirms the
                    // glyph as a glyphlet.
                    GlyphletData data;
                    const bool found = service->LookupGlyphlet(database, glyphletFont->GetFontName(), record.glyph,
                                                               &data) != 0;
                    if (VX_ASSERT_AT(found,
                                     "IRegeneratedFont indicates glyph id is a glyphlet, but glyphlet lookup by glyph "
                                     "id failed.",
                                     kGaijiCheckSource, kGlyphletLookupLine)) {
                        // Set after the lookup, so it replaces whatever version the lookup filled
                        // in.
                        data.version = version;
                        InterfacePtr<IGaijiItem> gaiji(
                            database ? static_cast<IGaijiItem*>(database->NewObject(kGaijiItemClass, IID_IGAIJIITEM))
                                     : nullptr);
                        if (gaiji) {
                            gaiji->SetData(data);
                            // The new object's uid links the three places that must agree: the
                            // text model, `fOwnedItems` and the document's glyphlet record.
                            const VXUID uid = GetUIDRef(gaiji.get()).GetUID();
                            OwnedItemInfo info;
                            info.fPosition = position;
                            info.fUID = uid;
                            info.fKind = kGaijiItemClass;
                            if (ITextModel* model = fRequest->GetTextModel()) model->InsertOwnedItem(info);
                            // Insertion can reallocate the vector and invalidate `firstItem`, so
                            // its index is saved and the iterator rebuilt. With items at 5, 12 and
                            // 20 and text offset 10 the index is 1; a new item at 15 goes in
                            // behind it, and index 1 is still the item at 12.
                            const std::ptrdiff_t first = firstItem - fOwnedItems.begin();
                            // The upper bound puts the new record after others at the same
                            // position and keeps the list sorted, as the searches above require.
                            auto at = std::upper_bound(fOwnedItems.begin(), fOwnedItems.end(), position,
                                                       [](std::int32_t p, const OwnedItemRecord& o) { return p < o.position; });
                            fOwnedItems.insert(at, ZNTEConvert_OwnedItem(info));
                            firstItem = fOwnedItems.begin() + first;
                            if (documentGlyphlets) documentGlyphlets->RecordGaijiItem(uid);
                            ++created;
                        }
                    }
                }
                i = next;
                position = nextPosition;
            }
        }
        // Both counters advance for skipped runs too; otherwise positions in the following runs
        // would be too low.
        runStart = runEnd;
        unitStart += runUnits;
    }
    // The host is told once, after all insertions, and not at all when existing items were merely
    // read.
    if (created > 0) fRequest->OwnedItemsChanged();
}

std::int32_t ZNTE_RecomposeHelper::GetComposeStart() {
    return fRequest ? fRequest->GetComposeStart() : 0;
}

std::uint32_t* ZNTE_RecomposeHelper::GetParcelKey(std::uint32_t* out) {
    const std::uint32_t key = fRequest ? fRequest->GetParcelKey().Get() : 0;
    if (out) *out = key;
    return out;
}

double ZNTE_RecomposeHelper::GetComposeStartOffset() {
    return fRequest ? ToDouble(fRequest->GetComposeStartOffset()) : 0.0;
}

// Gives the extent, end minus start, of the line found at the paragraph's start, read from the
// host's existing lines.
double ZNTE_RecomposeHelper::GetStartLineDelta() {
    if (!fRequest) return 0.0;
    std::unique_ptr<IWaxLineIterator> lines(fRequest->NewWaxLineIterator());
    ::IWaxLine* line = lines ? lines->SeekTo(fRequest->GetParagraphStart()) : nullptr;
    // A paragraph without a line yet has no delta.
    if (!line) return 0.0;
    return ToDouble(line->GetExtentEnd()) - ToDouble(line->GetExtentStart());
}

std::int32_t ZNTE_RecomposeHelper::GetLineStart() { return fRequest ? fRequest->GetLineStart() : 0; }

// Null stands for "no current line", so the engine never receives the empty wrapper.
TE::IWaxLine* ZNTE_RecomposeHelper::GetCurrentWaxLine() {
    return fCurrentLine.IsEmpty() ? nullptr : &fCurrentLine;
}

std::int32_t ZNTE_RecomposeHelper::GetPreviousLineStart() {
    return fRequest ? fRequest->GetPreviousLineStart() : 0;
}

std::uint8_t ZNTE_RecomposeHelper::GetStartLineState() {
    return fRequest ? fRequest->GetStartLineState() : 0;
}

bool ZNTE_RecomposeHelper::HasSingleLineAttribute() {
    ::IComposeScanner* scanner = fRequest ? fRequest->GetComposeScanner() : nullptr;
    if (!scanner) return false;
    std::int32_t pos = fRequest->GetParagraphStart();
    // A negative length is taken as 0. For start 40, length 10 and runs of 6 and 4, the scanner is
    // asked at 40 and 46, and the walk ends at 50.
    const std::int32_t end = pos + std::max(fRequest->GetParagraphLength(), 0);
    // The first run is asked before the end is tested, so an empty paragraph asks once.
    do {
        std::int32_t runLength = 0;
        IVXUnknown* attribute =
            scanner->GetAttributeRun(pos, end, kSingleLineAttributeClass, &runLength, 0);
        InterfacePtr<IBoolAttribute> flag(attribute, IID_IBOOLATTRIBUTE);
        if (flag && flag->Get() != 0) return true;
        // A run the host reports as empty still moves the walk on.
        pos += std::max(runLength, 1);
    } while (pos < end);
    return false;
}

bool ZNTE_RecomposeHelper::AdjustComposeStart() {
    return fRequest && fRequest->AdjustComposeStart() != 0;
}

bool ZNTE_RecomposeHelper::CanSkipRecompose() { return fRequest && fRequest->CanSkipRecompose() != 0; }
bool ZNTE_RecomposeHelper::QueryCancel() { return fRequest && fRequest->QueryCancel() != 0; }

// Finds the paragraph's first line that is neither empty nor damaged and compares how it was
// composed with the mode now wanted. The host is asked about cancelling only if they differ; with
// no such line the answer is false.
bool ZNTE_RecomposeHelper::QueryCancelAfterItems(bool singleLineMode) {
    if (!fRequest) return false;
    std::unique_ptr<IWaxLineIterator> lines(fRequest->NewWaxLineIterator());
    if (!lines) return false;
    // Counts down the characters of skipped lines so the walk stays within the paragraph: with
    // length 30, skipping a line of 30 leaves 0 and ends it. A skipped line of 0 characters
    // changes nothing, and then the end of the lines stops the walk.
    std::int32_t remaining = fRequest->GetParagraphLength();
    ::IWaxLine* line = lines->SeekTo(fRequest->GetParagraphStart());
    bool found = false;
    bool flag = false;
    while (line && remaining >= 1) {
        if (line->IsEmptyLine() != 0 || line->IsDamaged() != 0) {
            // Lines that hold no text of this composition are passed over.
            remaining -= static_cast<std::int32_t>(line->GetCharacterCount());
            line = lines->Next();
            continue;
        }
        found = true;
        flag = line->IsComposedSingleLine() != 0;
        break;
    }
    // `flag` is already copied out, so the iterator can be let go before the host gets control in
    // `QueryCancel`.
    lines.reset();
    if (found && flag != singleLineMode) return fRequest->QueryCancel() != 0;
    return false;
}

// The helper owns the wrapper and deletes it in its destructor, so the caller must not. A wrapper
// is returned even when there is no host line behind it.
TE::IWaxLine* ZNTE_RecomposeHelper::NewWaxLine() {
    ::IWaxLine* host = fRequest ? fRequest->NewWaxLine() : nullptr;
    fNewLines.push_back(new ZNTE_WaxLine(host));
    return fNewLines.back();
}

double ZNTE_RecomposeHelper::GetParcelYScale(std::uint32_t parcelUid) {
    return ZNTE_GetParcelYScale(fRequest ? fRequest->GetDataBase() : nullptr, parcelUid);
}

void ZNTE_RecomposeHelper::AddWaxLine(TE::IWaxLine* line, std::uint32_t charCount, bool flag,
                                      std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    ::IWaxLine* host = ZNTE_GetHostWaxLine(line);
    if (!host || !fRequest) return;
    // This reference goes with the line to the request, apart from the one the helper releases in
    // its destructor.
    host->AddRef();
    // The mark is only ever set here; a false `flag` leaves the line's present mark as it is.
    if (flag) host->SetSegmentMark(1);
    // The shaper id is passed before the line, so the request has the current one when the line
    // arrives.
    fRequest->SetShaperId(GetShaperId());
    // The three bytes cross widened, as they are.
    fRequest->AddWaxLine(host, charCount, static_cast<bool16>(a), static_cast<bool16>(b),
                         static_cast<bool16>(c));
}

std::uint32_t ZNTE_RecomposeHelper::GetShaperId() { return fShaperId; }
// Only stores the id; the request learns of it at the next `AddWaxLine`, so it must be set before
// the line it applies to is added.
void ZNTE_RecomposeHelper::SetShaperId(std::uint32_t shaperId) { fShaperId = shaperId; }

/*
 * Wraps the host's fonts, font instances and tsume tables for the engine and converts matrices,
 * rectangles, reals and flags on the way. A ZNTE_Font owns the instances and the one tsume table
 * it creates, and Clear ends them all. Glyph records are not converted: the host works directly in
 * the engine's arrays. Where the host object is absent, calls return a default or leave the
 * caller's output as it was. Outlines run the other way, from host callbacks through a small
 * forwarding object to the engine's receiver.
 */
#include "ZNTEFont.h"

#include "IDataBase.h"
#include "InterfacePtr.h"
#include "ShapedGlyph.h"
#include "TEUTF16String.h"
#include "VXObjectModel.h"
#include "ZNTEConvert.h"

#include <algorithm>
#include <memory>

// The compiler compares only the sizes. Field order and types of the two records must be kept in
// step by hand, because AsHost reinterprets the array without copying it.
static_assert(sizeof(ShapedGlyph) == sizeof(VXGlyphRecord), "glyph records pass to the host as they are");

namespace {

VXGlyphRecord* AsHost(ShapedGlyph* glyphs) { return reinterpret_cast<VXGlyphRecord*>(glyphs); }

IFontServices* QueryFontServices() {
    // The caller receives the reference that QueryInterface returns and has to release it;
    // CreateFontInstance does so through an InterfacePtr.
    ISession* session = GetExecutionContextSession();
    return session ? static_cast<IFontServices*>(session->QueryInterface(IID_IFONTSERVICES)) : nullptr;
}

}  // namespace

VXMatrix ZNTE_HostMatrix(const TE::Matrix& m) { return VXMatrix(m[0], m[1], m[2], m[3], m[4], m[5]); }

// --- ZNTE_FontInstance --------------------------------------------------------------------------------

ZNTE_FontInstance::ZNTE_FontInstance(IHostFontInstance* instance, bool addRef)
    : ZNTE_HostAdapter(instance), fInstance(instance) {
    // With addRef false the wrapper takes over the reference the caller holds. Either way it has
    // one to give back in Reset.
    if (fInstance && addRef) fInstance->AddRef();
}

ZNTE_FontInstance::~ZNTE_FontInstance() { Reset(); }

void ZNTE_FontInstance::Reset(IHostFontInstance* adopted) {
    // The old instance is released before the new one is stored, so adopted must bring a reference
    // of its own, even if it is the object already held.
    if (fInstance) fInstance->Release();
    fInstance = adopted;
    // The adapter base is told as well, or it would go on naming the released instance.
    SetHostInterface(adopted);
}

double ZNTE_FontInstance::GetGlyphWidth(std::uint32_t glyph) {
    return fInstance ? fInstance->GetGlyphWidth(glyph).Value() : 0.0;
}

void ZNTE_FontInstance::GetAdvances(ShapedGlyph* glyphs, std::int32_t count) {
    // The host fills the records in place. The count is not checked against the array, so it must
    // not exceed the records that are there.
    if (fInstance && glyphs && count > 0) fInstance->GetAdvances(AsHost(glyphs), count);
}

TE::Rect& ZNTE_FontInstance::GetGlyphMetrics(TE::Rect& out, std::uint32_t glyph) {
    out = fInstance ? ZNTEConvert_Rect(fInstance->GetGlyphBounds(glyph)) : TE::Rect{};
    return out;
}

std::uint32_t ZNTE_FontInstance::GetGlyphForChar(std::uint32_t codePoint) {
    return fInstance ? fInstance->GetGlyphForChar(codePoint) : 0;
}

std::int32_t ZNTE_FontInstance::MapCharsToGlyphs(const TE::UTF16String& text, std::int32_t unitOffset,
                                                 ShapedGlyph* glyphs, std::int32_t charCount) {
    if (!fInstance || !glyphs || charCount <= 0) return 0;
    // The host gets the whole text and its length together with the offset, not a pointer moved
    // forward. Length and offset both count UTF-16 units, so a character outside the basic plane
    // takes two.
    return fInstance->MapCharsToGlyphs(AsHost(glyphs), charCount, text.Data(),
                                       static_cast<std::int32_t>(text.UnitCount()), unitOffset);
}

void ZNTE_FontInstance::GetGlyphValues(std::uint32_t a, std::uint32_t b, std::vector<std::uint32_t>& values) {
    if (!fInstance) return;
    // The host returns a vector on the heap that is now ours, and the unique_ptr deletes it after
    // the copy. A null result leaves values with its old contents rather than emptying it.
    std::unique_ptr<std::vector<std::uint32_t>> temp(fInstance->GetGlyphValues(a, b));
    if (temp) values.assign(temp->begin(), temp->end());
}

bool ZNTE_FontInstance::PositionGlyphs(std::vector<ShapedGlyph>& glyphs, std::int32_t featureCount,
                                       const std::uint32_t* tags, const std::uint32_t* values,
                                       const std::int64_t* ranges, std::uint8_t* charFlags, std::int32_t mode,
                                       const std::uint32_t* scriptTag, const std::uint32_t* languageTag,
                                       double* penPair) {
    // An empty run counts as not positioned, and the pen pair is left untouched.
    if (!fInstance || glyphs.empty()) return false;
    // The host reads every range as inclusive [first, last] of the records: a kerning range that
    // the engine stores one past its run also covers the first glyph of the next run.
    std::int32_t count = static_cast<std::int32_t>(glyphs.size());
    // This second count starts out equal to the first, and what the host writes back to it is not
    // used.
    std::int32_t second = count;
    // The pen pair enters holding the pen and comes back holding its movement, as the glyph
    // layout's positioning hands it over; a pair that entered at (0, 0) would lose the pen of the
    // runs before. Without a pair the host starts from (0, 0).
    VXReal penX = 0.0, penY = 0.0;
    if (penPair) {
        penX = penPair[0];
        penY = penPair[1];
    }
    const bool16 ok = fInstance->PositionGlyphs(AsHost(glyphs.data()), &count, &second, featureCount, tags, values,
                                                ranges, charFlags, ZNTEConvert_PositionMode(static_cast<std::uint32_t>(mode)),
                                                scriptTag, languageTag, &penX, &penY);
    // Ligatures shorten the vector; a host that claims more records than it had is not trusted.
    if (count >= 0 && static_cast<std::size_t>(count) < glyphs.size()) glyphs.resize(static_cast<std::size_t>(count));
    // The pair is written back even when the host reports failure, so a caller that still needs
    // its old pen must keep a copy.
    if (penPair) {
        penPair[0] = penX.Value();
        penPair[1] = penY.Value();
    }
    return ok != 0;
}

void ZNTE_FontInstance::GetGlyphOutline(TE::IOutlineInfo* receiver, std::uint32_t glyph, double a, double b) {
    if (!fInstance || !receiver) return;
    // The forwarding object lives on the stack, so it exists only for the length of the
    // WalkOutline call.
    ZNTEConvert_OutlineInfo forward(receiver);
    fInstance->WalkOutline(&forward, glyph, a, b, 0);
}

bool ZNTE_FontInstance::PrefersDefaultLanguage() { return fInstance && fInstance->PrefersDefaultLanguage() != 0; }

// --- ZNTE_TsumeMetricTable ------------------------------------------------------------------------------

ZNTE_TsumeMetricTable::ZNTE_TsumeMetricTable(ITsumeTable* table) : ZNTE_HostAdapter(table), fTable(table) {}

ZNTE_TsumeMetricTable::~ZNTE_TsumeMetricTable() {
    // The constructor adds no reference, so this gives back the one that came with the table.
    if (fTable) fTable->Release();
}

bool ZNTE_TsumeMetricTable::GetSideBearings(const TE::Matrix& matrix, std::uint32_t glyph, double* left,
                                            double* right) {
    if (!fTable) return false;
    // The bearings go into locals first, so left and right keep their old values when the host
    // reports failure. Either pointer may be null if the caller wants just one side.
    VXReal l = 0.0, r = 0.0;
    if (!fTable->GetSideBearings(ZNTE_HostMatrix(matrix), glyph, &l, &r)) return false;
    if (left) *left = l.Value();
    if (right) *right = r.Value();
    return true;
}

bool ZNTE_TsumeMetricTable::GetVerticalSideBearings(const TE::Matrix& matrix, std::uint32_t glyph, double* left,
                                                    double* right) {
    if (!fTable) return false;
    // Same contract as GetSideBearings, with the host's vertical bearings.
    VXReal l = 0.0, r = 0.0;
    if (!fTable->GetVerticalSideBearings(ZNTE_HostMatrix(matrix), glyph, &l, &r)) return false;
    if (left) *left = l.Value();
    if (right) *right = r.Value();
    return true;
}

// --- ZNTE_Font ---------------------------------------------------------------------------------------------

ZNTE_Font::ZNTE_Font(IHostFont* font, IDataBase* database) : ZNTE_HostAdapter(font), fFont(font), fDataBase(database) {
    // Unlike ZNTE_FontInstance, a font always adds its own reference, so the caller keeps and
    // releases the one it had. The database is only remembered, not referenced.
    if (fFont) fFont->AddRef();
}

ZNTE_Font::~ZNTE_Font() { Clear(); }

void ZNTE_Font::Clear() {
    // Pointers handed out by GetTsumeMetricTable and CreateFontInstance die here. Every member
    // ends up null or empty, so a second call does nothing; that happens when ZNTE_DrawingStyle
    // clears its font and the member's destructor follows.
    delete fTsume;
    fTsume = nullptr;
    if (fFont) fFont->Release();
    fFont = nullptr;
    fDataBase = nullptr;
    SetHostInterface(nullptr);
    for (ZNTE_FontInstance* instance : fInstances) delete instance;
    fInstances.clear();
}

void ZNTE_Font::Adopt(ZNTE_Font& other) {
    // Without this test, Clear would destroy the very contents that are about to be moved.
    if (&other == this) return;
    Clear();
    // The references change hands without touching the count, and other is left null so that its
    // destructor releases nothing. The table and instance wrappers keep their addresses, so
    // pointers to them stay valid under the new owner.
    fFont = std::exchange(other.fFont, nullptr);
    fDataBase = std::exchange(other.fDataBase, nullptr);
    fTsume = std::exchange(other.fTsume, nullptr);
    fInstances = std::move(other.fInstances);
    // A moved-from vector is not guaranteed to be empty. Any pointer left in it would be deleted a
    // second time by the destructor of other.
    other.fInstances.clear();
    other.SetHostInterface(nullptr);
    SetHostInterface(fFont);
}

std::uint32_t ZNTE_Font::GetFontTechnology(std::int32_t which) {
    // Without a font the converter is given -1 and decides the answer; GetFontFormat works the
    // same way.
    return ZNTEConvert_FontTechnology(fFont ? fFont->GetFontTechnology(which) : -1);
}

std::uint32_t ZNTE_Font::GetFontFormat() { return ZNTEConvert_FontFormat(fFont ? fFont->GetFontFormat() : -1); }

TE::IFontInstance* ZNTE_Font::CreateFontInstance(const TE::Matrix& matrix, bool vertical) {
    if (!fFont) return nullptr;
    InterfacePtr<IFontServices> services(QueryFontServices());
    if (!services) return nullptr;
    // The query's reference passes to the wrapper, which is why it is built with addRef false.
    IHostFontInstance* instance =
        services->QueryFontInstance(fFont, ZNTE_HostMatrix(matrix), vertical ? kFontInstanceVertical : kFontInstanceHorizontal);
    if (!instance) return nullptr;
    auto* wrapper = new ZNTE_FontInstance(instance, false);
    // Every call makes a new instance, even for a matrix and direction used before, and the font
    // keeps it until Clear. Callers should hold on to the result instead of asking repeatedly, and
    // must not delete it.
    fInstances.push_back(wrapper);
    return wrapper;
}

TE::FontHandle ZNTE_Font::GetFontHandle() { return fFont ? fFont->GetFontHandle() : nullptr; }
const std::int32_t* ZNTE_Font::GetDesignVector() { return fFont ? fFont->GetDesignVector() : nullptr; }
std::int32_t ZNTE_Font::GetDesignVectorLength() { return fFont ? fFont->GetDesignVectorLength() : 0; }
std::int16_t ZNTE_Font::IsVariableFont() { return fFont ? fFont->IsVariableFont() : 0; }
// The flag tells whether the host font has vertical metrics.
bool ZNTE_Font::GetFontFlag() { return fFont && fFont->HasVerticalMetrics() != 0; }
bool ZNTE_Font::IsLegacyFont() { return fFont && fFont->IsLegacyFont() != 0; }
// This is also true when there is no font, since IsLegacyFont is then false.
bool ZNTE_Font::IsNotLegacyFont() { return !IsLegacyFont(); }
std::uint32_t ZNTE_Font::GetMissingGlyph() { return fFont ? fFont->GetMissingGlyph() : 0; }
// The four lettered metrics are, in order, ascent, descent, cap height and x-height at the given
// size.
double ZNTE_Font::GetMetricAtSizeA(double size) { return fFont ? fFont->GetAscent(size).Value() : 0.0; }
double ZNTE_Font::GetMetricAtSizeB(double size) { return fFont ? fFont->GetDescent(size).Value() : 0.0; }
double ZNTE_Font::GetMetricAtSizeC(double size) { return fFont ? fFont->GetCapHeight(size).Value() : 0.0; }
double ZNTE_Font::GetMetricAtSizeD(double size) { return fFont ? fFont->GetXHeight(size).Value() : 0.0; }

double ZNTE_Font::GetEmExtentAtSize(double size, bool vertical) {
    return fFont ? fFont->GetEmExtent(size, vertical ? 1 : 0).Value() : 0.0;
}

void ZNTE_Font::GetMetricPairAtSize(double size, bool ideographicFace, double* a, double* b) {
    VXReal first = 0.0, second = 0.0;
    if (fFont) fFont->GetExtentPair(size, ideographicFace ? 1 : 0, &first, &second);
    // Both outputs are written even without a font, then as 0, and a null pointer skips its half.
    if (a) *a = first.Value();
    if (b) *b = second.Value();
}

TE::Rect& ZNTE_Font::GetBounds(TE::Rect& out) {
    out = fFont ? ZNTEConvert_Rect(fFont->GetBounds()) : TE::Rect{};
    return out;
}

double ZNTE_Font::GetEmOffsetRatio() { return fFont ? fFont->GetEmOffsetRatio().Value() : 0.0; }

void ZNTE_Font::ApplyFontLigatures(ShapedGlyph* glyphs, std::int32_t* count, bool flag, std::uint8_t* charFlags) {
    // The host gets the pointer to count, not its value, so it can report a changed number of
    // records. The charFlags pointer is passed on unchecked.
    if (fFont && glyphs && count) fFont->ApplyFontLigatures(AsHost(glyphs), count, charFlags, flag ? 1 : 0);
}

bool ZNTE_Font::SupportsFeature(const std::uint32_t* featureTag, const std::uint32_t* scriptTag,
                                const std::uint32_t* languageTag) {
    return fFont && fFont->SupportsFeature(featureTag, scriptTag, languageTag) != 0;
}

std::int32_t ZNTE_Font::GetFontValue(std::int32_t selector) { return fFont ? fFont->GetFontValue(selector) : 0; }

void ZNTE_Font::MapBytesToGlyphs(const std::uint8_t* bytes, std::int32_t count, bool vertical,
                                 std::vector<std::uint32_t>& glyphIds, std::int32_t flags) {
    if (!fFont) return;
    std::unique_ptr<std::vector<std::uint32_t>> temp(fFont->MapBytesToGlyphs(bytes, count, vertical ? 1 : 0, flags));
    // As in GetGlyphValues, the returned vector is owned and copied here, and a null result leaves
    // glyphIds unchanged.
    if (temp) glyphIds.assign(temp->begin(), temp->end());
}

void ZNTE_Font::GetCharacterSegmentation(const TE::UTF16String& text, std::int32_t unitOffset,
                                         std::vector<std::uint64_t>& records) {
    if (!fFont) return;
    std::unique_ptr<std::vector<std::uint64_t>> temp(
        fFont->GetCharacterSegmentation(text.Data(), static_cast<std::int32_t>(text.UnitCount()), unitOffset));
    if (temp) records.assign(temp->begin(), temp->end());
}

double ZNTE_Font::GetVerticalShift(std::uint32_t glyph) { return fFont ? fFont->GetVerticalShift(glyph).Value() : 0.0; }

TE::IFontMetricsTable* ZNTE_Font::GetTsumeMetricTable() {
    // The table is looked up once and then kept until Clear or until Adopt moves it to another
    // font.
    if (fTsume) return fTsume;
    ITsumeTable* table = nullptr;
    if (fFont && fDataBase) {
        // The tsume metrics sit on the database's root object, so a font built without a database
        // gets no host table.
        InterfacePtr<ITsumeMetrics> metrics(
            static_cast<ITsumeMetrics*>(fDataBase->Instantiate(fDataBase->GetRootUID(), IID_ITSUMEMETRICS)));
        if (metrics) table = metrics->QueryTsumeTable(fFont, 1);
    }
    // The wrapper is made even around a null table, so the result is never null and a failed
    // lookup is not repeated. The bearing calls on such a wrapper return false.
    fTsume = new ZNTE_TsumeMetricTable(table);
    return fTsume;
}

// --- ZNTEConvert_OutlineInfo --------------------------------------------------------------------------------

void ZNTEConvert_OutlineInfo::BeginOutline() { fSink->BeginOutline(); }
void ZNTEConvert_OutlineInfo::EndOutline() { fSink->EndOutline(); }
// Each callback is passed on at once and in the host's order, with the reals unwrapped to doubles.
// The sink is not tested here; GetGlyphOutline rejects a null receiver before it builds the
// forwarder.
void ZNTEConvert_OutlineInfo::MoveTo(VXReal& x, VXReal& y) { fSink->MoveTo(x.Value(), y.Value()); }
void ZNTEConvert_OutlineInfo::LineTo(VXReal& x, VXReal& y) { fSink->LineTo(x.Value(), y.Value()); }
void ZNTEConvert_OutlineInfo::CurveTo(VXReal& x1, VXReal& y1, VXReal& x2, VXReal& y2, VXReal& x3, VXReal& y3) {
    fSink->CurveTo(x1.Value(), y1.Value(), x2.Value(), y2.Value(), x3.Value(), y3.Value());
}
void ZNTEConvert_OutlineInfo::ClosePath() { fSink->ClosePath(); }

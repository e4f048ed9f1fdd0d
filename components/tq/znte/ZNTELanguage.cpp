/*
 * Puts the host's language, line-breaking, spacing, hyphenation, kerning and edge services behind
 * the engine's interfaces. Engine arguments are unwrapped to host objects or converted to host
 * records, the host is called, and its answer is converted back. The language and the two tables
 * each own one host reference, which Bind replaces, and a hyphenated word owns its host result.
 * The hyphenation service keeps a single such word, so a returned word lasts only until the next
 * successful hyphenation or the end of the service.
 */
#include "ZNTELanguage.h"

#include "ShapedGlyph.h"
#include "TEUTF16String.h"
#include "ZNTEConvert.h"
#include "ZNTEDrawingStyle.h"
#include "ZNTEFont.h"

#include <algorithm>

namespace {

// Null for a null font and also for an engine font of another class, which therefore reaches the
// host as no font. The pointer is borrowed.
IHostFont* HostFontOf(TE::IFont* font) {
    auto* f = dynamic_cast<ZNTE_Font*>(font);
    return f ? f->Host() : nullptr;
}

VXKernPosition HostPosition(const TE::KernPosition& p) {
    VXKernPosition h;
    h.position = p.position;
    // The host flag has the opposite sense: an engine flag of 0 becomes 1, and a flag of 1 or 5
    // becomes 0.
    h.flag = p.flag == 0 ? 1 : 0;
    return h;
}

}  // namespace

// --- ZNTE_Language -------------------------------------------------------------------------------------

ZNTE_Language::~ZNTE_Language() { Bind(nullptr); }

// Takes over the caller's reference. The old one is released first, so binding the same language
// again also needs a reference of its own.
void ZNTE_Language::Bind(IHostLanguage* adopted) {
    if (fLanguage) fLanguage->Release();
    fLanguage = adopted;
    SetHostInterface(adopted);
    // The stored answer belongs to the old language; 0 makes IsLanguageAvailable ask the host
    // again.
    fState = 0;
}

TE::UTF16String ZNTE_Language::GetName() {
    if (!fLanguage) {
        TE::UTF16String empty;
        empty.Reserve(160);
        return empty;
    }
    return ZNTEConvert_String(fLanguage->GetName());
}

std::int32_t ZNTE_Language::GetID() { return fLanguage ? static_cast<std::int32_t>(fLanguage->GetID()) : 0; }

// Only the low byte of the id counts: 0x0129 gives 0x29, which is 41, so HasDottedCapitalI is true
// for that id. Without a language the code is 0.
std::uint8_t ZNTE_Language::GetLanguageCode() {
    return fLanguage ? static_cast<std::uint8_t>(static_cast<std::uint16_t>(fLanguage->GetID()) & 0xFF) : 0;
}

const std::uint32_t* ZNTE_Language::GetOpenTypeScript() { return fLanguage ? fLanguage->GetOpenTypeScript() : nullptr; }
const std::uint32_t* ZNTE_Language::GetOpenTypeLanguage() {
    return fLanguage ? fLanguage->GetOpenTypeLanguage() : nullptr;
}

void ZNTE_Language::GetOpenTypeFeatures(std::vector<TE::FeatureValue>& features) {
    if (!fLanguage) {
        // With or without a language, the caller's earlier entries go: the list is replaced, not
        // added to.
        features.clear();
        return;
    }
    features = ZNTEConvert_Pair<TE::FeatureValue>(fLanguage->GetOpenTypeFeatures());
}

bool ZNTE_Language::GetLanguageFlag() { return fLanguage && fLanguage->GetNoForcedBreaks() != 0; }

bool ZNTE_Language::IsLanguageAvailable() {
    // The state is 0 for not asked, 1 for available and 2 for not available, so the host is
    // queried once per Bind. A missing language answers false and leaves the state at 0.
    if (fState == 0) {
        if (!fLanguage) return false;
        VXString name;
        IVXUnknown* resource = fLanguage->QueryHyphenationResource(&name);
        // Either sign is enough, a resource object or a name that is not empty. Only the
        // resource's existence matters, so its reference is given back at once.
        fState = (resource || !name.IsEmpty()) ? 1 : 2;
        if (resource) resource->Release();
    }
    return fState == 1;
}

bool ZNTE_Language::HasDottedCapitalI() {
    const std::uint8_t code = GetLanguageCode();
    return code == 41 || code == 45;
}

void ZNTE_Language::GetLanguageString(TE::UTF16String& out) {
    // Cleared first, so out is empty and not stale when there is no language.
    out.Clear();
    if (fLanguage) ZNTEConvert_String(fLanguage->GetHyphenString(), out);
}

// --- tables -----------------------------------------------------------------------------------------------

ZNTE_KinsokuTable::~ZNTE_KinsokuTable() { Bind(nullptr); }

// Follows the same reference rule as ZNTE_Language::Bind; the destructor calls it with null to
// give up the last reference.
void ZNTE_KinsokuTable::Bind(IKinsokuTableData* adopted) {
    if (fTable) fTable->Release();
    fTable = adopted;
    SetHostInterface(adopted);
}

bool ZNTE_KinsokuTable::IsLineStartProhibited(std::uint32_t c) { return fTable && fTable->IsLineStartProhibited(c); }
bool ZNTE_KinsokuTable::IsLineEndProhibited(std::uint32_t c) { return fTable && fTable->IsLineEndProhibited(c); }
bool ZNTE_KinsokuTable::IsHangingCharacter(std::uint32_t c) { return fTable && fTable->IsHangingCharacter(c); }
bool ZNTE_KinsokuTable::IsInseparable(std::uint32_t c) { return fTable && fTable->IsInseparable(c); }

ZNTE_MojikumiTable::~ZNTE_MojikumiTable() { Bind(nullptr); }

void ZNTE_MojikumiTable::Bind(IMojikumiTableData* adopted) {
    if (fTable) fTable->Release();
    fTable = adopted;
    SetHostInterface(adopted);
}

void ZNTE_MojikumiTable::GetAkiBefore(std::uint16_t charClass, std::uint16_t previousClass, double em, bool vertical,
                                      AkiTriple* out) {
    if (!fTable) {
        if (out) *out = AkiTriple{};
        return;
    }
    // Engine classes become host classes here, and GetCharClass sends the host's class through the
    // same converter on the way back. A change to that mapping affects both directions.
    const AkiData aki = fTable->GetAkiBefore(ZNTEConvert_MojikumiClass(charClass),
                                             ZNTEConvert_MojikumiClass(previousClass), em, vertical ? 1 : 0);
    if (out) *out = ZNTEConvert_AkiRecord(aki);
}

void ZNTE_MojikumiTable::GetAkiAfter(std::uint16_t charClass, std::uint16_t nextClass, double em, bool vertical,
                                     AkiTriple* out) {
    if (!fTable) {
        if (out) *out = AkiTriple{};
        return;
    }
    const AkiData aki = fTable->GetAkiAfter(ZNTEConvert_MojikumiClass(charClass), ZNTEConvert_MojikumiClass(nextClass),
                                            em, vertical ? 1 : 0);
    if (out) *out = ZNTEConvert_AkiRecord(aki);
}

std::uint16_t ZNTE_MojikumiTable::GetCharClass(std::uint32_t codePoint, bool vertical, TE::IKinsokuTable* kinsoku,
                                               std::uint32_t glyph, TE::IFont* font, bool* isExplicit) {
    if (!fTable) {
        if (isExplicit) *isExplicit = false;
        // Returned without conversion, so 36 is already a class in the engine's terms.
        return 36;
    }
    // A kinsoku table that is not one of these adapters goes to the host as null. The flag starts
    // at 0, so isExplicit is false unless the host sets it.
    auto* k = dynamic_cast<ZNTE_KinsokuTable*>(kinsoku);
    bool16 flag = 0;
    const std::uint16_t cls =
        fTable->GetCharClass(codePoint, vertical ? 1 : 0, k ? k->Host() : nullptr, glyph, HostFontOf(font), &flag);
    if (isExplicit) *isExplicit = flag != 0;
    return ZNTEConvert_MojikumiClass(cls);
}

bool ZNTE_MojikumiTable::UsesPunctuationTrim(std::int32_t value) { return fTable && fTable->UsesPunctuationTrim(value); }

bool ZNTE_MojikumiTable::GetPunctuationTrim(std::uint32_t codePoint, bool vertical, std::uint32_t glyph,
                                            TE::IFont* font, double* first, double* second) {
    if (!fTable) return false;
    // The host writes to locals that are copied out only on success. When the method returns
    // false, the caller's values are unchanged and hold no answer.
    VXReal a = 0.0, b = 0.0;
    if (!fTable->GetPunctuationTrim(codePoint, vertical ? 1 : 0, glyph, HostFontOf(font), &a, &b)) return false;
    if (first) *first = a.Value();
    if (second) *second = b.Value();
    return true;
}

// --- hyphenation ----------------------------------------------------------------------------------------

ZNTE_HyphenatedWord::ZNTE_HyphenatedWord(IHyphenationResult* result) : ZNTE_HostAdapter(result), fResult(result) {}

ZNTE_HyphenatedWord::~ZNTE_HyphenatedWord() {
    // The constructor took over the reference without adding one, so this is the one release that
    // matches it.
    if (fResult) fResult->Release();
}

std::int32_t ZNTE_HyphenatedWord::GetWordValueA() { return fResult ? fResult->GetCount() : 0; }
// The index is passed on unchecked, here and in GetWordValueC; GetWordValueA gives the host's
// count.
std::int32_t ZNTE_HyphenatedWord::GetWordValueB(std::int32_t k) { return fResult ? fResult->GetPosition(k) : 0; }
std::int32_t ZNTE_HyphenatedWord::GetWordValueC(std::int32_t k) { return fResult ? fResult->GetQuality(k) : 0; }

void ZNTE_HyphenatedWord::GetStrings(std::uint32_t k, TE::UTF16String* first, TE::UTF16String* second) {
    if (!fResult) return;
    WideString a, b;
    // The host is asked only for the strings the caller wants. Without a result the method has
    // already returned, leaving both strings as they were.
    fResult->GetStrings(k, first ? &a : nullptr, second ? &b : nullptr);
    if (first) ZNTEConvert_String(a, *first);
    if (second) ZNTEConvert_String(b, *second);
}

ZNTE_HyphenationService::ZNTE_HyphenationService(IHyphenator* a, IHyphenator* b)
    : ZNTE_HostAdapter(a, b), fA(a), fB(b) {}

// Frees the kept word only. The two hyphenators are held without a reference and must outlive the
// service.
ZNTE_HyphenationService::~ZNTE_HyphenationService() { delete fWord; }

VXWordRange ZNTE_HyphenationService::HostRange(const TE::WordRange& word) {
    VXWordRange range;
    if (!word.text) return range;
    const TE::UTF16String& text = *word.text;
    const std::int64_t count = text.CodePointCount();
    // Start is limited first, as end is then limited against it. In a text of 3 characters, start
    // 5 and end 9 both become 3, an empty word, and start 2 with end 1 becomes 2 and 2.
    const std::int64_t start = std::clamp<std::int64_t>(word.start, 0, count);
    const std::int64_t end = std::clamp<std::int64_t>(word.end, start, count);
    const TE::UTF16String::Unit* units = text.Data();
    // The range points into the text's own units, so it is good only while that text exists
    // unchanged.
    range.first = units + text.UnitOffset(start);
    if (end == start) {
        // An empty word: nothing to step back over.
        range.pastLast = range.first;
        range.count = 0;
        return range;
    }
    // Step back one character from the end and add its length (two units for a pair).
    const std::int64_t lastUnit = text.UnitOffset(end - 1);
    // The length test comes first so that a lone high unit at the very end does not cause a read
    // past the text.
    const bool pair = lastUnit + 1 < text.UnitCount() && TE::UTF16String::IsHigh(units[lastUnit]) &&
                      TE::UTF16String::IsLow(units[lastUnit + 1]);
    range.pastLast = units + lastUnit + (pair ? 2 : 1);
    // Take a letter, a surrogate pair and a letter, with start 0 and end 2. The last character
    // starts at unit 1 and is a pair, so pastLast is unit 3, and the count is 2 characters if the
    // text is not fixed. Fixed text counts units instead.
    range.count = static_cast<std::int32_t>(text.IsFixed() ? range.pastLast - range.first : end - start);
    return range;
}

TE::IHyphenatedWord* ZNTE_HyphenationService::Keep(IHyphenationResult* result) {
    if (!result) return nullptr;  // the word of the last successful call stays valid
    // Both hyphenation calls share this one slot, so a new result ends the word returned before;
    // callers must not hold on to it.
    delete fWord;
    fWord = new ZNTE_HyphenatedWord(result);
    return fWord;
}

TE::IHyphenatedWord* ZNTE_HyphenationService::Hyphenate(const TE::WordRange& word, std::uint32_t mode, std::uint16_t a,
                                                        std::uint16_t b, std::uint32_t option) {
    if (!fA) return nullptr;
    return Keep(fA->Hyphenate(HostRange(word), ZNTEConvert_HyphenMask(static_cast<std::int32_t>(mode)),
                              static_cast<std::int32_t>(a), b, ZNTEConvert_Range4(static_cast<std::int32_t>(option))));
}

bool ZNTE_HyphenationService::HasAlternateHyphenator() { return fB != nullptr; }

TE::IHyphenatedWord* ZNTE_HyphenationService::HyphenateAlternate(const TE::WordRange& word, TE::ILanguage* language,
                                                                 std::uint16_t a, std::uint16_t b) {
    if (!fB) return nullptr;
    // A language of another class, or none, reaches the host as null, and the call is still made.
    auto* lang = dynamic_cast<ZNTE_Language*>(language);
    return Keep(fB->HyphenateInLanguage(HostRange(word), lang ? lang->Host() : nullptr, a, b));
}

// --- kerning and edges -----------------------------------------------------------------------------------

bool ZNTE_PairKerning::GetPairKerning(bool vertical, TE::IDrawingStyle* leftStyle, std::uint32_t leftGlyph,
                                      TE::IDrawingStyle* rightStyle, std::uint32_t rightGlyph, double* kern,
                                      double* second, const TE::KernPosition* position,
                                      TE::IDrawingStyle* paragraphStyle, std::int32_t a, std::int32_t b) {
    if (!fService) return false;
    VXReal dx = 0.0, dy = 0.0;
    VXKernPosition hostPosition;
    if (position) hostPosition = HostPosition(*position);
    // The position goes in as null when the caller gave none, so the host can tell that from a
    // default record.
    const bool16 ok = fService->GetPairKerning(vertical ? 1 : 0, ZNTE_HostStyleOf(leftStyle), leftGlyph,
                                               ZNTE_HostStyleOf(rightStyle), rightGlyph, &dx, &dy,
                                               position ? &hostPosition : nullptr, ZNTE_HostStyleOf(paragraphStyle), a, b);
    // On failure kern and second stay untouched, because the host wrote only to the locals.
    if (!ok) return false;
    if (kern) *kern = dx.Value();
    if (second) *second = dy.Value();
    return true;
}

bool ZNTE_PairKerning::KernRun(bool vertical, TE::IDrawingStyle* style, ShapedGlyph* glyphs, std::uint32_t count,
                               const TE::KernPosition* position, std::int32_t a, std::int32_t b) {
    if (!fService || !glyphs) return false;
    VXKernPosition hostPosition;
    if (position) hostPosition = HostPosition(*position);
    // The glyph array is handed over as it is, without a copy, so the host works directly on the
    // engine's run.
    return fService->KernRun(vertical ? 1 : 0, ZNTE_HostStyleOf(style), glyphs, count,
                             position ? &hostPosition : nullptr, a, b) != 0;
}

// Gives 0.0 without a service. GetSide1Amount differs only in the host call it makes.
double ZNTE_EdgeAlignment::GetSide0Amount(TE::IDrawingStyle* style, double size, std::uint32_t glyph) {
    if (!fService) return 0.0;
    VXReal s = size;
    return fService->GetSide0Amount(ZNTE_HostStyleOf(style), s, glyph).Value();
}

double ZNTE_EdgeAlignment::GetSide1Amount(TE::IDrawingStyle* style, double size, std::uint32_t glyph) {
    if (!fService) return 0.0;
    VXReal s = size;
    return fService->GetSide1Amount(ZNTE_HostStyleOf(style), s, glyph).Value();
}

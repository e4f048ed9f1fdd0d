/*
 * Answers the paragraph and script queries of the TE interfaces by reading the bound host facet at
 * the time of the call. Host reals become doubles through Value(), host switches become bools by a
 * test against zero, and enumerated values pass through the ZNTEConvert functions. Each getter
 * first checks for a host and otherwise gives a neutral value; for enumerated values that neutral
 * input is converted too, so the result need not be a literal zero. Bind must drop whatever was
 * derived from the previous host, namely the nested-style copy and the language.
 */
#include "ZNTEParagraphFacets.h"

#include "TEUTF16String.h"
#include "ZNTEConvert.h"

#include <cmath>

namespace {

// A marker, not an amount: a host kerning of exactly this value means automatic kerning.
// GetKerning passes it on unchanged, so ask IsAutoKerning before using the number as a distance.
constexpr double kAutoKerning = 100000000.0;

// Copies three host reals to the outputs that are given (each 0.0 when the host leaves it).
void CopyTriple(const VXReal& a, const VXReal& b, const VXReal& c, double* x, double* y, double* z) {
    if (x) *x = a.Value();
    if (y) *y = b.Value();
    if (z) *z = c.Value();
}

}  // namespace

// --- composition ------------------------------------------------------------------------------------

void ZNTE_CompositionStyle::Bind(ICompositionAttributes* adopted) {
    fHost.Bind(adopted);
    SetHostInterface(adopted);
    // GetNestedLineStyles converts again only when the counts differ. Without this, a new host
    // with as many styles as the old one would be answered with the old host's styles.
    fNested.clear();
    // Set for a null host as well, so this records that Bind ran and not that a host exists.
    fBound = true;
}

std::uint32_t ZNTE_CompositionStyle::GetKerningMethod() { return fHost ? fHost->GetKerningMethod() : 0; }
double ZNTE_CompositionStyle::GetKerning() { return fHost ? fHost->GetKerning().Value() : 0.0; }
// Near 1e8 neighbouring doubles are about 1.5e-8 apart, more than the tolerance, so only the exact
// marker passes. With no host the kerning is 0.0 and the answer is false.
bool ZNTE_CompositionStyle::IsAutoKerning() { return std::abs(GetKerning() - kAutoKerning) < 1e-8; }
bool ZNTE_CompositionStyle::IsKerningMethod15972() { return fHost && fHost->GetKerningMethod() == 15972; }
bool ZNTE_CompositionStyle::UsesLigatures() { return fHost && fHost->GetLigatures() != 0; }
bool ZNTE_CompositionStyle::IsNoBreak() { return fHost && fHost->GetNoBreak() != 0; }
// Reports the host's ignore-edge-alignment attribute, so true stands for ignoring the alignment,
// not for applying it.
bool ZNTE_CompositionStyle::GetParagraphSwitch() { return fHost && fHost->GetIgnoreEdgeAlignment() != 0; }
double ZNTE_CompositionStyle::GetLeftIndent() { return fHost ? fHost->GetLeftIndent().Value() : 0.0; }
double ZNTE_CompositionStyle::GetRightIndent() { return fHost ? fHost->GetRightIndent().Value() : 0.0; }
// The extra indent is the host's indent at the end of the last line.
double ZNTE_CompositionStyle::GetExtraIndent() { return fHost ? fHost->GetLastLineEndIndent().Value() : 0.0; }
double ZNTE_CompositionStyle::GetFirstLineIndent() { return fHost ? fHost->GetFirstLineIndent().Value() : 0.0; }
std::uint32_t ZNTE_CompositionStyle::GetAlignment() {
    return ZNTEConvert_ParagraphAlignment(fHost ? fHost->GetAlignment() : 0);
}
bool ZNTE_CompositionStyle::IsRightToLeft() { return fHost && ZNTEConvert_IsNonZero(fHost->GetRightToLeft()); }
// The secondary alignment is the host's setting for a line with a single word, converted with the
// same function as the main alignment.
std::uint32_t ZNTE_CompositionStyle::GetSecondaryAlignment() {
    return ZNTEConvert_ParagraphAlignment(fHost ? fHost->GetSingleWordAlignment() : 0);
}
std::uint32_t ZNTE_CompositionStyle::GetParagraphEndRule() {
    return ZNTEConvert_Range4(fHost ? fHost->GetParagraphEndRule() : 0);
}
std::uint32_t ZNTE_CompositionStyle::GetParagraphOption() {
    return ZNTEConvert_Range6(fHost ? fHost->GetParagraphOption() : 0);
}

std::uint32_t ZNTE_CompositionStyle::GetDropCap(std::int32_t* characters, std::int32_t* lines) {
    // The host writes 16-bit counts, which are widened on the way out. Starting at 0 gives both
    // outputs a defined value when there is no host.
    std::int16_t c = 0, l = 0;
    const std::uint32_t bits = fHost ? fHost->GetDropCap(&c, &l) : 0;
    if (characters) *characters = c;
    if (lines) *lines = l;
    return ZNTEConvert_DropCapFlags(bits);
}

TE::TabStopRecord ZNTE_CompositionStyle::GetTabStopAfter(double position) {
    if (!fHost) return {};
    return ZNTEConvert_TabStop(fHost->GetTabStops().GetTabStopAfter(position));
}

std::int32_t ZNTE_CompositionStyle::GetTabStopCount() { return fHost ? fHost->GetTabStops().Length() : 0; }

TE::TabStopRecord ZNTE_CompositionStyle::GetTabStop(std::int32_t index) {
    if (!fHost) return {};
    const TabStopTable& table = fHost->GetTabStops();
    // The table is read only for an index inside it: with 3 stops, 0 to 2 are looked up, while -1
    // and 3 give an empty record.
    if (index < 0 || index >= table.Length()) return {};
    return ZNTEConvert_TabStop(table.At(index));
}

double ZNTE_CompositionStyle::GetDefaultTabInterval() {
    return fHost ? fHost->GetTabStops().GetDefaultTabInterval().Value() : 0.0;
}

void ZNTE_CompositionStyle::GetRuleExtents(bool above, double* left, double* right, double* offset) {
    VXReal a = 0.0, b = 0.0, c = 0.0;
    // The host's return value is dropped here; GetRuleGeometry makes the same call and passes it
    // on as its result.
    if (fHost) fHost->GetRuleExtents(above ? 1 : 0, &a, &b, &c);
    CopyTriple(a, b, c, left, right, offset);
}

std::uint32_t ZNTE_CompositionStyle::GetParagraphRuleMode(bool above) {
    std::int32_t kind = 0;
    // 2 stands for no rule, which covers both a missing host and a host that reports none.
    // Otherwise host kind 1 becomes 0 and any other kind becomes 1, so kinds 0 and 5 both give 1.
    if (!fHost || !fHost->GetRuleKind(above ? 1 : 0, &kind)) return 2;
    return kind == 1 ? 0 : 1;
}

// Packs two values into stroke: type 3 with the switch on gives 0x100000003, and with it off gives
// 3. The type is cast to 32 unsigned bits first, because a negative type would otherwise extend
// its sign into the half that holds the switch. Without a host, stroke is still written, as 0.
std::uint64_t& ZNTE_CompositionStyle::GetRuleStrokeInfo(std::uint64_t& stroke, bool above, TE::RuleInfo* paint,
                                                        double* weight, TE::RuleInfo* secondPaint) {
    std::int32_t type = 0;
    bool16 on = 0;
    VXReal w = 0.0;
    VXPaintInfo paintInfo{0, 0, 0}, gapInfo{0, 0, 0};
    if (fHost)
        fHost->GetRuleStroke(above ? 1 : 0, &type, &on, &w, &paintInfo.color, &paintInfo.swatch, &paintInfo.tint,
                             &gapInfo.color, &gapInfo.swatch, &gapInfo.tint);
    // The stroke type in the low half and the on switch above it.
    stroke = static_cast<std::uint32_t>(type) | (static_cast<std::uint64_t>(on != 0) << 32);
    if (paint) *paint = ZNTEConvert_Paint(paintInfo);
    if (weight) *weight = w.Value();
    if (secondPaint) *secondPaint = ZNTEConvert_Paint(gapInfo);
    return stroke;
}

bool ZNTE_CompositionStyle::GetRuleGeometry(bool above, double* a, double* b, double* c, double* d) {
    // The weight comes from the stroke query, not from the extents. This runs before the host
    // check because GetRuleStrokeInfo has its own and sets d to 0.0 when there is no host.
    if (d) {
        std::uint64_t stroke = 0;
        GetRuleStrokeInfo(stroke, above, nullptr, d, nullptr);
    }
    if (!fHost) {
        CopyTriple(0.0, 0.0, 0.0, a, b, c);
        return false;
    }
    VXReal x = 0.0, y = 0.0, z = 0.0;
    // An output the caller left out is passed to the host as null as well, so only the wanted
    // extents are requested. The result comes from this call alone; the weight in d has no
    // influence on it.
    const bool16 has = fHost->GetRuleExtents(above ? 1 : 0, a ? &x : nullptr, b ? &y : nullptr, c ? &z : nullptr);
    CopyTriple(x, y, z, a, b, c);
    return has != 0;
}

bool ZNTE_CompositionStyle::GetCompositionSwitch() { return fHost && fHost->GetCompositionSwitch() != 0; }

std::int32_t ZNTE_CompositionStyle::GetFeatureCount() {
    return fHost ? static_cast<std::int32_t>(fHost->GetFeatures().size()) : 0;
}

const std::uint32_t* ZNTE_CompositionStyle::GetFeature(std::int32_t index, std::uint32_t* value) {
    if (!fHost) return nullptr;
    const auto& features = fHost->GetFeatures();
    if (index < 0 || static_cast<std::size_t>(index) >= features.size()) return nullptr;
    const auto& f = features[static_cast<std::size_t>(index)];
    if (value) *value = f.second;
    // Points at the tag inside the host's feature list, so the caller does not own it and must not
    // keep it beyond that list.
    return &f.first;
}

// Only the tag is compared: a feature listed with value 0 still counts as present.
bool ZNTE_CompositionStyle::HasFeature(std::uint32_t tag) {
    if (!fHost) return false;
    for (const auto& f : fHost->GetFeatures())
        if (f.first == tag) return true;
    return false;
}

const std::vector<TE::NestedLineStyle>& ZNTE_CompositionStyle::GetNestedLineStyles() {
    if (fHost) {
        const auto& host = fHost->GetNestedStyles();
        // After a Bind the copy is empty, so a host with 2 styles gives 2 != 0 and is converted on
        // the first call; later calls find 2 == 2 and reuse the copy. A host with no styles needs
        // no conversion.
        if (host.size() != fNested.size()) fNested = ZNTEConvert_Pair<TE::NestedLineStyle>(host);
    }
    return fNested;
}

// --- justification ------------------------------------------------------------------------------------

void ZNTE_JustificationStyle::Bind(IJustificationAttributes* adopted) {
    fHost.Bind(adopted);
    SetHostInterface(adopted);
    fBound = true;
}

double ZNTE_JustificationStyle::GetWordSpaceWidth() { return fHost ? fHost->GetWordSpaceWidth().Value() : 0.0; }
double ZNTE_JustificationStyle::GetTracking(bool vertical) {
    return fHost ? fHost->GetTracking(vertical ? 1 : 0).Value() : 0.0;
}
double ZNTE_JustificationStyle::GetShapingValue() { return fHost ? fHost->GetShapingValue().Value() : 0.0; }

void ZNTE_JustificationStyle::GetWordSpacing(double* minimum, double* desired, double* maximum) {
    // The host receives the addresses of three locals, here and in the two methods below, so a
    // null output from the caller never reaches it.
    VXReal a = 0.0, b = 0.0, c = 0.0;
    if (fHost) fHost->GetWordSpacing(&a, &b, &c);
    CopyTriple(a, b, c, minimum, desired, maximum);
}

void ZNTE_JustificationStyle::GetLetterSpacing(double* minimum, double* desired, double* maximum) {
    VXReal a = 0.0, b = 0.0, c = 0.0;
    if (fHost) fHost->GetLetterSpacing(&a, &b, &c);
    CopyTriple(a, b, c, minimum, desired, maximum);
}

void ZNTE_JustificationStyle::GetGlyphScaling(double* minimum, double* desired, double* maximum) {
    VXReal a = 0.0, b = 0.0, c = 0.0;
    if (fHost) fHost->GetGlyphScaling(&a, &b, &c);
    CopyTriple(a, b, c, minimum, desired, maximum);
}

double ZNTE_JustificationStyle::GetLetterSpacingLowerLimit() {
    return fHost ? fHost->GetLetterSpacingLowerLimit().Value() : 0.0;
}
double ZNTE_JustificationStyle::GetLetterSpacingUpperLimit() {
    return fHost ? fHost->GetLetterSpacingUpperLimit().Value() : 0.0;
}

bool ZNTE_JustificationStyle::AllowsLigatures(bool vertical) {
    if (!fHost || !fHost->GetLigaturesAllowed(vertical ? 1 : 0)) return false;
    // The same attribute object's mojikumi settings must allow them too.
    IVXUnknown* mojikumi = fHost->QueryInterface(IID_IMOJIKUMIATTRIBUTES);
    // An attribute object without mojikumi settings has nothing further to object to, so the
    // justification setting checked above decides alone.
    if (!mojikumi) return true;
    const bool allowed = static_cast<IMojikumiAttributes*>(mojikumi)->GetMojikumiLigatures(vertical ? 1 : 0) != 0;
    // Gives back the reference obtained from QueryInterface. The answer is read into a local
    // first, since the pointer must not be used after this.
    mojikumi->Release();
    return allowed;
}

std::uint32_t ZNTE_JustificationStyle::GetJustificationMethod() {
    return ZNTEConvert_Range7(fHost ? fHost->GetJustificationMethod() : 0);
}

double ZNTE_JustificationStyle::GetJustificationValue(double lineWidth, double availableWidth) {
    return fHost ? fHost->GetRagDemerits(lineWidth, availableWidth).Value() : 0.0;
}

double ZNTE_JustificationStyle::GetPairValue(std::uint32_t previousFitness, std::uint32_t fitness, double sizeMeasure) {
    if (!fHost) return 0.0;
    // Both fitness classes go through the Range6 conversion before they reach the host; the size
    // measure is passed as it is.
    return fHost
        ->GetFitnessDemerits(static_cast<std::int32_t>(ZNTEConvert_Range6(static_cast<std::int32_t>(previousFitness))),
                             static_cast<std::int32_t>(ZNTEConvert_Range6(static_cast<std::int32_t>(fitness))),
                             sizeMeasure)
        .Value();
}

double ZNTE_JustificationStyle::GetKashidaWidth() { return fHost ? fHost->GetKashidaWidth().Value() : 0.0; }

// --- hyphenation -------------------------------------------------------------------------------------------

void ZNTE_HyphenationStyle::Bind(IHyphenationAttributes* adopted) {
    fHost.Bind(adopted);
    SetHostInterface(adopted);
    // GetLanguage asks the host only while no language is held, so a language left here would go
    // on answering for the previous host.
    fLanguage.Bind(nullptr);
    fBound = true;
}

std::int16_t ZNTE_HyphenationStyle::GetAfterFirst() { return fHost ? fHost->GetAfterFirst() : 0; }
std::int16_t ZNTE_HyphenationStyle::GetBeforeLast() { return fHost ? fHost->GetBeforeLast() : 0; }
std::int16_t ZNTE_HyphenationStyle::GetMinimumWordLength() { return fHost ? fHost->GetMinimumWordLength() : 0; }
// The value is the host's hyphenation zone.
double ZNTE_HyphenationStyle::GetHyphenationValue() { return fHost ? fHost->GetHyphenationZone().Value() : 0.0; }
std::int16_t ZNTE_HyphenationStyle::GetConsecutiveHyphenLimit() {
    return fHost ? fHost->GetConsecutiveHyphenLimit() : 0;
}
std::uint32_t ZNTE_HyphenationStyle::GetHyphenationMode() {
    return ZNTEConvert_Range4(fHost ? fHost->GetHyphenationMode() : 0);
}
std::uint32_t ZNTE_HyphenationStyle::GetHyphenatorOption() {
    return ZNTEConvert_Range4(fHost ? fHost->GetHyphenatorOption() : 0);
}
bool ZNTE_HyphenationStyle::GetHyphenationFlag() { return fHost && fHost->GetHyphenateCapitalizedWords() != 0; }
double ZNTE_HyphenationStyle::GetHyphenPenaltyWeight() { return fHost ? fHost->GetHyphenWeight().Value() : 0.0; }
// The second weight applies to the hyphen of the last word, the first one to hyphens in general.
double ZNTE_HyphenationStyle::GetSecondPenaltyWeight() {
    return fHost ? fHost->GetLastWordHyphenWeight().Value() : 0.0;
}
// The first switch concerns a hyphen on the last line, the second a hyphen at the end of a parcel.
bool ZNTE_HyphenationStyle::IsFirstPenaltySwitchOn() { return fHost && fHost->GetAvoidLastLineHyphen() != 0; }
bool ZNTE_HyphenationStyle::IsSecondPenaltySwitchOn() { return fHost && fHost->GetAvoidParcelEndHyphen() != 0; }

// The host is asked at the first request, not in Bind, and fLanguage adopts the reference that
// QueryLanguage returns. Once a language is held, later calls skip the query.
TE::ILanguage* ZNTE_HyphenationStyle::GetLanguage() {
    // Asked again on every call while the host has given no language.
    if (!fLanguage.Host() && fHost) fLanguage.Bind(fHost->QueryLanguage());
    return &fLanguage;
}

// --- right-to-left scripts ---------------------------------------------------------------------------------

void ZNTE_DrawingStyleYV::Bind(IScriptAttributes* adopted) {
    fHost.Bind(adopted);
    SetHostInterface(adopted);
    fBound = true;
}

// A missing host is converted from -1, where the other converted getters use 0, so it stays
// distinct from a host that answers 0.
std::uint32_t ZNTE_DrawingStyleYV::GetDigitType() { return ZNTEConvert_ScriptOption(fHost ? fHost->GetDigitType() : -1); }
std::uint32_t ZNTE_DrawingStyleYV::GetCharacterDirection() {
    return ZNTEConvert_Range3(fHost ? fHost->GetCharacterDirection() : 0);
}
double ZNTE_DrawingStyleYV::GetDiacriticOffsetX() { return fHost ? fHost->GetDiacriticOffsetX().Value() : 0.0; }
double ZNTE_DrawingStyleYV::GetDiacriticOffsetY() { return fHost ? fHost->GetDiacriticOffsetY().Value() : 0.0; }
// The special width is the host's narrow space width.
double ZNTE_DrawingStyleYV::GetSpecialWidthValue() { return fHost ? fHost->GetNarrowSpaceWidth().Value() : 0.0; }

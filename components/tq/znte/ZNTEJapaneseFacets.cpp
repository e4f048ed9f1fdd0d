/*
 * Answers the engine's questions about Japanese typesetting by reading the host's attribute
 * interfaces. A facet is first given its host interfaces through Bind, which takes over the
 * references; after that its getters turn host flags, reals and mode numbers into engine values,
 * with a fixed fallback where no interface is held. Three results are kept instead of being read
 * anew: the ruby font, the mojikumi table and the kinsoku table. They are looked up on request and
 * dropped by the next Bind, so whatever a caller learned from them does not carry over a rebind.
 */
#include "ZNTEJapaneseFacets.h"

#include "IDataBase.h"
#include "InterfacePtr.h"
#include "TEUTF16String.h"
#include "VXObjectModel.h"
#include "ZNTEConvert.h"

// --- grid, vertical text, warichu -------------------------------------------------------------------

void ZNTE_GridRelatedStyle::Bind(IGridAttributes* adopted) {
    // The counted holder takes the new reference and releases the old one, while the base class
    // keeps the same pointer uncounted. Both must change together, or GetHostInterface could hand
    // out an interface that this facet no longer keeps alive.
    fHost.Bind(adopted);
    SetHostInterface(adopted);
    // Set even when the adopted pointer is null: it records that Bind has run, not that a host
    // interface is there. That is why the getters test fHost and not this flag.
    fBound = true;
}

std::int16_t ZNTE_GridRelatedStyle::GetJidori() { return fHost ? fHost->GetJidori() : 0; }
std::int16_t ZNTE_GridRelatedStyle::GetGridCount() { return fHost ? fHost->GetGridCount() : 0; }
bool ZNTE_GridRelatedStyle::IsGridOn() { return fHost && fHost->GetGridOn() != 0; }
// The fallback 0 passes through the same converter as a host value, so the engine gets a converted
// mode in both cases.
std::uint32_t ZNTE_GridRelatedStyle::GetGridMode() { return ZNTEConvert_Range8(fHost ? fHost->GetGridMode() : 0); }
bool ZNTE_GridRelatedStyle::GetGridSwitch() { return fHost && fHost->GetGridSwitch() != 0; }
bool ZNTE_GridRelatedStyle::UsesScaledMetrics() { return fHost && fHost->GetScaledMetrics() != 0; }
bool ZNTE_GridRelatedStyle::UsesGridSpacing() { return fHost && fHost->GetGridSpacing() != 0; }

void ZNTE_VerticalRelatedStyle::Bind(IVerticalAttributes* adopted) {
    fHost.Bind(adopted);
    SetHostInterface(adopted);
    fBound = true;
}

bool ZNTE_VerticalRelatedStyle::IsUprightRun() { return fHost && fHost->GetUprightRun() != 0; }
std::int16_t ZNTE_VerticalRelatedStyle::GetVerticalCount() { return fHost ? fHost->GetVerticalCount() : 0; }
bool ZNTE_VerticalRelatedStyle::GetVerticalFlag() { return fHost && fHost->GetVerticalFlag() != 0; }
bool ZNTE_VerticalRelatedStyle::SkipsGridSpacing() { return fHost && fHost->GetSkipGridSpacing() != 0; }
double ZNTE_VerticalRelatedStyle::GetUprightOffsetA() { return fHost ? fHost->GetUprightOffsetA().Value() : 0.0; }
double ZNTE_VerticalRelatedStyle::GetUprightOffsetB() { return fHost ? fHost->GetUprightOffsetB().Value() : 0.0; }

void ZNTE_WarichuStyle::Bind(IWarichuAttributes* adopted) {
    fHost.Bind(adopted);
    SetHostInterface(adopted);
    fBound = true;
}

bool ZNTE_WarichuStyle::IsWarichu() { return fHost && fHost->GetWarichu() != 0; }
// Hands the flag to the host as 1 or 0 and returns the host's answer unconverted.
std::int32_t ZNTE_WarichuStyle::GetWarichuValue(bool value) { return fHost ? fHost->SwitchWarichu(value ? 1 : 0) : 0; }
std::int16_t ZNTE_WarichuStyle::GetLineCount() { return fHost ? fHost->GetLineCount() : 0; }
// The fallback is 1.0 and not 0.0, because a scale of 1.0 leaves a size as it is, while 0.0 would
// reduce it to nothing.
double ZNTE_WarichuStyle::GetWarichuScale() { return fHost ? fHost->GetWarichuScale().Value() : 1.0; }
// Shares the converter for paragraph alignment, so a change to that mapping also reaches warichu.
std::uint32_t ZNTE_WarichuStyle::GetAlignment() {
    return ZNTEConvert_ParagraphAlignment(fHost ? fHost->GetWarichuAlignment() : 0);
}
std::int16_t ZNTE_WarichuStyle::GetMinCharsBeforeBreak() { return fHost ? fHost->GetMinCharsBeforeBreak() : 0; }
std::int16_t ZNTE_WarichuStyle::GetMinCharsAfterBreak() { return fHost ? fHost->GetMinCharsAfterBreak() : 0; }

// --- kenten and ruby --------------------------------------------------------------------------------

void ZNTE_KentenRubyStyle::Bind(IKentenAttributes* kenten, IRubyAttributes* ruby) {
    fKenten.Bind(kenten);
    fRuby.Bind(ruby);
    SetHostInterface(kenten);
    SetSecondaryHost(ruby);
    // The kept ruby font was looked up from the previous attributes. GetRubyFont returns early
    // once a font is present, so without this step the old font would survive the rebind.
    fRubyFont.Clear();
    fBound = true;
}

bool ZNTE_KentenRubyStyle::EqualsRuby(TE::IKentenRubyStyle* other) {
    // The cast gives null both for a null argument and for an engine object of another class; the
    // comparison then gets null as its second interface.
    auto* o = dynamic_cast<ZNTE_KentenRubyStyle*>(other);
    return AttributeBossUtilities::SingleInterfaceEqual(fRuby.get(), o ? o->Ruby() : nullptr, IID_IRUBYATTRIBUTES);
}

bool ZNTE_KentenRubyStyle::HasRuby() { return fRuby && fRuby->GetHasRuby() != 0; }
bool ZNTE_KentenRubyStyle::GetRubySwitch() { return fRuby && fRuby->GetRubySwitch() != 0; }
double ZNTE_KentenRubyStyle::GetRubyRealA() { return fRuby ? fRuby->GetRubyXOffset().Value() : 0.0; }
double ZNTE_KentenRubyStyle::GetRubyRealB() { return fRuby ? fRuby->GetRubyYOffset().Value() : 0.0; }
// The scales fall back to -1.0, as the ruby size does, while the offsets fall back to 0.0. A
// caller can thus tell a missing scale from a real one.
double ZNTE_KentenRubyStyle::GetRubyXScale() { return fRuby ? fRuby->GetRubyXScale().Value() : -1.0; }
double ZNTE_KentenRubyStyle::GetRubyYScale() { return fRuby ? fRuby->GetRubyYScale().Value() : -1.0; }

namespace {

// The family object of a family id in the document's database (counted); null without either.
IFontFamily* QueryFamily(IDataBase* database, std::uint32_t familyID) {
    // Id 0 is treated as no family named, which sends GetRubyFont on to the run's own family.
    if (!database || familyID == 0) return nullptr;
    return static_cast<IFontFamily*>(database->Instantiate(familyID, IID_IFONTFAMILY));
}

}  // namespace

// Tries three sources and stops at the first that yields a font: the font's name if the ruby
// family is a single font, then a style of the ruby or run family, then the run's own font. The
// result is never null, so callers must look at its Host() to learn whether a font was found.
TE::IFont* ZNTE_KentenRubyStyle::GetRubyFont() {
    // A font found earlier is reused until Bind clears it. While Host() is null, each call with a
    // ruby interface searches again.
    if (fRubyFont.Host() || !fRuby) return &fRubyFont;
    InterfacePtr<IDrawingStyleAttributes> owner(fRuby.get(), IID_IDRAWINGSTYLEATTRIBUTES);
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IFontServices> services(session, IID_IFONTSERVICES);
    IDataBase* database = owner ? owner->GetDataBase() : nullptr;
    InterfacePtr<IFontFamily> family(QueryFamily(database, fRuby->GetRubyFontFamily()));

    // A family that is one font is found by that font's name.
    InterfacePtr<IHostFont> font;
    // The temporary pointer only tests whether the family supports the interface; its reference is
    // given up before the block runs.
    if (family && services && InterfacePtr<IVXUnknown>(family.get(), IID_ISINGLEFONTFAMILY)) {
        InterfacePtr<IFontNameRecord> record(family.get(), IID_IFONTNAMERECORD);
        InterfacePtr<IFontNameBuilder> names(session, IID_IFONTNAMEBUILDER);
        InterfacePtr<IVXUnknown> glyphlets(session, IID_IGLYPHLETSERVICE);
        if (record && names)
            font.reset(services->QueryFontByName(names->BuildFontName(record.get(), glyphlets.get()), 0,
                                                 1073741824, 0.7, 0));
    }
    // Otherwise the ruby style of the ruby family, or of the run's own family when the ruby
    // settings name none.
    if (!font) {
        VXString style = fRuby->GetRubyFontStyle();
        // The run's family steps in only when the ruby family could not be had. If the ruby family
        // exists but yields no font, the run's font below is the next choice.
        if (!family && owner) family.reset(QueryFamily(database, owner->GetFontFamily()));
        if (family) {
            // An index of 0 or more is a match, and the family's own form of the style name
            // replaces the requested one. Otherwise the requested name is tried as it stands.
            if (const std::int32_t index = family->FindStyle(style); index >= 0) style = family->GetStyleName(index);
            font.reset(family->QueryFont(style, 0, 0.7));
        }
    }
    // A family without that style (or a run outside a document) would leave the ruby unset, its
    // text lost from the page: the run's own font sets it instead.
    if (!font && owner) font.reset(owner->QueryFont());
    // The local font adds a reference of its own, since the InterfacePtr gives up its reference on
    // return. Adopt then moves the contents into the member and leaves the local empty, so nothing
    // is released twice.
    ZNTE_Font filled(font.get(), database);
    fRubyFont.Adopt(filled);
    return &fRubyFont;
}

double ZNTE_KentenRubyStyle::GetRubySize() { return fRuby ? fRuby->GetRubySize().Value() : -1.0; }
bool ZNTE_KentenRubyStyle::UsesRubyFeature() { return fRuby && fRuby->GetRubyFeature() != 0; }
bool ZNTE_KentenRubyStyle::IsAutoScale() { return fRuby && fRuby->GetAutoScale() != 0; }
std::int16_t ZNTE_KentenRubyStyle::GetMaxUprightChars() { return fRuby ? fRuby->GetMaxUprightChars() : 0; }
bool ZNTE_KentenRubyStyle::IsUprightNonDigits() { return fRuby && fRuby->GetUprightNonDigits() != 0; }
bool ZNTE_KentenRubyStyle::UsesUprightWidthFeatures() { return fRuby && fRuby->GetUprightWidthFeatures() != 0; }
// Needed beside the value: GetRubyDrawingValue gives 0.0 for a missing interface as well as for a
// tint of 0.
bool ZNTE_KentenRubyStyle::HasRubyDrawingValue() { return fRuby && fRuby->GetHasRubyTint() != 0; }
double ZNTE_KentenRubyStyle::GetRubyDrawingValue() { return fRuby ? fRuby->GetRubyTint().Value() : 0.0; }
bool ZNTE_KentenRubyStyle::IsRubyOptionSet() { return fRuby && ZNTEConvert_IsNonZero(fRuby->GetRubyType()); }
// The fallback is the host value 1, where the two modes below use 0; it is converted like any host
// value.
std::uint32_t ZNTE_KentenRubyStyle::GetRubyAlignment() { return ZNTEConvert_Range7(fRuby ? fRuby->GetRubyAlignment() : 1); }
std::uint32_t ZNTE_KentenRubyStyle::GetOverhangMode() { return ZNTEConvert_Range6(fRuby ? fRuby->GetOverhangMode() : 0); }
std::uint32_t ZNTE_KentenRubyStyle::GetBaseSpacingMode() {
    return ZNTEConvert_Range5(fRuby ? fRuby->GetBaseSpacingMode() : 0);
}
double ZNTE_KentenRubyStyle::GetMinScale() { return fRuby ? fRuby->GetMinScale().Value() : 0.0; }
bool ZNTE_KentenRubyStyle::IsEdgeFlush() { return fRuby && fRuby->GetEdgeFlush() != 0; }
bool ZNTE_KentenRubyStyle::IsRubyKindOne() { return fRuby && ZNTEConvert_IsOne(fRuby->GetRubyPosition()); }

TE::UTF16String ZNTE_KentenRubyStyle::GetRubyString() {
    return fRuby ? ZNTEConvert_String(fRuby->GetRubyString()) : TE::UTF16String();
}

TE::RuleInfo& ZNTE_KentenRubyStyle::GetRubyRecord(TE::RuleInfo& out, std::int32_t which) {
    // Reset first, so a record the caller uses again carries no old values when there is no ruby
    // interface.
    out = TE::RuleInfo{};
    if (!fRuby) return out;
    // The selector is turned round: which = 0 asks the host for paint 1, while which = 1 and which
    // = 2 both ask for paint 0.
    out = ZNTEConvert_Paint(fRuby->GetRubyPaint(which == 0 ? 1 : 0));
    return out;
}

bool ZNTE_KentenRubyStyle::EqualsKenten(TE::IKentenRubyStyle* other) {
    auto* o = dynamic_cast<ZNTE_KentenRubyStyle*>(other);
    return AttributeBossUtilities::SingleInterfaceEqual(fKenten.get(), o ? o->Kenten() : nullptr,
                                                        IID_IKENTENATTRIBUTES);
}

bool ZNTE_KentenRubyStyle::EqualsKentenKind(TE::IKentenRubyStyle* other) {
    auto* o = dynamic_cast<ZNTE_KentenRubyStyle*>(other);
    IKentenAttributes* theirs = o ? o->Kenten() : nullptr;
    // The same interface, or none on either side, is the same kind without reading it.
    if (theirs == fKenten.get()) return true;
    // At this point just one side can be missing. That counts as different even if the other side
    // reports kind 0, which HasNoKenten treats like a missing interface.
    if (!theirs || !fKenten) return false;
    return theirs->GetKentenKind() == fKenten->GetKentenKind();
}

bool ZNTE_KentenRubyStyle::HasNoKenten() { return !fKenten || fKenten->GetKentenKind() == 0; }

// --- mojikumi -----------------------------------------------------------------------------------------------

void ZNTE_MojikumiStyle::Bind(IMojikumiAttributes* adopted) {
    fHost.Bind(adopted);
    SetHostInterface(adopted);
    // Both tables came from the previous attributes. Dropping them releases the host tables, and
    // the flags make each getter ask the new host once more.
    fMojikumi.Bind(nullptr);
    fKinsoku.Bind(nullptr);
    fAskMojikumi = fAskKinsoku = true;
    fBound = true;
}

TE::IMojikumiTable* ZNTE_MojikumiStyle::GetMojikumiTable() {
    // The flag, not the pointer, marks the query as done, so a host without a table is asked only
    // once per Bind. QueryMojikumiTable's reference is adopted by the member.
    if (fAskMojikumi) {
        fMojikumi.Bind(fHost ? fHost->QueryMojikumiTable() : nullptr);
        fAskMojikumi = false;
    }
    return fMojikumi.Host() ? &fMojikumi : nullptr;
}

// Works like GetMojikumiTable but with its own flag, so asking for one table does not query the
// other.
TE::IKinsokuTable* ZNTE_MojikumiStyle::GetKinsokuTable() {
    if (fAskKinsoku) {
        fKinsoku.Bind(fHost ? fHost->QueryKinsokuTable() : nullptr);
        fAskKinsoku = false;
    }
    return fKinsoku.Host() ? &fKinsoku : nullptr;
}

double ZNTE_MojikumiStyle::GetAkiBefore() { return fHost ? fHost->GetAkiBefore().Value() : -1.0; }
double ZNTE_MojikumiStyle::GetAkiAfter() { return fHost ? fHost->GetAkiAfter().Value() : -1.0; }
double ZNTE_MojikumiStyle::GetGlyphTransformValue() { return fHost ? fHost->GetGlyphTransformValue().Value() : 0.0; }
double ZNTE_MojikumiStyle::GetTsume() { return fHost ? fHost->GetTsume().Value() : 0.0; }
double ZNTE_MojikumiStyle::GetMojikumiReal() { return fHost ? fHost->GetMojikumiReal().Value() : 0.0; }
bool ZNTE_MojikumiStyle::GetMojikumiFlag() { return fHost && fHost->GetMojikumiFlag() != 0; }
bool ZNTE_MojikumiStyle::UsesTsume() { return fHost && fHost->GetUsesTsume() != 0; }
double ZNTE_MojikumiStyle::GetProportionalTsume() { return fHost ? fHost->GetProportionalTsume().Value() : 0.0; }

TE::Matrix& ZNTE_MojikumiStyle::ComputeTsume(TE::Matrix& matrix, bool vertical, double* amount, double widthEm,
                                             TE::Matrix* outMatrix) {
    // Without an interface nothing is adjusted: the matrix stays as it came, its copy goes to
    // outMatrix and the amount is 0.0.
    if (!fHost) {
        if (amount) *amount = 0.0;
        if (outMatrix) *outMatrix = matrix;
        return matrix;
    }
    VXMatrix host = ZNTE_HostMatrix(matrix);
    VXReal a = 0.0;
    // Starts as a copy of the input, so the caller gets the input matrix back if the host leaves
    // this one untouched.
    VXMatrix second = host;
    fHost->ComputeTsume(host, vertical ? 1 : 0, amount ? &a : nullptr, widthEm, outMatrix ? &second : nullptr);
    if (amount) *amount = a.Value();
    if (outMatrix) *outMatrix = ZNTEConvert_Matrix(second);
    // Written last: if outMatrix points to the same object as matrix, the main result is the one
    // that remains.
    matrix = ZNTEConvert_Matrix(host);
    return matrix;
}

bool ZNTE_MojikumiStyle::UsesKanaForms() { return fHost && fHost->GetKanaForms() != 0; }
bool ZNTE_MojikumiStyle::UsesProportionalMetrics() { return fHost && fHost->GetProportionalMetrics() != 0; }
bool ZNTE_MojikumiStyle::UsesItalicForms() { return fHost && fHost->GetItalicForms() != 0; }
// The mode comes from the host's kinsoku mode and the kind below from its hanging mode, which the
// method names do not show.
std::uint32_t ZNTE_MojikumiStyle::GetMojikumiMode() { return ZNTEConvert_Range4(fHost ? fHost->GetKinsokuMode() : 0); }
std::uint32_t ZNTE_MojikumiStyle::GetMojikumiKind() { return ZNTEConvert_Range3(fHost ? fHost->GetHangingMode() : 0); }
std::uint32_t ZNTE_MojikumiStyle::GetGridAlignment() {
    return ZNTEConvert_Range6(fHost ? fHost->GetCharacterAlignmentMode() : 0);
}
bool ZNTE_MojikumiStyle::UsesInseparableRule() { return fHost && fHost->GetInseparableRule() != 0; }
bool ZNTE_MojikumiStyle::UsesNumeralRule() { return fHost && fHost->GetNumeralRule() != 0; }
bool ZNTE_MojikumiStyle::GetMojikumiSwitchA() { return fHost && fHost->GetIdeographicSpaceBreaks() != 0; }
bool ZNTE_MojikumiStyle::GetMojikumiSwitchB() { return fHost && fHost->GetForcedBreaksAnyScript() != 0; }

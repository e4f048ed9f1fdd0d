/*
 * Presents a host attribute object to the engine as a drawing style. Getters forward to the host
 * and fall back to zero, false or null when no host is bound. Sub-objects such as facets, font and
 * font instances are members filled on request, so the pointers handed out belong to the style.
 * Setters that change glyph size or shape also drop the two cached font instances, and the next
 * GetFontInstance asks the host again. Clones are recorded in the style they were made from and
 * are deleted with it.
 */
#include "ZNTEDrawingStyle.h"

#include "IDataBase.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "VXAssert.h"
#include "VXObjectModel.h"
#include "ZNTEConvert.h"

IDrawingStyleAttributes* ZNTE_DrawingStyle::GetHostStyle(TE::IDrawingStyle* style) {
    // dynamic_cast gives null for a null pointer as well as for a foreign style, so this one test
    // covers both.
    auto* s = dynamic_cast<ZNTE_DrawingStyle*>(style);
    return s ? s->Host() : nullptr;
}

IDrawingStyleAttributes* ZNTE_HostStyleOf(TE::IDrawingStyle* style) { return ZNTE_DrawingStyle::GetHostStyle(style); }

ZNTE_DrawingStyle::ZNTE_DrawingStyle(IDrawingStyleAttributes* host, bool addRef) : ZNTE_HostAdapter(host) {
    // A null host is accepted: nothing is referenced, and the methods then answer with their
    // defaults.
    if (host && addRef) host->AddRef();
    fHost.Bind(host);
}

ZNTE_DrawingStyle::~ZNTE_DrawingStyle() {
    // Deleting a clone runs this same destructor on its own clones, so a whole tree of styles goes
    // with its root. Callers must neither delete a clone nor keep it beyond the style it came
    // from.
    for (ZNTE_DrawingStyle* derived : fDerived) delete derived;
    fDerived.clear();
    DropFontInstances();
    fFont.Clear();
    // The facets release their own host interfaces as they end; the attribute object, the first
    // member, goes last.
}

void ZNTE_DrawingStyle::DropFontInstances() {
    // Only the host instances are released. The wrappers are members and stay in place, so a
    // pointer from GetFontInstance remains valid but answers with zeros until GetFontInstance is
    // called again and refills it.
    fHorizontalInstance.Reset();
    fVerticalInstance.Reset();
}

bool ZNTE_DrawingStyle::Equals(TE::IDrawingStyle* other) {
    // Equality means sharing the same host object, not having equal attribute values. Two adapters
    // that both lack a host also compare equal, because null equals null.
    auto* o = dynamic_cast<ZNTE_DrawingStyle*>(other);
    return o && o->fHost.get() == fHost.get();
}

TE::IDrawingStyle* ZNTE_DrawingStyle::Clone() {
    if (!fHost) return nullptr;
    // The duplicate arrives with a reference that the new style adopts, hence the false below.
    // Null comes back when there is no host or the host cannot duplicate it.
    auto* duplicate =
        static_cast<IDrawingStyleAttributes*>(AttributeBossUtilities::AttrDuplicate(fHost.get(), IID_IDRAWINGSTYLEATTRIBUTES));
    if (!duplicate) return nullptr;
    auto* clone = new ZNTE_DrawingStyle(duplicate, false);
    // Every call adds another clone and none is reused, so repeated cloning from a long-lived
    // style keeps adding objects until that style ends.
    fDerived.push_back(clone);
    return clone;
}

template <class Facet, class HostFacet>
Facet* ZNTE_DrawingStyle::Facet_(Facet& facet, VXInterfaceID iid) {
    // HostFacet must be the interface that iid names, since the static_cast checks nothing. The
    // facet is returned even if the host lacks the interface; null means only that the style has
    // no host.
    if (!fHost) return nullptr;
    if (!facet.IsBound()) facet.Bind(static_cast<HostFacet*>(fHost->QueryInterface(iid)));
    return &facet;
}

TE::IBNDrawingStyle* ZNTE_DrawingStyle::GetBNDrawingStyle() {
    if (!fHost) return nullptr;
    // This facet works on the attribute object itself, so no interface is queried and it is simply
    // bound again on each call.
    fBN.Bind(fHost.get());
    return &fBN;
}
TE::ICompositionStyle* ZNTE_DrawingStyle::GetCompositionStyle() {
    return Facet_<ZNTE_CompositionStyle, ICompositionAttributes>(fComposition, IID_ICOMPOSITIONATTRIBUTES);
}
TE::IGridRelatedStyle* ZNTE_DrawingStyle::GetGridRelatedStyle() {
    return Facet_<ZNTE_GridRelatedStyle, IGridAttributes>(fGrid, IID_IGRIDATTRIBUTES);
}
TE::IHyphenationStyle* ZNTE_DrawingStyle::GetHyphenationStyle() {
    return Facet_<ZNTE_HyphenationStyle, IHyphenationAttributes>(fHyphenation, IID_IHYPHENATIONATTRIBUTES);
}
TE::IJustificationStyle* ZNTE_DrawingStyle::GetJustificationStyle() {
    return Facet_<ZNTE_JustificationStyle, IJustificationAttributes>(fJustification, IID_IJUSTIFICATIONATTRIBUTES);
}
TE::IMojikumiStyle* ZNTE_DrawingStyle::GetMojikumiStyle() {
    return Facet_<ZNTE_MojikumiStyle, IMojikumiAttributes>(fMojikumi, IID_IMOJIKUMIATTRIBUTES);
}
TE::IVerticalRelatedStyle* ZNTE_DrawingStyle::GetVerticalRelatedStyle() {
    return Facet_<ZNTE_VerticalRelatedStyle, IVerticalAttributes>(fVertical, IID_IVERTICALATTRIBUTES);
}
TE::IWarichuStyle* ZNTE_DrawingStyle::GetWarichuStyle() {
    return Facet_<ZNTE_WarichuStyle, IWarichuAttributes>(fWarichu, IID_IWARICHUATTRIBUTES);
}
TE::IDrawingStyleYV* ZNTE_DrawingStyle::GetDrawingStyleYV() {
    return Facet_<ZNTE_DrawingStyleYV, IScriptAttributes>(fYV, IID_ISCRIPTATTRIBUTES);
}

TE::IKentenRubyStyle* ZNTE_DrawingStyle::GetKentenRubyStyle() {
    if (!fHost) return nullptr;
    // This facet draws on two host interfaces, kenten and ruby, which is why it cannot go through
    // Facet_; both are queried and bound in one step.
    if (!fKentenRuby.IsBound()) {
        fKentenRuby.Bind(static_cast<IKentenAttributes*>(fHost->QueryInterface(IID_IKENTENATTRIBUTES)),
                         static_cast<IRubyAttributes*>(fHost->QueryInterface(IID_IRUBYATTRIBUTES)));
    }
    return &fKentenRuby;
}

TE::IFontInstance* ZNTE_DrawingStyle::GetFontInstance(bool vertical) {
    if (!fHost) return nullptr;
    ZNTE_FontInstance& instance = vertical ? fVerticalInstance : fHorizontalInstance;
    // Reset adopts the reference that the query returns. If the host has no instance to give, the
    // caller still gets the wrapper, empty, and the next call queries again.
    if (!instance.Host()) instance.Reset(fHost->QueryFontInstance(vertical ? 1 : 0));
    return &instance;
}

TE::IFont* ZNTE_DrawingStyle::GetFont() {
    if (!fHost) return nullptr;
    if (!fFont.Host()) {
        // QueryFont brings one reference and the temporary ZNTE_Font adds a second. Adopt moves
        // the second into fFont, and the InterfacePtr releases the first at the end of the block,
        // which leaves fFont holding exactly one.
        InterfacePtr<IHostFont> font(fHost->QueryFont());
        ZNTE_Font filled(font.get(), fHost->GetDataBase());
        fFont.Adopt(filled);
    }
    return &fFont;
}

namespace {
// The document's font-family list: the root object's document interface names it.
IFontFamilyList* QueryFontFamilyList(IDataBase* database) {
    if (!database) return nullptr;
    InterfacePtr<IDocument> document(
        static_cast<IDocument*>(database->Instantiate(database->GetRootUID(), IID_IDOCUMENT)));
    if (!document) return nullptr;
    // The reference carries its own database, and the list is instantiated from that one rather
    // than from the database passed in. The caller receives the interface and holds it in an
    // InterfacePtr.
    const UIDRef list = document->GetFontFamilyList();
    IDataBase* listDatabase = list.GetDataBase();
    return listDatabase ? static_cast<IFontFamilyList*>(listDatabase->Instantiate(list.GetUID(), IID_IFONTFAMILYLIST))
                        : nullptr;
}
}  // namespace

TE::IDrawingStyle* ZNTE_DrawingStyle::CloneWithFont(TE::FontHandle font) {
    if (!fHost) return nullptr;
    TE::IFont* own = GetFont();
    // No font asked for, or the font already set: the style itself is the answer. A caller can
    // therefore tell by comparing pointers whether a clone was made, and deletes the result in
    // neither case.
    if (!font || (own && own->GetFontHandle() == font)) return this;
    // The clone is set in the font through the session's font services and the document's
    // font-family list; without them there is no way to name the font, and the style stays as it is.
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IFontServices> services(session ? static_cast<IFontServices*>(session->QueryInterface(IID_IFONTSERVICES))
                                                 : nullptr);
    InterfacePtr<IFontFamilyList> families(QueryFontFamilyList(fHost->GetDataBase()));
    if (!VX_ASSERT(services && families, "ZNTE_DrawingStyle::CloneWithFont: no font services or font-family list"))
        return this;
    // The host font is looked up before cloning, so a handle that cannot be resolved leaves no
    // unused clone behind in fDerived.
    InterfacePtr<IHostFont> hostFont(services->QueryFontFromHandle(font, 0, -1, 0, 0, nullptr));
    if (!VX_ASSERT(hostFont, "ZNTE_DrawingStyle::CloneWithFont: the font services know no font for the handle"))
        return this;
    // Clone creates nothing but ZNTE_DrawingStyle objects, so the static_cast holds.
    auto* clone = static_cast<ZNTE_DrawingStyle*>(Clone());
    if (!clone) return this;
    // Family and style name together select the font. The clone is new and has cached neither a
    // font nor an instance, so nothing has to be dropped after these two calls.
    clone->fHost->SetFontFamily(families->GetFamilyID(hostFont.get(), 0, 1));
    clone->fHost->SetFontStyleName(hostFont->GetStyleName());
    return clone;
}

std::int32_t ZNTE_DrawingStyle::GetFontScript() { return fHost ? fHost->GetFontScript() : 0; }
bool ZNTE_DrawingStyle::KeepsMissingGlyphs() { return fHost && fHost->GetKeepsMissingGlyphs() != 0; }

TE::Matrix& ZNTE_DrawingStyle::GetFontMatrix(TE::Matrix& out) {
    VXMatrix m;
    if (fHost) fHost->GetFontMatrix(m);
    // Without a host, out still gets a value: the converted default VXMatrix, not whatever the
    // caller had in it.
    out = ZNTEConvert_Matrix(m);
    return out;
}

TE::Matrix& ZNTE_DrawingStyle::GetGlyphMatrix(TE::Matrix& out, bool vertical) {
    VXMatrix m;
    if (fHost) fHost->GetGlyphMatrix(m, vertical ? 1 : 0);
    out = ZNTEConvert_Matrix(m);
    return out;
}

void ZNTE_DrawingStyle::SetPointSize(double size) {
    if (fHost) fHost->SetPointSize(size);
    // The cached instances were obtained for the old size, so they must go before the next
    // GetFontInstance.
    DropFontInstances();
}

double ZNTE_DrawingStyle::GetPointSize() { return fHost ? fHost->GetPointSize().Value() : 0.0; }

void ZNTE_DrawingStyle::SetHorizontalScale(double scale) {
    if (fHost) fHost->SetHorizontalScale(scale);
    DropFontInstances();
}

void ZNTE_DrawingStyle::SetVerticalScale(double scale) {
    if (fHost) fHost->SetVerticalScale(scale);
    DropFontInstances();
}

void ZNTE_DrawingStyle::SetFontGeometryValue(double value) {
    // The value is handed to the host as its skew.
    if (fHost) fHost->SetSkew(value);
    DropFontInstances();
}

double ZNTE_DrawingStyle::GetHorizontalScale() { return fHost ? fHost->GetHorizontalScale().Value() : 0.0; }
double ZNTE_DrawingStyle::GetVerticalScale() { return fHost ? fHost->GetVerticalScale().Value() : 0.0; }
double ZNTE_DrawingStyle::GetTransformAmount() { return fHost ? fHost->GetTransformAmount().Value() : 0.0; }

TE::RuleInfo& ZNTE_DrawingStyle::GetRuleInfo(TE::RuleInfo& out, std::int32_t which) {
    out = TE::RuleInfo{};
    if (!fHost) return out;
    // The numbering is turned round here: which 0 asks the host for paint 1, and any other value
    // asks for paint 0.
    out = ZNTEConvert_Paint(fHost->GetPaint(which == 0 ? 1 : 0));
    return out;
}

double ZNTE_DrawingStyle::GetDrawingValue() { return fHost ? fHost->GetDrawingValue().Value() : 0.0; }

void ZNTE_DrawingStyle::SetLeading(double leading) {
    // Unlike the size and scale setters, this one keeps the cached font instances.
    if (fHost) fHost->SetLeading(leading);
}

double ZNTE_DrawingStyle::GetLeading() { return fHost ? fHost->GetLeading().Value() : 0.0; }
double ZNTE_DrawingStyle::GetAutoLeading() { return fHost ? fHost->GetAutoLeading().Value() : 0.0; }
bool ZNTE_DrawingStyle::IsAutoLeading() { return fHost && fHost->GetIsAutoLeading() != 0; }
double ZNTE_DrawingStyle::GetBaselineShift() { return fHost ? fHost->GetBaselineShift().Value() : 0.0; }
std::int32_t ZNTE_DrawingStyle::GetCharacterAlignment() {
    // Without a host the fallback 0 still goes through the converter, so the result is the
    // engine's value for host 0 and not necessarily 0 itself. The next two getters do the same.
    return static_cast<std::int32_t>(ZNTEConvert_CharacterAlignment(fHost ? fHost->GetCharacterAlignment() : 0));
}
std::int32_t ZNTE_DrawingStyle::GetCapitalization() {
    return static_cast<std::int32_t>(ZNTEConvert_Range5(fHost ? fHost->GetCapitalization() : 0));
}
std::int32_t ZNTE_DrawingStyle::GetCharacterPosition() {
    return static_cast<std::int32_t>(ZNTEConvert_Range7(fHost ? fHost->GetCharacterPosition() : 0));
}
std::uint32_t ZNTE_DrawingStyle::GetSpecialGlyph() { return fHost ? fHost->GetSpecialGlyph() : 0; }
std::uint32_t ZNTE_DrawingStyle::GetSpaceGlyph() { return fHost ? fHost->GetSpaceGlyph() : 0; }
double ZNTE_DrawingStyle::GetEmSize(bool vertical) { return fHost ? fHost->GetEmSize(vertical ? 1 : 0).Value() : 0.0; }
double ZNTE_DrawingStyle::GetEnSpaceWidth(bool vertical) {
    return fHost ? fHost->GetEnSpaceWidth(vertical ? 1 : 0).Value() : 0.0;
}
double ZNTE_DrawingStyle::GetSpaceWidth() { return fHost ? fHost->GetSpaceWidth().Value() : 0.0; }
double ZNTE_DrawingStyle::GetBreakCharWidth() { return fHost ? fHost->GetBreakCharWidth().Value() : 0.0; }

bool ZNTE_DrawingStyle::EqualsForShaping(TE::IDrawingStyle* other, bool flag) {
    IDrawingStyleAttributes* o = ZNTE_HostStyleOf(other);
    // Both sides need a host. Two styles without one are unequal here, although Equals calls them
    // equal; the two comparisons below follow the same rule.
    return fHost && o && fHost->EqualsForShaping(o, flag ? 1 : 0) != 0;
}

bool ZNTE_DrawingStyle::EqualsForRun(TE::IDrawingStyle* other) {
    IDrawingStyleAttributes* o = ZNTE_HostStyleOf(other);
    return fHost && o && fHost->EqualsForRun(o) != 0;
}

bool ZNTE_DrawingStyle::EqualsForShapingRun(TE::IDrawingStyle* other, bool flag) {
    IDrawingStyleAttributes* o = ZNTE_HostStyleOf(other);
    return fHost && o && fHost->EqualsForShapingRun(o, flag ? 1 : 0) != 0;
}

double ZNTE_DrawingStyle::GetEmBoxStart(bool vertical, bool flag) {
    return fHost ? fHost->GetEmBoxStart(vertical ? 1 : 0, flag ? 1 : 0).Value() : 0.0;
}
double ZNTE_DrawingStyle::GetEmBoxEnd(bool vertical, bool flag) {
    return fHost ? fHost->GetEmBoxEnd(vertical ? 1 : 0, flag ? 1 : 0).Value() : 0.0;
}
double ZNTE_DrawingStyle::GetIcfBoxStart(bool vertical, bool flag) {
    return fHost ? fHost->GetIcfBoxStart(vertical ? 1 : 0, flag ? 1 : 0).Value() : 0.0;
}
double ZNTE_DrawingStyle::GetIcfBoxEnd(bool vertical, bool flag) {
    return fHost ? fHost->GetIcfBoxEnd(vertical ? 1 : 0, flag ? 1 : 0).Value() : 0.0;
}

void ZNTE_DrawingStyle::SwitchToSymbolFont() {
    if (fHost) fHost->SwitchToSymbolFont();
    DropFontInstances();
}

IVXUnknown* TE::HostStyleOf(TE::IDrawingStyle* style) { return ZNTE_GetHostInterface(style); }

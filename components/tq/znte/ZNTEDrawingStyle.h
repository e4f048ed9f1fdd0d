#pragma once
// ZNTE_DrawingStyle: the engine's view (TE::IDrawingStyle) of one host attribute object. Every
// attribute is read live from the host; the style keeps only objects: its ten facets (bound to
// their host interfaces on first request), its font and two font instances, and the styles cloned
// from it, which it owns.

#include "ITextAttributes.h"
#include "TEDrawingStyle.h"
#include "ZNTEFont.h"
#include "ZNTEHostAdapter.h"
#include "ZNTEHostRef.h"
#include "ZNTEJapaneseFacets.h"
#include "ZNTEBNDrawingStyle.h"
#include "ZNTEParagraphFacets.h"

#include <vector>

class ZNTE_DrawingStyle final : public TE::IDrawingStyle, public ZNTE_HostAdapter {
public:
    // addRef true: the style adds a reference of its own (it borrows the caller's object); false:
    // it adopts the reference the caller holds. Either way it releases one when it ends.
    ZNTE_DrawingStyle(IDrawingStyleAttributes* host, bool addRef);
    ~ZNTE_DrawingStyle();
    ZNTE_DrawingStyle(const ZNTE_DrawingStyle&) = delete;
    ZNTE_DrawingStyle& operator=(const ZNTE_DrawingStyle&) = delete;

    IDrawingStyleAttributes* Host() const { return fHost.get(); }
    // The host drawing style behind an engine style: null for null or a style that is no adapter.
    static IDrawingStyleAttributes* GetHostStyle(TE::IDrawingStyle* style);
    std::size_t DerivedCount() const { return fDerived.size(); }

    bool Equals(TE::IDrawingStyle* other) override;
    TE::IDrawingStyle* Clone() override;
    TE::IBNDrawingStyle* GetBNDrawingStyle() override;
    TE::ICompositionStyle* GetCompositionStyle() override;
    TE::IGridRelatedStyle* GetGridRelatedStyle() override;
    TE::IHyphenationStyle* GetHyphenationStyle() override;
    TE::IJustificationStyle* GetJustificationStyle() override;
    TE::IKentenRubyStyle* GetKentenRubyStyle() override;
    TE::IMojikumiStyle* GetMojikumiStyle() override;
    TE::IVerticalRelatedStyle* GetVerticalRelatedStyle() override;
    TE::IWarichuStyle* GetWarichuStyle() override;
    TE::IDrawingStyleYV* GetDrawingStyleYV() override;
    TE::IFontInstance* GetFontInstance(bool vertical) override;
    TE::IFont* GetFont() override;
    TE::IDrawingStyle* CloneWithFont(TE::FontHandle font) override;
    std::int32_t GetFontScript() override;
    bool KeepsMissingGlyphs() override;
    TE::Matrix& GetFontMatrix(TE::Matrix& out) override;
    TE::Matrix& GetGlyphMatrix(TE::Matrix& out, bool vertical) override;
    void SetPointSize(double size) override;
    double GetPointSize() override;
    void SetHorizontalScale(double scale) override;
    void SetVerticalScale(double scale) override;
    void SetFontGeometryValue(double value) override;
    double GetHorizontalScale() override;
    double GetVerticalScale() override;
    double GetTransformAmount() override;
    TE::RuleInfo& GetRuleInfo(TE::RuleInfo& out, std::int32_t which) override;
    double GetDrawingValue() override;
    void SetLeading(double leading) override;
    double GetLeading() override;
    double GetAutoLeading() override;
    bool IsAutoLeading() override;
    double GetBaselineShift() override;
    std::int32_t GetCharacterAlignment() override;
    std::int32_t GetCapitalization() override;
    std::int32_t GetCharacterPosition() override;
    std::uint32_t GetSpecialGlyph() override;
    std::uint32_t GetSpaceGlyph() override;
    double GetEmSize(bool vertical) override;
    double GetEnSpaceWidth(bool vertical) override;
    double GetSpaceWidth() override;
    double GetBreakCharWidth() override;
    bool EqualsForShaping(TE::IDrawingStyle* other, bool flag) override;
    bool EqualsForRun(TE::IDrawingStyle* other) override;
    bool EqualsForShapingRun(TE::IDrawingStyle* other, bool flag) override;
    double GetEmBoxStart(bool vertical, bool flag) override;
    double GetEmBoxEnd(bool vertical, bool flag) override;
    double GetIcfBoxStart(bool vertical, bool flag) override;
    double GetIcfBoxEnd(bool vertical, bool flag) override;
    void SwitchToSymbolFont() override;

private:
    void DropFontInstances();
    template <class Facet, class HostFacet>
    Facet* Facet_(Facet& facet, VXInterfaceID iid);

    ZNTE_HostRef<IDrawingStyleAttributes> fHost;  // first: released after every facet
    ZNTE_BNDrawingStyle fBN;
    ZNTE_CompositionStyle fComposition;
    ZNTE_GridRelatedStyle fGrid;
    ZNTE_HyphenationStyle fHyphenation;
    ZNTE_JustificationStyle fJustification;
    ZNTE_KentenRubyStyle fKentenRuby;
    ZNTE_MojikumiStyle fMojikumi;
    ZNTE_WarichuStyle fWarichu;
    ZNTE_VerticalRelatedStyle fVertical;
    ZNTE_DrawingStyleYV fYV;
    ZNTE_Font fFont;
    ZNTE_FontInstance fHorizontalInstance;
    ZNTE_FontInstance fVerticalInstance;
    std::vector<ZNTE_DrawingStyle*> fDerived;
};

// The host attribute object behind an engine style (null for a null style or one that is no
// ZNTE_DrawingStyle).
IDrawingStyleAttributes* ZNTE_HostStyleOf(TE::IDrawingStyle* style);

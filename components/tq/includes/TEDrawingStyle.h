#pragma once
// The engine's one view of the attributes of a run of text. Every attribute is read live from the
// host; the style caches only objects: its ten facets, its font and two font instances, its
// tables and the styles cloned from it, all of which it owns. The scanner or facet that made a
// style owns it, so there is no virtual destructor.

#include <cstdint>

#include "TEForward.h"
#include "TEJapaneseFacets.h"
#include "TEParagraphFacets.h"

class IVXUnknown;

namespace TE {

class IDrawingStyle {
public:
    // True when the other style wraps the same host attributes.
    virtual bool Equals(IDrawingStyle* other) = 0;
    // A derived style over a duplicate of the attributes, owned by this style; null for a style
    // without attributes. Style filters clone before they change size or scales.
    virtual IDrawingStyle* Clone() = 0;

    // Facets: made on first request and owned by the style; null for a style without attributes.
    virtual IBNDrawingStyle* GetBNDrawingStyle() = 0;
    virtual ICompositionStyle* GetCompositionStyle() = 0;
    virtual IGridRelatedStyle* GetGridRelatedStyle() = 0;
    virtual IHyphenationStyle* GetHyphenationStyle() = 0;
    virtual IJustificationStyle* GetJustificationStyle() = 0;
    virtual IKentenRubyStyle* GetKentenRubyStyle() = 0;
    virtual IMojikumiStyle* GetMojikumiStyle() = 0;
    virtual IVerticalRelatedStyle* GetVerticalRelatedStyle() = 0;
    virtual IWarichuStyle* GetWarichuStyle() = 0;
    virtual IDrawingStyleYV* GetDrawingStyleYV() = 0;

    // The font instance for the direction, cached until a size or scale setter drops it.
    virtual IFontInstance* GetFontInstance(bool vertical) = 0;
    virtual IFont* GetFont() = 0;
    // This style when the handle is null or its own font's; else a clone set in that font.
    virtual IDrawingStyle* CloneWithFont(FontHandle font) = 0;
    // Writing script of the run's font; 1, 2, 3 and 25 are the CJK scripts.
    virtual std::int32_t GetFontScript() = 0;
    // True: missing glyphs stay missing. The break search marks a candidate after such a run
    // (the engine's break mark).
    virtual bool KeepsMissingGlyphs() = 0;
    virtual Matrix& GetFontMatrix(Matrix& out) = 0;
    // The matrix by which a glyph of the run is drawn in that direction.
    virtual Matrix& GetGlyphMatrix(Matrix& out, bool vertical) = 0;
    // The setters of size and scales drop the cached font instances.
    virtual void SetPointSize(double size) = 0;
    virtual double GetPointSize() = 0;
    virtual void SetHorizontalScale(double scale) = 0;
    virtual void SetVerticalScale(double scale) = 0;
    // Sets a third real attribute of the font geometry (the host's).
    virtual void SetFontGeometryValue(double value) = 0;
    virtual double GetHorizontalScale() = 0;
    virtual double GetVerticalScale() = 0;
    // Non-zero sends tsume side bearings through the glyph matrix.
    virtual double GetTransformAmount() = 0;
    // The rule paint for the selector (which = 1 for the default paint of paragraph rules).
    virtual RuleInfo& GetRuleInfo(RuleInfo& out, std::int32_t which) = 0;
    // A real of the host style; the ruby layout's fallback drawing value.
    virtual double GetDrawingValue() = 0;
    // Sets the leading; the cached font instances stay.
    virtual void SetLeading(double leading) = 0;
    virtual double GetLeading() = 0;
    // Factor of the point size that gives the leading when auto leading is on.
    virtual double GetAutoLeading() = 0;
    virtual bool IsAutoLeading() = 0;
    // Vertical offset of the run's baseline.
    virtual double GetBaselineShift() = 0;
    // CJK character alignment 0..5: 0 baseline, 1 em-box centre, 2 and 3 one em-box side each,
    // 4 and 5 one ideographic-face side each.
    virtual std::int32_t GetCharacterAlignment() = 0;
    // 0 none, 1 small caps, 2 all caps, 3 all small caps, 4 lower case.
    virtual std::int32_t GetCapitalization() = 0;
    // Character position 0..6; 1 and 2 take their size from the font matrix.
    virtual std::int32_t GetCharacterPosition() = 0;
    // Glyph used for U+001A and U+FFFD.
    virtual std::uint32_t GetSpecialGlyph() = 0;
    virtual std::uint32_t GetSpaceGlyph() = 0;
    virtual double GetEmSize(bool vertical) = 0;
    // Width of U+2002.
    virtual double GetEnSpaceWidth(bool vertical) = 0;
    // The run's word-space width.
    virtual double GetSpaceWidth() = 0;
    // Width of one character added at a hyphen-aware break (the engine's hyphen width).
    virtual double GetBreakCharWidth() = 0;
    // The host's equality of the two styles for shaping.
    virtual bool EqualsForShaping(IDrawingStyle* other, bool flag) = 0;
    // Whether two styles can share an output run (the Japanese composer adds its own tests).
    virtual bool EqualsForRun(IDrawingStyle* other) = 0;
    // The host's equality for one shaping run.
    virtual bool EqualsForShapingRun(IDrawingStyle* other, bool flag) = 0;
    // Lower em-box edge across the line (the engine's em-box low); the run-metrics build passes
    // flag true, other callers false.
    virtual double GetEmBoxStart(bool vertical, bool flag) = 0;
    // Upper em-box edge (the engine's em-box high); end minus start is the em-box extent.
    virtual double GetEmBoxEnd(bool vertical, bool flag) = 0;
    // Ideographic character face, lower side.
    virtual double GetIcfBoxStart(bool vertical, bool flag) = 0;
    // Ideographic character face, upper side.
    virtual double GetIcfBoxEnd(bool vertical, bool flag) = 0;
    // Switches the style to the host's symbol font (used on a fresh clone).
    virtual void SwitchToSymbolFont() = 0;

protected:
    ~IDrawingStyle() = default;
};

// The host's attribute object behind a style (null for a style without one), for the adorners
// that hand the host its own style back by id. The bridge defines it.
IVXUnknown* HostStyleOf(IDrawingStyle* style);

}  // namespace TE

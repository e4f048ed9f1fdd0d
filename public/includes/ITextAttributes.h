#pragma once
// The host's attribute object of a text position (its drawing style, interface 527) and the facet
// interfaces it answers. An attribute object belongs to one run of text: the values that the
// paragraph style and the character style of the run set, and the host's defaults for the rest
// (host/README.md lists them). Values are read live; setters change this object only.
//
// Host enumerations are plain integers here; the module converts them.

#include "IFontServices.h"
#include "IVXUnknown.h"
#include "TabStop.h"
#include "VXGeometry.h"
#include "VXString.h"
#include "VXTextAttributeIDs.h"
#include "WideString.h"

#include <cstdint>
#include <utility>
#include <vector>

class IDataBase;
class IHostLanguage;
class IMojikumiTableData;
class IKinsokuTableData;

// A paint of a rule or of ruby: a colour as 0xRRGGBBAA in 8 bytes, a swatch id (0: none, the default
// paint applies) and a tint in percent.
struct VXPaintInfo {
    std::uint64_t color = 0;
    std::uint32_t swatch = 0;
    std::uint16_t tint = 100;
};

class IDrawingStyleAttributes : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IDRAWINGSTYLEATTRIBUTES;

    // The run's font (counted), and the database the attribute object belongs to (not counted;
    // null for attributes outside a document).
    virtual IHostFont* QueryFont() = 0;
    virtual IDataBase* GetDataBase() const = 0;
    // The font instance of the run: 0 horizontal, 1 vertical (counted; null without a font).
    virtual IHostFontInstance* QueryFontInstance(std::int32_t vertical) = 0;
    virtual std::int32_t GetFontScript() const = 0;
    virtual bool16 GetKeepsMissingGlyphs() const = 0;
    // Matrices fill the caller's matrix (which starts as the identity).
    virtual void GetFontMatrix(VXMatrix& out) const = 0;
    virtual void GetGlyphMatrix(VXMatrix& out, bool16 vertical) const = 0;
    virtual void SetPointSize(VXReal size) = 0;
    virtual VXReal GetPointSize() const = 0;
    virtual void SetHorizontalScale(VXReal scale) = 0;
    virtual void SetVerticalScale(VXReal scale) = 0;
    // The skew angle of the run's glyphs, in degrees.
    virtual void SetSkew(VXReal degrees) = 0;
    virtual VXReal GetHorizontalScale() const = 0;
    virtual VXReal GetVerticalScale() const = 0;
    virtual VXReal GetTransformAmount() const = 0;
    // The paint of the run's text (first) or of its stroke.
    virtual VXPaintInfo GetPaint(bool16 first) const = 0;
    // The run's drawing value: its tint in percent.
    virtual VXReal GetDrawingValue() const = 0;
    virtual void SetLeading(VXReal leading) = 0;
    virtual VXReal GetLeading() const = 0;
    virtual VXReal GetAutoLeading() const = 0;
    virtual bool16 GetIsAutoLeading() const = 0;
    virtual VXReal GetBaselineShift() const = 0;
    virtual std::int32_t GetCharacterAlignment() const = 0;
    virtual std::int32_t GetCapitalization() const = 0;
    virtual std::int32_t GetCharacterPosition() const = 0;
    virtual std::uint32_t GetSpecialGlyph() = 0;
    virtual std::uint32_t GetSpaceGlyph() = 0;
    virtual VXReal GetEmSize(bool16 vertical) const = 0;
    virtual VXReal GetEnSpaceWidth(bool16 vertical) = 0;
    virtual VXReal GetSpaceWidth() = 0;
    // Width of the hyphen the run's line ends with.
    virtual VXReal GetBreakCharWidth() = 0;
    virtual bool16 EqualsForShaping(IDrawingStyleAttributes* other, bool16 flag) const = 0;
    virtual bool16 EqualsForRun(IDrawingStyleAttributes* other) const = 0;
    virtual bool16 EqualsForShapingRun(IDrawingStyleAttributes* other, bool16 flag) const = 0;
    // Em box and ideographic character face across the line, in points, y-up.
    virtual VXReal GetEmBoxStart(bool16 vertical, bool16 flag) = 0;
    virtual VXReal GetEmBoxEnd(bool16 vertical, bool16 flag) = 0;
    virtual VXReal GetIcfBoxStart(bool16 vertical, bool16 flag) = 0;
    virtual VXReal GetIcfBoxEnd(bool16 vertical, bool16 flag) = 0;
    virtual void SwitchToSymbolFont() = 0;
    // The run's font by family id (of the document's font-family list) and style name.
    virtual void SetFontFamily(std::uint32_t familyID) = 0;
    virtual std::uint32_t GetFontFamily() const = 0;
    virtual void SetFontStyleName(const VXString& style) = 0;
    virtual VXString GetFontStyleName() const = 0;
    // The font's value list (design-axis values, 16.16 fixed); count 0 empties it.
    virtual void SetFontValues(std::int32_t count, const std::uint32_t* values) = 0;
    virtual std::int32_t GetFontValueCount() const = 0;
    // The glyph that GetSpecialGlyph answers from now on (a bullet given as a glyph).
    virtual void SetPlaceholderGlyph(std::uint32_t glyph) = 0;

protected:
    ~IDrawingStyleAttributes() = default;
};

// Tab stops of a paragraph, sorted by position.
class VX_EXPORT TabStopTable {
public:
    std::int32_t Length() const { return static_cast<std::int32_t>(fStops.size()); }
    const TabStop& At(std::int32_t i) const { return fStops.at(static_cast<std::size_t>(i)); }
    // The first stop right of x; past the last, a default stop on the next multiple of the
    // default interval (flagged default, left aligned).
    TabStop GetTabStopAfter(VXReal x) const;
    VXReal GetDefaultTabInterval() const { return fDefaultInterval; }
    void SetDefaultTabInterval(VXReal interval) { fDefaultInterval = interval; }
    void Insert(const TabStop& stop);
    void Clear() { fStops.clear(); }

private:
    std::vector<TabStop> fStops;
    VXReal fDefaultInterval = 36.0;
};

// A paragraph rule (above or below).
struct VXParagraphRule {
    bool16 on = 0;
    std::int32_t kind = 1;  // 1 a rule per line (the default), 2 a rule per segment
    VXReal weight = 1.0;
    VXReal leftIndent = 0.0;
    VXReal rightIndent = 0.0;
    VXReal offset = 0.0;
    VXPaintInfo paint;
    VXPaintInfo gapPaint;
    std::int32_t strokeType = 0;
};

class ICompositionAttributes : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ICOMPOSITIONATTRIBUTES;

    virtual std::uint32_t GetKerningMethod() const = 0;
    // Manual kerning in em; 100000000.0 for automatic kerning.
    virtual VXReal GetKerning() const = 0;
    virtual bool16 GetLigatures() const = 0;
    virtual bool16 GetNoBreak() const = 0;
    // True turns optical edge alignment off for the paragraph.
    virtual bool16 GetIgnoreEdgeAlignment() const = 0;
    virtual VXReal GetLeftIndent() const = 0;
    virtual VXReal GetRightIndent() const = 0;
    virtual VXReal GetLastLineEndIndent() const = 0;
    virtual VXReal GetFirstLineIndent() const = 0;
    // 0 left, 1 centre, 2 right, 3 full justify, 4 justify left, 5 justify centre, 6 justify right,
    // 8 towards the spine, 9 away from the spine.
    virtual std::int32_t GetAlignment() const = 0;
    virtual bool16 GetRightToLeft() const = 0;
    virtual std::int32_t GetSingleWordAlignment() const = 0;
    virtual std::int32_t GetParagraphEndRule() const = 0;
    virtual std::int32_t GetParagraphOption() const = 0;
    // Drop cap: characters and lines (16-bit), and the option bits.
    virtual std::uint32_t GetDropCap(std::int16_t* characters, std::int16_t* lines) const = 0;
    virtual const TabStopTable& GetTabStops() const = 0;
    // Rule extents of a side; true when the side has a rule.
    virtual bool16 GetRuleExtents(bool16 above, VXReal* left, VXReal* right, VXReal* offset) const = 0;
    // True and the rule's kind when the side has a rule.
    virtual bool16 GetRuleKind(bool16 above, std::int32_t* kind) const = 0;
    // The nine stroke values of a side's rule (each output may be null).
    virtual void GetRuleStroke(bool16 above, std::int32_t* strokeType, bool16* on, VXReal* weight,
                               std::uint64_t* color, std::uint32_t* swatch, std::uint16_t* tint,
                               std::uint64_t* gapColor, std::uint32_t* gapSwatch, std::uint16_t* gapTint) const = 0;
    virtual bool16 GetCompositionSwitch() const = 0;
    // OpenType features set on the run: {tag (memory order), value}.
    virtual const std::vector<std::pair<std::uint32_t, std::uint32_t>>& GetFeatures() const = 0;
    // Removes the feature (tag in memory order) from the run's features.
    virtual void RemoveFeature(std::uint32_t tag) = 0;
    // Nested line styles {style id, line count}.
    virtual const std::vector<std::pair<std::uint32_t, std::uint32_t>>& GetNestedStyles() const = 0;
    // Whether a recompose must look at the paragraphs before this one.
    virtual bool16 GetCheckStartPosition() const = 0;
    // The paragraph's shade (the first adornment kind) and box (the second): whether it is on,
    // 0 per line across the frame area or 1 per segment across its text, its colour
    // (0xRRGGBBAA), and how far it reaches above the paragraph's first line's top and below its
    // last line's baseline (IParagraphAdornments.h).
    virtual bool16 GetShadeSwitch() const = 0;
    virtual std::int32_t GetShadeMode() const = 0;
    virtual std::uint32_t GetShadeValue() const = 0;
    virtual void GetShadeReach(VXReal* above, VXReal* below) const = 0;
    virtual bool16 GetBoxSwitch() const = 0;
    virtual std::int32_t GetBoxMode() const = 0;
    virtual std::uint32_t GetBoxValue() const = 0;
    virtual void GetBoxReach(VXReal* above, VXReal* below) const = 0;

protected:
    ~ICompositionAttributes() = default;
};

class IJustificationAttributes : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IJUSTIFICATIONATTRIBUTES;

    // The width word spaces are set to: the run's space width times its desired word spacing.
    virtual VXReal GetWordSpaceWidth() = 0;
    virtual VXReal GetTracking(bool16 vertical) const = 0;
    virtual VXReal GetShapingValue() const = 0;
    // Ranges as fractions (1.0 = 100 %).
    virtual void GetWordSpacing(VXReal* minimum, VXReal* desired, VXReal* maximum) const = 0;
    virtual void GetLetterSpacing(VXReal* minimum, VXReal* desired, VXReal* maximum) const = 0;
    virtual void GetGlyphScaling(VXReal* minimum, VXReal* desired, VXReal* maximum) const = 0;
    virtual VXReal GetLetterSpacingLowerLimit() const = 0;
    virtual VXReal GetLetterSpacingUpperLimit() const = 0;
    virtual bool16 GetLigaturesAllowed(bool16 vertical) const = 0;
    virtual std::int32_t GetJustificationMethod() const = 0;
    // Demerits of an unjustified line (rag): see host/README.md.
    virtual VXReal GetRagDemerits(VXReal lineWidth, VXReal availableWidth) const = 0;
    // Demerits of a change of fitness class between consecutive lines: see host/README.md.
    virtual VXReal GetFitnessDemerits(std::int32_t previousClass, std::int32_t fitnessClass,
                                      VXReal sizeMeasure) const = 0;
    virtual VXReal GetKashidaWidth() const = 0;

protected:
    ~IJustificationAttributes() = default;
};

class IHyphenationAttributes : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IHYPHENATIONATTRIBUTES;

    virtual std::int16_t GetAfterFirst() const = 0;
    virtual std::int16_t GetBeforeLast() const = 0;
    virtual std::int16_t GetMinimumWordLength() const = 0;
    virtual VXReal GetHyphenationZone() const = 0;
    virtual std::int16_t GetConsecutiveHyphenLimit() const = 0;
    virtual std::int32_t GetHyphenationMode() const = 0;
    virtual std::int32_t GetHyphenatorOption() const = 0;
    virtual bool16 GetHyphenateCapitalizedWords() const = 0;
    virtual VXReal GetHyphenWeight() const = 0;
    virtual VXReal GetLastWordHyphenWeight() const = 0;
    virtual bool16 GetAvoidLastLineHyphen() const = 0;
    virtual bool16 GetAvoidParcelEndHyphen() const = 0;
    // The run's language (counted; null for none).
    virtual IHostLanguage* QueryLanguage() = 0;

protected:
    ~IHyphenationAttributes() = default;
};

class IScriptAttributes : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ISCRIPTATTRIBUTES;

    // -1 default, 0 Arabic digits, 1 Hindi digits, ... 18.
    virtual std::int32_t GetDigitType() const = 0;
    virtual std::int32_t GetCharacterDirection() const = 0;
    virtual VXReal GetDiacriticOffsetX() const = 0;
    virtual VXReal GetDiacriticOffsetY() const = 0;
    virtual VXReal GetNarrowSpaceWidth() const = 0;

protected:
    ~IScriptAttributes() = default;
};

class IGridAttributes : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IGRIDATTRIBUTES;

    virtual std::int16_t GetJidori() const = 0;
    virtual std::int16_t GetGridCount() const = 0;
    virtual bool16 GetGridOn() const = 0;
    virtual std::int32_t GetGridMode() const = 0;
    virtual bool16 GetGridSwitch() const = 0;
    virtual bool16 GetScaledMetrics() const = 0;
    virtual bool16 GetGridSpacing() const = 0;

protected:
    ~IGridAttributes() = default;
};

class IVerticalAttributes : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IVERTICALATTRIBUTES;

    virtual bool16 GetUprightRun() const = 0;
    virtual std::int16_t GetVerticalCount() const = 0;
    virtual bool16 GetVerticalFlag() const = 0;
    virtual bool16 GetSkipGridSpacing() const = 0;
    virtual VXReal GetUprightOffsetA() const = 0;
    virtual VXReal GetUprightOffsetB() const = 0;

protected:
    ~IVerticalAttributes() = default;
};

class IWarichuAttributes : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IWARICHUATTRIBUTES;

    virtual bool16 GetWarichu() const = 0;
    // Sets the warichu switch to `value` and answers the value it had.
    virtual std::int32_t SwitchWarichu(bool16 value) = 0;
    virtual std::int16_t GetLineCount() const = 0;
    virtual VXReal GetWarichuScale() const = 0;
    virtual std::int32_t GetWarichuAlignment() const = 0;
    virtual std::int16_t GetMinCharsBeforeBreak() const = 0;
    virtual std::int16_t GetMinCharsAfterBreak() const = 0;
    virtual VXReal GetLineGap() const = 0;

protected:
    ~IWarichuAttributes() = default;
};

class IKentenAttributes : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IKENTENATTRIBUTES;

    // 0 none; 1 sesame dot, 2 white sesame, 3 black circle, 4 white circle, 5 black triangle,
    // 6 white triangle, 7 bullseye, 8 fisheye, 9 black square, 10 white square, 11 the character
    // the settings name (GetKentenCharacter gives the mark of every kind).
    virtual std::int32_t GetKentenKind() const = 0;
    // The marks' size in points; negative: half the text's size.
    virtual VXReal GetKentenSize() const = 0;
    // 1 centred on each character, 2 at its end, others at its start.
    virtual std::int16_t GetKentenAlignment() const = 0;
    // Scales of the marks (1.0 is 100 %); negative: the text's.
    virtual VXReal GetKentenXScale() const = 0;
    virtual VXReal GetKentenYScale() const = 0;
    // Offsets in points: x along the line, y away from the text.
    virtual VXReal GetKentenXOffset() const = 0;
    virtual VXReal GetKentenYOffset() const = 0;
    // True: the marks stand on the other side of the em box (below, or left in vertical text).
    virtual bool16 GetKentenPosition() const = 0;
    // The marks' own tint in percent, when they have one (false: the text's).
    virtual bool16 GetKentenTint(VXReal* tint) const = 0;
    // The mark font's family id (0: the text's family) and style name (empty: the text's).
    virtual std::uint32_t GetKentenFontFamily() const = 0;
    virtual VXString GetKentenFontStyle() const = 0;
    // Paint 0 (fill) or 1 (stroke) of the marks: tint in percent (negative: the text's), opacity
    // in percent (negative: the text's) and colour 0xRRGGBBAA (0: the text's).
    virtual void GetKentenPaint(std::int32_t which, VXReal* tint, std::int16_t* opacity,
                                std::uint32_t* colour) const = 0;
    // The mark character.
    virtual std::uint16_t GetKentenCharacter() const = 0;

protected:
    ~IKentenAttributes() = default;
};

class IRubyAttributes : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IRUBYATTRIBUTES;

    virtual bool16 GetHasRuby() const = 0;
    virtual bool16 GetRubySwitch() const = 0;
    virtual VXReal GetRubyXOffset() const = 0;
    virtual VXReal GetRubyYOffset() const = 0;
    virtual VXReal GetRubyXScale() const = 0;
    virtual VXReal GetRubyYScale() const = 0;
    // The ruby font's family id (0: the run's family) and style name.
    virtual std::uint32_t GetRubyFontFamily() const = 0;
    virtual VXString GetRubyFontStyle() const = 0;
    virtual VXReal GetRubySize() const = 0;
    virtual bool16 GetRubyFeature() const = 0;
    virtual bool16 GetAutoScale() const = 0;
    virtual std::int16_t GetMaxUprightChars() const = 0;
    virtual bool16 GetUprightNonDigits() const = 0;
    virtual bool16 GetUprightWidthFeatures() const = 0;
    virtual bool16 GetHasRubyTint() const = 0;
    virtual VXReal GetRubyTint() const = 0;
    virtual std::int32_t GetRubyType() const = 0;
    virtual std::int32_t GetRubyAlignment() const = 0;
    virtual std::int32_t GetOverhangMode() const = 0;
    virtual std::int32_t GetBaseSpacingMode() const = 0;
    virtual VXReal GetMinScale() const = 0;
    virtual bool16 GetEdgeFlush() const = 0;
    virtual std::int32_t GetRubyPosition() const = 0;
    virtual WideString GetRubyString() const = 0;
    virtual VXPaintInfo GetRubyPaint(bool16 first) const = 0;

protected:
    ~IRubyAttributes() = default;
};

class IMojikumiAttributes : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IMOJIKUMIATTRIBUTES;

    // The paragraph's tables (counted; null when it uses none).
    virtual IMojikumiTableData* QueryMojikumiTable() = 0;
    virtual IKinsokuTableData* QueryKinsokuTable() = 0;
    virtual VXReal GetAkiBefore() const = 0;
    virtual VXReal GetAkiAfter() const = 0;
    virtual VXReal GetGlyphTransformValue() const = 0;
    virtual VXReal GetTsume() const = 0;
    virtual VXReal GetMojikumiReal() const = 0;
    virtual bool16 GetMojikumiFlag() const = 0;
    virtual bool16 GetUsesTsume() const = 0;
    virtual VXReal GetProportionalTsume() const = 0;
    // The tsume of one glyph of width `widthEm` (em): the matrix narrowed by the tsume amount.
    virtual void ComputeTsume(VXMatrix& matrix, bool16 vertical, VXReal* amount, VXReal widthEm,
                              VXMatrix* outMatrix) const = 0;
    virtual bool16 GetKanaForms() const = 0;
    virtual bool16 GetProportionalMetrics() const = 0;
    virtual bool16 GetItalicForms() const = 0;
    virtual std::int32_t GetKinsokuMode() const = 0;
    virtual std::int32_t GetHangingMode() const = 0;
    virtual std::int32_t GetCharacterAlignmentMode() const = 0;
    virtual bool16 GetInseparableRule() const = 0;
    virtual bool16 GetNumeralRule() const = 0;
    virtual bool16 GetIdeographicSpaceBreaks() const = 0;
    virtual bool16 GetForcedBreaksAnyScript() const = 0;
    // Whether Japanese composition lets the run form ligatures in the direction.
    virtual bool16 GetMojikumiLigatures(bool16 vertical) const = 0;
    // Switches the run's mojikumi setting: 0 sets no aki table at all.
    virtual void SetMojikumiSetting(std::int32_t setting) = 0;

protected:
    ~IMojikumiAttributes() = default;
};

// Duplication and comparison of attribute objects.
class VX_EXPORT AttributeBossUtilities {
public:
    // A new attribute object with the same values as `attributes`, seen through `iid` (counted).
    static IVXUnknown* AttrDuplicate(IVXUnknown* attributes, VXInterfaceID iid);
    // Whether two objects' facet `iid` holds the same values (true for two null objects).
    static bool SingleInterfaceEqual(IVXUnknown* a, IVXUnknown* b, VXInterfaceID iid);
};

#pragma once
// Japanese facets of a drawing style: layout grid, vertical text, warichu, kenten and ruby, and
// mojikumi. Each facet is owned by its drawing style (no virtual destructors).

#include <cstdint>

#include "TEForward.h"

namespace TE {

class IGridRelatedStyle {
public:
    // Jidori count of the run; above 0 makes a jidori group and is the low byte of the run key.
    virtual std::int16_t GetJidori() = 0;
    // Grid count of the paragraph.
    virtual std::int16_t GetGridCount() = 0;
    virtual bool IsGridOn() = 0;
    // Grid mode 0..7, kept by the line-breaking settings.
    virtual std::uint32_t GetGridMode() = 0;
    // True makes the setup's grid byte 0.
    virtual bool GetGridSwitch() = 0;
    // Run metrics are multiplied by the run scale.
    virtual bool UsesScaledMetrics() = 0;
    // The grid character spacing applies to the run.
    virtual bool UsesGridSpacing() = 0;

protected:
    ~IGridRelatedStyle() = default;
};

class IVerticalRelatedStyle {
public:
    // The run is set upright in vertical text: non-CJK characters stand upright.
    virtual bool IsUprightRun() = 0;
    // A count of the vertical settings, kept by the paragraph setup.
    virtual std::int16_t GetVerticalCount() = 0;
    // A switch of the vertical settings, kept by the paragraph setup.
    virtual bool GetVerticalFlag() = 0;
    // In vertical text, true keeps the run out of the grid character spacing (the style's
    // tate-chu-yoko switch).
    virtual bool SkipsGridSpacing() = 0;
    // First offset of an upright group.
    virtual double GetUprightOffsetA() = 0;
    // Second offset of an upright group.
    virtual double GetUprightOffsetB() = 0;

protected:
    ~IVerticalRelatedStyle() = default;
};

class IWarichuStyle {
public:
    virtual bool IsWarichu() = 0;
    // Forwards the boolean to the host and answers the host's result; the engine uses it on a
    // cloned style to switch the warichu setting (false splits a run at a CR).
    virtual std::int32_t GetWarichuValue(bool value) = 0;
    // Number of small lines.
    virtual std::int16_t GetLineCount() = 0;
    // Factor of the warichu point size and leading.
    virtual double GetWarichuScale() = 0;
    // Alignment of the small lines (paragraph alignment values).
    virtual std::uint32_t GetAlignment() = 0;
    // Fewest characters per small line before a split across main lines.
    virtual std::int16_t GetMinCharsBeforeBreak() = 0;
    // Fewest characters per small line after such a split.
    virtual std::int16_t GetMinCharsAfterBreak() = 0;

protected:
    ~IWarichuStyle() = default;
};

class IKentenRubyStyle {
public:
    virtual bool EqualsRuby(IKentenRubyStyle* other) = 0;
    virtual bool HasRuby() = 0;
    // A ruby switch of the host's; with ruby mode 0 it marks the run's text runs.
    virtual bool GetRubySwitch() = 0;
    // Two reals of the ruby settings whose meaning is the host's.
    virtual double GetRubyRealA() = 0;
    virtual double GetRubyRealB() = 0;
    // Negative means the style's scale.
    virtual double GetRubyXScale() = 0;
    virtual double GetRubyYScale() = 0;
    // The ruby font; a font without host font means no ruby font.
    virtual IFont* GetRubyFont() = 0;
    // Negative means half the style's point size.
    virtual double GetRubySize() = 0;
    // Apply the OpenType 'ruby' feature.
    virtual bool UsesRubyFeature() = 0;
    // Scale the ruby to fit.
    virtual bool IsAutoScale() = 0;
    // Most characters set upright in ruby.
    virtual std::int16_t GetMaxUprightChars() = 0;
    // Non-digits may be set upright too.
    virtual bool IsUprightNonDigits() = 0;
    // Width features for upright ruby.
    virtual bool UsesUprightWidthFeatures() = 0;
    // The facet has its own drawing value; else the drawing style's is used.
    virtual bool HasRubyDrawingValue() = 0;
    // The facet's own drawing value.
    virtual double GetRubyDrawingValue() = 0;
    // A ruby option (host value not 0); the engine reads it as the ruby mode (1 when set).
    virtual bool IsRubyOptionSet() = 0;
    // 0..6; outside that range the ruby layout uses 1.
    virtual std::uint32_t GetRubyAlignment() = 0;
    // 0..5.
    virtual std::uint32_t GetOverhangMode() = 0;
    // 0..4.
    virtual std::uint32_t GetBaseSpacingMode() = 0;
    // Smallest ruby scale.
    virtual double GetMinScale() = 0;
    // No spacing at line edges.
    virtual bool IsEdgeFlush() = 0;
    // True places the ruby from the base bottom (the other side).
    virtual bool IsRubyKindOne() = 0;
    // The ruby text.
    virtual UTF16String GetRubyString() = 0;
    // Ruby paint for the selector.
    virtual RuleInfo& GetRubyRecord(RuleInfo& out, std::int32_t which) = 0;
    virtual bool EqualsKenten(IKentenRubyStyle* other) = 0;
    // Same kenten object, or equal kenten kinds; false when either has none.
    virtual bool EqualsKentenKind(IKentenRubyStyle* other) = 0;
    virtual bool HasNoKenten() = 0;

protected:
    ~IKentenRubyStyle() = default;
};

class IMojikumiStyle {
public:
    // Null when the paragraph has no mojikumi table.
    virtual IMojikumiTable* GetMojikumiTable() = 0;
    // Null when the paragraph has no kinsoku table.
    virtual IKinsokuTable* GetKinsokuTable() = 0;
    // Fixed aki before the character in em; exactly -1.0 lets the mojikumi table decide.
    virtual double GetAkiBefore() = 0;
    // Fixed aki after, same convention.
    virtual double GetAkiAfter() = 0;
    // Non-zero widens the side bearings by the transformed glyph box. This and the next three
    // are compared by the output-run merge test.
    virtual double GetGlyphTransformValue() = 0;
    // Tsume amount; above 0 enables ComputeTsume.
    virtual double GetTsume() = 0;
    // A real and a switch of the mojikumi settings (the host's).
    virtual double GetMojikumiReal() = 0;
    virtual bool GetMojikumiFlag() = 0;
    // Second condition of ComputeTsume.
    virtual bool UsesTsume() = 0;
    // Factor applied to the font's tsume side bearings.
    virtual double GetProportionalTsume() = 0;
    // The tsume of one glyph: the matrix is in/out; amount and outMatrix written when given.
    virtual Matrix& ComputeTsume(Matrix& matrix, bool vertical, double* amount, double widthEm,
                                 Matrix* outMatrix) = 0;
    // Selects 'vkna'/'hkna'.
    virtual bool UsesKanaForms() = 0;
    // Font's proportional CJK metrics ('palt'/'vpal').
    virtual bool UsesProportionalMetrics() = 0;
    // Selects 'ital'.
    virtual bool UsesItalicForms() = 0;
    // 0..3, the paragraph's kinsoku mode (line-cost demerits of the Japanese composer).
    virtual std::uint32_t GetMojikumiMode() = 0;
    // 0..2, the paragraph's hanging mode.
    virtual std::uint32_t GetMojikumiKind() = 0;
    // 0..5, the paragraph's character alignment.
    virtual std::uint32_t GetGridAlignment() = 0;
    // Two equal inseparable characters keep together.
    virtual bool UsesInseparableRule() = 0;
    // Numerals and their separators keep together.
    virtual bool UsesNumeralRule() = 0;
    // U+3000 counts as a breaking space.
    virtual bool GetMojikumiSwitchA() = 0;
    // Lets short words of any script take forced breaks (read by hyphenation).
    virtual bool GetMojikumiSwitchB() = 0;

protected:
    ~IMojikumiStyle() = default;
};

}  // namespace TE

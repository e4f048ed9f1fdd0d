#pragma once
// Paragraph-level and script facets of a drawing style: bullets and numbering, composition,
// justification, hyphenation and the right-to-left script settings. Each facet is owned by its
// drawing style (no virtual destructors). Every operation is one live question to the host.

#include <cstdint>
#include <vector>

#include "TEForward.h"

namespace TE {

class IBNDrawingStyle {
public:
    // 0 none, 1 bullets, 2 numbering.
    virtual std::uint32_t GetBNType() = 0;
    // Alignment of a bullet: 0 start, 1 centre, 2 end.
    virtual std::uint32_t GetBNModeA() = 0;
    // Alignment of a number: 0 start, 1 centre, 2 end.
    virtual std::uint32_t GetBNModeB() = 0;
    // Appends the run or two runs whose styles set the generated text of the paragraph.
    virtual void BuildBNDrawingStyles(IComposeScanner* scanner, std::uint32_t position,
                                      std::vector<TextRun>& runs) = 0;
    // The bullet or number text of the paragraph at the position.
    virtual UTF16String& GetBNText(UTF16String& out, IComposeScanner* scanner,
                                   std::uint32_t position) = 0;

protected:
    ~IBNDrawingStyle() = default;
};

class ICompositionStyle {
public:
    // Class id of the paragraph's kerning method (keys IComposeHelperBase::GetPairKerning).
    virtual std::uint32_t GetKerningMethod() = 0;
    // Manual kerning in em; 100000000.0 stands for automatic kerning.
    virtual double GetKerning() = 0;
    // The kerning lies within 1e-8 of the automatic value.
    virtual bool IsAutoKerning() = 0;
    // The kerning method is the OpenType one (class id 15972).
    virtual bool IsKerningMethod15972() = 0;
    virtual bool UsesLigatures() = 0;
    virtual bool IsNoBreak() = 0;
    // A paragraph switch the setup reads: true turns optical edge alignment off for the
    // paragraph (the engine's ignores-edge-alignment).
    virtual bool GetParagraphSwitch() = 0;
    virtual double GetLeftIndent() = 0;
    virtual double GetRightIndent() = 0;
    // The third indent that the setup keeps beside the two (the engine's end indent).
    virtual double GetExtraIndent() = 0;
    virtual double GetFirstLineIndent() = 0;
    // Paragraph alignment 0..8: 4, 5, 6 justified with a start, centre or end last line; 7 and 8
    // depend on the page side.
    virtual std::uint32_t GetAlignment() = 0;
    virtual bool IsRightToLeft() = 0;
    // Alignment of a justified line with nothing to stretch (the engine's single-word
    // justification), through the same conversion.
    virtual std::uint32_t GetSecondaryAlignment() = 0;
    // 0..3.
    virtual std::uint32_t GetParagraphEndRule() = 0;
    // 0..5, kept by the paragraph setup.
    virtual std::uint32_t GetParagraphOption() = 0;
    // Drop-cap option bits (0x1, 0x2, 0x100, 0x200, 0x400); counts written when given.
    virtual std::uint32_t GetDropCap(std::int32_t* characters, std::int32_t* lines) = 0;
    // The tab stop after the position.
    virtual TabStopRecord GetTabStopAfter(double position) = 0;
    virtual std::int32_t GetTabStopCount() = 0;
    virtual TabStopRecord GetTabStop(std::int32_t index) = 0;
    virtual double GetDefaultTabInterval() = 0;
    // Left indent, right indent and offset of the rule above or below; null outputs skipped.
    virtual void GetRuleExtents(bool above, double* left, double* right, double* offset) = 0;
    // 2 when there is no such rule, 0 for a rule per line, 1 for a rule per segment.
    virtual std::uint32_t GetParagraphRuleMode(bool above) = 0;
    // The rule's stroke value (always written), paint, weight and second paint (when given).
    virtual std::uint64_t& GetRuleStrokeInfo(std::uint64_t& stroke, bool above, RuleInfo* paint,
                                             double* weight, RuleInfo* secondPaint) = 0;
    // The rule's extents (a to c) and weight (d); true when the paragraph has such a rule. Frame
    // fitting asks it of the first line (the engine's first-line extents).
    virtual bool GetRuleGeometry(bool above, double* a, double* b, double* c, double* d) = 0;
    // A paragraph switch kept by the setup.
    virtual bool GetCompositionSwitch() = 0;
    // OpenType features set on the run.
    virtual std::int32_t GetFeatureCount() = 0;
    // Tag of the feature at the index; value receives its value.
    virtual const std::uint32_t* GetFeature(std::int32_t index, std::uint32_t* value) = 0;
    virtual bool HasFeature(std::uint32_t tag) = 0;
    // The paragraph's nested line styles; the same vector on every call.
    virtual const std::vector<NestedLineStyle>& GetNestedLineStyles() = 0;

protected:
    ~ICompositionStyle() = default;
};

class IJustificationStyle {
public:
    // Width to which word spaces are set.
    virtual double GetWordSpaceWidth() = 0;
    // The amount that follows each character.
    virtual double GetTracking(bool vertical) = 0;
    // A real handed to the shaping engine; runs with different values are shaped apart.
    virtual double GetShapingValue() = 0;
    // (minimum, desired, maximum) as fractions of the word-space width; null outputs skipped.
    virtual void GetWordSpacing(double* minimum, double* desired, double* maximum) = 0;
    virtual void GetLetterSpacing(double* minimum, double* desired, double* maximum) = 0;
    // As fractions of the glyph advance.
    virtual void GetGlyphScaling(double* minimum, double* desired, double* maximum) = 0;
    // A letter spacing below this makes the line not fit.
    virtual double GetLetterSpacingLowerLimit() = 0;
    // A letter spacing above this makes the line not fit.
    virtual double GetLetterSpacingUpperLimit() = 0;
    virtual bool AllowsLigatures(bool vertical) = 0;
    // 0..6; 5 and 6 are the kashida methods; 0, 1, 2 exclude the last-line kashida stretch.
    virtual std::uint32_t GetJustificationMethod() = 0;
    // Demerits of an unjustified line of the width that ends at a forced line end or the
    // paragraph end (the engine's rag demerits). The arguments go to the host unchanged.
    virtual double GetJustificationValue(double lineWidth, double availableWidth) = 0;
    // Demerits of the change from the previous fitness class to this one, for a line of the size
    // measure (the engine's fitness demerits).
    virtual double GetPairValue(std::uint32_t previousFitness, std::uint32_t fitness,
                                double sizeMeasure) = 0;
    virtual double GetKashidaWidth() = 0;

protected:
    ~IJustificationStyle() = default;
};

class IHyphenationStyle {
public:
    // Letters before the first hyphen.
    virtual std::int16_t GetAfterFirst() = 0;
    // Letters after the last hyphen.
    virtual std::int16_t GetBeforeLast() = 0;
    // Shortest hyphenated word.
    virtual std::int16_t GetMinimumWordLength() = 0;
    // The hyphenation zone.
    virtual double GetHyphenationValue() = 0;
    // Limit of hyphens on consecutive lines.
    virtual std::int16_t GetConsecutiveHyphenLimit() = 0;
    // 0..3; 1 uses the default hyphenation service.
    virtual std::uint32_t GetHyphenationMode() = 0;
    // 0..3, handed to the hyphenator.
    virtual std::uint32_t GetHyphenatorOption() = 0;
    // Capitalised words are hyphenated too.
    virtual bool GetHyphenationFlag() = 0;
    // Factor of the hyphen penalty.
    virtual double GetHyphenPenaltyWeight() = 0;
    // Added, scaled, in one further hyphen case.
    virtual double GetSecondPenaltyWeight() = 0;
    // True gives one hyphen case the penalty 99900.0.
    virtual bool IsFirstPenaltySwitchOn() = 0;
    // True gives a second hyphen case the penalty 99900.0: a hyphen that ends the last line of a
    // parcel is to be avoided.
    virtual bool IsSecondPenaltySwitchOn() = 0;
    // The run's language, owned by the facet; never null.
    virtual ILanguage* GetLanguage() = 0;

protected:
    ~IHyphenationStyle() = default;
};

class IDrawingStyleYV {
public:
    // Digit setting 0..20: 1 digits by language, 3 and 4 Arabic-number digits.
    virtual std::uint32_t GetDigitType() = 0;
    // Direction override 0..2: 1 all left-to-right, 2 all right-to-left.
    virtual std::uint32_t GetCharacterDirection() = 0;
    virtual double GetDiacriticOffsetX() = 0;
    virtual double GetDiacriticOffsetY() = 0;
    // Width of U+202F for language code 16 in the shaping client.
    virtual double GetSpecialWidthValue() = 0;

protected:
    ~IDrawingStyleYV() = default;
};

}  // namespace TE

/*
 * Implements the TE interfaces with fixed answers, so that engine code can run in a test without a
 * host behind it. The larger fakes hold the smaller ones by value: a compose helper carries
 * options, a scanner and services, a drawing style carries its facets, font and font instance, and
 * their getters hand out the addresses of these members. Such a pointer is valid only while the
 * outer fake lives, and a copied fake hands out its own members. Little state is kept: a few sizes
 * and scales, a shaper id, a drop-cap flag and the lists a test fills. Many operations leave their
 * output arguments unwritten, so a caller has to initialise them first.
 */
#pragma once
// Do-nothing fakes of every text-engine interface, for unit tests of the engine and the contexts.
// Every operation answers a zero, false, null or empty value; derive and override what a test
// needs. The feature queries answer from lists a test fills, matching every argument exactly
// (tags in the host's memory order, TE::FeatureTag). The fakes own no host objects.

#include "TEInterfaces.h"

#include <algorithm>

#include <cstdint>
#include <vector>

namespace tqfake {

using std::int16_t;
using std::int32_t;
using std::int64_t;
using std::uint16_t;
using std::uint32_t;
using std::uint64_t;
using std::uint8_t;

// Discards each path call, so an outline drawn into it leaves nothing to inspect. A test that
// checks outlines has to record the calls in its own overrides.
class OutlineInfo : public TE::IOutlineInfo {
public:
    void BeginOutline() override {}
    void EndOutline() override {}
    void MoveTo(double, double) override {}
    void LineTo(double, double) override {}
    void CurveTo(double, double, double, double, double, double) override {}
    void ClosePath() override {}
};

class FontMetricsTable : public TE::IFontMetricsTable {
public:
    // The two doubles are not written on the false return, so a caller that ignores the result
    // reads back whatever it put there.
    bool GetSideBearings(const TE::Matrix&, uint32_t, double*, double*) override { return false; }
    bool GetVerticalSideBearings(const TE::Matrix&, uint32_t, double*, double*) override {
        return false;
    }
};

// A character looked up here gives glyph 0, and a glyph has width 0.0, so text measured through
// this instance has no extent unless a test overrides the width.
class FontInstance : public TE::IFontInstance {
public:
    double GetGlyphWidth(uint32_t) override { return 0.0; }
    // The glyph records keep the advances they came with; nothing is reset to zero.
    void GetAdvances(ShapedGlyph*, int32_t) override {}
    // Hands back the caller's own rectangle, not a fresh empty one, so the result is exactly what
    // the caller stored in it before the call.
    TE::Rect& GetGlyphMetrics(TE::Rect& out, uint32_t) override { return out; }
    uint32_t GetGlyphForChar(uint32_t) override { return 0; }
    // Returns 0 and leaves the glyph array untouched, so its elements must not be read as results
    // of the mapping.
    int32_t MapCharsToGlyphs(const TE::UTF16String&, int32_t, ShapedGlyph*, int32_t) override {
        return 0;
    }
    // The vector is not cleared, so values from an earlier use stay in it after the call.
    void GetGlyphValues(uint32_t, uint32_t, std::vector<uint32_t>&) override {}
    // False comes with the glyph vector unchanged: no glyph is added, removed or moved, and the
    // optional outputs are not written either.
    bool PositionGlyphs(std::vector<ShapedGlyph>&, int32_t, const uint32_t*, const uint32_t*,
                        const int64_t*, uint8_t*, int32_t, const uint32_t*, const uint32_t*,
                        double*) override {
        return false;
    }
    void GetGlyphOutline(TE::IOutlineInfo*, uint32_t, double, double) override {}
    bool PrefersDefaultLanguage() override { return false; }
};

class Font : public TE::IFont {
public:
    // The answer is 5 for whichever argument is passed, and GetFontFormat likewise has a fixed
    // non-zero answer. Code that branches on either value takes the same branch for each fake font
    // until a test overrides them.
    uint32_t GetFontTechnology(int32_t) override { return 5; }
    uint32_t GetFontFormat() override { return 9; }
    // Creating an instance from the font yields null, while DrawingStyle::GetFontInstance returns
    // a usable one. Code under test that goes through the font directly therefore needs an
    // override here.
    TE::IFontInstance* CreateFontInstance(const TE::Matrix&, bool) override { return nullptr; }
    TE::FontHandle GetFontHandle() override { return nullptr; }
    // The null vector goes with the length 0 below, so a loop bounded by the length does not
    // dereference it. An override of one needs a matching override of the other, and of
    // IsVariableFont.
    const int32_t* GetDesignVector() override { return nullptr; }
    int32_t GetDesignVectorLength() override { return 0; }
    int16_t IsVariableFont() override { return 0; }
    bool GetFontFlag() override { return false; }
    bool IsLegacyFont() override { return false; }
    // Neither this nor IsLegacyFont calls the other, so a test that overrides one has to override
    // both to keep them opposite.
    bool IsNotLegacyFont() override { return true; }
    uint32_t GetMissingGlyph() override { return 0; }
    double GetMetricAtSizeA(double) override { return 0.0; }
    double GetMetricAtSizeB(double) override { return 0.0; }
    double GetMetricAtSizeC(double) override { return 0.0; }
    double GetMetricAtSizeD(double) override { return 0.0; }
    double GetEmExtentAtSize(double, bool) override { return 0.0; }
    void GetMetricPairAtSize(double, bool, double*, double*) override {}
    TE::Rect& GetBounds(TE::Rect& out) override { return out; }
    double GetEmOffsetRatio() override { return 0.0; }
    // Neither the glyph array nor the integer passed by pointer is changed, so the run keeps its
    // glyphs and no ligature is formed.
    void ApplyFontLigatures(ShapedGlyph*, int32_t*, bool, uint8_t*) override {}
    // A feature the font supports for a script and a language system (0 where the query passes
    // none).
    struct FeatureSupport {
        // The zero defaults let a test write a short entry: {tag} stands for the feature with
        // script 0 and language 0. The struct remains an aggregate despite the initialisers, which
        // the brace initialisation in SupportsFeature relies on.
        uint32_t feature = 0, script = 0, language = 0;
        // The defaulted comparison needs C++20 and compares the three members in turn, so a field
        // added to the struct takes part in the match without further change.
        bool operator==(const FeatureSupport&) const = default;
    };
    // Builds a key from the three pointers and searches the list for an equal entry. There is no
    // fallback between entries: with {f, s, 0} in the list, a query for f and s with a null
    // language is true, but a query for f, s and language l is false until {f, s, l} is added as
    // well.
    bool SupportsFeature(const uint32_t* feature, const uint32_t* script,
                         const uint32_t* language) override {
        // The feature pointer is dereferenced on the next line, so null has to be answered first.
        // Script and language may be null without harm.
        if (!feature) return false;
        // A null script or language becomes 0, so a null pointer and a pointer to 0 ask the same
        // question.
        const FeatureSupport asked{*feature, script ? *script : 0, language ? *language : 0};
        return std::find(supportedFeatures.begin(), supportedFeatures.end(), asked) !=
               supportedFeatures.end();
    }
    // Read afresh on each query, so entries may be added or removed between calls. While it is
    // empty each query answers false, and duplicate entries change nothing.
    std::vector<FeatureSupport> supportedFeatures;
    int32_t GetFontValue(int32_t) override { return 0; }
    // The glyph vector is neither cleared nor resized to the byte count, so a caller that indexes
    // it by byte position must size it itself.
    void MapBytesToGlyphs(const uint8_t*, int32_t, bool, std::vector<uint32_t>&,
                          int32_t) override {}
    // Segmentation data already in the vector stays there; an empty vector stays empty, whatever
    // the length of the text.
    void GetCharacterSegmentation(const TE::UTF16String&, int32_t,
                                  std::vector<uint64_t>&) override {}
    double GetVerticalShift(uint32_t) override { return 0.0; }
    // Not null, although the table behind it answers false to its queries. The pointer refers to
    // the member below and dies with this font.
    TE::IFontMetricsTable* GetTsumeMetricTable() override { return &tsume; }

    FontMetricsTable tsume;
};

// A language with no identity: id and code are 0, the name is empty and no feature values are
// supplied.
class Language : public TE::ILanguage {
public:
    TE::UTF16String GetName() override { return {}; }
    int32_t GetID() override { return 0; }
    uint8_t GetLanguageCode() override { return 0; }
    // Null here and in GetOpenTypeLanguage can be passed straight to Font::SupportsFeature, which
    // reads a null script or language as 0.
    const uint32_t* GetOpenTypeScript() override { return nullptr; }
    const uint32_t* GetOpenTypeLanguage() override { return nullptr; }
    // Appends nothing and does not clear, so feature values gathered from another source survive
    // the call.
    void GetOpenTypeFeatures(std::vector<TE::FeatureValue>&) override {}
    bool GetLanguageFlag() override { return false; }
    bool IsLanguageAvailable() override { return false; }
    bool HasDottedCapitalI() override { return false; }
    // Clears the string, so text from an earlier use cannot pass for this language's answer. Other
    // string outputs here, such as that of BNDrawingStyle::GetBNText, are left as they were.
    void GetLanguageString(TE::UTF16String& out) override { out.Clear(); }
};

// Reached only when a test supplies it, since MojikumiStyle::GetMojikumiTable answers null by
// default.
class MojikumiTable : public TE::IMojikumiTable {
public:
    // The triple is not written here or in GetAkiAfter, so a caller sees the spacing it had stored
    // beforehand, not zeros.
    void GetAkiBefore(uint16_t, uint16_t, double, bool, AkiTriple*) override {}
    void GetAkiAfter(uint16_t, uint16_t, double, bool, AkiTriple*) override {}
    // Each character falls into class 36, without consulting the kinsoku table or the font passed
    // in. The flag behind the last pointer is not written. A test of spacing between different
    // classes has to override this.
    uint16_t GetCharClass(uint32_t, bool, TE::IKinsokuTable*, uint32_t, TE::IFont*,
                          bool*) override {
        return 36;
    }
    // Agrees with GetPunctuationTrim below, which returns false without writing its two amounts;
    // enabling trimming in a test means overriding both.
    bool UsesPunctuationTrim(int32_t) override { return false; }
    bool GetPunctuationTrim(uint32_t, bool, uint32_t, TE::IFont*, double*, double*) override {
        return false;
    }
};

// With no character prohibited, hanging or inseparable, the table puts no restriction on where a
// line may break. MojikumiStyle answers null in its place unless overridden.
class KinsokuTable : public TE::IKinsokuTable {
public:
    bool IsLineStartProhibited(uint32_t) override { return false; }
    bool IsLineEndProhibited(uint32_t) override { return false; }
    bool IsHangingCharacter(uint32_t) override { return false; }
    bool IsInseparable(uint32_t) override { return false; }
};

// HyphenationService below returns null words, so a test that wants this class used has to return
// an instance from an overridden Hyphenate and keep that instance alive itself.
class HyphenatedWord : public TE::IHyphenatedWord {
public:
    int32_t GetWordValueA() override { return 0; }
    int32_t GetWordValueB(int32_t) override { return 0; }
    int32_t GetWordValueC(int32_t) override { return 0; }
    // Neither string is written or cleared, so a caller that joins them gets whatever they held
    // before.
    void GetStrings(uint32_t, TE::UTF16String*, TE::UTF16String*) override {}
};

class HyphenationService : public TE::IHyphenationService {
public:
    // Null stands for a word without hyphenation, so the caller must test the result before using
    // it.
    TE::IHyphenatedWord* Hyphenate(const TE::WordRange&, uint32_t, uint16_t, uint16_t,
                                   uint32_t) override {
        return nullptr;
    }
    // False matches the null from HyphenateAlternate; a test that turns this on should also
    // override that method, or the caller is led to a null word.
    bool HasAlternateHyphenator() override { return false; }
    TE::IHyphenatedWord* HyphenateAlternate(const TE::WordRange&, TE::ILanguage*, uint16_t,
                                            uint16_t) override {
        return nullptr;
    }
};

class PairKerning : public TE::IPairKerning {
public:
    // Returns false with both kerning amounts unwritten. A caller that adds them without looking
    // at the result adds its own earlier values.
    bool GetPairKerning(bool, TE::IDrawingStyle*, uint32_t, TE::IDrawingStyle*, uint32_t, double*,
                        double*, const TE::KernPosition*, TE::IDrawingStyle*, int32_t,
                        int32_t) override {
        return false;
    }
    // The glyph run is left as it was, so advances set before kerning are still in force after it.
    bool KernRun(bool, TE::IDrawingStyle*, ShapedGlyph*, uint32_t, const TE::KernPosition*,
                 int32_t, int32_t) override {
        return false;
    }
};

// Both sides get an amount of 0.0. ComposeHelperBase::GetEdgeAlignment returns null and not this
// fake, so a test has to override that getter to bring it into play.
class EdgeAlignment : public TE::IEdgeAlignment {
public:
    double GetSide0Amount(TE::IDrawingStyle*, double, uint32_t) override { return 0.0; }
    double GetSide1Amount(TE::IDrawingStyle*, double, uint32_t) override { return 0.0; }
};

class BNDrawingStyle : public TE::IBNDrawingStyle {
public:
    uint32_t GetBNType() override { return 0; }
    uint32_t GetBNModeA() override { return 0; }
    uint32_t GetBNModeB() override { return 0; }
    // Adds no run to the vector and removes none, so runs the caller has already collected stay as
    // they are.
    void BuildBNDrawingStyles(TE::IComposeScanner*, uint32_t, std::vector<TextRun>&) override {}
    // Returns a reference to the caller's string without emptying it; text left in it from before
    // comes back as the answer.
    TE::UTF16String& GetBNText(TE::UTF16String& out, TE::IComposeScanner*, uint32_t) override {
        return out;
    }
};

class CompositionStyle : public TE::ICompositionStyle {
public:
    uint32_t GetKerningMethod() override { return 0; }
    double GetKerning() override { return 0.0; }
    bool IsAutoKerning() override { return false; }
    bool IsKerningMethod15972() override { return false; }
    bool UsesLigatures() override { return false; }
    bool IsNoBreak() override { return false; }
    bool GetParagraphSwitch() override { return false; }
    double GetLeftIndent() override { return 0.0; }
    double GetRightIndent() override { return 0.0; }
    double GetExtraIndent() override { return 0.0; }
    double GetFirstLineIndent() override { return 0.0; }
    uint32_t GetAlignment() override { return 0; }
    bool IsRightToLeft() override { return false; }
    uint32_t GetSecondaryAlignment() override { return 0; }
    uint32_t GetParagraphEndRule() override { return 0; }
    uint32_t GetParagraphOption() override { return 0; }
    // The two integers are not written alongside the 0, so they carry no meaning after the call.
    uint32_t GetDropCap(int32_t*, int32_t*) override { return 0; }
    // Gives the same value-initialised record for any position, in keeping with the tab stop count
    // of 0. A test with real tab stops has to override this, GetTabStopCount and GetTabStop
    // together.
    TE::TabStopRecord GetTabStopAfter(double) override { return {}; }
    int32_t GetTabStopCount() override { return 0; }
    TE::TabStopRecord GetTabStop(int32_t) override { return {}; }
    double GetDefaultTabInterval() override { return 0.0; }
    void GetRuleExtents(bool, double*, double*, double*) override {}
    // Answers 2, not 0, for both values of the argument, so code that treats any non-zero mode
    // alike sees the same mode twice.
    uint32_t GetParagraphRuleMode(bool) override { return 2; }
    // Returns the caller's own value by reference and fills none of the rule records, so the
    // stroke is whatever the caller passed in.
    uint64_t& GetRuleStrokeInfo(uint64_t& stroke, bool, TE::RuleInfo*, double*,
                                TE::RuleInfo*) override {
        return stroke;
    }
    bool GetRuleGeometry(bool, double*, double*, double*, double*) override { return false; }
    bool GetCompositionSwitch() override { return false; }
    int32_t GetFeatureCount() override { return 0; }
    const uint32_t* GetFeature(int32_t, uint32_t*) override { return nullptr; }
    // Looks the tag up in the list below by plain integer equality. Filling that list changes this
    // answer only; GetFeatureCount and GetFeature still report no features unless they are
    // overridden.
    bool HasFeature(uint32_t tag) override {
        return std::find(features.begin(), features.end(), tag) != features.end();
    }
    // Returns a reference to the member, not a copy. Changing the list while the engine walks it
    // would invalidate its iterators, so a test should fill it before composing.
    const std::vector<TE::NestedLineStyle>& GetNestedLineStyles() override { return nested; }

    std::vector<TE::NestedLineStyle> nested;
    std::vector<uint32_t> features;  // the features set on the paragraph
};

class JustificationStyle : public TE::IJustificationStyle {
public:
    double GetWordSpaceWidth() override { return 0.0; }
    double GetTracking(bool) override { return 0.0; }
    double GetShapingValue() override { return 0.0; }
    // None of the three spacing outputs is written, and the same holds for GetLetterSpacing and
    // GetGlyphScaling. A caller must preset them, since no zeros are supplied.
    void GetWordSpacing(double*, double*, double*) override {}
    void GetLetterSpacing(double*, double*, double*) override {}
    void GetGlyphScaling(double*, double*, double*) override {}
    // The lower and upper limits are both 0.0, which leaves no room for letter spacing to vary
    // between them.
    double GetLetterSpacingLowerLimit() override { return 0.0; }
    double GetLetterSpacingUpperLimit() override { return 0.0; }
    bool AllowsLigatures(bool) override { return false; }
    uint32_t GetJustificationMethod() override { return 0; }
    double GetJustificationValue(double, double) override { return 0.0; }
    double GetPairValue(uint32_t, uint32_t, double) override { return 0.0; }
    double GetKashidaWidth() override { return 0.0; }
};

class HyphenationStyle : public TE::IHyphenationStyle {
public:
    int16_t GetAfterFirst() override { return 0; }
    int16_t GetBeforeLast() override { return 0; }
    int16_t GetMinimumWordLength() override { return 0; }
    double GetHyphenationValue() override { return 0.0; }
    int16_t GetConsecutiveHyphenLimit() override { return 0; }
    uint32_t GetHyphenationMode() override { return 0; }
    uint32_t GetHyphenatorOption() override { return 0; }
    bool GetHyphenationFlag() override { return false; }
    double GetHyphenPenaltyWeight() override { return 0.0; }
    double GetSecondPenaltyWeight() override { return 0.0; }
    bool IsFirstPenaltySwitchOn() override { return false; }
    bool IsSecondPenaltySwitchOn() override { return false; }
    // Not null, so callers can query it at once. Each hyphenation style has its own Language
    // object, so comparing the pointers from two styles finds them different even though the
    // languages answer alike.
    TE::ILanguage* GetLanguage() override { return &language; }

    Language language;
};

class DrawingStyleYV : public TE::IDrawingStyleYV {
public:
    uint32_t GetDigitType() override { return 0; }
    uint32_t GetCharacterDirection() override { return 0; }
    double GetDiacriticOffsetX() override { return 0.0; }
    double GetDiacriticOffsetY() override { return 0.0; }
    double GetSpecialWidthValue() override { return 0.0; }
};

class GridRelatedStyle : public TE::IGridRelatedStyle {
public:
    int16_t GetJidori() override { return 0; }
    int16_t GetGridCount() override { return 0; }
    bool IsGridOn() override { return false; }
    uint32_t GetGridMode() override { return 0; }
    bool GetGridSwitch() override { return false; }
    bool UsesScaledMetrics() override { return false; }
    bool UsesGridSpacing() override { return false; }
};

class VerticalRelatedStyle : public TE::IVerticalRelatedStyle {
public:
    bool IsUprightRun() override { return false; }
    int16_t GetVerticalCount() override { return 0; }
    bool GetVerticalFlag() override { return false; }
    bool SkipsGridSpacing() override { return false; }
    double GetUprightOffsetA() override { return 0.0; }
    double GetUprightOffsetB() override { return 0.0; }
};

class WarichuStyle : public TE::IWarichuStyle {
public:
    bool IsWarichu() override { return false; }
    int32_t GetWarichuValue(bool) override { return 0; }
    int16_t GetLineCount() override { return 0; }
    // A factor of 1.0 leaves a size unchanged when multiplied in, where 0.0 would collapse it to
    // nothing.
    double GetWarichuScale() override { return 1.0; }
    uint32_t GetAlignment() override { return 0; }
    int16_t GetMinCharsBeforeBreak() override { return 0; }
    int16_t GetMinCharsAfterBreak() override { return 0; }
};

class KentenRubyStyle : public TE::IKentenRubyStyle {
public:
    // True for any argument, null included, because the other style is not looked at. Two styles
    // given different ruby by overrides still compare equal until this is overridden too.
    bool EqualsRuby(TE::IKentenRubyStyle*) override { return true; }
    bool HasRuby() override { return false; }
    bool GetRubySwitch() override { return false; }
    double GetRubyRealA() override { return 0.0; }
    double GetRubyRealB() override { return 0.0; }
    // Negative, as are GetRubyYScale and GetRubySize, where a real scale or size would be
    // positive. Code that multiplies by it untested ends up with a negative measure.
    double GetRubyXScale() override { return -1.0; }
    double GetRubyYScale() override { return -1.0; }
    // Available even though HasRuby is false. It is a separate object from the font of the
    // surrounding drawing style, so features listed on one are not supported by the other.
    TE::IFont* GetRubyFont() override { return &rubyFont; }
    double GetRubySize() override { return -1.0; }
    bool UsesRubyFeature() override { return false; }
    bool IsAutoScale() override { return false; }
    int16_t GetMaxUprightChars() override { return 0; }
    bool IsUprightNonDigits() override { return false; }
    bool UsesUprightWidthFeatures() override { return false; }
    bool HasRubyDrawingValue() override { return false; }
    double GetRubyDrawingValue() override { return 0.0; }
    bool IsRubyOptionSet() override { return false; }
    uint32_t GetRubyAlignment() override { return 1; }
    uint32_t GetOverhangMode() override { return 0; }
    uint32_t GetBaseSpacingMode() override { return 0; }
    double GetMinScale() override { return 0.0; }
    bool IsEdgeFlush() override { return false; }
    bool IsRubyKindOne() override { return false; }
    TE::UTF16String GetRubyString() override { return {}; }
    TE::RuleInfo& GetRubyRecord(TE::RuleInfo& out, int32_t) override { return out; }
    // True for any argument, while EqualsKentenKind is false for any argument, even this object
    // itself. A test that compares emphasis marks should override both.
    bool EqualsKenten(TE::IKentenRubyStyle*) override { return true; }
    bool EqualsKentenKind(TE::IKentenRubyStyle*) override { return false; }
    // The question is put in the negative, so true is the answer for a style without marks.
    bool HasNoKenten() override { return true; }

    Font rubyFont;
};

class MojikumiStyle : public TE::IMojikumiStyle {
public:
    // Null for both tables, so callers must test before use. Tests of spacing or line-break rules
    // override these getters to return the table fakes above or classes derived from them.
    TE::IMojikumiTable* GetMojikumiTable() override { return nullptr; }
    TE::IKinsokuTable* GetKinsokuTable() override { return nullptr; }
    double GetAkiBefore() override { return -1.0; }
    double GetAkiAfter() override { return -1.0; }
    double GetGlyphTransformValue() override { return 0.0; }
    double GetTsume() override { return 0.0; }
    double GetMojikumiReal() override { return 0.0; }
    bool GetMojikumiFlag() override { return false; }
    bool UsesTsume() override { return false; }
    double GetProportionalTsume() override { return 0.0; }
    // Returns the caller's matrix unscaled, and writes neither the amount nor the second matrix.
    // Chaining on the returned reference therefore goes on working on the original matrix.
    TE::Matrix& ComputeTsume(TE::Matrix& matrix, bool, double*, double, TE::Matrix*) override {
        return matrix;
    }
    bool UsesKanaForms() override { return false; }
    bool UsesProportionalMetrics() override { return false; }
    bool UsesItalicForms() override { return false; }
    uint32_t GetMojikumiMode() override { return 0; }
    uint32_t GetMojikumiKind() override { return 0; }
    uint32_t GetGridAlignment() override { return 0; }
    bool UsesInseparableRule() override { return false; }
    bool UsesNumeralRule() override { return false; }
    bool GetMojikumiSwitchA() override { return false; }
    bool GetMojikumiSwitchB() override { return false; }
};

// A drawing style whose facets, font and font instances are do-nothing fakes it owns (the
// optional facets included, so callers need no null tests unless a test wants them).
class DrawingStyle : public TE::IDrawingStyle {
public:
    // Compares by identity, not by content: two styles with the same size, scales and leading are
    // still different. The three narrower comparisons below follow the same rule, so only runs
    // that share one style object compare equal.
    bool Equals(TE::IDrawingStyle* other) override { return other == this; }
    // Yields null, unlike CloneWithFont, so code that clones a style and then edits the clone
    // needs an override here.
    TE::IDrawingStyle* Clone() override { return nullptr; }
    // The facet getters return addresses of the members below, so a test can set their public
    // fields through the style and the engine sees the change on its next query.
    TE::IBNDrawingStyle* GetBNDrawingStyle() override { return &bn; }
    TE::ICompositionStyle* GetCompositionStyle() override { return &composition; }
    TE::IGridRelatedStyle* GetGridRelatedStyle() override { return &grid; }
    TE::IHyphenationStyle* GetHyphenationStyle() override { return &hyphenation; }
    TE::IJustificationStyle* GetJustificationStyle() override { return &justification; }
    TE::IKentenRubyStyle* GetKentenRubyStyle() override { return &kentenRuby; }
    TE::IMojikumiStyle* GetMojikumiStyle() override { return &mojikumi; }
    TE::IVerticalRelatedStyle* GetVerticalRelatedStyle() override { return &vertical; }
    TE::IWarichuStyle* GetWarichuStyle() override { return &warichu; }
    TE::IDrawingStyleYV* GetDrawingStyleYV() override { return &yv; }
    // Both values of the argument give the same instance, so a change made through one result
    // shows through the other.
    TE::IFontInstance* GetFontInstance(bool) override { return &instance; }
    TE::IFont* GetFont() override { return &font; }
    // Returns this same object and ignores the font handle, so nothing new is allocated and the
    // result shares its state with the original. Calling SetPointSize(6) on the result also makes
    // the original 6 points in size. The caller must not delete it as if it were a separate style.
    TE::IDrawingStyle* CloneWithFont(TE::FontHandle) override { return this; }
    int32_t GetFontScript() override { return 0; }
    bool KeepsMissingGlyphs() override { return false; }
    // The matrix is neither filled nor reset to identity, here or in GetGlyphMatrix, so the caller
    // must start from a valid matrix.
    TE::Matrix& GetFontMatrix(TE::Matrix& out) override { return out; }
    TE::Matrix& GetGlyphMatrix(TE::Matrix& out, bool) override { return out; }
    // The em size, the space widths and the ends of the em and ICF boxes are computed from this
    // value on each call, so they follow at once. Leading does not: after SetPointSize(20) the em
    // is 20, the en space 10 and the space 5, while the leading is still 14.4.
    void SetPointSize(double size) override { pointSize = size; }
    double GetPointSize() override { return pointSize; }
    // Stored for GetHorizontalScale only; the widths below do not take it into account, and the
    // vertical scale behaves the same way.
    void SetHorizontalScale(double scale) override { horizontalScale = scale; }
    void SetVerticalScale(double scale) override { verticalScale = scale; }
    void SetFontGeometryValue(double) override {}
    double GetHorizontalScale() override { return horizontalScale; }
    double GetVerticalScale() override { return verticalScale; }
    double GetTransformAmount() override { return 0.0; }
    TE::RuleInfo& GetRuleInfo(TE::RuleInfo& out, int32_t) override { return out; }
    double GetDrawingValue() override { return 0.0; }
    void SetLeading(double value) override { leading = value; }
    double GetLeading() override { return leading; }
    // Equals the ratio of the default leading to the default size. It has no effect on GetLeading,
    // which returns the stored value because automatic leading is off.
    double GetAutoLeading() override { return 1.2; }
    bool IsAutoLeading() override { return false; }
    double GetBaselineShift() override { return 0.0; }
    int32_t GetCharacterAlignment() override { return 0; }
    int32_t GetCapitalization() override { return 0; }
    int32_t GetCharacterPosition() override { return 0; }
    uint32_t GetSpecialGlyph() override { return 0; }
    uint32_t GetSpaceGlyph() override { return 0; }
    // Widths are simple fractions of the point size: at the default 12.0 the em is 12, the en
    // space 6 and the word space 3. Tests that assert positions rely on these proportions.
    double GetEmSize(bool) override { return pointSize; }
    double GetEnSpaceWidth(bool) override { return pointSize * 0.5; }
    double GetSpaceWidth() override { return pointSize * 0.25; }
    double GetBreakCharWidth() override { return 0.0; }
    bool EqualsForShaping(TE::IDrawingStyle* other, bool) override { return other == this; }
    bool EqualsForRun(TE::IDrawingStyle* other) override { return other == this; }
    bool EqualsForShapingRun(TE::IDrawingStyle* other, bool) override { return other == this; }
    // The em box runs from 0 to the point size and the ICF box has the same limits, so the two
    // coincide and alignment to either gives the same place.
    double GetEmBoxStart(bool, bool) override { return 0.0; }
    double GetEmBoxEnd(bool, bool) override { return pointSize; }
    double GetIcfBoxStart(bool, bool) override { return 0.0; }
    double GetIcfBoxEnd(bool, bool) override { return pointSize; }
    void SwitchToSymbolFont() override {}

    double pointSize = 12.0;
    double horizontalScale = 1.0;
    double verticalScale = 1.0;
    // Written as a number, 12.0 times the 1.2 of GetAutoLeading, and not recomputed when the size
    // changes.
    double leading = 14.4;
    // The facets are held by value with their exact types, so a derived facet cannot be assigned
    // here without losing its overrides. To use one, derive from DrawingStyle, hold the derived
    // facet there and override the matching getter.
    BNDrawingStyle bn;
    CompositionStyle composition;
    GridRelatedStyle grid;
    HyphenationStyle hyphenation;
    JustificationStyle justification;
    KentenRubyStyle kentenRuby;
    MojikumiStyle mojikumi;
    VerticalRelatedStyle vertical;
    WarichuStyle warichu;
    DrawingStyleYV yv;
    Font font;
    FontInstance instance;
};

// An iterator over no text: it is at the end from the start, and moving it returns the same object
// without effect. A test that overrides AtEnd to return false must also make the movement
// operators advance, or a loop that runs until the end does not stop.
class TextIterator : public TE::ITextIterator {
public:
    bool AtEnd() override { return true; }
    bool IsEmpty() override { return true; }
    uint32_t Current() override { return 0; }
    TE::ITextIterator& Increment() override { return *this; }
    TE::ITextIterator& Decrement() override { return *this; }
    TE::ITextIterator& Advance(uint32_t) override { return *this; }
    void AppendTo(TE::UTF16String&, uint32_t) override {}
};

// Supplies no styles and no text, so each pointer it returns is null and has to be tested.
// ScannerRequest below is the way to run a helper over a scanner with content.
class ComposeScanner : public TE::IComposeScanner {
public:
    TE::IDrawingStyle* GetDrawingStyle(int32_t, int32_t, int32_t) override { return nullptr; }
    TE::IDrawingStyle* GetRunDrawingStyle(int32_t, int32_t) override { return nullptr; }
    // Clears the style pointer, so no style from an earlier chunk outlives the call; the style
    // argument itself may be null. The integer behind the last pointer is not written, so the null
    // iterator is the signal to read no further.
    TE::ITextIterator* GetTextChunk(int32_t, TE::IDrawingStyle** style, int32_t*) override {
        if (style) *style = nullptr;
        return nullptr;
    }
    TE::ITextIterator* GetTextIterator(int32_t) override { return nullptr; }
    void BeginParagraph() override {}
    void EndParagraph() override {}
    // Returns the caller's vector without clearing it, so runs from an earlier call are still
    // there if the caller reuses it.
    std::vector<LineStyleRun>& GetStyleRuns(std::vector<LineStyleRun>& out, int32_t,
                                            uint64_t) override {
        return out;
    }
    void ApplyRunRecords(const std::vector<LineStyleRun>&, int32_t) override {}
    bool CheckStartPosition(int32_t) override { return false; }
};

class TextOptions : public TE::ITextOptions {
public:
    // Tied to IsTableId547 below, which does not read this value. A test that picks another table
    // must override both, or the two disagree.
    uint32_t GetTableId() override { return 547; }
    bool IsTableId547() override { return true; }
    // The same as the default point size of DrawingStyle, so a default style stands at a ratio of
    // 1 to the base size.
    double GetBaseSize() override { return 12.0; }
    bool GetOption3() override { return false; }
    bool GetOption4() override { return false; }
    bool GetOption5() override { return false; }
    bool GetOption6() override { return false; }
    bool GetOption7() override { return false; }
    double GetRealOption8() override { return 0.0; }
    double GetRealOption9() override { return 0.0; }
    double GetRealOption10() override { return 0.0; }
    double GetRealOption11() override { return 0.0; }
    double GetRealOption12() override { return 0.0; }
};

class InlineGraphicHandler : public TE::IInlineGraphicHandler {
public:
    bool IsInlineGraphic(uint32_t) override { return false; }
    bool HasInlineGraphicType(uint32_t) override { return false; }
    // False leaves the three measures unwritten, which agrees with IsInlineGraphic reporting no
    // graphic. A test that reports one has to supply the geometry too.
    bool GetGeometry(uint32_t, double, double*, double*, double*) override { return false; }
};

class FootnoteHandler : public TE::IFootnoteHandler {
public:
    int32_t Reset() override { return 0; }
    uint32_t GetSetting1() override { return 0; }
    uint32_t GetSetting2() override { return 1; }
};

class CalculatedTextUtils : public TE::ICalculatedTextUtils {
public:
    // The composers are not stored, so this fake places no demand on how long they live.
    void SetContext(TQ_Composer*, TQ_RebuildComposer*) override {}
    double GetCalculatedTextWidth(uint32_t, uint32_t, uint32_t, TE::IDrawingStyle*,
                                  uint64_t) override {
        return 0.0;
    }
    // Returns the caller's result record as it was passed in; any text or width in it comes from
    // the caller.
    TE::CalculatedTextResult& NewCalculatedText(TE::CalculatedTextResult& out, uint32_t,
                                                uint32_t, uint64_t, TE::IDrawingStyle*, bool,
                                                bool) override {
        return out;
    }
};

// The setters drop their values and the getters return constants, so nothing written to a line can
// be read back. A test that checks a composed line has to store the fields it needs in overrides
// of the setter and getter pair.
class WaxLine : public TE::IWaxLine {
public:
    // Writes 0 as the key and returns the same pointer, which allows the call to be chained. A
    // null argument is accepted and gives null back, so chaining needs a real address.
    uint32_t* GetParcelKey(uint32_t* out) override {
        if (out) *out = 0;
        return out;
    }
    void SetParcelKey(uint32_t) override {}
    void SetPositionValues(int32_t, const double*, const uint32_t*) override {}
    // The vectors are not cleared and do not receive what SetPositionValues was given.
    void GetPositionValues(std::vector<double>&, std::vector<uint32_t>&) override {}
    int32_t GetTextStart() override { return 0; }
    uint32_t GetCharCount() override { return 0; }
    uint32_t GetSegmentCharCount(int32_t) override { return 0; }
    void SetSegmentCharCount(uint32_t, int32_t) override {}
    double GetSegmentEndWidth(int32_t) override { return 0.0; }
    void SetSegmentEndWidth(double, int32_t) override {}
    double GetSegmentEndLimit(int32_t) override { return 0.0; }
    void SetSegmentEndLimit(double, int32_t) override {}
    double GetLineRealA() override { return 0.0; }
    double GetLineY() override { return 0.0; }
    void SetLineRealB(double) override {}
    double GetLineRealC() override { return 0.0; }
    void SetLineRealC(double) override {}
    void SetGridAdjusted(bool) override {}
    double GetLineRealD() override { return 0.0; }
    void SetLineRealD(double) override {}
    // Stays at 1 whatever SetSegmentCount was given, so a loop over segments runs once, on a
    // segment with no characters and no width.
    int32_t GetSegmentCount() override { return 1; }
    void SetSegmentCount(int32_t) override {}
    double GetSegmentLeft(int32_t) override { return 0.0; }
    void SetSegmentLeft(double, int32_t) override {}
    double GetLineHeightA() override { return 0.0; }
    void SetLineHeightA(double) override {}
    uint32_t GetGridAlignment() override { return 0; }
    void SetGridAlignment(uint32_t) override {}
    double GetLineHeightB() override { return 0.0; }
    void SetLineHeightB(double) override {}
    double GetBaselineShift() override { return 0.0; }
    void SetBaselineShift(double) override {}
    double GetSegmentWidth(int32_t) override { return 0.0; }
    void SetSegmentWidth(double, int32_t) override {}
    void SetJustificationGrade(int32_t) override {}
    void SetBreakFlagA(bool) override {}
    void SetFitnessClass(uint32_t) override {}
    void SetBreakFlagB(bool) override {}
    void SetBreakFlagC(bool) override {}
    bool GetLineFlagD() override { return false; }
    void SetLineFlagD(bool) override {}
    uint32_t GetGridOffsetMode() override { return 0; }
    double GetGridOffset() override { return 0.0; }
    void SetGridOffset(uint32_t, double) override {}
    void SetLineFlagE(bool) override {}
    bool GetLineFlagE() override { return false; }
    void SetLineFlagF(bool) override {}
    bool GetLineFlagF() override { return false; }
    void SetHasInlineGraphic(bool) override {}
    void SetLineFlagG(bool) override {}
    void SetLineRealG(double, uint32_t) override {}
    void SetLineFlagH(bool) override {}
    void SetLineModeB(uint32_t) override {}
    double GetLineBaseline() override { return 0.0; }
    void SetLineBaseline(double) override {}
    void SetLastLine(bool) override {}
    void SetLineFlagI(bool) override {}
    double GetLineRealF() override { return 0.0; }
    void SetLineRealF(double) override {}
    uint8_t GetCarriedState() override { return 0; }
    void SetCarriedState(uint8_t) override {}
};

class WaxBuilder : public TE::IWaxBuilder {
public:
    // No line is produced for an empty paragraph, so the caller has to cope with null.
    TE::IWaxLine* WriteEmptyParagraphLine(LineRecord*) override { return nullptr; }
    void FinishLine(TE::IWaxLine*, LineRecord*, bool) override {}
    void FinishSegment(TE::IWaxLine*, LineRecord*, double) override {}
    void UpdateRunsForParcel(TE::IWaxLine*, const uint32_t*) override {}
    void SetDropCap(double, double, bool) override {}
    void Begin(TE::IWaxLine*, const uint32_t*) override {}
    int32_t End() override { return 0; }
    void BeginSegment(int32_t, double, double, bool) override {}
    void EndSegment() override {}
    void SetGlyphs(ComposeContext*, double, ShapedGlyph*, const float*, bool) override {}
    void SetShapedGlyphs(ComposeContext*, double, ShapedGlyph*, const float*, bool,
                         const uint32_t*, const uint32_t*, const uint32_t*,
                         TEInputOutputMapping*, int32_t, int32_t) override {}
    int32_t ClearGlyphs() override { return 0; }
    void MarkSpecialCharacter(bool) override {}
    void OpenGroup(uint32_t, double, double, double) override {}
    void CloseGroup(uint32_t) override {}
    void SetDrawingStyle(TE::IDrawingStyle*, bool, bool) override {}
    bool WriteExpandedCharacter(TextRunPosition*, int32_t, bool) override { return false; }
    void WriteInlineObject(const InlineObjectRecord*) override {}
    bool WriteSpecialTab() override { return false; }
    // A finished run reports no width, so a pen position advanced by this result stays where it
    // was, however many glyphs were set.
    double FinishRun() override { return 0.0; }
    double FinishRunWithCluster(int32_t) override { return 0.0; }
    bool WriteGlyph() override { return false; }
    bool WriteLineEnd() override { return false; }
    bool WriteTab() override { return false; }
    // Kept, unlike the other settings of this builder, so that IsInDropCap reports the last value
    // set. Begin and End do not reset it, so a builder used for several lines carries the flag
    // over until it is set to false.
    void SetInDropCap(bool value) override { inDropCap = value; }
    bool IsInDropCap() override { return inDropCap; }
    void SetDropCapCentring(double, double) override {}
    void SetLineExtents(double, double) override {}
    void Reserved() override {}

    bool inDropCap = false;
};

// The shared operations of both compose helpers, answered by owned fakes, and the operations
// both declare at other places of their order.
template <class Helper>
class ComposeHelperBase : public Helper {
public:
    // These overrides compile only if both helper interfaces declare the operation with the same
    // signature. Operations that differ belong in the derived classes, as GetParcelFlag does: it
    // takes an argument in RecomposeHelper and none in RebuildHelper.
    TE::ITextOptions* GetTextOptions() override { return &textOptions; }
    bool IsVertical() override { return false; }
    // One kerning object serves whichever value is passed, so kerning methods cannot be told apart
    // by the object returned.
    TE::IPairKerning* GetPairKerning(uint32_t) override { return &pairKerning; }
    // The one service getter of this base that returns null, so callers have to test for it.
    TE::IEdgeAlignment* GetEdgeAlignment(uint32_t) override { return nullptr; }
    TE::IHyphenationService* GetHyphenationService() override { return &hyphenation; }
    // The language is ignored and the same service is returned as from GetHyphenationService, so
    // an override for one language has to compare the argument itself.
    TE::IHyphenationService* GetHyphenationServiceForLanguage(TE::ILanguage*) override {
        return &hyphenation;
    }
    TE::IComposeScanner* GetComposeScanner() override { return &scanner; }
    TE::ICalculatedTextUtils* GetCalculatedTextUtils() override { return &calculatedText; }
    TE::IInlineGraphicHandler* GetInlineGraphicHandler() override { return &inlineGraphics; }
    TE::IFootnoteHandler* GetFootnoteHandler() override { return &footnotes; }
    int32_t GetTextRangeStart() override { return 0; }
    int32_t GetTextRangeLength() override { return 0; }
    int32_t GetTextLength() override { return 0; }
    int32_t GetParagraphStart() override { return 0; }
    int32_t GetParagraphLength() override { return 0; }
    uint32_t GetPageSide(uint32_t) override { return 0; }
    uint32_t GetLineCount() override { return 0; }
    uint32_t* GetTextKey(uint32_t* out) override {
        if (out) *out = 0;
        return out;
    }
    bool IsStartOptionSet() override { return false; }
    // Together with GetOwnedItemsEnd this gives a half-open range over the vector: two items give
    // end minus begin of 2, and an empty vector gives equal pointers, so the loop body does not
    // run. Adding items may reallocate the storage, so pointers obtained earlier must not be used
    // after the list changes.
    const OwnedItemRecord* GetOwnedItemsBegin() override { return ownedItems.data(); }
    const OwnedItemRecord* GetOwnedItemsEnd() override {
        return ownedItems.data() + ownedItems.size();
    }
    double GetParcelYScale(uint32_t) override { return 1.0; }
    // Returns what SetShaperId stored last, so the id chosen in one call is seen by later calls on
    // the same helper.
    uint32_t GetShaperId() override { return shaperId; }
    void SetShaperId(uint32_t id) override { shaperId = id; }

    TextOptions textOptions;
    PairKerning pairKerning;
    HyphenationService hyphenation;
    ComposeScanner scanner;
    CalculatedTextUtils calculatedText;
    InlineGraphicHandler inlineGraphics;
    FootnoteHandler footnotes;
    std::vector<OwnedItemRecord> ownedItems;
    // Starts with all bits set and not at 0, so a test can tell a helper whose id was never set
    // from one that was given id 0.
    uint32_t shaperId = 0xFFFFFFFF;
};

class RecomposeHelper : public ComposeHelperBase<TE::IRecomposeHelper> {
public:
    // Returns true with an empty band list. The clear matters when the caller reuses one vector
    // for several lines, as bands of the previous line would otherwise remain. The other outputs
    // are not written, so a test that needs a line with room for text has to override this and
    // fill them.
    bool GetLineBands(double, double, double, uint32_t, double, uint32_t, double, double, double,
                      uint32_t, bool, uint32_t*, double*, uint32_t*, std::vector<TE::Rect>& bands,
                      bool*, bool*, double*, double*) override {
        bands.clear();
        return true;
    }
    bool GetParcelFlag(uint32_t) override { return false; }
    double GetParcelMeasure(uint32_t) override { return 0.0; }
    bool GetParagraphFlag(uint32_t) override { return false; }
    uint32_t GetParcelId(uint32_t) override { return 0; }
    TE::Rect& GetLineInfo(TE::Rect& out, uint32_t) override { return out; }
    bool RequiresSingleLineMode(int32_t, int32_t) override { return false; }
    void AssignGaijiGlyphlet(std::vector<ShapedGlyph>&, int32_t, const TE::UTF16String&,
                             const std::vector<TextRun>&) override {}
    int32_t GetComposeStart() override { return 0; }
    uint32_t* GetParcelKey(uint32_t* out) override {
        if (out) *out = 0;
        return out;
    }
    double GetComposeStartOffset() override { return 0.0; }
    double GetStartLineDelta() override { return 0.0; }
    int32_t GetLineStart() override { return 0; }
    TE::IWaxLine* GetCurrentWaxLine() override { return nullptr; }
    int32_t GetPreviousLineStart() override { return 0; }
    uint8_t GetStartLineState() override { return 0; }
    bool HasSingleLineAttribute() override { return false; }
    // False here and in the three queries that follow keeps composition going from the given
    // start, with no adjustment, shortcut or cancellation.
    bool AdjustComposeStart() override { return false; }
    bool CanSkipRecompose() override { return false; }
    bool QueryCancel() override { return false; }
    bool QueryCancelAfterItems(bool) override { return false; }
    // Null, so a test that lets lines be written has to return one of its own. AddWaxLine neither
    // stores nor frees the line it is given, so such a test also has to keep the lines and release
    // them.
    TE::IWaxLine* NewWaxLine() override { return nullptr; }
    void AddWaxLine(TE::IWaxLine*, uint32_t, bool, uint8_t, uint8_t, uint8_t) override {}
};

// A request whose scanner is a given one (the bridge's scanner over a host story).
class ScannerRequest final : public RecomposeHelper {
public:
    // Stores the pointer without taking ownership: the scanner must outlive this request, and
    // destroying the request does not free it. A null argument is kept and comes back from
    // GetComposeScanner as null.
    explicit ScannerRequest(TE::IComposeScanner* scanner) : fScanner(scanner) {}
    // Replaces the base answer, so the scanner member inherited from ComposeHelperBase still
    // exists but is not the one this getter hands out.
    TE::IComposeScanner* GetComposeScanner() override { return fScanner; }
    TE::IComposeScanner* fScanner;
};

// Unlike RecomposeHelper, it answers with real line and builder objects, so a rebuild can make its
// calls without null results from these getters.
class RebuildHelper : public ComposeHelperBase<TE::IRebuildHelper> {
public:
    int32_t GetRebuildStart() override { return 0; }
    TE::Rect& GetLineInfo(TE::Rect& out) override { return out; }
    bool GetParcelFlag() override { return false; }
    double GetParcelMeasure() override { return 0.0; }
    uint32_t GetParcelId() override { return 0; }
    // The current and the adjacent line are two distinct objects, so code that compares their
    // addresses does not take them for the same line.
    TE::IWaxLine* GetWaxLine() override { return &waxLine; }
    TE::IWaxLine* GetAdjacentWaxLine() override { return &adjacentWaxLine; }
    // The composer is ignored and one builder serves each request, so its drop-cap flag persists
    // between rebuilds made with the same helper.
    TE::IWaxBuilder* GetWaxBuilder(TQ_RebuildComposer*) override { return &waxBuilder; }

    WaxLine waxLine;
    WaxLine adjacentWaxLine;
    WaxBuilder waxBuilder;};

}  // namespace tqfake

/*
 * Declares four adapters of one pattern: a facet starts empty, Bind gives it a host interface, and
 * its getters then read that interface. fHost holds the adopted reference and fBound records that
 * Bind has run. Answers are fetched anew on each call, except for the nested styles and the
 * language, which are held between calls and reset by Bind.
 */
#pragma once
// The paragraph-level and script facets of a drawing style over the host's facet interfaces:
// composition (528), justification (532), hyphenation (559) and right-to-left scripts (0x50F38),
// and the bullets-and-numbering facet. A facet whose host interface is missing answers neutral
// values (zero, false, empty; the language of the hyphenation facet is still there, without host).

#include "ITextAttributes.h"
#include "TEInterfaceRecords.h"
#include "TEParagraphFacets.h"
#include "ZNTEHostAdapter.h"
#include "ZNTEHostRef.h"
#include "ZNTELanguage.h"

#include <vector>

class ZNTE_CompositionStyle final : public TE::ICompositionStyle, public ZNTE_HostAdapter {
public:
    // Binds the host facet (adopting the reference) and empties the nested-style copy.
    void Bind(ICompositionAttributes* adopted);
    // Tells a facet that was never bound from one that was bound to a missing host interface; for
    // the second case this is true and Host() is null.
    bool IsBound() const { return fBound; }
    // The facet keeps its reference, so the caller must not release this pointer.
    ICompositionAttributes* Host() const { return fHost.get(); }

    std::uint32_t GetKerningMethod() override;
    double GetKerning() override;
    bool IsAutoKerning() override;
    bool IsKerningMethod15972() override;
    bool UsesLigatures() override;
    bool IsNoBreak() override;
    bool GetParagraphSwitch() override;
    double GetLeftIndent() override;
    double GetRightIndent() override;
    double GetExtraIndent() override;
    double GetFirstLineIndent() override;
    std::uint32_t GetAlignment() override;
    bool IsRightToLeft() override;
    std::uint32_t GetSecondaryAlignment() override;
    std::uint32_t GetParagraphEndRule() override;
    std::uint32_t GetParagraphOption() override;
    // Either pointer may be null when only the flags are wanted.
    std::uint32_t GetDropCap(std::int32_t* characters, std::int32_t* lines) override;
    // Searches by position, whereas GetTabStop goes by index; both give an empty record without a
    // host.
    TE::TabStopRecord GetTabStopAfter(double position) override;
    std::int32_t GetTabStopCount() override;
    TE::TabStopRecord GetTabStop(std::int32_t index) override;
    double GetDefaultTabInterval() override;
    void GetRuleExtents(bool above, double* left, double* right, double* offset) override;
    std::uint32_t GetParagraphRuleMode(bool above) override;
    // The returned reference is the caller's own stroke variable, so it is valid as long as that
    // variable is.
    std::uint64_t& GetRuleStrokeInfo(std::uint64_t& stroke, bool above, TE::RuleInfo* paint, double* weight,
                                     TE::RuleInfo* secondPaint) override;
    bool GetRuleGeometry(bool above, double* a, double* b, double* c, double* d) override;
    bool GetCompositionSwitch() override;
    std::int32_t GetFeatureCount() override;
    // Gives null for an index outside 0 to GetFeatureCount() - 1, and value is then left
    // unwritten, so test the result before reading it.
    const std::uint32_t* GetFeature(std::int32_t index, std::uint32_t* value) override;
    bool HasFeature(std::uint32_t tag) override;
    // Refers to the facet's own copy. Bind empties that copy, so do not hold the reference's
    // elements across a Bind.
    const std::vector<TE::NestedLineStyle>& GetNestedLineStyles() override;

private:
    ZNTE_HostRef<ICompositionAttributes> fHost;
    // Kept as a member because GetNestedLineStyles returns a reference and the host's list has
    // another element type.
    std::vector<TE::NestedLineStyle> fNested;
    bool fBound = false;
};

// Keeps no converted values, so a change in the bound host attributes shows at the next call.
class ZNTE_JustificationStyle final : public TE::IJustificationStyle, public ZNTE_HostAdapter {
public:
    // Adopts the reference; null is accepted and makes the getters answer neutral values.
    void Bind(IJustificationAttributes* adopted);
    bool IsBound() const { return fBound; }
    IJustificationAttributes* Host() const { return fHost.get(); }

    double GetWordSpaceWidth() override;
    double GetTracking(bool vertical) override;
    double GetShapingValue() override;
    void GetWordSpacing(double* minimum, double* desired, double* maximum) override;
    void GetLetterSpacing(double* minimum, double* desired, double* maximum) override;
    void GetGlyphScaling(double* minimum, double* desired, double* maximum) override;
    double GetLetterSpacingLowerLimit() override;
    double GetLetterSpacingUpperLimit() override;
    bool AllowsLigatures(bool vertical) override;
    std::uint32_t GetJustificationMethod() override;
    // The rag demerits of an unjustified line.
    double GetJustificationValue(double lineWidth, double availableWidth) override;
    // The demerits of a change of fitness class.
    double GetPairValue(std::uint32_t previousFitness, std::uint32_t fitness, double sizeMeasure) override;
    double GetKashidaWidth() override;

private:
    ZNTE_HostRef<IJustificationAttributes> fHost;
    bool fBound = false;
};

class ZNTE_HyphenationStyle final : public TE::IHyphenationStyle, public ZNTE_HostAdapter {
public:
    // Binds the host facet and resets the language (no host, availability not asked).
    void Bind(IHyphenationAttributes* adopted);
    bool IsBound() const { return fBound; }
    IHyphenationAttributes* Host() const { return fHost.get(); }

    std::int16_t GetAfterFirst() override;
    std::int16_t GetBeforeLast() override;
    std::int16_t GetMinimumWordLength() override;
    double GetHyphenationValue() override;
    std::int16_t GetConsecutiveHyphenLimit() override;
    std::uint32_t GetHyphenationMode() override;
    std::uint32_t GetHyphenatorOption() override;
    bool GetHyphenationFlag() override;
    double GetHyphenPenaltyWeight() override;
    double GetSecondPenaltyWeight() override;
    bool IsFirstPenaltySwitchOn() override;
    bool IsSecondPenaltySwitchOn() override;
    // Never null: it is the address of a member, so the caller must not delete it or use it after
    // the facet is gone. A later Bind changes what the same pointer answers.
    TE::ILanguage* GetLanguage() override;

private:
    ZNTE_HostRef<IHyphenationAttributes> fHost;
    // Stays without a host until GetLanguage is called, even when the facet itself is bound.
    ZNTE_Language fLanguage;
    bool fBound = false;
};

// Follows the same binding pattern but, unlike the other three, declares no Host() accessor.
class ZNTE_DrawingStyleYV final : public TE::IDrawingStyleYV, public ZNTE_HostAdapter {
public:
    void Bind(IScriptAttributes* adopted);
    bool IsBound() const { return fBound; }

    std::uint32_t GetDigitType() override;
    std::uint32_t GetCharacterDirection() override;
    double GetDiacriticOffsetX() override;
    double GetDiacriticOffsetY() override;
    double GetSpecialWidthValue() override;

private:
    ZNTE_HostRef<IScriptAttributes> fHost;
    bool fBound = false;
};

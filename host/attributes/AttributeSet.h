/*
 * Gives the settings of a text run to composing and drawing code through a family of small
 * interfaces. Creation goes through the static functions or Duplicate; a caller then holds one
 * interface pointer, and Find leads from an interface id to the matching part of the same object.
 * Many getters read the shared value record directly at the moment of the call, so an edit made
 * through a setter or Values() shows in the next answer of whichever facet reads that field.
 * Measurements that depend on the font go through the run's face, which is held beside the values.
 * Since holders of the same object share its state, a change meant for one user only has to be
 * made on a duplicate.
 */
#pragma once
// The host's attribute object of a text run: one object answering the drawing style (527) and
// every facet interface, over one TextAttributes record. Stories keep one per attribute run;
// AttributeBossUtilities::AttrDuplicate copies one (a duplicate starts with the same values and
// then goes its own way).

#include "ICalculatedText.h"
#include "IComposeAttributes.h"
#include "ITextAttributes.h"
#include "attributes/HostObject.h"
#include "attributes/TextAttributes.h"

#include <memory>
#include <mutex>

namespace host::fonts {
// A forward declaration is enough because only a std::shared_ptr to the class is named below. Code
// that calls methods on the result of Face() has to include the full definition itself.
class FontFace;
}

namespace host::attributes {

// Each facet in the list is a separate base, so pointers to two facets of one object can hold
// different addresses. Never cast one facet pointer to another by reinterpretation, and do not
// compare raw pointers of different facet types to test identity; go through From or the interface
// lookup. As objects of this class are created, each pure virtual method of a listed interface
// needs an implementation here or in HostObject.
class AttributeSet final
    : public HostObject<IDrawingStyleAttributes, ICompositionAttributes, IJustificationAttributes,
                        IHyphenationAttributes, IScriptAttributes, IGridAttributes, IVerticalAttributes,
                        IWarichuAttributes, IKentenAttributes, IRubyAttributes, IMojikumiAttributes,
                        IBulletNumberAttributes, IPageNumberAttributes> {
public:
    // A new attribute object (one reference) with the values; `database` (borrowed, may be null)
    // is the document the run belongs to.
    static AttributeSet* Create(const TextAttributes& values = {}, IDataBase* database = nullptr);
    // A new object for a run over a paragraph's and a character run's attribute objects
    // (CombineRunAttributes), in the paragraph object's database; null when either is no
    // attribute object. Callers keep the object they made for a pair: drawing styles compare
    // attribute objects by identity.
    static AttributeSet* CreateForRun(IVXUnknown* paragraph, IVXUnknown* character);
    // The attribute object behind any of its interfaces; null for other objects.
    static AttributeSet* From(IVXUnknown* object);
    // How many attribute objects are alive in the process (for leak checks).
    static int LiveCount();

    // The values, for the story that owns the run (changing them changes the run).
    TextAttributes& Values() { return fValues; }
    // Read-only view of the live record, not a snapshot: a reference kept across a setter call
    // shows the new value, and it dangles once the object is gone.
    const TextAttributes& Values() const { return fValues; }
    // Replaces the plain pointer and takes no ownership, neither of the new database nor of the
    // old one. Whoever sets it must keep the database alive for as long as this object may hand it
    // out, or set null first.
    void SetDataBase(IDataBase* database) { fDataBase = database; }
    // Leaves out one facet interface: the object then answers null for it, as an attribute
    // object of a host without that feature would.
    void OmitFacet(VXInterfaceID iid) { fOmitted.push_back(iid); }
    // A new object with the same values and database (one reference).
    AttributeSet* Duplicate() const;
    // The face the run is set in: its family and style, or the host's default font when the
    // family is not installed; null only when no font can be opened at all.
    std::shared_ptr<fonts::FontFace> Face() const;

    // --- IDrawingStyleAttributes
    IHostFont* QueryFont() override;
    // Returns the borrowed pointer as it is, so the result can be null and the caller has to test
    // it.
    IDataBase* GetDataBase() const override { return fDataBase; }
    IHostFontInstance* QueryFontInstance(std::int32_t vertical) override;
    std::int32_t GetFontScript() const override;
    bool16 GetKeepsMissingGlyphs() const override { return fValues.keepsMissingGlyphs; }
    void GetFontMatrix(VXMatrix& out) const override;
    void GetGlyphMatrix(VXMatrix& out, bool16 vertical) const override;
    // Stores the number without a range check and touches no other field. The scales and the
    // leading are separate settings, so they do not follow a new size by themselves.
    void SetPointSize(VXReal size) override { fValues.pointSize = size.Value(); }
    VXReal GetPointSize() const override { return fValues.pointSize; }
    void SetHorizontalScale(VXReal scale) override { fValues.horizontalScale = scale.Value(); }
    void SetVerticalScale(VXReal scale) override { fValues.verticalScale = scale.Value(); }
    // The value set here is read back through GetTransformAmount, as both use the skew field;
    // there is no getter with a matching name.
    void SetSkew(VXReal degrees) override { fValues.skew = degrees.Value(); }
    VXReal GetHorizontalScale() const override { return fValues.horizontalScale; }
    VXReal GetVerticalScale() const override { return fValues.verticalScale; }
    VXReal GetTransformAmount() const override { return fValues.skew; }
    VXPaintInfo GetPaint(bool16 first) const override;
    // Reads the tint field, so it changes when the tint does and has nothing to do with size,
    // scale or skew.
    VXReal GetDrawingValue() const override { return fValues.tint; }
    // Writes the leading only and leaves the automatic flag alone. If autoLeading is true and 14
    // is set here, GetIsAutoLeading still answers true, so a caller that wants a fixed leading
    // also has to clear the flag through Values().
    void SetLeading(VXReal leading) override { fValues.leading = leading.Value(); }
    VXReal GetLeading() const override;
    // This is the factor for automatic leading, not a finished distance, and it is returned
    // whether or not automatic leading is on. Test GetIsAutoLeading before using it.
    VXReal GetAutoLeading() const override { return fValues.autoLeadingFactor; }
    bool16 GetIsAutoLeading() const override { return fValues.autoLeading; }
    VXReal GetBaselineShift() const override { return fValues.baselineShift; }
    std::int32_t GetCharacterAlignment() const override { return fValues.characterAlignment; }
    std::int32_t GetCapitalization() const override { return fValues.capitalization; }
    std::int32_t GetCharacterPosition() const override { return fValues.position; }
    std::uint32_t GetSpecialGlyph() override;
    std::uint32_t GetSpaceGlyph() override;
    VXReal GetEmSize(bool16 vertical) const override;
    VXReal GetEnSpaceWidth(bool16 vertical) override;
    VXReal GetSpaceWidth() override;
    VXReal GetBreakCharWidth() override;
    bool16 EqualsForShaping(IDrawingStyleAttributes* other, bool16 flag) const override;
    bool16 EqualsForRun(IDrawingStyleAttributes* other) const override;
    bool16 EqualsForShapingRun(IDrawingStyleAttributes* other, bool16 flag) const override;
    VXReal GetEmBoxStart(bool16 vertical, bool16 flag) override;
    VXReal GetEmBoxEnd(bool16 vertical, bool16 flag) override;
    VXReal GetIcfBoxStart(bool16 vertical, bool16 flag) override;
    VXReal GetIcfBoxEnd(bool16 vertical, bool16 flag) override;
    void SwitchToSymbolFont() override;
    void SetFontFamily(std::uint32_t familyID) override;
    std::uint32_t GetFontFamily() const override;
    void SetFontStyleName(const VXString& style) override;
    VXString GetFontStyleName() const override { return VXString(fValues.fontStyle); }
    void SetFontValues(std::int32_t count, const std::uint32_t* values) override;
    // The interface counts in signed 32 bits while the vector's size is an unsigned size type,
    // hence the explicit cast. An empty list gives 0.
    std::int32_t GetFontValueCount() const override { return static_cast<std::int32_t>(fValues.fontValues.size()); }
    void SetPlaceholderGlyph(std::uint32_t glyph) override;

    // --- ICompositionAttributes
    std::uint32_t GetKerningMethod() const override { return fValues.kerningMethod; }
    // The stored amount comes back whatever GetKerningMethod says; the two fields are independent,
    // and combining them is up to the caller.
    VXReal GetKerning() const override { return fValues.kerning; }
    bool16 GetLigatures() const override { return fValues.ligatures; }
    bool16 GetNoBreak() const override { return fValues.noBreak; }
    bool16 GetIgnoreEdgeAlignment() const override { return fValues.ignoreEdgeAlignment; }
    // Left and right are returned as stored and are not exchanged for right-to-left paragraphs.
    // Code that thinks in terms of the start and end of a line has to look at GetRightToLeft and
    // pick the side itself.
    VXReal GetLeftIndent() const override { return fValues.leftIndent; }
    VXReal GetRightIndent() const override { return fValues.rightIndent; }
    VXReal GetLastLineEndIndent() const override { return fValues.lastLineEndIndent; }
    VXReal GetFirstLineIndent() const override { return fValues.firstLineIndent; }
    std::int32_t GetAlignment() const override { return fValues.alignment; }
    bool16 GetRightToLeft() const override { return fValues.rightToLeft; }
    std::int32_t GetSingleWordAlignment() const override { return fValues.singleWordAlignment; }
    std::int32_t GetParagraphEndRule() const override { return fValues.paragraphEndRule; }
    std::int32_t GetParagraphOption() const override { return fValues.paragraphOption; }
    std::uint32_t GetDropCap(std::int16_t* characters, std::int16_t* lines) const override;
    // Hands out a reference, so the table must live longer than the call. Treat it as belonging to
    // this object: copy it if it is needed after the object is released or its values are edited.
    const TabStopTable& GetTabStops() const override;
    bool16 GetRuleExtents(bool16 above, VXReal* left, VXReal* right, VXReal* offset) const override;
    bool16 GetRuleKind(bool16 above, std::int32_t* kind) const override;
    void GetRuleStroke(bool16 above, std::int32_t* strokeType, bool16* on, VXReal* weight, std::uint64_t* color,
                       std::uint32_t* swatch, std::uint16_t* tint, std::uint64_t* gapColor, std::uint32_t* gapSwatch,
                       std::uint16_t* gapTint) const override;
    bool16 GetCompositionSwitch() const override { return fValues.compositionSwitch; }
    // Refers to the vector inside the record. Adding or removing entries, for example through
    // Values(), can invalidate iterators and element references, so finish a loop over the list
    // before changing it.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& GetFeatures() const override {
        return fValues.features;
    }
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& GetNestedStyles() const override {
        return fValues.nestedStyles;
    }
    bool16 GetCheckStartPosition() const override { return fValues.checkStartPosition; }
    // The switch is separate from the other shade fields: mode, colour and reach are still
    // returned when it is off. A caller must test it first or it will use settings that are not in
    // force.
    bool16 GetShadeSwitch() const override { return fValues.shade.on; }
    std::int32_t GetShadeMode() const override { return fValues.shade.mode; }
    std::uint32_t GetShadeValue() const override { return fValues.shade.color; }
    // Either pointer may be null, and that side is then skipped. A call with (&a, nullptr) writes
    // only the reach above and leaves the rest untouched.
    void GetShadeReach(VXReal* above, VXReal* below) const override {
        if (above) *above = fValues.shade.above;
        if (below) *below = fValues.shade.below;
    }
    // The box has its own record beside the shade, with the same rule: the switch decides, while
    // the other box getters answer even when it is off.
    bool16 GetBoxSwitch() const override { return fValues.box.on; }
    std::int32_t GetBoxMode() const override { return fValues.box.mode; }
    std::uint32_t GetBoxValue() const override { return fValues.box.color; }
    // Null outputs are skipped here as well, so a caller can ask for just one of the two
    // distances.
    void GetBoxReach(VXReal* above, VXReal* below) const override {
        if (above) *above = fValues.box.above;
        if (below) *below = fValues.box.below;
    }
    void RemoveFeature(std::uint32_t tag) override;

    // --- IJustificationAttributes
    VXReal GetWordSpaceWidth() override;
    VXReal GetTracking(bool16 vertical) const override;
    VXReal GetShapingValue() const override { return fValues.shapingValue; }
    void GetWordSpacing(VXReal* minimum, VXReal* desired, VXReal* maximum) const override;
    void GetLetterSpacing(VXReal* minimum, VXReal* desired, VXReal* maximum) const override;
    void GetGlyphScaling(VXReal* minimum, VXReal* desired, VXReal* maximum) const override;
    // The two limits have fields of their own and are returned without being compared with each
    // other, so nothing here guarantees that the lower one is the smaller.
    VXReal GetLetterSpacingLowerLimit() const override { return fValues.letterSpacingLowerLimit; }
    VXReal GetLetterSpacingUpperLimit() const override { return fValues.letterSpacingUpperLimit; }
    // Takes the line direction, as GetMojikumiLigatures does, while GetLigatures returns the bare
    // setting of the run. The three are separate questions and should not be swapped for one
    // another.
    bool16 GetLigaturesAllowed(bool16 vertical) const override;
    std::int32_t GetJustificationMethod() const override { return fValues.justificationMethod; }
    // A const query that depends on the two widths passed in. The free function RagDemerits takes
    // the same pair as plain doubles, for code that has no attribute object at hand.
    VXReal GetRagDemerits(VXReal lineWidth, VXReal availableWidth) const override;
    VXReal GetFitnessDemerits(std::int32_t previousClass, std::int32_t fitnessClass,
                              VXReal sizeMeasure) const override;
    VXReal GetKashidaWidth() const override { return fValues.kashidaWidth; }

    // --- IHyphenationAttributes
    std::int16_t GetAfterFirst() const override { return fValues.afterFirst; }
    std::int16_t GetBeforeLast() const override { return fValues.beforeLast; }
    // The three length limits are returned independently and are not reconciled. With 3 after the
    // first letters, 3 before the last and a minimum of 5 stored, this gives 5, not 6, so the
    // caller has to apply all three tests.
    std::int16_t GetMinimumWordLength() const override { return fValues.minimumWordLength; }
    VXReal GetHyphenationZone() const override { return fValues.hyphenationZone; }
    std::int16_t GetConsecutiveHyphenLimit() const override { return fValues.consecutiveHyphenLimit; }
    std::int32_t GetHyphenationMode() const override { return fValues.hyphenationMode; }
    std::int32_t GetHyphenatorOption() const override { return fValues.hyphenatorOption; }
    bool16 GetHyphenateCapitalizedWords() const override { return fValues.hyphenateCapitalized; }
    VXReal GetHyphenWeight() const override { return fValues.hyphenWeight; }
    VXReal GetLastWordHyphenWeight() const override { return fValues.lastWordHyphenWeight; }
    bool16 GetAvoidLastLineHyphen() const override { return fValues.avoidLastLineHyphen; }
    bool16 GetAvoidParcelEndHyphen() const override { return fValues.avoidParcelEndHyphen; }
    IHostLanguage* QueryLanguage() override;

    // --- IScriptAttributes
    std::int32_t GetDigitType() const override { return fValues.digitType; }
    std::int32_t GetCharacterDirection() const override { return fValues.characterDirection; }
    VXReal GetDiacriticOffsetX() const override { return fValues.diacriticOffsetX; }
    VXReal GetDiacriticOffsetY() const override { return fValues.diacriticOffsetY; }
    VXReal GetNarrowSpaceWidth() const override { return fValues.narrowSpaceWidth; }

    // --- IGridAttributes
    std::int16_t GetJidori() const override { return fValues.jidori; }
    std::int16_t GetGridCount() const override { return fValues.gridCount; }
    // gridOn, gridSwitch and gridSpacing are three stored flags, and none is derived from another.
    // Changing one leaves the answers of the other two as they were.
    bool16 GetGridOn() const override { return fValues.gridOn; }
    std::int32_t GetGridMode() const override { return fValues.gridMode; }
    bool16 GetGridSwitch() const override { return fValues.gridSwitch; }
    bool16 GetScaledMetrics() const override { return fValues.scaledMetrics; }
    bool16 GetGridSpacing() const override { return fValues.gridSpacing; }

    // --- IVerticalAttributes
    bool16 GetUprightRun() const override { return fValues.uprightRun; }
    std::int16_t GetVerticalCount() const override { return fValues.verticalCount; }
    bool16 GetVerticalFlag() const override { return fValues.verticalFlag; }
    // Kept apart from GetGridSpacing of the grid facet: setting this flag does not turn that one
    // off, so code that honours both has to query both.
    bool16 GetSkipGridSpacing() const override { return fValues.skipGridSpacing; }
    VXReal GetUprightOffsetA() const override { return fValues.uprightOffsetA; }
    VXReal GetUprightOffsetB() const override { return fValues.uprightOffsetB; }

    // --- IWarichuAttributes
    bool16 GetWarichu() const override { return fValues.warichu; }
    // The only method of this facet that is not const, so it cannot be called through a pointer to
    // a const object.
    std::int32_t SwitchWarichu(bool16 value) override;
    // The line count, scale, alignment, break minimums and gap are returned even while GetWarichu
    // is false. Test that flag before laying anything out by them.
    std::int16_t GetLineCount() const override { return fValues.warichuLines; }
    VXReal GetWarichuScale() const override { return fValues.warichuScale; }
    std::int32_t GetWarichuAlignment() const override { return fValues.warichuAlignment; }
    std::int16_t GetMinCharsBeforeBreak() const override { return fValues.warichuMinBefore; }
    std::int16_t GetMinCharsAfterBreak() const override { return fValues.warichuMinAfter; }
    VXReal GetLineGap() const override { return fValues.warichuLineGap; }

    // --- IKentenAttributes
    std::int32_t GetKentenKind() const override { return fValues.kentenKind; }
    VXReal GetKentenSize() const override { return fValues.kentenSize; }
    std::int16_t GetKentenAlignment() const override { return fValues.kentenAlignment; }
    VXReal GetKentenXScale() const override { return fValues.kentenXScale; }
    VXReal GetKentenYScale() const override { return fValues.kentenYScale; }
    VXReal GetKentenXOffset() const override { return fValues.kentenXOffset; }
    VXReal GetKentenYOffset() const override { return fValues.kentenYOffset; }
    // The position is a yes or no for the other side, not a distance; the distances come from the
    // X and Y offset getters.
    bool16 GetKentenPosition() const override { return fValues.kentenOtherSide; }
    bool16 GetKentenTint(VXReal* tint) const override;
    std::uint32_t GetKentenFontFamily() const override;
    VXString GetKentenFontStyle() const override { return VXString(fValues.kentenFontStyle); }
    void GetKentenPaint(std::int32_t which, VXReal* tint, std::int16_t* opacity,
                        std::uint32_t* colour) const override;
    std::uint16_t GetKentenCharacter() const override;

    // --- IRubyAttributes
    bool16 GetHasRuby() const override { return fValues.hasRuby; }
    // A second flag beside hasRuby. Neither is computed from the other, so one can be true while
    // the other is false.
    bool16 GetRubySwitch() const override { return fValues.rubySwitch; }
    VXReal GetRubyXOffset() const override { return fValues.rubyXOffset; }
    VXReal GetRubyYOffset() const override { return fValues.rubyYOffset; }
    VXReal GetRubyXScale() const override { return fValues.rubyXScale; }
    VXReal GetRubyYScale() const override { return fValues.rubyYScale; }
    std::uint32_t GetRubyFontFamily() const override;
    VXString GetRubyFontStyle() const override { return VXString(fValues.rubyFontStyle); }
    VXReal GetRubySize() const override { return fValues.rubySize; }
    bool16 GetRubyFeature() const override { return fValues.rubyFeature; }
    bool16 GetAutoScale() const override { return fValues.rubyAutoScale; }
    std::int16_t GetMaxUprightChars() const override { return fValues.rubyMaxUpright; }
    bool16 GetUprightNonDigits() const override { return fValues.rubyUprightNonDigits; }
    bool16 GetUprightWidthFeatures() const override { return fValues.rubyUprightWidthFeatures; }
    // Tells whether the run has a ruby tint of its own. GetRubyTint returns its field in either
    // case, so a 0 from there cannot by itself be told apart from an unset tint.
    bool16 GetHasRubyTint() const override { return fValues.hasRubyTint; }
    VXReal GetRubyTint() const override { return fValues.rubyTint; }
    std::int32_t GetRubyType() const override { return fValues.rubyType; }
    std::int32_t GetRubyAlignment() const override { return fValues.rubyAlignment; }
    std::int32_t GetOverhangMode() const override { return fValues.rubyOverhang; }
    std::int32_t GetBaseSpacingMode() const override { return fValues.rubyBaseSpacing; }
    VXReal GetMinScale() const override { return fValues.rubyMinScale; }
    bool16 GetEdgeFlush() const override { return fValues.rubyEdgeFlush; }
    std::int32_t GetRubyPosition() const override { return fValues.rubyPosition; }
    WideString GetRubyString() const override { return WideString(fValues.rubyText); }
    VXPaintInfo GetRubyPaint(bool16 first) const override;

    // --- IMojikumiAttributes
    IMojikumiTableData* QueryMojikumiTable() override;
    // Keeps only whether the setting is zero. Settings of 1, 3 and -1 all store true and 0 stores
    // false, so the original number cannot be read back afterwards.
    void SetMojikumiSetting(std::int32_t setting) override { fValues.useMojikumiTable = setting != 0; }

    // The bullet, numbering and page number facets have no heading of their own; their getters
    // stand here among the mojikumi ones.
    std::int32_t GetBulletNumberType() const override { return fValues.bulletNumberType; }
    std::int32_t GetBulletAlignment() const override { return fValues.bulletAlignment; }
    std::int32_t GetNumberAlignment() const override { return fValues.numberAlignment; }
    VXCharStyleRecord GetCharStyle(std::int32_t kind) const override;
    std::int32_t GetBulletRepresentation() const override { return fValues.bulletRepresentation; }
    // The bullet's family is held as a numeric id and passed on unchanged, while its style is held
    // separately as text. Changing one does not adjust the other.
    std::uint32_t GetBulletFontFamily() const override { return fValues.bulletFontFamily; }
    VXString GetBulletFontStyleName() const override { return VXString(fValues.bulletFontStyle); }
    std::int32_t GetBulletFontValues(std::uint32_t* buffer, std::int32_t capacity) const override;
    std::uint32_t GetBulletValue() const override { return fValues.bulletValue; }
    // Both arguments are left unnamed because the answer does not depend on them: one kind is
    // stored for the run, and each call returns it.
    std::int32_t GetPageNumberKind(std::int32_t, std::uint32_t) const override { return fValues.pageNumberKind; }
    IKinsokuTableData* QueryKinsokuTable() override;
    VXReal GetAkiBefore() const override { return fValues.akiBefore; }
    VXReal GetAkiAfter() const override { return fValues.akiAfter; }
    VXReal GetGlyphTransformValue() const override { return fValues.glyphTransformValue; }
    VXReal GetTsume() const override { return fValues.tsume; }
    VXReal GetMojikumiReal() const override { return fValues.mojikumiReal; }
    bool16 GetMojikumiFlag() const override { return fValues.mojikumiFlag; }
    // A stored flag, not a test of the amount. GetTsume can return a non-zero value while this is
    // false, and the reverse is possible too.
    bool16 GetUsesTsume() const override { return fValues.usesTsume; }
    VXReal GetProportionalTsume() const override { return fValues.proportionalTsume; }
    // The method is const, so the run's own values stay as they are, but `matrix` is a non-const
    // reference and may be altered. Pass a copy if the original matrix is needed after the call.
    void ComputeTsume(VXMatrix& matrix, bool16 vertical, VXReal* amount, VXReal widthEm,
                      VXMatrix* outMatrix) const override;
    bool16 GetKanaForms() const override { return fValues.kanaForms; }
    bool16 GetProportionalMetrics() const override { return fValues.proportionalMetrics; }
    bool16 GetItalicForms() const override { return fValues.italicForms; }
    std::int32_t GetKinsokuMode() const override { return fValues.kinsokuMode; }
    std::int32_t GetHangingMode() const override { return fValues.hangingMode; }
    std::int32_t GetCharacterAlignmentMode() const override { return fValues.characterAlignmentMode; }
    bool16 GetInseparableRule() const override { return fValues.inseparableRule; }
    bool16 GetNumeralRule() const override { return fValues.numeralRule; }
    bool16 GetIdeographicSpaceBreaks() const override { return fValues.ideographicSpaceBreaks; }
    bool16 GetForcedBreaksAnyScript() const override { return fValues.forcedBreaksAnyScript; }
    bool16 GetMojikumiLigatures(bool16 vertical) const override;

protected:
    // Resolves an interface id to the facet of this object that answers it. Ids given to OmitFacet
    // have to come out as null here, so callers must be ready for a missing facet.
    IVXUnknown* Find(VXInterfaceID iid) override;

private:
    // Private, so outside code has to go through the static functions or Duplicate and starts with
    // a counted reference instead of an object on the stack.
    AttributeSet(const TextAttributes& values, IDataBase* database);
    // Private, so outside code cannot delete the object and has to release its reference instead.
    // The base destructor is virtual, as `override` requires, so deletion through the base reaches
    // the members below.
    ~AttributeSet() override;
    double LineScale(bool vertical) const;
    // The three flags are plain bools, and the compiler will not notice if two are swapped. Keep
    // the order: ideographic face, vertical, upper edge.
    double CrossLineEdge(bool ideographicFace, bool vertical, bool upper) const;
    // Not const, so const getters such as GetEmSize cannot call it, while GetSpaceWidth,
    // GetBreakCharWidth and GetWordSpaceWidth can.
    double GlyphAdvance(char32_t c, double fallbackEm);

    // The one record behind all facets. Values() gives out a writable reference to it, so the
    // object gets no notice of edits; anything derived from these fields and kept must be checked
    // against them before it is used again.
    TextAttributes fValues;
    // Borrowed and possibly null. It is a raw pointer, so destroying this object does not touch
    // the database.
    IDataBase* fDataBase;
    // OmitFacet appends without looking for duplicates, so an id can be listed twice, which
    // changes nothing for a membership test. No method of this class takes an id out again.
    std::vector<VXInterfaceID> fOmitted;
    // Mutable so that a const getter can fill it. GetTabStops returns a reference and therefore
    // needs a table that outlives the call.
    mutable TabStopTable fTabs;
    // For the cached face below, and mutable so that const methods can lock it. It does not cover
    // fValues: the inline getters and setters take no lock, so threads that edit and read one
    // object need their own ordering. A std::mutex cannot be copied, which also rules out a
    // member-by-member copy of the whole object.
    mutable std::mutex fFaceMutex;
    // Shared ownership lets a caller go on using a face it got from Face() even after this member
    // is replaced or the object is destroyed.
    mutable std::shared_ptr<fonts::FontFace> fFace;
    // Family and style are kept next to the face because both choose it. They must be updated
    // together with fFace, or a face could be taken for one of another family or style.
    mutable std::string fFaceFamily;
    mutable std::string fFaceStyle;
};

// The fitness and rag demerits of the host's justification settings (host/README.md).
double FitnessDemerits(std::int32_t previousClass, std::int32_t fitnessClass, double sizeMeasure);
// Works from its two arguments alone and needs no run. As a free function it cannot reach the
// private values of an AttributeSet.
double RagDemerits(double lineWidth, double availableWidth);

}  // namespace host::attributes

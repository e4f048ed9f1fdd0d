#pragma once
// The host's composed line (a wax line): its parcel, baseline and extents, its segments (the
// horizontal pieces that a frame's wrap cuts a line into), the text it holds, and the values and
// marks that a composer leaves on it. Segment indices start at 0; an index the line does not
// hold reads as an empty segment, and a write there grows the line's segments.

#include "IVXUnknown.h"
#include "ParcelKey.h"
#include "VXComposeIDs.h"
#include "VXReal.h"

#include <cstdint>

class IWaxLine : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IWAXLINE;

    // Where the line stands.
    virtual ParcelKey GetParcelKey() const = 0;
    virtual void SetParcelKey(ParcelKey key) = 0;
    virtual VXReal GetY() const = 0;  // the baseline
    virtual void SetY(VXReal y) = 0;
    // The line's top: its baseline less its extent start.
    virtual VXReal GetTop() const = 0;
    // The two extents: the height the line takes above its baseline, and the end of the line
    // (its baseline); their difference is where the line begins.
    virtual VXReal GetExtentStart() const = 0;
    virtual void SetExtentStart(VXReal height) = 0;
    virtual VXReal GetExtentEnd() const = 0;
    // The leading beyond the extent start (0 when the extent start is the leading itself).
    virtual VXReal GetExtentGap() const = 0;
    virtual void SetExtentGap(VXReal gap) = 0;
    virtual VXReal GetCharacterAlignmentOffset() const = 0;
    virtual void SetCharacterAlignmentOffset(VXReal offset) = 0;
    virtual void SetFirstBaseline(VXReal height, uint32_t heightKind) = 0;
    virtual void SetFirstBaselineMark(bool16 mark) = 0;
    virtual uint32_t GetAlignmentMode() const = 0;
    virtual void SetAlignmentMode(uint32_t mode) = 0;
    virtual uint32_t GetGridMode() const = 0;
    virtual VXReal GetGridOffset() const = 0;
    virtual void SetGridAlignment(uint32_t gridMode, VXReal gridOffset) = 0;
    virtual VXReal GetGridAllowanceA() const = 0;
    virtual void SetGridAllowanceA(VXReal value) = 0;
    virtual VXReal GetGridAllowanceB() const = 0;
    virtual void SetGridAllowanceB(VXReal value) = 0;
    virtual void SetGridAllowanceApplied(bool16 applied) = 0;
    virtual VXReal GetIndentToHere() const = 0;
    virtual void SetIndentToHere(VXReal position) = 0;
    virtual VXReal GetBulletInset() const = 0;
    virtual void SetBulletInset(VXReal inset) = 0;
    virtual void SetLineMode(uint32_t mode) = 0;

    // Text: where the text of a segment starts (segment 0: the line's own start), and the line's
    // characters over all its segments.
    virtual int32_t GetTextPosition(int32_t segment) const = 0;
    virtual uint32_t GetCharacterCount() const = 0;

    // Segments.
    virtual int32_t GetSegmentCount() const = 0;
    virtual void SetSegmentCount(int32_t count) = 0;
    virtual VXReal GetSegmentWidth(int32_t segment) const = 0;
    virtual void SetSegmentWidth(VXReal width, int32_t segment) = 0;
    virtual VXReal GetSegmentLeft(int32_t segment) const = 0;
    virtual void SetSegmentLeft(VXReal left, int32_t segment) = 0;
    virtual uint32_t GetSegmentCharacterCount(int32_t segment) const = 0;
    virtual void SetSegmentCharacterCount(uint32_t count, int32_t segment) = 0;
    virtual VXReal GetSegmentTextWidth(int32_t segment) const = 0;
    virtual void SetSegmentTextWidth(VXReal width, int32_t segment) = 0;
    virtual VXReal GetSegmentJustifiedWidth(int32_t segment) const = 0;
    virtual void SetSegmentJustifiedWidth(VXReal width, int32_t segment) = 0;
    // The extents and line counts of the multi-line items (drop caps) reaching into the line.
    virtual void SetMultiLineItems(int32_t count, const VXReal* extents,
                                   const uint32_t* lineCounts) = 0;
    // Writes up to `capacity` extents and line counts (either may be null); answers how many
    // items the line holds.
    virtual int32_t GetMultiLineItems(VXReal* extents, uint32_t* lineCounts,
                                      int32_t capacity) const = 0;

    // Marks of composition.
    virtual bool16 GetSegmentMark() const = 0;
    virtual void SetSegmentMark(bool16 mark) = 0;
    virtual bool16 GetHyphenAcrossParcels() const = 0;
    virtual void SetHyphenAcrossParcels(bool16 mark) = 0;
    virtual void SetHyphenated(bool16 hyphenated) = 0;
    virtual void SetHyphenationWarning(bool16 warning) = 0;
    virtual void SetHasBreakMark(bool16 mark) = 0;
    virtual void SetNeedsRebuild(bool16 needs) = 0;
    virtual bool16 GetParagraphFlag() const = 0;
    virtual void SetParagraphFlag(bool16 flag) = 0;
    virtual void SetPageSideDependent(bool16 dependent) = 0;
    virtual void SetLastLineOfParagraph(bool16 last) = 0;
    virtual void SetStartLineState(bool16 state) = 0;
    virtual void SetFitnessClass(uint32_t fitnessClass) = 0;
    virtual void SetJustificationGrade(int32_t grade) = 0;
    virtual uint8_t GetCarriedState() const = 0;
    virtual void SetCarriedState(uint8_t state) = 0;

    // The host's tests of lines that hold no text of a paragraph's composition: a line with no
    // characters, and a line whose text changed since it was set.
    virtual bool16 IsEmptyLine() const = 0;
    virtual bool16 IsDamaged() const = 0;
    // Whether the line was set line by line (rather than with its whole paragraph).
    virtual bool16 IsComposedSingleLine() const = 0;

protected:
    ~IWaxLine() = default;
};

// The shaping data of a wax line: the direction of its text and, for complex-script text, the
// mapping from the line's characters to its glyphs.
class IWaxLineDirection : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IWAXLINEDIRECTION;
    virtual void SetRightToLeft(bool16 rightToLeft) = 0;
    virtual bool16 IsRightToLeft() const = 0;

    // The character-glyph mapping, built a context at a time while the line is written.
    virtual void ResetMapping() = 0;
    virtual void SetMappingKind(std::int32_t kind) = 0;
    virtual std::int32_t GetMappingKind() const = 0;
    // Appends `characters` characters; character i maps to glyphCount[i] glyphs from
    // firstGlyph[i], counted from the context's first glyph (the line offsets them by the glyphs
    // its mapping already holds).
    virtual void AppendMapping(std::int32_t characters, const std::int32_t* firstGlyph,
                               const std::int32_t* glyphCount, std::int32_t glyphs) = 0;
    virtual std::int32_t GetMappedCharacterCount() const = 0;
    virtual std::int32_t GetMappedGlyphCount() const = 0;
    virtual void SetMappedCounts(std::int32_t characters, std::int32_t glyphs) = 0;
    // How many glyphs the first n characters map to.
    virtual std::int32_t GetOutputExtent(std::int32_t characters) const = 0;
    // values[0 .. characters) hold one value per character; afterwards values[g] is the value of
    // the character glyph g maps from. Answers the glyph count written (at most capacity).
    virtual std::int32_t MapValuesToGlyphs(std::uint32_t* values, std::int32_t characters,
                                           std::int32_t capacity) const = 0;
    // Records that n characters from pos are set in reverse order.
    virtual void RecordReverse(std::int32_t characters, std::int32_t pos) = 0;
    // The line holds calculated-text characters that the host fills when it draws.
    virtual void Mark(std::int32_t value) = 0;
    virtual std::int32_t GetMark() const = 0;

protected:
    ~IWaxLineDirection() = default;
};

// Walks the wax lines of a story from a text position on.
class IWaxLineIterator {
public:
    virtual ~IWaxLineIterator() = default;
    // Positions the iterator at the line that holds pos; answers that line or null.
    virtual IWaxLine* SeekTo(int32_t pos) = 0;
    // The current line, or null past the last one.
    virtual IWaxLine* Current() = 0;
    virtual IWaxLine* Next() = 0;
};

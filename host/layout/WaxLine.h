#pragma once
// The host's composed line: where it stands (parcel, baseline, extents), the text it holds, its
// segments (the horizontal pieces that a frame's wrap cuts a line into), and the values and
// marks that composition leaves on it for drawing, selection and later recomposition.

#include "IWaxLine.h"
#include "IWaxRun.h"
#include "attributes/HostObject.h"
#include "layout/ParagraphAdornments.h"
#include "layout/WaxRun.h"

#include <cstdint>
#include <vector>

namespace host {

struct WaxSegment {
    double width = 0.0;
    double left = 0.0;
    uint32_t characters = 0;
    double textWidth = 0.0;       // end-of-line width of the segment's text
    double justifiedWidth = 0.0;  // the width the segment's text is set to
};

// The line is a counted host object: it starts with one reference, its creator's. Its shaping
// data (the direction of its text and its character-glyph mapping) and its run collection (what
// it draws) are interfaces of their own.
class WaxLine final
    : public HostObject<::IWaxLine, IWaxLineDirection, IWaxRunCollection, IWaxLineAdornments> {
public:
    WaxLine();
    WaxLine(const WaxLine&) = delete;
    WaxLine& operator=(const WaxLine&) = delete;

    // Text.
    int32_t textStart = 0;
    uint32_t characters = 0;  // every character of the line, over all segments

    // Position and extents.
    uint32_t parcelKey = 0;
    double y = 0.0;            // baseline
    double extentStart = 0.0;  // height above the baseline that the line takes
    double extentGap = 0.0;
    double characterAlignmentOffset = 0.0;
    double firstBaselineHeight = 0.0;
    uint32_t firstBaselineKind = 0;
    bool firstBaselineMark = false;
    uint32_t alignmentMode = 0;
    uint32_t gridMode = 0;
    double gridOffset = 0.0;
    double gridAllowanceA = 0.0;
    double gridAllowanceB = 0.0;
    bool gridAllowanceApplied = false;
    double indentToHere = 0.0;
    double bulletInset = 0.0;
    uint32_t lineMode = 0;

    // Segments, left to right; a line has at least one once it is set.
    std::vector<WaxSegment> segments;
    // The extents and line counts of the multi-line items (drop caps) that reach into the line.
    std::vector<double> multiLineExtents;
    std::vector<uint32_t> multiLineCounts;

    // Marks of composition.
    bool segmentMark = false;
    bool hyphenAcrossParcels = false;
    bool hyphenated = false;
    bool hyphenationWarning = false;
    bool hasBreakMark = false;
    bool needsRebuild = false;
    bool paragraphFlag = false;
    bool pageSideDependent = false;
    bool lastLineOfParagraph = false;
    bool startLineState = false;
    uint32_t fitnessClass = 3;
    int32_t justificationGrade = 0;
    uint8_t carriedState = 0;
    bool rightToLeft = false;

    // The host's own bookkeeping of the line.
    uint32_t shaperId = 0xFFFFFFFF;
    bool composedSingleLine = false;  // set line by line rather than as a whole paragraph
    bool damaged = false;             // its text changed since it was set

    // What the line draws, filled when a composer rebuilds it.
    WaxRunList runs;
    // The character-glyph mapping of complex-script text: per character its first glyph and
    // glyph count in the line.
    struct MappedCharacter {
        int32_t firstGlyph = 0;
        int32_t glyphCount = 0;
    };
    std::vector<MappedCharacter> mapping;
    int32_t mappingKind = 2;
    int32_t mappedCharacters = 0;
    int32_t mappedGlyphs = 0;
    std::vector<std::pair<int32_t, int32_t>> reversed;  // (characters, position)
    int32_t mark = 0;

    // Segment access that never fails: an index outside the segments reads as an empty segment
    // and a write there grows the segments (up to the most a line holds; writes beyond go
    // nowhere).
    const WaxSegment& Segment(int32_t index) const;
    WaxSegment& SegmentForWrite(int32_t index);

    int32_t TextEnd() const { return textStart + static_cast<int32_t>(characters); }

    // IWaxLine.
    ParcelKey GetParcelKey() const override { return ParcelKey(parcelKey); }
    void SetParcelKey(ParcelKey key) override { parcelKey = key.Get(); }
    VXReal GetY() const override { return y; }
    void SetY(VXReal value) override { y = ToDouble(value); }
    VXReal GetTop() const override { return y - extentStart; }
    VXReal GetExtentStart() const override { return extentStart; }
    void SetExtentStart(VXReal height) override { extentStart = ToDouble(height); }
    VXReal GetExtentEnd() const override { return y; }
    VXReal GetExtentGap() const override { return extentGap; }
    void SetExtentGap(VXReal gap) override { extentGap = ToDouble(gap); }
    VXReal GetCharacterAlignmentOffset() const override { return characterAlignmentOffset; }
    void SetCharacterAlignmentOffset(VXReal offset) override {
        characterAlignmentOffset = ToDouble(offset);
    }
    void SetFirstBaseline(VXReal height, uint32_t heightKind) override {
        firstBaselineHeight = ToDouble(height);
        firstBaselineKind = heightKind;
    }
    void SetFirstBaselineMark(bool16 mark) override { firstBaselineMark = mark != 0; }
    uint32_t GetAlignmentMode() const override { return alignmentMode; }
    void SetAlignmentMode(uint32_t mode) override { alignmentMode = mode; }
    uint32_t GetGridMode() const override { return gridMode; }
    VXReal GetGridOffset() const override { return gridOffset; }
    void SetGridAlignment(uint32_t mode, VXReal offset) override {
        gridMode = mode;
        gridOffset = ToDouble(offset);
    }
    VXReal GetGridAllowanceA() const override { return gridAllowanceA; }
    void SetGridAllowanceA(VXReal value) override { gridAllowanceA = ToDouble(value); }
    VXReal GetGridAllowanceB() const override { return gridAllowanceB; }
    void SetGridAllowanceB(VXReal value) override { gridAllowanceB = ToDouble(value); }
    void SetGridAllowanceApplied(bool16 applied) override { gridAllowanceApplied = applied != 0; }
    VXReal GetIndentToHere() const override { return indentToHere; }
    void SetIndentToHere(VXReal position) override { indentToHere = ToDouble(position); }
    VXReal GetBulletInset() const override { return bulletInset; }
    void SetBulletInset(VXReal inset) override { bulletInset = ToDouble(inset); }
    void SetLineMode(uint32_t mode) override { lineMode = mode; }
    int32_t GetTextPosition(int32_t segment) const override;
    uint32_t GetCharacterCount() const override { return characters; }
    int32_t GetSegmentCount() const override { return static_cast<int32_t>(segments.size()); }
    void SetSegmentCount(int32_t count) override;
    VXReal GetSegmentWidth(int32_t i) const override { return Segment(i).width; }
    void SetSegmentWidth(VXReal v, int32_t i) override { SegmentForWrite(i).width = ToDouble(v); }
    VXReal GetSegmentLeft(int32_t i) const override { return Segment(i).left; }
    void SetSegmentLeft(VXReal v, int32_t i) override { SegmentForWrite(i).left = ToDouble(v); }
    uint32_t GetSegmentCharacterCount(int32_t i) const override { return Segment(i).characters; }
    void SetSegmentCharacterCount(uint32_t n, int32_t i) override { SegmentForWrite(i).characters = n; }
    VXReal GetSegmentTextWidth(int32_t i) const override { return Segment(i).textWidth; }
    void SetSegmentTextWidth(VXReal v, int32_t i) override {
        SegmentForWrite(i).textWidth = ToDouble(v);
    }
    VXReal GetSegmentJustifiedWidth(int32_t i) const override { return Segment(i).justifiedWidth; }
    void SetSegmentJustifiedWidth(VXReal v, int32_t i) override {
        SegmentForWrite(i).justifiedWidth = ToDouble(v);
    }
    void SetMultiLineItems(int32_t count, const VXReal* extents,
                           const uint32_t* lineCounts) override;
    int32_t GetMultiLineItems(VXReal* extents, uint32_t* lineCounts,
                              int32_t capacity) const override;
    bool16 GetSegmentMark() const override { return segmentMark; }
    void SetSegmentMark(bool16 mark) override { segmentMark = mark != 0; }
    bool16 GetHyphenAcrossParcels() const override { return hyphenAcrossParcels; }
    void SetHyphenAcrossParcels(bool16 mark) override { hyphenAcrossParcels = mark != 0; }
    void SetHyphenated(bool16 value) override { hyphenated = value != 0; }
    void SetHyphenationWarning(bool16 value) override { hyphenationWarning = value != 0; }
    void SetHasBreakMark(bool16 value) override { hasBreakMark = value != 0; }
    void SetNeedsRebuild(bool16 value) override { needsRebuild = value != 0; }
    bool16 GetParagraphFlag() const override { return paragraphFlag; }
    void SetParagraphFlag(bool16 value) override { paragraphFlag = value != 0; }
    void SetPageSideDependent(bool16 value) override { pageSideDependent = value != 0; }
    void SetLastLineOfParagraph(bool16 value) override { lastLineOfParagraph = value != 0; }
    void SetStartLineState(bool16 value) override { startLineState = value != 0; }
    void SetFitnessClass(uint32_t value) override { fitnessClass = value; }
    void SetJustificationGrade(int32_t grade) override { justificationGrade = grade; }
    uint8_t GetCarriedState() const override { return carriedState; }
    void SetCarriedState(uint8_t state) override { carriedState = state; }
    bool16 IsEmptyLine() const override { return characters == 0; }
    bool16 IsDamaged() const override { return damaged; }
    bool16 IsComposedSingleLine() const override { return composedSingleLine; }

    // IWaxLineDirection.
    void SetRightToLeft(bool16 value) override { rightToLeft = value != 0; }
    bool16 IsRightToLeft() const override { return rightToLeft; }
    void ResetMapping() override;
    void SetMappingKind(int32_t kind) override { mappingKind = kind; }
    int32_t GetMappingKind() const override { return mappingKind; }
    void AppendMapping(int32_t characters, const int32_t* firstGlyph, const int32_t* glyphCount,
                       int32_t glyphs) override;
    int32_t GetMappedCharacterCount() const override { return mappedCharacters; }
    int32_t GetMappedGlyphCount() const override { return mappedGlyphs; }
    void SetMappedCounts(int32_t characters, int32_t glyphs) override {
        mappedCharacters = characters;
        mappedGlyphs = glyphs;
    }
    int32_t GetOutputExtent(int32_t characters) const override;
    int32_t MapValuesToGlyphs(uint32_t* values, int32_t characters, int32_t capacity) const override;
    void RecordReverse(int32_t characters, int32_t pos) override { reversed.emplace_back(characters, pos); }
    void Mark(int32_t value) override { mark = value; }
    int32_t GetMark() const override { return mark; }

    // IWaxRunCollection.
    int32_t Count() const override { return runs.Count(); }
    IWaxRun* GetRun(int32_t i) const override { return runs.At(i); }
    void Append(IWaxRun* run) override { runs.Append(run); }
    void Clear() override { runs.Clear(); }
    void Finish() override { runs.finished = true; }
    bool16 IsFinished() const override { return runs.finished; }
    ::IWaxLine* GetOwner() const override { return runs.owner; }
    void SetOwner(::IWaxLine* line) override { runs.owner = line; }
    void SetSwitch(int32_t value) override { runs.switchValue = value; }

    // The paragraph shade and box (ParagraphAdornments.h).
    LineAdornments adornments;

    // IWaxLineAdornments.
    uint32_t GetLineId() const override { return adornments.id; }
    void SetShadeSetting(uint32_t holder) override { adornments.setting[0] = holder; }
    uint32_t GetShadeSetting() const override { return adornments.setting[0]; }
    void SetShadeValue(uint32_t value) override { adornments.value[0] = value; }
    uint32_t GetShadeValue() const override { return adornments.value[0]; }
    void SetBoxSetting(uint32_t holder) override { adornments.setting[1] = holder; }
    uint32_t GetBoxSetting() const override { return adornments.setting[1]; }
    void SetBoxValue(uint32_t value) override { adornments.value[1] = value; }
    uint32_t GetBoxValue() const override { return adornments.value[1]; }
    IWaxLineList* QueryLineList() override;

private:
    ~WaxLine() override = default;
};

// A counted reference to a wax line.
class WaxLineRef {
public:
    WaxLineRef() = default;
    // Adopts one reference.
    explicit WaxLineRef(WaxLine* adopted) : fLine(adopted) {}
    WaxLineRef(const WaxLineRef& other) : fLine(other.fLine) {
        if (fLine) fLine->AddRef();
    }
    WaxLineRef& operator=(WaxLineRef other) {
        std::swap(fLine, other.fLine);
        return *this;
    }
    ~WaxLineRef() {
        if (fLine) fLine->Release();
    }
    WaxLine* get() const { return fLine; }
    WaxLine* operator->() const { return fLine; }
    WaxLine& operator*() const { return *fLine; }

private:
    WaxLine* fLine = nullptr;
};

}  // namespace host

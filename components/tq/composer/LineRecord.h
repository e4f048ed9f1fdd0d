#pragma once
// Geometry and state of one line of a paragraph, shared by reference count.
//
// Every break node points to the record of the line that ends at it; node 0 points to a start
// record standing for the line before the first. Whoever holds a pointer holds one reference: a
// break node, the drop cap, and the previous record (its chained record, the next line made
// from it).

#include "composer/RunMetrics.h"

#include <cstdint>
#include <memory>
#include <vector>

class TQ_Globals;
class TQ_LinebreakGlobals;
namespace TE {
class IWaxLine;
}

// One frame segment of a line. The first segment's left is the line's start in parcel
// coordinates; every later left is an offset from it.
struct LineSegment {
    double width = 0.0;
    double left = 0.0;
    uint32_t characterCount = 0;
    double textWidth = 0.0;
    double justifiedWidth = 0.0;
};

// The room a drop cap claims and the lines, counting this one, that it still reaches.
struct MultiLineItem {
    double extent = 0.0;
    int32_t lines = 0;
};

class LineRecord {
public:
    static constexpr uint16_t kBlankLineNumber = 65535;

    // A blank record: everything 0, one reference, line number 65535, height kind 1.
    LineRecord();
    LineRecord(const LineRecord&) = delete;
    LineRecord& operator=(const LineRecord&) = delete;
    ~LineRecord();

    // A start record: its counter is composeStart - 10 and its line number firstNumber - 1.
    static LineRecord* Create(TQ_Globals* settings, uint32_t parcelKey, double y, uint32_t composeStart,
                              uint16_t firstNumber);
    // Drops one reference; the last one destroys the record. A chain of records that only hold
    // each other is freed in a loop, however long it is.
    static void Release(LineRecord* record);
    static void AddRef(LineRecord* record) { ++record->fRefCount; }

    // Adds a drop-cap item reaching `lines` lines (none when lines <= 0) and drops the chained
    // record, so that the next line is fitted again.
    static void AddPositionValue(LineRecord* record, double extent, int32_t lines);
    // Hands every item of `from` that reaches beyond it on to `to`, one line less.
    static void CarryMultiLineItems(const LineRecord* from, LineRecord* to);

    static void InitGridAlign(LineRecord* record);
    static void GridAlignOffset(LineRecord* record, const TQ_LinebreakGlobals* settings);
    static double LeftOffset(const LineRecord* record, int32_t segmentIndex);
    static double ApplyPendingIndent(LineRecord* record);
    static void SetIndentToHere(LineRecord* record, double position);
    static void SetNextIndentToHere(LineRecord* record, double position);

    // The record of the next line, reused when it still fits the request, with one reference
    // for the caller.
    static LineRecord* GetOrReuse(LineRecord* record, const RunMetrics* metrics, double minimumWidth,
                                  bool lastLine);
    // Frame fitting: a new record for the line after `previous` (one reference), placed below it
    // in the frame's bands with at most kMaxSegments segments at least `width` wide. Fitting
    // mode 0 serves ordinary lines, 1 and 2 the drop cap's trial lines.
    static LineRecord* CreateAt(LineRecord* previous, const RunMetrics* metrics, double width,
                                uint32_t mode, bool lastLine);
    // Asks the host for the bands of the line at y (below a line of leading L, character
    // alignment offset G and alignment mode p) and builds its segments.
    static void FitInFrame(LineRecord* record, double y, double width, double previousLeading,
                           double previousCharAlignOffset, uint32_t previousAlignmentMode, uint32_t mode,
                           bool lastLine);
    static void BuildSegmentsLeftToRight(LineRecord* record, TQ_LinebreakGlobals* settings, bool lastLine,
                                         double width, double widenedWidth);
    static void BuildSegmentsRightToLeft(LineRecord* record, TQ_LinebreakGlobals* settings, bool lastLine,
                                         double width, double widenedWidth);
    // Places the start record of a paragraph set on the layout grid.
    static void CreateForGrid(LineRecord* startRecord, TQ_LinebreakGlobals* settings);
    // The sum of the character counts of the segments.
    static int32_t CountCharacters(const LineRecord* record);

    static constexpr int16_t kMaxSegments = 5;

    // The line export to a host wax line and the import back (the host line's geometry, marks
    // and segments). hasValues: a value record lies inside the line.
    static void ExportToHostLine(LineRecord* record, TE::IWaxLine* wax, uint32_t characters, bool hasValues);
    static void ExportSegments(LineRecord* record, TQ_Globals* settings, TE::IWaxLine* wax, uint32_t characters);
    static void ExportSegmentsWithDropCap(LineRecord* record, TQ_Globals* settings, TE::IWaxLine* wax,
                                          uint32_t characters);
    static LineRecord* CreateFromWaxLine(TQ_Globals* settings, TE::IWaxLine* wax, int32_t lineCounter,
                                         uint16_t lineNumber);

    // Replaces the segment array by `count` zeroed segments.
    void SetSegmentCount(int16_t count);
    LineSegment* Segments() { return fSegments.get(); }
    const LineSegment* Segments() const { return fSegments.get(); }
    bool HasItems() const { return fItems && !fItems->empty(); }
    const std::vector<MultiLineItem>* Items() const { return fItems.get(); }
    LineRecord* Chained() const { return fChained; }
    // Releases and forgets the chained record.
    void DropChained();
    // Every field of `other` but the reference count, the chained record, the segments and the
    // items.
    void CopyFieldsFrom(const LineRecord& other);
    // A copy of the other record's segments.
    void CopySegmentsFrom(const LineRecord& other);
    // Removes segment 0; the others move down.
    void RemoveFirstSegment();
    void ClearItems() { fItems.reset(); }
    // Makes `next` the chained record; the record takes over the reference the caller gives it.
    void SetChained(LineRecord* next);
    uint32_t RefCount() const { return fRefCount; }

    RunMetrics fMetrics;
    TQ_Globals* fSettings = nullptr;
    double fY = 0.0;
    double fColumnLeft = 0.0;
    double fColumnRight = 0.0;
    double fNextIndentToHere = 0.0;
    double fIndentToHere = 0.0;
    double fGridOffset = 0.0;
    double fCharAlignOffset = 0.0;
    double fFirstBaselineHeight = 0.0;
    double fBulletInset = 0.0;
    uint32_t fParcelId = 0;
    uint32_t fParcelKey = 0;
    uint32_t fSegmentIndex = 0;
    int32_t fLineCounter = 0;
    uint32_t fGridMode = 0;
    uint32_t fHeightKind = 1;
    uint32_t fAlignmentMode = 0;
    uint16_t fLineNumber = kBlankLineNumber;
    int16_t fSegmentCount = 0;
    uint8_t fFirstBaselineMark = 0;
    uint8_t fPageSideFlag = 0;
    uint8_t fSegmentMark = 0;
    uint8_t fEndMark = 0;
    uint8_t fIndentBeyondWrap = 0;
    uint8_t fLastLine = 0;
    uint8_t fStartLineState = 0;
    uint8_t fRightToLeft = 0;
    uint8_t fWidened = 0;
    uint8_t fTabOverflow = 0;
    double fRequestedWidth = 0.0;
    uint8_t fRequestedLastLine = 0;
    uint8_t fCarriedFlag = 0;

private:
    std::unique_ptr<LineSegment[]> fSegments;
    std::unique_ptr<std::vector<MultiLineItem>> fItems;
    uint32_t fRefCount = 1;
    LineRecord* fChained = nullptr;
};

// Distance from the previous line's y to the top of this line, by the previous line's alignment
// mode p: A this line's height metric, L and G the previous line's leading and character
// alignment offset, q, D and E this line's alignment mode, leading and character alignment offset.
double ComputeFirstBaselineOffset(double A, uint32_t p, double L, double G, uint32_t q, double D, double E);

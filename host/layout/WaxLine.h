#pragma once
// The host's composed line: where it stands (parcel, baseline, extents), the text it holds, its
// segments (the horizontal pieces that a frame's wrap cuts a line into), and the values and
// marks that composition leaves on it for drawing, selection and later recomposition.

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

class WaxLine {
public:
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

    // Segment access that never fails: an index outside the segments reads as an empty segment
    // and a write there grows the segments.
    const WaxSegment& Segment(int32_t index) const;
    WaxSegment& SegmentForWrite(int32_t index);
    void SetSegmentCount(int32_t count);

    int32_t TextEnd() const { return textStart + static_cast<int32_t>(characters); }
};

}  // namespace host

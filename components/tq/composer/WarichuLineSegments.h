#pragma once
// Lines that hold warichu (two small lines set in the space of one) are laid out segment by
// segment once the final path stands: every frame segment is cut into pieces, one per stretch of
// ordinary text and one per small warichu line. The small lines of one note stand at the same x.

#include "composer/LineRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

class TQ_Composer;

// The pieces of a segment: their widths, their characters (below 0: a small line that does not
// advance x, the next piece stands at the same x) and the distance added after each.
struct LinePieces {
    std::vector<double> widths;
    std::vector<int32_t> counts;
    std::vector<double> gaps;

    void Add(int32_t count, double width) {
        counts.push_back(count);
        widths.push_back(width);
        gaps.push_back(0.0);
    }
    size_t Size() const { return counts.size(); }
};

// The small lines of the warichu run between nodes a and b of the composer's table, each `width`
// wide: read from the break cache by where the note ends.
void MapSegmentOffsets(double width, TQ_Composer* composer, int32_t a, int32_t b, LinePieces* pieces);
void MapSegmentOffsetsReverse(double width, TQ_Composer* composer, int32_t a, int32_t b, LinePieces* pieces);

// Cuts segment k of the record (from node *first up to node last) into its pieces, fitted to the
// segment's width with `alignment`; *first moves to where the next segment starts. A segment of
// no character gives no piece and leaves *out empty.
int32_t ComposeLineSegment(LineRecord* record, TQ_Composer* composer, int32_t* first, int32_t last, int32_t k,
                           std::unique_ptr<LineSegment[]>* out, uint32_t alignment);

// Recomposes the segments of the line from node `first` to node `last` with alignment `alignment`.
void RecomposeLineSegments(LineRecord* record, TQ_Composer* composer, int32_t first, int32_t last, uint32_t alignment);

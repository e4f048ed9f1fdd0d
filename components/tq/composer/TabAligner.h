#pragma once
// Tab alignment as line pricing sees it: the advance of a tab stretch before the line is laid
// out. The leaf contexts place tabs exactly when a line is composed.

#include <cstdint>

class LineRecord;
class TQ_Composer;

class TabAligner {
public:
    // The advance of the tab at node `tabNode` whose stretch ends at node `endNode`, for text that
    // starts `width` into the line at text position `position`, in segment `segment` of `record`.
    static double AlignOnCharacter(TQ_Composer* composer, uint32_t position, double width, int32_t tabNode,
                                   int32_t endNode, LineRecord* record, int32_t segment);
};

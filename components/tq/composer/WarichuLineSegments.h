#pragma once
// Lines that hold warichu (two small lines set in the space of one) are laid out segment by
// segment once the final path stands.

#include <cstdint>

class LineRecord;
class TQ_Composer;

// Recomposes the segments of the line from node `first` to node `last` with alignment `alignment`.
void RecomposeLineSegments(LineRecord* record, TQ_Composer* composer, int32_t first, int32_t last, uint32_t alignment);

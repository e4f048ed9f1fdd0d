#include "composer/WarichuLineSegments.h"

#include "VXAssert.h"

// Warichu lines are not laid out yet: the line keeps the segments frame fitting gave it.
void RecomposeLineSegments(LineRecord*, TQ_Composer*, int32_t, int32_t, uint32_t) {
    VX_ASSERT(false, "RecomposeLineSegments: not built yet");
}

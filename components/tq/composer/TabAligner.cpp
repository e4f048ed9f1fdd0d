#include "composer/TabAligner.h"

#include "VXAssert.h"

// Tab stops are not placed yet: a tab stretch advances by nothing, so a line with tabs is priced
// as if its tabs were absent, and the assertion says so.
double TabAligner::AlignOnCharacter(TQ_Composer*, uint32_t, double, int32_t, int32_t, LineRecord*, int32_t) {
    VX_ASSERT(false, "TabAligner::AlignOnCharacter: not built yet");
    return 0.0;
}

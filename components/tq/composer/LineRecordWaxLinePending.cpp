// The import of a line record from a host wax line comes with the line export of the line
// emission; until it is in, a rebuild has no record and declines.
#include "composer/LineRecord.h"

#include "VXAssert.h"

LineRecord* LineRecord::CreateFromWaxLine(TQ_Globals*, TE::IWaxLine*, int32_t, uint16_t) {
    VX_ASSERT(false, "LineRecord::CreateFromWaxLine: not built yet");
    return nullptr;
}

/*
 * Formats the actual and expected control words as eight hex digits each and reports them through
 * a failing assertion.
 */
#include "VXReal.h"

#include <cstdio>

void VXReportFPControlWord(uint32_t actual, uint32_t expected) {
    char message[160];
    std::snprintf(message, sizeof message,
                  "Unexpected floating point control word! You may see floating point exceptions "
                  "(actual:0x%8.8X expected:0x%8.8X)",
                  actual, expected);
    VX_ASSERT(false, message);
}

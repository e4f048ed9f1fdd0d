/*
 * Null-tolerant access to the fields of a drop cap; only ForgetSettings changes one.
 */
#include "composer/TQDropCapTerms.h"

#include "node/ContextDropcap.h"

namespace TQDropCap {

double Width(const Context_Dropcap* dropCap) { return dropCap ? dropCap->fWidth : 0.0; }

int32_t Characters(const Context_Dropcap* dropCap) {
    return dropCap ? static_cast<int32_t>(dropCap->fCharCount) : 0;
}

bool SizeDiffers(const Context_Dropcap* dropCap) { return dropCap && dropCap->fSizeDiffers != 0; }

// The result points into the drop cap itself, so it is valid only while that object lives.
const RunMetrics* ReferenceMetrics(const Context_Dropcap* dropCap) { return dropCap ? &dropCap->fMetrics : nullptr; }

void ForgetSettings(Context_Dropcap* dropCap) {
    if (dropCap) dropCap->fCurrent = 0;
}

}  // namespace TQDropCap

#include "composer/TQDropCapTerms.h"

#include "VXAssert.h"

namespace TQDropCap {

double Width(const Context_Dropcap*) {
    VX_ASSERT(false, "Context_Dropcap::GetWidth: not built yet");
    return 0.0;
}

int32_t Characters(const Context_Dropcap*) {
    VX_ASSERT(false, "Context_Dropcap::GetCharacterCount: not built yet");
    return 0;
}

bool SizeDiffers(const Context_Dropcap*) {
    VX_ASSERT(false, "Context_Dropcap::SizeDiffers: not built yet");
    return true;
}

const RunMetrics* ReferenceMetrics(const Context_Dropcap*) {
    VX_ASSERT(false, "Context_Dropcap::GetReferenceMetrics: not built yet");
    return nullptr;
}

}  // namespace TQDropCap

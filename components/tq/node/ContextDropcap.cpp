#include "node/ContextDropcap.h"

#include "TEParagraphFacets.h"

#include "VXAssert.h"

Context_Dropcap::Context_Dropcap(ComposeContext* parent, TE::ICompositionStyle* composition, uint32_t position)
    : ComposeContext(parent, position), fComposition(composition) {
    int32_t lines = 0;
    if (composition) composition->GetDropCap(&fCharCount, &lines);
}

Context_Dropcap::~Context_Dropcap() = default;

uint32_t Context_Dropcap::Fill(LineRecord*, uint32_t start, uint32_t*, int32_t, bool*, uint32_t*) {
    fStart = start;
    VX_ASSERT(false, "Context_Dropcap::Fill: not built yet");
    return 0;
}

void Context_Dropcap::ApplyMojikumi(uint32_t*, double*, double*) {
    VX_ASSERT(false, "Context_Dropcap::ApplyMojikumi: not built yet");
}

bool Context_Dropcap::NextBreak(BreakNode*, RunMetrics*, double*, int32_t, CompositionPolicy*) {
    VX_ASSERT(false, "Context_Dropcap::NextBreak: not built yet");
    return false;
}

bool Context_Dropcap::FitLine(double, int32_t, double*, double*, uint32_t*) {
    VX_ASSERT(false, "Context_Dropcap::FitLine: not built yet");
    return false;
}

void Context_Dropcap::WriteToWax(double*, TE::IWaxBuilder*) {
    VX_ASSERT(false, "Context_Dropcap::WriteToWax: not built yet");
}

double Context_Dropcap::GetWidth(double*, double*) {
    VX_ASSERT(false, "Context_Dropcap::GetWidth: not built yet");
    return 0.0;
}

ComposeContext* Context_Dropcap::CreateChildContext(uint32_t) {
    VX_ASSERT(false, "Context_Dropcap::CreateChildContext: not built yet");
    return nullptr;
}

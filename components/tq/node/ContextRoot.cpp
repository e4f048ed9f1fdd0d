#include "node/ContextRoot.h"

#include "composer/BreakNode.h"
#include "composer/TQComposer.h"
#include "VXAssert.h"

#include <atomic>

namespace {
std::atomic<Context_Root::BreakSource*> gBreakSource{nullptr};
}

void Context_Root::SetBreakSource(BreakSource* source) { gBreakSource.store(source); }
Context_Root::BreakSource* Context_Root::GetBreakSource() { return gBreakSource.load(); }

Context_Root::Context_Root(TQ_Composer* composer) : fComposer(composer), fSettings(composer) {}

Context_Root::~Context_Root() = default;

void Context_Root::BeginParagraph(uint32_t start, uint32_t limit, uint32_t textEnd, bool paragraphStart,
                                  LineRecord* firstLine, bool extentFlag) {
    fStart = start;
    fDropCapStart = paragraphStart ? start : start - 10;
    if (BreakSource* source = GetBreakSource()) {
        source->BeginParagraph(*this, start, limit, textEnd, paragraphStart, firstLine, extentFlag);
    }
}

bool Context_Root::NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t maxChars,
                             CompositionPolicy* policy) {
    if (maxChars < 1) return false;
    BreakSource* source = GetBreakSource();
    // Without a source the compose contexts would measure the text, and they are not built yet.
    if (!VX_ASSERT(source != nullptr, "Context_Root::NextBreak: not built yet")) return false;
    bool found = source->NextBreak(*this, node, lineMetrics, runMaximum, maxChars, policy);
    fStart += static_cast<uint32_t>(static_cast<int32_t>(node->fOffset));
    return found;
}

bool Context_Root::Advance(int32_t n) {
    if (n == 0) return true;
    if (n < 0) return false;
    BreakSource* source = GetBreakSource();
    if (!VX_ASSERT(source != nullptr, "Context_Root::Advance: not built yet")) return false;
    return source->Advance(*this, n);
}

void Context_Root::Reset() {
    if (BreakSource* source = GetBreakSource()) source->Reset(*this);
}

uint32_t Context_Root::ChildCount() const {
    BreakSource* source = GetBreakSource();
    return source ? source->ChildCount(*this) : 0;
}

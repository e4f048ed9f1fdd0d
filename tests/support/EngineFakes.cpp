#include "EngineFakes.h"

#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "composer/TQTableEdit.h"
#include "composer/TQTableMasterCache.h"
#include "plugin/TQRegistrations.h"
#include "IFactoryRegistry.h"
#include "VXImplementationIDs.h"
#include "core/ObjectModel.h"
#include "InterfacePtr.h"
#include "VXObjectModel.h"
#include "publiclib/plugins/PlugIn.h"

#include <algorithm>
#include <iterator>

namespace tqfake {

namespace {
bool ResolveStyledScanner(TE::IComposeScanner* scanner, TE::ICompositionStyle*, TQTableEdit::StoryBinding* out) {
    auto* styled = dynamic_cast<StyledScanner*>(scanner);
    if (!styled) return false;
    out->story = styled->story;
    out->strandUID = styled->story.GetUID() + 1;
    out->reuseBlocked = styled->blocksReuse;
    return true;
}
}  // namespace

tqtest::StoryResolverScope InstallStoryResolver() { return tqtest::StoryResolverScope(&ResolveStyledScanner); }

void RegisterMasterCacheFactory() {
    if (host::ObjectModel::Instance().FindImplementation(kTQTableMasterCacheImpl)) return;
    InterfacePtr<IFactoryRegistry> registry(GetExecutionContextSession(), IID_IFACTORYREGISTRY);
    if (!registry) return;
    const FactoryRecord record = TQTableMasterCache_Registration();
    const VXFactoryProcs& p = record.fProcs;
    registry->RegisterImplementation(7, record.fImplementationID, p.create, p.destroy, p.size, p.readWrite,
                                     p.secondStream, p.reserved);
}

// --- Break source -------------------------------------------------------------------------------


void ScriptedBreakSource::BeginParagraph(Context_Root& root, uint32_t start, uint32_t, uint32_t, bool, LineRecord*,
                                         bool) {
    std::lock_guard<std::mutex> guard(fMutex);
    // A compose from inside the text starts at the scripted break there (or where none is, as if
    // at one of no width).
    State state;
    state.position = static_cast<int32_t>(start);
    auto at = std::upper_bound(breaks.begin(), breaks.end(), state.position,
                               [](int32_t position, const ScriptedBreak& b) { return position < b.offset; });
    if (at != breaks.begin()) state.width = std::prev(at)->width;
    fStates[&root] = state;
}

bool ScriptedBreakSource::NextBreak(Context_Root& root, BreakNode* node, RunMetrics* metrics, double* runMaximum,
                                    int32_t, CompositionPolicy*) {
    std::lock_guard<std::mutex> guard(fMutex);
    ++nextBreakCalls;
    State& state = fStates[&root];
    // The breaks are in text order.
    auto it = std::upper_bound(breaks.begin(), breaks.end(), state.position,
                               [](int32_t position, const ScriptedBreak& b) { return position < b.offset; });
    if (it == breaks.end()) return false;
    node->fOffset = static_cast<int16_t>(it->offset - state.position);
    node->fWidth = it->width - state.width;
    node->fBreakType = it->breakType;
    node->fFlags = it->flags;
    metrics->Field(1) = leading;
    metrics->Field(2) = ascent;
    metrics->Field(3) = capHeight;
    *runMaximum = 1.0;
    state.position = it->offset;
    state.width = it->width;
    return true;
}

bool ScriptedBreakSource::Advance(Context_Root& root, int32_t n) {
    std::lock_guard<std::mutex> guard(fMutex);
    ++advanceCalls;
    State& state = fStates[&root];
    const int32_t target = state.position + n;
    if (target == refuseAdvanceAt) return false;
    auto it = std::find_if(breaks.begin(), breaks.end(), [&](const ScriptedBreak& b) { return b.offset == target; });
    if (it == breaks.end()) return false;
    state.position = target;
    state.width = it->width;
    return true;
}

void ScriptedBreakSource::Reset(Context_Root& root) {
    std::lock_guard<std::mutex> guard(fMutex);
    fStates.erase(&root);
}

uint32_t ScriptedBreakSource::ChildCount(const Context_Root& root) const {
    std::lock_guard<std::mutex> guard(fMutex);
    return fStates.count(&root) ? children : 0;
}

// --- Policy and composer entry --------------------------------------------------------------------------

bool TakeEveryBreakPolicy::AddBreak(TQ_Composer* composer, int32_t* index) {
    if (!sawBreak) {
        sawBreak = true;
        if (composerLog) composerLog->push_back(composer);
        if (onFirstBreak) onFirstBreak(composer);
    }
    TQTable* table = composer->CurrentTable();
    if (*index < 1 || *index >= table->NodeCount()) return false;
    if (*index == stepBackAt) {
        *index -= 1;
        stepBackAt = -1;
        return stepBackContinues;
    }
    BreakNode& node = table->Node(*index);
    node.fLink = static_cast<int16_t>(*index - 1);
    composer->AvailableWidth(*index - 1, *index);
    node.fCost = table->Node(*index - 1).fCost + 1.0;
    node.fFitnessClass = 3;
    return node.fBreakType < BreakType::kLineEnd;
}

std::unique_ptr<CompositionPolicy> TakeEveryBreakComposer::MakePolicy(RecomposeMode mode) {
    PolicyLog& log = fLog;
    log.modes.push_back(mode);
    auto policy = std::make_unique<TakeEveryBreakPolicy>();
    policy->mode = mode;
    if (log.configure) log.configure(*policy);
    policy->composerLog = &log.composers;
    return policy;
}

}  // namespace tqfake

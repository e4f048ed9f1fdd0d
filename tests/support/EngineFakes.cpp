/*
 * Implements the scripted side of the fakes: a policy's Begin plants contexts in the root of the
 * current break table, and those contexts then answer NextBreak and Advance from a shared
 * BreakScript instead of measuring text. The script holds running offsets and widths, while each
 * context keeps its own position and turns them into steps from the previous break. Two policies
 * use this: one links every node to its predecessor, the other forwards to a real policy and runs
 * hooks around it. The rest ties the fakes to the engine and host, through a story resolver, a
 * scoped factory registration and a host composer that redirects Recompose.
 */
#include "EngineFakes.h"

#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "composer/TQTableEdit.h"
#include "composer/TQTableMasterCache.h"
#include "znte/ZNTEComposeHelpers.h"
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
// Any scanner other than a StyledScanner, null included, gives false and leaves the binding
// untouched. The strand UID is derived as the story's plus one, so story 100 reports strand 101.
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

namespace {
// The plug-in id the tests' own registration stands under.
constexpr VXPluginID kMasterCachePlugIn = 7;
}  // namespace

MasterCacheFactoryScope::MasterCacheFactoryScope() {
    // An early return leaves fRegistered false, which is what keeps the destructor from
    // unregistering a factory this scope did not add.
    if (host::ObjectModel::Instance().FindImplementation(kTQTableMasterCacheImpl)) return;
    InterfacePtr<IFactoryRegistry> registry(GetExecutionContextSession(), IID_IFACTORYREGISTRY);
    if (!registry) return;
    const FactoryRecord record = TQTableMasterCache_Registration();
    const VXFactoryProcs& p = record.fProcs;
    fRegistered = registry->RegisterImplementation(kMasterCachePlugIn, record.fImplementationID, p.create, p.destroy,
                                                   p.size, p.readWrite, p.secondStream, p.reserved);
}

MasterCacheFactoryScope::~MasterCacheFactoryScope() {
    if (fRegistered) host::ObjectModel::Instance().UnregisterPlugIn(kMasterCachePlugIn);
}

// --- Scripted contexts ---------------------------------------------------------------------------

void BreakScript::PlantIn(Context_Root& root, uint32_t children) {
    // Old children go first, so planting again restarts the script at the root's start. The
    // script's breaks must be filled in by now, because each new context looks up its starting
    // width in its constructor.
    root.DeleteChildren();
    for (uint32_t i = 0; i < children; ++i) root.AppendChild(new ScriptedContext(&root, this));
}

ScriptedContext::ScriptedContext(Context_Root* root, BreakScript* script)
    : ComposeContext(root, 0), fScript(script), fPosition(static_cast<int32_t>(root->Start())) {
    std::lock_guard<std::mutex> guard(fScript->mutex);
    const std::vector<ScriptedBreak>& breaks = fScript->breaks;
    // Finds the last break at or before the start, which needs the breaks sorted by ascending
    // offset. With breaks at 4 (width 40) and 9 (width 90), a start of 4 or 6 begins at width 40,
    // and a start of 2 at width 0.
    auto at = std::upper_bound(breaks.begin(), breaks.end(), fPosition,
                               [](int32_t position, const ScriptedBreak& b) { return position < b.offset; });
    if (at != breaks.begin()) fWidth = std::prev(at)->width;
}

// Takes the first break strictly after the current position and moves onto it. When none is left
// it returns false with node, metrics and position unchanged, though the call is still counted.
bool ScriptedContext::NextBreak(BreakNode* node, RunMetrics* metrics, double* runMaximum, int32_t,
                                CompositionPolicy*) {
    std::lock_guard<std::mutex> guard(fScript->mutex);
    ++fScript->nextBreakCalls;
    const std::vector<ScriptedBreak>& breaks = fScript->breaks;
    auto it = std::find_if(breaks.begin(), breaks.end(), [&](const ScriptedBreak& b) { return b.offset > fPosition; });
    if (it == breaks.end()) return false;
    // Offset and width are handed out as differences: from position 4 at width 40, a break at 9
    // with width 90 gives offset 5 and width 50.
    node->fOffset = static_cast<int16_t>(it->offset - fPosition);
    node->fWidth = it->width - fWidth;
    node->fBreakType = it->breakType;
    node->fFlags = it->flags;
    metrics->Field(1) = fScript->leading;
    metrics->Field(2) = fScript->ascent;
    metrics->Field(3) = fScript->capHeight;
    *runMaximum = 1.0;
    fPosition = it->offset;
    fWidth = it->width;
    return true;
}

// Moves only if the target is exactly a scripted offset; a refused or unmatched target leaves
// position and width as they were, so the caller can still ask for the next break from the old
// place.
bool ScriptedContext::Advance(int32_t n) {
    std::lock_guard<std::mutex> guard(fScript->mutex);
    ++fScript->advanceCalls;
    const int32_t target = fPosition + n;
    if (target == fScript->refuseAdvanceAt) return false;
    const std::vector<ScriptedBreak>& breaks = fScript->breaks;
    auto it = std::find_if(breaks.begin(), breaks.end(), [&](const ScriptedBreak& b) { return b.offset == target; });
    if (it == breaks.end()) return false;
    fPosition = target;
    fWidth = it->width;
    return true;
}

// --- Policy and composer entry -------------------------------------------------------------------

void TakeEveryBreakPolicy::Begin(TQ_Composer* composer, int32_t*, bool) {
    ++begins;
    if (script && composer->CurrentTable()) script->PlantIn(composer->CurrentTable()->fRoot);
}

bool TakeEveryBreakPolicy::AddBreak(TQ_Composer* composer, int32_t* index) {
    // The flag is set and the composer logged before the hook runs, so a nested compose started by
    // the hook is logged after this one.
    if (!sawBreak) {
        sawBreak = true;
        if (composerLog) composerLog->push_back(composer);
        if (onFirstBreak) onFirstBreak(composer);
    }
    TQTable* table = composer->CurrentTable();
    // Node 0 has no predecessor to link to, and an index at or past the node count has no node
    // yet; either ends the compose loop's step with false.
    if (*index < 1 || *index >= table->NodeCount()) return false;
    if (*index == stepBackAt) {
        *index -= 1;
        // Clearing the trigger makes the step back happen once. With stepBackAt 3, the index
        // becomes 2 and node 3 is left unlinked by this call.
        stepBackAt = -1;
        return stepBackContinues;
    }
    BreakNode& node = table->Node(*index);
    node.fLink = static_cast<int16_t>(*index - 1);
    // The returned width is dropped; the call is made for its effect on the composer.
    composer->AvailableWidth(*index - 1, *index);
    // Each link adds 1.0, so node 3 costs 3.0 more than node 0. The predecessor must have been
    // priced already.
    node.fCost = table->Node(*index - 1).fCost + 1.0;
    node.fFitnessClass = 3;
    return node.fBreakType < BreakType::kLineEnd;
}

// The configure hook runs after mode and script are set, so it can override both, but before
// composerLog, which therefore always points into the shared log. That log must outlive the
// policies.
std::unique_ptr<CompositionPolicy> TakeEveryBreakComposer::MakePolicy(RecomposeMode mode) {
    PolicyLog& log = fLog;
    log.modes.push_back(mode);
    auto policy = std::make_unique<TakeEveryBreakPolicy>();
    policy->mode = mode;
    policy->script = log.script;
    if (log.configure) log.configure(*policy);
    policy->composerLog = &log.composers;
    return policy;
}

namespace {
// Hands every step to the real policy; plants the script in the root of the compose's table when
// the compose begins (after the root began its paragraph) and tells the hooks.
class WatchedPolicy : public CompositionPolicy {
public:
    // Owns the inner policy but only borrows the script and the owner, which must both outlive it.
    WatchedPolicy(std::unique_ptr<CompositionPolicy> inner, BreakScript* script, WatchedComposer& owner)
        : fInner(std::move(inner)), fScript(script), fOwner(owner) {}
    void Init(TE::IRecomposeHelper* helper) override {
        fInner->Init(helper);
        Mirror();
    }
    void Begin(TQ_Composer* composer, int32_t* index, bool atParagraphStart) override {
        // Planting comes before the inner Begin, so the real policy already finds the scripted
        // candidates if it looks at the table there.
        if (fScript && composer->CurrentTable()) fScript->PlantIn(composer->CurrentTable()->fRoot);
        if (fOwner.onBegin) fOwner.onBegin(composer);
        fInner->Begin(composer, index, atParagraphStart);
        // Copied again because the inner Begin may change base-class state. Changes made in later
        // steps, such as AddBreak, stay in the inner policy.
        Mirror();
    }
    bool AddBreak(TQ_Composer* composer, int32_t* index) override { return fInner->AddBreak(composer, index); }
    void Finish(TQ_Composer* composer, int32_t lastIndex, int32_t nextIndex) override {
        // The inner policy finishes first, so the hook sees the table with its results in place.
        fInner->Finish(composer, lastIndex, nextIndex);
        if (fOwner.onFinish) fOwner.onFinish(composer, lastIndex);
    }
    void End(TQ_Composer* composer) override { fInner->End(composer); }
    bool HasPendingLine() override { return fInner->HasPendingLine(); }
    double GetRemainingWidth(TQ_Composer* composer) override { return fInner->GetRemainingWidth(composer); }

private:
    // The driver reads what Init took from the request on the policy it holds.
    void Mirror() { static_cast<CompositionPolicy&>(*this) = static_cast<const CompositionPolicy&>(*fInner); }

    std::unique_ptr<CompositionPolicy> fInner;
    BreakScript* fScript;
    WatchedComposer& fOwner;
};
}  // namespace

std::unique_ptr<CompositionPolicy> WatchedComposer::MakePolicy(RecomposeMode mode) {
    // The qualified base call builds the real policy; an unqualified one would recurse into this
    // override.
    return std::make_unique<WatchedPolicy>(ParagraphComposer::MakePolicy(mode), fScript, *this);
}

bool ScriptedHostComposer::Recompose(IComposeRequest* request) {
    // The helper adapts the host's request for the engine and lives only for this call.
    ZNTE_RecomposeHelper helper(request);
    return fScripted.Recompose(&helper);
}

}  // namespace tqfake

#include "EngineFakes.h"

#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "composer/TQTableEdit.h"
#include "composer/TQTableMasterCache.h"
#include "IFactoryRegistry.h"
#include "VXImplementationIDs.h"
#include "core/ObjectModel.h"
#include "InterfacePtr.h"
#include "VXObjectModel.h"
#include "publiclib/plugins/PlugIn.h"

#include <algorithm>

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

void InstallStoryResolver() { TQTableEdit::SetStoryResolver(&ResolveStyledScanner); }

void RegisterMasterCacheFactory() {
    if (host::ObjectModel::Instance().FindImplementation(kTQTableMasterCacheImpl)) return;
    InterfacePtr<IFactoryRegistry> registry(GetExecutionContextSession(), IID_IFACTORYREGISTRY);
    if (!registry) return;
    const FactoryRecord record = TQTableMasterCache::GetRegistration();
    const VXFactoryProcs& p = record.fProcs;
    registry->RegisterImplementation(7, record.fImplementationID, p.create, p.destroy, p.size, p.readWrite,
                                     p.secondStream, p.reserved);
}

// --- Scripted contexts ---------------------------------------------------------------------------

void BreakScript::PlantIn(Context_Root& root, uint32_t children) {
    root.DeleteChildren();
    for (uint32_t i = 0; i < children; ++i) root.AppendChild(new ScriptedContext(&root, this));
}

bool ScriptedContext::NextBreak(BreakNode* node, RunMetrics* metrics, double* runMaximum, int32_t,
                                CompositionPolicy*) {
    std::lock_guard<std::mutex> guard(fScript->mutex);
    ++fScript->nextBreakCalls;
    const std::vector<ScriptedBreak>& breaks = fScript->breaks;
    auto it = std::find_if(breaks.begin(), breaks.end(), [&](const ScriptedBreak& b) { return b.offset > fPosition; });
    if (it == breaks.end()) return false;
    node->fOffset = static_cast<int16_t>(it->offset - fPosition);
    node->fWidth = it->width - fWidth;
    node->fBreakType = it->breakType;
    node->fFlags = it->flags;
    metrics->Field(1) = fScript->leading;
    *runMaximum = 1.0;
    fPosition = it->offset;
    fWidth = it->width;
    return true;
}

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

// --- Policy and stages --------------------------------------------------------------------------

void TakeEveryBreakPolicy::Begin(TQ_Composer* composer, int32_t*, bool) {
    ++begins;
    if (script && composer->CurrentTable()) script->PlantIn(composer->CurrentTable()->fRoot);
}

bool TakeEveryBreakPolicy::AddBreak(TQ_Composer* composer, int32_t* index) {
    if (!sawBreak) {
        sawBreak = true;
        if (composerLog) composerLog->push_back(composer);
        if (onFirstBreak) onFirstBreak(composer);
    }
    TQTable* table = composer->CurrentTable();
    if (*index < 0 || *index >= table->NodeCount()) return false;
    if (*index == stepBackAt) {
        *index -= 1;
        stepBackAt = -1;
        return stepBackContinues;
    }
    BreakNode& node = table->Node(*index);
    node.fLink = static_cast<int16_t>(*index - 1);
    node.fCost = table->Node(*index - 1).fCost + 1.0;
    return node.fBreakType < BreakType::kLineEnd;
}

TestStages::TestStages() { CompositionStages::Install(this); }
TestStages::~TestStages() { CompositionStages::Install(nullptr); }

std::unique_ptr<CompositionPolicy> TestStages::MakePolicy(RecomposeMode mode) {
    modes.push_back(mode);
    auto policy = std::make_unique<TakeEveryBreakPolicy>();
    policy->mode = mode;
    policy->script = script;
    if (configure) configure(*policy);
    policy->composerLog = &composers;
    return policy;
}

LineRecord* TestStages::CreateAt(LineRecord* previous, const RunMetrics* metrics, double, uint32_t, bool lastLine) {
    ++createdRecords;
    auto* record = new LineRecord;
    record->fSettings = previous->fSettings;
    record->fMetrics = *metrics;
    record->fParcelKey = previous->fParcelKey;
    record->fLineCounter = previous->fLineCounter + 10;
    record->fLineNumber = static_cast<uint16_t>(previous->fLineNumber + 1);
    record->fLastLine = lastLine ? 1 : 0;
    record->SetSegmentCount(1);
    record->Segments()[0].width = segmentWidth;
    return record;
}

void TestStages::FinalizeBreaks(TQTable& table, uint32_t, int32_t lastIndex) {
    finalized.push_back(lastIndex);
    if (onFinalize) onFinalize(table);
    // Reverse the path ending at lastIndex into forward links.
    int32_t next = 0;
    int32_t at = std::min(lastIndex, table.NodeCount() - 1);
    while (at > 0) {
        const int32_t previous = table.Node(at).fLink;
        table.Node(at).fLink = static_cast<int16_t>(next);
        next = at;
        at = previous;
    }
    table.fFirstLineEnd = next > 0 ? next : -1;
}

void TestStages::EmitLines(TQTable& table, TE::IRecomposeHelper*) {
    for (int32_t at = table.fFirstLineEnd; at > 0 && at < table.NodeCount(); at = table.Node(at).fLink) ++emitted;
}

}  // namespace tqfake

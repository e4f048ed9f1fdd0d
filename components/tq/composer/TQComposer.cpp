#include "composer/TQComposer.h"

#include "TEInterfaces.h"
#include "VXAssert.h"
#include "ZNThreading.h"
#include "composer/CompositionPolicy.h"
#include "composer/LineRecord.h"
#include "composer/ParagraphComposition.h"
#include "composer/SinglelineComposition.h"
#include "composer/TQTable.h"
#include "composer/TQTableMasterCache.h"
#include "InterfacePtr.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The host's logs know the cached-node check by this source and line from the module's earliest
// versions; it keeps them so that reports of it stay comparable.
constexpr const char* kCachedNodeCheckSource = "components/tq/composer/TQComposer";
constexpr int kCachedNodeCheckLine = 639;

TQ_Composer* gCachedComposer = nullptr;
// A plain byte: the cached composer is only ever touched on the main thread.
uint8_t gCachedComposerBusy = 0;

// Holds the cached composer busy for one call, whatever way the call leaves.
class BusyScope {
public:
    BusyScope() { TQ_Composer::SetCachedComposerBusy(true); }
    ~BusyScope() { TQ_Composer::SetCachedComposerBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// The master cache of the session, locked for the length of one compose. Without a cache (or
// for a table that belongs to no known story) lookup, storing and removing are skipped.
class MasterCacheLock {
public:
    explicit MasterCacheLock(const UIDRef& story) : fCache(story.IsNull() ? nullptr : QueryMasterCache()) {
        if (fCache) fCache->Lock();
    }
    ~MasterCacheLock() {
        if (fCache) fCache->Unlock();
    }
    MasterCacheLock(const MasterCacheLock&) = delete;
    MasterCacheLock& operator=(const MasterCacheLock&) = delete;

    ITQTableMasterCache* operator->() const { return fCache.get(); }
    explicit operator bool() const { return fCache.get() != nullptr; }

private:
    InterfacePtr<ITQTableMasterCache> fCache;
};

// Puts the composer's own table back as the current one, whatever way a compose leaves.
class OwnTableScope {
public:
    OwnTableScope(TQTable*& current, TQTable* own) : fCurrent(current), fOwn(own) {}
    ~OwnTableScope() { fCurrent = fOwn; }
    OwnTableScope(const OwnTableScope&) = delete;
    OwnTableScope& operator=(const OwnTableScope&) = delete;

private:
    TQTable*& fCurrent;
    TQTable* fOwn;
};

uint32_t ParcelKeyOf(TE::IRecomposeHelper* helper) {
    uint32_t key = 0;
    helper->GetParcelKey(&key);
    return key;
}

// Whether a stored table may be copied instead of measuring the paragraph again.
bool CanReuse(const TQTable* cached, const std::vector<TE::NestedLineStyle>& nestedStyles) {
    if (!cached || cached->NodeCount() == 0 || !nestedStyles.empty()) return false;
    const LineRecord* start = cached->Node(0).fLineRecord;
    if (start && start->HasItems()) return false;
    for (const BreakNode& node : cached->fNodes) {
        if (node.fBreakType == BreakType::kIndentToHere) return false;
    }
    // A stored table's links run forward from its first line end; follow them to the last line.
    int32_t lastIndex = 0;
    int32_t at = cached->fFirstLineEnd;
    for (int32_t steps = 0; at > 0 && at < cached->NodeCount() && steps < cached->NodeCount(); ++steps) {
        lastIndex = std::max(lastIndex, at);
        at = cached->Node(at).fLink;
    }
    return !cached->fBreakIndex.HasValueInRange(0, lastIndex);
}

}  // namespace

// --- Entry ----------------------------------------------------------------------------------------

bool ParagraphComposer::ComposeWith(CompositionPolicy* policy, TE::IRecomposeHelper* helper, bool singleLine) {
    if (ZNThreading::IsMainThreadDomain() && !TQ_Composer::IsCachedComposerBusy()) {
        TQ_Composer* composer = TQ_Composer::GetCachedComposer();
        BusyScope busy;
        if (singleLine) composer->CurrentTable()->Reset(true);
        PreRecompose(helper, composer);
        bool result = composer->Compose(policy, helper, fComposerKind, singleLine);
        PostRecompose(helper, composer);
        if (singleLine) composer->CurrentTable()->Reset(true);
        return result;
    }
    TQ_Composer composer;
    PreRecompose(helper, &composer);
    bool result = composer.Compose(policy, helper, fComposerKind, singleLine);
    PostRecompose(helper, &composer);
    return result;
}

bool ParagraphComposer::Recompose(TE::IRecomposeHelper* helper) {
    if (!VX_ASSERT(helper != nullptr, "ParagraphComposer::Recompose without a request")) return false;
    const uint32_t length = static_cast<uint32_t>(helper->GetParagraphLength());
    const int32_t start = helper->GetParagraphStart();
    const int32_t composeStart = helper->GetComposeStart();

    RecomposeMode mode;
    if (fSingleLine == 1) {
        mode = RecomposeMode::SingleLineComposer;
    } else {
        if (length > TQ_Composer::kMaxParagraphLength) {
            mode = RecomposeMode::ForcedSingleLine;
        } else if (length > 2) {
            mode = RecomposeMode::Paragraph;
            if (helper->RequiresSingleLineMode(start, start + static_cast<int32_t>(length)) ||
                (fComposerKind == TE::kJapaneseComposer && helper->HasSingleLineAttribute())) {
                mode = RecomposeMode::ForcedSingleLine;
            }
        } else {
            mode = RecomposeMode::ShortParagraph;
        }
        if (mode != RecomposeMode::ShortParagraph &&
            helper->QueryCancelAfterItems(mode == RecomposeMode::ForcedSingleLine)) {
            return false;
        }
    }

    if (mode == RecomposeMode::Paragraph) {
        if (composeStart != start) {
            helper->AdjustComposeStart();
            if (helper->GetComposeStart() != composeStart) return false;
        }
        std::unique_ptr<CompositionPolicy> policy = MakePolicy(mode);
        if (!VX_ASSERT(policy != nullptr, "No composition policy for the request")) return false;
        policy->Init(helper);
        return ComposeWith(policy.get(), helper, false);
    }

    std::unique_ptr<CompositionPolicy> policy = MakePolicy(mode);
    if (!VX_ASSERT(policy != nullptr, "No composition policy for the request")) return false;
    policy->Init(helper);
    if (policy->fContinuedLineMark) {
        TE::IComposeScanner* scanner = helper->GetComposeScanner();
        TE::IDrawingStyle* style = scanner ? scanner->GetDrawingStyle(composeStart, 0, 0) : nullptr;
        // The hyphenation facet's second penalty switch: avoid a hyphen across parcels.
        TE::IHyphenationStyle* hyphenation = style ? style->GetHyphenationStyle() : nullptr;
        if (hyphenation && hyphenation->IsSecondPenaltySwitchOn() &&
            !helper->RequiresSingleLineMode(helper->GetPreviousLineStart(), composeStart) &&
            helper->CanSkipRecompose()) {
            return false;
        }
    }
    return ComposeWith(policy.get(), helper, true);
}

std::unique_ptr<CompositionPolicy> ParagraphComposer::MakePolicy(RecomposeMode mode) {
    if (mode == RecomposeMode::Paragraph) return std::make_unique<ParagraphComposition>();
    return std::make_unique<SinglelineComposition>(mode == RecomposeMode::ForcedSingleLine);
}

// --- Composer ---------------------------------------------------------------------------------

TQ_Composer::TQ_Composer() {
    fLinebreakFlag = 1;
    fOwnTable = new TQTable(this, true);
    fCurrentTable = fOwnTable;
}

TQ_Composer::~TQ_Composer() {
    if (fCurrentTable != fOwnTable) delete fCurrentTable;
    delete fOwnTable;
}

TQ_Composer* TQ_Composer::GetCachedComposer() {
    if (!gCachedComposer) gCachedComposer = new TQ_Composer;
    return gCachedComposer;
}

TQ_Composer* TQ_Composer::ExistingCachedComposer() { return gCachedComposer; }

bool TQ_Composer::IsCachedComposerBusy() { return gCachedComposerBusy != 0; }
void TQ_Composer::SetCachedComposerBusy(bool busy) { gCachedComposerBusy = busy ? 1 : 0; }

void TQ_Composer::DeleteCachedComposer() {
    delete std::exchange(gCachedComposer, nullptr);
}

const std::vector<TE::NestedLineStyle>& TQ_Composer::NestedStyles() const {
    static const std::vector<TE::NestedLineStyle> kNone;
    return fCompositionStyle ? fCompositionStyle->GetNestedLineStyles() : kNone;
}

void TQ_Composer::ResetForParagraph() {
    fCurrentTable->Reset(false);
    fLineCostMemo.clear();
    fMemoTarget = -1;
    TQ_Globals::Reset();
}

void TQ_Composer::PrepareParagraph(TE::IRecomposeHelper* helper, uint32_t composerKind) {
    ResetForParagraph();
    fBidiRequest = helper->GetComposeStart();
    SetupForRecompose(helper, composerKind);

    TE::IComposeScanner* scanner = helper->GetComposeScanner();
    std::vector<LineStyleRun> runs;
    fLineStyleRuns = std::move(scanner->GetStyleRuns(runs, static_cast<int32_t>(fParagraphStart), 0));
    const std::vector<TE::NestedLineStyle>& nested = NestedStyles();
    const uint32_t composeStart = static_cast<uint32_t>(helper->GetComposeStart());
    if (InitLineStyleRuns(composeStart, fParagraphStart, helper->GetLineCount(), nested)) {
        scanner->ApplyRunRecords(fLineStyleRuns, static_cast<int32_t>(fParagraphStart));
    }
    if (!nested.empty() && !fLineStyleRuns.empty()) fNestedStyleIndex = fLineStyleRuns.back().listIndex;
    fCurrentLineStyleRun = LineStyleRun();
    NextLineStyleRun();

    if (fCalculatedTextUtils) fCalculatedTextUtils->SetContext(this, nullptr);
    InitTable(fCurrentTable, helper, false);
}

void TQ_Composer::InitTable(TQTable* table, TE::IRecomposeHelper* helper, bool extentFlag) {
    table->Init(helper->GetComposeScanner(), static_cast<uint32_t>(helper->GetComposeStart()),
                static_cast<uint32_t>(helper->GetTextRangeStart()), static_cast<uint32_t>(helper->GetTextLength()),
                helper->GetComposeStart() == helper->GetParagraphStart(), ParcelKeyOf(helper),
                helper->GetComposeStartOffset(), extentFlag);
}

bool TQ_Composer::Compose(CompositionPolicy* policy, TE::IRecomposeHelper* helper, uint32_t composerKind,
                          bool singleLine) {
    if (!VX_ASSERT(policy && helper, "TQ_Composer::Compose without a policy or a request")) return false;
    const uint32_t composeStart = static_cast<uint32_t>(helper->GetComposeStart());
    fComposeStart = composeStart;
    const int32_t paragraphStart = helper->GetParagraphStart();
    const bool atStart = static_cast<int32_t>(composeStart) == paragraphStart;
    fNestedStyleIndex = -1;

    TE::IComposeScanner* scanner = helper->GetComposeScanner();
    if (!VX_ASSERT(scanner != nullptr, "A recompose request without a compose scanner")) return false;
    scanner->BeginParagraph();
    OwnTableScope ownTableBack(fCurrentTable, fOwnTable);
    PrepareParagraph(helper, composerKind);

    const UIDRef story = fCurrentTable->fKey.fStory;
    const RangeData range(paragraphStart, paragraphStart + helper->GetParagraphLength());
    MasterCacheLock cache(story);
    TQTable* cached = cache ? cache->Find(story, range) : nullptr;
    const bool reuse = CanReuse(cached, NestedStyles());
    const bool copyNodes = !singleLine && reuse && atStart;

    std::unique_ptr<TQTable> fresh;
    if (!singleLine && !(reuse && atStart)) {
        fresh = std::make_unique<TQTable>(this, true);
        fCurrentTable = fresh.get();
        if (fCalculatedTextUtils) fCalculatedTextUtils->SetContext(this, nullptr);
        InitTable(fresh.get(), helper, true);
    }
    TQTable* table = fCurrentTable;

    int32_t index = 1;
    policy->Begin(this, &index, atStart);
    if (helper->GetComposeStart() == helper->GetParagraphStart() && fGridOn && fGridValue >= 1 &&
        table->NodeCount() > 0 && table->Node(0).fLineRecord) {
        LineRecord::CreateForGrid(table->Node(0).fLineRecord, this);
    }

    bool copying = copyNodes;
    // The copies take the place of whatever the own table kept after node 0.
    if (copying) {
        table->TruncateNodes(1);
        // The copied nodes' warichu notes were divided into small lines when the stored table
        // was measured; the lines are cut into their pieces from that division.
        table->fWarichuCache = cached->fWarichuCache;
    }
    bool more = true;
    while (more) {
        if (copying && index >= cached->NodeCount()) {
            VX_ASSERT_AT(false,
                         "Accessing a cached node beyond table size! Last seen with an indent-to-here "
                         "character (U+0007) in the paragraph.",
                         kCachedNodeCheckSource, kCachedNodeCheckLine);
            // Measure from here on: the root first steps over the text the copies cover.
            copying = false;
            if (index > 0 && index - 1 < table->NodeCount()) table->fRoot.Advance(table->Node(index - 1).fOffset);
        }
        if (copying) {
            // After the policy stepped back, a node copied before is used as it stands, as a
            // measured node at or below the highest processed index is: copied again, it would be
            // counted twice in the break index.
            if (index >= table->NodeCount()) {
                const BreakNode& source = cached->Node(index);
                BreakNode copy;
                BreakNode::CopyWithoutLineRecord(source, &copy);
                copy.fCost = 0.0;
                table->AppendNode(copy, source.fLineRecord ? source.fLineRecord->fMetrics : RunMetrics(), 1.0, true);
            }
        } else {
            table->ComputeNode(index, policy);
        }
        int32_t next = index;
        more = policy->AddBreak(this, &next);
        if (next < index && table->fHighestProcessed < index) table->fHighestProcessed = index;
        index = next + 1;
    }
    policy->Finish(this, index - 1, index);

    // The complex-script composer hands on the mapping kind of its shaping engine; the others
    // shape through no host engine.
    if (fRecomposeHelper) fRecomposeHelper->SetShaperId(composerKind == TE::kComplexScriptComposer ? ShapingMappingKind() : 0xFFFFFFFFu);

    // Counted before the final path cuts the table after its last node: a table is stored only
    // when the policy went through every node it holds.
    const int32_t nodesMade = table->NodeCount();
    if (index > 0) {
        table->FinalizeBreaks(composeStart, index - 1);
        table->EmitLines(helper);
    }
    policy->End(this);

    if (!singleLine) {
        if (atStart && !reuse && cache && nodesMade == index) {
            cache->Store(story, range, fresh.release());
        } else {
            if (atStart) table->Reset(true);
            if (!reuse || !atStart) {
                fCurrentTable = fOwnTable;
                fresh.reset();
                if (cache) cache->Remove(story);
            }
        }
    }
    fCurrentTable = fOwnTable;
    ResetForParagraph();
    scanner->EndParagraph();
    return index > 0;
}

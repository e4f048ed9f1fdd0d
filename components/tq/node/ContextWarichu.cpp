// The warichu note's context: its candidates from the line table, the aki around it, the
// alignment of its small lines and the wax groups that stack them.
#include "node/ContextWarichu.h"

#include "TEDrawingStyle.h"
#include "TEJapaneseFacets.h"
#include "TELanguage.h"
#include "TERecomposeHelper.h"
#include "TEWaxBuilder.h"
#include "composer/BreakNode.h"
#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/TQGlobals.h"
#include "japanese/MojiIter.h"
#include "node/ContextBaseText.h"
#include "node/ContextDropcap.h"
#include "node/ContextRoot.h"
#include "node/ContextRuby.h"
#include "node/DropCapFilters.h"
#include "node/GroupBreakWalk.h"
#include "node/ScopedValue.h"
#include "node/TextRun.h"
#include "node/WarichuFilters.h"
#include "node/WarichuLineTable.h"
#include "shaping/TQCharUtils.h"

#include <algorithm>

namespace {

constexpr uint16_t kLineEdgeClass = TQ_CharUtils::kClassLineEdge;
constexpr uint16_t kParagraphStartClass = TQ_CharUtils::kClassParagraphStart;
constexpr uint32_t kCarriageReturn = 0x000D;
// The note starts where the paragraph's leading characters end.
constexpr uint32_t kStartsAfterLeading = 0x80000;
// Both flags go on the first candidate of a note that starts here; the others carry the warichu
// flag alone.
constexpr uint32_t kSetStartFlags = BreakFlag::kWarichu | BreakFlag::kHanging;
constexpr uint32_t kMaxWalkChars = 0x7FFFFFFF;

// Both filters of a note on the root's run cache for a scope.
struct NoteFilters {
    explicit NoteFilters(TextRunCache& cache) : styles(cache, &scale), chars(cache, &tabs) {}
    // The filters are declared before the scopes that point at them. Members are built in this
    // order and destroyed in reverse, so neither scope outlives its filter.
    WarichuScale scale;
    WarichuuTabFilter tabs;
    ScopedStyleFilter styles;
    ScopedCharFilter chars;
};

// The note's small lines are set without the paragraph's hanging mode and without the aki of a
// paragraph start.
struct NoteSwitches {
    explicit NoteSwitches(TQ_Globals* settings)
        : hanging(settings ? &settings->fHangingMode : nullptr, 0),
          startAki(settings ? &settings->fParagraphStartClass : nullptr, 0) {}
    ScopedValue<uint32_t> hanging;
    ScopedValue<uint8_t> startAki;
};

// A null run, a missing style and a missing warichu facet all count as not warichu, so callers can
// pass a lookup result directly.
bool IsWarichuRun(const TextRun* run) {
    TE::IWarichuStyle* facet = run && run->fStyle ? run->fStyle->GetWarichuStyle() : nullptr;
    return facet && facet->IsWarichu();
}

// Whether segment a and segment b of the record stand apart (their lefts differ).
bool SegmentsDiffer(const LineRecord* record, int32_t a, int32_t b) {
    // An index outside the record answers false, so a missing neighbour never counts as standing
    // apart.
    if (!record || a < 0 || b < 0 || a >= record->fSegmentCount || b >= record->fSegmentCount) return false;
    return record->Segments()[a].left != record->Segments()[b].left;
}

bool SecondSegmentMoved(const LineRecord* record) {
    return record && record->fSegmentCount > 1 && record->Segments()[1].left != 0.0;
}

}  // namespace

Context_Warichu::Context_Warichu(ComposeContext* parent, TE::IWarichuStyle* style, uint32_t start)
    : ComposeContext(parent, start), fStyle(style) {}

// Without a style the scale is 1.0. A style may still answer 0, which is why the callers test it
// before dividing.
double Context_Warichu::WarichuScaleValue() const { return fStyle ? fStyle->GetWarichuScale() : 1.0; }

// A note with no children has no leaf to search from and is treated as standing at a line edge.
uint16_t Context_Warichu::PrevLeafClass() { return fChildren.empty() ? kLineEdgeClass : ClassOfLeafBefore(); }

uint16_t Context_Warichu::NextLeafClass() { return fChildren.empty() ? kLineEdgeClass : ClassOfLeafAfter(); }

ComposeContext* Context_Warichu::CreateChildContext(uint32_t position) {
    TextRunCache& cache = Root()->RunCache();
    TextRun* run = cache.RunAt(position, nullptr);
    // A null answer marks the end of the note: the next run is not warichu, or a carriage return
    // follows.
    if (!IsWarichuRun(run) || cache.CharAt(position, true) == kCarriageReturn) return nullptr;
    // A ruby run flagged to be set as text gets an ordinary text child.
    if ((run->fFlags & TextRun::kRuby) && !(run->fFlags & TextRun::kRubyAsText)) return new Context_Ruby(this, position);
    return new Context_BaseText(this, position);
}

// Fills one small line and records whether it opens or closes the stacked set, which WriteToWax
// later uses to open and close its groups. The aki before the note is worked out at the end from
// the flags found on the way.
uint32_t Context_Warichu::Fill(LineRecord* lineRecord, uint32_t start, uint32_t* lineFlags, int32_t maxChars,
                               bool* stop, uint32_t* leadingIgnorables) {
    TQ_Globals* settings = Settings();
    TextRunCache& cache = Root()->RunCache();
    uint32_t flags = lineFlags ? *lineFlags : 0;
    uint32_t n = 0;
    {
        // The filters cover the filling and the search for the note's end. They are gone before
        // the aki below is read from the first run.
        NoteFilters filters(cache);
        const uint32_t leadingEnd = settings ? settings->fParagraphStart + settings->fParagraphStartExtent : 0;
        // A set starts at the text's beginning, in the first segment of a line, or within the
        // paragraph's leading characters.
        bool starts = start == 0 || (lineRecord && LineFlags::SegmentIndex(flags) == 0) || start <= leadingEnd;
        // After a drop cap the leading characters are counted past its characters.
        if (!starts && settings && settings->fCurrentDropCap) {
            const uint32_t dropped = settings->fCurrentDropCap->fCharCount;
            // With 1 dropped character and leading characters ending at 2, a start of 3 still
            // qualifies because 3 - 1 = 2. Testing start against the count first keeps the
            // unsigned subtraction from wrapping.
            starts = start >= dropped && start - dropped <= leadingEnd;
        }
        if (!starts && start > 0) {
            TextRun* before = cache.RunAt(start - 1, nullptr);
            TE::IWarichuStyle* facet = before && before->fStyle ? before->fStyle->GetWarichuStyle() : nullptr;
            // The preceding run must have a warichu facet that says no; a run without the facet
            // does not prove a start.
            starts = facet && !facet->IsWarichu();
        }
        const int32_t s = static_cast<int32_t>(LineFlags::SegmentIndex(flags));
        // Small lines of one set share their left edge, so a change of left begins a new set. With
        // lefts 0, 0, 40, 40, segment 1 continues the first set and segment 2 starts the second.
        if (!starts && lineRecord) starts = s < 2 ? SecondSegmentMoved(lineRecord) : SegmentsDiffer(lineRecord, s, s - 1);
        fStartsHere = starts ? 1 : 0;
        if (starts) {
            // The flag is rewritten only for a line that starts a set; the set's further lines
            // keep the value they were given.
            flags &= ~kStartsAfterLeading;
            if (start == leadingEnd) flags |= kStartsAfterLeading;
        }
        {
            // The switches are off only while the children are filled, since the paragraph-start
            // setting is needed again for the aki below.
            NoteSwitches off(settings);
            n = ComposeContext::Fill(lineRecord, start, &flags, maxChars, stop, leadingIgnorables);
        }
        // Without a line record there are no segments to compare, so the end flags and the parcel
        // id keep their earlier values.
        if (lineRecord) {
            const uint32_t after = start + n;
            TextRun* next = cache.RunAt(after, nullptr);
            const bool textEnds = !IsWarichuRun(next) || !(next->fFlags & TextRun::kWarichu) ||
                                  cache.CharAt(after, true) == kCarriageReturn;
            fTextEndsHere = textEnds ? 1 : 0;
            bool ends = textEnds || LineFlags::IsLastSegment(flags);
            // The mirror of the start test: with lefts 0, 0, 40, 40, segment 1 ends its set
            // because segment 2 lies elsewhere, and segment 3 ends as the last one.
            if (!ends) ends = s < 1 ? SecondSegmentMoved(lineRecord) : SegmentsDiffer(lineRecord, s, s + 1);
            fEndsHere = ends ? 1 : 0;
            fParcelId = lineRecord->fParcelId;
        }
    }
    if (lineFlags) *lineFlags = flags;

    fAkiBefore = fLineStartCorrection = 0.0;
    const uint16_t prev = PrevLeafClass();
    TextRun* first = cache.RunAt(fStart, nullptr);
    TE::IMojikumiStyle* mojikumi = first && first->fStyle ? first->fStyle->GetMojikumiStyle() : nullptr;
    // The class aki is used only when the style's value is -1.0 or lower. With any other value
    // both fields stay 0.
    if (mojikumi && mojikumi->GetAkiBefore() <= -1.0) {
        double before = 0.0, after = 0.0, edge = 0.0;
        GetAkiForClassPair(settings, *first, nullptr, prev, kGroupClass, 0, &before, &after, true);
        const bool paragraphStart = settings && settings->fParagraphStartClass && (flags & kStartsAfterLeading);
        GetAkiForClassPair(settings, *first, nullptr, paragraphStart ? kParagraphStartClass : kLineEdgeClass,
                           kGroupClass, 0, &edge, &after, true);
        const double scale = WarichuScaleValue();
        // Both values are divided by the note's scale before they are subtracted: at scale 0.5, an
        // aki of 3 and an edge aki of 1 become 6 and 2, and the correction is -4. A scale of 0
        // leaves them undivided.
        if (scale > 0.0) {
            before /= scale;
            edge /= scale;
        }
        fAkiBefore = before;
        fLineStartCorrection = edge - before;
    }
    return n;
}

void Context_Warichu::ApplyMojikumi(uint32_t* lineFlags, double* maxOriginX, double* maxOriginY) {
    NoteSwitches off(Settings());
    ComposeContext::ApplyMojikumi(lineFlags, maxOriginX, maxOriginY);
}

// Walks the whole note once, collects its breaks in the line table, and lets the table turn them
// into the candidates that NextBreak hands out. The split needs the complete walk, because the
// note's characters are shared out over several small lines.
void Context_Warichu::ComputeCandidates(CompositionPolicy* policy) {
    TQ_Globals* settings = Settings();
    NoteSwitches off(settings);
    fMetrics = RunMetrics{};
    WarichuLineTable table(&fCandidates, fStyle, fStart);
    GroupBreakRules rules;
    // With these rules off, the walk passes forced breaks and line ends, and the callback below
    // decides when to stop.
    rules.limitEndsWalk = false;
    rules.forcedBreaksEnd = false;
    rules.lineEndsEnd = false;
    bool anyMetrics = false;
    WalkGroupChildren(this, fStart, static_cast<int32_t>(kMaxWalkChars), policy, rules,
                      [&](const BreakNode& b, const RunMetrics& metrics, double) {
                          table.Add(b);
                          // The first part's metrics are copied, not merged, so the empty starting
                          // value has no influence on the result.
                          if (!anyMetrics) fMetrics = metrics;
                          else fMetrics.MergeGroupPart(metrics);
                          anyMetrics = true;
                          // A note with too many records is marked as overflowing and the walk
                          // stops; the table goes on with what it has collected so far.
                          if (table.RecordCount() > WarichuLineTable::kMaxRecords) {
                              fOverflow = 1;
                              return false;
                          }
                          // The walk continues until the paragraph ends or the table has as many
                          // forced breaks as the note has small lines.
                          return !(b.fBreakType & BreakType::kParagraphEndBit) &&
                                 table.fForcedCount < table.fLineCount;
                      });

    // Aki after the note, at full size.
    fAkiAfter = fLineEndCorrection = 0.0;
    TextRunCache& cache = Root()->RunCache();
    const uint32_t count = GetCharCount();
    TextRun* last = count > 0 ? cache.RunAt(fStart + count - 1, nullptr) : nullptr;
    TE::IMojikumiStyle* mojikumi = last && last->fStyle ? last->fStyle->GetMojikumiStyle() : nullptr;
    if (mojikumi && mojikumi->GetAkiAfter() <= -1.0) {
        double before = 0.0, after = 0.0, edge = 0.0;
        // Only the aki after the note is wanted here, so the class before is given as 0 and that
        // output is not used.
        GetAkiForClassPair(settings, *last, nullptr, 0, kGroupClass, NextLeafClass(), &before, &after, true);
        GetAkiForClassPair(settings, *last, nullptr, 0, kGroupClass, kLineEdgeClass, &before, &edge, true);
        const double scale = WarichuScaleValue();
        if (scale > 0.0) {
            after /= scale;
            edge /= scale;
        }
        fAkiAfter = after;
        fLineEndCorrection = edge - after;
    }

    TQ_Composer* composer = Root()->Composer();
    TQTable* breakTable = composer ? composer->CurrentTable() : nullptr;
    // Without forced breaks the text is divided evenly and split points are searched around that;
    // a single forced break is enough to switch to the layout that respects them.
    if (table.fForcedCount == 0) {
        table.SplitEvenly();
        table.FindSplitCandidates(breakTable);
    } else {
        table.LayoutWithForcedBreaks(breakTable);
    }

    const double scale = WarichuScaleValue();
    const bool gridCountWithoutGrid = settings && settings->fGridValue > 0 && !settings->fGridOn;
    // The metrics were gathered at the note's reduced size and are brought back up: at scale 0.5 a
    // height of 6 becomes 12. They stay as they are when a grid value is set while the grid is
    // off, or when the scale is 0.
    if (!gridCountWithoutGrid && scale > 0.0) {
        for (int k = 1; k <= 10; ++k) fMetrics.Field(k) *= 1.0 / scale;
    }
}

// The first call computes all candidates, and each call then hands out one from the back of the
// list until it is empty. The character limit is ignored.
bool Context_Warichu::NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t,
                                CompositionPolicy* policy) {
    if (!node) return false;
    TQ_Globals* settings = Settings();
    TextRunCache& cache = Root()->RunCache();
    {
        // The filters are needed only for the computation. The kinsoku searches below look at
        // characters outside the note and run without them.
        NoteFilters filters(cache);
        if (!fBreaksComputed) {
            *node = BreakNode{};
            ComputeCandidates(policy);
        }
    }
    std::vector<BreakNode>& results = fCandidates.fPending;
    if (results.empty()) return false;

    BreakNode out = results.back();
    TE::IKinsokuTable* kinsoku = settings ? settings->GetKinsokuTable() : nullptr;
    // The start flags are cleared first, so what the table stored cannot leak through; the
    // branches below set them again where they apply.
    out.fFlags &= ~kSetStartFlags;
    if (!fBreaksComputed) {
        // This marks the list as computed once a first candidate exists. It also makes the branch
        // run once, so the aki and the test of the preceding character affect only the first
        // candidate.
        fBreaksComputed = 1;
        // A null kinsoku table (none in the paragraph) gives no flags.
        if (kinsoku) {
            uint32_t skipped = 0;
            const uint32_t prev = cache.PrevVisibleChar(fStart, false, true, &skipped, false);
            if (prev != 0 && kinsoku->IsLineEndProhibited(prev)) out.fFlags |= BreakFlag::kNoBreakBefore;
        }
        out.fWidth += fAkiAfter + fAkiBefore;
        out.fStartAdjust += fLineStartCorrection - fAkiBefore;
        out.fEndAdjust += fLineEndCorrection - fAkiAfter;
        out.fLeadingSpace += fLineStartCorrection;
        out.fTrailingSpace += fLineEndCorrection;
        out.fFlags |= fStartsHere ? kSetStartFlags : BreakFlag::kWarichu;
    } else {
        out.fFlags |= BreakFlag::kWarichu;
    }
    results.pop_back();
    // Only the last candidate touches the text after the note, so it alone is tested against the
    // following character. A list of one candidate gets both this test and the one for the
    // preceding character.
    if (results.empty() && kinsoku) {
        uint32_t skipped = 0;
        const uint32_t next = cache.NextVisibleChar(fStart + GetCharCount(), true, true, &skipped, false);
        if (next != 0 && kinsoku->IsLineStartProhibited(next)) out.fFlags |= BreakFlag::kNoBreakHere;
    }
    BreakNode::CopyWithoutLineRecord(out, node);
    // Each candidate reports the same metrics, those merged over the whole walk.
    if (lineMetrics) *lineMetrics = fMetrics;
    if (runMaximum) *runMaximum = 1.0;
    return true;
}

bool Context_Warichu::FitLine(double width, int32_t alignment, double* scale, double* startShift,
                              uint32_t* lineFlags) {
    TQ_Globals* settings = Settings();
    // The note's own alignment takes precedence; the alignment passed in matters only when there
    // is no style.
    const uint32_t a = fStyle ? fStyle->GetAlignment() : static_cast<uint32_t>(alignment);
    const bool horizontal = !(settings && settings->fVertical);
    uint32_t side = 0;
    // The page side is asked for only with alignments 7 and 8, on horizontal text, in the line
    // where the note's text ends. Otherwise 0 goes into the mapping.
    if ((a == 7 || a == 8) && horizontal && fTextEndsHere && settings) {
        TE::IComposeHelperBase* helper = settings->ActiveHelper();
        side = helper ? helper->GetPageSide(fParcelId) : 0;
    }
    const uint32_t mapped = MapWarichuAlignment(a, fTextEndsHere != 0, horizontal, side);
    // Set after the mapping is done, so only the fitting of the children runs under the switches.
    NoteSwitches off(settings);
    return ComposeContext::FitLine(width, static_cast<int32_t>(mapped), scale, startShift, lineFlags);
}

void Context_Warichu::WriteToWax(double* origin, TE::IWaxBuilder* builder) {
    // With either pointer missing the base class decides what to do and no groups are opened.
    if (!builder || !origin) {
        ComposeContext::WriteToWax(origin, builder);
        return;
    }
    constexpr uint32_t kSet = 1;   // a new warichu set and its first small line
    constexpr uint32_t kLine = 2;  // a further small line of the set
    // The first small line opens the set, and later ones open just a line inside it. A set can
    // therefore stay open across several contexts until the one that ends it is written.
    builder->OpenGroup(fStartsHere ? kSet : kLine, 0.0, 0.0, 0.0);
    origin[0] += fLineStartCorrection + fAkiBefore;
    ComposeContext::WriteToWax(origin, builder);
    // The line is closed before the set that contains it. A note with a single small line opens
    // the set and closes both here.
    builder->CloseGroup(kLine);
    if (fEndsHere) builder->CloseGroup(kSet);
}

bool Context_Warichu::GetFirstCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy,
                                       bool skipIgnorables) {
    const bool found = ComposeContext::GetFirstCharInfo(mojikumiClass, codePoint, runCopy, skipIgnorables);
    // Neighbours see the note as one character of its group class, even when no character was
    // found; the code point and run copy still come from the children.
    if (mojikumiClass) *mojikumiClass = kGroupClass;
    return found;
}

bool Context_Warichu::GetLastCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy,
                                      bool skipIgnorables) {
    const bool found = ComposeContext::GetLastCharInfo(mojikumiClass, codePoint, runCopy, skipIgnorables);
    // The same substitution at the other end keeps the note's class equal on both sides.
    if (mojikumiClass) *mojikumiClass = kGroupClass;
    return found;
}

/*
 * Builds the contexts of one paragraph, searches its line breaks through them and turns a chosen
 * line into positioned wax output. In the break search BeginParagraph sets up the run cache and
 * makes the first fill; each NextBreak then asks the last child for a candidate, adds another
 * child when that one is spent, and moves fStart on. For a rebuilt line RefillForLine comes first,
 * because ComposeLine fits and WriteLine writes the children and origin extents it leaves behind.
 * The children read their text through fRunCache, so clearing the cache goes together with
 * deleting them.
 */
#include "node/ContextRoot.h"

#include "TEDrawingStyle.h"
#include "TEJapaneseFacets.h"
#include "TEParagraphFacets.h"
#include "TERecomposeHelper.h"
#include "TEWaxBuilder.h"
#include "TEWaxLine.h"
#include "composer/BreakNode.h"
#include "composer/LineRecord.h"
#include "composer/RunMetrics.h"
#include "composer/TQComposer.h"
#include "node/ContextBaseText.h"
#include "node/ContextDropcap.h"
#include "node/ContextJidori.h"
#include "node/ContextRuby.h"
#include "node/ContextTCY.h"
#include "node/ContextWarichu.h"
#include "shaping/TQCharUtils.h"

#include "VXAssert.h"

namespace {

constexpr uint32_t kJapaneseComposer = 1;
constexpr uint32_t kCarriageReturn = 0x000D;
constexpr uint32_t kForcedLineEnd = 0x0016;
constexpr uint32_t kZeroWidthNonJoiner = 0x200C;

// Alignments resolved by the page side of the line's parcel.
constexpr uint32_t kAlignTowardsSpine = 7;
constexpr uint32_t kAlignAwayFromSpine = 8;
constexpr uint32_t kPageSideUnknownOrLeft = 0;

// The wax line's justification grade for the line's fit grade (0: no grade is set).
int32_t JustificationGradeFor(uint32_t fitGrade) {
    switch (fitGrade) {
        case 0: return 0;
        case 1: return 25;
        case 2: return 45;
        case 3: return 60;
        default: return 100;
    }
}

}  // namespace

Context_Root::Context_Root(TQ_Composer* composer)
    : ComposeContext(nullptr, 0),
      fRunCache(composer),
      fRebuildComposer(nullptr),
      fComposer(composer),
      fSettings(composer) {
    // The base constructor was given a null parent and so had no root to take over; the root names
    // itself.
    fRoot = this;
}

Context_Root::Context_Root(TQ_RebuildComposer* rebuildComposer, TQ_Globals* settings)
    : ComposeContext(nullptr, 0),
      fRunCache(settings),
      fRebuildComposer(rebuildComposer),
      fComposer(nullptr),
      fSettings(settings) {
    fRoot = this;
}

// The children go before the cache they read from.
Context_Root::~Context_Root() { DeleteChildren(); }

void Context_Root::Reset() {
    fRunCache.Clear();
    DeleteChildren();
}

// A count of zero leaves the value already in the settings standing, so a fill that met no leading
// ignorables does not erase it.
void Context_Root::StoreLeadingIgnorables(uint32_t count) const {
    if (count != 0 && fSettings) fSettings->fParagraphStartExtent = count;
}

void Context_Root::BeginParagraph(uint32_t start, uint32_t limit, uint32_t textEnd, bool paragraphStart,
                                  LineRecord* firstLine, bool extentFlag) {
    fStart = start;
    // In mid-paragraph a start of 100 gives 90. A start of 4 wraps in unsigned arithmetic to
    // 4294967290, which still differs from the start, so CreateChildContext finds no match there
    // either.
    fDropCapStart = paragraphStart ? start : start - kNoDropCapDistance;
    fRunCache.Clear();
    DeleteChildren();
    fRunCache.Init(fSettings, start, limit, textEnd);
    // The break search must be able to read past any one line, so it runs without the character
    // limits that RefillForLine sets for a first segment.
    fRunCache.RemoveLimits();

    uint32_t flags = paragraphStart ? LineFlags::kFirstLine : 0;
    uint32_t leading = 0;
    const bool japanese = fSettings && fSettings->fComposerKind == kJapaneseComposer;
    // Only the Japanese composer passes a counter. Otherwise leading stays 0 and
    // StoreLeadingIgnorables does nothing.
    Fill(nullptr, start, &flags, kNoCharacterLimit, nullptr, japanese ? &leading : nullptr);
    StoreLeadingIgnorables(leading);

    MeasureFirstLineExtent(firstLine, extentFlag);
    fRunCache.Reset();
}

// A paragraph with a bullet or number starts its first line at the extent the bullet's layout
// measures, for a line record of the paragraph style's metrics when the first line is known.
void Context_Root::MeasureFirstLineExtent(LineRecord* firstLine, bool extentFlag) {
    // On the rebuild road fComposer is null, so the indent is measured only during recomposition.
    if (!fComposer || fComposer->fBNType == 0) return;
    double extent;
    if (!firstLine) {
        extent = fComposer->MeasureLineExtent(nullptr, false);
    } else {
        RunMetrics metrics;
        RunMetrics::FromFont(&metrics, fComposer->fParagraphStyle, fComposer->fComposerKind == kJapaneseComposer);
        LineRecord* record = LineRecord::GetOrReuse(firstLine, &metrics, 48.0, false);
        extent = fComposer->MeasureLineExtent(record, extentFlag);
        LineRecord::Release(record);
        // Release and forget: the first line's chained record would otherwise be released a
        // second time when the first line goes.
        firstLine->DropChained();
    }
    if (extent != fComposer->fFirstLineIndent) fComposer->fFirstLineIndent = extent;
}

void Context_Root::RefillForLine(uint32_t start, uint32_t limit, uint32_t textEnd, LineRecord* lineRecord,
                                 uint32_t* lineFlags, int32_t maxChars) {
    fStart = start;
    fRunCache.Clear();
    DeleteChildren();
    fRunCache.Init(fSettings, start, limit, textEnd);

    const uint32_t flags = lineFlags ? *lineFlags : 0;
    const bool firstSegment = LineFlags::SegmentIndex(flags) == 0;
    // The first segment's limits cover the characters of all the line's segments: segments of 12
    // and 8 characters from start 40 give the limits 40 and 60. A later segment, or a call without
    // a line record, goes unlimited.
    if (firstSegment && lineRecord) {
        uint32_t characters = 0;
        for (int16_t i = 0; i < lineRecord->fSegmentCount; ++i) characters += lineRecord->Segments()[i].characterCount;
        fRunCache.SetLimits(start, start + characters);
    } else {
        fRunCache.RemoveLimits();
    }
    fDropCapStart = (flags & LineFlags::kFirstLine) && firstSegment ? start : start - kNoDropCapDistance;

    uint32_t leading = 0;
    const bool japanese = fSettings && fSettings->fComposerKind == kJapaneseComposer;
    Fill(lineRecord, start, lineFlags, maxChars, nullptr, japanese ? &leading : nullptr);
    StoreLeadingIgnorables(leading);

    // The edge marks come before the mojikumi pass, because a ruby group asks its children there
    // whether they are first or last on the line.
    MarkLineStart(false);
    MarkLineEnd(false);
    if (japanese) {
        fMaxOriginX = 0.0;
        fMaxOriginY = 0.0;
        ApplyMojikumi(lineFlags, &fMaxOriginX, &fMaxOriginY);
    }
    // Contexts can reach the line through CurrentLine() while they are positioned. It is cleared
    // straight after, so that no pointer to the record outlasts the call.
    fCurrentLine = lineRecord;
    Position(lineRecord, 0.0);
    fCurrentLine = nullptr;
    fRunCache.Reset();
}

bool Context_Root::ComposeLine(TE::IWaxLine* waxLine, LineRecord* lineRecord, uint32_t* lineFlags,
                               int32_t segmentIndex, double* scale, double* startShift) {
    if (!VX_ASSERT(lineRecord && fSettings, "Context_Root::ComposeLine: no line record or settings")) return false;
    fCurrentLine = lineRecord;
    const uint32_t flags = lineFlags ? *lineFlags : 0;
    // The last-line alignment needs both the last line and its last segment; the earlier segments
    // of a last line keep the paragraph's own alignment.
    uint32_t alignment = lineRecord->fLastLine && LineFlags::IsLastSegment(flags) ? fSettings->fLastLineAlignment
                                                                                 : fSettings->fAlignment;
    if (alignment == kAlignTowardsSpine || alignment == kAlignAwayFromSpine) {
        if (fSettings->fVertical) {
            alignment = LineAlignment::kStart;
        } else {
            TQ_Globals* owner = lineRecord->fSettings ? lineRecord->fSettings : fSettings;
            // Without a helper the page side counts as unknown, which shares its value and its
            // result with a left page.
            TE::IComposeHelperBase* helper = owner->ActiveHelper();
            const uint32_t side = helper ? helper->GetPageSide(lineRecord->fParcelId) : kPageSideUnknownOrLeft;
            const bool towards = alignment == kAlignTowardsSpine;
            // A left page has its spine at the line's end, so towards the spine (7) becomes kEnd
            // and away from it (8) kStart. For any other side the two are swapped.
            if (side == kPageSideUnknownOrLeft) {
                alignment = towards ? LineAlignment::kEnd : LineAlignment::kStart;
            } else {
                alignment = towards ? LineAlignment::kStart : LineAlignment::kEnd;
            }
        }
    }
    // Only empty segments at the end are dropped from the count: 10, 5 and 0 characters give 2,
    // while 10, 0 and 5 give 3.
    int32_t n = lineRecord->fSegmentCount;
    while (n > 0 && lineRecord->Segments()[n - 1].characterCount == 0) --n;
    alignment = fSettings->AlignmentForItem(static_cast<uint32_t>(n), segmentIndex, alignment);

    MarkLineStart(false);
    MarkLineEnd(false);
    const bool valid = segmentIndex >= 0 && segmentIndex < lineRecord->fSegmentCount;
    if (!VX_ASSERT(valid, "Context_Root::ComposeLine: segment index outside the line record")) {
        // This exit has to clear the current line as well, since it was set before the index could
        // be checked.
        fCurrentLine = nullptr;
        return false;
    }
    const double width = lineRecord->Segments()[segmentIndex].width;
    const bool fits = FitLine(width, static_cast<int32_t>(alignment), scale, startShift, lineFlags);

    // The flags are read afresh through the pointer, because the local copy was taken before
    // FitLine had the chance to write the fit grade.
    const int32_t grade = JustificationGradeFor(LineFlags::FitGrade(lineFlags ? *lineFlags : 0));
    // A grade of 0 is not written, so a segment without one leaves the grade that an earlier
    // segment gave the wax line.
    if (grade != 0 && waxLine) waxLine->SetJustificationGrade(grade);
    fCurrentLine = nullptr;
    return fits;
}

void Context_Root::WriteLine(TE::IWaxLine* waxLine, LineRecord* lineRecord, uint32_t* lineFlags,
                             int32_t segmentIndex, double* origin, double scale, TE::IWaxBuilder* builder) {
    if (!VX_ASSERT(builder && origin, "Context_Root::WriteLine: no wax builder or pen position")) return;
    const bool last = LineFlags::IsLastSegment(lineFlags ? *lineFlags : 0);
    // The segment's start is taken from origin[0] here, before the children are written and their
    // leaves advance it. For the same reason the children must be written in list order.
    builder->BeginSegment(segmentIndex, scale, origin[0], last);
    builder->SetLineExtents(fMaxOriginX, fMaxOriginY);
    for (ComposeContext* child : fChildren) child->WriteToWax(origin, builder);
    builder->EndSegment();
    builder->FinishSegment(waxLine, lineRecord, GetWidth(nullptr, nullptr));
}

uint32_t Context_Root::AppendChildAndFill(uint32_t position) {
    fStart = position;
    ComposeContext* child = CreateChildContext(position);
    if (!child) return 0;
    AppendChild(child);
    fRunCache.Reset();
    // Unlike the lazy first fill, this child is not told that it stands on the paragraph's first
    // line.
    uint32_t flags = 0;
    return child->Fill(nullptr, position, &flags, kNoCharacterLimit, nullptr, nullptr);
}

bool Context_Root::MakeFirstSearchChild(int32_t maxChars) {
    ComposeContext* child = CreateChildContext(fStart);
    if (!child) return false;
    AppendChild(child);
    // The root's lazy first fill always reads as the paragraph's first line.
    uint32_t flags = LineFlags::kFirstLine;
    child->Fill(nullptr, fStart, &flags, maxChars, nullptr, nullptr);
    return true;
}

// Zero succeeds even without children and a negative count is refused. The step goes to the last
// child alone, and fStart stays where it is.
bool Context_Root::Advance(int32_t n) {
    if (n == 0) return true;
    if (n < 0) return false;
    if (fChildren.empty() && !MakeFirstSearchChild(kNoCharacterLimit)) return false;
    return fChildren.back()->Advance(n);
}

bool Context_Root::NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t maxChars,
                             CompositionPolicy* policy) {
    if (maxChars < 1) return false;
    if (fChildren.empty() && !MakeFirstSearchChild(maxChars)) return false;
    // Only the last child is asked, since the earlier ones have already given up their candidates.
    // When it has none left, one new child is made at fStart and asked once; if that fails too,
    // the search answers false.
    bool found = fChildren.back()->NextBreak(node, lineMetrics, runMaximum, maxChars, policy);
    if (!found) {
        if (ComposeContext* child = CreateChildContext(fStart)) {
            AppendChild(child);
            uint32_t flags = LineFlags::kFirstLine;
            child->Fill(nullptr, fStart, &flags, maxChars, nullptr, nullptr);
            found = child->NextBreak(node, lineMetrics, runMaximum, maxChars, policy);
        }
    }
    // With fStart at 100, a candidate of offset 7 moves it to 107, where the next child will be
    // made. This happens before the nested style is looked up, because the lookup is for the line
    // that begins at the new start.
    fStart += static_cast<uint32_t>(static_cast<int32_t>(node->fOffset));
    MarkNestedStyleLine(node);
    return found;
}

// Nested line styles: the line that starts at the new start belongs to the run of line styles
// that holds it, counted from the paragraph start.
void Context_Root::MarkNestedStyleLine(BreakNode* node) const {
    if (!fComposer || fComposer->fNestedStyleIndex < 0) return;
    int64_t remaining = static_cast<int64_t>(fStart) - fComposer->fParagraphStart;
    // With runs of 30 and 50 characters, a start 42 into the paragraph leaves 12 after the first
    // run and so lies in the second. A start at exactly 30 also belongs to the second run. Past
    // the last run nothing is marked.
    for (const LineStyleRun& run : fComposer->fLineStyleRuns) {
        if (run.characters > remaining) {
            if (run.linesLeft > 0) node->fFlags |= BreakFlag::kNestedStyleLine;
            return;
        }
        remaining -= run.characters;
    }
}

bool Context_Root::MarkLineStart(bool) {
    if (ComposeContext::MarkLineStart(false)) return true;
    const size_t count = fChildren.size();
    // When the base rule marks nothing, the mark is forced on the first child if it is the only
    // one, or if two children hold just one character between them. With more content the answer
    // stays false.
    if (count == 1 || (count == 2 && GetCharCount() == 1)) return fChildren.front()->MarkLineStart(true);
    return false;
}

bool Context_Root::MarkLineEnd(bool) {
    if (ComposeContext::MarkLineEnd(false)) return true;
    const size_t count = fChildren.size();
    // The same fallback as at the line start, but forced on the last child.
    if (count == 1 || (count == 2 && GetCharCount() == 1)) return fChildren.back()->MarkLineEnd(true);
    return false;
}

ComposeContext* Context_Root::CreateChildContext(uint32_t position) {
    const bool japanese = fSettings && fSettings->fComposerKind == kJapaneseComposer;
    if (fChildren.empty() && position == fDropCapStart) {
        TextRun* run = fRunCache.RunAt(position, nullptr);
        TE::ICompositionStyle* composition = run->fStyle ? run->fStyle->GetCompositionStyle() : nullptr;
        // Without a composition style no child is made, and the callers take null as the end of
        // what can be built.
        if (!composition) return nullptr;
        int32_t characters = 0;
        int32_t lines = 0;
        composition->GetDropCap(&characters, &lines);
        // A drop cap needs at least one character and two lines; a setting of one line is treated
        // as ordinary text.
        if (characters > 0 && lines >= 2) {
            TE::IWarichuStyle* warichu = run->fStyle->GetWarichuStyle();
            // Under the Japanese composer a warichu run, or a run without a warichu style, does
            // not become a drop cap and is sorted by CreateJapaneseChild instead.
            if (!japanese || (warichu && !warichu->IsWarichu())) {
                return new Context_Dropcap(this, composition, position);
            }
            return CreateJapaneseChild(position);
        }
    }
    if (!japanese) return new Context_BaseText(this, position);
    return CreateJapaneseChild(position);
}

// The Japanese composer's child for the text at the position: line ends and U+200C are plain
// text; warichu, jidori, tate-chu-yoko and ruby runs make their group contexts.
ComposeContext* Context_Root::CreateJapaneseChild(uint32_t position) {
    uint32_t offset = 0;
    TextRun* run = fRunCache.RunAt(position, &offset);
    if (!run->fStyle) return nullptr;
    // The scan below may build and recycle chunks: what is needed of this run is kept here.
    const uint32_t runFlags = run->fFlags;
    const int32_t runCount = run->fCharCount;
    TE::IDrawingStyle* runStyle = run->fStyle;
    const uint32_t c = fRunCache.CharAt(position, true);
    if (c == kCarriageReturn || c == kForcedLineEnd) return new Context_BaseText(this, position);

    TE::IWarichuStyle* warichu = runStyle->GetWarichuStyle();
    if (warichu && warichu->IsWarichu()) return new Context_Warichu(this, warichu, position);
    // This test follows the warichu test on purpose of order: a U+200C inside a warichu run stays
    // with its group, whereas a line end is plain text even there.
    if (c == kZeroWidthNonJoiner) return new Context_BaseText(this, position);

    // Jidori: consecutive jidori runs from the position make a jidori group as soon as one of
    // their characters is visible; a CR that begins a run's scan, or a run without jidori or
    // characters, ends the scan. Inside a run the scan starts at the position itself.
    uint32_t runStart = position - offset;
    // The first run is scanned from the position, not from its beginning, so visible characters
    // already behind the position cannot start a group.
    uint32_t scanFrom = position;
    TE::IDrawingStyle* scanStyle = runStyle;
    int32_t scanCount = runCount;
    for (;;) {
        TE::IGridRelatedStyle* grid = scanStyle ? scanStyle->GetGridRelatedStyle() : nullptr;
        if (!grid || grid->GetJidori() == 0 || scanCount <= 0) break;
        const uint32_t runEnd = runStart + static_cast<uint32_t>(scanCount);
        bool ended = false;
        for (uint32_t p = scanFrom; p < runEnd; ++p) {
            const uint32_t ch = fRunCache.CharAt(p, true);
            if (ch == kCarriageReturn && p == scanFrom) {
                ended = true;
                break;
            }
            // The group gets the style of the run at the position, even when the first visible
            // character is found in a later run.
            if (!TQ_CharUtils::IgnoreThisCharacter(ch)) return new Context_Jidori(this, runStyle, position);
        }
        if (ended) break;
        uint32_t nextOffset = 0;
        TextRun* next = fRunCache.RunAt(runEnd, &nextOffset);
        // Leaving the loop is no failure. A jidori run that holds nothing but ignorable characters
        // goes on to the tests below and may still become another group or plain text.
        if (!next->fStyle || next->fCharCount <= 0) break;
        scanStyle = next->fStyle;
        scanCount = next->fCharCount;
        runStart = runEnd - nextOffset;
        scanFrom = runEnd;
    }

    // Tate-chu-yoko counts only in vertical text. In horizontal text such a run falls through, to
    // become a ruby group if it carries ruby and plain text otherwise.
    if (fSettings->fVertical && (runFlags & TextRun::kTateChuYoko)) {
        return new Context_TCY(this, runStyle->GetVerticalRelatedStyle(), position);
    }
    if ((runFlags & TextRun::kRuby) && !(runFlags & TextRun::kRubyAsText)) {
        return new Context_Ruby(this, position);
    }
    return new Context_BaseText(this, position);
}

// The jidori group's context: its target width from the grid, its one candidate, and the
// justification of its children into the target.
#include "node/ContextJidori.h"

#include "TEDrawingStyle.h"
#include "TEJapaneseFacets.h"
#include "TEParagraphFacets.h"
#include "composer/BreakNode.h"
#include "composer/RunMetrics.h"
#include "composer/TQGlobals.h"
#include "japanese/AkiInformation.h"
#include "japanese/MojiIter.h"
#include "node/ContextBaseText.h"
#include "node/ContextRoot.h"
#include "node/ContextRuby.h"
#include "node/ContextTCY.h"
#include "node/GroupBreakWalk.h"
#include "node/ScopedValue.h"
#include "node/TextRun.h"
#include "shaping/TQCharUtils.h"
#include "shaping/TQGlyphLayout.h"

#include <algorithm>

namespace {

constexpr uint16_t kLineEdgeClass = TQ_CharUtils::kClassLineEdge;
constexpr uint16_t kParagraphStartClass = TQ_CharUtils::kClassParagraphStart;
constexpr uint32_t kZeroWidthNonJoiner = 0x200C;
// FitLine passes on at most this grade from the flags it was given.
constexpr uint8_t kGradeMostReported = 4;

// Pushes a character filter on the run cache for a scope (the cache rebuilt around it).
class CharFilterScope {
public:
    // Characters cached before the push were read without the filter, so the cache is reset after
    // it. The filter is held by pointer and must outlive the scope, which is why callers declare
    // it outside the braces.
    CharFilterScope(TextRunCache& cache, TextcharFilter* filter) : fCache(cache) {
        fCache.PushCharFilter(filter);
        fCache.Reset();
    }
    // Pops before resetting, so that the rebuilt cache holds unfiltered characters again. Scopes
    // must close in the reverse order of opening.
    ~CharFilterScope() {
        fCache.PopCharFilter();
        fCache.Reset();
    }
    // A copy would pop the filter a second time.
    CharFilterScope(const CharFilterScope&) = delete;
    CharFilterScope& operator=(const CharFilterScope&) = delete;

private:
    TextRunCache& fCache;
};

}  // namespace

// Turns backspace and tab into an em space, so that within the group they count as ordinary wide
// characters. It replaces one code point with one, so text positions do not shift.
uint32_t JidoriTabFilter::FilterChar(uint32_t, uint32_t codePoint) {
    return codePoint == 0x0008 || codePoint == 0x0009 ? 0x2003 : codePoint;
}

// The target is fCount grid cells with the spacing between them but not after the last. Without a
// style, or without its grid part, no target is computed here.
Context_Jidori::Context_Jidori(ComposeContext* parent, TE::IDrawingStyle* style, uint32_t start)
    : ComposeContext(parent, start) {
    TE::IGridRelatedStyle* grid = style ? style->GetGridRelatedStyle() : nullptr;
    if (grid) {
        fCount = grid->GetJidori();
        const TQ_Globals* settings = Settings();
        if (settings) {
            const double scale = settings->fVertical ? settings->fLineFactorVertical : settings->fLineFactorHorizontal;
            const double cell = scale * settings->fJapaneseOption8;  // a grid character
            const double spacing = settings->fJapaneseOption9;      // the paragraph's character spacing
            // With a count of 4, a cell of 10 and a spacing of 2, this is 4 * 12 - 2 = 46: four
            // cells and three gaps.
            fTarget = fCount * (cell + spacing) - spacing;
        }
        TE::IWarichuStyle* warichu = style->GetWarichuStyle();
        fWarichu = warichu && warichu->IsWarichu() ? 1 : 0;
    }
    // The width starts equal to the target. Fill and ApplyMojikumi later add the same paragraph
    // start aki to one and the other, which keeps them in step.
    fWidth = fTarget;
}

bool Context_Jidori::SpacingOn(const TextRun& run) const {
    TE::IGridRelatedStyle* grid = run.fStyle ? run.fStyle->GetGridRelatedStyle() : nullptr;
    return grid && grid->UsesGridSpacing();
}

// True only on a first line, with the group starting inside the paragraph's start extent and
// nothing but the line edge before it. Null flags or settings give false, and the group is then
// treated as being inside the text.
bool Context_Jidori::AtParagraphStart(const uint32_t* lineFlags) {
    const TQ_Globals* settings = Settings();
    return lineFlags && (*lineFlags & LineFlags::kFirstLine) && settings &&
           fStart <= settings->fParagraphStart + settings->fParagraphStartExtent && ClassOfLeafBefore() == kLineEdgeClass;
}

// A null result means that the run at `position` does not belong to this group. A run belongs when
// it has the same jidori count and the same warichu state as the style the group was built from.
ComposeContext* Context_Jidori::CreateChildContext(uint32_t position) {
    TextRun* run = Root()->RunCache().RunAt(position, nullptr);
    TE::IDrawingStyle* style = run ? run->fStyle : nullptr;
    if (!style) return nullptr;
    TE::IWarichuStyle* warichu = style->GetWarichuStyle();
    const uint8_t isWarichu = warichu && warichu->IsWarichu() ? 1 : 0;
    TE::IGridRelatedStyle* grid = style->GetGridRelatedStyle();
    if (isWarichu != fWarichu || !grid || grid->GetJidori() != fCount) return nullptr;
    // A zero width non-joiner at the end of the last child closes the group even if the next run
    // has the same count, so two equal groups can stand side by side.
    if (ComposeContext* last = LastChild()) {
        uint32_t c = 0;
        if (last->GetLastCharInfo(nullptr, &c, nullptr, false) && c == kZeroWidthNonJoiner) return nullptr;
    }
    // Tate-chu-yoko is tested first, so in vertical text a run that also carries ruby becomes a
    // TCY child. In horizontal text the flag is ignored and the run goes on to the ruby and base
    // text cases.
    const TQ_Globals* settings = Settings();
    if (settings && settings->fVertical && (run->fFlags & TextRun::kTateChuYoko))
        return new Context_TCY(this, style->GetVerticalRelatedStyle(), position);
    if ((run->fFlags & TextRun::kRuby) && !(run->fFlags & TextRun::kRubyAsText)) return new Context_Ruby(this, position);
    return new Context_BaseText(this, position);
}

// The tab filter covers only the base class's fill. It is gone before the first character's class
// is read below, so that read sees the cache without it.
uint32_t Context_Jidori::Fill(LineRecord* lineRecord, uint32_t start, uint32_t* lineFlags, int32_t maxChars,
                              bool* stop, uint32_t* leadingIgnorables) {
    JidoriTabFilter tabs;
    uint32_t n = 0;
    {
        CharFilterScope filter(Root()->RunCache(), &tabs);
        n = ComposeContext::Fill(lineRecord, start, lineFlags, maxChars, stop, leadingIgnorables);
    }
    uint16_t c = 0;
    TextRun run;
    const TQ_Globals* settings = Settings();
    // At a paragraph start the opening aki is added to the target: a target of 46 with an aki of 5
    // becomes 51, so the characters keep their full 46.
    if (GetFirstCharInfo(&c, nullptr, &run, true) && settings && settings->fParagraphStartClass &&
        AtParagraphStart(lineFlags)) {
        double before = 0.0, after = 0.0;
        GetAkiForClassPair(Settings(), run, nullptr, kParagraphStartClass, c, 0, &before, &after, true);
        fTarget += before;
    }
    return n;
}

// Adds the outer spacing to the group's width, then gives up the fixed width if the text cannot
// fit in it.
void Context_Jidori::ApplyMojikumi(uint32_t* lineFlags, double* maxOriginX, double* maxOriginY) {
    fAkiBefore = fAkiAfter = 0.0;
    TQ_Globals* settings = Settings();
    const double spacing = settings ? settings->fJapaneseOption9 : 0.0;
    uint16_t c = 0;
    TextRun first;
    if (GetFirstCharInfo(&c, nullptr, &first, true)) {
        if (settings && settings->fParagraphStartClass && AtParagraphStart(lineFlags)) {
            double before = 0.0, after = 0.0;
            GetAkiForClassPair(settings, first, nullptr, kParagraphStartClass, c, 0, &before, &after, true);
            fWidth += before;
        }
        // Half a spacing goes on each side that has a neighbour and none at a line edge. With the
        // 46 wide group and a spacing of 2 this gives 1 + 46 + 1 = 48, or four full steps of 12,
        // and two neighbouring groups share one whole gap.
        if (SpacingOn(first) && ClassOfLeafBefore() != kLineEdgeClass) fAkiBefore += spacing / 2.0;
    }
    TextRun last;
    if (GetLastCharInfo(nullptr, nullptr, &last, true) && SpacingOn(last) && ClassOfLeafAfter() != kLineEdgeClass)
        fAkiAfter += spacing / 2.0;
    ComposeContext::ApplyMojikumi(lineFlags, maxOriginX, maxOriginY);
    // Text too wide for the target takes the children's own width and loses the half spacings. The
    // base GetWidth is named explicitly because this class's override would return fWidth with the
    // aki added.
    if (GetNaturalWidth() > fTarget + kFitTolerance) {
        fWidth = ComposeContext::GetWidth(nullptr, nullptr);
        fAkiBefore = fAkiAfter = 0.0;
    }
}

// Every character's advance, and a fixed aki of its run's mojikumi facet (an em each) when the
// paragraph has its mojikumi table: text wider than the target keeps its own width.
double Context_Jidori::GetNaturalWidth() {
    const TQ_Globals* settings = Settings();
    const bool tableCached = settings && settings->fMojikumiTable;
    double sum = 0.0;
    for (ComposeContext* child : fChildren) {
        std::vector<TextRun>* runs = child->GetTextRuns();
        TQ_GlyphLayout* layout = child->GetGlyphLayout();
        if (!runs) continue;
        // Counts characters across the runs of one child, since the layout is indexed from the
        // child's start. It advances even when there is no layout, and a run with a negative count
        // is taken as empty.
        uint32_t index = 0;
        for (const TextRun& run : *runs) {
            const uint32_t count = static_cast<uint32_t>(std::max(run.fCharCount, 0));
            if (layout) sum += layout->WidthBetween(index, index + count);
            TE::IMojikumiStyle* facet = run.fStyle ? run.fStyle->GetMojikumiStyle() : nullptr;
            // Each side is clamped at 0 on its own, so a negative aki cannot cancel a positive one
            // on the other side.
            const double fixed = facet ? std::max(facet->GetAkiBefore(), 0.0) + std::max(facet->GetAkiAfter(), 0.0) : 0.0;
            if (tableCached && fixed > 0.0) {
                const bool vertical = (run.fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0;
                // With an em of 10, a fixed aki of 0.25 and three characters this adds 7.5.
                sum += run.fStyle->GetEmSize(vertical) * fixed * count;
            }
            index += count;
        }
    }
    return sum;
}

// Offers the whole group as one break candidate with its fixed width. A second call returns false,
// because fBreakDone is already set.
bool Context_Jidori::NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t maxChars,
                               CompositionPolicy* policy) {
    if (fBreakDone || !node) return false;
    JidoriTabFilter tabs;
    GroupCandidate merged;
    {
        CharFilterScope filter(Root()->RunCache(), &tabs);
        GroupBreakRules rules;
        rules.limitEndsWalk = false;
        rules.forcedBreaksEnd = false;
        merged = WalkGroupCandidates(this, fStart, maxChars, policy, rules);
    }
    // Set before the result is tested, so a walk that found nothing is not repeated either.
    fBreakDone = 1;
    if (!merged.found) return false;
    const BreakNode& a = merged.node;
    double width = fTarget;
    // The target gives way only if both the candidate and the natural width exceed it. With a
    // target of 46, a candidate of 60 and a natural width of 58 the result is 60; with a natural
    // width of 44 it stays 46.
    if (fTarget < a.fWidth && GetNaturalWidth() > fTarget + kFitTolerance) width = a.fWidth;
    double b = 0.0, after = 0.0;
    const TQ_Globals* settings = Settings();
    const double s = settings ? settings->fJapaneseOption9 : 0.0;
    TextRunCache& cache = Root()->RunCache();
    // Unlike ApplyMojikumi, this does not look at the neighbours. It adds the half spacing to the
    // width and records the same amount negated in the adjustment: a spacing of 2 gives +1 and -1.
    if (const TextRun* startRun = cache.RunAt(fStart, nullptr); startRun && SpacingOn(*startRun)) {
        width += s / 2.0;
        b = -s / 2.0;
    }
    // The last character inside the break: start 10 and offset 5 give 14. An offset of 0 falls
    // back to the start itself.
    const uint32_t lastIndex = fStart + static_cast<uint32_t>(std::max<int32_t>(a.fOffset - 1, 0));
    if (const TextRun* lastRun = cache.RunAt(lastIndex, nullptr); lastRun && SpacingOn(*lastRun)) {
        width += s / 2.0;
        after = -s / 2.0;
    }
    BreakNode out;
    out.fWidth = width;
    out.fStartAdjust = b;
    out.fEndAdjust = after;
    out.fOffset = a.fOffset;
    out.fBreakType = a.fBreakType;
    // The flags go on `out` before it is copied, so the caller's node receives them too.
    BreakNode::MarkEdgePairFlags(&out, cache, true, fStart);
    BreakNode::CopyWithoutLineRecord(out, node);
    if (lineMetrics) *lineMetrics = merged.metrics;
    if (runMaximum) *runMaximum = merged.maximum;
    return true;
}

// Justifies the children into the group's own width, then places the group in the width the line
// gives it. Spare width becomes lead and trail for a justified line, or a start shift for end and
// centre alignment.
bool Context_Jidori::FitLine(double width, int32_t alignment, double* scale, double* startShift, uint32_t* lineFlags) {
    // Read before the group's own fit, which is handed the same flags; the entry grade, capped, is
    // raised again afterwards.
    const uint32_t g0 = lineFlags ? LineFlags::FitGrade(*lineFlags) : 0;
    TQ_Globals* settings = Settings();
    bool fitted = false;
    // What the line gives beyond the group's width; it is negative when the line has to shrink. A
    // line width of 60 and a group of 48 leave 12.
    const double free = width - (fWidth + fAkiBefore + fAkiAfter);
    fLead = fTrail = 0.0;
    const double w = fAkiAfter + fAkiBefore + fWidth;
    {
        // The group's own fit hangs nothing.
        ScopedValue<uint32_t> noHanging(settings ? &settings->fHangingMode : nullptr, 0);
        // The steps below depend on their order: both outer pairs are collected into one table,
        // the free width is distributed over it, and only then are the resulting amounts read
        // back. Class 0 stands on the inner side of each pair.
        if (alignment == LineAlignment::kJustify && free != 0.0) {
            uint16_t firstClass = 0, lastClass = 0;
            TextRun first, last;
            const bool hasFirst = GetFirstCharInfo(&firstClass, nullptr, &first, true);
            const bool hasLast = GetLastCharInfo(&lastClass, nullptr, &last, true);
            if (hasFirst && hasLast) {
                const uint16_t prev = AtParagraphStart(lineFlags) ? kParagraphStartClass : ClassOfLeafBefore();
                const uint16_t next = ClassOfLeafAfter();
                AkiInformation info;
                double ignoredA = 0.0, ignoredB = 0.0;
                GetAkiForClassPair(settings, first, &info, prev, firstClass, 0, &ignoredA, &ignoredB, true);
                GetAkiForClassPair(settings, last, &info, 0, lastClass, next, &ignoredA, &ignoredB, true);
                info.Distribute(free, LineAlignment::kJustify, startShift);
                double before = 0.0, afterFirst = 0.0, beforeLast = 0.0, after = 0.0;
                ApplyAkiRatiosForClassPair(settings, first, &info, prev, firstClass, 0, &before, &afterFirst);
                ApplyAkiRatiosForClassPair(settings, last, &info, 0, lastClass, next, &beforeLast, &after);
                // If neither outer side takes any aki, the free width is split evenly, so 12
                // becomes 6 and 6. Otherwise only the outer amounts count, and those on the inner
                // sides are dropped.
                if (before == 0.0 && after == 0.0) {
                    fLead = free / 2.0;
                    fTrail = free / 2.0;
                } else {
                    fLead += before;
                    fTrail += after;
                }
            }
        }
        // The children are fitted to `w` and always justified, whatever the line's alignment is.
        fitted = ComposeContext::FitLine(w, LineAlignment::kJustify, scale, startShift, lineFlags);
    }
    if (lineFlags) LineFlags::RaiseFitGrade(lineFlags, std::min<uint32_t>(g0, kGradeMostReported));
    // Applied after the group's own fit, which is given the same shift. With 12 to spare, end
    // alignment adds 12 and centre adds 6.
    if (free != 0.0 && startShift) {
        if (alignment == LineAlignment::kEnd) *startShift += width - w;
        else if (alignment == LineAlignment::kCentre) *startShift += (width - w) / 2.0;
    }
    return fitted;
}

// The lead moves the origin before the children are written and the trail moves it after them, so
// what follows starts beyond the whole justified space. Both use values from the last FitLine. A
// null origin writes nothing.
void Context_Jidori::WriteToWax(double* origin, TE::IWaxBuilder* builder) {
    if (!origin) return;
    origin[0] += fLead;
    ComposeContext::WriteToWax(origin, builder);
    origin[0] += fTrail;
}

double Context_Jidori::GetWidth(double*, double*) { return fAkiBefore + fWidth + fAkiAfter; }

// Enters only the group's two outer edges in the line's table, with the same class pairs as
// FitLine. The spaces inside are left out, because the group justifies its children itself. The
// returned widths are not used.
void Context_Jidori::CollectJustification(int32_t, uint32_t* lineFlags, AkiInformation* table) {
    uint16_t firstClass = 0, lastClass = 0;
    TextRun first, last;
    double a = 0.0, b = 0.0;
    const uint16_t prev = AtParagraphStart(lineFlags) ? kParagraphStartClass : ClassOfLeafBefore();
    if (GetFirstCharInfo(&firstClass, nullptr, &first, true))
        GetAkiForClassPair(Settings(), first, table, prev, firstClass, 0, &a, &b, true);
    if (GetLastCharInfo(&lastClass, nullptr, &last, true))
        GetAkiForClassPair(Settings(), last, table, 0, lastClass, ClassOfLeafAfter(), &a, &b, true);
}

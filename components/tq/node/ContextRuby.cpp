// The ruby group's context: its base leaves, its one break candidate, the base spacing of the
// mojikumi pass and the ruby's placement on a fitted line.
#include "node/ContextRuby.h"

#include "TEDrawingStyle.h"
#include "TEJapaneseFacets.h"
#include "TETextOptions.h"
#include "composer/BreakNode.h"
#include "composer/RunMetrics.h"
#include "composer/TQGlobals.h"
#include "japanese/CJKGlyphMetrics.h"
#include "japanese/RubyAdorner.h"
#include "node/ContextBaseText.h"
#include "node/ContextRoot.h"
#include "node/GroupBreakWalk.h"
#include "node/TextRun.h"
#include "node/TextRunCache.h"
#include "shaping/TQCharUtils.h"
#include "shaping/TQGlyphLayout.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTol = ComposeContext::kWidthTolerance;
constexpr uint32_t kCalculatedTextChar = 0x0004;
// Run-key bits that end a ruby group: the jidori count and the group kinds.
constexpr uint32_t kGroupKeyMask = 0xFF | Context_BaseText::kWarichuKey | Context_BaseText::kTateChuYokoKey |
                                   Context_BaseText::kRubyKeyA | Context_BaseText::kRubyKeyB;

// PrepareRubyText cuts these characters from the front of the ruby string only; one that follows a
// visible character stays in the text.
bool IsLeadingIgnorable(uint32_t c) {
    return c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2063 || c == 0xFEFF || c == 0x00AD || c == 0x0003 ||
           c == 0x0007 || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_VARIATION_SELECTOR);
}

// The ruby neighbour's no-overhang flag from the run holding it: a tate-chu-yoko or warichu run,
// or another ruby.
uint8_t NoOverhangOf(const TextRun* run) {
    if (!run) return 0;
    // The run flags are tested before the style, so a tate-chu-yoko or warichu neighbour is
    // recognised even when its run has no style.
    if (run->fFlags & (TextRun::kTateChuYoko | TextRun::kWarichu)) return 1;
    if (!run->fStyle) return 0;
    TE::IKentenRubyStyle* facet = run->fStyle->GetKentenRubyStyle();
    return facet && facet->HasRuby() ? 1 : 0;
}

}  // namespace

Context_Ruby::Context_Ruby(ComposeContext* parent, uint32_t start) : ComposeContext(parent, start) {
    fRubyText.Reserve(160);
}

Context_Ruby::~Context_Ruby() = default;

ComposeContext* Context_Ruby::CreateChildContext(uint32_t position) {
    TextRun* run = Root()->RunCache().RunAt(position, nullptr);
    if (!run || !run->fStyle) return nullptr;
    // GetRunKey is handed a copy, so fRunKey still holds the last child's key for the comparison
    // below.
    uint32_t previous = fRunKey;
    const uint32_t key = Context_BaseText::GetRunKey(run, &previous);
    // The first child has nothing to be compared with and is always taken. After that the
    // differing bits are masked: a jidori count of 5 against 0 leaves 0x05 and ends the group,
    // while a difference outside the mask just starts another base leaf.
    if (fFirstStyle && ((key ^ fRunKey) & kGroupKeyMask) != 0) return nullptr;  // the group ends
    TE::IDrawingStyle* style = run->fStyle;
    fRunKey = key;
    if (!fFirstStyle) fFirstStyle = style;
    // The text has to be set before RubyCount() is asked below, since that count decides whether
    // the leaf keeps its saved copies.
    PrepareRubyText(style);
    auto* child = new Context_BaseText(this, position);
    // The ruby is fitted against the base's natural advances, read after aki and justification.
    if (RubyCount() >= 1) child->GetGlyphLayout()->fKeepSavedCopies = 1;
    return child;
}

void Context_Ruby::PrepareRubyText(TE::IDrawingStyle* style) {
    TE::IKentenRubyStyle* facet = style ? style->GetKentenRubyStyle() : nullptr;
    // A run without ruby leaves the text from an earlier run in place.
    if (!facet || !facet->HasRuby()) return;
    fRubyText = facet->GetRubyString();
    TQ_Globals* settings = Settings();
    // Only a string made of this single character is replaced by calculated text. Without the
    // calculated-text utilities it stays as it is.
    if (fRubyText.CodePointCount() == 1 && fRubyText[0] == kCalculatedTextChar && settings &&
        settings->fCalculatedTextUtils) {
        TE::CalculatedTextResult result;
        settings->fCalculatedTextUtils->NewCalculatedText(result, kCalculatedTextChar, settings->fParcelKey, fStart,
                                                           style, false, true);
        fRubyText = result.text;
    }
    // Trimming comes after the replacement, so calculated text loses its leading ignorables too. A
    // string with one ignorable before two visible characters keeps the two; a string of nothing
    // but ignorables becomes empty.
    int64_t leading = 0;
    while (leading < fRubyText.CodePointCount() && IsLeadingIgnorable(fRubyText[leading])) ++leading;
    if (leading == 0) return;
    TE::UTF16String rest;
    for (int64_t i = leading; i < fRubyText.CodePointCount(); ++i) rest.AppendCodePoint(fRubyText[i]);
    fRubyText = rest;
}

uint32_t Context_Ruby::Fill(LineRecord* lineRecord, uint32_t start, uint32_t* lineFlags, int32_t maxChars,
                            bool* stop, uint32_t* leadingIgnorables) {
    // The base is filled first, because its character count tells where the neighbour after the
    // group is to be looked for.
    const uint32_t n = ComposeContext::Fill(lineRecord, start, lineFlags, maxChars, stop, leadingIgnorables);
    fBaseCount = static_cast<int32_t>(n);
    if (RubyCount() >= 1) {
        CollectNeighbours(start, n);
        // One default entry for each base character clears what an earlier fill may have left.
        fBaseSpacing.assign(n, RubySpacing{});
    }
    return n;
}

void Context_Ruby::CollectNeighbours(uint32_t start, uint32_t count) {
    TextRunCache& cache = Root()->RunCache();
    fBefore = RubyNeighbour{};
    fAfter = RubyNeighbour{};
    uint32_t skipped = 0;
    fBefore.codePoint = cache.PrevVisibleChar(start, false, true, &skipped, true);
    // The skipped characters are stepped over to reach the run that holds the neighbour: with
    // start 20 and one skipped character, the run is looked up at 18. A code point of 0 means
    // there is no neighbour, and that side gets the line-edge class.
    if (fBefore.codePoint != 0) fBefore.noOverhang = NoOverhangOf(cache.RunAt(start - 1 - skipped, nullptr));
    else fBefore.mojikumiClass = TQ_CharUtils::kClassLineEdge;
    fAfter.codePoint = cache.NextVisibleChar(start + count, true, true, &skipped, true);
    if (fAfter.codePoint != 0) fAfter.noOverhang = NoOverhangOf(cache.RunAt(start + count + skipped, nullptr));
    else fAfter.mojikumiClass = TQ_CharUtils::kClassLineEdge;
}

// Being last on the line is enough unless the context's first run is scaled for a drop cap. Then
// the next visible character must also be missing or be one of the four control codes listed.
bool Context_Ruby::CanOverhangContext(ComposeContext* context, const RubyNeighbour& neighbour) {
    if (!context || !context->LastOnLine()) return false;
    std::vector<TextRun>* runs = context->GetTextRuns();
    if (!runs || runs->empty() || !(runs->front().fFlags & TextRun::kDropCapScaled)) return true;
    const uint32_t c = neighbour.codePoint;
    return c == 0 || c == 0x000A || c == 0x000D || c == 0x0016 || c == 0x0017;
}

RubyEdgeFlags Context_Ruby::EdgeFlags(const uint32_t* lineFlags) {
    const uint32_t flags = lineFlags ? *lineFlags : 0;
    RubyEdgeFlags e;
    ComposeContext* first = FirstChild();
    e.firstOnLine = first && first->FirstOnLine() ? 1 : 0;
    // Each flag builds on the one before. A group that opens the second segment of a paragraph's
    // first line is first on its line, but is neither at the line start nor at the paragraph
    // start.
    e.atLineStart = e.firstOnLine && LineFlags::SegmentIndex(flags) == 0 ? 1 : 0;
    e.lastOnLine = CanOverhangContext(LastChild(), fAfter) ? 1 : 0;
    e.atLineEnd = e.lastOnLine && LineFlags::IsLastSegment(flags) ? 1 : 0;
    e.atParagraphStart = e.atLineStart && (flags & LineFlags::kFirstLine) ? 1 : 0;
    return e;
}

void Context_Ruby::ApplyMojikumi(uint32_t* lineFlags, double* maxOriginX, double* maxOriginY) {
    // Set, not added: the pass may run more than once on one line.
    TQ_Globals* settings = Settings();
    if (settings && settings->fParagraphStartClass) fStartAki = GetParagraphStartAki(fStart);
    // The children's own pass goes first, because LayoutRuby(1) reads the base width from them.
    ComposeContext::ApplyMojikumi(lineFlags, maxOriginX, maxOriginY);
    const RubyEdgeFlags edges = EdgeFlags(lineFlags);
    if (RubyCount() < 1) return;
    LayoutRuby(1);
    if (fLayout.rubyCount < 1) return;
    fLayout.ApplyMojikumi(edges);
    fBaseSpacing = fLayout.baseSpacing;
    if (fBaseSpacing.empty()) return;
    // The children read an (x, y) pair per character: here the spacing before and after it.
    std::vector<double> origins(2 * std::max<size_t>(GetCharCount(), fBaseSpacing.size()), 0.0);
    // For three characters the array holds six values, and the third character's pair sits at
    // indexes 4 and 5. The array is sized by the larger of the two counts, so a character without
    // a spacing entry gets zeros.
    for (size_t i = 0; i < fBaseSpacing.size(); ++i) {
        origins[2 * i] = fBaseSpacing[i].before;
        origins[2 * i + 1] = fBaseSpacing[i].after;
    }
    SetCharOrigins(origins.data());
}

bool Context_Ruby::NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t maxChars,
                             CompositionPolicy* policy) {
    if (fBreakDone || !node) return false;
    GroupBreakRules rules;
    rules.secondWidthFactor = 2.0;  // as the group has always counted a later part's second width
    const GroupCandidate merged = WalkGroupCandidates(this, fStart, maxChars, policy, rules);
    // Set before the result is looked at, so a group that found no candidate is not walked again.
    // The caller's node, metrics and maximum are untouched in that case.
    fBreakDone = 1;
    if (!merged.found) return false;
    const BreakNode& a = merged.node;
    const RunMetrics& aMetrics = merged.metrics;
    const double aMax = runMaximum ? std::max(*runMaximum, merged.maximum) : merged.maximum;

    // This must be set before LayoutRuby(0), which in that mode uses the stored width instead of
    // measuring the children.
    fBaseWidth = a.fWidth;
    double lead = a.fStartAdjust;
    const double startAki = GetParagraphStartAki(fStart);
    // The paragraph-start aki is taken out of the lead, but no more than the lead holds: a lead of
    // 6 with an aki of 2.5 leaves 3.5, and a lead of 2 leaves 0.
    if (startAki != 0.0) lead = std::fabs(lead - startAki) < kTol ? 0.0 : lead - std::min(lead, startAki);
    double trail = a.fEndAdjust;
    double third = a.fSoloAdjust;
    double extra = 0.0;
    bool laidOut = false;
    if (RubyCount() >= 1) {
        LayoutRuby(0);
        if (fLayout.rubyCount >= 1) {
            // The three edge widths go in by pointer and may come back changed. The returned width
            // is added to the base, so a base of 24 and an extra of 6 ask for 30.
            extra = fLayout.GetExtraWidth(&lead, &trail, &third) + fBaseWidth;
            laidOut = true;
        } else {
            extra = fBaseWidth;
        }
    }
    // Without a laid-out ruby the group adds nothing to its edges: A's edge widths count once.
    if (!laidOut) lead = trail = third = 0.0;

    if (lineMetrics) *lineMetrics = aMetrics;
    if (runMaximum) *runMaximum = aMax;
    BreakNode out;
    out.fOffset = a.fOffset;
    // The group is as wide as the wider of base and ruby, so a short ruby never narrows its base.
    out.fWidth = std::max(a.fWidth, extra);
    out.fStartAdjust = a.fStartAdjust + lead;
    out.fEndAdjust = a.fEndAdjust + trail;
    out.fSoloAdjust = a.fSoloAdjust + third;
    out.fBreakType = a.fBreakType;
    TQ_Globals* settings = Settings();
    BreakNode::MarkEdgePairFlags(&out, Root()->RunCache(), settings && settings->fVertical, fStart);
    out.fSpaceWidth = a.fSpaceWidth;
    // Of the merged candidate's flags only these two are carried over. They are added to what
    // MarkEdgePairFlags has set, so the order of the two steps keeps both.
    out.fFlags |= a.fFlags & (BreakFlag::kNoBreakBefore | BreakFlag::kNoBreakHere);
    BreakNode::CopyWithoutLineRecord(out, node);
    return true;
}

// Finds the base character's x from the group's start. With children of 3 and 2 characters, index
// 4 becomes index 1 of the second child, and the first child's width is added to that glyph's x.
double Context_Ruby::GetBaseCharX(int32_t i) {
    ComposeContext* holder = FirstChild();
    double sum = 0.0;
    if (fChildren.size() >= 2) {
        holder = nullptr;
        for (ComposeContext* child : fChildren) {
            const int32_t count = static_cast<int32_t>(child->GetCharCount());
            if (i < count) {
                holder = child;
                break;
            }
            i -= count;
            sum += child->GetWidth(nullptr, nullptr);
        }
        // An index past the last child gives 0.0, whereas one that has a child but no glyph gives
        // the start of that child.
        if (!holder) return 0.0;
    }
    TQ_GlyphLayout* layout = holder ? holder->GetGlyphLayout() : nullptr;
    if (!layout || i < 0 || static_cast<size_t>(i) >= layout->fGlyphs.size()) return sum;
    double x = sum + layout->fGlyphs[static_cast<size_t>(i)].GetX();
    // Where the layout records spacing apart from the glyph positions, it is added so that x
    // includes it.
    if (layout->fRecordSpacing && static_cast<size_t>(i) < layout->fSpacing.size())
        x += layout->fSpacing[static_cast<size_t>(i)];
    return x;
}

void Context_Ruby::MeasureBaseExtent() {
    struct Box {
        TE::IDrawingStyle* style;
        bool vertical;
        bool scaled;
        double start, end;
    };
    std::vector<Box> boxes;
    double refStart = 0.0, refEnd = 0.0, refIcfEnd = 0.0;
    bool replaced = false;
    int32_t left = fBaseCount;
    size_t firstOfLast = 0;
    for (ComposeContext* child : fChildren) {
        // The walk stops once the children seen so far cover the base characters, so firstOfLast
        // ends up at the first box of the last child visited.
        if (left <= 0) break;
        left -= static_cast<int32_t>(child->GetCharCount());
        firstOfLast = boxes.size();
        std::vector<TextRun>* runs = child->GetTextRuns();
        if (!runs) continue;
        for (const TextRun& run : *runs) {
            if (!run.fStyle) continue;
            const bool vertical = (run.fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0;
            Box box{run.fStyle, vertical, (run.fFlags & TextRun::kDropCapScaled) != 0,
                    run.fStyle->GetEmBoxStart(vertical, false), run.fStyle->GetEmBoxEnd(vertical, false)};
            // A box becomes the reference only if it reaches outside the current one and is also
            // taller. After a box from -2 to 8, one from 0 to 12 takes over, but one from -3 to 6
            // does not.
            if ((box.start < refStart || box.end > refEnd) && box.end - box.start > refEnd - refStart) {
                refStart = box.start;
                refEnd = box.end;
                refIcfEnd = run.fStyle->GetIcfBoxEnd(vertical, false);
                replaced = true;
            }
            boxes.push_back(box);
        }
    }
    const double tallest = replaced ? refEnd - refStart : 0.0;
    double low = 0.0, high = 0.0, origin = 0.0;
    // A second pass is needed because the alignment offsets depend on the tallest box, which is
    // known only after all runs have been seen.
    for (size_t k = 0; k < boxes.size(); ++k) {
        const Box& b = boxes[k];
        const double offset = ComputeCharAlignmentOffset(b.style, b.vertical, b.scaled, tallest, refEnd, refIcfEnd);
        if (k == firstOfLast) origin = offset;
        low = std::min(low, b.start + offset);
        high = std::max(high, b.end + offset);
    }
    // The extent is given relative to the alignment offset of the last child's first run: a low of
    // -2, a high of 10 and an offset of 1 give -3 and 9.
    fBaseTop = low - origin;
    fBaseBottom = high - origin;
}

// The mode names the calling step: 0 for the break search, 1 for the mojikumi pass, 2 for the
// fitted line. Modes 1 and 2 take the base width from the children, and only mode 2 measures the
// top and bottom.
void Context_Ruby::LayoutRuby(int32_t mode) {
    if (mode == 2) MeasureBaseExtent();
    // The paragraph-start aki lies before the base and does not count as base: a width of 26 with
    // an aki of 2 gives 24.
    if (mode == 1 || mode == 2) fBaseWidth = GetWidth(nullptr, nullptr) - fStartAki;

    ComposeContext* last = LastChild();
    TQ_GlyphLayout* lastLayout = last ? last->GetGlyphLayout() : nullptr;
    const int32_t lastIndex = last ? static_cast<int32_t>(last->GetCharCount()) - 1 : -1;
    const double lastAdvance = lastLayout ? lastLayout->SavedAdvanceAt(lastIndex) : 0.0;
    // With several characters the natural width runs from the first one's x to the end of the
    // last: 24 + 12 - 0 = 36. A single character needs just its saved advance.
    if (fBaseCount == 1) fBaseNaturalWidth = lastAdvance;
    else fBaseNaturalWidth = GetBaseCharX(fBaseCount - 1) + lastAdvance - GetBaseCharX(0);

    ComposeContext* first = FirstChild();
    TQ_GlyphLayout* firstLayout = first ? first->GetGlyphLayout() : nullptr;
    const double firstSpacing = firstLayout ? firstLayout->SavedSpacingAt(0) : 0.0;

    RubyBaseRecord base;
    base.baseCount = fBaseCount;
    base.baseWidth = fBaseWidth;
    base.baseNaturalWidth = fBaseNaturalWidth;
    base.baseTop = fBaseTop;
    base.baseBottom = fBaseBottom;
    base.before = fBefore;
    base.after = fAfter;
    TQ_Globals* settings = Settings();
    fLayout.Prepare(settings, mode, fFirstStyle, fRubyText, base, firstSpacing, fStartAki != 0.0,
                    settings ? settings->GetMojikumiTable() : nullptr);
}

bool Context_Ruby::FitLine(double width, int32_t alignment, double* scale, double* startShift, uint32_t* lineFlags) {
    // The base is fitted first, since the ruby is placed over the positions that justification
    // gives the characters. The ruby has no say in the answer, which is the base's own on every
    // path.
    const bool grade = ComposeContext::FitLine(width, alignment, scale, startShift, lineFlags);
    const RubyEdgeFlags edges = EdgeFlags(lineFlags);
    if (RubyCount() < 1) return grade;
    LayoutRuby(2);
    if (fLayout.rubyCount < 1) return grade;
    double firstBefore = 0.0, lastAfter = 0.0, lastExtra = 0.0;
    if (ComposeContext* first = FirstChild()) {
        if (TQ_GlyphLayout* layout = first->GetGlyphLayout()) firstBefore = layout->fFirstOrigin;
        // Only a plain text leaf can report its end origin; with another kind of last child both
        // values stay 0.0.
        if (auto* lastLeaf = dynamic_cast<Context_BaseText*>(LastChild())) lastAfter = lastLeaf->GetEndOrigin(&lastExtra);
    }
    // The aki is taken out of x0 because Place receives it as a separate argument.
    const double x0 = GetBaseCharX(0) - fStartAki;
    fLayout.Place(edges, fStartAki, x0, lastExtra, firstBefore, lastAfter);
    // The first base leaf draws the ruby as placed now: the adorner keeps its own copy, since
    // the layout is prepared again at the next fit.
    if (ComposeContext* first = FirstChild()) first->AttachAdorner(RubyAdorner::Create(fLayout), 0);
    return grade;
}

void Context_Ruby::WriteToWax(double* origin, TE::IWaxBuilder* builder) {
    // Here the width keeps the paragraph-start aki, unlike the base width that LayoutRuby stores.
    fBaseWidth = GetWidth(nullptr, nullptr);
    ComposeContext::WriteToWax(origin, builder);
}

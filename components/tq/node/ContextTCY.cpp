// The tate-chu-yoko group's context: its aki as one class-12 character, its one candidate, its
// fit and its writing inside a wax group.
#include "node/ContextTCY.h"

#include "TEDrawingStyle.h"
#include "TEJapaneseFacets.h"
#include "TELanguage.h"
#include "TEParagraphFacets.h"
#include "TEWaxBuilder.h"
#include "composer/BreakNode.h"
#include "composer/RunMetrics.h"
#include "composer/TQGlobals.h"
#include "japanese/AkiInformation.h"
#include "japanese/MojiIter.h"
#include "node/ContextDropcap.h"
#include "node/ContextRoot.h"
#include "node/ScopedValue.h"
#include "node/TextRunCache.h"
#include "shaping/TQCharUtils.h"
#include "shaping/TQGlyphLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// ClassBefore swaps the first of these classes for the second; Fill and ApplyMojikumi then treat
// both as the start of a line.
constexpr uint16_t kLineEdgeClass = TQ_CharUtils::kClassLineEdge;
constexpr uint16_t kParagraphStartClass = TQ_CharUtils::kClassParagraphStart;
// FitLine turns this grade into a false return and leaves the line flags alone; the other grades
// go into the line flags, capped at the constant below.
constexpr uint8_t kGradeDoesNotFit = 5;
constexpr uint8_t kGradeMostReported = 4;

}  // namespace

Context_TCY::Context_TCY(ComposeContext* parent, TE::IVerticalRelatedStyle* vertical, uint32_t start)
    : Context_BaseText(parent, start) {
    // Without a vertical facet both offsets keep their 0.0 and the wax group is opened unshifted.
    if (vertical) {
        fOffsetA = vertical->GetUprightOffsetA();
        fOffsetB = vertical->GetUprightOffsetB();
    }
    fGroupedText = 1;  // laid out as horizontal text inside the vertical line
    fUprightGroup = 1;
}

// A line edge becomes a paragraph start only on a first line, with the paragraph-start setting on,
// and when the group begins no later than the end of the leading characters. The comparison is
// inclusive: with paragraph start 100 and extent 2, a group at 102 still counts and one at 103
// does not. Null line flags leave the line edge as it is.
uint16_t Context_TCY::ClassBefore(const uint32_t* lineFlags) {
    uint16_t prev = GetPrevCharClass(lineFlags, nullptr);
    TQ_Globals* settings = Settings();
    if (prev == kLineEdgeClass && lineFlags && (*lineFlags & LineFlags::kFirstLine) && settings &&
        settings->fParagraphStartClass && fStart <= settings->fParagraphStart + settings->fParagraphStartExtent)
        prev = kParagraphStartClass;
    return prev;
}

uint16_t Context_TCY::ClassAfter() {
    const uint32_t count = static_cast<uint32_t>(std::max(TextCount(), 0));
    // The position handed over is that of the group's last character, and the lookup answers the
    // class that follows it.
    return TQ_CharUtils::GetClassAfter(Root()->RunCache(), fTextStart + count - 1);
}

// The base fill runs first because the aki below is read from the styles of the runs it collects.
// The method then stores the mid-line aki together with the change needed at a line edge, so later
// passes can switch between the two by adding.
uint32_t Context_TCY::Fill(LineRecord* lineRecord, uint32_t start, uint32_t* lineFlags, int32_t maxChars, bool* stop,
                           uint32_t* leadingIgnorables) {
    const uint32_t n = Context_BaseText::Fill(lineRecord, start, lineFlags, maxChars, stop, leadingIgnorables);
    // These are cleared before the early return, so a refill that yields no runs does not keep the
    // aki of the previous one.
    fAkiBefore = fAkiAfter = fLineStartCorrection = fLineEndCorrection = fTrailingTracking = fCharSpacing = 0.0;
    if (fRuns.empty()) return n;
    TQ_Globals* settings = Settings();
    const uint16_t prev = ClassBefore(lineFlags);
    const uint16_t next = ClassAfter();
    const TextRun& first = fRuns.front();
    const TextRun& last = fRuns.back();
    // The aki of one class-12 character between the neighbours, first run before, last after.
    auto akiBetween = [&](uint16_t before, uint16_t after, double* b, double* a) {
        // With several runs the aki before comes from the first run's style and the aki after from
        // the last run's; the opposite value of each call is dropped into this variable.
        double ignored = 0.0;
        if (fRuns.size() >= 2) {
            GetAkiForClassPair(settings, first, nullptr, before, kGroupClass, after, b, &ignored, true);
            GetAkiForClassPair(settings, last, nullptr, before, kGroupClass, after, &ignored, a, true);
        } else {
            GetAkiForClassPair(settings, first, nullptr, before, kGroupClass, after, b, a, true);
        }
    };
    akiBetween(prev, next, &fAkiBefore, &fAkiAfter);
    double edgeBefore = 0.0, edgeAfter = 0.0;
    // The same question is asked again with line edges as neighbours. A paragraph start stays one,
    // so its own aki is what the start correction leads to.
    akiBetween(prev == kParagraphStartClass ? kParagraphStartClass : kLineEdgeClass, kLineEdgeClass, &edgeBefore,
               &edgeAfter);
    // For example, a mid-line aki of 3 and an edge aki of 0 give a correction of -3, and adding it
    // to the aki yields the edge value.
    fLineStartCorrection = edgeBefore - fAkiBefore;
    fLineEndCorrection = edgeAfter - fAkiAfter;
    fTrailingTracking = LineEndTracking(&last, true);
    // Character spacing needs both settings and a last run whose style uses grid spacing; in a
    // warichu note it is reduced by the note's scale.
    if (settings && settings->fTextOption3 && settings->fJapaneseOption9 != 0.0 && last.fStyle) {
        TE::IGridRelatedStyle* grid = last.fStyle->GetGridRelatedStyle();
        if (grid && grid->UsesGridSpacing()) {
            TE::IWarichuStyle* warichu = last.fStyle->GetWarichuStyle();
            fCharSpacing = settings->fJapaneseOption9 * (warichu && warichu->IsWarichu() ? warichu->GetWarichuScale() : 1.0);
        }
    }
    // Half of the spacing goes to each side, and the tracking goes after the group. The
    // corrections lose the same amounts, so aki plus correction still equals the edge aki. With
    // spacing 2, tracking 0.5, aki after 3 and edge aki 0, the aki becomes 4.5 and the correction
    // -4.5.
    const double h = fCharSpacing / 2.0;
    fAkiBefore += h;
    fLineStartCorrection -= h;
    fAkiAfter += h + fTrailingTracking;
    fLineEndCorrection -= h + fTrailingTracking;
    return n;
}

// Folds the line-edge corrections into the aki, then runs the base pass and undoes what it did
// outside the characters. The corrections are added in place, so the pass relies on aki values
// fresh from Fill.
void Context_TCY::ApplyMojikumi(uint32_t* lineFlags, double* maxOriginX, double* maxOriginY) {
    const uint16_t prev = GetPrevCharClass(lineFlags, nullptr);
    if (prev == kLineEdgeClass || prev == kParagraphStartClass) fAkiBefore += fLineStartCorrection;
    if (ClassAfter() == kLineEdgeClass) fAkiAfter += fLineEndCorrection;
    TQ_Globals* settings = Settings();
    // Paragraph-start aki is switched off for the base pass because ClassBefore has already
    // accounted for it in the group's own aki.
    ScopedValue<uint8_t> noStartAki(settings ? &settings->fParagraphStartClass : nullptr, 0);
    EnsureShaped();
    const int32_t n = TextCount();
    // The work below needs one glyph entry past the last character, which marks the end of the
    // text. Without it only the base pass runs.
    if (n < 1 || fLayout->fGlyphs.size() < static_cast<size_t>(n) + 1) {
        Context_BaseText::ApplyMojikumi(lineFlags, maxOriginX, maxOriginY);
        return;
    }
    // The last character's advance is remembered before the pass can stretch it. The trailing
    // tracking comes off because Fill has already put it into the aki after.
    const double last = fLayout->WidthBetween(static_cast<uint32_t>(n - 1), static_cast<uint32_t>(n)) -
                        fTrailingTracking;
    const float s0 = fLayout->fSpacing.empty() ? 0.0f : fLayout->fSpacing[0];
    Context_BaseText::ApplyMojikumi(lineFlags, maxOriginX, maxOriginY);
    std::vector<ShapedGlyph>& g = fLayout->fGlyphs;
    // The glyph list is checked again because the base pass has run since the first check.
    if (g.size() < static_cast<size_t>(n) + 1) return;
    // The aki the pass put between the characters stays; what it put outside them goes.
    const double d = fLayout->fSpacing.empty() ? 0.0 : static_cast<double>(s0) - fLayout->fSpacing[0];
    // If the pass raised the first spacing from 0 to 2, d is -2 and a second glyph at 12 returns
    // to 10. Glyph 0 is not moved, and the gaps between the later glyphs stay as the pass left
    // them.
    if (d != 0.0) {
        fLayout->fSpacing[0] = s0;
        for (size_t i = 1; i < g.size(); ++i) g[i].SetX(g[i].GetX() + d);
    }
    // The end entry is rebuilt from the saved advance, which drops aki added after the last
    // character: a last glyph at 10 with advance 8 puts the end at 18.
    g[static_cast<size_t>(n)].SetX(g[static_cast<size_t>(n - 1)].GetX() + last);
    // GetWidth and WriteToWax read the line extent, so it is measured again after the glyphs have
    // moved.
    MeasureShapedWidth();
}

// Drains the base class's candidates and merges them into a single one. After a success further
// calls answer false, which keeps the breaker from splitting the group.
bool Context_TCY::NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t maxChars,
                            CompositionPolicy* policy) {
    if (fBreakDone || maxChars < 1 || !node) return false;
    BreakNode a;
    RunMetrics aMetrics;
    double ignored = 1.0;
    bool found = Context_BaseText::NextBreak(&a, &aMetrics, &ignored, maxChars, policy);
    if (!found) return false;
    int32_t remaining = maxChars - a.fOffset;
    // The walk ends when the character limit is used up, when the base has no more candidates, or
    // when a part's break type has a bit of 0xC0 set. With a limit of 4 and parts of 2 and 1
    // characters, the merged offset is 3.
    while (remaining >= 1 && !(a.fBreakType & 0xC0)) {
        BreakNode b;
        RunMetrics bMetrics;
        if (!Context_BaseText::NextBreak(&b, &bMetrics, &ignored, remaining, policy)) break;
        remaining -= b.fOffset;
        a.fOffset = static_cast<int16_t>(a.fOffset + b.fOffset);
        a.fWidth += b.fWidth;
        a.fSpaceWidth += b.fSpaceWidth;
        // The merged candidate breaks where its last part ends, so it takes that part's break
        // type.
        a.fBreakType = b.fBreakType;
        a.fFlags |= b.fFlags & BreakFlag::kNoBreakHere;
        aMetrics.MergeGroupPart(bMetrics);
        if (b.fBreakType & 0xC0) break;
    }
    // The height is taken before the scale and grid changes below, so they alter the line metrics
    // but not the length the group occupies along the line.
    const double emHeight = aMetrics.Field(4);
    RunMetrics metrics = aMetrics;
    TQ_Globals* settings = Settings();
    const TextRun* startRun = fRuns.empty() ? nullptr : &fRuns.front();
    if (startRun && startRun->fStyle) {
        const double v = startRun->fStyle->GetVerticalScale();
        // A vertical scale of 0 gives no ratio: the metrics stay as they are.
        const double r = v > 0.0 ? startRun->fStyle->GetHorizontalScale() / v : 1.0;
        // Only a ratio below 1 has an effect: horizontal 0.5 over vertical 1 halves the metrics,
        // while 1 over 0.5 gives 2 and changes nothing.
        if (r < 1.0)
            for (double& f : metrics.v) f *= r;
    }
    if (settings && settings->fGridValue > 0 && !settings->fGridOn) {
        const double lines = settings->fGridValue;
        // With the option on, a value of 2 lines at 10 each and a gap of 3 gives 2 * 10 + 1 * 3 =
        // 23; otherwise it is twice the parcel measure.
        const double g = settings->fTextOption3
                             ? settings->fLineFactorVertical * settings->fJapaneseOption8 * lines +
                                   (lines - 1) * settings->fJapaneseOption10
                             : lines * settings->fParcelMeasure;
        for (int k = 2; k <= 5; ++k) metrics.Field(k) = g;
        metrics.Field(1) = settings->fGridAlignment == 3 && metrics.Field(4) < g ? (metrics.Field(4) + g) / 2.0 : g;
    }
    // This runs after the grid step, so the maximum can hold the grid's height instead of the
    // group's own. Groups inside a drop cap do not contribute.
    if (settings && !IsInDropcap()) settings->fUprightMaximum = std::max(settings->fUprightMaximum, metrics.Field(4));

    uint32_t flags = a.fFlags & (BreakFlag::kNoBreakBefore | BreakFlag::kNoBreakHere);
    // No kinsoku table in the paragraph: no kinsoku flags.
    if (TE::IKinsokuTable* kinsoku = settings ? settings->GetKinsokuTable() : nullptr) {
        TextRunCache& cache = Root()->RunCache();
        uint32_t skipped = 0;
        const uint32_t next = cache.NextVisibleChar(fStart + static_cast<uint32_t>(a.fOffset), true, true, &skipped, false);
        // A following character that may not start a line forbids the break after the group, and a
        // preceding one that may not end a line forbids the break before it. A result of 0 from
        // either search sets no flag.
        if (next != 0 && kinsoku->IsLineStartProhibited(next)) flags |= BreakFlag::kNoBreakHere;
        const uint32_t prev = cache.PrevVisibleChar(fStart, false, true, &skipped, false);
        if (prev != 0 && kinsoku->IsLineEndProhibited(prev)) flags |= BreakFlag::kNoBreakBefore;
    }
    if (lineMetrics) *lineMetrics = metrics;
    if (runMaximum) *runMaximum = 1.0;
    BreakNode out;
    out.fOffset = a.fOffset;
    out.fBreakType = a.fBreakType;
    // Along the vertical line the group is as long as it is high: height 12 with aki 1 and 0.5
    // gives 13.5, however wide its digits are.
    out.fWidth = emHeight + fAkiBefore + fAkiAfter;
    out.fStartAdjust = fLineStartCorrection;
    out.fEndAdjust = fLineEndCorrection;
    out.fFlags = flags;
    BreakNode::CopyWithoutLineRecord(out, node);
    // Set only on success, so a call that found no candidate does not use up the group's one turn.
    fBreakDone = 1;
    return true;
}

// Unlike the candidate's width, this is the shaped horizontal extent plus the aki, with a negative
// extent counted as 0. The two hang outputs are not written.
double Context_TCY::GetWidth(double*, double*) {
    EnsureShaped();
    return std::max(fLayout->fMaxLineExtent, 0.0) + fAkiBefore + fAkiAfter;
}

// Only the trailing correction is reported; the other outputs keep whatever the caller put there.
void Context_TCY::GetLineEndAdjustment(double* trail, double*, int32_t*, double*, double*) {
    if (trail) *trail = fLineEndCorrection;
}

bool Context_TCY::GetFirstCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy,
                                   bool skipIgnorables) {
    const bool found = Context_BaseText::GetFirstCharInfo(mojikumiClass, codePoint, runCopy, skipIgnorables);
    // The class is overwritten whether or not a character was found; the code point and run copy
    // remain those of the real text.
    if (mojikumiClass) *mojikumiClass = kGroupClass;
    return found;
}

bool Context_TCY::GetLastCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy,
                                  bool skipIgnorables) {
    const bool found = Context_BaseText::GetLastCharInfo(mojikumiClass, codePoint, runCopy, skipIgnorables);
    if (mojikumiClass) *mojikumiClass = kGroupClass;
    return found;
}

// The table is the wanted result here, and the two aki values are discarded. Like FitAki, it asks
// with the first run's style only.
void Context_TCY::CollectJustification(int32_t, uint32_t* lineFlags, AkiInformation* table) {
    if (fRuns.empty() || !table) return;
    double b = 0.0, a = 0.0;
    GetAkiForClassPair(Settings(), fRuns.front(), table, ClassBefore(lineFlags), kGroupClass, ClassAfter(), &b, &a,
                       true);
}

uint8_t Context_TCY::FitAki(double width, int32_t alignment, double* shift, uint32_t* lineFlags) {
    EnsureShaped();
    if (fRuns.empty()) return 0;
    TQ_Globals* settings = Settings();
    const uint16_t prev = ClassBefore(lineFlags);
    const uint16_t next = ClassAfter();
    AkiInformation info;
    double b = 0.0, a = 0.0;
    GetAkiForClassPair(settings, fRuns.front(), &info, prev, kGroupClass, next, &b, &a, true);
    double lead = fLayout->fGlyphs.empty() ? 0.0 : fLayout->fGlyphs.front().GetX();
    // The first glyph's x counts as used width: 20 available, a group of 14 and a lead of 1 leave
    // 5 free.
    const double free = width - (GetWidth(nullptr, nullptr) + lead);
    uint8_t grade = 0;
    // The aki changes only when the group is too long or the line is justified. In other cases the
    // group keeps its size and the free space decides just the shift.
    if (free < 0.0 || alignment == LineAlignment::kJustify) {
        grade = static_cast<uint8_t>(info.Distribute(free, alignment, &lead));
        double changeBefore = 0.0, changeAfter = 0.0;
        ApplyAkiRatiosForClassPair(settings, fRuns.front(), &info, prev, kGroupClass, next, &changeBefore, &changeAfter);
        // If the ratios moved neither side, the difference is halved, so a group 2 too long loses
        // 1 on each side.
        if (changeBefore == 0.0 && changeAfter == 0.0) {
            fAkiBefore += free / 2.0;
            fAkiAfter += free / 2.0;
        } else {
            fAkiBefore += changeBefore;
            fAkiAfter += changeAfter;
        }
        if (shift) *shift = lead;
    } else if (shift) {
        *shift = alignment == LineAlignment::kCentre ? free / 2.0 : alignment == LineAlignment::kEnd ? free : lead;
    }
    return grade;
}

bool Context_TCY::FitLine(double width, int32_t alignment, double*, double* startShift, uint32_t* lineFlags) {
    double shift = 0.0;
    const uint8_t grade = FitAki(width, alignment, &shift, lineFlags);
    // The shift is handed out before the grade is tested, so the caller receives it for a group
    // that does not fit as well.
    if (startShift) *startShift = shift;
    if (grade == kGradeDoesNotFit) return false;
    if (lineFlags) LineFlags::RaiseFitGrade(lineFlags, std::min<uint8_t>(grade, kGradeMostReported));
    return true;
}

void Context_TCY::WriteToWax(double* origin, TE::IWaxBuilder* builder) {
    if (!origin || !builder) return;
    origin[0] += fAkiBefore;
    builder->OpenGroup(3, fAkiBefore, fOffsetA, fOffsetB);
    // Saved after the aki before has been added, because the base writer works on the same origin.
    const double x = origin[0];
    if (builder->IsInDropCap()) {
        // Inside a drop cap the group is centred by the drop cap's baseline offset d: the builder
        // takes (d / 2, d) off every run written meanwhile. Cleared after the group, so the drop
        // cap's other characters are not moved.
        const TQ_Globals* settings = Settings();
        const double d = settings && settings->fCurrentDropCap ? settings->fCurrentDropCap->fBaselineOffset : 0.0;
        builder->SetDropCapCentring(d / 2.0, d);
        Context_BaseText::WriteToWax(origin, builder);
        builder->SetDropCapCentring(0.0, 0.0);
    } else {
        Context_BaseText::WriteToWax(origin, builder);
    }
    EnsureShaped();
    // The end position is computed from the saved x, whatever the base writer did to the origin:
    // 100 with aki 2, extent 12 and aki after 1 ends at 115.
    origin[0] = x + std::max(fLayout->fMaxLineExtent, 0.0) + fAkiAfter;
    builder->CloseGroup(3);
}

// Deliberately empty, so this override adds nothing to the wax runs of the group.
void Context_TCY::AdornWaxRun(TE::IWaxRun*) {}

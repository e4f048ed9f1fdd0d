/*
 * Composes a paragraph's drop cap as one unbreakable unit. Fill analyses and sizes the leading
 * characters, then lets the base class fill the children through a scale and a space filter.
 * NextBreak joins the children's breaks into a single candidate, places it against the frame and
 * stores the width, which FitLine, GetWidth and WriteToWax treat with the same edge and grid
 * rules. The fields set by the analysis, above all fScale, fCharCount and the ink box, are shared
 * by these steps, so Fill has to come first. Settings changed for the children are scoped and come
 * back when each step ends.
 */
#include "node/ContextDropcap.h"

#include "TEComposerKind.h"
#include "TEDrawingStyle.h"
#include "TEParagraphFacets.h"
#include "TERecords.h"
#include "TEWaxBuilder.h"
#include "composer/BreakNode.h"
#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/TQGlobals.h"
#include "composer/TQTable.h"
#include "composer/TabAligner.h"
#include "node/ContextBaseText.h"
#include "node/ContextRoot.h"
#include "node/ContextRuby.h"
#include "node/ContextTCY.h"
#include "node/DropCapFilters.h"
#include "node/TextRun.h"
#include "shaping/QeltoDropCapShaper.h"

#include "VXAssert.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kGridBits = kDropCapGridFit | kDropCapGridRoundUp | kDropCapGridRoundDown;
constexpr uint32_t kRunVertical = TextRun::kUpright | TextRun::kUprightRoman;
// More children in a row than this that yield nothing at one place end the break search: a
// child that takes nothing would otherwise be made again at the same position forever.
constexpr int kMostStalledChildren = 8;

bool IsJapanese(const TQ_Globals* s) { return s && s->fComposerKind == TE::kJapaneseComposer; }

// The switches the drop cap changes while its children fill, break or fit, restored on every way
// out.
class DropCapSwitches {
public:
    explicit DropCapSwitches(TQ_Globals* s)
        : fSettings(s),
          fParagraphStartClass(s ? s->fParagraphStartClass : 0),
          fEdgeOffEnd(s ? s->fEdgeOffEnd : 0),
          fEdgeOffStart(s ? s->fEdgeOffStart : 0) {
        // Cleared at once for the whole scope; the two edge switches are only saved here, and a
        // method that wants them on sets them itself.
        if (s) s->fParagraphStartClass = 0;
    }
    ~DropCapSwitches() {
        if (!fSettings) return;
        fSettings->fParagraphStartClass = fParagraphStartClass;
        fSettings->fEdgeOffEnd = fEdgeOffEnd;
        fSettings->fEdgeOffStart = fEdgeOffStart;
    }
    DropCapSwitches(const DropCapSwitches&) = delete;
    DropCapSwitches& operator=(const DropCapSwitches&) = delete;

private:
    TQ_Globals* fSettings;
    uint8_t fParagraphStartClass, fEdgeOffEnd, fEdgeOffStart;
};

// Sets the drop-cap fill bit of the line flags for a scope and gives it back its old value.
class DropCapFillBit {
public:
    // Only the one bit is remembered, so other flags the children set during the scope survive the
    // restore.
    explicit DropCapFillBit(uint32_t* flags) : fFlags(flags), fOld(flags ? *flags & LineFlags::kDropCapFill : 0) {
        if (fFlags) *fFlags |= LineFlags::kDropCapFill;
    }
    ~DropCapFillBit() {
        if (fFlags) *fFlags = (*fFlags & ~LineFlags::kDropCapFill) | fOld;
    }
    DropCapFillBit(const DropCapFillBit&) = delete;
    DropCapFillBit& operator=(const DropCapFillBit&) = delete;

private:
    uint32_t* fFlags;
    uint32_t fOld;
};

// The x of the next tab stop after x.
double NextTabStopAfter(const TQ_Globals* s, double x) {
    TE::TabStopRecord stop;
    TabAligner::NextTabStop(&stop, s, x, 0.0);
    return stop.position;
}

bool IsTabBreak(uint8_t type) { return type == BreakType::kTab || type == BreakType::kRightIndentTab; }

// Whole grid cells of `cell` for a width of c cells: rounded down (to at least one) or up.
double GridCells(double c, uint32_t options) {
    // 2.7 cells become 2, but 0.6 skips this line and is rounded up, so a narrow drop cap never
    // ends with zero cells.
    if ((options & kDropCapGridRoundDown) && c >= 1.0) return std::floor(c);
    return RoundUpToWhole(c);
}

}  // namespace

Context_Dropcap::Context_Dropcap(ComposeContext* parent, TE::ICompositionStyle* composition, uint32_t position)
    : ComposeContext(parent, position), fComposition(composition) {
    int32_t characters = 0, lines = 0;
    fOptions = composition ? composition->GetDropCap(&characters, &lines) : 0;
    fAskedCount = fCharCount = static_cast<uint32_t>(std::max(characters, 0));
    fLineCount = static_cast<uint32_t>(std::max(lines, 0));
    const TQ_Globals* s = Settings();
    // Bits 8 to 11 of the options count only while fTextOption3 is on.
    if (!(s && s->fTextOption3)) fOptions &= ~0xF00u;
}

Context_Dropcap::~Context_Dropcap() {
    if (!fCurrent) return;
    TQ_Globals* s = Settings();
    if (s && s->fCurrentDropCap == this) s->fCurrentDropCap = nullptr;
}

bool Context_Dropcap::LeftEdgeCorrectionApplies() const {
    // An ink box without width or height, such as the initial all-zero one, gives no edge to
    // align, so the correction is off.
    return (fOptions & kDropCapAlignLeftEdge) && fInkLeft != fInkRight && fInkTop != fInkBottom;
}

double Context_Dropcap::LeftEdgeCorrection() const {
    // The ink box is kept at the style's own size, hence the factor: an fInkLeft of 0.8 at scale 3
    // gives 2.4. A tate-chu-yoko start measures from the em box's low edge to the ink top instead,
    // and callers add that to the width where they subtract the other.
    return fStartsWithTCY ? (fEmBoxLow - fInkTop) * fScale : fInkLeft * fScale;
}

uint32_t Context_Dropcap::Fill(LineRecord* lineRecord, uint32_t start, uint32_t* lineFlags, int32_t maxChars,
                               bool* stop, uint32_t* leadingIgnorables) {
    fStart = start;
    // Has to run before anything below: it settles fCharCount, fExtraChars and fScale, which the
    // limit and both filters read.
    AnalyseCharacters(start);
    // Compared in 64 bits so that a large unsigned count cannot turn negative; a negative maxChars
    // ends in the early return.
    const int64_t n = std::min<int64_t>(fCharCount, maxChars);
    TQ_Globals* s = Settings();
    if (n < 1 || !s) {
        fSpaceAfter = 0.0;
        return 0;
    }
    // The previous holder loses its claim first, so its destructor will leave the settings alone.
    if (s->fCurrentDropCap && s->fCurrentDropCap != this) s->fCurrentDropCap->fCurrent = 0;
    s->fCurrentDropCap = this;
    fCurrent = 1;

    uint32_t taken = 0;
    {
        // The filters are declared before the scopes that point to them. Destruction runs in
        // reverse, so each filter outlives its use.
        TextRunCache& cache = Root()->RunCache();
        DropCapScaleFilter scaleFilter(fScale);
        DropCapSpaceFilter spaceFilter(start, fCharCount - fExtraChars);
        const ScopedStyleFilter scaled(cache, &scaleFilter);
        const ScopedCharFilter spaces(cache, &spaceFilter);
        const DropCapFillBit fillBit(lineFlags);
        const DropCapSwitches switches(s);
        taken = ComposeContext::Fill(lineRecord, start, lineFlags, static_cast<int32_t>(n), stop, leadingIgnorables);
    }

    // The tracking and manual kerning after the last character. Without a child (nothing could
    // be made at the start) there is no last character and nothing follows it.
    fSpaceAfter = 0.0;
    ComposeContext* leaf = LastChild() ? LastChild()->LastLeaf() : nullptr;
    TextRun run;
    if (leaf && leaf->GetLastCharInfo(nullptr, nullptr, &run, false) && run.fStyle) {
        const bool vertical = (run.fFlags & kRunVertical) != 0;
        if (TE::IJustificationStyle* justification = run.fStyle->GetJustificationStyle())
            fSpaceAfter = justification->GetTracking(vertical);
        TE::ICompositionStyle* composition = run.fStyle->GetCompositionStyle();
        // Manual kerning is a fraction of the em, while tracking is added as it is: 0.05 on an em
        // of 40 adds 2.
        if (composition && !composition->IsAutoKerning())
            fSpaceAfter += run.fStyle->GetEmSize(vertical) * composition->GetKerning();
    }
    return taken;
}

void Context_Dropcap::ApplyMojikumi(uint32_t* lineFlags, double*, double*) {
    TQ_Globals* s = Settings();
    if (!IsJapanese(s)) return;
    // The drop cap's own extents stay out of the root's maxima.
    double maxOriginX = 0.0, maxOriginY = 0.0;
    // Wanted here for its constructor, which clears the paragraph start class while the children
    // apply their mojikumi.
    const DropCapSwitches switches(s);
    ComposeContext::ApplyMojikumi(lineFlags, &maxOriginX, &maxOriginY);
}

// Succeeds at most once: fBroken turns later calls away. The first child writes straight into the
// caller's node and metrics, and the breaks that follow are added to them until the characters run
// out or the children stall.
bool Context_Dropcap::NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t,
                                CompositionPolicy*) {
    TQ_Globals* s = Settings();
    if (fBroken || fChildren.empty() || !s || !node || !lineMetrics) return false;
    const bool japanese = IsJapanese(s);
    int64_t remaining = fCharCount;
    uint32_t position = fStart;
    int32_t askedCount = 0, lines = 0;
    if (fComposition) fComposition->GetDropCap(&askedCount, &lines);
    double scratchMaximum = 0.0;
    if (!runMaximum) runMaximum = &scratchMaximum;
    {
        DropCapScaleFilter scaleFilter(fScale);
        const ScopedStyleFilter scaled(Root()->RunCache(), &scaleFilter);
        const DropCapSwitches switches(s);
        s->fEdgeOffEnd = 1;
        // The start edge is switched off only where the drop cap makes its own left-edge
        // correction, added to the width below.
        if (!s->fEdgeAlignmentOff && LeftEdgeCorrectionApplies()) s->fEdgeOffStart = 1;

        if (fChildren.front()->NextBreak(node, lineMetrics, runMaximum, static_cast<int32_t>(remaining), nullptr)) {
            remaining -= node->fOffset;
            position += static_cast<uint32_t>(node->fOffset);
            if (IsTabBreak(node->fBreakType)) {
                // The node needs a distance, not a position: with indents summing to 12 and the
                // next stop at 36 the width is 24.
                const double x = s->fLeftIndent + s->fFirstLineIndent;
                node->fWidth = NextTabStopAfter(s, x) - x;
                node->fBreakType = BreakType::kOrdinary;
            }
            if (LeftEdgeCorrectionApplies())
                node->fWidth += fStartsWithTCY ? LeftEdgeCorrection() : -LeftEdgeCorrection();
        }

        // The rest of the characters, child after child, one candidate each.
        BreakNode local;
        RunMetrics localMetrics;
        // Starts again at the first child, which may hold more breaks. A child is asked until it
        // yields nothing, and only then does the index move on.
        size_t i = 0;
        int stalled = 0;
        while (remaining > 0 && stalled < kMostStalledChildren) {
            if (i >= fChildren.size()) {
                ComposeContext* child = CreateChildContext(position);
                if (!child) break;
                AppendChild(child);
                uint32_t flags = 0;
                // An empty fill counts as a stall here, and again if the child then yields no
                // break. One break that takes characters resets the count.
                if (child->Fill(nullptr, position, &flags, static_cast<int32_t>(remaining), nullptr, nullptr) == 0)
                    ++stalled;
            }
            if (!fChildren[i]->NextBreak(&local, &localMetrics, runMaximum, static_cast<int32_t>(remaining),
                                         nullptr) ||
                local.fOffset <= 0) {
                ++i;
                ++stalled;
                continue;
            }
            stalled = 0;
            RunMetrics& m = *lineMetrics;
            // Field 7 comes from whichever run has the largest field 4, so this comparison must
            // stay ahead of the loop that raises field 4.
            if (localMetrics.Field(4) > m.Field(4)) m.Field(7) = localMetrics.Field(7);
            for (int k : {1, 2, 3, 4, 5, 9, 10}) m.Field(k) = std::max(m.Field(k), localMetrics.Field(k));
            m.Field(8) = std::min(m.Field(8), localMetrics.Field(8));
            // Replaced, not summed: only the adjustment of the last run stands at the drop cap's
            // end.
            node->fEndAdjust = local.fEndAdjust;
            node->fWidth += local.fWidth;
            node->fSpaceWidth += local.fSpaceWidth;
            node->fOffset = static_cast<int16_t>(node->fOffset + local.fOffset);
            remaining -= local.fOffset;
            position += static_cast<uint32_t>(local.fOffset);
            if (IsTabBreak(local.fBreakType)) {
                node->fWidth = NextTabStopAfter(s, node->fWidth);
                node->fBreakType = BreakType::kOrdinary;
            }
        }
    }
    // Frame fitting reads this width through the current drop cap, so it stays zero until the
    // trial lines of the placement are done.
    fWidth = 0.0;

    fOriginX = std::max(fOriginX, lineMetrics->Field(7));
    // Uses the maximum just raised above, so the two lines cannot be swapped.
    fOriginY = std::max(fOriginY, fOriginX + lineMetrics->Field(8));

    // The drop cap is one unit: nothing of it is stretched, shrunk or hung at the line's end.
    node->fFlags &= ~(BreakFlag::kNoBreakBefore | BreakFlag::kNoBreakHere);
    // Must precede the reset below, which wipes fEndAdjust. The trailing space counts only when
    // the characters taken differ from the number the facet asks for.
    if (static_cast<uint32_t>(std::max(askedCount, 0)) != fCharCount) node->fWidth += fSpaceAfter + node->fEndAdjust;
    node->fEndAdjust = node->fLeadingSpace = node->fSpaceWidth = node->fTrailingSpace = 0.0;

    double w = node->fWidth + node->fStartAdjust;
    if (japanese && (fOptions & kGridBits) && fReferenceSize > 0.0) {
        // With a cell of 12, a width of 50 is about 4.2 cells: 48 when rounding down, 60
        // otherwise.
        w = GridCells(node->fWidth / fReferenceSize, fOptions) * fReferenceSize;
        node->fWidth = w;
    }

    // From here to the placement the metrics describe the band the drop cap covers; afterwards
    // fMetrics overwrites them for the caller.
    lineMetrics->Field(1) = fBlockHeight;
    *runMaximum = 1.0;
    if (!japanese) {
        for (int k : {2, 10, 5}) lineMetrics->Field(k) = std::max(fMetrics.Field(k) + fBaselineOffset, 0.0);
    }

    // Placed against the frame, the drop cap claims its room on the lines beside it.
    TQ_Composer* composer = Root()->Composer();
    TQTable* table = composer ? composer->CurrentTable() : nullptr;
    LineRecord* startRecord = table && table->NodeCount() > 0 ? table->Node(0).fLineRecord : nullptr;
    // Preset because PlaceInFrame returns without writing its results when a trial line cannot be
    // made.
    double indent = std::max(w, 1.0);
    if (startRecord) {
        PlaceInFrame(startRecord, this, lineMetrics, std::max(w, 1.0), 0.0, &indent, &fPositionX, &fBaselineY);
        // Recorded after the placement, which may move the start record and works out the indent.
        LineRecord::AddPositionValue(startRecord, indent, static_cast<int32_t>(fLineCount) + 1);
    } else {
        fPositionX = 0.0;
        fBaselineY = fBaselineOffset;
    }

    fWidth = w;
    *lineMetrics = fMetrics;
    if (fExtraHeight > 0.0) {
        for (int k : {1, 2, 3, 4, 5}) lineMetrics->Field(k) = fExtraHeight;
        lineMetrics->Field(10) = 0.0;
    }
    fTopOffset = fBaselineY - fBlockHeight;
    // Set even when no characters were taken, so a failed search is not repeated.
    fBroken = 1;
    return node->fOffset > 0;
}

bool Context_Dropcap::FitLine(double width, int32_t alignment, double* scale, double* startShift,
                              uint32_t* lineFlags) {
    TQ_Globals* s = Settings();
    if (!s) return ComposeContext::FitLine(width, alignment, scale, startShift, lineFlags);
    const DropCapSwitches switches(s);
    s->fEdgeOffEnd = 1;
    // The children fit only the characters; the space after the last one is held back from them.
    width -= fSpaceAfter;
    if (s->fTextOption3) width -= s->fJapaneseOption9 * 0.5;
    if (fOptions & kGridBits) {
        // Fitted to the grid, the characters are set at their natural width.
        width = ComposeContext::GetWidth(nullptr, nullptr);
    } else if (LeftEdgeCorrectionApplies()) {
        s->fEdgeOffStart = 1;
        // For ordinary characters NextBreak took the ink's left distance off the width, so the
        // children get it back here.
        width += LeftEdgeCorrection();
    }
    const bool result = ComposeContext::FitLine(width, alignment, scale, startShift, lineFlags);
    // Set right to left, the space after the last character lies on the left, so the start moves
    // over by it.
    if (s->fRightToLeft && startShift) *startShift += fSpaceAfter;
    return result;
}

double Context_Dropcap::GetWidth(double* lineEndHang, double* lineEndHangLimit) {
    double w = ComposeContext::GetWidth(lineEndHang, lineEndHangLimit) + fSpaceAfter;
    if (fOptions == 0) return w;
    if (LeftEdgeCorrectionApplies()) w += fStartsWithTCY ? LeftEdgeCorrection() : -LeftEdgeCorrection();
    if (!(fReferenceSize > 0.0)) return w;  // no cell to round to
    // With a cell of 12, a width of 30 is 2.5 cells: 24 rounding down, 36 with another grid
    // option, 30 with none. A width of 9 becomes 12 even without a grid option, as long as some
    // option is set.
    const double c = w / fReferenceSize;
    if ((fOptions & kDropCapGridRoundDown) && c >= 1.0) return std::floor(c) * fReferenceSize;
    if ((fOptions & kGridBits) || c < 1.0) return RoundUpToWhole(c) * fReferenceSize;
    return w;
}

void Context_Dropcap::WriteToWax(double* origin, TE::IWaxBuilder* builder) {
    TQ_Globals* s = Settings();
    if (!builder || !origin || !s) return;
    const bool applies = LeftEdgeCorrectionApplies();
    double hScale = 1.0;
    if ((fOptions & kGridBits) && fReferenceSize > 0.0) {
        // The characters were fitted at their natural width, so they are stretched or squeezed
        // here to fill whole cells. A natural width of 30 with a cell of 12, rounded up without
        // edge correction, takes 3 cells and gives 36 / 30 = 1.2.
        double n = ComposeContext::GetWidth(nullptr, nullptr) + fSpaceAfter;
        if (s->fTextOption3) n += s->fJapaneseOption9;
        const double d = applies ? (fStartsWithTCY ? LeftEdgeCorrection() : -LeftEdgeCorrection()) : 0.0;
        const double c = (n + d) / fReferenceSize;
        if (n > 0.0) {
            // From one cell up, kDropCapGridFit by itself matches neither branch and leaves the
            // scale at 1.0.
            if ((fOptions & kDropCapGridRoundDown) && c >= 1.0)
                hScale = std::floor(c) * fReferenceSize / n;
            else if ((fOptions & kDropCapGridRoundUp) || c < 1.0)
                hScale = RoundUpToWhole(c) * fReferenceSize / n;
        }
    }

    DropCapScaleFilter scaleFilter(fScale);
    const ScopedStyleFilter scaled(Root()->RunCache(), &scaleFilter);
    double shift = 0.0;
    // Ink alignment moves the origin back by the scaled left distance, except for a rescaled
    // tate-chu-yoko start, which shifts the baseline instead.
    if (applies && !s->fRightToLeft) {
        if (fStartsWithTCY && hScale != 1.0)
            shift = (fEmBoxLow - fInkTop * hScale) * fScale;
        else
            origin[0] -= hScale * fScale * fInkLeft;
    }
    if (!fStartsWithTCY && s->fVertical && hScale != 1.0) origin[0] -= (hScale - 1.0) * fScale * fEmBoxLow;

    // Holds only while the children write; the calls after them put the builder back to its
    // neutral state for the text that follows.
    builder->SetDropCap(fBaselineOffset + shift, hScale, s->fVertical != 0);
    builder->SetInDropCap(true);
    builder->SetLineExtents(fOriginX, fOriginY);
    ComposeContext::WriteToWax(origin, builder);
    builder->SetInDropCap(false);
    builder->SetDropCap(0.0, 1.0, false);
}

ComposeContext* Context_Dropcap::CreateChildContext(uint32_t position) {
    TQ_Globals* s = Settings();
    if (!IsJapanese(s)) return new Context_BaseText(this, position);
    TextRunCache& cache = Root()->RunCache();
    TextRun* run = cache.RunAt(position, nullptr);
    // Without a style no child can be made, and the null return ends the loop in NextBreak.
    if (!run->fStyle) return nullptr;
    const uint32_t flags = run->fFlags;
    // Tested before the run's flags, so a zero width non-joiner gets a plain text child even
    // inside a tate-chu-yoko or ruby run.
    if (cache.CharAt(position, true) == 0x200C) return new Context_BaseText(this, position);
    if (s->fVertical && (flags & TextRun::kTateChuYoko)) {
        // Only the first child decides this, because the left-edge correction concerns the start
        // of the drop cap.
        if (ChildCount() == 0) fStartsWithTCY = 1;
        return new Context_TCY(this, run->fStyle->GetVerticalRelatedStyle(), position);
    }
    if ((flags & TextRun::kRuby) && !(flags & TextRun::kRubyAsText)) return new Context_Ruby(this, position);
    return new Context_BaseText(this, position);
}

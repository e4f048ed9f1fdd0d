// Placing the ruby on a fitted line (mode 2). The base keeps the spacing it received in the
// mojikumi pass; only the ruby moves, spreads or shrinks.
//
// The placement tries ever wider targets in stages and stops at the first that takes the ruby:
//   1 the base's natural width;  2 the base with its edge spacing (when it has any);
//   3 overhang, then scale;  4 the base with its edge spacing and half the character spacing,
//   overhang, scale;  5 with the free room beside the group;  6 the same with overhang and
//   scale;  8 with all the room on both sides;  9 the composed base width, aligned by the edge
//   rule whatever the ruby's width.
// A ruby shorter than the target is spread by its alignment; a longer one is accepted only from
// stage 8 on, and only when it is longer by a hair. (Stage 7 is never begun.)

#include "japanese/RubyLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTol = RubyLayout::kTolerance;
// A longer ruby is accepted while this less its excess stays above the tolerance: one unit in
// the last place above 0.0006, as the placement has always stored it.
constexpr double kLongerAcceptance = 0.0006000000000000001;

enum class Fit : uint32_t { kOpen = 0, kFits = 1, kShorter = 2, kLonger = 3 };

class RubyPlacement {
public:
    RubyPlacement(RubyLayout* layout, const RubyEdgeFlags& edges, double x0, double lastExtra, double firstBefore,
                  double lastAfter)
        : fLayout(layout),
          fStartWidth(layout->rubyWidth),
          fCurrentWidth(layout->rubyWidth),
          fWorking(layout->advances),
          fCellCount(layout->cellCount),
          fEdges(edges),
          fAlignment(layout->alignment),
          fBaseWidth(layout->baseWidth),
          fSpan(layout->baseNaturalWidth),
          fWidened(firstBefore + layout->baseNaturalWidth + lastAfter),
          fRubyEm(layout->rubyEm),
          fCharSpacing(layout->charSpacing) {
        fEdgeShifted = firstBefore != 0.0 || lastAfter != 0.0;
        fSpaceBefore = x0 - (fEdgeShifted ? firstBefore : 0.0);
        fSpaceAfter = lastExtra - (fEdgeShifted ? lastAfter : 0.0);
        fAsymmetric = std::fabs(fSpaceBefore - fSpaceAfter) >= kTol;
    }

    double Run();

    uint32_t Stage() const { return fStage; }
    const RubyFitState& State() const { return fState; }
    bool AdvancesChanged() const { return fAdvancesChanged; }
    const std::vector<double>& Working() const { return fWorking; }

private:
    void BeginStage(uint32_t k);
    bool ResolveDifference();
    void DistributeByAlignment(double d);
    RubyEdgeFlags StageEdges() const;
    bool ApplyOverhang();
    void AutoScale();
    bool ApplyAutoScale();
    bool TryOverhangAndScale();
    bool IsUprightCodePoint(uint32_t i) const;

    RubyLayout* fLayout;
    Fit fResult = Fit::kOpen;
    RubyFitState fState;
    uint32_t fStage = 0;
    double fGap = 0.0;             // added to the offset when the ruby is spread
    double fAllowance = 0.0;       // room beside the group that a stage may add to its target
    bool fAdvancesChanged = false;
    double fStartWidth;            // the ruby width as measured
    double fCurrentWidth;          // the ruby width after the stage's scale
    std::vector<double> fWorking;  // the advances being worked on
    double fSpaceBefore = 0.0;     // free room before the group
    double fSpaceAfter = 0.0;      // free room after it
    bool fAsymmetric = false;
    int32_t fCellCount;
    RubyEdgeFlags fEdges;
    bool fEdgeShifted = false;     // the base has spacing at an edge
    uint32_t fAlignment;
    double fBaseWidth;
    double fSpan;                  // the base's natural width
    double fWidened;               // the natural width with the base's edge spacing
    double fRubyEm;
    double fCharSpacing;
};

void RubyPlacement::BeginStage(uint32_t k) {
    fStage = k;
    fResult = Fit::kOpen;
    fGap = 0.0;
    fAllowance = 0.0;
    fLayout->appliedScale = 0.0;
    if (fAdvancesChanged) {
        fWorking = fLayout->advances;
        fCurrentWidth = fStartWidth;
        fAdvancesChanged = false;
    }
    double target = fWidened;
    if (k == 1) target = fSpan;
    else if (k == 9) target = fBaseWidth;
    else if (k == 4) target = fWidened + (fEdges.atLineStart == fEdges.atLineEnd ? fCharSpacing : fCharSpacing / 2.0);
    fState = RubyFitState{};
    fState.advances = &fWorking;
    fState.excess = fCurrentWidth - target;
    fState.target = target;
    if (k <= 3) {
        fGap = fSpaceBefore;
    } else if (k == 4) {
        fGap = fSpaceBefore - (fEdges.atLineEnd && !fEdges.atLineStart ? fCharSpacing / 4.0 : 0.0);
    } else if (k == 5 || k == 6) {
        if (fAlignment == RubyLayout::kAlignStart) {
            fGap = fSpaceBefore;
            fAllowance = fSpaceAfter;
        } else if (fAlignment == RubyLayout::kAlignEnd) {
            fAllowance = fSpaceBefore;
        } else {
            fGap = fSpaceBefore > fSpaceAfter ? fSpaceBefore - fSpaceAfter : 0.0;
            fAllowance = 2.0 * std::min(fSpaceBefore, fSpaceAfter);
        }
    }
}

bool RubyPlacement::ResolveDifference() {
    const double d = fState.excess;
    if (std::fabs(d) < kTol) {
        fResult = Fit::kFits;
        DistributeByAlignment(0.0);
        return true;
    }
    if (-d > kTol) {
        fResult = Fit::kShorter;
    } else if (fStage >= 7 && kLongerAcceptance - d > kTol) {
        fResult = Fit::kLonger;
    } else {
        return false;
    }
    if (fStage <= 6) {
        DistributeByAlignment(-d);
    } else if (fStage == 8) {
        const bool keepsStart = fAlignment != RubyLayout::kAlignStart &&
                                (fAlignment == RubyLayout::kAlignEnd || fSpaceBefore <= fSpaceAfter);
        fGap = keepsStart ? 0.0 : -d;
        DistributeByAlignment(0.0);
    } else {
        DistributeByAlignment(0.0);
    }
    return true;
}

bool RubyPlacement::IsUprightCodePoint(uint32_t i) const {
    for (const RubySegment& seg : fLayout->segments) {
        if (i >= seg.start && i < seg.start + seg.length) return (seg.flags & RubySegment::kUpright) != 0;
    }
    return false;
}

// Spreads a ruby `d` shorter than its target by the alignment: an offset at the start and a
// share after each code point but the last.
void RubyPlacement::DistributeByAlignment(double d) {
    fState.offset += fGap;
    if (std::fabs(d) < kTol) return;
    const int32_t n = fCellCount;
    double share = 0.0;
    bool centre = false;
    if (n > 1) {
        switch (fAlignment) {
        case RubyLayout::kAlignCentre: centre = true; break;
        case RubyLayout::kAlignEnd: fState.offset += d; return;
        case RubyLayout::kAlignJustify: share = d / (n - 1); break;
        case RubyLayout::kAlignOneTwoOne: {
            const double u = d / (2.0 * n);
            share = 2.0 * u;
            fState.offset += u;
            break;
        }
        case RubyLayout::kAlignEqualEnds:
            share = d / (n + 1);
            fState.offset += share;
            break;
        case RubyLayout::kAlignEmEnds:
            if (d - 2.0 * fRubyEm >= 0.0) {
                fState.offset += fRubyEm;
                share = (d - 2.0 * fRubyEm) / (n - 1);
            } else {
                centre = true;
            }
            break;
        default: return;  // start, or an alignment the layout does not know
        }
    } else {
        switch (fAlignment) {
        case RubyLayout::kAlignCentre: case RubyLayout::kAlignOneTwoOne: case RubyLayout::kAlignEqualEnds:
        case RubyLayout::kAlignEmEnds:
            centre = true;
            break;
        case RubyLayout::kAlignEnd: fState.offset += d; return;
        default: return;
        }
    }
    if (centre) {
        fState.offset += d / 2.0;
        return;
    }
    if (share == 0.0) return;
    const uint32_t count = static_cast<uint32_t>(std::max(fLayout->rubyCount, 0));
    for (uint32_t i = 0; i + 1 < count && i < fWorking.size(); ++i) {
        if (IsUprightCodePoint(i)) fLayout->uprightSpacing = share;
        else fWorking[i] += share;
    }
    fAdvancesChanged = true;
}

// Below stage 7 a ruby aligned at the start (end) acts as if it stood at the line start (end):
// it does not reach over the neighbour on that side.
RubyEdgeFlags RubyPlacement::StageEdges() const {
    RubyEdgeFlags e = fEdges;
    if (fStage < 7) {
        if (fAlignment == RubyLayout::kAlignStart) {
            e.atParagraphStart = e.atLineStart = e.firstOnLine = 1;
        } else if (fAlignment == RubyLayout::kAlignEnd) {
            e.atLineEnd = e.lastOnLine = 1;
        }
    }
    return e;
}

bool RubyPlacement::ApplyOverhang() {
    const RubyEdgeFlags e = StageEdges();
    return fLayout->GetOverhangAmount(e, &fState, fStage < 4 && fCharSpacing != 0.0);
}

void RubyPlacement::AutoScale() {
    const double s = fLayout->GetAutoScale(fState.target);
    if (s == 1.0) return;
    fCurrentWidth = fLayout->ApplyScale(s, &fState);
    fAdvancesChanged = true;
}

bool RubyPlacement::ApplyAutoScale() {
    if (fLayout->GetAutoScale(fState.target) == 1.0) return false;
    AutoScale();
    return true;
}

bool RubyPlacement::TryOverhangAndScale() {
    BeginStage(3);
    if (ApplyOverhang() && ResolveDifference()) return true;
    if (fLayout->GetAutoScale(fState.target) != 1.0) {
        AutoScale();
        if (ResolveDifference()) return true;
    }
    const uint32_t kept = fAlignment;
    if (fCurrentWidth >= fSpan && fAlignment != RubyLayout::kAlignStart && fAlignment != RubyLayout::kAlignEnd) {
        fAlignment = RubyLayout::kAlignCentre;
    }
    BeginStage(4);
    if (ResolveDifference()) return true;
    if (fLayout->GetOverhangAmount(StageEdges(), &fState, false) && ResolveDifference()) return true;
    if (ApplyAutoScale() && ResolveDifference()) return true;
    fAlignment = kept;
    return false;
}

double RubyPlacement::Run() {
    BeginStage(1);
    if (ResolveDifference()) return fState.offset;
    if (fEdgeShifted) {
        BeginStage(2);
        if (ResolveDifference()) return fState.offset;
    }
    if (TryOverhangAndScale()) return fState.offset;

    BeginStage(5);
    if (!fAsymmetric && std::fabs(fCurrentWidth - fBaseWidth) < kTol) return fState.offset;
    fState.target += fAllowance;
    fState.excess -= fAllowance;
    if (ResolveDifference()) return fState.offset;

    BeginStage(6);
    fState.target += fAllowance;
    fState.excess -= fAllowance;
    ApplyOverhang();
    AutoScale();
    if (ResolveDifference()) return fState.offset;

    if (!(fSpaceBefore == fSpaceAfter && fAlignment != RubyLayout::kAlignStart &&
          fAlignment != RubyLayout::kAlignEnd)) {
        BeginStage(8);
        ApplyOverhang();
        AutoScale();
        fState.target += fSpaceBefore + fSpaceAfter;
        fState.excess -= fSpaceBefore + fSpaceAfter;
        if (ResolveDifference()) return fState.offset;
    }

    BeginStage(9);
    if (fEdges.firstOnLine && fEdges.lastOnLine) {
        if (fAlignment != RubyLayout::kAlignEnd) {
            fEdges.lastOnLine = 0;
            fEdges.atLineEnd = 0;
        } else {
            fEdges.firstOnLine = 0;
            fEdges.atParagraphStart = 0;
            fEdges.atLineStart = 0;
        }
    }
    fLayout->AlignToBase(fEdges, &fState);
    return fState.offset;
}

}  // namespace

void RubyLayout::Place(const RubyEdgeFlags& edges, double startAki, double x0, double lastExtra, double firstBefore,
                       double lastAfter) {
    if (rubyCount == 0) return;
    if (baseNaturalWidth - baseWidth > kTol) baseWidth = baseNaturalWidth;
    ShapeAndSegment();
    offset = startAki + firstSpacingNeg;
    RubyPlacement placement(this, edges, x0, lastExtra, firstBefore, lastAfter);
    const double o = placement.Run();
    resultFlags = placement.Stage();
    if (overhangMode == kNoOverhang) resultFlags |= kNoOverhangFlag;
    if (baseSpacingMode == kNoBaseSpacing) resultFlags |= kNoBaseSpacingFlag;
    offset += o;
    MultiplyLineScale(placement.State().scale);
    if (placement.AdvancesChanged()) advances = placement.Working();
}

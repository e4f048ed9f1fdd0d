// Fitting a measured ruby to its base while the line is broken and spaced (modes 0 and 1): how
// far the ruby may reach over the neighbouring characters, whether it is scaled down, and what
// spacing the base characters receive when the ruby stays longer than the base.
//
// The order of means is fixed: overhang first (it costs the base nothing), then the automatic
// scale, then base spacing for what is left. Each fit starts from the ruby as measured, so the
// trial fits of GetExtraWidth do not build on each other.

#include "japanese/RubyLayout.h"

#include "shaping/TQCharUtils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTol = RubyLayout::kTolerance;

double SnapToZero(double v) { return std::fabs(v) < kTol ? 0.0 : v; }

// Neighbour classes the ruby never reaches over (the fixed set of closing-side and spacing
// classes; class 3 only after the group).
bool RefusesOverhang(uint16_t cls) {
    switch (cls) {
    case 4: case 8: case 9: case 14: case 17: case 19: case 20: case 22: case 23:
        return true;
    default:
        return false;
    }
}

constexpr uint32_t kKatakanaFlag = 0x20;  // the character-flags bit of katakana

}  // namespace

// Whether the ruby may reach over the neighbour on `side` (0 before, 1 after).
bool RubyLayout::CanOverhangClass(int side, bool forbid) const {
    const RubyNeighbour& n = side == 0 ? before : after;
    if (forbid || n.noOverhang) return false;
    const uint16_t cls = n.mojikumiClass;
    if (cls < 3 || cls > 23) return true;
    if (cls == 3) return side == 0;
    if (RefusesOverhang(cls)) return false;
    if (cls == TQ_CharUtils::kClassJapanese) return (TQ_CharUtils::GetCharacterFlags(n.codePoint) & kKatakanaFlag) != 0;
    return true;
}

// How far the ruby reaches over each neighbour to cover `excess`, each side taking at most
// `allowance` (or the neighbour's own width); with `spacing`, half the character spacing on each
// side that is not a line edge is room too. Answers whether anything overhangs.
bool RubyLayout::ApplyOverhang(const RubyEdgeFlags& edges, double excess, double allowance, bool spacing,
                               double* outBefore, double* outAfter) const {
    const double roomBefore = before.codePoint != 0 ? before.width : allowance;
    const double roomAfter = after.codePoint != 0 ? after.width : allowance;
    double ovB = 0.0;
    if (!edges.atParagraphStart && CanOverhangClass(0, edges.firstOnLine != 0)) ovB = std::min(roomBefore, allowance);
    double ovA = 0.0;
    if (CanOverhangClass(1, edges.lastOnLine != 0)) ovA = std::min(roomAfter, allowance);
    if (spacing) {
        if (!(edges.atLineStart && !hasStartAki && !edges.atLineEnd)) ovB += charSpacing / 2.0;
        if (!(edges.atLineEnd && !edges.atLineStart)) ovA += charSpacing / 2.0;
    }
    if (ovB + ovA > excess) {
        if (ovB > 0.0 && ovA > 0.0) {
            const double smaller = std::min(ovB, ovA);
            if (ovB != ovA && charSpacing != 0.0 && 2.0 * smaller < excess) {
                // The smaller side keeps all it can take; the larger covers the rest.
                if (ovB < ovA) ovA = excess - ovB;
                else ovB = excess - ovA;
            } else {
                ovB = excess / 2.0;
                ovA = excess / 2.0;
            }
        } else if (ovB > 0.0) {
            ovB = excess;
        } else if (ovA > 0.0) {
            ovA = excess;
        }
    }
    *outBefore = ovB;
    *outAfter = ovA;
    return ovB + ovA > 0.0;
}

// The excess taken by aligning the ruby over the base instead of reaching over neighbours. When
// strict, a side that is blocked (a line edge or a neighbour that refuses) is never reached over.
void RubyLayout::EdgeAlignmentRule(const RubyEdgeFlags& edges, RubyFitState* state, bool strict) const {
    const bool beforeBlocked = edges.firstOnLine || before.noOverhang;
    const bool afterBlocked = edges.lastOnLine || after.noOverhang;
    if (strict && beforeBlocked && afterBlocked) return;
    if (strict && afterBlocked) {
        state->offset -= state->excess;  // the ruby reaches back over the before side
    } else if (strict && beforeBlocked) {
        // the ruby reaches forward: nothing shifts
    } else if (alignment == kAlignCentre || alignment == kAlignJustify || alignment == kAlignOneTwoOne ||
               alignment == kAlignEqualEnds || alignment == kAlignEmEnds) {
        state->offset -= state->excess / 2.0;
    } else if (alignment == kAlignEnd) {
        state->offset -= state->excess;
    }
    state->target += state->excess;
    state->excess = 0.0;
}

bool RubyLayout::GetOverhangAmount(const RubyEdgeFlags& edges, RubyFitState* state, bool spacing) const {
    if (overhangMode == kNoOverhang && baseSpacingMode != kNoBaseSpacing) return false;
    if (overhangMode == kNoOverhang || overhangMode == kAlignedNoOverhang) {
        EdgeAlignmentRule(edges, state, baseSpacingMode != kNoBaseSpacing || edges.firstOnLine);
        return true;
    }
    double allowance;
    switch (overhangMode) {
    case kRubyEm: allowance = rubyEm; break;
    case kHalfRubyEm: allowance = rubyEm / 2.0; break;
    case kBaseEm: allowance = baseEm; break;
    case kHalfBaseEm: allowance = baseEm / 2.0; break;
    default: allowance = state->excess / 2.0; break;
    }
    double ovB = 0.0;
    double ovA = 0.0;
    if (!ApplyOverhang(edges, state->excess, allowance, spacing, &ovB, &ovA)) return false;
    state->offset -= ovB;
    state->overhangBefore = ovB;
    state->overhangAfter = ovA;
    state->excess -= ovB + ovA;
    state->target += ovB + ovA;
    return true;
}

void RubyLayout::AlignToBase(const RubyEdgeFlags& edges, RubyFitState* state) const {
    const bool strict = (overhangMode != kNoOverhang && overhangMode != kAlignedNoOverhang) ||
                        baseSpacingMode != kNoBaseSpacing || edges.firstOnLine;
    EdgeAlignmentRule(edges, state, strict);
}

// The scale that fits the ruby into `width`, within [minScale, 1]. A ruby of no width (only
// zero-advance spaces) needs none.
double RubyLayout::GetAutoScale(double width) const {
    if (!autoScale || !(rubyWidth > 0.0)) return 1.0;
    const double s = width / rubyWidth;
    if (s > 1.0) return 1.0;
    return std::max(minScale, s);
}

// Scales the state's advances by s; an upright group is one cell of the ruby size whatever its
// advances. Answers the new ruby width.
double RubyLayout::ApplyScale(double s, RubyFitState* state) {
    if (!(s > 0.0) || s >= 1.0) return rubyWidth;
    state->scale = s;
    std::vector<double>& adv = *state->advances;
    double d = 0.0;
    if (hasUpright) {
        const double cell = yScale * rubySize;
        for (const RubySegment& seg : segments) {
            if (seg.flags & RubySegment::kUpright) {
                d += cell * s - cell;
                continue;
            }
            for (uint32_t i = seg.start; i < seg.start + seg.length && i < adv.size(); ++i) {
                d += adv[i] * s - adv[i];
                adv[i] *= s;
            }
        }
    } else {
        for (double& a : adv) {
            d += a * s - a;
            a *= s;
        }
    }
    state->excess = SnapToZero(d + state->excess);
    state->target -= d;
    appliedScale = s;
    return s * rubyWidth;
}

void RubyLayout::MultiplyLineScale(double s) {
    if (vertical) yScale *= s;
    else xScale *= s;
}

// Spreads a longer ruby's excess over the base characters by the base spacing mode. With edge
// flush, a base character at a line edge gets nothing on that edge.
void RubyLayout::DistributeSpacing(const RubyEdgeFlags& edges, RubyFitState* state) {
    if (baseSpacingMode == kNoBaseSpacing) return;
    // An empty base has no character to space.
    if (baseCount < 1) return;
    const int32_t n = baseCount;
    baseSpacing.assign(static_cast<size_t>(n), RubySpacing{});
    const double e = state->excess;
    double& first = baseSpacing.front().before;
    double& last = baseSpacing.back().after;
    const bool flushStart = edgeFlush && edges.atLineStart;
    const bool flushEnd = edgeFlush && edges.atLineEnd;
    double given = 0.0;
    if (n == 1 || baseSpacingMode == kEnds) {
        if (flushStart) last = e;
        else if (flushEnd) first = e;
        else if (n == 1 && alignment == kAlignStart) last = e;
        else if (n == 1 && alignment == kAlignEnd) first = e;
        else {
            first = e / 2.0;
            last = e / 2.0;
        }
        given = e;
    } else if (baseSpacingMode == kOneTwoOne || baseSpacingMode == kEqualWithEnds) {
        const bool oneTwoOne = baseSpacingMode == kOneTwoOne;
        // Parts: 1-2-1 gives 2 between characters and 1 at each end; equal gives 1 everywhere.
        double parts = oneTwoOne ? 2.0 * n : n + 1.0;
        if (flushStart && flushEnd) parts -= 2.0;
        else if (flushStart || flushEnd) parts -= 1.0;
        const double u = e / parts;
        if (!flushStart) {
            first = u;
            given += u;
        }
        if (!flushEnd) {
            last = u;
            given += u;
        }
        const double between = oneTwoOne ? 2.0 * u : u;
        for (int32_t i = 0; i + 1 < n; ++i) {
            baseSpacing[static_cast<size_t>(i)].after += between;
            given += between;
        }
    } else if (baseSpacingMode == kBetweenOnly) {
        const double u = e / (n - 1);
        for (int32_t i = 0; i + 1 < n; ++i) {
            baseSpacing[static_cast<size_t>(i)].after = u;
            given += u;
        }
    }
    state->excess -= given;
}

// Fits the ruby to the base for breaking and spacing; answers whether the base receives spacing.
bool RubyLayout::FitToBase(const RubyEdgeFlags& edges) {
    ShapeAndSegment();
    if (rubyWidth - baseWidth < kTol) return false;
    RubyFitState state;
    state.advances = &advances;
    state.excess = rubyWidth - baseWidth;
    state.target = baseNaturalWidth;
    if (overhangMode != kNoOverhang) GetOverhangAmount(edges, &state, false);
    if (state.excess > kTol && autoScale) {
        const double s = GetAutoScale(state.target);
        if (s != 1.0) {
            rubyWidth = ApplyScale(s, &state);
            MultiplyLineScale(state.scale);
        }
    }
    if (mode != 2 && state.excess > kTol) DistributeSpacing(edges, &state);
    offset = state.offset;
    return !baseSpacing.empty();
}

double RubyLayout::SumCharAdjustments(bool fitted) const {
    if (!fitted) return 0.0;
    double sum = 0.0;
    const size_t n = std::min(baseSpacing.size(), static_cast<size_t>(std::max(baseCount, 0)));
    for (size_t i = 0; i < n; ++i) sum += baseSpacing[i].before + baseSpacing[i].after;
    return sum;
}

void RubyLayout::ApplyMojikumi(const RubyEdgeFlags& edges) {
    if (rubyCount != 0) FitToBase(edges);
}

namespace {

// One trial fit of GetExtraWidth: the base widened by `widen`, the scales as they came.
double TrialSpacing(RubyLayout* layout, const RubyEdgeFlags& edges, double widen) {
    const double width = layout->baseWidth;
    const double xs = layout->xScale;
    const double ys = layout->yScale;
    layout->baseWidth = width + widen;
    const double sum = layout->SumCharAdjustments(layout->FitToBase(edges));
    layout->baseWidth = width;
    layout->xScale = xs;
    layout->yScale = ys;
    return sum;
}

RubyEdgeFlags Edges(bool paragraphStart, bool lineStart, bool lineEnd, bool first, bool last) {
    return RubyEdgeFlags{static_cast<uint8_t>(paragraphStart), static_cast<uint8_t>(lineStart),
                         static_cast<uint8_t>(lineEnd), static_cast<uint8_t>(first), static_cast<uint8_t>(last)};
}

}  // namespace

// The base spacing the group adds to its width at a break, and what it adds to the three edge
// widths when the group stands at a line edge (lead: at the line start, trail: at the line end,
// third: both): at an edge the ruby cannot reach over the line's edge, so the base widens more.
double RubyLayout::GetExtraWidth(double* lead, double* trail, double* third) {
    if (rubyCount == 0) return 0.0;
    const bool openBefore = CanOverhangClass(0, false);
    const bool openAfter = CanOverhangClass(1, false);
    const double x = *lead;
    const double y = *trail;
    const double z = *third;
    *lead = 0.0;
    *trail = 0.0;
    *third = 0.0;
    if (!openBefore || !openAfter || overhangMode == kNoOverhang) {
        double widen = 0.0;
        if (!openBefore) widen += x;
        if (!openAfter) widen += y;
        if (!openBefore && !openAfter) widen += z;
        const double result = TrialSpacing(this, Edges(false, !openBefore, !openAfter, !openBefore, !openAfter), widen);
        if (overhangMode != kNoOverhang && (openBefore || openAfter)) {
            const double v = TrialSpacing(this, Edges(false, true, true, true, true), x + y + z);
            const double d = SnapToZero(v - result);
            if (openBefore) *lead = d;
            else *trail = d;
        }
        return result;
    }
    const double result = TrialSpacing(this, Edges(false, false, false, false, false), 0.0);
    *third = SnapToZero(TrialSpacing(this, Edges(false, true, true, true, true), x + y + z) - result);
    *lead = SnapToZero(TrialSpacing(this, Edges(false, true, false, true, false), x) - result);
    *trail = SnapToZero(TrialSpacing(this, Edges(false, false, true, false, true), y) - result);
    *third = SnapToZero(*third - (*trail + *lead));
    return result;
}

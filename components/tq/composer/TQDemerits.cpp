// Demerits of a line and the price of its break.
//
// A line's demerits are its badness (the square of how far it is from fitting, scaled by how the
// paragraph may stretch or shrink it) plus the price of its break: hyphens, hyphens on
// consecutive lines, hyphens across parcels and on the last lines. The fitness class (1 very
// loose to 5 overfull, 3 normal) lets the next line pay for an uneven change of spacing.

#include "composer/TQComposer.h"

#include "TEInterfaces.h"
#include "composer/LinePrice.h"
#include "composer/LineRecord.h"
#include "composer/TQTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

using LinePrice::kWidthTolerance;

// A twelfth of the line's size measure, written as the engine has always written it.
constexpr double kPenaltyUnitFactor = 0.0833333333333333;
// Letter spacing works on the text less its spaces: about 1 / 1.7 of a line's width.
constexpr double kLetterShare = 0.5882353;

int TrailingOnes(unsigned x) {
    int n = 0;
    while (x & 1u) {
        ++n;
        x >>= 1;
    }
    return n;
}

// The three consecutive-hyphen counts by x, a line's hyphen history with its own hyphen in bit 0.
struct HyphenCounts {
    std::array<uint8_t, 256> a{};  // this hyphen and the hyphens directly above it
    std::array<uint8_t, 256> b{};  // this hyphen and the unbroken run that starts two lines up
    std::array<uint8_t, 256> c{};  // this hyphen and the hyphens on every second line above
};

HyphenCounts MakeHyphenCounts() {
    HyphenCounts t;
    for (unsigned x = 1; x < 256; x += 2) {
        t.a[x] = static_cast<uint8_t>(TrailingOnes(x));
        t.b[x] = static_cast<uint8_t>(1 + TrailingOnes(x >> 2));
        int every = 0;
        for (unsigned bit = 2; bit <= 6 && (x >> bit) & 1u; bit += 2) ++every;
        t.c[x] = static_cast<uint8_t>(1 + every);
    }
    return t;
}

const HyphenCounts& Counts() {
    static const HyphenCounts counts = MakeHyphenCounts();
    return counts;
}

bool HasHyphen(const BreakNode& node) { return (node.fBreakType & BreakType::kHyphenBit) != 0; }
bool IsHyphenationPoint(const BreakNode& node) {
    return (node.fBreakType & BreakType::kHyphenationPoint) == BreakType::kHyphenationPoint;
}
bool EndsParagraph(const BreakNode& node) { return (node.fBreakType & BreakType::kParagraphEndBit) != 0; }
bool EndsAtLineEnd(const BreakNode& node) { return (node.fBreakType & BreakType::kLineEnd) != 0; }

// What the two demerits share: the line's natural width, its excess over the available width,
// and the base price of its break.
struct LineStart {
    bool early = false;  // a single oversized value segment: the demerits are 10.0 at once
    double width = 0.0;
    double excess = 0.0;  // positive: too long
    double em = 0.0;
    bool last = false;
    double penalty = 0.0;  // BreakPenalty alone
    double base = 0.0;     // the penalty with the fixed terms
};

}  // namespace

static LineStart CommonStart(TQ_Composer& c, double available, int32_t from, int32_t to, int32_t segment,
                             LineRecord* record, uint8_t* mark) {
    TQTable& table = *c.fCurrentTable;
    const BreakNode& F = table.Node(from);
    const BreakNode& T = table.Node(to);
    LineStart s;
    const bool oneValue = to == from + 1 && (T.fFlags & BreakFlag::kZeroInlineValue);
    const bool valueAtEnd = to == from + 2 && (T.fBreakType & (BreakType::kLineEnd | BreakType::kParagraphEndBit)) &&
                            T.fOffset - F.fOffset == 2 && (table.Node(from + 1).fFlags & BreakFlag::kZeroInlineValue);
    if (oneValue || valueAtEnd) {
        s.width = T.fEndAdjust + T.fStartAdjust + T.fSoloAdjust + T.fWidth - F.fWidth;
        if (s.width > available) {
            s.early = true;
            return s;
        }
    } else {
        s.width = c.LineWidth(from, to, segment, record);
    }
    s.excess = s.width - available;
    if (c.fComposerKind == 1) s.excess = std::floor(s.excess * 1000.0 + 0.5) / 1000.0;
    s.em = TQ_Composer::MaxScaledRunMetrics(table, to - 1, to);
    s.last = EndsParagraph(T);
    s.penalty = c.BreakPenalty(to, s.last, from, s.em, c.fComposerKind == 1, mark);
    s.base = s.penalty + 10.0;
    if (F.fBreakType == BreakType::kRightIndentTab) s.base += LinePrice::kAfterRightIndentTab;
    // A tab that overhangs the line's end: the text before the tab fits, so the line does.
    if (s.excess > 0.0 && T.fBreakType == BreakType::kTab) {
        const double before = to - 1 == from ? 0.0 : c.LineWidth(from, to - 1);
        if (!(before > available)) s.excess = 0.0;
    }
    return s;
}

// The common start of both demerits; false when the line is not priced further (an impossible
// line, or the early result of a single oversized value segment).
static bool Begin(TQ_Composer& c, double available, int32_t from, int32_t to, int32_t segment, LineRecord** record,
                  uint8_t* mark, LineStart* s) {
    TQTable& table = *c.fCurrentTable;
    if (from < 0 || from >= to || to >= table.NodeCount()) return false;
    if (!*record) *record = table.Node(to).fLineRecord;
    *s = CommonStart(c, available, from, to, segment, *record, mark);
    return !s->early;
}

// The hyphenation zone: a hyphen that a word boundary earlier in the line could have avoided,
// because that boundary already lies within the zone, pays its price twice.
static double ZoneTerm(TQ_Composer& c, const LineStart& s, double available, int32_t from, int32_t to,
                       double penalty) {
    TQTable& table = *c.fCurrentTable;
    if (!IsHyphenationPoint(table.Node(to)) || !(s.width + c.fHyphenationZone > available)) return 0.0;
    int32_t k = to;
    while (k > from && table.Node(k).fBreakQuality > 0) --k;
    if (k > from && c.LineWidth(from, k) + c.fHyphenationZone > available) return penalty;
    return 0.0;
}

static bool HoldsFlushSpace(const TQTable& table, int32_t from, int32_t to) {
    return table.fBreakIndex.CountBetween(from, to, nullptr, 1) > 0;
}

double TQ_Composer::LineDemerits(double available, int32_t from, int32_t to, int32_t segment, uint32_t alignment,
                                 uint32_t* fitnessClass, uint8_t* hyphenationMark, LineRecord* record) {
    TQTable& table = *fCurrentTable;
    LineStart s;
    if (!Begin(*this, available, from, to, segment, &record, hyphenationMark, &s)) return s.early ? 10.0 : LinePrice::kImpossible;
    uint32_t cls = 3;
    double d = s.base;
    double E = s.excess;
    const double W = s.width;
    const double S = SpaceWidth(from, to);
    const JustificationRanges& r = fJustificationRanges;
    const bool justified = alignment == 3;
    bool fitnessChange = false;

    if (E > kWidthTolerance) {
        if (justified) {
            const double rest = E - (W * kLetterShare * r[3] + W * r[5]);
            if (rest - S * r[1] <= kWidthTolerance) {
                cls = E > 0.15 * S ? 4 : 3;
            } else {
                double ratio = rest / (S * r[1] + 0.01);
                if (rest > 0.6 * S) {
                    E *= 2.0;
                    if (rest > S) ratio = 25.0;
                }
                d += 700.0 * ratio * ratio;
                cls = 5;
            }
            fitnessChange = true;
        } else {
            // Could the line shrink to fit, with no better place to break inside it?
            bool noInnerBreak = true;
            for (int32_t j = from + 1; j < to && noInnerBreak; ++j) {
                noInnerBreak = (table.Node(j).fFlags & BreakFlag::kNoBreakHere) &&
                               (table.Node(j + 1).fFlags & BreakFlag::kNoBreakBefore);
            }
            const double maxShrink = W * kLetterShare * r[3] + S * r[1] + W * r[5];
            E *= noInnerBreak && maxShrink > E + kWidthTolerance ? 20.0 : 100.0;
            cls = 5;
        }
    } else if (justified) {
        if (HoldsFlushSpace(table, from, to)) {
            if (fitnessClass) *fitnessClass = 3;
            return d;
        }
        const double slack = -E;
        const double maxStretch = W * kLetterShare * r[2] + S * r[0] + W * r[4];
        if (slack > maxStretch && slack > 0.6 * S) {
            E = 1.5 * slack;
            cls = 1;
        } else {
            E = slack;
            cls = slack > 0.33 * S ? 2 : 3;
        }
        fitnessChange = true;
    } else {
        const BreakNode& T = table.Node(to);
        bool hostRule = false;
        bool endRule = false;
        if (EndsAtLineEnd(T)) {
            if (s.last) {
                endRule = true;
            } else {
                hostRule = true;
            }
        } else if (!s.last) {
            if (0.9 * available - W > kWidthTolerance) cls = 2;
        } else {
            endRule = true;
        }
        if (endRule) {
            switch (fParagraphEndRule) {
                case 0:
                    if (s.last && to > 1 && W + fPendingEndIndent <= 0.0) {
                        if (fitnessClass) *fitnessClass = cls;
                        return d + LinePrice::kSwitchOn;
                    }
                    hostRule = true;
                    break;
                case 1: E *= 0.85; break;
                case 3: E *= 1.15; break;
                default: break;
            }
        }
        if (hostRule) {
            // The host prices the rag of the line: a forced line end, or the last line under the
            // paragraph-end rule that leaves it to the host.
            const uint16_t number = record ? record->fLineNumber : 0;
            if (number > fLinebreakLimitA && fJustificationStyle) {
                const int32_t tabs = table.fBreakIndex.CountBetween(0, to, nullptr, 0);
                bool leftTab = false;
                if (tabs == 1 && table.Node(0).fBreakType == BreakType::kTab && fCompositionStyle) {
                    leftTab = fCompositionStyle->GetTabStopAfter(0.0).alignment == 0;
                }
                if (tabs == 0 || leftTab) d += fJustificationStyle->GetJustificationValue(W, available);
            }
            if (fitnessClass) *fitnessClass = cls;
            return d;
        }
        d += ZoneTerm(*this, s, available, from, to, s.penalty);
    }

    if (fitnessChange && !s.last && from > 0) {
        const uint32_t previous = table.Node(from).fFitnessClass;
        if (previous != 0 && fJustificationStyle) {
            d += fJustificationStyle->GetPairValue(previous, cls, MaxScaledRunMetrics(table, from, to));
        }
    }
    if (fitnessClass) *fitnessClass = cls;
    return E * E + d;
}

double TQ_Composer::LineDemerits_J(double available, int32_t from, int32_t to, int32_t segment, uint32_t alignment,
                                   uint32_t* fitnessClass, uint8_t* hyphenationMark, LineRecord* record) {
    TQTable& table = *fCurrentTable;
    LineStart s;
    if (!Begin(*this, available, from, to, segment, &record, hyphenationMark, &s)) return s.early ? 10.0 : LinePrice::kImpossible;
    TE::IMojikumiStyle* mojikumi = fParagraphStyle ? fParagraphStyle->GetMojikumiStyle() : nullptr;
    const uint32_t mode = mojikumi ? mojikumi->GetMojikumiMode() : 0;
    const BreakNode& T = table.Node(to);
    uint32_t cls = 3;
    double d = s.base;
    double E = s.excess;
    const double W = s.width;

    if (E > kWidthTolerance) {
        const double S = SpaceWidth(from, to);
        if (E - S >= 0.0488) {
            cls = 5;
            E = (E - S) * 700.0;
        } else {
            const bool objection = (T.fFlags & BreakFlag::kKinsoku) != 0;
            // Lines without adjustable spaces are common in Japanese text: the ratio is taken
            // only where there is space to take it from.
            if (objection && mode != 3 && S > kWidthTolerance) d += (E / S) * 5.0;
            switch (mode) {
                case 0: E *= objection ? 0.1 : 25.0; break;
                case 1:
                    if (objection && E - 0.2 * (T.fWidth - table.Node(to - 1).fWidth) <= kWidthTolerance) {
                        if (alignment != 3) E = 0.0;
                    } else {
                        E *= 25.0;
                    }
                    break;
                case 2: E *= 25.0; break;
                default: break;
            }
            cls = 4;
        }
    } else {
        if (alignment == 3) {
            if (HoldsFlushSpace(table, from, to)) {
                if (fitnessClass) *fitnessClass = 3;
                return d;
            }
        } else {
            if (EndsAtLineEnd(T) && !s.last) {
                if (fitnessClass) *fitnessClass = cls;
                return d;
            }
            if (s.last) {
                switch (fParagraphEndRule) {
                    case 0:
                        if (fitnessClass) *fitnessClass = cls;
                        if (to > 1 && W + fPendingEndIndent <= 0.0) return d + LinePrice::kSwitchOn;
                        return d;
                    case 1: E *= 0.85; break;
                    case 3: E *= 1.15; break;
                    default: break;
                }
            }
            const double again = ZoneTerm(*this, s, available, from, to, 1.0) != 0.0
                                     ? BreakPenalty(to, s.last, from, s.em, true, nullptr)
                                     : 0.0;
            d += again;
        }
        E *= (mode == 0 || mode == 3) ? 1.2 : 0.5;
        cls = 0.9 * available - W <= kWidthTolerance ? 3 : 2;
    }
    if (fitnessClass) *fitnessClass = cls;
    return E * E + d;
}

double TQ_Composer::BreakPenalty(int32_t to, bool lastLine, int32_t from, double em, bool japanese,
                                 uint8_t* hyphenationMark) {
    TQTable& table = *fCurrentTable;
    if (from < 0 || to >= table.NodeCount() || from >= to) return 0.0;
    const BreakNode& F = table.Node(from);
    const BreakNode& T = table.Node(to);
    const double unit = em * kPenaltyUnitFactor;
    const LineRecord* R = T.fLineRecord ? T.fLineRecord : F.fLineRecord;
    if (!R) return 0.0;
    const uint16_t n = R->fLineNumber;
    double p = 0.0;

    if (HasHyphen(F) && n > fLinebreakLimitB) {
        const double across = fAcrossParcelSuspended ? 0.0 : unit * fAcrossParcelHyphenPenalty;
        if (across > 0.0 && F.fLineRecord && F.fLineRecord->fParcelKey != R->fParcelKey) p += across;
        if (lastLine) {
            p += unit * fHyphenWeight9;
            bool restOfWord = true;
            for (int32_t j = from + 1; j < to && restOfWord; ++j) restOfWord = table.Node(j).fBreakQuality > 0;
            if (restOfWord) {
                const double term = unit * fHyphenOption10Penalty;
                p += term;
                if (term > 0.0 && hyphenationMark) *hyphenationMark = 1;
            }
        }
    }
    if (japanese && T.fBreakQuality >= 90) return p;
    const BreakNode& next = table.Node(from + 1);
    if (n > 1 && !(japanese && next.fBreakQuality >= 90)) {
        if (HasHyphen(next) && next.fOffset - F.fOffset < 3 && !IsHyphenationPoint(next)) {
            p += unit * fHyphenWeight8 * 250.0;
        }
    }
    const int q = T.fBreakQuality;
    if (!(q >= 1 && q <= 100 && HasHyphen(T))) return p;
    const int64_t gap = 100 - q;
    p += (static_cast<double>(gap * gap * gap) / 500.0 + 10.0) * unit * fHyphenWeight8;

    const unsigned x = ((static_cast<unsigned>(F.fHyphenHistory) << 1) & 0xFFu) | 1u;
    const HyphenCounts& counts = Counts();
    if (counts.a[x] > fConsecutiveHyphenLimit) {
        if (hyphenationMark) *hyphenationMark = 1;
        bool allHyphens = true;
        for (int32_t j = from + 1; j < to && allHyphens; ++j) allHyphens = HasHyphen(table.Node(j));
        // Another break of the line avoids the hyphen; a line of nothing but hyphen breaks must
        // take one of them.
        return (allHyphens ? LinePrice::kUnavoidableHyphenLimit : LinePrice::kRejected) + p;
    }
    const double v = std::max({15.0 * counts.a[x], 12.0 * counts.b[x], 10.0 * counts.c[x]}) * 15.0 * unit * fHyphenWeight8;
    return v + p;
}

/*
 * Turns the gap between a line's natural and target width into fractions by which word spaces,
 * letter spaces and glyphs stretch or shrink. FromStyle or Set fills the ranges; Distribute
 * multiplies them by the line's amounts to get the room each kind offers and tries three stages,
 * leaving at the first that suffices. Stretch amounts are expected positive and shrink amounts
 * negative, so the signed free space divided by the room gives a positive fraction.
 */
#include "composer/JustificationRanges.h"

#include "TEParagraphFacets.h"

#include <cmath>

void JustificationRanges::Set(double wordStretch, double wordShrink, double letterStretch, double letterShrink,
                              double glyphStretch, double glyphShrink) {
    v[0] = wordStretch;
    v[1] = wordShrink;
    v[2] = letterStretch;
    v[3] = letterShrink;
    v[4] = glyphStretch;
    v[5] = glyphShrink;
}

void JustificationRanges::FromStyle(TE::IJustificationStyle* style) {
    double minimum[3] = {};
    double desired[3] = {};
    double maximum[3] = {};
    if (style) {
        style->GetWordSpacing(&minimum[0], &desired[0], &maximum[0]);
        style->GetLetterSpacing(&minimum[1], &desired[1], &maximum[1]);
        style->GetGlyphScaling(&minimum[2], &desired[2], &maximum[2]);
    }
    for (int i = 0; i < 3; ++i) {
        v[2 * i] = maximum[i] - desired[i];
        v[2 * i + 1] = desired[i] - minimum[i];
    }
}

int JustificationRanges::Distribute(JustificationRanges* out, const JustificationRanges& R,
                                    const JustificationRanges& A, double natural, double target) {
    JustificationRanges none;
    // A caller that wants just the stage number passes null. The result is cleared before R and A
    // are read, so out must be neither of them.
    if (!out) out = &none;
    *out = JustificationRanges{};
    if (natural == target) return 0;
    const double d = target - natural;
    const bool shrinking = natural > target;
    // The denominators of the first two stages never reach 0.
    constexpr double kGuard = 1e-7;
    constexpr double kEmpty = 1e-10;

    // Word spacing alone.
    const double r1 = shrinking ? d / (R[1] * A[1] - kGuard) : d / (R[0] * A[0] + kGuard);
    // A range of 0.5 and an amount of 20 give a room of 10, so 4 of free space yields r1 = 0.4 and
    // a fraction of 0.2. The guard keeps a line that uses exactly the whole room just below 1, in
    // this stage.
    if (r1 <= 1.0) {
        if (shrinking) (*out)[1] = R[1] * r1;
        else (*out)[0] = R[0] * r1;
        return 0;
    }

    // Word spacing at its range; letter spacing and glyph scaling in proportion to theirs.
    if (shrinking) {
        const double rest = d - R[1] * A[1];
        const double r2 = rest / (R[5] * A[5] + A[3] * R[3] - kGuard);
        if (r2 <= 1.0) {
            (*out)[1] = R[1];
            (*out)[3] = R[3] * r2;
            (*out)[5] = R[5] * r2;
            return 1;
        }
    } else {
        const double rest = d - R[0] * A[0];
        const double r2 = rest / (A[4] * R[4] + A[2] * R[2] + kGuard);
        if (r2 <= 1.0) {
            (*out)[0] = R[0];
            (*out)[2] = R[2] * r2;
            (*out)[4] = R[4] * r2;
            return 1;
        }
    }

    // Past the ranges: glyph scaling at its limit, word and letter spacing take the rest.
    if (shrinking) {
        (*out)[5] = R[5];
        const double rest = d - A[5] * R[5];
        double extraWord = 0.0, extraLetter = 0.0;
        double q = A[3] * R[3] + A[1] * R[1];
        if (std::abs(q) < kEmpty) {
            // No range to scale: a whole word space (else a whole letter space) is the unit.
            if (A[1] < 0.0) extraWord = 1.0;
            else if (A[3] < 0.0) extraLetter = 1.0;
            q = (R[3] + extraLetter) * A[3] + (R[1] + extraWord) * A[1];
        }
        if (std::abs(q) < kEmpty) {
            (*out)[1] = (*out)[3] = 0.0;
        } else {
            const double f = rest / q;
            const double w = (R[1] + extraWord) * f;
            // Ranges 0.2 and 0.05, amounts -10 and -20 and a rest of -15 give f = 5 and w = 1.0:
            // the word space is held at 0.8, and letter spacing takes the other -7, a fraction of
            // 0.35.
            if (w > kMaxWordShrink && A[3] != 0.0) {
                (*out)[1] = kMaxWordShrink;
                (*out)[3] = (rest - A[1] * kMaxWordShrink) / A[3];
            } else {
                (*out)[1] = A[1] == 0.0 ? 0.0 : w;
                (*out)[3] = A[3] == 0.0 ? 0.0 : (R[3] + extraLetter) * f;
            }
        }
        return 2;
    }
    (*out)[4] = R[4];
    const double rest = d - R[4] * A[4];
    const double p = A[0] * R[0];
    // Without a word range there is nothing to scale: letter spacing stays at its range and the
    // word spaces, if the line has some, absorb what is left.
    if (std::abs(p) < kEmpty) {
        if (A[0] > 0.0) {
            (*out)[2] = R[2];
            (*out)[0] = (rest - A[2] * R[2]) / A[0];
        } else {
            (*out)[0] = 0.0;
            (*out)[2] = A[2] > 0.0 ? rest / A[2] : 0.0;
        }
    } else {
        const double f = rest / (A[2] * R[2] + p);
        (*out)[0] = A[0] == 0.0 ? 0.0 : R[0] * f;
        (*out)[2] = A[2] == 0.0 ? 0.0 : R[2] * f;
    }
    return 2;
}

#pragma once
// Word-space, letter-space and glyph-scale stretch and shrink, always in this order:
// 0 word-space stretch, 1 word-space shrink, 2 letter-space stretch, 3 letter-space shrink,
// 4 glyph-scale stretch, 5 glyph-scale shrink.
//
// The same six values serve as the paragraph's ranges (allowed deviation from the desired value),
// as the amounts one line multiplies them by, and as the fractions a line finally uses.

namespace TE {
class IJustificationStyle;
}

struct JustificationRanges {
    double v[6] = {};

    double& operator[](int i) { return v[i]; }
    double operator[](int i) const { return v[i]; }

    // Stores six values in order.
    void Set(double wordStretch, double wordShrink, double letterStretch, double letterShrink, double glyphStretch,
             double glyphShrink);
    // The paragraph's ranges: for word spacing, letter spacing and glyph scaling in this order,
    // maximum - desired (stretch) and desired - minimum (shrink). A missing facet gives none.
    void FromStyle(TE::IJustificationStyle* style);

    // How one line spends the free space `target - natural` over the paragraph's `ranges`, the
    // line's `amounts` multiplying them: word spacing first, then letter spacing and glyph scaling
    // together in proportion to their ranges, and past the ranges glyph scaling at its limit while
    // word and letter spacing take the rest (a word space never shrinks by more than 0.8 of its
    // width). *out receives the fractions used; answers 0 when word spacing sufficed, 1 when
    // letter spacing and glyph scaling were needed, 2 when the ranges were exceeded.
    static int Distribute(JustificationRanges* out, const JustificationRanges& ranges,
                          const JustificationRanges& amounts, double natural, double target);

    // A word space shrinks by at most this fraction of its width.
    static constexpr double kMaxWordShrink = 0.8;
};

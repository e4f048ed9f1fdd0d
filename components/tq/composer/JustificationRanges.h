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
};

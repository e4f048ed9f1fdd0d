#include "composer/JustificationRanges.h"

#include "TEParagraphFacets.h"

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

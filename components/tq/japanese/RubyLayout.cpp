// The ruby layout record: construction, clearing, and the segments built over the measured ruby.

#include "japanese/RubyLayout.h"

#include "TEFont.h"

// Keeps one measure of the ruby in fMeasure and copies it into the working fields at each fit, so
// advances changed by one fit do not carry into the next. SetMeasuredRuby fills that measure
// directly; otherwise ShapeRubyText has it taken on demand. ShapeAndSegment then derives the
// segments and cell count, and Clear drops the measure with the fonts.
RubyLayout::RubyLayout() { rubyText.Reserve(160); }

RubyLayout::~RubyLayout() { ReleaseFonts(); }

// Only forgets the borrowed pointers; no release call is made on them.
void RubyLayout::ReleaseFonts() {
    rubyInstance = nullptr;
    rubyInstanceVertical = nullptr;
    baseInstance = nullptr;
    baseInstanceVertical = nullptr;
    rubyFont = nullptr;
    baseFont = nullptr;
}

void RubyLayout::Clear() {
    advances.clear();
    beforeAdjust.clear();
    glyphs.clear();
    segmentStarts.clear();
    baseSpacing.clear();
    segments.clear();
    style = nullptr;
    rubyStyle = nullptr;
    mojikumiTable = nullptr;
    ReleaseFonts();
    fMeasure = Measure{};
}

void RubyLayout::SetMeasuredRuby(const std::vector<double>& measured, const std::vector<uint32_t>& starts,
                                 bool uprightFirst) {
    fMeasure = Measure{};
    fMeasure.valid = true;
    fMeasure.advances = measured;
    fMeasure.beforeAdjust.assign(measured.size(), 0.0);
    fMeasure.glyphs.assign(measured.size(), 0);
    fMeasure.segmentStarts = starts.empty() ? std::vector<uint32_t>{0} : starts;
    fMeasure.firstUpright = uprightFirst ? 1 : 0;
    // Must be set before the loop and ShapeAndSegment, since the last segment ends at this count.
    rubyCount = static_cast<int32_t>(measured.size());
    // Each segment alternates between ordinary and upright from the first.
    double width = 0.0;
    for (size_t k = 0; k < fMeasure.segmentStarts.size(); ++k) {
        const uint32_t start = fMeasure.segmentStarts[k];
        const uint32_t end = k + 1 < fMeasure.segmentStarts.size() ? fMeasure.segmentStarts[k + 1]
                                                                   : static_cast<uint32_t>(rubyCount);
        const bool upright = (k % 2 == 0) == uprightFirst;
        if (upright) {
            // One cell replaces the group's own advances: with {5, 5, 3, 3}, starts {0, 2},
            // ordinary first, yScale 1 and rubySize 10, the width is 10 + 10 = 20.
            width += yScale * rubySize;
            continue;
        }
        for (uint32_t i = start; i < end && i < measured.size(); ++i) width += measured[i];
    }
    fMeasure.rubyWidth = width;
    ShapeAndSegment();
}

void RubyLayout::ShapeAndSegment() {
    baseSpacing.clear();
    ShapeRubyText();
    cellCount = 0;
    hasUpright = 0;
    segments.clear();
    for (size_t k = 0; k < segmentStarts.size(); ++k) {
        RubySegment seg;
        seg.start = segmentStarts[k];
        const uint32_t end = k + 1 < segmentStarts.size() ? segmentStarts[k + 1] : static_cast<uint32_t>(rubyCount);
        // A start at or past the end gives length 0 instead of wrapping the unsigned subtraction.
        seg.length = end > seg.start ? end - seg.start : 0;
        const bool upright = (k % 2 == 0) == (firstUpright != 0);
        if (upright) {
            seg.flags |= RubySegment::kUpright;
            hasUpright = 1;
            // Two ordinary code points and an upright pair make 3 cells, so placement shares space
            // among 3.
            cellCount += 1;
        } else {
            cellCount += static_cast<int32_t>(seg.length);
        }
        segments.push_back(seg);
    }
}

// Restores the ruby as measured for this use; the first fit after Prepare measures it.
void RubyLayout::ShapeRubyText() {
    if (!fMeasure.valid) MeasureRubyText();
    // Copied, not moved, because Place overwrites advances and the next fit needs the measure
    // intact.
    advances = fMeasure.advances;
    beforeAdjust = fMeasure.beforeAdjust;
    glyphs = fMeasure.glyphs;
    segmentStarts = fMeasure.segmentStarts;
    firstUpright = fMeasure.firstUpright;
    rubyWidth = fMeasure.rubyWidth;
}

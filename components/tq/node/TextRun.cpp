/*
 * Takes settings from a drawing style into a run and cuts runs at character counts. The Mark
 * methods read one facet of the style each, set a flag and answer whether it applies; they do not
 * clear a flag set before. SplitRange builds on SplitAt, which keeps the total character count of
 * the array unchanged.
 */
#include "node/TextRun.h"

#include "TEInterfaces.h"

#include <algorithm>

TextRun::TextRun(TE::IDrawingStyle* style) { SetStyle(style); }

void TextRun::SetStyle(TE::IDrawingStyle* style) {
    fStyle = style;
    if (!style) return;
    TE::ICompositionStyle* composition = style->GetCompositionStyle();
    // A style without a composition style clears the setting that an earlier style left.
    fNoBreak = composition && composition->IsNoBreak() ? 1 : 0;
}

void TextRun::CloneStyleSwapped() {
    if (!fStyle) return;
    TE::IDrawingStyle* original = fStyle;
    TE::IDrawingStyle* clone = original->Clone();
    if (!clone) return;
    // Both scales are read from the original, so the second call does not pick up a value already
    // exchanged: 80 by 100 becomes 100 by 80.
    clone->SetHorizontalScale(original->GetVerticalScale());
    clone->SetVerticalScale(original->GetHorizontalScale());
    SetStyle(clone);
}

bool TextRun::MarkJidori() {
    TE::IGridRelatedStyle* grid = fStyle ? fStyle->GetGridRelatedStyle() : nullptr;
    if (!grid || grid->GetJidori() == 0) return false;
    fFlags |= kJidori;
    return true;
}

bool TextRun::MarkRuby() {
    TE::IKentenRubyStyle* ruby = fStyle ? fStyle->GetKentenRubyStyle() : nullptr;
    if (!ruby || !ruby->HasRuby()) return false;
    fFlags |= kRuby;
    // Ruby mode 0: the ruby option is not set.
    if (ruby->GetRubySwitch() && !ruby->IsRubyOptionSet()) fFlags |= kRubyAsText;
    return true;
}

bool TextRun::MarkTateChuYoko() {
    TE::IVerticalRelatedStyle* vertical = fStyle ? fStyle->GetVerticalRelatedStyle() : nullptr;
    if (!vertical || !vertical->SkipsGridSpacing()) return false;
    fFlags |= kTateChuYoko;
    return true;
}

void TextRun::SplitAt(std::vector<TextRun>& runs, int32_t index, uint32_t count) {
    if (index < 0 || static_cast<std::size_t>(index) >= runs.size()) return;
    TextRun& run = runs[static_cast<std::size_t>(index)];
    // Limited to the run's length: a count of 4 cuts 10 characters into 4 and 6, and a count of 10
    // or more leaves an empty run behind it.
    const int32_t keep = std::min<int32_t>(static_cast<int32_t>(std::min<uint32_t>(count, 0x7FFFFFFF)), run.fCharCount);
    TextRun rest = run;
    rest.fCharCount = run.fCharCount - keep;
    run.fCharCount = keep;
    // The insertion may move the array, so `run` must not be used after it.
    runs.insert(runs.begin() + index + 1, rest);
}

void TextRun::SplitRange(std::vector<TextRun>& runs, int32_t count, uint32_t* offsetInRun, uint32_t* runIndex,
                         uint32_t* remainingInRun) {
    uint32_t first = *runIndex;
    if (*offsetInRun != 0) {
        SplitAt(runs, static_cast<int32_t>(*runIndex), *offsetInRun);
        ++first;
    }
    if (count < 1) return;
    int32_t remaining = count;
    uint32_t last = first;
    for (uint32_t r = first; remaining > 0 && r < runs.size(); ++r) {
        // The length is taken before the split shortens the run. For runs of 5 and 4, offset 3 and
        // count 4, the result is 3, 2, 2, 2 with the middle two marked, and *runIndex is 2.
        const int32_t n = runs[r].fCharCount;
        if (remaining < n) SplitAt(runs, static_cast<int32_t>(r), static_cast<uint32_t>(remaining));
        remaining -= n;
        runs[r].fFlags |= kTateChuYoko;
        last = r;
    }
    *remainingInRun = 0;
    *offsetInRun = 0;
    *runIndex = last;
}

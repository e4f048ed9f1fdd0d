// The CJK pass of the glyph layout: whether each run's font positions CJK glyphs itself, and the
// side bearings (trimming, tsume, proportional metrics) of every glyph.
#include "japanese/CJKGlyphMetrics.h"

#include "ShapedGlyph.h"
#include "TEDrawingStyle.h"
#include "TEFont.h"
#include "TEJapaneseFacets.h"
#include "TEParagraphFacets.h"
#include "node/TextRun.h"
#include "shaping/FeatureRangeList.h"
#include "shaping/TQGlyphLayout.h"

namespace {

using T = FeatureRangeList;
constexpr uint32_t kDflt = T::Tag("dflt");
constexpr uint32_t kPalt = T::Tag("palt"), kVpal = T::Tag("vpal"), kHalt = T::Tag("halt"), kVhal = T::Tag("vhal");
constexpr uint32_t kKern = T::Tag("kern");
constexpr uint32_t kWidths[] = {T::Tag("pwid"), T::Tag("hwid"), T::Tag("twid"), T::Tag("qwid")};

// A null font supports nothing.
bool Supports(TE::IFont* font, uint32_t tag) { return font && font->SupportsFeature(&tag, nullptr, &kDflt); }

// The run's font sets CJK glyphs with its own metrics: proportional forms, a width feature, the
// alternate half widths, or its own kerning.
bool FontPositionsCJK(TE::IDrawingStyle* style, bool vertical) {
    TE::IFont* font = style->GetFont();
    if (!font) return false;
    TE::IMojikumiStyle* mojikumi = style->GetMojikumiStyle();
    if (mojikumi && mojikumi->UsesProportionalMetrics() &&
        ((vertical && Supports(font, kVpal)) || Supports(font, kPalt)))
        return true;
    TE::ICompositionStyle* comp = style->GetCompositionStyle();
    if (!comp) return false;
    // A width feature counts only when the style asks for it and the font has it; a request the
    // font can't meet still leaves the tests below to decide.
    for (uint32_t tag : kWidths)
        if (comp->HasFeature(tag) && Supports(font, tag)) return true;
    if (!vertical && comp->HasFeature(kHalt) && Supports(font, kHalt)) return true;
    if (vertical && comp->HasFeature(kVhal) && Supports(font, kVhal)) return true;
    return comp->IsAutoKerning() && comp->IsKerningMethod15972() && (Supports(font, kKern) || Supports(font, kPalt));
}

}  // namespace

void TQ_GlyphLayout::ApplyMojikumiToRuns(std::vector<TextRun>& runs, int32_t runIndex, ShapedGlyph* records,
                                         int32_t count, int32_t textStart, double* endPosition, float* gridSpacing,
                                         int32_t secondTextStart) {
    // An empty range, or one outside the text, leaves the records, the runs and *endPosition as
    // they were.
    if (!records || count <= 0 || runIndex < 0 || textStart < 0 || textStart + count > fText.CodePointCount())
        return;
    // Not reset between runs: it sums the side bearings so far, so a trim in one run also moves
    // the glyphs of the runs after it.
    double offset = 0.0;
    int32_t remaining = count;
    // Runs without characters are passed over here and at the end of the loop, so n is at least 1
    // and records[n - 1] exists.
    size_t r = static_cast<size_t>(runIndex);
    while (r < runs.size() && runs[r].fCharCount <= 0) ++r;
    TE::UTF16String::Iterator text = fText.Begin();
    fText.AdvanceIterator(text, textStart);
    TE::UTF16String::Iterator second = fText.Begin();
    fText.AdvanceIterator(second, std::max(secondTextStart, 0));
    // Kept outside the run loop, so a U+0004 read at the end of one ruby run still reaches the
    // first character of the next. Only ruby runs step through the second text.
    uint32_t secondPrevious = 0;
    int32_t done = 0;  // characters of the call before the current run
    // Spacing is recorded only when fSpacing covers the whole range, which keeps every index below
    // inside it.
    const bool spacing = fRecordSpacing && fSpacing.size() >= static_cast<size_t>(textStart + count);
    while (r < runs.size()) {
        TextRun& run = runs[r];
        const int32_t n = std::min(run.fCharCount, remaining);
        TE::IDrawingStyle* style = run.fStyle;
        const bool vertical = (run.fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0;
        const bool positioned = style && FontPositionsCJK(style, vertical);
        if (positioned) run.fFlags |= TextRun::kFontPositioned;
        // Read before this run's records move, while both X values are still unshifted. The last
        // run has no next record and uses *endPosition; without that, lastAdvance is 0. With
        // glyphs at 0, 10 and 20 and *endPosition at 30, it is 10.
        const double nextX = n < remaining ? records[n].GetX() : (endPosition ? *endPosition : records[n - 1].GetX());
        const float lastAdvance = static_cast<float>(nextX - records[n - 1].GetX());
        GlyphSpacingIter iter(fGlobals, records, text, style, static_cast<uint32_t>(n), lastAdvance, gridSpacing);
        const bool lastRun = n >= remaining;
        double before = 0.0, after = 0.0;
        for (int32_t i = 0; i < n; ++i) {
            const size_t index = static_cast<size_t>(textStart + done + i);
            if ((run.fFlags & TextRun::kRuby) && !(lastRun && i + 1 == n) && second < fText.End()) {
                // A ruby run's characters around a U+0004 of the base take no room of their own.
                const uint32_t next = CodePointAtIterator(second);
                second = NextIterator(second);
                if (next == 0x0004 || secondPrevious == 0x0004) {
                    records[i].SetX(i > 0 ? records[i - 1].GetX() : 0.0);
                    if (spacing) fSpacing[index] = 0.0f;
                }
                secondPrevious = next;
            }
            iter.ComputeSideBearings(vertical, positioned, &before, &after);
            iter.Next();
            // A glyph moves by the bearings of the glyphs before it; its own go into offset for
            // those that follow. If glyphs stand at 0 and 10 and the first has a before of -2 and
            // no after, they end at 0 and 8, and the first one's fSpacing changes by -2.
            records[i].SetX(records[i].GetX() + offset);
            offset += before + after;
            if (spacing) fSpacing[index] += static_cast<float>(before);
        }
        // Has to follow the character loop: it takes this run's slice of fSpacing with the before
        // values already added.
        if (vertical && spacing) ComputeVerticalGlyphShifts(records, fSpacing.data() + textStart + done, n, style);
        remaining -= n;
        if (remaining <= 0) {
            // The pen after the pass: the last glyph with its own side bearings.
            if (endPosition) *endPosition = records[n - 1].GetX() + lastAdvance + before + after;
            return;
        }
        records += n;
        fText.AdvanceIterator(text, n);
        if (gridSpacing) gridSpacing += n;
        done += n;
        ++r;
        while (r < runs.size() && runs[r].fCharCount <= 0) ++r;
    }
}

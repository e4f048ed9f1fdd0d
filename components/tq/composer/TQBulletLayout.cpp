// The first line's bullet or number: laid out as one shaped run in its own styles, aligned, its
// first tab applied; the paragraph's text starts after it.

#include "composer/BulletLayout.h"

#include "TEDrawingStyle.h"
#include "TELanguage.h"
#include "TEParagraphFacets.h"
#include "TERecomposeHelper.h"
#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/TQRebuildComposer.h"
#include "composer/TabAligner.h"
#include "node/TextRun.h"
#include "shaping/TQGlyphLayout.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace {

constexpr double kNoRecordLimit = 216.0;
constexpr uint16_t kLineEdgeClass = 22;
constexpr uint32_t kNoGlyph = 0xFFFFFFFF;

// Characters that do not count at the end of the text: indent-to-here, right indent tab,
// zero-width space and white space other than the ideographic space.
bool IsTrailing(char32_t c) {
    if (c == 0x0007 || c == 0x0008 || c == 0x200B) return true;
    return c != 0x3000 && u_isUWhiteSpace(static_cast<UChar32>(c));
}

// The entry at EndIndex() follows the last glyph, so its X is where the run ends; subtracting the
// first X makes the width independent of where the run begins.
double NaturalWidth(const TQ_GlyphLayout& layout) {
    if (layout.fGlyphs.empty()) return 0.0;
    return layout.fGlyphs[layout.EndIndex()].GetX() - layout.fGlyphs[0].GetX();
}

}  // namespace

// In complex scripts a character and its glyph need not share an index, so the mapping is asked
// and the first glyph taken; a character that produced none yields kNoBulletGlyphRecord.
std::size_t BulletGlyphRecord(TQ_GlyphLayout& layout, int64_t index) {
    const std::size_t end = layout.EndIndex();
    if (index < 0) return kNoBulletGlyphRecord;
    std::size_t g = static_cast<std::size_t>(index);
    if (layout.fComplexScript && layout.fCurrentMapping) {
        uint32_t count = 1, first = 0;
        uint16_t flags = 0;
        layout.fCurrentMapping->InputToOutputWithFlags(static_cast<uint32_t>(index), &count, &first, &flags);
        if (count == 0) return kNoBulletGlyphRecord;
        g = first;
    }
    return g < end ? g : kNoBulletGlyphRecord;
}

BulletPlacement PlaceBulletText(uint32_t a, double w0, double w1, double s, double I, double B, double m0, double e1,
                                double e2, double p) {
    BulletPlacement out;
    if (a != 1 && a != 2) {
        out.glyphOffset = w1 - e1;
        if (B == 0.0) out.textStart = w1 + s;
        else if (I < B) out.textStart = w1 + std::max(s, 0.0);
        else out.textStart = w1 + std::max(B, m0) - I;
        return out;
    }
    const double r = std::max(I - B, 0.0);
    const bool tabMoved = w1 != w0;
    if (!tabMoved) {
        w1 += e2;
        out.glyphOffset = w1;
        // Without edge amounts, r = 36, w1 = 12 and s = -6 leave 30 free before s: text starts at
        // -6, glyphs at -18. With s = -30 only 6 are free, so text starts at -24 and the glyphs at
        // -36, which is -r.
        if (a == 2) out.textStart = r + s < w1 + e1 ? w1 - r : s;
        else out.textStart = p * 0.5 <= r + s ? (w1 - p) + s + p * 0.5 - e2 + e1 : w1 - r - e1 - e2;
        return out;
    }
    if (a == 2) {
        const double n = p + e1 + e2 <= r + s ? w1 + (s - p) : w1 - r + e1 + e2;
        // When room is short the closing check corrects this value: p = 12, w1 = 20, r = 36 and s
        // = -30 give n = -16 and an offset of 26, which is then cut to 20, so the glyphs begin at
        // -36.
        out.glyphOffset = (n - s) + p + e2;
        out.textStart = n;
    } else {
        const double h = (p + e1 + e2) * 0.5;
        const double n = h <= r + s ? w1 + (s - h) + e2 : w1 - r;
        out.glyphOffset = (n + e1 - s) + h - e1;
        out.textStart = n + e1;
    }
    // The glyphs never start beyond the text they lead.
    if (out.textStart + r < out.glyphOffset + e1) out.glyphOffset = out.textStart + r - e1;
    return out;
}

double TQ_Globals::LayoutSingleLine(TQ_GlyphLayout* layout, std::vector<TextRun>& runs, LineRecord* record,
                                    bool composing) {
    const double s = fFirstLineIndent;
    const double I = fRightToLeft ? fRightIndent : fLeftIndent;
    if (!layout || runs.empty() || !runs.front().fStyle) return s;

    // Frame values: the limit the first tab may reach, the bullet inset and the gap between the
    // column's edge and the line's start.
    bool mark = false;
    double W = kNoRecordLimit, B = 0.0, G = 0.0;
    if (record) {
        mark = record->fSegmentMark != 0;
        B = record->fBulletInset;
        // A record without segments has no frame to measure: the limit stays the default one.
        if (record->fSegmentCount > 0) {
            const LineSegment* segments = record->Segments();
            TE::Rect column;
            GetLineInfo(&column, record->fParcelKey);
            G = fRightToLeft ? column.right - (segments[0].left + segments[0].width) : segments[0].left - column.left;
            if (!mark) {
                W = s + fLeftIndent + fRightIndent + segments[0].width;
            } else {
                W = G + segments[0].width;
                if (record->fSegmentCount > 1) {
                    int32_t dropChars = 0, dropLines = 0;
                    if (fCompositionStyle) fCompositionStyle->GetDropCap(&dropChars, &dropLines);
                    if (dropLines >= 2 && dropChars >= 1) {
                        W += segments[1].width;
                    } else if (fComposerKind == TE::kJapaneseComposer) {
                        int32_t k = 1;
                        // Passes over segments that repeat the first one's width at left 0, then
                        // adds the next if it begins where the first ends. Widths 100, 100 and 40,
                        // the last two at lefts 0 and 100, give W = G + 140.
                        while (k + 1 < record->fSegmentCount && segments[k].left == 0.0 &&
                               segments[k].width == segments[0].width)
                            ++k;
                        if (segments[k].left == segments[0].width) W += segments[k].width;
                    }
                }
            }
        }
    }

    TE::IBNDrawingStyle* bn = runs.front().fStyle->GetBNDrawingStyle();
    TE::IComposeHelperBase* helper = ActiveHelper();
    if (!bn || !helper) {
        layout->Reset();
        return s;
    }
    TE::UTF16String text;
    bn->GetBNText(text, helper->GetComposeScanner(), fParagraphStart);
    // k becomes the last code point that counts, and p is later measured up to it. Text that is
    // empty or all trailing ends at -1, and the line keeps its plain indent.
    int64_t k = text.CodePointCount() - 1;
    while (k >= 0 && IsTrailing(text[k])) --k;
    if (k < 0) {
        layout->Reset();
        return s;
    }

    SplitRunsByClass(runs, text, fVertical != 0, fTextOption5 != 0, fFullWidthForms != 0);
    TE::IJustificationStyle* justification = runs.back().fStyle ? runs.back().fStyle->GetJustificationStyle() : nullptr;
    const double t = justification ? justification->GetTracking(fVertical != 0) : 0.0;
    layout->Layout(this, text, runs, fParagraphStart, nullptr, 0, 0, 1, nullptr, nullptr);
    if (fComposerKind == TE::kJapaneseComposer) layout->ApplyDefaultAki(text, runs, kLineEdgeClass, kLineEdgeClass);
    const double w0 = NaturalWidth(*layout);
    layout->fWidth = w0;

    uint32_t a = fBNType == 1 ? bn->GetBNModeA() : bn->GetBNModeB();
    // Right to left swaps modes 0 and 2 and leaves the centred mode 1 alone.
    if (fRightToLeft && (a == 0 || a == 2)) a = 2 - a;

    // Optical edge amounts of the first glyph and of the last visible one.
    double e1 = 0.0, e2 = 0.0;
    if (!fEdgeAlignmentOff && layout->EndIndex() > 0) {
        TE::IDrawingStyle* firstStyle = runs.front().fStyle;
        TE::IDrawingStyle* lastStyle = runs.back().fStyle;
        const uint32_t firstGlyph = layout->fGlyphs[0].glyph;
        TE::IEdgeAlignment* edges = helper->GetEdgeAlignment(fEdgeTableId);
        if (firstGlyph != kNoGlyph && !fEdgeOffStart && edges)
            e1 = edges->GetSide1Amount(firstStyle, fEdgeBaseSize, firstGlyph);
        const uint32_t space = lastStyle ? lastStyle->GetSpaceGlyph() : kNoGlyph;
        std::size_t m = 0;
        // Looks back for the last glyph that shows. Index 0 is left out because m = 0 already
        // stands for the first glyph.
        for (int64_t i = text.CodePointCount() - 1; i >= 1; --i) {
            const std::size_t g = BulletGlyphRecord(*layout, i);
            if (g == kNoBulletGlyphRecord || layout->fGlyphs[g].glyph == space || IsTrailing(text[i])) continue;
            m = g;
            break;
        }
        e2 = GetSide0EdgeAmount(m == 0 ? firstStyle : lastStyle, layout->fGlyphs[m].glyph);
    }

    double m0;
    double offset;
    if (!mark || composing) {
        m0 = I + s;
        // A gap exactly one unit wider than the indents is drawn in to them: with I = 36 and s =
        // -18, a G of 19 becomes 18.
        if (m0 + 1.0 == G) G -= 1.0;
        if (fDocumentPreference) {
            B = 0.0;
            G = m0;
        }
        offset = a != 0 ? e1 + e2 : 0.0;
    } else {
        if (fDocumentPreference) B = 0.0;
        if (s < 0.0) {
            m0 = I + s;
            G = std::max(m0, B);
        } else {
            m0 = s + I;
            G = std::max(I, B) + s;
        }
        offset = e1 + e2;
    }
    TabAligner::ApplyFirstTab(layout, this, &text, B, G, offset, W, static_cast<int32_t>(a));

    double w1 = NaturalWidth(*layout);
    layout->fWidth = w1;
    // Tracking comes off the local copy alone, and only when the tab changed the width, so an
    // unmoved run still compares equal to w0 in PlaceBulletText().
    if (w1 != w0) w1 -= t;

    const double p = (a == 1 || a == 2) ? layout->RangeWidth(0, static_cast<uint32_t>(k + 1)) : 0.0;
    const BulletPlacement placed = PlaceBulletText(a, w0, w1, s, I, B, m0, e1, e2, p);
    fBNTextOffset = placed.glyphOffset;
    return placed.textStart;
}

double TQ_Composer::MeasureLineExtent(LineRecord* record, bool collectOnly) {
    if (fBNType == 0) return fFirstLineIndent;
    TQ_GlyphLayout layout;
    std::vector<TextRun> runs;
    CollectRun(runs);
    // The runs are collected even when nothing is to be laid out. In a full measure the layout is
    // local, so what lasts is the returned start and fBNTextOffset.
    if (collectOnly) return fFirstLineIndent;
    return LayoutSingleLine(&layout, runs, record, true);
}

double TQ_RebuildComposer::MeasureLineExtent(LineRecord* record) {
    if (fBNType == 0) return fFirstLineIndent;
    // Layout and runs are held in members here, so they outlive the measure; with fBNType 0 those
    // from an earlier call stay untouched.
    fBulletLayout = std::make_unique<TQ_GlyphLayout>();
    fBulletRuns.clear();
    CollectRun(fBulletRuns);
    return LayoutSingleLine(fBulletLayout.get(), fBulletRuns, record, false);
}

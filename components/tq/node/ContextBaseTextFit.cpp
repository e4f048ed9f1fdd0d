// The text leaf's line fit: the alignment of its text in a segment, the justification by word
// spacing, letter spacing and glyph scaling within the paragraph's ranges, and the fit grade.
//
// Every change moves the pen positions of the leaf's glyph layout in place, in one pass with a
// running sum; the records hold single precision, the arithmetic is done in double precision.
#include "node/ContextBaseText.h"

#include "TEDrawingStyle.h"
#include "TEParagraphFacets.h"
#include "VXAssert.h"
#include "composer/LineRecord.h"
#include "composer/TQGlobals.h"
#include "shaping/TQCharUtils.h"
#include "shaping/TQGlyphLayout.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

namespace {

// How far the free space may fall below zero before the line counts as overfull, which absorbs
// rounding in the single-precision positions.
constexpr double kTolerance = 0.000488;
constexpr double kComplexTolerance = 0.01;
constexpr uint32_t kComplexComposer = 3;
constexpr uint32_t kJapaneseComposer = 1;
// Lies above the grades 0 to 4, so FitLine can tell a refused fit from a poor one.
constexpr uint8_t kDoesNotFit = 5;
// Results of AlignFreeSpace, not alignments: this one asks the caller to change the spacing, the
// next to try the unused end indent first. Both lie above the fit grades because they share one
// variable with them.
constexpr int32_t kJustify = 6;
constexpr int32_t kOverfullLastLine = 7;

using Glyphs = std::vector<ShapedGlyph>;

// Clamps the index, so a position past the end reads the last record and an empty layout reads 0.
double X(const Glyphs& g, int32_t i) {
    if (g.empty()) return 0.0;
    return g[static_cast<size_t>(std::clamp<int32_t>(i, 0, static_cast<int32_t>(g.size()) - 1))].GetX();
}

// Ignores an index without a record, which lets the loops below run through to the end position
// without their own checks.
void MoveX(Glyphs& g, int32_t i, double dx) {
    if (i < 0 || static_cast<size_t>(i) >= g.size()) return;
    g[static_cast<size_t>(i)].SetX(g[static_cast<size_t>(i)].GetX() + dx);
}

bool IsMark(uint32_t c) {
    const int8_t t = u_charType(static_cast<UChar32>(c));
    return t == U_NON_SPACING_MARK || t == U_ENCLOSING_MARK || t == U_COMBINING_SPACING_MARK;
}

// Whether the inline object whose value sits at `position` takes room (or has no value at all).
bool ObjectTakesRoom(const TQBreakIndex& index, int32_t position) {
    // Callers pass the object's index plus one, as the value is stored behind the object.
    const TQBreakIndex::Value* value = index.ValueAt(position);
    return !value || value->number != 0.0;
}

// The alignment a justified complex-script line takes from the single-word justification.
int32_t SingleWordAlignment(TE::ICompositionStyle* composition, bool rightToLeft) {
    const uint32_t s = composition ? composition->GetSecondaryAlignment() : 3;
    // Values 0 to 2 are already line alignments. Only 3 depends on the paragraph's own alignment;
    // anything higher stays justified.
    if (s <= 2) return static_cast<int32_t>(s);
    if (s != 3) return LineAlignment::kJustify;
    switch (composition->GetAlignment()) {
    case 3: return rightToLeft ? LineAlignment::kEnd : LineAlignment::kStart;
    case 4: return LineAlignment::kStart;
    case 5: return LineAlignment::kCentre;
    case 6: return LineAlignment::kEnd;
    default: return LineAlignment::kJustify;
    }
}

}  // namespace

// Complex-script leaves are counted in characters of the output text, others in source characters.
// A loop over UnitCount has to read through UnitChar, or the two would not match.
int32_t Context_BaseText::UnitCount() const {
    return fComplexScript ? std::max(fOutputText.Count(), 0) : TextCount();
}

uint32_t Context_BaseText::UnitChar(int32_t i) const {
    if (!fComplexScript) return CharAt(i);
    return i >= 0 && i < fOutputText.Count() ? fOutputText[i] : 0;
}

// An object alone, or with only a line break after it, is never treated as overfull: there is no
// spacing that could shrink to make it fit.
bool Context_BaseText::IsLoneInlineObject() const {
    if (TextCount() < 1 || fText[0] != 0xFFFC) return false;
    return TextCount() == 1 || (TextCount() == 2 && TQ_CharUtils::IsLineBreakChar(fText[1]));
}

// Shapes the text if needed, lets the composer's own fit move the records, then measures again. It
// returns false only when the fit was refused; lineFlags is not raised in that case.
bool Context_BaseText::FitLine(double width, int32_t alignment, double* scale, double* startShift,
                               uint32_t* lineFlags) {
    double scaleValue = 1.0, shiftValue = 0.0;
    if (!scale) scale = &scaleValue;
    if (!startShift) startShift = &shiftValue;
    EnsureShaped();
    TQ_Globals* settings = Settings();
    uint8_t grade = 0;
    if (settings && settings->fComposerKind == kJapaneseComposer) {
        grade = FitLineJapanese(width, alignment, startShift, lineFlags);
    } else {
        const uint32_t flags = lineFlags ? *lineFlags : 0;
        // The last line can consist of several segments, and only its last one may use the unused
        // end indent.
        const bool isLast = (flags & LineFlags::kLastLine) && LineFlags::IsLastSegment(flags);
        grade = FitLineStandard(width, alignment, scale, startShift, isLast);
    }
    // Has to follow the fit, which moves the records the width is taken from. It also runs for a
    // refused fit.
    MeasureShapedWidth();
    if (grade == kDoesNotFit) return false;
    // Results above 4, such as kJustify from an overfull complex-script tail, count as the worst
    // grade.
    if (lineFlags) LineFlags::RaiseFitGrade(lineFlags, std::min<uint32_t>(grade, 4));
    return true;
}

// Compares the natural width (lead, text and trail) with the segment's. The free space goes to the
// alignment first, and only what alignment cannot settle goes on to JustifyBySpacing. The records
// change during the call, so its steps cannot be reordered or repeated.
uint8_t Context_BaseText::FitLineStandard(double width, int32_t alignment, double* scale, double* startShift,
                                          bool isLast) {
    TQ_Globals* settings = Settings();
    Glyphs& x = fLayout->fGlyphs;
    const bool complex = settings && settings->fComposerKind == kComplexComposer;
    const bool rightToLeft = settings && settings->fRightToLeft;
    const int32_t n = UnitCount();
    const int32_t end = static_cast<int32_t>(fLayout->EndIndex());

    double lead = 0.0, trail = 0.0, tail = 0.0, letterAmount = 0.0;
    int32_t trailing = 0;
    GetLineEdgeMetrics(&lead, &trail, &tail, &trailing, &letterAmount, nullptr, true);
    // Text up to the last tab is held by its tab stops, so only the part after it can be fitted. A
    // leaf of nothing but trailing characters takes the ordinary way.
    const bool tabTail = (fLayout->fHasTabs || fLayout->fHasIndentToHere) && trailing < n;

    double natural = 0.0;
    if (complex) {
        const TQ_GlyphLayoutYVData* yv = fLayout->fYVData.get();
        const double offset = yv ? yv->lineStartOffset : 0.0;
        (rightToLeft ? trail : lead) += offset;
        fLayout->fWidth = X(x, end) - X(x, 0);
        natural = lead + fLayout->fWidth + trail;
        *scale = yv ? yv->glyphScale : 1.0;
        // Making natural equal to width leaves no free space, so the line is neither aligned nor
        // stretched. The same is done below for text in a drop cap that is not justified.
        if (std::abs(width - natural) < kComplexTolerance) {
            natural = width;
        } else if (alignment != LineAlignment::kJustify && Parent() && Parent()->IsInDropcap()) {
            natural = width;
        } else if (alignment == LineAlignment::kJustify) {
            alignment = SingleWordAlignment(settings->fCompositionStyle, rightToLeft);
        }
        *startShift = lead;
        if (tabTail && alignment != LineAlignment::kJustify)
            return FitTabTailStandard(width, natural, alignment, scale, trailing, isLast);
    } else {
        // The last visible glyph gives back the line-end tracking and kerning.
        if (tail != 0.0) MoveX(x, n - trailing, -tail);
        if (X(x, 0) != 0.0) lead += X(x, 0);
        natural = trail + fLayout->fWidth;
        *scale = 1.0;
        *startShift = lead;
        // natural goes in without the lead, because GetLineEdgeMetrics has already moved the
        // records behind a tab back by that amount.
        if (tabTail) return FitTabTailStandard(width, natural, alignment, scale, trailing, isLast);
        natural += lead;
    }
    // A justified leaf of only trailing characters has nothing to stretch; it keeps its lead and
    // gets the best grade.
    if (alignment == LineAlignment::kJustify && trailing == n) return 0;

    int32_t r = AlignFreeSpace(width - natural, alignment, &lead, isLast, 0);
    if (r == kOverfullLastLine) {
        // The paragraph's last line may run into the end indent it has not used yet.
        const double pending = fLineRecord ? LineRecord::ApplyPendingIndent(fLineRecord) : 0.0;
        const double widened = std::min(natural, width + pending);
        if (!complex) {
            // isLast is false this time, so the result cannot ask for the indent a second time.
            r = AlignFreeSpace(widened - natural, alignment, &lead, false, 0);
        } else if (!rightToLeft) {
            r = widened - natural < -kTolerance && !IsLoneInlineObject() ? kJustify : 0;
        } else {
            const double free = widened - natural;
            if (free < -kTolerance && !IsLoneInlineObject()) {
                r = isLast && settings->fPendingEndIndent > 0.0 ? kOverfullLastLine : kJustify;
            } else {
                r = 0;
                lead += free;
            }
            // In right-to-left text the part of the indent that was not needed lies before the
            // line's start. With a width of 100, a pending indent of 10 and a widened line of 104,
            // the lead grows by 6.
            lead += (width + pending) - widened;
        }
        width = widened;
    }
    if (r == kJustify) {
        JustificationRanges amounts;
        const double words = fLayout->fSpaceWidthTotal;
        // The amounts come in pairs, one for stretching and one for shrinking: word spaces, letter
        // gaps, then the glyphs themselves.
        amounts.Set(words, -words, letterAmount, -letterAmount, natural, -natural);
        return JustifyBySpacing(0, amounts, width, natural, alignment, trailing, startShift, scale);
    }
    *startShift = lead;
    return static_cast<uint8_t>(r);
}

int32_t Context_BaseText::WordAlignment(int32_t alignment) {
    // Inline objects that take room stretch as the line asks; words follow the paragraph's
    // single-word justification.
    bool zeroFree = true;
    // The line's own alignment is used only when the range holds values and the call has cleared
    // zeroFree.
    if (fLayout->fHasInlineObjects && fLayout->fBreakIndex.HasValueInRange(0, TextCount(), &zeroFree) && !zeroFree)
        return alignment;
    TQ_Globals* settings = Settings();
    return settings && settings->fCompositionStyle
               ? static_cast<int32_t>(settings->fCompositionStyle->GetSecondaryAlignment())
               : LineAlignment::kStart;
}

// Returns 0 when the free space is settled, otherwise kJustify or kOverfullLastLine for the caller
// to act on. Centre and end alignment only add to `start`; flush spaces move the records. `from`
// limits the flush spaces to those at or after that index.
int32_t Context_BaseText::AlignFreeSpace(double free, int32_t alignment, double* start, bool isLast, int32_t from) {
    TQ_Globals* settings = Settings();
    if (free < -kTolerance && !IsLoneInlineObject()) {
        if (!isLast || alignment == LineAlignment::kJustify) return kJustify;
        return settings && settings->fPendingEndIndent > 0.0 ? kOverfullLastLine : kJustify;
    }
    switch (alignment) {
    case LineAlignment::kCentre: *start += free * 0.5; return 0;
    case LineAlignment::kEnd: *start += free; return 0;
    case LineAlignment::kJustify: break;
    default: return 0;
    }
    const bool complex = settings && settings->fComposerKind == kComplexComposer;
    if (fLayout->fHasFlushSpace && !complex) {
        // Flush spaces take all the free space, shared equally.
        const int32_t n = TextCount();
        int32_t flush = 0;
        for (int32_t i = std::max(from, 0); i < n; ++i) flush += fText[i] == 0x2001 ? 1 : 0;
        if (flush >= 1) {
            Glyphs& x = fLayout->fGlyphs;
            // A free space of 12 with two flush spaces gives 6 each. Below, a record moves before
            // its own share is added, so the flush space stays where it is and the text after it
            // moves.
            const double share = free / flush;
            double acc = 0.0;
            for (int32_t i = std::max(from, 0); i < n; ++i) {
                MoveX(x, i, acc);
                if (fText[i] == 0x2001) acc += share;
            }
            MoveX(x, n, acc);
            return 0;
        }
    }
    return complex ? 0 : kJustify;
}

// Splits the difference between natural and width over word, letter and glyph spacing, applies it
// from `first` on, and returns a grade from 0 to 4 or kDoesNotFit. FitTabTailStandard passes the
// position after the last tab, so the text before it keeps its place.
uint8_t Context_BaseText::JustifyBySpacing(int32_t first, const JustificationRanges& A, double width, double natural,
                                           int32_t alignment, int32_t trailingCount, double* startShift,
                                           double* scale) {
    TQ_Globals* settings = Settings();
    if (!settings) return 0;
    const JustificationRanges& R = settings->fJustificationRanges;
    JustificationRanges out;
    const int d = JustificationRanges::Distribute(&out, R, A, natural, width);

    // Only a line that is short gets here. One that is too long goes on to shrink its letters and
    // glyphs even without a word space.
    if (A[0] == 0.0 && natural <= width) {
        // Nothing to stretch: a line of one word (or of inline objects that take room).
        const int32_t a = WordAlignment(alignment);
        const double free = width - natural;
        if (a == LineAlignment::kCentre) {
            *startShift += free * 0.5;
            return 0;
        }
        if (a == LineAlignment::kEnd) {
            *startShift += free;
            return 0;
        }
        if (a != LineAlignment::kJustify) return 0;
    }

    // Each pair becomes one signed factor, positive to stretch and negative to shrink.
    const double letter = out[2] - out[3];
    const double glyph = out[4] - out[5];
    const double word = out[0] - out[1];
    // Checked before this method moves a record, so a refusal here leaves the positions as they
    // came in. The rebuild pass skips the limits.
    if (letter != 0.0 && fLayout->fChecksLetterSpacing && !settings->fInRebuildPass) {
        TE::IJustificationStyle* justification = settings->fJustificationStyle;
        if (justification && (letter < justification->GetLetterSpacingLowerLimit() ||
                              letter > justification->GetLetterSpacingUpperLimit()))
            return kDoesNotFit;
    }

    // The run that holds character `first` (a position at a run's end stays in that run).
    size_t run = 0;
    int32_t offset = std::max(first, 0);
    while (run < fRuns.size() && offset > fRuns[run].fCharCount) offset -= fRuns[run++].fCharCount;

    // Letter and glyph spacing come before word spacing: glyph scaling reads widths from the
    // records, and added word space would be scaled with them.
    if (glyph != 0.0) {
        ApplyLetterAndGlyphSpacing(run, offset, first, trailingCount, letter, glyph);
        *scale = 1.0 + glyph;
    } else if (letter != 0.0) {
        ApplyLetterAndGlyphSpacing(run, offset, first, trailingCount, letter, 0.0);
    }

    if (word != 0.0) {
        Glyphs& x = fLayout->fGlyphs;
        const int32_t n = UnitCount();
        double acc = 0.0;
        int32_t i = std::max(first, 0);
        for (size_t r = run; r < fRuns.size() && i < n; ++r) {
            // The factor applies to the space width of each run's own style: a width of 3 and a
            // factor of 0.2 add 0.6 at each space.
            const double inc = fRuns[r].fStyle ? fRuns[r].fStyle->GetSpaceWidth() * word : 0.0;
            for (int32_t k = r == run ? offset : 0; k < fRuns[r].fCharCount && i < n; ++k, ++i) {
                MoveX(x, i, acc);
                const uint32_t c = UnitChar(i);
                if (c == 0x0020 || c == 0x00A0) acc += inc;
            }
        }
        const bool glyphBuffer = fComplexScript && fLayout->fCurrentMapping &&
                                 fLayout->fCurrentMapping->GetKind() == TEInputOutputMapping::kInputOutputHB;
        // With the kInputOutputHB mapping the end record keeps its position when the loop has
        // reached the last unit, and the records after it are not moved either.
        if (!(glyphBuffer && i == n)) MoveX(x, i, acc);
        // Past the runs, every later record keeps its place relative to the text before it.
        for (int32_t j = i + 1; j <= static_cast<int32_t>(fLayout->EndIndex()) && acc != 0.0 && !glyphBuffer; ++j)
            MoveX(x, j, acc);
    }

    if (d != 2) return 0;
    if (word == 0.0) return 4;
    // Compares the paragraph's range with the word spacing used. A range of 0.25 with 0.5 used
    // gives 0.5, which is grade 2; the further the range is exceeded, the worse the grade.
    const double ratio = word > 0.0 ? R[0] / word : -(R[1] / word);
    if (ratio < 0.25) return 4;
    if (ratio < 0.4) return 3;
    if (ratio < 0.65) return 2;
    return 1;
}

// Carries one running sum through the records. Each gap adds the run's space width times `letter`,
// and each glyph that is not a mark adds its own width times `glyph`.
void Context_BaseText::ApplyLetterAndGlyphSpacing(size_t runIndex, int32_t offsetInRun, int32_t first,
                                                  int32_t trailingCount, double letter, double glyph) {
    if (runIndex >= fRuns.size()) return;
    Glyphs& x = fLayout->fGlyphs;
    const int32_t n = UnitCount();
    const int32_t records = static_cast<int32_t>(x.size());
    double acc = 0.0;
    int32_t i = std::max(first, 0);
    for (size_t r = runIndex; r < fRuns.size() && i < n; ++r) {
        TE::IDrawingStyle* style = fRuns[r].fStyle;
        const double sw = style ? style->GetSpaceWidth() : 0.0;
        const uint32_t sg = style ? style->GetSpaceGlyph() : 0;
        for (int32_t k = r == runIndex ? offsetInRun : 0; k < fRuns[r].fCharCount && i < n; ++k, ++i) {
            // Read before record i moves, while it and its successor still have their old
            // positions. After the move the running sum would distort the width.
            const double w = glyph != 0.0 ? X(x, i + 1) - X(x, i) : 0.0;
            MoveX(x, i, acc);
            const uint32_t c = UnitChar(i);
            if (IsMark(c)) {
                // A mark stays over its base.
                if (i > first) MoveX(x, i, -sw * letter);
                continue;
            }
            // No gap follows the last visible unit. With 10 units and 2 trailing, index 6 still
            // gets one and index 7 does not.
            if (i + trailingCount < n - 1) {
                const uint32_t id = i < records ? x[static_cast<size_t>(i)].glyph : 0;
                const bool object = c == 0xFFFC && i < records && ObjectTakesRoom(fLayout->fBreakIndex, i + 1);
                // A character drawn with the space glyph gets a gap only if it is real white space
                // other than U+3000, or one of the control characters tested below.
                const bool space = id == sg && u_isUWhiteSpace(static_cast<UChar32>(c)) && c != 0x3000;
                if (object || id != sg || c == 0x0007 || c == 0x0008 || c == 0x200B || space) acc += sw * letter;
            }
            acc += w * glyph;
        }
    }
    MoveX(x, i, acc);
    for (int32_t j = i + 1; j < records && acc != 0.0; ++j) MoveX(x, j, acc);
}

// Fits only the text after the last tab. The caller has already stored the lead in startShift; the
// shift found here is applied to the records instead, so the tab takes up the difference.
uint8_t Context_BaseText::FitTabTailStandard(double width, double natural, int32_t alignment, double* scale,
                                             int32_t trailingCount, bool isLast) {
    TQ_Globals* settings = Settings();
    Glyphs& x = fLayout->fGlyphs;
    const bool complex = settings && settings->fComposerKind == kComplexComposer;
    const bool rightToLeft = settings && settings->fRightToLeft;
    const int32_t L = fLayout->fLastTabIndex;
    const int32_t n = UnitCount();
    double shift = 0.0;
    double widened = width;
    int32_t r = AlignFreeSpace(width - natural, alignment, &shift, isLast, L);
    if (r == kOverfullLastLine) {
        const double pending = fLineRecord ? LineRecord::ApplyPendingIndent(fLineRecord) : 0.0;
        widened = std::min(natural, width + pending);
        r = AlignFreeSpace(widened - natural, alignment, &shift, false, L);
    }
    // AlignFreeSpace has added half the free space for centring; doubling it moves right-to-left
    // text by the whole.
    if (rightToLeft && alignment == LineAlignment::kCentre) shift *= 2.0;

    if (r == kJustify && !complex) {
        const double tail = X(x, static_cast<int32_t>(fLayout->EndIndex())) - X(x, L);
        // The letter gaps of the tail: the word-space width of each gap before a visible glyph.
        double total = 0.0, pending = 0.0, last = 0.0;
        int32_t i = L + 1;
        int32_t offset = i;
        size_t run = 0;
        while (run < fRuns.size() && offset >= fRuns[run].fCharCount) offset -= fRuns[run++].fCharCount;
        const int32_t records = static_cast<int32_t>(x.size());
        for (; run < fRuns.size() && i < n; ++run, offset = 0) {
            TE::IDrawingStyle* style = fRuns[run].fStyle;
            const double sw = style ? style->GetSpaceWidth() : 0.0;
            const uint32_t sg = style ? style->GetSpaceGlyph() : 0;
            for (int32_t k = offset; k < fRuns[run].fCharCount && i < n; ++k, ++i) {
                const uint32_t c = UnitChar(i);
                const uint32_t id = i < records ? x[static_cast<size_t>(i)].glyph : 0;
                bool commit = false;
                if (c == 0xFFFC && i < records && ObjectTakesRoom(fLayout->fBreakIndex, i + 1)) {
                    commit = true;
                } else if (IsMark(c)) {
                } else if (id != sg) {
                    commit = true;
                } else if (c == 0x0007 || c == 0x0008 || c == 0x200B ||
                           (u_isUWhiteSpace(static_cast<UChar32>(c)) && c != 0x3000)) {
                    // Space gaps wait here until a visible glyph follows, so spaces at the end of
                    // the tail add nothing to the total.
                    pending += sw;
                }
                if (commit) {
                    total += sw + pending;
                    pending = 0.0;
                    last = sw;
                }
            }
        }
        // The last glyph has no gap after it. For two letters, a space and a letter with a space
        // width of 3, the total is 3 + 3 + 6 = 12, and 12 - 3 = 9 covers the three gaps.
        const double amount = total - last;
        JustificationRanges amounts;
        const double words = fLayout->fSpaceWidthTotal;
        amounts.Set(words, -words, amount, -amount, tail, -tail);
        // JustifyBySpacing adds to this value when a single word is centred or set to the end, so
        // a shift left from the alignment must not be counted again.
        shift = 0.0;
        r = JustifyBySpacing(L + 1, amounts, widened, natural, alignment, trailingCount, &shift, scale);
    }
    if (shift > 0.0) {
        // Left-to-right text moves from the character after the tab, which widens the tab;
        // right-to-left text moves as a whole. The loop includes n so that the end position moves
        // too.
        for (int32_t i = rightToLeft ? 0 : L + 1; i <= n; ++i) MoveX(x, i, shift);
    }
    return static_cast<uint8_t>(r);
}

// Fitting one line of a text leaf into its segment: the distribution of free space over word
// spacing, letter spacing and glyph scaling, the pen positions it leaves, the fit grades, the
// alignments and the line-end measures, on layouts measured with fixed advances.
#include "node/ContextBaseText.h"

#include "composer/JustificationRanges.h"
#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "node/ContextRoot.h"
#include "shaping/TQGlyphLayout.h"

#include "support/AssertionCapture.h"
#include "support/EngineFakes.h"
#include "support/LayoutFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// Slack for comparing a fitted end with the segment width. The distribution divides by a range
// total plus 1e-7, as the expected rows below show, so a fitted line may stop a hair short of its
// target and an exact comparison would fail.
constexpr double kWidthTolerance = 0.000488;

// Letters advance 6, spaces 3 (the style's word-space width); glyph ids are the code points.
struct FitStyle : tqfake::DrawingStyle {
    // The value returned as secondary alignment decides what a justified line without word spaces
    // does; 0 leaves such a line at its start.
    struct Composition : tqfake::CompositionStyle {
        uint32_t GetSecondaryAlignment() override { return singleWord; }
        uint32_t singleWord = 0;
    };
    // Letter-spacing limits of -1 and 1 are wide enough not to interfere with the other tests; a
    // test about the limits narrows them and also switches the check on in the layout.
    struct Justification : tqfake::JustificationStyle {
        double GetTracking(bool) override { return tracking; }
        double GetLetterSpacingLowerLimit() override { return lower; }
        double GetLetterSpacingUpperLimit() override { return upper; }
        double tracking = 0.0, lower = -1.0, upper = 1.0;
    };
    TE::ICompositionStyle* GetCompositionStyle() override { return &comp; }
    TE::IJustificationStyle* GetJustificationStyle() override { return &just; }
    double GetSpaceWidth() override { return 3.0; }
    uint32_t GetSpaceGlyph() override { return ' '; }
    Composition comp;
    Justification just;
};

// Entries come in stretch and shrink pairs: words at 0 and 1, letters at 2 and 3, glyphs at 4 and
// 5. The same shape carries three things below: ranges as fractions, amounts as widths (negative
// on the shrink side), and the resulting fractions.
JustificationRanges Ranges(double w0, double w1, double l0, double l1, double g0, double g1) {
    JustificationRanges r;
    r.Set(w0, w1, l0, l1, g0, g1);
    return r;
}

class LineFit : public AssertionCapture {
protected:
    // The base class goes first so that assertions are already captured while the leaf is built.
    // The composer gets pointers into `style`, so a test can change a style value at any time,
    // even after Load.
    void SetUp() override {
        AssertionCapture::SetUp();
        composer.fCompositionStyle = &style.comp;
        composer.fJustificationStyle = &style.just;
        leaf = new Context_BaseText(&root, 0);
        root.AppendChild(leaf);
    }

    // Puts `text` into the leaf as one run, measured and marked as the line's only leaf. The
    // letter-gap amount is one word-space width per gap before a visible character.
    void Load(std::u16string_view units) {
        // Text, run, character count and layout must agree on n, so they are all replaced
        // together. The layout is a new object each time: whatever a test sets on it has to be set
        // after Load and is gone at the next one.
        leaf->fText = TE::UTF16String(units);
        const int32_t n = static_cast<int32_t>(leaf->fText.CodePointCount());
        leaf->fRuns.clear();
        TextRun run(&style);
        run.fCharCount = run.fOutputCount = n;
        leaf->fRuns.push_back(run);
        leaf->fCharCount = n;
        leaf->fLayout = std::make_unique<TQ_GlyphLayout>();
        TQ_GlyphLayout& layout = *leaf->fLayout;
        tqfake::MeasureFixed(layout, leaf->fText, [](char32_t c) { return c == ' ' ? 3.0 : 6.0; });
        for (int32_t i = 0; i < n; ++i) {
            const char32_t c = leaf->fText[i];
            if (c == ' ') layout.fSpaceWidthTotal += 3.0;
            // A tab discards the space width gathered so far, leaving the total for the text after
            // the last tab, which is the part a fit may move.
            if (c == 0x0009) layout.fLastTabIndex = i, layout.fSpaceWidthTotal = 0.0;
        }
        // Eight characters as in "aa bb cc" have seven gaps, giving 21. Letter-spacing fractions
        // are multiplied by this amount, so 0.1 of letter spacing is worth 2.1 points there.
        layout.fGapSpaceWidth = 3.0 * (n - 1);
        leaf->fWidth = layout.fWidth;
        // Marked at both ends because the leaf is alone on its line; this comes last, once text,
        // layout and width are in place.
        leaf->MarkLineStart(false);
        leaf->MarkLineEnd(false);
    }

    // Gives one entry more than the text has characters: the closing record holds the pen position
    // after the last character.
    std::vector<double> Positions() const {
        std::vector<double> x;
        for (const ShapedGlyph& g : leaf->fLayout->fGlyphs) x.push_back(g.GetX());
        return x;
    }
    // The closing record's position, trailing spaces included. It needs a loaded leaf, since
    // back() on an empty glyph list is undefined.
    double End() const { return leaf->fLayout->fGlyphs.back().GetX(); }

    // Declared before `root`, whose initializer takes its address; members are built in this order
    // and destroyed in reverse, so the composer outlives the root.
    TQ_Composer composer;
    Context_Root root{&composer};
    FitStyle style;
    Context_BaseText* leaf = nullptr;
};

// ----- the distribution ---------------------------------------------------------------------------

TEST(JustificationDistribution, SpendsWordSpacingFirstThenLetterAndGlyphThenBeyondTheRanges) {
    // Ranges: words 0.5 / 0.2, letters 0.1 / 0.05, glyphs 0.04 / 0.03. Amounts: 10 of word
    // space, 20 of letter gaps, a natural width of 100.
    const JustificationRanges R = Ranges(0.5, 0.2, 0.1, 0.05, 0.04, 0.03);
    // At these amounts the stretch ranges are worth 0.5 x 10 = 5 for words, 0.1 x 20 = 2 for
    // letters and 0.04 x 100 = 4 for glyphs. Target 106 uses up the 5 and spreads the last point
    // over 2 + 4. Target 120 takes 4 from the glyphs and spreads 16 over 5 + 2, hence 16/7. Target
    // 80 takes 3 from the glyphs; a proportional share of the other 17 would shrink words by 1.13,
    // so they stop at 0.8 and letters give 9 of their 20.
    const JustificationRanges A = Ranges(10, -10, 20, -20, 100, -100);
    const struct {
        double target;
        int result;
        JustificationRanges out;
        const char* why;
    } rows[] = {
        {100.0, 0, Ranges(0, 0, 0, 0, 0, 0), "nothing to spend"},
        {102.0, 0, Ranges(2.0 / (5 + 1e-7) * 0.5, 0, 0, 0, 0, 0), "word spacing within its range"},
        {106.0, 1, Ranges(0.5, 0, 0.1 / (6 + 1e-7), 0, 0.04 / (6 + 1e-7), 0),
         "word spacing at its range, letters and glyphs share the rest by their ranges"},
        {120.0, 2, Ranges(0.5 * 16 / 7, 0, 0.1 * 16 / 7, 0, 0.04, 0),
         "glyph scaling at its limit, words and letters take the rest"},
        {80.0, 2, Ranges(0, 0.8, 0, (-17.0 + 10 * 0.8) / -20.0, 0, 0.03),
         "shrinking past every range: a word space gives at most 0.8 of its width, letters the rest"},
    };
    for (const auto& row : rows) {
        JustificationRanges out;
        // The result tells how far the distribution had to go: 0 within the word range, 1 when
        // letters and glyphs had to help, 2 when the ranges were exceeded.
        EXPECT_EQ(JustificationRanges::Distribute(&out, R, A, 100.0, row.target), row.result) << row.why;
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], row.out[i], 1e-12) << row.why << ", entry " << i;
    }
}

// With all ranges zero there are no proportions to share by, so the word amount alone sets the
// fraction: 5 points over 10 of word space is 0.5. The result is 2, since a zero range is exceeded
// at once.
TEST(JustificationDistribution, WithoutRangesTheWordSpacesTakeEverything) {
    JustificationRanges out;
    const JustificationRanges none;
    EXPECT_EQ(JustificationRanges::Distribute(&out, none, Ranges(10, -10, 20, -20, 100, -100), 100.0, 105.0), 2);
    EXPECT_DOUBLE_EQ(out[0], 0.5);
    EXPECT_EQ(out[2], 0.0);
    // Shrinking without ranges: a whole word space is the unit.
    EXPECT_EQ(JustificationRanges::Distribute(&out, none, Ranges(10, -10, 0, 0, 100, -100), 100.0, 98.0), 2);
    // Shrinking is reported as a positive fraction in the odd entry, although the amount it
    // applies to is negative: 2 of 10 gives 0.2.
    EXPECT_DOUBLE_EQ(out[1], 0.2);
    // Nothing at all to change: nothing moves.
    EXPECT_EQ(JustificationRanges::Distribute(&out, none, Ranges(0, 0, 0, 0, 100, -100), 100.0, 98.0), 2);
    // The same `out` served the two calls before, so the zeros also show that the old 0.5 and 0.2
    // are cleared rather than left behind.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], 0.0);
}

// ----- justified lines ----------------------------------------------------------------------------

TEST_F(LineFit, AJustifiedLineFillsItsSegmentInTheOrderOfTheRanges) {
    // "aa bb cc": 42 wide, 6 of word space, 21 of letter gaps.
    composer.fJustificationRanges = Ranges(0.5, 0.2, 0.1, 0.05, 0.05, 0.03);
    // The ranges are worth 3 points for words, 2.1 for letters and 0.05 x 42 = 2.1 for glyphs. At
    // 46, words give 3 and the last point is shared over 4.2, so glyphs scale by 1 + 0.05 / 4.2.
    // At 50, glyphs give 2.1 and the remaining 5.9 exceeds the 5.1 of words and letters by a
    // factor of about 1.16, which is grade 1.
    const struct {
        double width;
        uint32_t grade;
        double scale;
        const char* why;
    } rows[] = {
        {42.0, 0, 1.0, "natural"},
        {44.0, 0, 1.0, "word spaces alone"},
        {46.0, 0, 1.0 + 0.05 / 4.2, "letters and glyphs within their ranges"},
        {50.0, 1, 1.05, "beyond the ranges: glyphs at their limit"},
        {30.0, 3, 0.97, "overfull: everything shrinks, word spaces by at most 0.8"},
    };
    for (const auto& row : rows) {
        Load(u"aa bb cc");
        // The shift starts at -1 so that the expected 0 has to be written by the fit and cannot be
        // a leftover.
        double scale = 0.0, shift = -1.0;
        // One flags word carries both the segment count going in and the fit grade coming out;
        // here it starts with one segment and grade 0.
        uint32_t flags = 1u << LineFlags::kSegmentCountShift;
        EXPECT_TRUE(leaf->FitLine(row.width, LineAlignment::kJustify, &scale, &shift, &flags)) << row.why;
        EXPECT_NEAR(End(), row.width, kWidthTolerance) << row.why;
        // The leaf's width must follow the moved glyphs; a stale 42 would mislead whoever reads
        // the width after the fit.
        EXPECT_DOUBLE_EQ(leaf->fWidth, End()) << row.why;
        EXPECT_EQ(LineFlags::FitGrade(flags), row.grade) << row.why;
        EXPECT_NEAR(scale, row.scale, 1e-9) << row.why;
        EXPECT_EQ(shift, 0.0) << row.why;
    }
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(LineFit, WordSpacesWidenEvenlyAndTheWordsKeepTheirShape) {
    composer.fJustificationRanges = Ranges(1.0, 0.2, 0, 0, 0, 0);
    Load(u"aa bb cc");
    double scale = 0.0, shift = 0.0;
    uint32_t flags = 1u << LineFlags::kSegmentCountShift;
    ASSERT_TRUE(leaf->FitLine(44.0, LineAlignment::kJustify, &scale, &shift, &flags));
    const std::vector<double> x = Positions();
    // Two points over two spaces make each space 4 instead of 3: the second word starts at 16
    // instead of 15, the third at 32 instead of 30. Letters inside a word stay 6 apart because
    // letters and glyphs have no range.
    const std::vector<double> expected = {0, 6, 12, 16, 22, 28, 32, 38, 44};
    // Must stop the test on a mismatch, because the loop below indexes `expected` by the size of
    // `x`.
    ASSERT_EQ(x.size(), expected.size());
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], expected[i], 1e-5) << "record " << i;
}

TEST_F(LineFit, TheGradeFollowsHowFarTheWordSpacingExceedsItsRange) {
    // Only word spacing has a range (0.5 of 6): the used fraction grows with the free space.
    composer.fJustificationRanges = Ranges(0.5, 0.2, 0, 0, 0, 0);
    const struct {
        double free;
        // The word range is worth 3 points, so these rows use it 1, 1.33, 2, 2.5, 4 and 4.33
        // times. Using exactly the range is still grade 0, twice the range is already grade 2, and
        // four times is still grade 3.
        uint32_t grade;
    } rows[] = {{3.0, 0}, {4.0, 1}, {6.0, 2}, {7.5, 2}, {12.0, 3}, {13.0, 4}};
    for (const auto& row : rows) {
        Load(u"aa bb cc");
        double scale = 0.0, shift = 0.0;
        uint32_t flags = 1u << LineFlags::kSegmentCountShift;
        ASSERT_TRUE(leaf->FitLine(42.0 + row.free, LineAlignment::kJustify, &scale, &shift, &flags));
        EXPECT_EQ(LineFlags::FitGrade(flags), row.grade) << "free " << row.free;
        EXPECT_NEAR(End(), 42.0 + row.free, kWidthTolerance);
    }
}

TEST_F(LineFit, AStoredGradeOnlyGrowsOverTheSegmentsOfALine) {
    composer.fJustificationRanges = Ranges(0.5, 0.2, 0, 0, 0, 0);
    Load(u"aa bb cc");
    double scale = 0.0, shift = 0.0;
    // The line has two segments and already carries grade 3 from an earlier one. This segment
    // needs 2 of its 3 points of word range and would be grade 0 by itself, so the 3 must survive:
    // a line is as bad as its worst segment.
    uint32_t flags = (2u << LineFlags::kSegmentCountShift) | (3u << LineFlags::kFitGradeShift);
    ASSERT_TRUE(leaf->FitLine(44.0, LineAlignment::kJustify, &scale, &shift, &flags));
    EXPECT_EQ(LineFlags::FitGrade(flags), 3u);
}

TEST_F(LineFit, LetterSpacingOutsideTheLimitsDoesNotFitExceptOnTheRebuildsSecondAttempt) {
    composer.fJustificationRanges = Ranges(0.5, 0.2, 0.1, 0.05, 0.05, 0.03);
    // Filling 50 needs about 0.1 x 5.9 / 5.1 = 0.116 of letter spacing, more than twice this
    // limit.
    style.just.upper = 0.05;
    for (const bool secondAttempt : {false, true}) {
        Load(u"aa bb cc");
        // Set after Load, which makes a new layout; without it the narrowed limit would not be
        // looked at.
        leaf->fLayout->fChecksLetterSpacing = 1;
        composer.fInRebuildPass = secondAttempt ? 1 : 0;
        const std::vector<double> before = Positions();
        double scale = 0.0, shift = 0.0;
        // A grade of 1 is stored beforehand to show that a refused fit leaves the flags alone. The
        // accepted fit ends at 1 as well, its ranges being exceeded by a factor of about 1.16.
        uint32_t flags = (1u << LineFlags::kSegmentCountShift) | (1u << LineFlags::kFitGradeShift);
        const bool fits = leaf->FitLine(50.0, LineAlignment::kJustify, &scale, &shift, &flags);
        EXPECT_EQ(fits, secondAttempt);
        EXPECT_EQ(LineFlags::FitGrade(flags), 1u);
        if (secondAttempt) {
            EXPECT_NEAR(End(), 50.0, kWidthTolerance);
        } else {
            // A refusal has to come before any glyph is moved, so that the caller can try the same
            // leaf again from its natural positions.
            EXPECT_EQ(Positions(), before) << "no glyph moved";
        }
    }
    composer.fInRebuildPass = 0;
}

TEST_F(LineFit, AJustifiedLineWithoutWordSpacesFollowsTheSingleWordJustification) {
    composer.fJustificationRanges = Ranges(0.5, 0.2, 0.1, 0.05, 0.05, 0.03);
    const struct {
        uint32_t singleWord;
        double shift;
        double end;
    } rows[] = {{0, 0.0, 36.0}, {1, 2.0, 36.0}, {2, 4.0, 36.0}, {3, 0.0, 40.0}};
    // The word is 36 wide in a segment of 40. Values 0, 1 and 2 place it at the start, centre and
    // end by shifts of 0, 2 and 4 and keep its width. Value 3 stretches it to 40, although the
    // letter and glyph ranges are worth just 1.5 + 1.8 points.
    for (const auto& row : rows) {
        style.comp.singleWord = row.singleWord;
        Load(u"abcdef");
        leaf->fLayout->fSpaceWidthTotal = 0.0;
        double scale = 0.0, shift = 0.0;
        uint32_t flags = 1u << LineFlags::kSegmentCountShift;
        ASSERT_TRUE(leaf->FitLine(40.0, LineAlignment::kJustify, &scale, &shift, &flags));
        EXPECT_DOUBLE_EQ(shift, row.shift) << "single-word value " << row.singleWord;
        EXPECT_NEAR(End(), row.end, kWidthTolerance) << "single-word value " << row.singleWord;
    }
}

TEST_F(LineFit, FlushSpacesTakeAllTheFreeSpaceOfAJustifiedLine) {
    composer.fJustificationRanges = Ranges(0.5, 0.2, 0.1, 0.05, 0.05, 0.03);
    Load(u"ab\u2001cd\u2001ef");
    double scale = 0.0, shift = 0.0;
    uint32_t flags = 1u << LineFlags::kSegmentCountShift;
    // U+2001 is measured as 6 like a letter, so the line is 48 wide and its 10 free points split
    // into 5 per flush space. The first widens behind its own position: x[2] stays and x[3] moves.
    ASSERT_TRUE(leaf->FitLine(58.0, LineAlignment::kJustify, &scale, &shift, &flags));
    const std::vector<double> x = Positions();
    EXPECT_DOUBLE_EQ(x[2], 12.0);
    EXPECT_DOUBLE_EQ(x[3], 18.0 + 5.0);
    EXPECT_DOUBLE_EQ(x[6], 36.0 + 10.0);
    EXPECT_DOUBLE_EQ(End(), 58.0);
    // Flush spaces bypass the ranges, so the line counts as a perfect fit and its glyphs are not
    // scaled.
    EXPECT_EQ(LineFlags::FitGrade(flags), 0u);
    EXPECT_EQ(scale, 1.0);
}

TEST_F(LineFit, ALineOfTrailingCharactersOnlyIsLeftAsItIs) {
    composer.fJustificationRanges = Ranges(0.5, 0.2, 0.1, 0.05, 0.05, 0.03);
    Load(u"   ");
    const std::vector<double> before = Positions();
    double scale = 0.0, shift = 0.0;
    uint32_t flags = 1u << LineFlags::kSegmentCountShift;
    // Succeeds without doing anything: there is no visible character to stretch towards the
    // segment's end, and 31 free points do not count as a bad fit.
    ASSERT_TRUE(leaf->FitLine(40.0, LineAlignment::kJustify, &scale, &shift, &flags));
    EXPECT_EQ(Positions(), before);
    EXPECT_EQ(LineFlags::FitGrade(flags), 0u);
}

// ----- aligned lines ------------------------------------------------------------------------------

TEST_F(LineFit, RaggedLinesKeepTheirSpacingAndMoveTheirStart) {
    const struct {
        int32_t alignment;
        double shift;
    } rows[] = {{LineAlignment::kStart, 0.0}, {LineAlignment::kCentre, 4.0}, {LineAlignment::kEnd, 8.0}};
    for (const auto& row : rows) {
        Load(u"aa bb cc");
        const std::vector<double> before = Positions();
        double scale = 0.0, shift = 0.0;
        uint32_t flags = 1u << LineFlags::kSegmentCountShift;
        ASSERT_TRUE(leaf->FitLine(50.0, row.alignment, &scale, &shift, &flags));
        // The 8 free points are reported through `shift` alone; the glyph records stay relative to
        // the line's start, so moving them too would count the offset twice.
        EXPECT_EQ(Positions(), before);
        EXPECT_DOUBLE_EQ(shift, row.shift);
        EXPECT_EQ(scale, 1.0);
    }
}

TEST_F(LineFit, AnOverfullRaggedLineShrinks) {
    // The text is 2 points too wide and the word range allows 0.5 x 6 = 3 of shrinking, so letters
    // and glyphs are not needed.
    composer.fJustificationRanges = Ranges(0.5, 0.5, 0.1, 0.05, 0.05, 0.03);
    Load(u"aa bb cc");
    double scale = 0.0, shift = 0.0;
    uint32_t flags = 1u << LineFlags::kSegmentCountShift;
    ASSERT_TRUE(leaf->FitLine(40.0, LineAlignment::kStart, &scale, &shift, &flags));
    EXPECT_NEAR(End(), 40.0, kWidthTolerance);
    EXPECT_EQ(LineFlags::FitGrade(flags), 0u) << "word spaces shrink within their range";
}

TEST_F(LineFit, ALoneInlineObjectWiderThanTheLineIsAlignedNotShrunk) {
    Load(u"\uFFFC\r");
    const std::vector<double> before = Positions();
    double scale = 0.0, shift = 0.0;
    uint32_t flags = 1u << LineFlags::kSegmentCountShift;
    // Returns a negative shift of -0.5, so the object sticks out equally on both sides of the
    // segment.
    ASSERT_TRUE(leaf->FitLine(5.0, LineAlignment::kCentre, &scale, &shift, &flags));
    EXPECT_EQ(Positions(), before);
    // The line end trails: the object's 6 are centred in 5.
    EXPECT_DOUBLE_EQ(shift, (5.0 - 6.0) * 0.5);
}

TEST_F(LineFit, OnlyTheTextAfterTheLastTabMoves) {
    Load(u"ab\tcd");
    double scale = 0.0, shift = 0.0;
    uint32_t flags = 1u << LineFlags::kSegmentCountShift;
    // The text is 30 wide, leaving 10; centring moves "cd" by 5. The move goes into the glyph
    // positions and not into `shift`, which would carry the tab and the text before it along.
    ASSERT_TRUE(leaf->FitLine(40.0, LineAlignment::kCentre, &scale, &shift, &flags));
    const std::vector<double> x = Positions();
    EXPECT_DOUBLE_EQ(x[2], 12.0) << "the tab stays";
    EXPECT_DOUBLE_EQ(x[3], 18.0 + 5.0);
    EXPECT_DOUBLE_EQ(End(), 30.0 + 5.0);
    EXPECT_EQ(shift, 0.0) << "the line's start stays";
}

// ----- complex-script lines ----------------------------------------------------------------------

TEST_F(LineFit, AComplexScriptLineTakesTheEnginesScaleAndStartOffset) {
    composer.fComposerKind = 3;
    Load(u"abcd");
    // Has to follow Load, as does the data below: both belong to the layout that Load has just
    // replaced.
    tqfake::MakeComplexScript(*leaf);
    leaf->fLayout->fYVData = std::make_unique<TQ_GlyphLayoutYVData>();
    leaf->fLayout->fYVData->glyphScale = 0.98;
    leaf->fLayout->fYVData->lineStartOffset = 1.5f;
    double scale = 0.0, shift = 0.0;
    uint32_t flags = 1u << LineFlags::kSegmentCountShift;
    // 24 of glyphs and 1.5 of start offset lie within 0.01 of the segment: they fill it.
    ASSERT_TRUE(leaf->FitLine(25.505, LineAlignment::kJustify, &scale, &shift, &flags));
    // The scale is taken over as given, not derived from the justification ranges, which this test
    // leaves unset.
    EXPECT_EQ(scale, 0.98);
    EXPECT_DOUBLE_EQ(shift, 1.5);
    EXPECT_EQ(LineFlags::FitGrade(flags), 0u);

    // A right-to-left overfull last line that its end indent cannot absorb reports the worst grade.
    composer.fRightToLeft = 1;
    composer.fPendingEndIndent = 2.0;
    // The 24 points of glyphs overshoot 20 by at least 4, more than the pending end indent of 2
    // can take up. The fit still returns true; the overflow shows in the grade alone.
    flags = (1u << LineFlags::kSegmentCountShift) | LineFlags::kLastLine;
    ASSERT_TRUE(leaf->FitLine(20.0, LineAlignment::kStart, &scale, &shift, &flags));
    EXPECT_EQ(LineFlags::FitGrade(flags), 4u);
    composer.fRightToLeft = 0;
    composer.fPendingEndIndent = 0.0;
    composer.fComposerKind = 0;
}

TEST_F(LineFit, AComplexScriptLeafEndingALineLosesItsTrailingSpacesFromItsWidth) {
    composer.fComposerKind = 3;
    Load(u"ab  ");
    tqfake::MakeComplexScript(*leaf);
    // The leaf measures 12 for its letters and 6 for its two spaces; the spaces are taken off when
    // the width is asked for.
    EXPECT_DOUBLE_EQ(leaf->GetWidth(nullptr, nullptr), 12.0);
    int32_t trailing = 0;
    double lead = 0.0, trail = 0.0, letter = 0.0;
    leaf->GetComplexLineEdgeMetrics(&lead, &trail, &trailing, &letter, nullptr);
    EXPECT_EQ(trailing, 2);
    EXPECT_DOUBLE_EQ(trail, -6.0);
    EXPECT_TRUE(TakeAssertions().empty());
    composer.fComposerKind = 0;
}

// ----- the line end -------------------------------------------------------------------------------

TEST_F(LineFit, TrailingSpacesAndTheLastGlyphsTrackingLeaveTheLine) {
    style.just.tracking = 0.5;
    Load(u"ab cd  ");
    double trail = 0.0, tail = 0.0, letter = 0.0, hang = 0.0;
    int32_t trailing = 0;
    leaf->GetLineEndAdjustment(&trail, &tail, &trailing, &letter, &hang);
    EXPECT_EQ(trailing, 2);
    // The trailing width is negative, to be added to the line's width: two spaces of 3 and the 0.5
    // of tracking after the last visible letter.
    EXPECT_DOUBLE_EQ(trail, -6.0 - 0.5);
    EXPECT_DOUBLE_EQ(tail, 0.5);
    EXPECT_DOUBLE_EQ(letter, 18.0);

    // The fit takes the tracking off the last letter and aligns what is visible.
    double scale = 0.0, shift = 0.0;
    uint32_t flags = 1u << LineFlags::kSegmentCountShift;
    ASSERT_TRUE(leaf->FitLine(40.0, LineAlignment::kEnd, &scale, &shift, &flags));
    // Record 5 is the first trailing space, so its position is the end of the visible text: 27
    // less the tracking. End alignment measures from there, giving a shift of 13.5 rather than one
    // from the full width of 33.
    EXPECT_DOUBLE_EQ(leaf->fLayout->fGlyphs[5].GetX(), 27.0 - 0.5);
    EXPECT_DOUBLE_EQ(shift, 40.0 - (27.0 - 0.5));

    Load(u"   ");
    leaf->GetLineEndAdjustment(&trail, &tail, &trailing, &letter, &hang);
    EXPECT_EQ(trailing, 3);
    EXPECT_EQ(trail, 0.0) << "no tracking and no trailing width without a visible character";
}

TEST_F(LineFit, AHangingCharacterHangsByItsWidthAndALeafOfOnlyATabHasNone) {
    // Records each character it is asked about, so the test can tell that no question was put, not
    // merely that the answer was no.
    struct Kinsoku : tqfake::KinsokuTable {
        bool IsHangingCharacter(uint32_t c) override {
            asked.push_back(c);
            return c == '.';
        }
        std::vector<uint32_t> asked;
    } kinsoku;
    composer.fKinsokuTable = &kinsoku;
    composer.fHangingMode = 1;
    Load(u"ab.");
    double trail = 0.0, hang = 0.0;
    int32_t trailing = 0;
    // The tail and letter outputs are passed as null here: a caller may leave out measures it does
    // not need.
    leaf->GetLineEndAdjustment(&trail, nullptr, &trailing, nullptr, &hang);
    EXPECT_DOUBLE_EQ(hang, 6.0);

    Load(u"\t");
    // Drops what the first text asked, so that the check below sees the tab's leaf alone. `hang`
    // still holds 6 and must be overwritten with 0.
    kinsoku.asked.clear();
    leaf->GetLineEndAdjustment(&trail, nullptr, &trailing, nullptr, &hang);
    EXPECT_TRUE(kinsoku.asked.empty()) << "no character before the tab is read";
    EXPECT_EQ(hang, 0.0);
    // The table is local to this test while the composer lives as long as the fixture, so the
    // pointer is taken back before the table goes away.
    composer.fKinsokuTable = nullptr;
}

TEST_F(LineFit, TheDistanceToTheNextTabRunsThroughTheFollowingLeaves) {
    Load(u"ab  ");
    // Starts at story position 4, right after the four characters of the first leaf.
    auto* next = new Context_BaseText(&root, 4);
    root.AppendChild(next);
    next->fText = TE::UTF16String(u"cd\te ");
    TextRun run(&style);
    run.fCharCount = run.fOutputCount = 5;
    next->fRuns.assign(1, run);
    next->fCharCount = 5;
    // Spaces are 6 wide in this leaf, unlike in Load. Its "cd" before the tab makes the 12
    // expected below, and its trailing space the -6.
    tqfake::MeasureFixed(*next->fLayout, next->fText, [](char32_t) { return 6.0; });
    next->fWidth = next->fLayout->fWidth;
    EXPECT_DOUBLE_EQ(leaf->GetEdgeAdjustedWidth(), 12.0) << "up to the tab in the next leaf";
    // The last leaf of its parent: only its own end adjustment, its trailing space.
    next->MarkLineEnd(false);
    EXPECT_DOUBLE_EQ(next->GetEdgeAdjustedWidth(), -6.0);
}

// ----- origins ------------------------------------------------------------------------------------

TEST_F(LineFit, OriginsSetFromOutsideMoveTheLaterGlyphsAndAnEmptyLeafKeepsItsRecords) {
    Load(u"abc");
    // Two numbers per character, so the array needs twice the text's length. Both push the later
    // glyphs: record 1 moves by 1.0 + 0.5 and record 3 by the sum of all six, 3.75.
    const double pairs[] = {1.0, 0.5, 0.0, 0.0, 0.25, 2.0};
    leaf->SetCharOrigins(pairs);
    const std::vector<double> x = Positions();
    EXPECT_DOUBLE_EQ(x[1], 6.0 + 1.5);
    EXPECT_DOUBLE_EQ(x[3], 18.0 + 3.75);
    // Taken as a difference because the first glyph's own origin may no longer be at 0.
    EXPECT_DOUBLE_EQ(leaf->fWidth, x[3] - x[0]);
    double overhang = -1.0;
    EXPECT_DOUBLE_EQ(leaf->GetEndOrigin(&overhang), 2.0);

    Load(u"");
    // With no characters the pairs have nothing to apply to, and the end origin and overhang come
    // back as 0 instead of keeping earlier values.
    leaf->SetCharOrigins(pairs);
    EXPECT_EQ(leaf->GetEndOrigin(&overhang), 0.0);
    EXPECT_EQ(overhang, 0.0);
    EXPECT_TRUE(TakeAssertions().empty());
}

}  // namespace

// The wax builder driven as a leaf context drives it, with hand-made glyph records (pen
// positions) over a real host drawing style, read back from the host line's wax runs.

#include "IWaxLine.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "ShapedGlyph.h"
#include "TEFont.h"
#include "attributes/AttributeSet.h"
#include "composer/LineRecord.h"
#include "composer/TQGlobals.h"
#include "core/Session.h"
#include "japanese/CJKGlyphMetrics.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"
#include "node/ComposeContext.h"
#include "node/TextRun.h"
#include "shaping/TEInputOutputMapping.h"
#include "TextRunPosition.h"
#include "znte/ZNTEDrawingStyle.h"
#include "znte/ZNTEWaxBuilder.h"
#include "znte/ZNTEWaxLine.h"

#include "support/AssertionCapture.h"
#include "support/TEFakes.h"
#include "IFontServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The id a line end's record gets when it is written: the record keeps its advance but names no
// glyph of the font.
constexpr uint32_t kNoGlyph = 0xFFFFFFFF;
// The field from bit 6 holds the number of segments; the test of a later segment puts 2 there.
constexpr uint32_t kOneSegmentLine = (1u << 15) | (1u << 6) | (1u << 16);

// Tests write hand-made records through the builder and read the result from the host line. The
// style and line adapters are built over hostStyle and line, so those two must be declared first.
// SetUp gives the builder the address of settings, which lets a test change a setting afterwards
// and have it take effect.
struct WaxBuilder : AssertionCapture {
    host::SessionScope session;
    InterfacePtr<IDrawingStyleAttributes> hostStyle{host::attributes::AttributeSet::Create()};
    ZNTE_DrawingStyle style{hostStyle.get(), true};
    host::WaxLineRef line{new host::WaxLine()};
    ZNTE_WaxLine teLine{line.get()};
    TQ_Globals settings;
    ZNTE_WaxBuilder builder;
    uint32_t space = 0;

    void SetUp() override {
        AssertionCapture::SetUp();
        // The space's glyph id depends on the font, so it is asked for rather than written down.
        space = hostStyle->GetSpaceGlyph();
        // The short runs of most tests end well before 100, so the fit at the segment's end leaves
        // their advances alone. Tests of the fit set a width of their own.
        line->SetSegmentWidth(100.0, 0);
        builder.SetComposer(nullptr, &settings);
    }

    // Glyph records with the advances given, from pen x 0, and the end record.
    static std::vector<ShapedGlyph> Records(const std::vector<uint32_t>& ids,
                                            const std::vector<float>& advances) {
        // Both lists must be equally long, since the advances are read by the ids' index. Records
        // hold positions, not widths: advances 10, 8 and 4 become x 0, 10 and 18, and the end
        // record stands at 22.
        std::vector<ShapedGlyph> records;
        float x = 0.0f;
        for (size_t i = 0; i < ids.size(); ++i) {
            records.push_back({ids[i], x, 0.0f});
            x += advances[i];
        }
        // The end record closes the last glyph's advance. It is no glyph itself, so callers write
        // one glyph fewer than there are records.
        records.push_back({0, x, 0.0f});
        return records;
    }

    // One leaf of plain glyphs in segment 0, its last character a line end when lineEnd.
    void WriteLeaf(std::vector<ShapedGlyph>& glyphs, double penX, bool lineEnd) {
        const uint32_t flags = kOneSegmentLine;
        // The order matters: the line and its segment are opened before the records and the style
        // are set, and glyphs are written after both. FinishRun then turns the pending glyphs into
        // a host run.
        builder.Begin(&teLine, &flags);
        builder.BeginSegment(0, 1.0, penX, true);
        builder.SetLineExtents(0.0, 0.0);
        builder.SetGlyphs(nullptr, penX, glyphs.data(), nullptr, true);
        builder.SetDrawingStyle(&style, false, false);
        const size_t n = glyphs.size() - 1;
        for (size_t i = 0; i < n; ++i) {
            // A line end consumes a record as a glyph does, so the count of calls stays n either
            // way.
            if (lineEnd && i + 1 == n) builder.WriteLineEnd();
            else builder.WriteGlyph();
        }
        builder.FinishRun();
        builder.ClearGlyphs();
        builder.EndSegment();
        builder.End();
    }

    IWaxRun* Run(int32_t i) const { return line->runs.At(i); }
    const std::vector<host::WaxGlyph>& GlyphsOf(int32_t i) const { return *host::GlyphsOf(Run(i)); }
};

TEST_F(WaxBuilder, GlyphIdsAndPositionsReachTheHostRunAsGivenButTheLineEnd) {
    // "Hi you\r" set from pen x 5.
    std::vector<uint32_t> ids{43, 76, space, 92, 82, 88, 17};
    // These add up to 41.6, so from pen x 5 the leaf ends at 46.6, inside the segment of 100, and
    // nothing is shrunk.
    std::vector<float> advances{8.7f, 3.3f, 3.8f, 7.1f, 7.3f, 7.6f, 3.8f};
    std::vector<ShapedGlyph> glyphs = Records(ids, advances);
    WriteLeaf(glyphs, 5.0, true);

    ASSERT_EQ(line->runs.Count(), 1);
    EXPECT_DOUBLE_EQ(ToDouble(Run(0)->GetX()), 5.0);
    EXPECT_DOUBLE_EQ(ToDouble(Run(0)->GetY()), 0.0);
    EXPECT_TRUE(line->runs.finished);
    const auto& written = GlyphsOf(0);
    ASSERT_EQ(written.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(written[i].glyph, i + 1 == ids.size() ? kNoGlyph : ids[i]) << i;
        // The positions were summed in floats, so the expected advance is taken as the same
        // difference and not from the list above.
        EXPECT_FLOAT_EQ(written[i].advance, glyphs[i + 1].x - glyphs[i].x) << i;
        EXPECT_FLOAT_EQ(written[i].offset, 0.0f);
    }
    // The line end's record itself became no glyph: the records were handed over for writing.
    EXPECT_EQ(glyphs[6].glyph, kNoGlyph);
    // The run is drawn in the style, at its size.
    InterfacePtr<IWaxDrawingAttributes> drawing(Run(0), IID_IWAXDRAWINGATTRIBUTES);
    ASSERT_TRUE(drawing);
    EXPECT_DOUBLE_EQ(ToDouble(drawing->GetMatrix()[0]), 12.0);
    InterfacePtr<IDrawingStyleAttributes> runStyle(Run(0)->QueryStyle());
    // The run refers to the host's own style object, not to the adapter the builder was given.
    EXPECT_EQ(runStyle.get(), hostStyle.get());
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(WaxBuilder, EachRunPutIntoTheLineGoesToTheContextsAdorners) {
    // Stands in for a leaf and notes the host run behind each run it is asked to adorn.
    struct Leaf : ComposeContext {
        Leaf() : ComposeContext(nullptr, 0) {}
        bool NextBreak(BreakNode*, RunMetrics*, double*, int32_t, CompositionPolicy*) override { return false; }
        void AdornWaxRun(TE::IWaxRun* run) override { adorned.push_back(ZNTE_HostWaxRun(run)); }
        std::vector<IWaxRun*> adorned;
    } leaf;
    std::vector<ShapedGlyph> glyphs = Records({43, 76, 92}, {8.0f, 3.0f, 7.0f});
    const uint32_t flags = kOneSegmentLine;
    builder.Begin(&teLine, &flags);
    builder.BeginSegment(0, 1.0, 0.0, true);
    // The context passed here is the one whose AdornWaxRun is called; the other tests pass null
    // and so have no adorner.
    builder.SetGlyphs(&leaf, 0.0, glyphs.data(), nullptr, true);
    builder.SetDrawingStyle(&style, false, false);
    builder.WriteGlyph();
    builder.FinishRun();
    builder.WriteGlyph();
    builder.WriteGlyph();
    builder.FinishRun();
    builder.ClearGlyphs();
    builder.EndSegment();
    builder.End();
    ASSERT_EQ(line->runs.Count(), 2);
    // One call per run, in the order of the runs: the second run holds two glyphs but is adorned
    // once.
    EXPECT_EQ(leaf.adorned, (std::vector<IWaxRun*>{Run(0), Run(1)}));
}

TEST_F(WaxBuilder, RightToLeftTheLineEndIsTheFirstPendingRecord) {
    settings.fRightToLeft = 1;
    std::vector<ShapedGlyph> glyphs = Records({17, 43, 76}, {3.8f, 8.7f, 3.3f});
    // WriteLineEnd is the third call, yet the record it blanks is the first, 17. The last record
    // keeps its glyph 76.
    WriteLeaf(glyphs, 0.0, true);
    EXPECT_EQ(GlyphsOf(0)[0].glyph, kNoGlyph);
    EXPECT_EQ(GlyphsOf(0)[2].glyph, 76u);
}

TEST_F(WaxBuilder, TrailingSpacesGiveBackTheOverflowAtTheSegmentEnd) {
    // Seven glyphs of 10 points, then three trailing spaces of 2: 76 points from pen x 0.
    struct Case {
        double segmentWidth;
        bool spaces;
        std::vector<float> spaceAdvances;  // the three last advances after the fit
        double penX;
    };
    // The glyphs end at 76. At a width of 73 the overflow of 3 takes 1 from each space, leaving 1.
    // At 67 the overflow is 9, a share of 3 each, but a space has just 2 to give: all three end at
    // 0 and 3 points stay uncovered.
    for (const Case& c : {Case{73.0, true, {1.0f, 1.0f, 1.0f}, 73.0},
                          // Spaces too narrow for their share give all and carry the rest on;
                          // the pen still ends at the segment's end.
                          Case{67.0, true, {0.0f, 0.0f, 0.0f}, 67.0},
                          // Nothing to give: nothing shrinks, the pen ends beyond the end.
                          Case{73.0, false, {2.0f, 2.0f, 2.0f}, 76.0},
                          Case{80.0, true, {2.0f, 2.0f, 2.0f}, 76.0}}) {
        // Each case needs a new line, because beginning on a line that still holds runs raises an
        // assertion.
        host::WaxLineRef fresh(new host::WaxLine());
        ZNTE_WaxLine adapter(fresh.get());
        fresh->SetSegmentWidth(c.segmentWidth, 0);
        // Glyph 51 is no space, so the same advances of 2 give nothing back.
        const uint32_t last = c.spaces ? space : 51;
        std::vector<ShapedGlyph> glyphs =
            Records({40, 41, 42, 43, 44, 45, 46, last, last, last},
                    {10, 10, 10, 10, 10, 10, 10, 2, 2, 2});
        const uint32_t flags = kOneSegmentLine;
        builder.Begin(&adapter, &flags);
        builder.BeginSegment(0, 1.0, 0.0, true);
        builder.SetGlyphs(nullptr, 0.0, glyphs.data(), nullptr, true);
        builder.SetDrawingStyle(&style, false, false);
        for (int i = 0; i < 10; ++i) builder.WriteGlyph();
        EXPECT_DOUBLE_EQ(builder.FinishRun(), c.penX) << c.segmentWidth;
        builder.ClearGlyphs();
        builder.EndSegment();
        builder.End();
        const auto& written = *host::GlyphsOf(fresh->runs.At(0));
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(written[static_cast<size_t>(7 + k)].advance,
                            c.spaceAdvances[static_cast<size_t>(k)])
                << c.segmentWidth << " " << k;
        // The glyph before the spaces never shrinks. At 67 the written advances therefore still
        // add up to 70 although the pen is reported at 67.
        EXPECT_FLOAT_EQ(written[6].advance, 10.0f);
    }
}

TEST_F(WaxBuilder, ALaterSegmentEndsAtItsLeftPlusItsWidth) {
    // Segment 1 starts 60 points after the line's start and is 30 wide: its end is at 90.
    line->SetSegmentLeft(60.0, 1);
    line->SetSegmentWidth(30.0, 1);
    std::vector<ShapedGlyph> glyphs = Records({40, 41, space}, {14, 14, 4});
    // Two segments, so that index 1 is a segment of this line.
    const uint32_t flags = (1u << 15) | (2u << 6) | (1u << 16);
    builder.Begin(&teLine, &flags);
    builder.BeginSegment(1, 1.0, 60.0, true);
    builder.SetGlyphs(nullptr, 60.0, glyphs.data(), nullptr, true);
    builder.SetDrawingStyle(&style, false, false);
    for (int i = 0; i < 3; ++i) builder.WriteGlyph();
    // The glyphs end at 60 + 14 + 14 + 4 = 92, which is 2 past the segment's end. The trailing
    // space gives those 2 and keeps 2.
    EXPECT_DOUBLE_EQ(builder.FinishRun(), 90.0);
    builder.End();
    EXPECT_FLOAT_EQ(GlyphsOf(0)[2].advance, 2.0f);
    EXPECT_DOUBLE_EQ(ToDouble(Run(0)->GetX()), 60.0);
}

TEST_F(WaxBuilder, CentringMovesClosedRunsAndATabOverflowMarksTheFirstRun) {
    std::vector<ShapedGlyph> glyphs = Records({40, 41}, {5, 5});
    const uint32_t flags = kOneSegmentLine;
    builder.Begin(&teLine, &flags);
    builder.BeginSegment(0, 1.0, 0.0, true);
    builder.SetGlyphs(nullptr, 0.0, glyphs.data(), nullptr, true);
    builder.SetDrawingStyle(&style, false, false);
    // Both values are subtracted from the run's position when it is closed: x becomes 0 - 1.5 and
    // y becomes 0 + 2.
    builder.SetDropCapCentring(1.5, -2.0);
    builder.WriteGlyph();
    builder.FinishRun();
    // The centring stays in force until it is set back. It moved the first run but not the pen, so
    // the second run starts at 5 and not at 3.5.
    builder.SetDropCapCentring(0.0, 0.0);
    builder.WriteGlyph();
    builder.FinishRun();
    builder.End();
    EXPECT_DOUBLE_EQ(ToDouble(Run(0)->GetX()), -1.5);
    EXPECT_DOUBLE_EQ(ToDouble(Run(0)->GetY()), 2.0);
    EXPECT_DOUBLE_EQ(ToDouble(Run(1)->GetX()), 5.0);
    LineRecord record;
    record.fTabOverflow = 1;
    // The line's finishing works on the runs already in the line, so it comes after End.
    builder.FinishLine(&teLine, &record, false);
    EXPECT_EQ(Run(0)->GetValue(kWaxRunTabOverflowKey), -1073781146);
    Run(0)->SetValue(kWaxRunTabOverflowKey, 5);  // a value already there stays
    builder.FinishLine(&teLine, &record, false);
    EXPECT_EQ(Run(0)->GetValue(kWaxRunTabOverflowKey), 5);
    // The first run alone carries the mark, even after the line was finished twice.
    EXPECT_FALSE(Run(1)->HasValue(kWaxRunTabOverflowKey));
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(WaxBuilder, ALineEndAtTheSegmentEndGivesBackLikeASpace) {
    // The paragraph end's glyph (no glyph) is trailing room the fit may take.
    line->SetSegmentWidth(20.0, 0);
    // The glyphs end at 22 in a segment of 20. The line end's record gives up the 2 points, 4 - 2
    // = 2, just as a space would.
    std::vector<ShapedGlyph> glyphs = Records({40, 41, 17}, {10, 8, 4});
    WriteLeaf(glyphs, 0.0, true);
    EXPECT_FLOAT_EQ(GlyphsOf(0)[2].advance, 2.0f);
}

TEST_F(WaxBuilder, AnotherHostStyleStartsNoRunButFlushesWhereTheFirstEnded) {
    InterfacePtr<IDrawingStyleAttributes> otherHost{host::attributes::AttributeSet::Create()};
    ZNTE_DrawingStyle other(otherHost.get(), true);
    // A second adapter over the same host style, to show that the builder compares host styles and
    // not adapters.
    ZNTE_DrawingStyle sameHost(hostStyle.get(), true);
    std::vector<ShapedGlyph> glyphs = Records({40, 41, 42, 43}, {5, 5, 6, 6});
    const uint32_t flags = kOneSegmentLine;
    builder.Begin(&teLine, &flags);
    builder.BeginSegment(0, 1.0, 2.0, true);
    builder.SetGlyphs(nullptr, 2.0, glyphs.data(), nullptr, true);
    builder.SetDrawingStyle(&style, false, false);
    builder.WriteGlyph();
    // A new adapter over the same host style flushes nothing.
    builder.SetDrawingStyle(&sameHost, false, false);
    EXPECT_EQ(builder.GetPendingCount(), 1);
    builder.WriteGlyph();
    // The leaf closes the run where its text run's style may not share it ...
    EXPECT_DOUBLE_EQ(builder.FinishRun(), 12.0);
    builder.SetDrawingStyle(&other, false, false);
    builder.WriteGlyph();
    builder.WriteGlyph();
    // The first run ended at 2 + 5 + 5 = 12, and this one adds 6 + 6.
    EXPECT_DOUBLE_EQ(builder.FinishRun(), 24.0);
    // ... and a run without pending glyphs closes nothing.
    EXPECT_DOUBLE_EQ(builder.FinishRun(), 24.0);
    builder.ClearGlyphs();
    builder.EndSegment();
    builder.End();
    ASSERT_EQ(line->runs.Count(), 2);
    EXPECT_DOUBLE_EQ(ToDouble(Run(1)->GetX()), 12.0);  // where the first ended
    // Glyphs written through two adapters of one host style share a run.
    EXPECT_EQ(GlyphsOf(0).size(), 2u);
    EXPECT_EQ(GlyphsOf(1)[0].glyph, 42u);
}

TEST_F(WaxBuilder, ClustersMapTheRunsGlyphsBackToTheText) {
    // "Xa\uFB00yz": the ligature character drawn as two glyphs f f, and the word ending in a
    // hyphen added by hyphenation, written as one cluster with the z.
    const std::u16string text = u"Xa\uFB00yz";
    std::vector<ShapedGlyph> glyphs = Records({40, 50, 70, 70, 90, 91, 92}, {7, 5, 4, 4, 6, 6, 3});
    const uint32_t flags = kOneSegmentLine;
    builder.Begin(&teLine, &flags);
    builder.BeginSegment(0, 1.0, 0.0, true);
    builder.SetGlyphs(nullptr, 0.0, glyphs.data(), nullptr, true);
    builder.SetDrawingStyle(&style, false, false);
    builder.WriteGlyph();
    builder.WriteExpandedCharacter(nullptr, 1, false);  // one glyph: only steps on
    EXPECT_EQ(builder.GetPendingCount(), 1);
    // The character's two glyphs become a cluster at once, so nothing is left pending and the
    // glyphs after it start clusters of their own.
    builder.WriteExpandedCharacter(nullptr, 2, false);  // one character, two glyphs
    EXPECT_EQ(builder.GetPendingCount(), 0);
    builder.WriteGlyph();
    builder.WriteGlyph();
    builder.WriteGlyph();
    // The argument is the number of extra glyphs the last character's cluster takes: the z at
    // index 5 and the hyphen after it form the cluster {5, 2}. The pen ends at the sum of the
    // advances, 7 + 5 + 4 + 4 + 6 + 6 + 3 = 35.
    EXPECT_DOUBLE_EQ(builder.FinishRunWithCluster(1), 35.0);
    builder.ClearGlyphs();
    builder.EndSegment();
    builder.End();

    ASSERT_EQ(line->runs.Count(), 1);
    const auto& clusters = *host::ClustersOf(Run(0));
    std::vector<std::pair<int32_t, int32_t>> ranges;
    for (const host::WaxCluster& c : clusters) ranges.emplace_back(c.first, c.count);
    EXPECT_EQ(ranges, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 1}, {2, 2}, {4, 1},
                                                               {5, 2}}));
    // The two f glyphs, 4 + 4.
    EXPECT_DOUBLE_EQ(clusters[2].width, 8.0);
    // The z and the hyphen, 6 + 3.
    EXPECT_DOUBLE_EQ(clusters[4].width, 9.0);
    // One cluster per character position, the clusters tiling the run's glyphs in order: the
    // run's text comes back from them.
    std::u16string recovered;
    int32_t next = 0;
    for (size_t c = 0; c < clusters.size(); ++c) {
        EXPECT_EQ(clusters[c].first, next);
        next += clusters[c].count;
        recovered += text[c];
    }
    // The hyphen's glyph is counted here although the text has no character for it. That is why it
    // must share a cluster: one of its own would shift the text positions of whatever followed.
    EXPECT_EQ(next, static_cast<int32_t>(GlyphsOf(0).size()));
    EXPECT_EQ(recovered, text);
    EXPECT_EQ(Run(0)->GetRunFlags() & 0x40, 0x40u);
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(WaxBuilder, AnExpansionOverTextRunsStopsAtTheEndOfTheRuns) {
    // The expansion claims more characters than the text runs hold from the position.
    std::vector<TextRun> runs(2);
    runs[0].fCharCount = 1;
    runs[1].fCharCount = 1;
    // Starts at the first character of the first run; the expansion moves it on as it uses up
    // characters.
    TextRunPosition position{&runs, 0, 0};
    std::vector<ShapedGlyph> glyphs = Records({40, 41, 42, 43, 44}, {3, 3, 3, 3, 3});
    const uint32_t flags = kOneSegmentLine;
    builder.Begin(&teLine, &flags);
    builder.BeginSegment(0, 1.0, 0.0, true);
    builder.SetGlyphs(nullptr, 0.0, glyphs.data(), nullptr, true);
    builder.SetDrawingStyle(&style, false, false);
    builder.WriteExpandedCharacter(&position, 5, false);
    // The position stops one past the last run, with offset 0, after the two characters there are.
    EXPECT_EQ(position.runIndex, 2);
    EXPECT_EQ(position.offset, 0);
    // The glyphs do not depend on the text runs: all five are written, 5 x 3 = 15.
    EXPECT_DOUBLE_EQ(builder.FinishRun(), 15.0);
    builder.End();
    // The whole expansion is one cluster, however many text runs it crossed.
    EXPECT_EQ(host::ClustersOf(Run(0))->size(), 1u);
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(WaxBuilder, ALineThatStillHoldsRunsIsWrittenAfterOneAssertion) {
    std::vector<ShapedGlyph> first = Records({40}, {5});
    WriteLeaf(first, 0.0, false);
    std::vector<ShapedGlyph> again = Records({41}, {5});
    // The first leaf's run is still in the line, so beginning it again raises the assertion.
    // Writing goes on after it, and the new run is added behind the old one.
    WriteLeaf(again, 0.0, false);
    const auto assertions = TakeAssertions();
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_EQ(assertions[0].message, "waxCollection->Count() == 0");
    EXPECT_EQ(line->runs.Count(), 2);
}

TEST_F(WaxBuilder, ComplexScriptRunsCarryTheEngineDataWithTheLeastCharacter) {
    // Kind 3 composes complex scripts; the shaping data goes along with the glyphs and ends up in
    // the run's engine data.
    settings.fComposerKind = 3;
    // Two contexts of three characters and glyphs each, mapped one to one.
    const uint32_t a[] = {1, 2, 3}, b[] = {4, 5, 6}, c[] = {7, 8, 9};
    TEInputOutputMapping mapping;
    mapping.SetInputLength(3);
    mapping.SetOutputLength(3);
    const uint32_t flags = kOneSegmentLine;
    builder.Begin(&teLine, &flags);
    builder.BeginSegment(0, 1.0, 0.0, true);
    std::vector<int32_t> least;
    for (int context = 0; context < 2; ++context) {
        std::vector<ShapedGlyph> glyphs = Records({40, 41, 42}, {4, 4, 4});
        // The second context starts where the first one's three glyphs of 4 points ended, at 12.
        builder.SetShapedGlyphs(nullptr, 12.0 * context, glyphs.data(), nullptr, context == 1, a,
                                b, c, &mapping, 3, 3);
        builder.SetDrawingStyle(&style, false, false);
        for (int i = 0; i < 3; ++i) builder.WriteGlyph();
        builder.FinishRunWithCluster(0);
        // The records live for one turn of the loop, so the builder is told to let go of them
        // before they are destroyed.
        builder.ClearGlyphs();
    }
    builder.End();
    ASSERT_EQ(line->runs.Count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        InterfacePtr<IWaxRunEngineData> engine(Run(i), IID_IWAXRUNENGINEDATA);
        ASSERT_TRUE(engine);
        EXPECT_EQ(engine->GetEngineGlyphCount(), 3);
        // Counted over the line, not the context: the second run starts at 3.
        EXPECT_EQ(engine->GetFirstEngineIndex(), 3 * i);  // the run's first glyph in the line
        EXPECT_EQ(engine->GetLeastCharacter(), 3 * i);
        EXPECT_EQ(Run(i)->GetRunFlags() & 0x40, 0x40u);
        EXPECT_EQ(host::ClustersOf(Run(i))->size(), 0u);  // the engine keeps its own clusters
    }
    // The contexts' mappings are joined into one for the line, 3 + 3 characters.
    EXPECT_EQ(line->mappedCharacters, 6);
    EXPECT_EQ(line->mapping.size(), 6u);
    // The second character of the second context. Its glyph is number 1 within the context and is
    // stored as 3 + 1, counted from the line's start.
    EXPECT_EQ(line->mapping[4].firstGlyph, 4);
}

TEST_F(WaxBuilder, WhatLaterWorkBringsAssertsThatItIsNotBuilt) {
    std::vector<ShapedGlyph> glyphs = Records({40, 41, 42}, {4, 6, 4});
    const uint32_t flags = kOneSegmentLine;
    builder.Begin(&teLine, &flags);
    builder.BeginSegment(0, 1.0, 0.0, true);
    builder.SetGlyphs(nullptr, 0.0, glyphs.data(), nullptr, true);
    builder.SetDrawingStyle(&style, false, false);
    builder.WriteGlyph();
    builder.FinishRun();
    builder.WriteInlineObject(nullptr);  // no record: no run, but the pen steps past the object
    // The first glyph's 4 points and the object's 6. Its record is stepped over even without an
    // object, so what follows would still stand in the right place.
    EXPECT_DOUBLE_EQ(builder.GetPenX(), 10.0);
    builder.OpenGroup(3, 0.0, 0.0, 0.0);
    builder.OpenGroup(9, 0.0, 0.0, 0.0);  // no group kind: ignored
    // The group is open but no glyph is pending, so this closes nothing.
    builder.FinishRun();
    builder.End();  // finishes the group left open
    std::vector<std::string> messages;
    for (const auto& a : TakeAssertions()) messages.push_back(a.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"ZNTE_WaxBuilder::WriteInlineObject: no object record"}));
    // A group that got no runs is still put into the line when End finishes it.
    ASSERT_EQ(line->runs.Count(), 2);  // the glyph before the object, and the empty group
    EXPECT_EQ(Run(1)->GetRunClass(), kWaxTateChuYokoClass);
}

// Tab stops with leaders at 40, 80 and 120; an empty leader after them.
class LeaderStops : public tqfake::CompositionStyle {
public:
    // The first stop strictly beyond the position, so a tab that starts on a stop goes to the
    // following one. The stops have to be listed in ascending order.
    TE::TabStopRecord GetTabStopAfter(double position) override {
        // The positions are kept so that a test can check where the builder measured a tab from.
        asked.push_back(position);
        for (const TE::TabStopRecord& s : stops)
            if (s.position > position) return s;
        // Past the last stop the record is a default one, which has no leader.
        return TE::TabStopRecord();
    }
    int32_t GetTabStopCount() override { return static_cast<int32_t>(stops.size()); }
    TE::TabStopRecord GetTabStop(int32_t i) override { return stops.at(static_cast<size_t>(i)); }
    static TE::TabStopRecord Stop(double position, std::u32string leader) {
        TE::TabStopRecord s;
        s.position = position;
        s.leaderLength = static_cast<int32_t>(leader.size());
        for (size_t i = 0; i < leader.size(); ++i) s.leader[i] = leader[i];
        return s;
    }
    std::vector<TE::TabStopRecord> stops;
    std::vector<double> asked;
};

// A rebuild request whose line lies in a parcel from x 10 to 310.
class ParcelOf300 : public tqfake::RebuildHelper {
public:
    TE::Rect& GetLineInfo(TE::Rect& out) override {
        // The values are top, left, bottom and right, so the parcel is 310 - 10 = 300 wide.
        out = {0.0, 10.0, 100.0, 310.0};
        return out;
    }
};

// Adds tab stops to the fixture. The builder asks the composition style in the settings for a
// tab's leader, while the tab's width comes from its glyph record.
struct Tabs : WaxBuilder {
    LeaderStops stops;
    void SetUp() override {
        WaxBuilder::SetUp();
        settings.fCompositionStyle = &stops;
    }
    void TearDown() override {
        // The stops are destroyed before the base fixture and its settings, so the pointer to them
        // is taken out first.
        settings.fCompositionStyle = nullptr;
        WaxBuilder::TearDown();
    }
    // "A" then tabs to 40, 80 and 120 (the tab records as wide as the composition made them).
    void WriteTabs(std::vector<ShapedGlyph>& glyphs, int tabs) {
        const uint32_t flags = kOneSegmentLine;
        // Replaces the 100 of SetUp, so that the segment's end lies far beyond the tabs and the
        // fit does not alter their widths.
        line->SetSegmentWidth(300.0, 0);
        builder.Begin(&teLine, &flags);
        builder.BeginSegment(0, 1.0, 0.0, true);
        builder.SetGlyphs(nullptr, 0.0, glyphs.data(), nullptr, true);
        builder.SetDrawingStyle(&style, false, false);
        builder.WriteGlyph();
        // Each tab uses up one record, like a glyph. The records must therefore number the tabs
        // plus the glyph on either side, and the end record.
        for (int i = 0; i < tabs; ++i) builder.WriteTab();
        builder.WriteGlyph();
        builder.FinishRun();
        builder.ClearGlyphs();
        builder.End();
    }
    // "A", a tab 32 wide, "B".
    void WriteOneTab() {
        // The positions are 0, 8, 40 and 48: the tab runs from 8 to the stop at 40.
        std::vector<ShapedGlyph> glyphs = Records({36, 0, 37}, {8, 32, 8});
        WriteTabs(glyphs, 1);
    }
    // Also hands out the cluster's first glyph and glyph count where the caller asks for them.
    double ClusterWidth(int32_t run, int32_t c, int32_t* first = nullptr, int32_t* count = nullptr) const {
        InterfacePtr<IWaxGlyphData> data(Run(run), IID_IWAXGLYPHDATA);
        VXReal w = 0.0;
        data->GetCluster(c, &w, first, count);
        return ToDouble(w);
    }
    // The sum of the advances written, which shows whether a leader run fills its tab without a
    // gap.
    double RunWidth(int32_t run) const {
        double w = 0.0;
        for (const host::WaxGlyph& g : GlyphsOf(run)) w += g.advance;
        return w;
    }
};

TEST_F(Tabs, TabsWithOneLeaderShareARunWhoseClustersAreTheTabs) {
    stops.stops = {LeaderStops::Stop(40, U"."), LeaderStops::Stop(80, U"."), LeaderStops::Stop(120, U".")};
    // The tabs reach from 8 to 40 and from 40 to 80, so together they are 72 wide, and the last
    // glyph brings the pen to 88.
    std::vector<ShapedGlyph> glyphs = Records({36, 0, 0, 37}, {8, 32, 40, 8});
    WriteTabs(glyphs, 2);
    // The tabs share one run because their stops have the same leader.
    ASSERT_EQ(line->runs.Count(), 3);  // "A", the leader run, the last glyph
    InterfacePtr<IWaxGlyphData> data(Run(1), IID_IWAXGLYPHDATA);
    ASSERT_EQ(data->GetClusterCount(), 2);
    EXPECT_DOUBLE_EQ(ToDouble(Run(1)->GetX()), 8.0);
    EXPECT_NEAR(RunWidth(1), 72.0, 1e-4) << "exactly as wide as its tabs";
    int32_t first0 = -1, count0 = 0, first1 = -1, count1 = 0;
    ClusterWidth(1, 0, &first0, &count0);
    ClusterWidth(1, 1, &first1, &count1);
    EXPECT_EQ(first0, 0);
    EXPECT_EQ(first1, count0) << "the clusters cover the glyphs in order";
    EXPECT_EQ(count0 + count1, static_cast<int32_t>(GlyphsOf(1).size()));
    InterfacePtr<IHostFontInstance> font(hostStyle->QueryFontInstance(0));
    // Spaces may stand among the dots, so they are passed over here.
    for (const host::WaxGlyph& g : GlyphsOf(1))
        if (g.glyph != space) {
            EXPECT_EQ(g.glyph, font->GetGlyphForChar('.'));
        }
    EXPECT_DOUBLE_EQ(builder.GetPenX(), 88.0);
    EXPECT_TRUE(TakeAssertions().empty());
}

// Under the Japanese composer a leader run is centred as its leader character's glyph is: a
// slanted leader moves back by what the slant carries its cell's centre.
TEST_F(Tabs, AJapaneseLeaderRunIsCentredByItsLeaderGlyph) {
    settings.fComposerKind = 1;
    host::attributes::AttributeSet::From(hostStyle.get())->Values().skew = 12.0;
    stops.stops = {LeaderStops::Stop(40, U".")};
    WriteOneTab();
    ASSERT_EQ(line->runs.Count(), 3);  // "A", the leader run, "B"
    InterfacePtr<IWaxGlyphData> data(Run(1), IID_IWAXGLYPHDATA);
    VXMatrix m;
    VXReal dx = 0.0, dy = 0.0;
    data->GetRunTransform(&m, &dx, &dy);
    double expected[2] = {0.0, 0.0};
    // The expected offset is computed for the leader's own glyph, the full stop, with the same
    // style.
    ComputeGlyphBoundsOffset(&style, false, style.GetFontInstance(false)->GetGlyphForChar('.'), nullptr, expected,
                             nullptr, nullptr);
    // Without this the comparison below would also pass for a run that was not moved at all.
    EXPECT_NE(expected[0], 0.0);
    EXPECT_DOUBLE_EQ(ToDouble(dx), expected[0]);
    EXPECT_DOUBLE_EQ(ToDouble(dy), expected[1]);
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(Tabs, LeadersThatDifferMakeRunsOfTheirOwn) {
    for (std::u32string second : {std::u32string(U"-"), std::u32string(U".-")}) {
        // Both passes write into the same line, so the first one's runs are removed to keep the
        // counts right.
        line->runs.Clear();
        // In the second pass the leaders are ".." and ".-": equal in length and first character,
        // so the whole leader has to be compared to tell them apart.
        stops.stops = {LeaderStops::Stop(40, U".."), LeaderStops::Stop(80, U"." + second.substr(second.size() - 1))};
        // In the first pass the second stop gets the single "-" instead, which differs from ".."
        // in length as well.
        if (second.size() == 1) stops.stops[1] = LeaderStops::Stop(80, second);
        std::vector<ShapedGlyph> glyphs = Records({36, 0, 0, 37}, {8, 32, 40, 8});
        WriteTabs(glyphs, 2);
        // The glyph before the tabs, a leader run for each tab, and the glyph after them.
        EXPECT_EQ(line->runs.Count(), 4);
        EXPECT_NEAR(RunWidth(1), 32.0, 1e-4);
        EXPECT_NEAR(RunWidth(2), 40.0, 1e-4);
    }
}

TEST_F(Tabs, ATabWithoutALeaderIsASpaceInTheTextRun) {
    // No stops were set, so the stop found for the tab has an empty leader.
    WriteOneTab();
    ASSERT_EQ(line->runs.Count(), 1);
    ASSERT_EQ(GlyphsOf(0).size(), 3u);
    EXPECT_EQ(GlyphsOf(0)[1].glyph, space);
    EXPECT_FLOAT_EQ(GlyphsOf(0)[1].advance, 32.0f);
    // The tab keeps its full width as a space: 8 + 32 + 8.
    EXPECT_DOUBLE_EQ(builder.GetPenX(), 48.0);
}

TEST_F(Tabs, ALeaderOfIgnorablesOnlyAssertsAndLeavesASpace) {
    // A soft hyphen, which is ignorable and leaves nothing to draw.
    stops.stops = {LeaderStops::Stop(40, U"\u00AD")};
    WriteOneTab();
    std::vector<std::string> messages;
    for (const auto& a : TakeAssertions()) messages.push_back(a.message);
    ASSERT_FALSE(messages.empty());
    // How often the assertion is raised is left open; what counts is that no other one appears.
    for (const std::string& m : messages) EXPECT_EQ(m, "ignoreable character in tab leader. Where did this come from?");
    // The space sits in the text's run, as for a tab without a leader.
    EXPECT_EQ(GlyphsOf(0)[1].glyph, space);
}

TEST_F(Tabs, ALeaderThatDoesNotAdvanceIsASpaceAsWideAsTheTab) {
    // A combining mark: visible, but its glyph takes no room, so no number of copies fills the tab.
    InterfacePtr<IHostFontInstance> font(hostStyle->QueryFontInstance(0));
    // The test depends on the font giving this mark no width, so that is checked before anything
    // is written.
    ASSERT_EQ(ToDouble(font->GetGlyphWidth(font->GetGlyphForChar(0x0301))), 0.0);
    stops.stops = {LeaderStops::Stop(40, U"\u0301")};
    WriteOneTab();
    // Unlike a tab without a leader, this one still gets a run of its own, holding a single space.
    ASSERT_EQ(line->runs.Count(), 3);
    ASSERT_EQ(GlyphsOf(1).size(), 1u);
    EXPECT_EQ(GlyphsOf(1)[0].glyph, space);
    EXPECT_FLOAT_EQ(GlyphsOf(1)[0].advance, 32.0f);
    EXPECT_DOUBLE_EQ(builder.GetPenX(), 48.0);
}

TEST_F(Tabs, ABlankLeaderIsNoLeader) {
    // A hair space and a space. Neither would show, so the tab becomes a plain space in the text's
    // run, and no assertion is raised.
    stops.stops = {LeaderStops::Stop(40, U"\u200A ")};
    WriteOneTab();
    EXPECT_TRUE(TakeAssertions().empty());
    EXPECT_EQ(GlyphsOf(0)[1].glyph, space);
}

TEST_F(Tabs, ASpecialTabTakesTheLastStopsLeader) {
    // The stop after the tab's start at 8 is the one at 40, with dots. The hyphen can come only
    // from the last stop, which tells the two lookups apart.
    stops.stops = {LeaderStops::Stop(40, U"."), LeaderStops::Stop(300, U"-")};
    // The special tab is 60 wide by its record, which matches neither stop: the stop provides the
    // leader and not the width.
    std::vector<ShapedGlyph> glyphs = Records({36, 0, 37}, {8, 60, 8});
    const uint32_t flags = kOneSegmentLine;
    line->SetSegmentWidth(300.0, 0);
    builder.Begin(&teLine, &flags);
    builder.BeginSegment(0, 1.0, 0.0, true);
    builder.SetGlyphs(nullptr, 0.0, glyphs.data(), nullptr, true);
    builder.SetDrawingStyle(&style, false, false);
    builder.WriteGlyph();
    builder.WriteSpecialTab();
    builder.WriteGlyph();
    builder.FinishRun();
    builder.End();
    ASSERT_EQ(line->runs.Count(), 3);
    InterfacePtr<IHostFontInstance> font(hostStyle->QueryFontInstance(0));
    EXPECT_NEAR(RunWidth(1), 60.0, 1e-4);
    // The last glyph is a leader character and not a space, so the leader reaches the tab's right
    // end.
    EXPECT_EQ(GlyphsOf(1).back().glyph, font->GetGlyphForChar('-'));
    EXPECT_DOUBLE_EQ(builder.GetPenX(), 76.0);
}

TEST_F(Tabs, RightToLeftShapingDataMeasuresTabsFromTheParcelsRightEdge) {
    ParcelOf300 request;
    settings.fRebuildHelper = &request;
    // The direction is set on the host line itself; the settings' right-to-left flag is left as it
    // was.
    static_cast<IWaxLineDirection*>(line.get())->SetRightToLeft(true);
    // No stop lies beyond the position asked for, so the tab gets no leader. The test is about the
    // position alone.
    stops.stops = {LeaderStops::Stop(100, U".")};
    WriteOneTab();
    // The tab's record at x 8: measured from the right, 300 - 8 - 0 - 0.2.
    ASSERT_FALSE(stops.asked.empty());
    EXPECT_NEAR(stops.asked.front(), 291.8, 1e-9);
    // The request is local to this test while the settings outlive it, so the pointer is cleared
    // before it dangles.
    settings.fRebuildHelper = nullptr;
}

}  // namespace

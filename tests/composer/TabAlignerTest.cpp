// Tab stops and tab alignment: where the text after a tab starts, as line pricing estimates it
// from break nodes and as the leaf places its glyphs, on one made-up line of 10-point characters.

#include "composer/TabAligner.h"

#include "TEUTF16String.h"
#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "shaping/TQGlyphLayout.h"
#include "support/AssertionCapture.h"
#include "support/EngineFakes.h"
#include "support/TEFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kAdvance = 10.0;

// A paragraph's stops, in tab coordinates, and default stops every `interval` after them.
class Stops : public tqfake::CompositionStyle {
public:
    TE::TabStopRecord GetTabStopAfter(double position) override {
        for (const TE::TabStopRecord& s : stops) {
            if (s.position > position) return s;
        }
        TE::TabStopRecord d;
        d.position = (std::floor(position / interval) + 1.0) * interval;
        d.isDefault = true;
        return d;
    }
    int32_t GetTabStopCount() override { return static_cast<int32_t>(stops.size()); }
    TE::TabStopRecord GetTabStop(int32_t i) override { return stops.at(static_cast<size_t>(i)); }

    std::vector<TE::TabStopRecord> stops;
    double interval = 1000.0;
};

class Scanner : public tqfake::ComposeScanner {
public:
    TE::ITextIterator* GetTextIterator(int32_t position) override {
        if (position < 0 || static_cast<size_t>(position) > text.size()) return nullptr;
        iterators.push_back(
            std::make_unique<tqfake::CodePointIterator>(text, static_cast<size_t>(position), text.size()));
        return iterators.back().get();
    }
    std::vector<uint32_t> text;
    std::vector<std::unique_ptr<tqfake::CodePointIterator>> iterators;
};

// The parcel's left edge is at `inset`.
class Helper : public tqfake::RecomposeHelper {
public:
    TE::Rect& GetLineInfo(TE::Rect& out, uint32_t) override {
        out = {0.0, inset, 1000.0, inset + 1000.0};
        return out;
    }
    TE::IComposeScanner* GetComposeScanner() override { return &text; }
    bool IsStartOptionSet() override { return startOption; }
    double inset = 0.0;
    bool startOption = false;
    Scanner text;
};

class Leaf : public TabLeaf {
public:
    uint32_t TabLeafStart() override { return 0; }
    double GetEdgeAdjustedWidth() override { return 0.0; }
    double DistanceToChar(uint32_t c, bool* found) override {
        *found = c == distanceChar;
        return *found ? distance : 0.0;
    }
    uint32_t distanceChar = 0;
    double distance = 0.0;
};

TE::TabStopRecord Stop(double position, uint32_t alignment, uint32_t alignChar = 0x20) {
    TE::TabStopRecord s;
    s.position = position;
    s.alignment = alignment;
    s.alignChar = alignChar;
    return s;
}

class TabAlignment : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        composer.fRecomposeHelper = &helper;
        composer.fCompositionStyle = &stops;
    }
    void TearDown() override {
        LineRecord::Release(line);
        composer.fRecomposeHelper = nullptr;
        composer.fCompositionStyle = nullptr;
        AssertionCapture::TearDown();
    }

    // Segment 0 of the line starts `left` from the parcel's edge, indents included.
    void SetText(const std::u16string& s, double left = 0.0, double width = 300.0, uint16_t lineNumber = 2) {
        text = TE::UTF16String(s);
        helper.text.text.assign(s.begin(), s.end());
        line->fSettings = &composer;
        line->fLineNumber = lineNumber;
        line->SetSegmentCount(1);
        line->Segments()[0].left = helper.inset + left;
        line->Segments()[0].width = width;
        line->Segments()[0].characterCount = static_cast<uint32_t>(s.size());
    }

    // The leaf: every character 10 points but the paragraph end, which takes none.
    std::vector<double> Place(double x = 0.0) {
        layout.fGlyphs.assign(text.CodePointCount() + 1, ShapedGlyph());
        double pen = 0.0;
        for (int64_t i = 0; i <= text.CodePointCount(); ++i) {
            layout.fGlyphs[static_cast<size_t>(i)].SetX(pen);
            if (i < text.CodePointCount()) {
                if (text[i] == 0x09 || text[i] == 0x08) layout.fHasTabs = 1;
                if (text[i] != 0x0D) pen += kAdvance;
            }
        }
        TabAligner::ApplyTabsInContext(&layout, x, &text, line, &leaf);
        std::vector<double> xs;
        for (const ShapedGlyph& g : layout.fGlyphs) xs.push_back(g.GetX());
        return xs;
    }

    // Line pricing: one node after every character, a tab break after each tab; answers where
    // the text after the tab at `tab` starts on the line.
    double Estimate(int32_t tab) {
        TQTable& table = *composer.CurrentTable();
        table.ClearNodes();
        table.RunMetricsTable::Clear();
        RunMetrics metrics;
        BreakNode first;
        LineRecord::AddRef(line);
        BreakNode::SetLineRecord(&first, line);
        table.AppendNode(first, metrics, 1.0, true);
        for (int64_t i = 0; i < text.CodePointCount(); ++i) {
            BreakNode node;
            node.fOffset = static_cast<int16_t>(i + 1);
            node.fWidth = kAdvance * static_cast<double>(i + 1);
            if (text[i] == 0x09) node.fBreakType = BreakType::kTab;
            if (text[i] == 0x08) node.fBreakType = BreakType::kRightIndentTab;
            table.AppendNode(node, metrics, 1.0, true);
        }
        const int32_t end = table.NodeCount() - 1;
        const double x = kAdvance * tab;  // the text before the tab
        return x + TabAligner::AlignOnCharacter(&composer, 0, x, tab + 1, end, line, 0);
    }

    TQ_Composer composer;
    Helper helper;
    Stops stops;
    Leaf leaf;
    TE::UTF16String text;
    TQ_GlyphLayout layout;
    LineRecord* line = new LineRecord();
};

struct TabCase {
    const char* name;
    std::u16string text;  // a tab at index 1
    TE::TabStopRecord stop;
    double leafStart;      // where the leaf places the text after the tab
    double estimateStart;  // where line pricing expects it
};

class TabCases : public TabAlignment, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabCases, TheTextAfterTheTabStartsWhereTheStopSays) {
    const TabCase& c = GetParam();
    stops.stops = {c.stop};
    leaf.distanceChar = '.';
    leaf.distance = 15.0;
    SetText(c.text);
    EXPECT_NEAR(Estimate(1), c.estimateStart, 1e-4);
    EXPECT_NEAR(Place()[2], c.leafStart, 1e-4);
    EXPECT_EQ(line->fTabOverflow, 0) << "only a character-tab line overflows";
}

INSTANTIATE_TEST_SUITE_P(
    EachKindOfStop, TabCases,
    ::testing::Values(
        TabCase{"Left", u"A\t123", Stop(100, 0), 100, 100},
        TabCase{"Right", u"A\t123", Stop(100, 2), 70, 70},
        TabCase{"Centre", u"A\t1234", Stop(100, 1), 80, 80},
        TabCase{"DecimalPoint", u"A\t12.5", Stop(100, 3, '.'), 80, 80},
        // Without a point the last digit ends at the stop.
        TabCase{"DecimalWithoutPoint", u"A\t125", Stop(100, 3, '.'), 70, 70},
        // Letters only: the leaf adds the distance to a point in the contexts that follow; the
        // estimate sees only the segment.
        TabCase{"DecimalLettersOnly", u"A\tab", Stop(100, 3, '.'), 65, 80},
        TabCase{"OnCharacterAtSegmentStart", u"A\t.5", Stop(100, 3, '.'), 100, 100},
        // Beyond the line's end the leaf right-aligns at the end; the estimate lets it run over.
        TabCase{"StopBeyondTheLine", u"A\t123", Stop(400, 0), 270, 400}),
    [](const ::testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

TEST_F(TabAlignment, TheFirstTabOfTheRightTooWideCaseStartsRightAfterTheTab) {
    // With free space 0 the text follows the tab at once (at 100, the tab at 90).
    stops.stops = {Stop(100, 2)};
    SetText(u"AAAAAAAAA\t1234");
    EXPECT_NEAR(Place()[10], 90.0, 1e-4);
    EXPECT_NEAR(Estimate(9), 90.0, 1e-4);
}

// The line's start already holds the indent (frame fitting puts it into segment 0's start):
// both roads count it once, on an indented line and on an indent-to-here line alike.
TEST_F(TabAlignment, AnIndentCountsOnceInTheEstimateAndThePlacement) {
    helper.inset = 5.0;
    stops.stops = {Stop(100, 0)};

    composer.fLeftIndent = 20.0;
    SetText(u"A\tB", 20.0, 280.0);
    EXPECT_NEAR(Estimate(1), 80.0, 1e-4);
    EXPECT_NEAR(Place()[2], 80.0, 1e-4);

    composer.fLeftIndent = 0.0;
    line->fIndentToHere = line->fNextIndentToHere = 30.0;
    line->fIndentBeyondWrap = 1;  // as frame fitting marks a line it starts at the position
    SetText(u"A\tB", 30.0, 270.0);
    EXPECT_NEAR(Estimate(1), 70.0, 1e-4);
    EXPECT_NEAR(Place()[2], 70.0, 1e-4);
}

TEST_F(TabAlignment, AFollowingSegmentMeasuresFromItsOwnStart) {
    stops.stops = {Stop(250, 0)};
    SetText(u"A\tB", 0.0, 100.0);
    line->SetSegmentCount(2);
    line->Segments()[0].width = 100.0;
    line->Segments()[1].left = 150.0;  // from segment 0's start
    line->Segments()[1].width = 150.0;
    line->fSegmentMark = 1;
    line->fSegmentIndex = 1;
    // The stop at 250 lies 100 into the second segment.
    EXPECT_NEAR(Place()[2], 100.0, 1e-4);
    Estimate(1);
    EXPECT_NEAR(TabAligner::AlignOnCharacter(&composer, 0, 10.0, 2, 3, line, 1), 90.0, 1e-4);
}

TEST_F(TabAlignment, AnImplicitStopStandsAtTheStartIndent) {
    composer.fLeftIndent = 36.0;
    stops.interval = 30.0;
    TE::TabStopRecord stop;
    TabAligner::NextTabStop(&stop, &composer, 10.0, 0.0);
    EXPECT_DOUBLE_EQ(stop.position, 36.0) << "even with a default stop closer, at 30";
    EXPECT_EQ(stop.alignment, 0u);

    TabAligner::NextTabStop(&stop, &composer, 36.0 - 1e-8, 0.0);
    EXPECT_DOUBLE_EQ(stop.position, 60.0);

    stops.stops = {Stop(20, 2)};
    TabAligner::NextTabStop(&stop, &composer, 10.0, 0.0);
    EXPECT_DOUBLE_EQ(stop.position, 20.0) << "a stop of the list before the indent stays";
    EXPECT_EQ(stop.alignment, 2u);

    // The offset turns the caller's x into tab coordinates and back.
    TabAligner::NextTabStop(&stop, &composer, 40.0, 15.0);
    EXPECT_DOUBLE_EQ(stop.position, 60.0 - 15.0);
}

TEST_F(TabAlignment, ARightIndentTabAlignsItsTextAtTheLineEnd) {
    SetText(u"A\b123");
    EXPECT_NEAR(Place()[2], 270.0, 1e-4);
    EXPECT_NEAR(Estimate(1), 270.0, 1e-4);
}

TEST_F(TabAlignment, ARightIndentTabFollowedByATabPushesTheEstimatePastTheLine) {
    SetText(u"A\b\tB");
    TQTable& table = *composer.CurrentTable();
    Estimate(1);
    ASSERT_EQ(table.Node(3).fBreakType, BreakType::kTab);
    EXPECT_NEAR(TabAligner::AlignOnCharacter(&composer, 0, 10.0, 2, 3, line, 0), 300.0 + 500.0 - 10.0, 1e-9);
}

TEST_F(TabAlignment, TwoTabsOnOneLineEachReachTheirStop) {
    stops.stops = {Stop(100, 0), Stop(200, 2)};
    SetText(u"A\tBB\tCCC");
    const std::vector<double> xs = Place();
    EXPECT_NEAR(xs[2], 100.0, 1e-4);
    EXPECT_NEAR(xs[5], 170.0, 1e-4);
    EXPECT_NEAR(xs[8], 200.0, 1e-4) << "the end record moves with the last segment";
}

// A first line without tabs whose paragraph's first stop aligns on a character: the whole
// line aligns on it, and only such a line reports a tab overflow.
TEST_F(TabAlignment, ACharacterTabLineAlignsOnTheFirstStopsCharacter) {
    helper.startOption = true;
    stops.stops = {Stop(100, 3, '.')};
    SetText(u"12.5\r", 0.0, 300.0, 1);
    std::vector<double> xs = Place();
    EXPECT_NEAR(xs[2], 100.0, 1e-4);
    EXPECT_EQ(line->fTabOverflow, 0);

    stops.stops = {Stop(290, 3, '.')};
    layout.fHasTabs = 0;
    xs = Place();
    EXPECT_NEAR(xs[4], 300.0, 1e-4) << "placed to end at the segment's end";
    EXPECT_EQ(line->fTabOverflow, 1);
}

TEST_F(TabAlignment, ACharacterTabLineNeedsEveryCondition) {
    stops.stops = {Stop(100, 3, '.')};
    SetText(u"12.5\r", 0.0, 300.0, 1);
    EXPECT_FALSE(TabAligner::IsCharacterTabLine(line, &text, 0, 5, &helper.text)) << "start option clear";
    helper.startOption = true;
    EXPECT_TRUE(TabAligner::IsCharacterTabLine(line, &text, 0, 5, &helper.text));
    EXPECT_FALSE(TabAligner::IsCharacterTabLine(line, &text, 1, 5, &helper.text)) << "not the paragraph start";
    composer.fAlignment = 1;
    EXPECT_FALSE(TabAligner::IsCharacterTabLine(line, &text, 0, 5, &helper.text)) << "centred";
    composer.fAlignment = 0;
    stops.stops = {Stop(100, 2)};
    EXPECT_FALSE(TabAligner::IsCharacterTabLine(line, &text, 0, 5, &helper.text)) << "first stop not on a character";
    stops.stops = {Stop(100, 3, '.')};
    // A line that ends before the paragraph: the paragraph end must come before any tab.
    SetText(u"12.5 6\r", 0.0, 300.0, 1);
    EXPECT_TRUE(TabAligner::IsCharacterTabLine(line, &text, 0, 4, &helper.text));
    SetText(u"12.5 \t6\r", 0.0, 300.0, 1);
    EXPECT_FALSE(TabAligner::IsCharacterTabLine(line, &text, 0, 4, &helper.text));
}

TEST_F(TabAlignment, TheSegmentWidthEndsAtItsLastVisibleCharacter) {
    SetText(u"\tab \u00AD\t");
    Place();
    const ShapedGlyph* g = layout.fGlyphs.data();
    EXPECT_NEAR(TabAligner::TabSegmentWidth(&text, g, 1, 5, nullptr), 20.0, 1e-6);
    EXPECT_NEAR(TabAligner::TabSegmentWidth(&text, g, 3, 5, nullptr), 0.0, 1e-6) << "spaces only";
    EXPECT_NEAR(TabAligner::TabSegmentWidth(&text, g, 0, 0, nullptr), 0.0, 1e-6);
    EXPECT_EQ(TabAligner::FindNextTab(nullptr, 1, &text), 5);
    EXPECT_EQ(TabAligner::FindNextTab(nullptr, 6, &text), 6);
    EXPECT_EQ(TabAligner::FindNextTab(nullptr, 60, &text), 6);
}

TEST_F(TabAlignment, TheFirstTabOfABulletLineMovesTheTextToTheNextStop) {
    stops.stops = {Stop(50, 0)};
    SetText(u"1.\tText");
    layout.fGlyphs.assign(8, ShapedGlyph());
    for (int i = 0; i < 8; ++i) layout.fGlyphs[static_cast<size_t>(i)].SetX(10.0 * i);
    // Left alignment: q = x[tab] + minimum = 20 + 5; the stop at 50 moves the text by 25.
    TabAligner::ApplyFirstTab(&layout, &composer, &text, 0.0, 5.0, 0.0, 1000.0, 0);
    EXPECT_NEAR(layout.fGlyphs[3].GetX(), 30.0 + 25.0, 1e-4);
    EXPECT_NEAR(layout.fGlyphs[2].GetX(), 20.0, 1e-4) << "the tab itself stays";
}

TEST_F(TabAlignment, WidthFromTheAlignCharacterCountsVisibleCharacters) {
    // One node spanning "12.5  " of 60 points: two characters of the four visible come before
    // the point.
    SetText(u"12.5  ");
    TQTable& table = *composer.CurrentTable();
    table.ClearNodes();
    RunMetrics metrics;
    BreakNode a, b;
    b.fOffset = 6;
    b.fWidth = 60.0;
    table.AppendNode(a, metrics, 1.0, true);
    table.AppendNode(b, metrics, 1.0, true);
    EXPECT_NEAR(TabAligner::WidthFromAlignChar(&composer, line, 0, 0, 1, '.'), 60.0 * 2.0 / 4.0, 1e-9);
    EXPECT_NEAR(TabAligner::WidthFromAlignChar(&composer, line, 0, 0, 1, ','), 60.0, 1e-9) << "absent: all";
    EXPECT_NEAR(TabAligner::WidthFromAlignChar(&composer, line, 0, 0, 1, '1'), 0.0, 1e-9) << "nothing before";
}

}  // namespace

namespace {

// Right to left the pen is measured from the parcel's right edge (at 1000 here): a line whose
// segment ends 100 short of it starts at tab coordinate 100.
TEST_F(TabAlignment, RightToLeftTheEstimateMeasuresFromTheParcelsRightEdge) {
    stops.stops = {Stop(150, 0)};
    SetText(u"A\tB", 600.0, 300.0);
    line->fRightToLeft = 1;
    EXPECT_NEAR(Estimate(1), 50.0, 1e-4) << "the text after the tab starts 150 from the right edge";
}

}  // namespace

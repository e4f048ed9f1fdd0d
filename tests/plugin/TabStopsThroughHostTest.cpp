// Tab stops on lines composed and rebuilt through the loaded libtq.so in DejaVu Sans: where the
// text after a tab starts or ends on the rebuilt line, for each kind of stop, and the leader
// written into the tab's run.

#include "support/LoadedModuleFixture.h"

#include "IParagraphComposer.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 0.01;
constexpr double kColumn = 200.0;

// Where the text after the tab must stand on the line (from the column's left edge).
enum class Anchor { kStart, kEnd, kCentre, kPoint };

struct TabCase {
    const char* name;
    std::u16string text;  // "A", a tab, the tab's text and the paragraph end
    host::attributes::TabStopValues stop;
    Anchor anchor;
    double at;
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class TabStops : public tqtest::LoadedModuleFixture {
protected:
    void TearDown() override {
        story.SetText(u"", nullptr, nullptr);
        if (style) style->Release();
        LoadedModuleFixture::TearDown();
    }

    // One line of DejaVu Sans 10, without ligatures, set ragged by the paragraph composer.
    const host::WaxLine* Compose(const std::u16string& text, const host::attributes::TabStopValues& stop,
                                 bool startOption = false) {
        doc.AddToChain(story, frame);
        host::attributes::TextAttributes v;
        v.fontFamily = "DejaVu Sans";
        v.pointSize = 10.0;
        v.ligatures = false;
        v.hyphenationMode = 0;
        v.tabStops = {stop};
        host::attributes::AttributeSet* previous = style;
        style = host::attributes::AttributeSet::Create(v, doc.GetDataBase());
        IVXUnknown* run = static_cast<IDrawingStyleAttributes*>(style);
        story.SetText(text, run, run);
        if (previous) previous->Release();
        InterfacePtr<IParagraphComposer> composer(host::CreateComposer("TQ Composer"));
        host::ComposeSettings settings;
        settings.startOption = startOption;
        EXPECT_TRUE(host::FlowStory(doc, story, composer.get(), settings).complete);
        const auto& lines = doc.GetChain(story)->lines;
        return lines.size() == 1 ? lines[0].get() : nullptr;
    }

    struct Pen {
        std::vector<double> x;        // each glyph's pen x, in line order
        std::vector<double> advance;
        std::vector<int32_t> runOf;
    };
    static Pen PenOf(const host::WaxLine& line) {
        Pen pen;
        for (int32_t r = 0; r < line.runs.Count(); ++r) {
            IWaxRun* run = line.runs.At(r);
            double x = ToDouble(run->GetX());
            for (const host::WaxGlyph& g : *host::GlyphsOf(run)) {
                pen.x.push_back(x);
                pen.advance.push_back(g.advance);
                pen.runOf.push_back(r);
                x += g.advance;
            }
        }
        return pen;
    }

    host::Document doc{"tabs"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Frame& frame = doc.NewFrame(page, host::Rect{0, 0, 200, kColumn}, 1, 0.0);
    host::attributes::AttributeSet* style = nullptr;
};

class TabStopsThroughHost : public TabStops, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabStopsThroughHost, TheTextAfterTheTabStandsWhereTheStopSays) {
    const TabCase& c = GetParam();
    const host::WaxLine* line = Compose(c.text, c.stop);
    ASSERT_TRUE(line);
    const Pen pen = PenOf(*line);
    // Without a leader the tab is one glyph: the tab's text starts at glyph 2, and the paragraph
    // end (a glyph of its own, without advance) stands where the text ends.
    ASSERT_EQ(pen.x.size(), c.text.size());
    const double start = pen.x[2];
    const double end = pen.x.back();
    switch (c.anchor) {
        case Anchor::kStart: EXPECT_NEAR(start, c.at, kTolerance); break;
        case Anchor::kEnd: EXPECT_NEAR(end, c.at, kTolerance); break;
        case Anchor::kCentre: EXPECT_NEAR((start + end) / 2.0, c.at, kTolerance); break;
        case Anchor::kPoint: EXPECT_NEAR(pen.x[c.text.find(u'.')], c.at, kTolerance); break;
    }
    EXPECT_NEAR(pen.x[1] + pen.advance[1], start, kTolerance) << "the tab's glyph reaches the text";
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
}

host::attributes::TabStopValues Stop(double position, int32_t alignment, std::u16string leader = u"") {
    return {position, alignment, U'.', std::move(leader)};
}

INSTANTIATE_TEST_SUITE_P(
    EachKindOfStop, TabStopsThroughHost,
    ::testing::Values(TabCase{"Left", u"A\t123\r", Stop(100, 0), Anchor::kStart, 100},
                      TabCase{"Right", u"A\t123\r", Stop(100, 2), Anchor::kEnd, 100},
                      TabCase{"Centre", u"A\t1234\r", Stop(100, 1), Anchor::kCentre, 100},
                      TabCase{"Decimal", u"A\t12.5\r", Stop(100, 3), Anchor::kPoint, 100},
                      // Without a point the last digit ends at the stop.
                      TabCase{"DecimalWithoutPoint", u"A\t125\r", Stop(100, 3), Anchor::kEnd, 100}),
    [](const ::testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

// A stop beyond the line: the engine's estimate puts the text at the stop, past the line's end,
// so the text after the tab goes to the next line.
TEST_F(TabStops, AStopBeyondTheLineLetsTheEstimateRunOver) {
    Compose(u"A\t123\r", Stop(400, 0));
    const auto& lines = doc.GetChain(story)->lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->characters, 2u) << "the first line ends after the tab";
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
}

// A leader of two characters fills the tab's run from a grid of its pattern, exactly as wide as
// the tab, and the text after it still ends at its right stop.
TEST_F(TabStops, ATwoCharacterLeaderFillsTheTabUpToTheStop) {
    const std::u16string text = u"A\t12\r";
    const host::WaxLine* line = Compose(text, Stop(150, 2, u". "));
    ASSERT_TRUE(line);
    const Pen pen = PenOf(*line);
    ASSERT_GT(pen.x.size(), text.size() + 4) << "the leader writes glyphs of its own";
    // The leader run is the one after the first character's run.
    const int32_t leaderRun = pen.runOf[1];
    double width = 0.0;
    std::size_t after = 1;
    for (; after < pen.x.size() && pen.runOf[after] == leaderRun; ++after) width += pen.advance[after];
    ASSERT_LT(after + 2, pen.x.size());
    EXPECT_NEAR(pen.x[1] + width, pen.x[after], kTolerance) << "the leader run is as wide as the tab";
    EXPECT_NEAR(pen.x.back(), 150.0, kTolerance) << "the text ends at the right stop";
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
}

// With the host's start option, a first line without a tab whose paragraph's first stop aligns
// on a character stands as a whole on that stop; without the option it starts at the edge.
TEST_F(TabStops, ACharacterTabLineStandsOnTheFirstStopsCharacter) {
    const std::u16string text = u"12.5\r";
    const host::WaxLine* line = Compose(text, Stop(100, 3), true);
    ASSERT_TRUE(line);
    EXPECT_NEAR(PenOf(*line).x[2], 100.0, kTolerance) << "the point stands at the stop";
    doc.GetChain(story)->lines.clear();
    line = Compose(text, Stop(100, 3), false);
    ASSERT_TRUE(line);
    EXPECT_NEAR(PenOf(*line).x[0], 0.0, kTolerance) << "without the option the line starts at the edge";
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
}

}  // namespace

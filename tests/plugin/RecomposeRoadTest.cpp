// A recompose request for a real story in a real frame, handed to a composer object: it reaches
// the engine through the recompose helper, the engine breaks the paragraph, fits its lines into
// the frame's bands and hands them back as host wax lines. The break candidates come from scripted
// contexts planted in each table's root, so that widths and break types are exactly known; the
// paragraphs of real text through the same road are in EndToEndTest.

#include "attributes/AttributeSet.h"
#include "layout/ComposeRequest.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "plugin/ParagraphComposerImpl.h"
#include "support/EngineFakes.h"

#include "support/GlobalScopes.h"
#include "support/HostDocumentFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

using tqtest::HostDocumentFixture;

using tqfake::ScriptedHostComposer;

struct RecomposeRoad : HostDocumentFixture {
    tqfake::BreakScript source;
    void SetUp() override {
        HostDocumentFixture::SetUp();
        // "First paragraph here.\r": words of 6, 10 and 5 characters, 6 points a character.
        source.breaks = {{6, 0, 0, 36.0}, {16, 0, 0, 96.0}, {22, BreakType::kParagraphEnd, 0, 126.0}};
        source.leading = 14.0;
    }
    // The host's text flow asks for every new line to be rebuilt; a line that starts or ends
    // inside a hyphenated word meets the hyphenated line edges, which are not built yet. Any
    // other assertion is a failure.
    void ExpectOnlyPendingAssertions() {
        for (auto& a : TakeAssertions()) {
            if (a.message != "Context_BaseText::ApplyLineStartHyphenation: not built yet" &&
                a.message != "Context_BaseText::ApplyLineEndHyphenation: not built yet")
                ADD_FAILURE() << a.message;
        }
    }
    std::vector<host::WaxLineRef> Compose(ParagraphComposerImpl& composer, int32_t start,
                                          const host::ComposeSettings& settings = {}) {
        host::ComposeRequest request(doc, *chain, start, settings);
        composer.Recompose(&request);
        return request.AddedLines();
    }
};

TEST_F(RecomposeRoad, AParagraphComesBackAsLinesInTheFrame) {
    ScriptedHostComposer composer(source);
    const auto lines = Compose(composer, 0);
    // 126 points of text in a 140-point column: one line on the first baseline.
    ASSERT_EQ(lines.size(), 1u);
    const host::WaxLine& line = *lines[0];
    EXPECT_EQ(line.textStart, 0);
    EXPECT_EQ(line.characters, 22u);
    EXPECT_EQ(line.parcelKey, FirstKey());
    EXPECT_TRUE(line.firstBaselineMark);
    ASSERT_EQ(line.segments.size(), 1u);
    EXPECT_DOUBLE_EQ(line.segments[0].left, 50.0);
    EXPECT_DOUBLE_EQ(line.segments[0].width, 140.0);
    EXPECT_EQ(line.segments[0].characters, 22u);
    EXPECT_DOUBLE_EQ(line.segments[0].textWidth, 126.0);
    EXPECT_FALSE(line.segmentMark);
    EXPECT_GE(line.fitnessClass, 1u);
    EXPECT_LE(line.fitnessClass, 4u);
}

TEST_F(RecomposeRoad, AWrapSplitsTheLineAndEveryComposerSetsIt) {
    page.wraps.push_back({host::Rect{100, 110, 160, 130}, 0.0});  // in the middle of the first column
    source.breaks = {{6, 0, 0, 30.0}, {16, 0, 0, 80.0}, {22, BreakType::kParagraphEnd, 0, 110.0}};
    ScriptedHostComposer japanese(source, 1, 0);
    ScriptedHostComposer complex(source, 3, 0);
    ScriptedHostComposer single(source, 0, 1);
    ScriptedHostComposer standard(source);
    for (ScriptedHostComposer* composer : {&standard, &single,
                                            &japanese,
                                            &complex}) {
        const auto lines = Compose(*composer, 0);
        ASSERT_FALSE(lines.empty());
        const host::WaxLine& first = *lines[0];
        // The bands left and right of the wrap are the line's two segments.
        ASSERT_EQ(first.segments.size(), 2u);
        EXPECT_TRUE(first.segmentMark);
        EXPECT_DOUBLE_EQ(first.segments[0].left, 50.0);
        EXPECT_DOUBLE_EQ(first.segments[0].width, 60.0);
        EXPECT_DOUBLE_EQ(first.segments[1].left, 80.0);  // from the line's start
        EXPECT_DOUBLE_EQ(first.segments[1].width, 60.0);
        uint32_t characters = 0;
        for (const host::WaxSegment& segment : first.segments) characters += segment.characters;
        EXPECT_EQ(characters, first.characters);
    }
    ExpectOnlyPendingAssertions();
}

TEST_F(RecomposeRoad, LinesGoOnInTheNextColumnAndTheNextFrameWhenTheFirstIsFull) {
    // Sixty-three words of 30 points and one of 200: four words a line, 14 points a line in
    // columns 100 points high, and a second frame in the chain on a page of its own.
    host::Page& second = doc.NewPage(host::PageSide::kLeft);
    host::Frame& next = doc.NewFrame(second, host::Rect{100, 50, 200, 190}, 1, 0.0);
    doc.AddToChain(story, next);
    source.breaks.clear();
    double x = 0.0;
    for (int16_t i = 1; i <= 64; ++i) {
        x += i == 10 ? 200.0 : 30.0;
        source.breaks.push_back({static_cast<int16_t>(i * 6), i == 64 ? BreakType::kParagraphEnd : BreakType::kOrdinary,
                                 0, x});
    }
    std::u16string text(384, u'x');
    text.back() = u'\r';
    story.SetText(text, &body, &body);
    ScriptedHostComposer composer(source);
    const auto lines = Compose(composer, 0);
    ASSERT_GT(lines.size(), 14u);
    const uint32_t third = next.GetParcels()[0].key;
    uint32_t parcel = FirstKey();
    double y = 0.0;
    int changes = 0;
    for (const host::WaxLineRef& line : lines) {
        if (line->parcelKey != parcel) {
            // A new parcel: its first line stands on its top, marked as such.
            EXPECT_TRUE(line->firstBaselineMark);
            EXPECT_EQ(line->parcelKey, parcel == FirstKey() ? SecondKey() : third);
            parcel = line->parcelKey;
            y = 0.0;
            ++changes;
        }
        EXPECT_GT(line->y, y);
        EXPECT_LE(line->y, 200.0 + 0.001);
        y = line->y;
        // Fitness class 5 exactly for the line longer than its measure: the one of the 200-point
        // word, which no band of the column can hold.
        double natural = 0.0;
        for (const host::WaxSegment& segment : line->segments) natural += segment.textWidth;
        EXPECT_EQ(line->fitnessClass == 5, natural > line->segments[0].width + 0.001) << line->textStart;
    }
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(parcel, third);
    TakeAssertions();
}

// Words of random widths, five characters and a space each, ending the paragraph; the story holds
// as many characters.
void ScriptWords(tqfake::BreakScript& source, host::Story& story, IVXUnknown* style, int words,
                 unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> width(12, 60);
    source.breaks.clear();
    double x = 0.0;
    for (int i = 1; i <= words; ++i) {
        x += width(random);
        source.breaks.push_back(
            {static_cast<int16_t>(i * 6), i == words ? BreakType::kParagraphEnd : BreakType::kOrdinary, 0, x});
    }
    std::u16string text(static_cast<std::size_t>(words * 6), u'x');
    text.back() = u'\r';
    story.SetText(text, style, style);
}

double SquaredShortfallButLast(const host::TextChain& chain) {
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < chain.lines.size(); ++i) {
        for (const host::WaxSegment& segment : chain.lines[i]->segments) {
            const double shortfall = segment.width - segment.textWidth;
            sum += shortfall * shortfall;
        }
    }
    return sum;
}

TEST_F(RecomposeRoad, TotalFitRagsNoWorseThanGreedyAndComposesTheSameLinesTwice) {
    int better = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        ScriptWords(source, story, &body, 24, seed);
        ScriptedHostComposer paragraph(source);
        ScriptedHostComposer single(source, 0, 1);
        host::ComposeSettings lineByLine;
        lineByLine.singleLine = true;
        ASSERT_TRUE(host::FlowStory(doc, story, &single, lineByLine).complete) << seed;
        const double greedy = SquaredShortfallButLast(*chain);
        chain->lines.clear();
        ASSERT_TRUE(host::FlowStory(doc, story, &paragraph).complete) << seed;
        const double total = SquaredShortfallButLast(*chain);
        EXPECT_LE(total, greedy + 1e-9) << seed;
        if (total < greedy - 1e-9) ++better;

        // Again, through the master cache's copy of the stored table: the same lines.
        std::vector<std::pair<int32_t, double>> first;
        for (const host::WaxLineRef& line : chain->lines) first.push_back({line->textStart, line->y});
        chain->lines.clear();
        ASSERT_TRUE(host::FlowStory(doc, story, &paragraph).complete) << seed;
        std::vector<std::pair<int32_t, double>> second;
        for (const host::WaxLineRef& line : chain->lines) second.push_back({line->textStart, line->y});
        EXPECT_EQ(first, second) << seed;
        chain->lines.clear();
    }
    EXPECT_GT(better, 0);
    ExpectOnlyPendingAssertions();
}

TEST_F(RecomposeRoad, ALineTooNarrowForItsTextMovesDownBelowTheWrap) {
    // The wrap leaves 20 points beside it at the column's top: the first word of 60 points
    // cannot stand there and goes below it.
    page.wraps.push_back({host::Rect{95, 70, 130, 200}, 0.0});
    source.breaks = {{6, 0, 0, 60.0}, {22, BreakType::kParagraphEnd, 0, 120.0}};
    ScriptedHostComposer composer(source);
    const auto lines = Compose(composer, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_GT(lines[0]->y, 130.0);
    ASSERT_EQ(lines[0]->segments.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0]->segments[0].left, 50.0);
}

}  // namespace

namespace {

TEST_F(RecomposeRoad, TotalFitMovesAHyphenAwayFromTheEndOfAColumn) {
    // Words of 30 points, four to a line of the 140-point column, seven lines to the column;
    // the 28th word, the last of the column's last line, ends at a hyphenation point.
    source.breaks.clear();
    for (int16_t i = 1; i <= 40; ++i) {
        const uint8_t type = i == 40 ? BreakType::kParagraphEnd : i == 28 ? BreakType::kHyphenationPoint : 0;
        source.breaks.push_back({static_cast<int16_t>(i * 6), type, 0, 30.0 * i});
    }
    host::attributes::TextAttributes values;
    values.avoidParcelEndHyphen = true;
    auto* attributes = host::attributes::AttributeSet::Create(values, doc.GetDataBase());
    IVXUnknown* run = static_cast<IDrawingStyleAttributes*>(attributes);
    std::u16string text(240, u'x');
    text.back() = u'\r';
    story.SetText(text, run, run);
    attributes->Release();

    // Both policies: total fit breaks the paragraph again with the penalty in force; the greedy
    // policy sets the line after the hyphen too, and ends the line before it earlier when that
    // line lands in the next column.
    ScriptedHostComposer paragraph(source);
    ScriptedHostComposer single(source, 0, 1);
    for (ScriptedHostComposer* composer : {&paragraph, &single}) {
        host::ComposeSettings settings;
        settings.singleLine = composer == &single;
        chain->lines.clear();
        ASSERT_TRUE(host::FlowStory(doc, story, composer, settings).complete);
        const host::WaxLine* lastOfColumn = nullptr;
        for (const host::WaxLineRef& line : chain->lines)
            if (line->parcelKey == FirstKey()) lastOfColumn = line.get();
        ASSERT_NE(lastOfColumn, nullptr);
        EXPECT_FALSE(lastOfColumn->hyphenated) << settings.singleLine;
        EXPECT_NE(lastOfColumn->TextEnd(), 168) << settings.singleLine;
    }
    ExpectOnlyPendingAssertions();
}

}  // namespace

namespace {

// Random candidates, frames and wraps through every composer: the flow always ends, and every
// line it sets has finite geometry and characters within the text.
TEST_F(RecomposeRoad, RandomParagraphsAndFramesNeverBreakTheFlow) {
    std::mt19937 random(4242);
    auto uniform = [&random](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const uint8_t types[] = {0, 0, 0, 0, BreakType::kHyphenationPoint, BreakType::kHyphenBit, BreakType::kTab,
                             BreakType::kIndentToHere, BreakType::kLineEnd, BreakType::kRightIndentTab};
    const uint32_t flags[] = {0, 0, 0, BreakFlag::kNoBreakHere, BreakFlag::kNoBreakBefore, BreakFlag::kZeroInlineValue,
                              BreakFlag::kFlushSpace, BreakFlag::kKinsoku};
    for (int round = 0; round < 60; ++round) {
        host::Document d("random");
        host::Story& s = d.NewStory();
        host::Page& p = d.NewPage(host::PageSide::kLeft);
        const double width = uniform(-20.0, 300.0);
        host::Frame& f = d.NewFrame(p, host::Rect{0, 0, uniform(0.0, 200.0), width}, 1 + pick(3), uniform(0, 30));
        d.AddToChain(s, f);
        for (int w = pick(3); w > 0; --w) {
            p.wraps.push_back({host::Rect{uniform(0, 150), uniform(-20, 250), uniform(0, 250), uniform(0, 300)}, uniform(0, 5)});
        }
        source.breaks.clear();
        int16_t at = 0;
        double x = 0.0;
        const int count = 1 + pick(30);
        for (int i = 1; i <= count; ++i) {
            at = static_cast<int16_t>(at + 1 + pick(9));
            x += pick(10) == 0 ? uniform(0.0, 500.0) : uniform(0.0, 60.0);
            const uint8_t type = i == count ? BreakType::kParagraphEnd : types[pick(10)];
            source.breaks.push_back({at, type, flags[pick(8)], x});
        }
        host::attributes::TextAttributes values;
        values.alignment = pick(9);
        values.firstLineIndent = uniform(-20, 40);
        values.leftIndent = uniform(0, 30);
        values.avoidParcelEndHyphen = pick(2) == 1;
        auto* attributes = host::attributes::AttributeSet::Create(values, d.GetDataBase());
        IVXUnknown* run = static_cast<IDrawingStyleAttributes*>(attributes);
        std::u16string text(static_cast<std::size_t>(at), u'x');
        text.back() = u'\r';
        s.SetText(text, run, run);
        attributes->Release();

        const int which = pick(6);
        std::unique_ptr<ParagraphComposerImpl> composer;
        switch (which) {
            case 0: composer = std::make_unique<ScriptedHostComposer>(source, 0, 0); break;
            case 1: composer = std::make_unique<ScriptedHostComposer>(source, 0, 1); break;
            case 2: composer = std::make_unique<ScriptedHostComposer>(source, 1, 0); break;
            case 3: composer = std::make_unique<ScriptedHostComposer>(source, 1, 1); break;
            case 4: composer = std::make_unique<ScriptedHostComposer>(source, 3, 0); break;
            default: composer = std::make_unique<ScriptedHostComposer>(source, 3, 1); break;
        }
        host::ComposeSettings settings;
        settings.singleLine = which % 2 == 1;
        host::FlowStory(d, s, composer.get(), settings);
        int32_t characters = 0;
        for (const host::WaxLineRef& line : d.GetChain(s)->lines) {
            characters += static_cast<int32_t>(line->characters);
            EXPECT_TRUE(std::isfinite(line->y)) << round;
            for (const host::WaxSegment& segment : line->segments) {
                EXPECT_TRUE(std::isfinite(segment.width) && std::isfinite(segment.left)) << round;
                EXPECT_TRUE(std::isfinite(segment.textWidth) && std::isfinite(segment.justifiedWidth)) << round;
            }
        }
        EXPECT_LE(characters, s.GetLength()) << round;
        TakeAssertions();
    }
}

}  // namespace

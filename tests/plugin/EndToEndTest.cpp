// Paragraphs of English text composed end to end through the stand-in host: the compose contexts
// read and shape the story (DejaVu Sans through the real glyph layout), the policies break it,
// frame fitting sets the lines into the frame's bands and emission hands them back as host wax
// lines.

#include "attributes/AttributeSet.h"
#include "composer/LinePrice.h"
#include "composer/TQTable.h"
#include "composer/TQTableEdit.h"
#include "composer/TQTableMasterCache.h"
#include "layout/ComposeRequest.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "plugin/ParagraphComposerImpl.h"
#include "support/EngineFakes.h"
#include "support/GlobalScopes.h"
#include "znte/ZNTEComposeHelpers.h"

#include "InterfacePtr.h"
#include "core/Session.h"
#include "layout/Document.h"
#include "hyphenation/Hyphenator.h"
#include "hyphenation/Languages.h"
#include "support/AssertionCapture.h"

#include <gtest/gtest.h>

#include <cmath>

#include <unicode/uchar.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const char16_t kProse[] =
    u"Composition sets each paragraph as a whole: it weighs every place where a line may end, prices "
    u"the lines between them, and keeps the sequence whose total price is lowest.\r"
    u"A greedy composer fills each line in turn and never looks back, which is quick but leaves "
    u"ragged edges where a better break earlier on would have balanced them.\r"
    u"Narrow columns show the difference most clearly, since every word that does not fit moves the "
    u"whole rest of the paragraph along by one place.\r";

// Every story reads as this one to the table cache, so that a composed paragraph is stored and
// found again.
constexpr VXUID kOneStory = 4242;
bool ResolveOneStory(TE::IComposeScanner*, TE::ICompositionStyle*, TQTableEdit::StoryBinding* out) {
    out->story = UIDRef(nullptr, kOneStory);
    out->strandUID = kOneStory + 1;
    return true;
}

class EndToEnd : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        doc.AddToChain(story, frame);
        chain = doc.GetChain(story);
    }
    void TearDown() override {
        story.SetText(u"", nullptr, nullptr);
        for (auto* s : styles) s->Release();
        TQ_Composer::DeleteCachedComposer();
        AssertionCapture::TearDown();
    }
    // DejaVu Sans at 10 points on a leading of 12; without hyphenation (no word is long enough
    // for it) unless asked for.
    IVXUnknown* Style(int32_t alignment, bool hyphenate = false, const char* language = nullptr) {
        host::attributes::TextAttributes values;
        // Hyphenation mode 2: each language through its own patterns.
        if (hyphenate) values.hyphenationMode = 2;
        else values.minimumWordLength = 10000;
        if (language) values.language = language;
        values.fontFamily = "DejaVu Sans";
        values.pointSize = 10.0;
        values.autoLeading = false;
        values.leading = 12.0;
        values.alignment = alignment;
        styles.push_back(host::attributes::AttributeSet::Create(values, doc.GetDataBase()));
        return static_cast<IDrawingStyleAttributes*>(styles.back());
    }
    void SetText(const std::u16string& text, int32_t alignment = 0, bool hyphenate = false,
                 const char* language = nullptr) {
        IVXUnknown* style = Style(alignment, hyphenate, language);
        story.SetText(text, style, style);
    }
    // The rebuild of every new line comes with its own issue; any other assertion is a failure.
    void ExpectOnlyPendingAssertions() {
        for (auto& a : TakeAssertions()) {
            if (a.message != "ParagraphComposer::RebuildLine: not built yet") {
                ADD_FAILURE() << a.message << " " << a.file << ":" << a.line;
            }
        }
    }
    std::u16string TextOf(const host::WaxLine& line) const {
        return story.GetText().substr(static_cast<std::size_t>(line.textStart), line.characters);
    }
    // The lines of the chain: start, characters and baseline.
    std::vector<std::tuple<int32_t, uint32_t, double>> Lines() const {
        std::vector<std::tuple<int32_t, uint32_t, double>> out;
        for (const host::WaxLineRef& line : chain->lines) out.emplace_back(line->textStart, line->characters, line->y);
        return out;
    }

    host::SessionScope session;
    host::Document doc{"end to end"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    // One column 150 points wide and 600 high.
    host::Frame& frame = doc.NewFrame(page, host::Rect{100, 50, 700, 200}, 1, 0.0);
    void CompareWithExhaustiveSearch(const std::vector<std::u16string>& paragraphs, bool hyphenate, int* exact,
                                     int* hyphenationPoints = nullptr, uint32_t composerKind = 0);

    host::TextChain* chain = nullptr;
    std::vector<host::attributes::AttributeSet*> styles;
};

// Flows the whole story through "TQ Composer" or, line by line, through "TQ Single".
host::FlowResult FlowWith(bool single, host::Document& d, host::Story& s) {
    ParagraphComposerImpl paragraph(nullptr);
    SinglelineComposer greedy(nullptr);
    host::ComposeSettings settings;
    settings.singleLine = single;
    d.GetChain(s)->lines.clear();
    return host::FlowStory(d, s, single ? static_cast<ParagraphComposerImpl*>(&greedy) : &paragraph, settings);
}

double SquaredShortfallButLast(const host::TextChain& chain, const host::Story& story) {
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < chain.lines.size(); ++i) {
        const host::WaxLine& line = *chain.lines[i];
        // Paragraph ends are priced as last lines.
        if (story.GetText()[static_cast<std::size_t>(line.textStart + static_cast<int32_t>(line.characters) - 1)] == u'\r')
            continue;
        for (const host::WaxSegment& segment : line.segments) {
            const double shortfall = segment.width - segment.textWidth;
            sum += shortfall * shortfall;
        }
    }
    return sum;
}

TEST_F(EndToEnd, BothComposersSetEnglishParagraphsIntoTheSameFrame) {
    for (int32_t alignment : {0, 3}) {
        SetText(kProse, alignment);
        double shortfall[2] = {0.0, 0.0};
        for (bool single : {false, true}) {
            const host::FlowResult flow = FlowWith(single, doc, story);
            ASSERT_TRUE(flow.complete) << alignment << single;
            EXPECT_EQ(flow.paragraphs, 3);
            ASSERT_GT(chain->lines.size(), 9u);
            // The lines cover the text in order, each on a baseline below the one before, within
            // the column, and break after a space or at a paragraph end.
            int32_t at = 0;
            double y = 0.0;
            for (const host::WaxLineRef& line : chain->lines) {
                EXPECT_EQ(line->textStart, at);
                at += static_cast<int32_t>(line->characters);
                EXPECT_GT(line->y, y);
                y = line->y;
                EXPECT_EQ(line->parcelKey, frame.GetParcels()[0].key);
                ASSERT_EQ(line->segments.size(), 1u);
                const host::WaxSegment& segment = line->segments[0];
                EXPECT_DOUBLE_EQ(segment.left, 50.0);
                EXPECT_DOUBLE_EQ(segment.width, 150.0);
                const std::u16string text = TextOf(*line);
                EXPECT_TRUE(text.back() == u' ' || text.back() == u'\r') << alignment << single;
                // A ragged line stays inside its measure; a justified one may exceed it by what
                // its spaces can shrink, and is then of class 5 only beyond that.
                if (alignment == 0) {
                    EXPECT_LE(segment.textWidth, segment.width + 1e-9);
                    EXPECT_LT(line->fitnessClass, 5u);
                } else {
                    EXPECT_LE(segment.textWidth, segment.width * 1.05);
                }
                EXPECT_GT(segment.textWidth, 0.0);
            }
            EXPECT_EQ(at, story.GetLength());
            shortfall[single ? 1 : 0] = SquaredShortfallButLast(*chain, story);
        }
        // Ragged, the total fit leaves no more white at the line ends than the greedy policy.
        if (alignment == 0) {
            EXPECT_LE(shortfall[0], shortfall[1] + 1e-9);
        }
    }
    ExpectOnlyPendingAssertions();
}

// Composes each small ragged paragraph with the paragraph composer of the kind and compares its
// total price with an exhaustive search over every break sequence; counts in `exact` the
// paragraphs that met the optimum exactly.
void EndToEnd::CompareWithExhaustiveSearch(const std::vector<std::u16string>& paragraphs, bool hyphenate,
                                           int* exactOut, int* hyphenationPoints, uint32_t composerKind) {
    int& exact = *exactOut;
    exact = 0;
    int points = 0;
    for (const std::u16string& text : paragraphs) {
        SCOPED_TRACE(std::string(text.begin(), text.end()) + (composerKind == 1 ? " (J)" : ""));
        SetText(text, 0, hyphenate);
        tqfake::WatchedComposer composer(composerKind, 0);
        std::set<std::pair<int32_t, int32_t>> priced;
        bool finished = false;
        std::vector<int32_t> path;
        composer.onBegin = [&](TQ_Composer* c) {
            c->fOnLinePriced = [&](int32_t from, int32_t to) { priced.insert({from, to}); };
        };
        composer.onFinish = [&](TQ_Composer* c, int32_t last) {
            c->fOnLinePriced = nullptr;
            TQTable& table = *c->CurrentTable();
            ASSERT_EQ(last, table.NodeCount() - 1);
            ASSERT_GE(last, 8);
            ASSERT_LE(last, 16);
            finished = true;
            for (int32_t k = 1; k <= last; ++k) points += table.Node(k).fBreakType == BreakType::kHyphenationPoint;
            const double total = table.Node(last).fCost;
            for (int32_t at = last; at > 0; at = table.Node(at).fLink) path.insert(path.begin(), at);
            // The price of one line after a start of no cost.
            auto demerits = [&](int32_t from, int32_t to) {
                c->EmptyLineCostMemo();
                const double saved = table.Node(from).fCost;
                table.Node(from).fCost = 0.0;
                const double d = c->LineCost(from, to, nullptr, nullptr);
                table.Node(from).fCost = saved;
                c->EmptyLineCostMemo();
                return d;
            };
            std::vector<std::vector<double>> d(static_cast<std::size_t>(last + 1),
                                               std::vector<double>(static_cast<std::size_t>(last + 1)));
            for (int32_t i = 0; i < last; ++i)
                for (int32_t j = i + 1; j <= last; ++j) d[i][j] = demerits(i, j);
            double best = LinePrice::kImpossible;
            std::vector<int32_t> bestPath;
            for (uint32_t mask = 0; mask < (1u << (last - 1)); ++mask) {
                double cost = 0.0;
                int32_t from = 0;
                std::vector<int32_t> p;
                for (int32_t k = 1; k <= last; ++k) {
                    if (k < last && !(mask & (1u << (k - 1)))) continue;
                    cost += d[from][k];
                    from = k;
                    p.push_back(k);
                }
                if (cost < best) {
                    best = cost;
                    bestPath = p;
                }
            }
            EXPECT_GE(total, best * (1.0 - 1e-12));
            bool sawOptimum = true;
            int32_t from = 0;
            for (int32_t to : bestPath) {
                sawOptimum = sawOptimum && priced.count({from, to}) > 0;
                from = to;
            }
            if (sawOptimum) {
                ++exact;
                EXPECT_NEAR(total, best, 1e-9 * std::max(1.0, best));
            }
            // The cost at the last node is the sum of the path's lines, each priced again after
            // its predecessor on the path (which also leaves every record of the path as it was).
            double sum = 0.0;
            from = 0;
            for (int32_t to : path) {
                sum += demerits(from, to);
                from = to;
            }
            EXPECT_NEAR(total, sum, 1e-9 * std::max(1.0, sum));
        };
        host::ComposeRequest request(doc, *chain, 0);
        ZNTE_RecomposeHelper helper(&request);
        ASSERT_TRUE(composer.Recompose(&helper));
        ASSERT_TRUE(finished);
        // The emitted lines are the path's: one per node, ending where its node ends.
        const auto lines = request.AddedLines();
        ASSERT_EQ(lines.size(), path.size());
        int32_t end = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(lines[k]->textStart, end);
            end += static_cast<int32_t>(lines[k]->characters);
            // A Japanese line may pass the measure by what its spaces can give (class 4).
            if (composerKind != 1) {
                EXPECT_LE(lines[k]->segments[0].textWidth, 150.0 + 1e-9) << k;
            } else if (lines[k]->segments[0].textWidth > 150.0 + 1e-9) {
                EXPECT_EQ(lines[k]->fitnessClass, 4u) << k;
            }
        }
        EXPECT_EQ(end, story.GetLength());
    }
    if (hyphenationPoints) *hyphenationPoints = points;
    ExpectOnlyPendingAssertions();
}

// Small ragged paragraphs in a plain column tall enough for every break sequence, without hyphens
// or indent-to-here characters: a line's price depends on its two end nodes alone. Set by "TQ
// Composer" and by "TQ Composer J" (whose demerits price the same breaks by its own rules).
TEST_F(EndToEnd, TotalFitOnRealTextAgainstAnExhaustiveSearch) {
    const std::vector<std::u16string> paragraphs = {
        u"Every line of this paragraph ends where the total price of its lines is lowest.\r",
        u"Short words and long ones share the narrow column without a single hyphen.\r",
        u"The quick brown fox jumps over the lazy dog beside the quiet river bank.\r",
        u"Good composition balances each line against its neighbours in a paragraph.\r",
        u"Ragged margins still look best when no line is much shorter than the rest.\r",
        u"A narrow column holds only a few words of this text on each of its lines.\r",
    };
    int exact = 0;
    CompareWithExhaustiveSearch(paragraphs, false, &exact);
    RecordProperty("exact", exact);
    EXPECT_GE(exact, 4);
    CompareWithExhaustiveSearch(paragraphs, false, &exact, nullptr, 1);
    RecordProperty("exactJ", exact);
    EXPECT_GE(exact, 4);
}

// With hyphenation on, one short hyphenatable word in each paragraph (every other word is too
// short for it, and no dash): no sequence holds two hyphen-ended lines, so a line's price still
// depends on its two end nodes alone.
TEST_F(EndToEnd, TotalFitWithOneHyphenatableWordAgainstAnExhaustiveSearch) {
    const std::vector<std::u16string> paragraphs = {
        u"We set this text in a box to see the pattern it has.\r",
        u"One long word may end a line with a hyphen if it must.\r",
        u"Each line of this text is set so that the columns stay even.\r",
        u"Now and then a long word such as composer ends a line.\r",
        u"Set it in a box and the number of ways to do so may grow.\r",
        u"If a word is too wide to fit, it may part at a syllable.\r",
    };
    int exact = 0, points = 0;
    CompareWithExhaustiveSearch(paragraphs, true, &exact, &points);
    EXPECT_GE(points, static_cast<int>(paragraphs.size())) << "each paragraph's word gives a point";
    RecordProperty("exact", exact);
    EXPECT_GE(exact, 4);
}

TEST_F(EndToEnd, ComposingAgainFromTheStoredTableGivesTheSameLines) {
    tqtest::StoryResolverScope resolver(&ResolveOneStory);
    tqfake::MasterCacheFactoryScope masterCacheFactory;
    InterfacePtr<ITQTableMasterCache> cache(QueryMasterCache());
    ASSERT_TRUE(cache);
    cache->Clear();
    SetText(kProse, 3);
    ParagraphComposerImpl composer(nullptr);
    ASSERT_TRUE(host::FlowStory(doc, story, &composer).complete);
    const auto fresh = Lines();
    const host::ParagraphSpan first = story.GetParagraph(0);
    TQTable* stored = cache->Find(UIDRef(nullptr, kOneStory), RangeData(first.start, first.start + first.length));
    ASSERT_NE(stored, nullptr);

    // From the stored table: its nodes are copied, nothing new is stored.
    chain->lines.clear();
    ASSERT_TRUE(host::FlowStory(doc, story, &composer).complete);
    EXPECT_EQ(Lines(), fresh);
    EXPECT_EQ(cache->Find(UIDRef(nullptr, kOneStory), RangeData(first.start, first.start + first.length)), stored);

    // And without the cache, measured again: the same lines.
    cache->Clear();
    chain->lines.clear();
    ASSERT_TRUE(host::FlowStory(doc, story, &composer).complete);
    EXPECT_EQ(Lines(), fresh);
    cache->Clear();
    ExpectOnlyPendingAssertions();
}

TEST_F(EndToEnd, LinesGoOnInTheNextFrameOfTheChain) {
    // A first frame of five lines, a second on a page of its own.
    host::Document d("chain");
    host::Story& s = d.NewStory();
    host::Frame& small = d.NewFrame(d.NewPage(host::PageSide::kRight), host::Rect{100, 50, 160, 200}, 1, 0.0);
    host::Frame& next = d.NewFrame(d.NewPage(host::PageSide::kLeft), host::Rect{100, 50, 700, 200}, 1, 0.0);
    d.AddToChain(s, small);
    d.AddToChain(s, next);
    host::attributes::TextAttributes values;
    values.fontFamily = "DejaVu Sans";
    values.pointSize = 10.0;
    values.autoLeading = false;
    values.leading = 12.0;
    auto* style = host::attributes::AttributeSet::Create(values, d.GetDataBase());
    IVXUnknown* run = static_cast<IDrawingStyleAttributes*>(style);
    s.SetText(kProse, run, run);
    style->Release();
    for (bool single : {false, true}) {
        ASSERT_TRUE(FlowWith(single, d, s).complete);
        const auto& lines = d.GetChain(s)->lines;
        std::size_t inFirst = 0;
        for (const host::WaxLineRef& line : lines) inFirst += line->parcelKey == small.GetParcels()[0].key;
        EXPECT_EQ(inFirst, 5u) << single;
        ASSERT_GT(lines.size(), inFirst);
        const host::WaxLine& moved = *lines[inFirst];
        EXPECT_EQ(moved.parcelKey, next.GetParcels()[0].key);
        EXPECT_TRUE(moved.firstBaselineMark);
        EXPECT_LT(moved.y, lines[inFirst - 1]->y);
        EXPECT_EQ(moved.textStart, lines[inFirst - 1]->textStart + static_cast<int32_t>(lines[inFirst - 1]->characters));
    }
    s.SetText(u"", nullptr, nullptr);
    ExpectOnlyPendingAssertions();
}

TEST_F(EndToEnd, AWrapRectangleSplitsLinesAndALineTooNarrowMovesDown) {
    SetText(kProse, 0);
    // A rectangle from x 130 to 140 over the column's first 40 points: the lines beside it have
    // 80 points left of it and 60 right of it.
    page.wraps.push_back({host::Rect{100, 130, 140, 140}, 0.0});
    for (bool single : {false, true}) {
        ASSERT_TRUE(FlowWith(single, doc, story).complete);
        // The lines beside the rectangle have its two bands as segments (a ragged line may leave
        // its last band empty, and has one segment then).
        int split = 0;
        for (const host::WaxLineRef& line : chain->lines) {
            if (line->y > 140.0) break;
            ASSERT_GE(line->segments.size(), 1u);
            ASSERT_LE(line->segments.size(), 2u);
            EXPECT_DOUBLE_EQ(line->segments[0].width, 80.0);
            if (line->segments.size() == 2) {
                ++split;
                EXPECT_TRUE(line->segmentMark);
                EXPECT_DOUBLE_EQ(line->segments[1].width, 60.0);
            }
            uint32_t characters = 0;
            for (const host::WaxSegment& segment : line->segments) {
                EXPECT_GT(segment.characters, 0u);
                EXPECT_LE(segment.textWidth, segment.width + 1e-9);
                characters += segment.characters;
            }
            EXPECT_EQ(characters, line->characters);
        }
        EXPECT_GE(split, 2) << single;
        // Below the rectangle the lines have the whole column again.
        EXPECT_EQ(chain->lines.back()->segments.size(), 1u);
    }
    // A rectangle that leaves 8 points beside it at the column's top: no word fits there, and
    // the first line goes below the rectangle.
    page.wraps.back() = {host::Rect{100, 58, 160, 200}, 0.0};
    ASSERT_TRUE(FlowWith(false, doc, story).complete);
    EXPECT_GT(chain->lines[0]->y, 160.0);
    ASSERT_EQ(chain->lines[0]->segments.size(), 1u);
    EXPECT_DOUBLE_EQ(chain->lines[0]->segments[0].width, 150.0);
    ExpectOnlyPendingAssertions();
}

// The complex-script composers set English and Japanese text through the session's shaping
// engine, as the Japanese composers do through the glyph layout; what their rebuild still lacks
// says so, and nothing else is reported.
TEST_F(EndToEnd, TheComplexScriptAndJapaneseComposersSetLines) {
    const std::vector<std::u16string> texts = {kProse, u"日本語の文章を組みます。句読点と「括弧」を確かめます。\r"};
    for (const std::u16string& text : texts) {
        SetText(text, 0);
        ParagraphComposer_J japanese(nullptr);
        SinglelineComposer_J japaneseSingle(nullptr);
        ParagraphComposer_Qelto complex(nullptr);
        SinglelineComposer_Qelto complexSingle(nullptr);
        for (ParagraphComposerImpl* composer :
             std::vector<ParagraphComposerImpl*>{&japanese, &japaneseSingle, &complex, &complexSingle}) {
            chain->lines.clear();
            host::ComposeSettings settings;
            settings.singleLine = composer == &japaneseSingle || composer == &complexSingle;
            const host::FlowResult flow = host::FlowStory(doc, story, composer, settings);
            EXPECT_TRUE(flow.complete);
            EXPECT_FALSE(chain->lines.empty());
            for (auto& a : TakeAssertions()) {
                if (a.message.find("not built yet") == std::string::npos) ADD_FAILURE() << a.message;
            }
        }
    }
}

// Narrow justified columns of English and German with hyphenation on: a line that ends inside a
// word ends at a point libhyphen gives for that word, with two letters before and after it.
TEST_F(EndToEnd, HyphenatedColumnsBreakWordsOnlyAtTheHyphenatorsPoints) {
    struct Column {
        const char* language;
        std::u16string text;
    };
    const Column columns[] = {
        {"English: USA", kProse},
        {"German: 2006 Reform",
         u"Die Silbentrennung verbessert den Satz schmaler Spalten erheblich, besonders bei "
         u"zusammengesetzten W\u00F6rtern wie Donaudampfschifffahrtsgesellschaft oder "
         u"Rechtsschutzversicherungsgesellschaften, die sonst ganze Zeilen sprengen.\r"},
    };
    for (const Column& column : columns) {
        SCOPED_TRACE(column.language);
        auto hyphenator = host::hyphenation::Hyphenator::ForLanguage(*host::hyphenation::FindLanguage(column.language));
        ASSERT_TRUE(hyphenator);
        for (bool hyphenate : {true, false}) {
            SetText(column.text, 3, hyphenate, column.language);
            for (bool single : {false, true}) {
                ASSERT_TRUE(FlowWith(single, doc, story).complete);
                const std::u16string& all = story.GetText();
                int hyphenated = 0;
                for (const host::WaxLineRef& line : chain->lines) {
                    const std::size_t end = static_cast<std::size_t>(line->textStart) + line->characters;
                    if (end >= all.size() || !u_isalpha(all[end - 1]) || !u_isalpha(all[end])) continue;
                    EXPECT_TRUE(hyphenate) << "a line ends inside a word without hyphenation";
                    ++hyphenated;
                    std::size_t a = end, b = end;
                    while (a > 0 && u_isalpha(all[a - 1])) --a;
                    while (b < all.size() && u_isalpha(all[b])) ++b;
                    const std::u16string word = all.substr(a, b - a);
                    bool atPoint = false;
                    for (const auto& point : hyphenator->Hyphenate(word, 2, 2))
                        atPoint = atPoint || point.position == static_cast<int>(end - a);
                    EXPECT_TRUE(atPoint) << std::string(word.begin(), word.end()) << " at " << end - a;
                    EXPECT_GE(end - a, 2u);
                    EXPECT_GE(b - end, 2u);
                }
                if (hyphenate) {
                    EXPECT_GT(hyphenated, 0) << "a column this narrow hyphenates somewhere";
                }
            }
        }
    }
    ExpectOnlyPendingAssertions();
}

}  // namespace

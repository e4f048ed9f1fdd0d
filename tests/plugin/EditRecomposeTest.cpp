// Edits between composes through the loaded libtq.so: a story of several paragraphs is composed
// whole, one edit reaches the module's strands, and the recompose from the edit sets every line as
// a fresh document with the edited text would, taking the untouched paragraphs from the master
// cache rather than measuring them again.

#include "support/LoadedModuleFixture.h"

#include "IParagraphComposer.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "composer/TQTable.h"
#include "composer/TQTableMasterCache.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "text/Strands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

const char16_t kStory[] =
    u"Composition sets each paragraph as a whole and weighs every place where a line may end.\r"
    u"A greedy composer fills each line in turn and never looks back, which is quick but ragged.\r"
    u"Narrow columns show the difference most clearly, since every word moves the rest along.\r"
    u"The last paragraph closes the story with a few more words to set in its lines.\r";

// One line as the comparison sees it: text range, segments (left, width, characters), baseline
// and fitness class.
using LineView = std::tuple<int32_t, uint32_t, std::vector<std::tuple<double, double, uint32_t>>, double, uint32_t>;

// DejaVu Sans at the size on a leading of 12, justified, without hyphenation.
host::attributes::AttributeSet* NewStyle(host::Document& doc, double size) {
    host::attributes::TextAttributes values;
    values.fontFamily = "DejaVu Sans";
    values.pointSize = size;
    values.autoLeading = false;
    values.leading = 12.0;
    values.alignment = 3;
    values.hyphenationMode = 0;
    return host::attributes::AttributeSet::Create(values, doc.GetDataBase());
}

// A page of one column 160 points wide with a story in 10 points.
struct Page {
    explicit Page(const std::u16string& text) {
        doc.AddToChain(story, frame);
        style = NewStyle(doc, 10.0);
        story.SetText(text, Style(), Style());
    }
    ~Page() {
        story.SetText(u"", nullptr, nullptr);
        style->Release();
    }
    IVXUnknown* Style() const { return static_cast<IDrawingStyleAttributes*>(style); }
    host::FlowResult Flow(int32_t from = 0) {
        InterfacePtr<IParagraphComposer> composer(host::CreateComposer("TQ Composer"));
        if (from == 0) doc.GetChain(story)->lines.clear();
        return host::FlowStory(doc, story, composer.get(), {}, from);
    }
    std::vector<LineView> Lines() {
        std::vector<LineView> out;
        for (const host::WaxLineRef& line : doc.GetChain(story)->lines) {
            std::vector<std::tuple<double, double, uint32_t>> segments;
            for (const host::WaxSegment& s : line->segments) segments.emplace_back(s.left, s.width, s.characters);
            out.emplace_back(line->textStart, line->characters, segments, line->y, line->fitnessClass);
        }
        return out;
    }
    UIDRef Ref() { return UIDRef(doc.GetDataBase(), story.GetUID()); }

    host::Document doc{"edits"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Frame& frame = doc.NewFrame(page, host::Rect{0, 0, 600, 160}, 1, 0.0);
    host::attributes::AttributeSet* style = nullptr;
};

class EditRecompose : public tqtest::LoadedModuleFixture {
protected:
    void SetUp() override {
        LoadedModuleFixture::SetUp();
        cache.reset(QueryMasterCache());
        ASSERT_TRUE(cache);
        cache->Clear();
    }
    void TearDown() override {
        if (cache) cache->Clear();
        cache.reset();
        LoadedModuleFixture::TearDown();
    }
    // The story's table under each paragraph's present range (null where none is).
    std::vector<TQTable*> Tables(Page& page) {
        std::vector<TQTable*> out;
        for (int32_t at = 0; at < page.story.GetLength();) {
            const host::ParagraphSpan span = page.story.GetParagraph(at);
            out.push_back(cache->Find(page.Ref(), RangeData(span.start, span.start + span.length)));
            at = span.start + std::max(span.length, 1);
        }
        return out;
    }
    // The long words' hyphenation scan and the rebuild of new lines come with their own issues.
    void ExpectOnlyPendingAssertions() {
        for (auto& a : TakeAssertions())
            if (a.message != "ParagraphComposer::RebuildLine: not built yet" &&
                a.message != "Context_BaseText::HyphenateRange: not built yet")
                ADD_FAILURE() << a.message << " " << a.file << ":" << a.line;
    }

    InterfacePtr<ITQTableMasterCache> cache;
};

}  // namespace

TEST_F(EditRecompose, ComposedWholeTheStorysParagraphsAreCached) {
    Page page(kStory);
    ASSERT_TRUE(page.Flow().complete);
    for (TQTable* table : Tables(page)) EXPECT_NE(table, nullptr);
    ExpectOnlyPendingAssertions();
}

namespace {

// Paragraph starts of kStory: 0, 88, 179, 267 (each sentence with its end mark).
struct Edit {
    const char* what;
    // Which paragraphs (of the story before the edit) it touches, and the edit itself.
    std::vector<int> touched;
    void (*apply)(Page& page);
    int32_t from;  // where the recompose starts: the first touched paragraph's start
};

int32_t ParagraphStart(const std::u16string& text, int n) {
    int32_t at = 0;
    for (int i = 0; i < n; ++i) at = static_cast<int32_t>(text.find(u'\r', static_cast<size_t>(at))) + 1;
    return at;
}

const std::u16string kText(kStory);
const int32_t kP2 = ParagraphStart(kText, 1), kP3 = ParagraphStart(kText, 2), kP4 = ParagraphStart(kText, 3);

const Edit kEdits[] = {
    {"a word inserted in paragraph 2's first line", {1}, [](Page& p) { p.story.Insert(kP2 + 2, u"very "); }, kP2},
    {"a deletion joining 2 and 3", {1, 2}, [](Page& p) { p.story.Delete(kP3 - 1, 1); }, kP2},
    {"a word of 3 restyled", {2},
     [](Page& p) {
         auto* big = NewStyle(p.doc, 14.0);
         p.story.SetCharacterAttributes(kP3 + 7, 7, static_cast<IDrawingStyleAttributes*>(big));
         big->Release();
     },
     kP3},
    {"a same-length replacement in 3", {2},
     [](Page& p) {
         p.story.Delete(kP3 + 7, 7);
         p.story.Insert(kP3 + 7, u"columns");
     },
     kP3},
    {"a cut from 1 pasted into 4", {0, 3},
     [](Page& p) {
         host::Clipping clipping = p.story.Cut(12, 5);
         p.story.Paste(kP4 - 5 + 4, clipping);
     },
     0},
};

}  // namespace

// Before the recompose the cache holds no table of a touched paragraph and every other under its
// present range; after it every line is a fresh document's, and the untouched paragraphs' tables
// are the ones stored before the edit (copied from, not measured again).
TEST_F(EditRecompose, AfterOneEditTheRecomposeEqualsAFreshDocument) {
    for (const Edit& edit : kEdits) {
        SCOPED_TRACE(edit.what);
        cache->Clear();
        Page fresh(kStory);
        edit.apply(fresh);
        ASSERT_TRUE(fresh.Flow().complete);
        const std::vector<LineView> expected = fresh.Lines();
        // Several lines to a paragraph.
        EXPECT_GE(expected.size(), 8u);
        cache->Clear();

        Page page(kStory);
        ASSERT_TRUE(page.Flow().complete);
        const std::vector<TQTable*> before = Tables(page);
        for (TQTable* t : before) ASSERT_NE(t, nullptr);
        edit.apply(page);
        // Paragraphs after the edit keep their order; the join of 2 and 3 leaves one fewer.
        std::vector<TQTable*> untouched;
        for (size_t i = 0; i < before.size(); ++i)
            if (std::find(edit.touched.begin(), edit.touched.end(), static_cast<int>(i)) == edit.touched.end())
                untouched.push_back(before[i]);
        std::vector<TQTable*> present;
        for (TQTable* t : Tables(page))
            if (t) present.push_back(t);
        EXPECT_EQ(present, untouched);

        ASSERT_TRUE(page.Flow(edit.from).complete);
        EXPECT_EQ(page.Lines(), expected);
        const std::vector<TQTable*> after = Tables(page);
        for (TQTable* t : untouched) EXPECT_NE(std::find(after.begin(), after.end(), t), after.end());
        for (TQTable* t : after) EXPECT_NE(t, nullptr);
    }
    ExpectOnlyPendingAssertions();
}

// An edit of another story of the document leaves this story's tables where they were.
TEST_F(EditRecompose, AnEditInAnotherStoryLeavesTheTables) {
    Page page(kStory);
    host::Story& other = page.doc.NewStory();
    other.SetText(u"Another story.\rWith two paragraphs.\r", page.Style(), page.Style());
    ASSERT_TRUE(page.Flow().complete);
    const std::vector<TQTable*> before = Tables(page);
    other.Insert(3, u"word ");
    other.Delete(0, 2);
    EXPECT_EQ(Tables(page), before);
    other.SetText(u"", nullptr, nullptr);
    ExpectOnlyPendingAssertions();
}

// A bounded, seeded run of insertions and deletions, each followed by a recompose from the edited
// paragraph: every time the lines equal a fresh document's with the same text, and the tables
// kept across the edits hold only breaks the fresh compose has.
TEST_F(EditRecompose, ASeededRunOfEditsKeepsTheLinesOfAFreshDocument) {
    std::mt19937 random(20261226);
    auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(std::max(n, 1))); };
    const char16_t* words[] = {u"word ", u"x", u"longer words ", u"\r", u"a b c "};
    Page page(kStory);
    ASSERT_TRUE(page.Flow().complete);
    int checked = 0;
    for (int step = 0; step < 30; ++step) {
        SCOPED_TRACE(step);
        const int32_t length = page.story.GetLength();
        const int32_t at = pick(length - 1);
        if (pick(3) == 0 && length > 40) {
            page.story.Delete(at, 1 + pick(std::min(12, length - 1 - at)));
        } else {
            page.story.Insert(at, words[pick(5)]);
        }
        ASSERT_TRUE(page.Flow(page.story.GetParagraph(at).start).complete);
        const std::u16string text = page.story.GetText();
        std::vector<LineView> expected;
        {
            Page fresh(text);  // another document: its tables are keyed apart
            ASSERT_TRUE(fresh.Flow().complete);
            expected = fresh.Lines();
            // Every node a kept table holds that is not to be computed again is a break the fresh
            // compose found at that offset.
            const std::vector<TQTable*> kept = Tables(page), measured = Tables(fresh);
            ASSERT_EQ(kept.size(), measured.size());
            for (size_t p = 0; p < kept.size(); ++p) {
                if (!kept[p] || !measured[p]) continue;
                std::set<std::pair<int16_t, uint8_t>> breaks;
                for (int32_t n = 0; n < measured[p]->NodeCount(); ++n)
                    breaks.emplace(measured[p]->Node(n).fOffset, measured[p]->Node(n).fBreakType);
                for (int32_t n = 0; n < kept[p]->NodeCount(); ++n) {
                    const BreakNode& node = kept[p]->Node(n);
                    if (node.IsPlaceholder()) continue;
                    ++checked;
                    EXPECT_TRUE(breaks.count({node.fOffset, node.fBreakType})) << p << " " << n;
                }
            }
        }
        EXPECT_EQ(page.Lines(), expected);
    }
    EXPECT_GT(checked, 100);
    ExpectOnlyPendingAssertions();
}

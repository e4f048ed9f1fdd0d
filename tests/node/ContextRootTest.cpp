/*
 * Drives the root context with children taken from a queue that Prepare fills; requests for
 * children and the calls made on them go into one log, whose order is compared. The
 * child-selection test differs: a plain root picks real child types there from a small styled
 * story. The root reads its settings through the fixture's composer, so a test sets those fields
 * before the call it checks. Segment state travels in a flags word that packs the segment index,
 * the segment count and the fit grade. A child has to be prepared before the call that needs it,
 * since an empty queue yields none.
 */
#include "support/AssertionCapture.h"
#include "support/ContextFakes.h"

#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "node/ContextBaseText.h"
#include "node/ContextDropcap.h"
#include "node/ContextRoot.h"
#include "node/ContextJidori.h"
#include "node/ContextRuby.h"
#include "node/ContextTCY.h"
#include "node/ContextWarichu.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A root whose children are prepared recording contexts (its own child rules are tested apart).
using ScriptedRoot = tqfake::QueuedChildren<Context_Root>;

// Records the segment protocol of the wax builder.
class RecordingBuilder : public tqfake::WaxBuilder {
public:
    // std::to_string writes six decimals, so segment 1 at scale 1 and pen 5, being the last, reads
    // "BeginSegment 1 1.000000 5.000000 last". Expected logs have to use that form.
    void BeginSegment(int32_t segment, double scale, double penX, bool last) override {
        log->push_back("BeginSegment " + std::to_string(segment) + " " + std::to_string(scale) + " " +
                       std::to_string(penX) + (last ? " last" : ""));
    }
    void SetLineExtents(double a, double b) override {
        log->push_back("SetLineExtents " + std::to_string(a) + " " + std::to_string(b));
    }
    void EndSegment() override { log->push_back("EndSegment"); }
    // The wax line and the record stay out of the log and are not touched, so a test may write a
    // line with a null wax line.
    void FinishSegment(TE::IWaxLine*, LineRecord*, double width) override {
        log->push_back("FinishSegment " + std::to_string(width));
    }
    // Borrowed from the test. It has to be set before the builder is used, because the overrides
    // dereference it without a check.
    Log* log = nullptr;
};

// GoogleTest builds a new fixture for each test, so composer fields changed in one test do not
// reach the next; within a test they persist from case to case.
class RootContext : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        composer.fRecomposeHelper = &request;
    }
    void TearDown() override {
        // The request is declared after the composer and is therefore destroyed first. Clearing
        // the pointer here keeps the composer from holding the address of a dead request during
        // its own destruction.
        composer.fRecomposeHelper = nullptr;
        AssertionCapture::TearDown();
    }
    // A line record of one segment.
    static std::unique_ptr<LineRecord, void (*)(LineRecord*)> Line(double width, uint32_t chars) {
        // The caller owns the record through a pointer that ends in LineRecord::Release instead of
        // delete. The segment count is set first because Segments()[0] is written right after it.
        auto* record = new LineRecord;
        record->SetSegmentCount(1);
        record->Segments()[0].width = width;
        record->Segments()[0].characterCount = chars;
        return {record, &LineRecord::Release};
    }

    TQ_Composer composer;
    tqfake::StoryRequest request;
};

}  // namespace

// Runs the root's real choice of child for one stretch of text per row. Neighbouring rows differ
// in one condition where possible: a drop cap over two lines gives "dropcap" and over one line
// "text"; the same ruby style gives "ruby" for kind 1 and "text" for kind 0.
TEST_F(RootContext, TheChildOfATextStretchFollowsTheComposerKindAndTheRun) {
    struct Case {
        const char* name;
        uint32_t kind;
        bool vertical;
        bool paragraphStart;
        std::u32string text;
        std::function<void(tqfake::SettableStyle&)> style;
        const char* expected;  // "text", "dropcap", "none", or the message of a group not built yet
    };
    auto dropCap = [](int32_t chars, int32_t lines) {
        // Captures by value, because the returned function runs later in the loop, when chars and
        // lines no longer exist.
        return [=](tqfake::SettableStyle& s) {
            s.settableComposition.dropCapCharacters = chars;
            s.settableComposition.dropCapLines = lines;
        };
    };
    auto none = [](tqfake::SettableStyle&) {};
    const std::vector<Case> cases = {
        {"standard text", 0, false, true, U"abc", none, "text"},
        {"drop cap of one character over two lines", 0, false, true, U"abc", dropCap(1, 2), "dropcap"},
        {"a drop cap needs two lines", 0, false, true, U"abc", dropCap(1, 1), "text"},
        {"no drop cap inside the paragraph", 0, false, false, U"abc", dropCap(1, 2), "text"},
        {"no composition facet at the drop-cap position", 0, false, true, U"abc",
         [](tqfake::SettableStyle& s) { s.noComposition = true; }, "none"},
        {"Japanese drop cap beside a warichu facet that is off", 1, false, true, U"abc", dropCap(1, 2), "dropcap"},
        {"Japanese drop cap without a warichu facet", 1, false, true, U"abc",
         [&](tqfake::SettableStyle& s) {
             // Starts from the settings that gave "dropcap" in the row above, so the absent
             // warichu facet alone accounts for the change to "text".
             dropCap(1, 2)(s);
             s.noWarichu = true;
         },
         "text"},
        {"warichu", 1, false, false, U"abc", [](tqfake::SettableStyle& s) { s.settableWarichu.warichu = true; },
         "warichu of text"},
        {"a CR in warichu text is text", 1, false, false, U"\r", [](tqfake::SettableStyle& s) { s.settableWarichu.warichu = true; },
         "text"},
        {"jidori with a visible character", 1, false, false, U"\u200Bab",
         [](tqfake::SettableStyle& s) { s.settableGrid.jidori = 2; }, "jidori"},
        {"jidori of ignorables only", 1, false, false, U"\u200B\uFEFF",
         [](tqfake::SettableStyle& s) { s.settableGrid.jidori = 2; }, "text"},
        {"tate-chu-yoko in vertical text", 1, true, false, U"12",
         [](tqfake::SettableStyle& s) { s.settableVertical.tateChuYoko = true; }, "tate-chu-yoko"},
        {"tate-chu-yoko style in horizontal text", 1, false, false, U"12",
         [](tqfake::SettableStyle& s) { s.settableVertical.tateChuYoko = true; }, "text"},
        {"ruby", 1, false, false, U"abc", [](tqfake::SettableStyle& s) { s.settableRuby.ruby = true; }, "ruby"},
        {"ruby for the standard composer is text", 0, false, false, U"abc",
         [](tqfake::SettableStyle& s) { s.settableRuby.ruby = true; }, "text"},
        {"warichu comes before ruby", 1, false, false, U"abc",
         [](tqfake::SettableStyle& s) {
             s.settableRuby.ruby = true;
             // With both facets on, the root makes the warichu, and the ruby appears one level
             // down, as the child the warichu itself creates.
             s.settableWarichu.warichu = true;
         },
         "warichu of ruby"},
        {"a ruby run is not set tate-chu-yoko", 1, true, false, U"12",
         [](tqfake::SettableStyle& s) {
             s.settableRuby.ruby = true;
             // The text is vertical here, so tate-chu-yoko would apply by itself, as an earlier
             // row shows; ruby is chosen ahead of it.
             s.settableVertical.tateChuYoko = true;
         },
         "ruby"},
        {"a line end in ruby text is text", 1, false, false, U"\r",
         [](tqfake::SettableStyle& s) { s.settableRuby.ruby = true; }, "text"},
        {"ruby composed as text", 1, false, false, U"abc",
         [](tqfake::SettableStyle& s) {
             s.settableRuby.ruby = true;
             s.settableRuby.rubySwitch = true;
         },
         "text"},
    };
    for (const Case& c : cases) {
        // The story and the style are local to the pass and declared before the root, so they
        // outlive the root that reads them.
        tqfake::StoryRequest story;
        tqfake::SettableStyle style;
        c.style(style);
        story.story.Add(c.text, &style);
        composer.fRecomposeHelper = &story;
        composer.fComposerKind = c.kind;
        composer.fVertical = c.vertical ? 1 : 0;
        Context_Root root(&composer);
        // Gives the root its paragraph range and tells it whether the range opens a paragraph,
        // which decides between "dropcap" and "text" for the same style.
        root.BeginParagraph(0, 0, static_cast<uint32_t>(c.text.size()), c.paragraphStart, nullptr, false);
        TakeAssertions();
        // Beginning the paragraph may already have made a child. That child and its assertions are
        // dropped, so that the explicit request at position 0 is the one being judged.
        root.DeleteChildren();
        ComposeContext* child = root.CreateChildContext(0);
        // The first matching cast names the child, so the order of the tests counts if one of
        // these types derives from another.
        std::string got = !child                                     ? "none"
                          : dynamic_cast<Context_Dropcap*>(child)    ? "dropcap"
                          : dynamic_cast<Context_Warichu*>(child)    ? "warichu"
                          : dynamic_cast<Context_Ruby*>(child)       ? "ruby"
                          : dynamic_cast<Context_Jidori*>(child)     ? "jidori"
                          : dynamic_cast<Context_TCY*>(child)        ? "tate-chu-yoko"
                          : dynamic_cast<Context_BaseText*>(child)   ? "text"
                                                                     : "other";
        if (auto* warichu = dynamic_cast<Context_Warichu*>(child)) {
            // The note's own children: ruby inside a note is a ruby group.
            ComposeContext* inner = warichu->CreateChildContext(0);
            got += dynamic_cast<Context_Ruby*>(inner) ? " of ruby" : inner ? " of text" : " of none";
            // A created child belongs to the caller until it is appended. Neither this one nor the
            // outer child is appended, so both are deleted by hand, the outer one while its root
            // is still alive.
            delete inner;
        }
        const auto assertions = TakeAssertions();
        // A null child without an assertion stays "none"; with one, the message becomes the
        // result, so a row can expect either outcome.
        if (!child && !assertions.empty()) got = assertions.front().message;
        EXPECT_EQ(got, c.expected) << c.name;
        delete child;
    }
    // The helper still points at the story of the last pass, which has been destroyed, so the
    // fixture's own request is put back.
    composer.fRecomposeHelper = &request;
    composer.fComposerKind = 0;
    composer.fVertical = 0;
}

TEST_F(RootContext, NextBreakAsksTheLastChildThenOneNewChildAndMovesTheStart) {
    ScriptedRoot root(&composer);
    BreakNode node;
    RunMetrics metrics;
    double maximum = 1.0;
    // With a limit of 0 the root does not even ask for a child. A request that failed would have
    // left a "Create" entry, as "Create 7" does further down.
    EXPECT_FALSE(root.NextBreak(&node, &metrics, &maximum, 0, nullptr));
    EXPECT_TRUE(root.log.empty());  // nothing made, the start stays
    EXPECT_EQ(root.Start(), 0u);

    root.Prepare("a", 5)->breaks = {3};
    root.Prepare("b", 5)->breaks = {4};
    EXPECT_TRUE(root.NextBreak(&node, &metrics, &maximum, 100, nullptr));
    EXPECT_EQ(root.Start(), 3u);
    node = BreakNode();
    // The first child is asked again and has no break left, so a second child is made at 3. The
    // start moves by break offsets, not by the five characters the first child took: 0 + 3 = 3,
    // then 3 + 4 = 7.
    EXPECT_TRUE(root.NextBreak(&node, &metrics, &maximum, 100, nullptr));
    EXPECT_EQ(root.Start(), 7u);
    EXPECT_EQ(root.log, (Log{"Create 0", "a Fill 0 100 search", "a NextBreak", "a NextBreak", "Create 3",
                             "b Fill 3 100 search", "b NextBreak"}));
    // Nothing more: one new child is asked for, none is made.
    node = BreakNode();
    root.log.clear();
    EXPECT_FALSE(root.NextBreak(&node, &metrics, &maximum, 100, nullptr));
    EXPECT_EQ(root.log, (Log{"b NextBreak", "Create 7"}));
    EXPECT_EQ(root.Start(), 7u);
}

TEST_F(RootContext, TheLineOfANestedStyleWithLinesLeftIsMarked) {
    composer.fNestedStyleIndex = 0;
    composer.fParagraphStart = 10;
    composer.fLineStyleRuns = {LineStyleRun{{}, 5, 0, 1}, LineStyleRun{{}, 10, 1, 0}};
    ScriptedRoot root(&composer);
    root.BeginParagraph(10, 0, 0, true, nullptr, false);
    root.DeleteChildren();
    // Prepared after BeginParagraph, which fills a child of its own and would otherwise take this
    // one from the queue. The breaks 3, 4 and 20 then move the start from 10 to 13, 17 and 37.
    root.Prepare("a", 20)->breaks = {3, 4, 20};
    struct Expect {
        uint32_t start;
        bool marked;
    };
    // 13: in the first run, which has lines left; 17: in the second, which has none; 30: past all.
    for (Expect e : {Expect{13, true}, Expect{17, false}, Expect{37, false}}) {
        BreakNode node;
        RunMetrics metrics;
        double maximum = 1.0;
        ASSERT_TRUE(root.NextBreak(&node, &metrics, &maximum, 100, nullptr));
        EXPECT_EQ(root.Start(), e.start);
        EXPECT_EQ((node.fFlags & BreakFlag::kNestedStyleLine) != 0, e.marked) << e.start;
    }
    composer.fNestedStyleIndex = -1;
    composer.fLineStyleRuns.clear();
}

// An unforced pass runs first. When it finds nothing visible, the first child is marked again with
// force if the line has one child or just one character. With two children of one character each
// there is no forced pass and the result is false.
TEST_F(RootContext, LineEdgesAreMarkedWithForceWhenNothingVisibleIsFound) {
    struct Case {
        const char* name;
        std::vector<uint32_t> chars;
        bool expected;
        Log log;
    };
    const std::vector<Case> cases = {
        {"one child", {2}, true, {"c0 MarkLineStart", "c0 MarkLineStart force"}},
        {"two children, one character", {1, 0}, true, {"c0 MarkLineStart", "c1 MarkLineStart", "c0 MarkLineStart force"}},
        {"two children, two characters", {1, 1}, false, {"c0 MarkLineStart", "c1 MarkLineStart"}},
    };
    for (const Case& c : cases) {
        ScriptedRoot root(&composer);
        // Hiding the children makes the unforced pass fail, which is the condition for reaching
        // the forced one.
        for (size_t i = 0; i < c.chars.size(); ++i) root.Prepare("c" + std::to_string(i), c.chars[i])->visible = false;
        uint32_t flags = 0;
        auto line = Line(100.0, 2);
        root.Fill(line.get(), 0, &flags, 100, nullptr, nullptr);
        root.log.clear();
        EXPECT_EQ(root.MarkLineStart(false), c.expected) << c.name;
        EXPECT_EQ(root.log, c.log) << c.name;
        root.log.clear();
        // The same counts decide the line end, so the expected result is shared; the order of
        // calls is compared for the line start alone.
        EXPECT_EQ(root.MarkLineEnd(false), c.expected) << c.name;
    }
}

// Alignments 7 and 8 are turned into 2 or 0 by page side: 7 gives 2 on side 0 and 0 on side 1, and
// 8 gives the reverse. Vertical text keeps the side 0 answer, so 8 on side 1 gives 0. Grades 1 to
// 4 are reported as 25, 45, 60 and 100, and grade 0 reports nothing.
TEST_F(RootContext, ComposeLineResolvesTheAlignmentAndReportsTheGrade) {
    struct Case {
        const char* name;
        uint32_t alignment;
        uint32_t pageSide;
        bool vertical;
        bool lastLine;
        uint32_t grade;
        int32_t expectedAlignment;
        std::vector<int32_t> grades;
    };
    const std::vector<Case> cases = {
        {"plain left", 0, 0, false, false, 0, 0, {}},
        {"towards the spine on page side 0", 7, 0, false, false, 1, 2, {25}},
        {"away from the spine on page side 0", 8, 0, false, false, 2, 0, {45}},
        {"towards the spine on page side 1", 7, 1, false, false, 3, 0, {60}},
        {"away from the spine on page side 1", 8, 1, false, false, 4, 2, {100}},
        {"vertical text ignores the page side", 8, 1, true, false, 0, 0, {}},
        {"the last line takes the last-line alignment", 3, 0, false, true, 0, 1, {}},
    };
    for (const Case& c : cases) {
        ScriptedRoot root(&composer);
        root.Prepare("a", 2, 40.0);
        composer.fAlignment = c.alignment;
        composer.fLastLineAlignment = 1;
        composer.fVertical = c.vertical ? 1 : 0;
        request.pageSide = c.pageSide;
        auto line = Line(100.0, 2);
        line->fLastLine = c.lastLine ? 1 : 0;
        // Packs a segment count of 1 and the grade into one word; the segment index in the low
        // bits stays 0.
        uint32_t flags = (1u << LineFlags::kSegmentCountShift) | (c.grade << LineFlags::kFitGradeShift);
        root.Fill(line.get(), 0, &flags, 100, nullptr, nullptr);
        root.log.clear();
        tqfake::GradeWaxLine wax;
        double scale = 1.0;
        double shift = 0.0;
        EXPECT_TRUE(root.ComposeLine(&wax, line.get(), &flags, 0, &scale, &shift)) << c.name;
        EXPECT_EQ(root.log.back(), "a FitLine 100 " + std::to_string(c.expectedAlignment)) << c.name;
        EXPECT_EQ(wax.grades, c.grades) << c.name;
        // The line is destroyed before the root at the end of the pass, so the root must not keep
        // a pointer to it after composing.
        EXPECT_EQ(root.CurrentLine(), nullptr);
    }
    composer.fAlignment = composer.fLastLineAlignment = 0;
    composer.fVertical = 0;
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(RootContext, RefillForLineFillsMarksPositionsAndLimitsTheFirstSegment) {
    composer.fComposerKind = 1;
    ScriptedRoot root(&composer);
    root.Prepare("a", 3, 30.0)->ignorables = 1;
    root.Prepare("b", 4, 20.0);
    auto line = Line(100.0, 7);
    uint32_t flags = LineFlags::kFirstLine | (1u << LineFlags::kSegmentCountShift);
    // The first child takes 3 of the 100 characters, leaving 97 for the second, and the two end at
    // 20 + 3 + 4 = 27, which becomes the upper limit. The request at 27 finds the queue empty and
    // ends the filling. The second child is positioned at 30, the width of the first.
    root.RefillForLine(20, 0, 100, line.get(), &flags, 100);
    EXPECT_EQ(root.log, (Log{"Create 20", "a Fill 20 100 line", "Create 23", "b Fill 23 97 line", "Create 27",
                             "a MarkLineStart", "b MarkLineEnd", "a ApplyMojikumi", "b ApplyMojikumi",
                             "a Position 0", "b Position 30"}));
    EXPECT_EQ(root.RunCache().LowerLimit(), 20u);
    EXPECT_EQ(root.RunCache().UpperLimit(), 27u);
    EXPECT_EQ(root.DropCapStart(), 20u);
    EXPECT_EQ(composer.fParagraphStartExtent, 0u);  // the first child holds a visible character

    // A later segment: no limits, and no drop cap.
    flags = LineFlags::kFirstLine | 1u | (2u << LineFlags::kSegmentCountShift);
    // This refill replaces the earlier children, which is why the log of the later write holds "c"
    // alone. The low bits of the flags now name segment 1 of 2.
    root.Prepare("c", 2);
    root.RefillForLine(27, 0, 100, line.get(), &flags, 2);
    EXPECT_EQ(root.RunCache().LowerLimit(), TextRunCache::kNoLimit);
    EXPECT_EQ(root.DropCapStart(), 27u - Context_Root::kNoDropCapDistance);

    // The segment protocol of writing it.
    Log written;
    RecordingBuilder builder;
    builder.log = &written;
    root.log.clear();
    double origin[2] = {5.0, 0.0};
    // Segment 1 is the last of two, hence "last" in the log. Extents are set while the segment is
    // open, and FinishSegment follows EndSegment.
    root.WriteLine(nullptr, line.get(), &flags, 1, origin, 1.0, &builder);
    EXPECT_EQ(written, (Log{"BeginSegment 1 1.000000 5.000000 last", "SetLineExtents 0.000000 0.000000",
                            "EndSegment", "FinishSegment 0.000000"}));
    EXPECT_EQ(root.log, (Log{"c WriteToWax 5"}));
    composer.fComposerKind = 0;
}

TEST_F(RootContext, BeginParagraphCountsLeadingIgnorablesAndDropsTheChainedFirstLine) {
    composer.fComposerKind = 1;
    ScriptedRoot root(&composer);
    tqfake::RecordingContext* first = root.Prepare("a", 2);
    // Both characters of the child are ignorable, so the extent becomes 2. In the refill test one
    // ignorable out of three leaves it at 0.
    first->ignorables = 2;
    root.BeginParagraph(0, 0, 10, true, nullptr, false);
    EXPECT_EQ(root.log, (Log{"Create 0", "a Fill 0 2147483647 search"}));  // one child in the search
    EXPECT_EQ(composer.fParagraphStartExtent, 2u);
    composer.fComposerKind = 0;
    composer.fParagraphStartExtent = 0;

    // With a bullet, the first line's record is measured; its chained record is released and
    // forgotten (the first line would otherwise release it a second time).
    tqfake::SettableStyle style;
    composer.fParagraphStyle = &style;
    composer.fBNType = 1;
    auto firstLine = Line(100.0, 0);
    // Held by a raw pointer because SetChained hands it to the first line. BeginParagraph releases
    // it, so the pointer must not be used after that call.
    auto* chained = new LineRecord;
    chained->SetSegmentCount(1);
    chained->Segments()[0].width = 100.0;
    firstLine->SetChained(chained);
    root.BeginParagraph(0, 0, 10, true, firstLine.get(), false);
    EXPECT_EQ(firstLine->Chained(), nullptr);
    // The style gives no bullet text: the line starts at the first-line indent.
    EXPECT_TRUE(TakeAssertions().empty());
    EXPECT_EQ(composer.fFirstLineIndent, 0.0);
    composer.fBNType = 0;
    // The style is a local that dies before the root and the composer, so the composer has to let
    // go of it here.
    composer.fParagraphStyle = nullptr;
}

// A move of 0 succeeds and a negative one fails, both without asking for a child. The two "Create
// 0" entries come from the two calls with 3: the first finds the queue empty, the second gets a
// child, fills it and passes the move on.
TEST_F(RootContext, AdvanceAndAppendChildAndFillGrowTheSearchFromTheStart) {
    ScriptedRoot root(&composer);
    EXPECT_TRUE(root.Advance(0));
    EXPECT_FALSE(root.Advance(-2));
    EXPECT_FALSE(root.Advance(3));  // no child can be made
    root.Prepare("a", 5);
    EXPECT_TRUE(root.Advance(3));
    EXPECT_EQ(root.log, (Log{"Create 0", "Create 0", "a Fill 0 2147483647 search", "a Advance 3"}));

    root.Prepare("b", 6);
    root.log.clear();
    // The result is the character count of the new child, 6. The start jumps to the given 9 even
    // though the first child covers just 5 characters from 0.
    EXPECT_EQ(root.AppendChildAndFill(9), 6u);
    EXPECT_EQ(root.Start(), 9u);
    EXPECT_EQ(root.log, (Log{"Create 9", "b Fill 9 2147483647 search"}));
    EXPECT_EQ(root.ChildCount(), 2u);
    root.Reset();
    EXPECT_EQ(root.ChildCount(), 0u);
}

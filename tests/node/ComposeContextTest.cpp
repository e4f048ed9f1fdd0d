/*
 * Checks how a composite context fills itself with children, fits them to a line's width and
 * answers questions about its text by asking them. Most tests queue recording children with
 * Prepare, let Fill move them into the tree, and then call the method under test. The children
 * write the calls they get into their parent's log, so the expected strings show order, positions,
 * widths and alignments at once. The log is cleared after Fill where only the later calls matter.
 * A null line record means a break search, any other a line being built.
 */
#include "support/AssertionCapture.h"
#include "support/ContextFakes.h"

#include "composer/TQGlobals.h"
#include "node/ComposeContext.h"
#include "node/ContextRoot.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A composite that finds no breaks of its own.
class PlainComposite : public ComposeContext {
public:
    explicit PlainComposite(ComposeContext* parent) : ComposeContext(parent, 0) {}
    bool NextBreak(BreakNode*, RunMetrics*, double*, int32_t, CompositionPolicy*) override { return false; }
};

// A composite whose children come from a queue of prepared recording contexts.
class Composite : public tqfake::QueuedChildren<PlainComposite> {
public:
    // Creating a child leaves no log entry, so the logs below hold only calls made on the
    // children.
    explicit Composite(ComposeContext* parent) : QueuedChildren(parent) { logCreates = false; }
};

class ComposeContexts : public AssertionCapture {
protected:
    // A tree under a root whose children are composites (the root's own child rules are not used).
    Context_Root root{nullptr, &settings};
    // The root holds this object's address, so a test can change a setting after the tree is built
    // and the contexts see it.
    TQ_Globals settings;
};

}  // namespace

TEST_F(ComposeContexts, FillMakesOneChildPerSearchCallAndFillsALineUntilItEnds) {
    Composite search(&root);
    search.Prepare("a", 3);
    search.Prepare("b", 4);
    uint32_t flags = 0;
    // Although 100 characters are allowed and a second child is queued, a search stops after the
    // first child's 3.
    EXPECT_EQ(search.Fill(nullptr, 10, &flags, 100, nullptr, nullptr), 3u);
    EXPECT_EQ(search.ChildCount(), 1u);
    EXPECT_EQ(search.log, (Log{"a Fill 10 100 search"}));

    Composite line(&root);
    line.Prepare("a", 3);
    line.Prepare("b", 4);
    line.Prepare("c", 5);
    LineRecord* record = reinterpret_cast<LineRecord*>(&line);  // only passed on
    // The first child takes 3 of the 7, so the second starts at 13 with 4 left and uses them up;
    // the third is never asked.
    EXPECT_EQ(line.Fill(record, 10, &flags, 7, nullptr, nullptr), 7u);  // stops once 7 are taken
    EXPECT_EQ(line.log, (Log{"a Fill 10 7 line", "b Fill 13 4 line"}));
    EXPECT_EQ(line.GetCharCount(), 7u);

    Composite stopped(&root);
    // The stop raised by the first child ends the line at 2 characters, although 98 are still
    // allowed and another child waits.
    stopped.Prepare("a", 2)->stopAfterFill = true;
    stopped.Prepare("b", 2);
    bool stop = false;
    EXPECT_EQ(stopped.Fill(record, 0, &flags, 100, &stop, nullptr), 2u);
    EXPECT_TRUE(stop);

    Composite empty(&root);
    EXPECT_EQ(empty.Fill(record, 0, &flags, 100, nullptr, nullptr), 0u);
}

TEST_F(ComposeContexts, LeadingIgnorablesCountOnlyChildrenMadeOfThemFromTheFirst) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> children;  // characters, leading ignorables
        uint32_t expected;
    };
    // A child counts only if its ignorables equal its characters. In the first case 1 and 2 are
    // added, while the third child, with 1 of 3, adds nothing and ends the count at 3.
    const Case cases[] = {
        {"two ignorable children, then text", {{1, 1}, {2, 2}, {3, 1}}, 3},
        {"text first", {{3, 1}, {1, 1}}, 0},
        {"an empty child neither counts nor ends the count", {{1, 1}, {0, 0}, {1, 1}}, 2},
    };
    for (const Case& c : cases) {
        Composite line(&root);
        for (auto [chars, ignorables] : c.children) line.Prepare("x", chars)->ignorables = ignorables;
        uint32_t flags = 0;
        uint32_t leading = 0;
        line.Fill(reinterpret_cast<LineRecord*>(&line), 0, &flags, 100, nullptr, &leading);
        EXPECT_EQ(leading, c.expected) << c.name;
    }
}

TEST_F(ComposeContexts, FitLineFitsNoneOneOrSeveralChildrenByTheAlignment) {
    double scale = 1.0;
    double shift = 0.0;
    uint32_t flags = 0;
    Composite none(&root);
    // Nothing to fit counts as success, so an empty composite does not make its line fail.
    EXPECT_TRUE(none.FitLine(100.0, LineAlignment::kJustify, &scale, &shift, &flags));

    Composite one(&root);
    one.Prepare("a", 1, 30.0);
    one.Fill(nullptr, 0, &flags, 10, nullptr, nullptr);
    one.log.clear();
    // A single child gets the whole width of 100 and the caller's alignment, whatever its own
    // width of 30.
    EXPECT_TRUE(one.FitLine(100.0, LineAlignment::kJustify, &scale, &shift, &flags));
    EXPECT_EQ(one.log, (Log{"a FitLine 100 3"}));

    struct Case {
        const char* name;
        int32_t alignment;
        std::vector<double> widths;
        Log expected;
    };
    // The logged numbers are the width given and the alignment: 0 start, 2 end, 3 justify. At a
    // line width of 60 the centred children take 40, and half of the remaining 20 goes to each
    // outer child: 10 + 10, 20, 10 + 10. At the end alignment the first child gets all 30 left
    // over, 10 + 30; at the start alignment those 30 stay unused.
    const std::vector<Case> cases = {
        {"centre: first to the end, middle justified, last to the start",
         LineAlignment::kCentre,
         {10, 20, 10},
         {"c0 FitLine 20 2", "c1 FitLine 20 3", "c2 FitLine 20 0"}},
        {"right: the extra goes to the first child", LineAlignment::kEnd, {10, 20}, {"c0 FitLine 40 2", "c1 FitLine 20 3"}},
        {"left: each at its own width", LineAlignment::kStart, {10, 20}, {"c0 FitLine 10 0", "c1 FitLine 20 0"}},
        {"nothing wide: nobody is fitted", LineAlignment::kCentre, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        Composite line(&root);
        for (size_t i = 0; i < c.widths.size(); ++i) line.Prepare("c" + std::to_string(i), 1, c.widths[i]);
        line.Fill(reinterpret_cast<LineRecord*>(&line), 0, &flags, 100, nullptr, nullptr);
        line.log.clear();
        EXPECT_TRUE(line.FitLine(60.0, c.alignment, &scale, &shift, &flags)) << c.name;
        Log fits;
        for (const std::string& entry : line.log) {
            // Fitting may log other calls as well; only the widths handed out are compared.
            if (entry.find("FitLine") != std::string::npos) fits.push_back(entry);
        }
        EXPECT_EQ(fits, c.expected) << c.name;
    }

    // A child that does not fit ends the fitting.
    Composite failing(&root);
    failing.Prepare("a", 1, 10.0)->fits = false;
    failing.Prepare("b", 1, 10.0);
    failing.Fill(reinterpret_cast<LineRecord*>(&failing), 0, &flags, 100, nullptr, nullptr);
    failing.log.clear();
    EXPECT_FALSE(failing.FitLine(60.0, LineAlignment::kStart, &scale, &shift, &flags));
    // The last entry is the failed child's own, which shows that its sibling was not tried
    // afterwards.
    EXPECT_EQ(failing.log.back(), "a FitLine 10 0");
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(ComposeContexts, FollowingTabsAndDistancesLookAtTheLaterSiblings) {
    Composite parent(&root);
    tqfake::RecordingContext* first = parent.Prepare("a", 2, 15.0);
    tqfake::RecordingContext* second = parent.Prepare("b", 3, 25.0);
    tqfake::RecordingContext* third = parent.Prepare("c", 2, 35.0);
    first->hasText = second->hasText = third->hasText = true;
    first->text.AppendCodePoint(U'a');
    second->text.AppendCodePoint(U'x');
    second->text.AppendCodePoint(0x0008);  // a right-indent tab inside the text
    second->text.AppendCodePoint(U'y');
    third->text.AppendCodePoint(U'z');
    uint32_t flags = 0;
    parent.Fill(reinterpret_cast<LineRecord*>(&parent), 0, &flags, 100, nullptr, nullptr);

    // Starts as true, so the false expected below proves that the call wrote it.
    bool endsWithTab = true;
    EXPECT_TRUE(first->IsFollowedByTab(&endsWithTab));
    EXPECT_FALSE(endsWithTab);
    // Only later siblings are looked at, and the last child has none, although a tab stands in the
    // text before it.
    EXPECT_FALSE(third->IsFollowedByTab(&endsWithTab));

    third->text.AppendCodePoint(0x0009);  // the parent's last text now ends with a tab
    EXPECT_TRUE(first->IsFollowedByTab(&endsWithTab));
    EXPECT_TRUE(endsWithTab);
    EXPECT_FALSE(root.IsFollowedByTab(&endsWithTab));  // the root has no siblings

    // The distance to a character: the widths of the siblings in between; no glyph layout here.
    bool found = false;
    // Only the second child, 25 wide, lies between the first and the text that holds the
    // character. A character found nowhere gives the width of all later siblings, 25 + 35.
    EXPECT_EQ(first->DistanceToChar(U'z', &found), 25.0);
    EXPECT_TRUE(found);
    EXPECT_EQ(first->DistanceToChar(U'q', &found), 60.0);
    EXPECT_FALSE(found);
    // The character stands in an earlier sibling, which is not searched, so the distance is 0.
    EXPECT_EQ(third->DistanceToChar(U'a', &found), 0.0);
}

TEST_F(ComposeContexts, CompositeAnswersSliceOriginsAndWalkLeavesWithCharacters) {
    Composite parent(&root);
    tqfake::RecordingContext* a = parent.Prepare("a", 2);
    Composite* middle = new Composite(&parent);
    // Queued by hand, because Prepare makes recording contexts and this child has to be a
    // composite without children.
    parent.pending.push_back(middle);
    tqfake::RecordingContext* c = parent.Prepare("c", 3);
    uint32_t flags = 0;
    parent.Fill(reinterpret_cast<LineRecord*>(&parent), 0, &flags, 100, nullptr, nullptr);
    ASSERT_EQ(parent.ChildCount(), 3u);

    // Two values for each of the 5 characters. The checks compare addresses, so each child must
    // get a pointer into this array, not a copy.
    const double origins[10] = {};
    parent.SetCharOrigins(origins);
    EXPECT_EQ(a->receivedOrigins, origins);
    EXPECT_EQ(c->receivedOrigins, origins + 4);  // two values per character of the children before

    // Advance: 0 always, below 0 never, several children never.
    EXPECT_TRUE(parent.Advance(0));
    EXPECT_FALSE(parent.Advance(-1));
    EXPECT_FALSE(parent.Advance(1));

    // The empty middle composite is a leaf without characters: the walk passes it.
    ContextLeafIterator it(&parent, ContextLeafIterator::kFirstLeaf);
    EXPECT_EQ(*it, a);
    ++it;
    EXPECT_EQ(*it, c);
    ++it;
    // Past either end the iterator holds null, and it then also tests as false, as the backward
    // walk shows.
    EXPECT_EQ(*it, nullptr);
    ContextLeafIterator back(&parent, ContextLeafIterator::kLastLeaf);
    EXPECT_EQ(*back, c);
    --back;
    EXPECT_EQ(*back, a);
    --back;
    EXPECT_FALSE(back);
    EXPECT_EQ(parent.FirstLeaf(), a);
    EXPECT_EQ(parent.LastLeaf(), c);

    // Without children: no characters, nothing found.
    uint16_t mojikumiClass = 7;
    uint32_t codePoint = 7;
    EXPECT_FALSE(middle->GetFirstCharInfo(&mojikumiClass, &codePoint, nullptr, true));
    EXPECT_EQ(mojikumiClass, 0);
    EXPECT_EQ(codePoint, 0u);
    EXPECT_EQ(middle->GetWidth(nullptr, nullptr), 0.0);
    EXPECT_FALSE(middle->IsInDropcap());
}

TEST_F(ComposeContexts, LineFlagsKeepTheWorstGradeAndTellTheLastSegment) {
    // The index counts from 0, so 1 is the last of 2 segments, while index 0 in the next check is
    // not.
    uint32_t flags = (2u << LineFlags::kSegmentCountShift) | 1u;  // segment 1 of 2
    EXPECT_TRUE(LineFlags::IsLastSegment(flags));
    EXPECT_FALSE(LineFlags::IsLastSegment(2u << LineFlags::kSegmentCountShift));
    LineFlags::RaiseFitGrade(&flags, 3);
    // Raising to a lower grade changes nothing: the 3 stays, and the segment index in the same
    // word is untouched.
    LineFlags::RaiseFitGrade(&flags, 1);
    EXPECT_EQ(LineFlags::FitGrade(flags), 3u);
    EXPECT_EQ(LineFlags::SegmentIndex(flags), 1u);
}

namespace {

// The aki before a class after the paragraph start, by class; records what it was asked.
class StartAkiTable : public tqfake::MojikumiTable {
public:
    void GetAkiBefore(uint16_t charClass, uint16_t previousClass, double em, bool vertical, AkiTriple* out) override {
        asked = {charClass, previousClass};
        askedEm = em;
        askedVertical = vertical;
        // Class 5 alone gets an amount, so a result of 3.0 can come only from a question about the
        // leaf's first class.
        out->opt = charClass == 5 ? 3.0 : 0.0;
    }
    std::pair<uint16_t, uint16_t> asked{0, 0};
    double askedEm = 0.0;
    bool askedVertical = false;
};

// A mojikumi facet with a settable fixed aki before.
class FixedAki : public tqfake::MojikumiStyle {
public:
    double GetAkiBefore() override { return fixed; }
    // A negative value means that no fixed aki is set and the table decides; 0.5 counts as fixed.
    double fixed = -1.0;
};

class FixedAkiStyle : public tqfake::SettableStyle {
public:
    TE::IMojikumiStyle* GetMojikumiStyle() override { return &aki; }
    FixedAki aki;
};

}  // namespace

TEST_F(ComposeContexts, TheParagraphStartAkiIsTheTablesOptimumAtTheFirstCharacterOnly) {
    StartAkiTable table;
    settings.fMojikumiTable = &table;
    settings.fParagraphStart = 40;
    // The first visible character is therefore at 40 + 2 = 42, the one position that gets the aki.
    settings.fParagraphStartExtent = 2;  // two leading ignorables
    FixedAkiStyle style;
    style.pointSize = 10.0;
    Log log;
    tqfake::RecordingContext leaf(&root, &log, "a");
    leaf.charCount = 3;
    leaf.firstClass = 5;
    leaf.firstRun = TextRun(&style);
    // Set after the run is assigned, since the assignment replaces the flags too. The table must
    // then be asked for vertical text.
    leaf.firstRun.fFlags = TextRun::kUpright;

    EXPECT_EQ(leaf.GetParagraphStartAki(42), 3.0);
    EXPECT_EQ(table.asked, (std::pair<uint16_t, uint16_t>{5, 23}));  // after the paragraph start class
    EXPECT_EQ(table.askedEm, 10.0);
    EXPECT_TRUE(table.askedVertical);
    EXPECT_EQ(leaf.GetParagraphStartAki(40), 0.0);  // not the first visible character
    style.aki.fixed = 0.5;                          // a fixed aki: the table is not asked
    EXPECT_EQ(leaf.GetParagraphStartAki(42), 0.0);
    // Back to no fixed aki, so that the missing table alone explains the next 0.
    style.aki.fixed = -1.0;
    settings.fMojikumiTable = nullptr;
    EXPECT_EQ(leaf.GetParagraphStartAki(42), 0.0);
    leaf.charCount = 0;  // no characters: nothing found
    EXPECT_EQ(leaf.GetParagraphStartAki(42), 0.0);
}

TEST_F(ComposeContexts, TextBeforeATabThatEndsTheLineIsNotJustified) {
    Composite line(&root);
    tqfake::RecordingContext* first = line.Prepare("a", 2, 20.0);
    tqfake::RecordingContext* last = line.Prepare("b", 2, 20.0);
    first->hasText = last->hasText = true;
    first->text.AppendCodePoint(U'x');
    last->text.AppendCodePoint(U'y');
    last->text.AppendCodePoint(0x0009);
    uint32_t flags = 0;
    line.Fill(reinterpret_cast<LineRecord*>(&line), 0, &flags, 100, nullptr, nullptr);
    line.log.clear();
    double scale = 1.0;
    double shift = 0.0;
    // The children's 40 leave 20 of the line unused: justification is still passed on, but each
    // child is given just its own width.
    EXPECT_TRUE(line.FitLine(60.0, LineAlignment::kJustify, &scale, &shift, &flags));
    // Nobody is asked for opportunities, and the children keep their widths.
    EXPECT_EQ(line.log, (Log{"a FitLine 20 3", "b FitLine 20 3"}));
    // The empty table distributes nothing and says nothing.
    EXPECT_TRUE(TakeAssertions().empty());

    // Without the tab each child is asked, from the last.
    last->text.PopBack();
    // The log restarts here, so its first two entries belong to the fit without the tab.
    line.log.clear();
    line.FitLine(60.0, LineAlignment::kJustify, &scale, &shift, &flags);
    EXPECT_EQ(line.log[0], "b Collect");
    EXPECT_EQ(line.log[1], "a Collect");
    TakeAssertions();
}

// The line's table is the children's merged; each child takes its own share of the ratios, and an
// unlimited stretch (a flush space) is scaled, never summed, so two of them split the space.
TEST_F(ComposeContexts, ChildrenShareTheSpaceByTheirOwnJustificationAmounts) {
    // The largest power of two a double can hold. Adding two of them overflows to infinity, and no
    // shares could be worked out from that.
    constexpr double kFlush = 0x1p1023;
    struct Case {
        const char* name;
        double width;  // of the line
        std::vector<std::pair<int16_t, double>> a, b;  // expansion entries of each child
        Log expected;
    };
    // Both children are 20 wide, so the space to share is the line width less 40. At 70 the 30
    // left make three shares of 10, two for the first child: 40 and 30. In the third case priority
    // 1 gives its 5 first and the flush space takes the other 15: 35 and 25. In the last the 6
    // left equal 2 + 4, so each child stretches by its full amount.
    const std::vector<Case> cases = {
        {"two flush spaces share the space", 60.0, {{11, kFlush}}, {{11, kFlush}},
         {"a FitLine 30 3", "b FitLine 30 3"}},
        {"a child with two flush spaces takes two shares", 70.0, {{11, kFlush}, {11, kFlush}}, {{11, kFlush}},
         {"a FitLine 40 3", "b FitLine 30 3"}},
        {"a lower priority is spent first", 60.0, {{11, kFlush}}, {{1, 5.0}},
         {"a FitLine 35 3", "b FitLine 25 3"}},
        {"finite amounts in proportion", 46.0, {{1, 2.0}}, {{1, 4.0}},
         {"a FitLine 22 3", "b FitLine 24 3"}},
    };
    for (const Case& c : cases) {
        Composite line(&root);
        tqfake::RecordingContext* a = line.Prepare("a", 1, 20.0);
        tqfake::RecordingContext* b = line.Prepare("b", 1, 20.0);
        // The amounts go in before FitLine, which collects them from the children to build the
        // line's table.
        for (const auto& [priority, amount] : c.a) a->justification.Expansion().Add(priority, amount);
        for (const auto& [priority, amount] : c.b) b->justification.Expansion().Add(priority, amount);
        uint32_t flags = 0;
        line.Fill(reinterpret_cast<LineRecord*>(&line), 0, &flags, 100, nullptr, nullptr);
        line.log.clear();
        double scale = 1.0;
        double shift = 0.0;
        EXPECT_TRUE(line.FitLine(c.width, LineAlignment::kJustify, &scale, &shift, &flags)) << c.name;
        Log fits;
        for (const std::string& entry : line.log) {
            if (entry.find("FitLine") != std::string::npos) fits.push_back(entry);
        }
        EXPECT_EQ(fits, c.expected) << c.name;
    }
    EXPECT_TRUE(TakeAssertions().empty());
}

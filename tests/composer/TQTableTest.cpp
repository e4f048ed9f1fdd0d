/*
 * Checks the table of break nodes that line breaking works on: appending, replacing placeholders,
 * computing nodes from a scripted root, resetting, and choosing where to restart. Nodes hold
 * running totals from the paragraph start, while a new break usually arrives relative to the node
 * before it, so many expected values are sums of the two. The fixture's Fill builds a table from
 * cumulative offsets, and Offsets turns the nodes into a string that shows order, removals and
 * placeholders at once. Binding to a story, initialisation and the offset limit are checked on
 * separate tables.
 */
#include "support/EngineFakes.h"
#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "composer/TQTableEdit.h"
#include "core/HostAssert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The space width is a tenth of the width, so a node 70 wide brings 7 of space. Whether offset and
// width are relative or running totals depends on the last argument of the AppendNode call that
// takes the node.
BreakNode Node(int16_t offset, double width = 0.0, uint8_t type = BreakType::kOrdinary, uint32_t flags = 0) {
    BreakNode n;
    n.fOffset = offset;
    n.fWidth = width;
    n.fSpaceWidth = width / 10.0;
    n.fBreakType = type;
    n.fFlags = flags;
    return n;
}

// Only this one field differs from the defaults, so two records made from the same number are
// equal and can share a metrics run.
RunMetrics Leading(double leading) {
    RunMetrics m;
    m.Field(1) = leading;
    return m;
}

// Offsets of the table's nodes, placeholders as "P<offset>".
std::string Offsets(const TQTable& t) {
    std::string s;
    for (const BreakNode& n : t.fNodes) {
        if (!s.empty()) s += ' ';
        if (n.IsPlaceholder()) s += 'P';
        s += std::to_string(n.fOffset);
    }
    return s;
}

class TQTableTest : public ::testing::Test {
protected:
    // A table with node 0 and nodes at the given cumulative offsets (width 10 per character).
    void Fill(std::initializer_list<int16_t> offsets) {
        // Node 0 goes in directly, not through AppendNode, so no metrics are recorded for it.
        table.fNodes.push_back(BreakNode());
        int16_t previous = 0;
        for (int16_t o : offsets) {
            // Each offset is turned back into a step: 3 and 7 become steps of 3 and 4 with widths
            // 30 and 40, which AppendNode adds up to 30 and 70.
            table.AppendNode(Node(static_cast<int16_t>(o - previous), 10.0 * (o - previous)), Leading(12.0), 1.0, false);
            previous = o;
        }
    }

    // Declared before the table, which is built with its address and must be destroyed first.
    TQ_Composer composer;
    TQTable table{&composer, true};
};

}  // namespace

TEST_F(TQTableTest, AppendMakesRelativeNodesCumulative) {
    Fill({3, 7});
    ASSERT_EQ(table.NodeCount(), 3);
    EXPECT_EQ(table.Node(2).fOffset, 7);
    EXPECT_EQ(table.Node(2).fWidth, 70.0);
    EXPECT_DOUBLE_EQ(table.Node(2).fSpaceWidth, 7.0);
    // A copied node comes with its running values.
    table.AppendNode(Node(12, 120.0), Leading(12.0), 1.0, true);
    EXPECT_EQ(table.Node(3).fOffset, 12);
    EXPECT_EQ(table.Node(3).fWidth, 120.0);
    // Equal metrics of consecutive nodes make one run.
    ASSERT_EQ(table.MetricRuns().size(), 1u);
    EXPECT_EQ(table.MetricRuns()[0].first, 0);  // index 1 also covers the skipped index 0
    EXPECT_EQ(table.MetricRuns()[0].last, 3);
}

TEST_F(TQTableTest, AppendRaisesTheJapaneseMetricsMaximum) {
    composer.fComposerKind = 1;
    table.fNodes.push_back(BreakNode());
    RunMetrics m = Leading(12.0);
    m.Field(4) = 9.5;
    table.AppendNode(Node(2), m, 1.0, false);
    EXPECT_EQ(composer.fRunMetricsMaximum, 9.5);
}

TEST_F(TQTableTest, RegisterCountsNodeKindsByCounter) {
    struct Case {
        uint8_t type;
        uint32_t flags;
        int counter;  // the counter raised, -1 for none
    };
    const Case cases[] = {
        {BreakType::kOrdinary, BreakFlag::kFlushSpace, 0},
        {BreakType::kTab, 0, 1},
        {BreakType::kRightIndentTab, 0, 1},
        {BreakType::kIndentToHere, 0, 2},
        {BreakType::kOrdinary, BreakFlag::kBreakMark, 3},
        {BreakType::kOrdinary, BreakFlag::kWarichu | BreakFlag::kHanging, 4},
        {BreakType::kOrdinary, BreakFlag::kWarichu, -1},
        {BreakType::kOrdinary, BreakFlag::kExpansions, 5},
        {BreakType::kHyphenationPoint, 0, -1},
    };
    // The kind passed to CountBetween is not the counter's own number: a tab raises counter 1,
    // which is read with kind 0, and a break mark raises counter 3, read with kind 2.
    const uint32_t kindOfCounter[] = {1, 0, 3, 2, 4, 5};
    for (const Case& c : cases) {
        // A fresh table for each case, so counts from the case before cannot leak in.
        TQTable t(&composer, false);
        t.RegisterNode(4, Node(1, 0.0, c.type, c.flags));
        for (int counter = 0; counter < 6; ++counter) {
            // All six counters are read each time, so a node that raises a second counter fails as
            // well. The range 3 to 4 leaves out its lower end and includes index 4, where the node
            // was registered.
            EXPECT_EQ(t.fBreakIndex.CountBetween(3, 4, nullptr, kindOfCounter[counter]), counter == c.counter ? 1 : 0)
                << "type " << int(c.type) << " flags " << c.flags << " counter " << counter;
        }
    }
    table.RegisterNode(2, Node(1, 0.0, 0, BreakFlag::kZeroInlineValue));
    // A stored value of zero differs from no value: the entry must exist and hold 0.
    ASSERT_NE(table.fBreakIndex.ValueAt(2), nullptr);
    EXPECT_EQ(table.fBreakIndex.ValueAt(2)->number, 0.0);
}

TEST_F(TQTableTest, ReplacingAPlaceholderWithAnEarlierBreakLeavesOneAtTheOldOffset) {
    Fill({3, 7, 12});
    table.Node(2).fBreakType = BreakType::kPlaceholder;
    // The new node is relative to node 1 at offset 3 and width 30, which puts it at 5 with width
    // 50. The old node had width 70, so the node at 12 drops by 20, from 120 to 100, and moves
    // from index 3 to 4 behind the placeholder left at 7.
    table.ReplaceNode(2, Node(2, 20.0), Leading(12.0), 1.0);  // now at 5 instead of 7
    EXPECT_EQ(Offsets(table), "0 3 5 P7 12");
    EXPECT_EQ(table.Node(2).fWidth, 50.0);
    // Later nodes move by the width change.
    EXPECT_EQ(table.Node(4).fWidth, 100.0);
    // The metrics run has to grow with the inserted placeholder, or the last node would have no
    // metrics.
    EXPECT_EQ(table.MetricRuns().back().last, 4);
}

TEST_F(TQTableTest, ReplacingAPlaceholderWithALaterBreakSwallowsTheNodesItPasses) {
    Fill({3, 7, 9, 12, 15});
    table.Node(2).fBreakType = BreakType::kPlaceholder;
    table.ReplaceNode(2, Node(7, 70.0), Leading(12.0), 1.0);  // now at 10: passes 9
    // The node at 9 is gone, the one at 12 has become a placeholder to be computed again, and 15
    // stays an ordinary break.
    EXPECT_EQ(Offsets(table), "0 3 10 P12 15");

    // Within reach of the new break, the next node is only marked.
    TQTable t(&composer, true);
    t.fNodes.push_back(BreakNode());
    for (int16_t o : {3, 5, 9}) t.AppendNode(Node(static_cast<int16_t>(o - t.fNodes.back().fOffset)), Leading(1), 1.0, false);
    t.Node(1).fBreakType = BreakType::kPlaceholder;
    t.ReplaceNode(1, Node(4), Leading(1), 1.0);  // 3 -> 4, node at 5 lies 1 after
    EXPECT_EQ(Offsets(t), "0 4 P5 9");
}

TEST_F(TQTableTest, ASwallowingBreakMarksTheFollowingNodesOfAWord) {
    Fill({3, 7, 9, 12, 15});
    table.Node(3).fBreakQuality = 50;  // 9 and 12 lie inside one word
    table.Node(4).fBreakQuality = 50;
    table.Node(2).fBreakType = BreakType::kPlaceholder;
    table.ReplaceNode(2, Node(7, 70.0), Leading(12.0), 1.0);
    // With the same offsets but no word quality, 15 stayed ordinary in the test before; here the
    // marking runs on to it.
    EXPECT_EQ(Offsets(table), "0 3 10 P12 P15");
}

TEST_F(TQTableTest, ComputeNodeRevalidatesKeptNodesAboveTheHighestProcessed) {
    tqfake::BreakScript source;
    source.breaks = {{3}, {7}, {12}, {15, BreakType::kParagraphEnd}};
    Fill({3, 7, 12});
    // Two flags that describe an earlier line change and one that describes the break itself; only
    // the last may survive revalidation.
    table.Node(2).fFlags = BreakFlag::kLineChanged | BreakFlag::kHyphenMark | BreakFlag::kBreakMark;
    table.fRoot.BeginParagraph(0, 0, 20, true, nullptr, false);
    source.PlantIn(table.fRoot);
    // Fill has already registered the nodes, so the index is emptied to make sure the count below
    // comes from ComputeNode.
    table.fBreakIndex.Clear();
    // With 0 here, nodes 1 and up count as left over from an earlier pass, and each must be
    // confirmed by advancing the root. The calls go in ascending order because the root moves
    // forward from break to break.
    table.fHighestProcessed = 0;
    table.ComputeNode(1, nullptr);
    table.ComputeNode(2, nullptr);
    EXPECT_EQ(source.advanceCalls, 2);
    EXPECT_EQ(table.Node(2).fFlags, BreakFlag::kBreakMark);  // the change flags are cleared
    EXPECT_EQ(table.fBreakIndex.CountBetween(1, 2, nullptr, 2), 1);  // registered again
    // At or below the highest processed index a node is used as it is.
    table.fHighestProcessed = 2;
    // The advance count stays at 2, which shows that the root was not asked again.
    table.ComputeNode(2, nullptr);
    EXPECT_EQ(source.advanceCalls, 2);
    // The root refuses the next one: it and everything after it are measured again.
    source.refuseAdvanceAt = 12;
    // The script now breaks at 11 where the kept node says 12. The refused node is dropped and a
    // single request for the next break supplies its replacement.
    source.breaks = {{3}, {7}, {11}, {15, BreakType::kParagraphEnd}};
    table.ComputeNode(3, nullptr);
    EXPECT_EQ(Offsets(table), "0 3 7 11");
    EXPECT_EQ(source.nextBreakCalls, 1);
}

TEST_F(TQTableTest, ComputeNodeAppendsAndRecomputesPlaceholders) {
    tqfake::BreakScript source;
    // Scripted offsets and widths are running totals, so the second node ends up 90 wide, not 130.
    source.breaks = {{4, 0, 0, 40.0}, {9, BreakType::kParagraphEnd, 0, 90.0}};
    table.fNodes.push_back(BreakNode());
    table.fRoot.BeginParagraph(0, 0, 20, true, nullptr, false);
    source.PlantIn(table.fRoot);
    table.ComputeNode(1, nullptr);
    table.ComputeNode(2, nullptr);
    EXPECT_EQ(Offsets(table), "0 4 9");
    EXPECT_EQ(table.Node(2).fWidth, 90.0);
    // A root without more candidates ends the paragraph, so the node loop ends.
    table.ComputeNode(3, nullptr);
    EXPECT_EQ(table.Node(3).fBreakType, BreakType::kParagraphEnd);
    // The closing node adds no text: it repeats the offset of the last real break.
    EXPECT_EQ(table.Node(3).fOffset, 9);
}

TEST_F(TQTableTest, ResetKeepsNodesOnlyForAPartialResetOfAOneChildRoot) {
    tqfake::BreakScript source;
    struct Case {
        bool full;
        uint32_t children;
        uint32_t kind;
        int expectedNodes;
    };
    // The first row meets every condition for keeping nodes; each other row breaks just one: a
    // full reset, a second child, or kind 3.
    const Case cases[] = {{false, 1, 0, 3}, {true, 1, 0, 0}, {false, 2, 0, 0}, {false, 1, 3, 0}};
    for (const Case& c : cases) {
        TQTable t(&composer, true);
        composer.fComposerKind = c.kind;
        // The kind is set after the table was built, so the table's own mark is set by hand to
        // agree with it.
        t.fComplexScript = c.kind == 3 ? 1 : 0;
        t.fRoot.BeginParagraph(0, 0, 10, true, nullptr, false);
        source.PlantIn(t.fRoot, c.children);
        t.fNodes.push_back(BreakNode());
        t.AppendNode(Node(2), Leading(1), 1.0, false);
        t.AppendNode(Node(2), Leading(1), 1.0, false);
        for (BreakNode& n : t.fNodes) BreakNode::SetLineRecord(&n, new LineRecord);
        t.Reset(c.full);
        EXPECT_EQ(t.NodeCount(), c.expectedNodes) << c.full << " " << c.children << " " << c.kind;
        // Kept nodes lose their line records too, since those belong to the earlier pass. Where
        // the nodes were dropped, this loop has nothing to check.
        for (const BreakNode& n : t.fNodes) EXPECT_EQ(n.fLineRecord, nullptr);
        EXPECT_EQ(t.MetricRuns().empty(), c.expectedNodes == 0);
        // Empty even when nodes are kept, which is why ComputeNode registers a kept node again.
        EXPECT_TRUE(t.fBreakIndex.CountRecords().empty());
    }
    composer.fComposerKind = 0;
}

TEST_F(TQTableTest, RestartNodeIsTheCheapestOfTheLineBefore) {
    TQ_LinebreakGlobals settings;
    // Costs and line numbers of nodes 1 to 7.
    const double costs[] = {0, 5, 4, 6, 3, 9, 9, 9};
    const uint16_t lines[] = {0, 1, 1, 1, 2, 2, 3, 3};
    table.fNodes.clear();
    for (int i = 0; i < 8; ++i) {
        BreakNode n;
        n.fCost = costs[i];
        LineRecord* r = new LineRecord;
        r->fLineNumber = lines[i];
        BreakNode::SetLineRecord(&n, r);
        table.fNodes.push_back(n);
    }
    // Only node 0 lies before node 1, so the search ends there whatever the costs.
    EXPECT_EQ(table.FindRestartNode(1), 0);
    // Node 7 ties nodes 6 and 5: back over them to node 4, which is cheaper, so line 3 stays the
    // line to restart on; node 4 already lies before it and no node before 4 is on line 3.
    EXPECT_EQ(table.FindRestartNode(7), 4);
    // Node 3 on line 1 is dearer than node 2: line 1 stays, the cheapest of line 1 is node 2.
    EXPECT_EQ(table.FindRestartNode(3), 2);
    // Node 2 is not dearer than node 1: its line number drops to 0, which restarts from 0.
    EXPECT_EQ(table.FindRestartNode(2), 0);
    table.ClearNodes();
}

TEST(BreakNode, HyphenHistoryKeepsEightLinesAndFlagsReachTheRecord) {
    BreakNode previous;
    previous.fHyphenHistory = 0xFF;
    BreakNode node;
    // The history moves up one bit and the new line enters at the bottom: 0xFF shifted is 0x1FE,
    // and the eight bits keep 0xFE. A hyphenated line next gives 0xFD.
    BreakNode::SetHyphenHistory(&node, false, &previous);
    EXPECT_EQ(node.fHyphenHistory, 0xFE);
    // Source and target are the same node here, so the old history has to be read before it is
    // overwritten.
    BreakNode::SetHyphenHistory(&node, true, &node);
    EXPECT_EQ(node.fHyphenHistory, 0xFD);

    const uint32_t wrapping[] = {BreakFlag::kLineChanged, BreakFlag::kHyphenMark, BreakFlag::kHyphenAcrossParcel};
    for (uint32_t flag : wrapping) {
        LineRecord r;
        // Each of the three flags sets the segment mark and takes precedence over the parcel flag,
        // which sets the end mark only when it stands alone.
        node.fFlags = flag | BreakFlag::kAcrossParcelSeen;
        BreakNode::FlagsToLineRecord(&node, &r);
        EXPECT_EQ(r.fSegmentMark, 1);
        EXPECT_EQ(r.fEndMark, 0);
    }
    LineRecord r;
    node.fFlags = BreakFlag::kAcrossParcelSeen;
    BreakNode::FlagsToLineRecord(&node, &r);
    EXPECT_EQ(r.fSegmentMark, 0);
    EXPECT_EQ(r.fEndMark, 1);
}

TEST(TQTableEdit, BindStoryKeepsNodesOnlyForTheSameStoryAndStart) {
    const auto resolver = tqfake::InstallStoryResolver();
    tqfake::StyledScanner scanner;
    scanner.story = UIDRef(nullptr, 4);
    struct Case {
        const char* name;
        UIDRef keyStory;
        int32_t startIndex;
        uint32_t kind;
        bool blocked;
        bool kept;
    };
    // The call below binds story 4 at start 20. The first row matches both, and each later row
    // changes one condition, so a wrongly kept table points to the check that failed.
    const Case cases[] = {
        {"same story and start", UIDRef(nullptr, 4), 20, 0, false, true},
        {"another story", UIDRef(nullptr, 5), 20, 0, false, false},
        {"another start", UIDRef(nullptr, 4), 19, 0, false, false},
        {"Japanese composer", UIDRef(nullptr, 4), 20, 1, false, false},
        {"complex-script composer", UIDRef(nullptr, 4), 20, 3, false, false},
        {"style blocks reuse", UIDRef(nullptr, 4), 20, 0, true, false},
    };
    for (const Case& c : cases) {
        TQ_Composer composer;
        composer.fComposerKind = c.kind;
        TQTable table(&composer, false);
        table.fNodes.resize(3);
        table.fStartIndex = c.startIndex;
        table.fKey.fStory = c.keyStory;
        static int placeholder;
        // The cache pointer only has to be non-null. It points at a static int, so the deleter
        // does nothing; a real delete would free memory that was never allocated.
        table.fWarichuCache.reset(reinterpret_cast<WarichuBreakCache*>(&placeholder), [](WarichuBreakCache*) {});
        scanner.blocksReuse = c.blocked;
        TQTableEdit::BindStory(table.fKey, &table, &scanner, 20);
        EXPECT_EQ(table.fKey.fTable, &table) << c.name;
        EXPECT_TRUE(table.fKey.fStory == scanner.story) << c.name;
        EXPECT_EQ(table.NodeCount(), c.kept ? 3 : 0) << c.name;
        // The start is taken over even when the nodes are dropped, as in the row that began at 19.
        EXPECT_EQ(table.fStartIndex, 20) << c.name;
        EXPECT_EQ(table.fWarichuCache != nullptr, c.kept) << c.name;
    }
    // A story the bridge cannot name is never taken for the one the nodes came from.
    TQ_Composer composer;
    TQTable table(&composer, false);
    table.fNodes.resize(3);
    table.fStartIndex = 20;
    // This scanner has no story set, and the table's key has none either. The starts agree as
    // well, so treating two null stories as equal would wrongly keep the nodes.
    tqfake::StyledScanner unknown;
    TQTableEdit::BindStory(table.fKey, &table, &unknown, 20);
    EXPECT_EQ(table.NodeCount(), 0);
    EXPECT_TRUE(table.fKey.fStory.IsNull());
}

TEST(TQTableEdit, InitGivesNodeZeroItsStartRecord) {
    const auto resolver = tqfake::InstallStoryResolver();
    tqfake::StyledScanner scanner;
    scanner.story = UIDRef(nullptr, 4);
    TQ_Composer composer;
    TQTable table(&composer, true);
    table.Init(&scanner, 30, 0, 100, false, 9, 15.0, false);
    ASSERT_EQ(table.NodeCount(), 1);
    // Borrowed from node 0: the test reads it and must not release it.
    const LineRecord* start = table.Node(0).fLineRecord;
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->fLineNumber, 9);  // inside the paragraph
    EXPECT_EQ(start->fParcelKey, 9u);
    EXPECT_EQ(start->fY, 15.0);
    EXPECT_EQ(start->fLineCounter, 20);
    EXPECT_EQ(table.fStartIndex, 30);
    EXPECT_EQ(table.fInitialised, 1);
    // Init also starts the root, at the same position as the table, so the two agree before the
    // first node is computed.
    EXPECT_EQ(table.fRoot.Start(), 30u);
}

TEST(TQTableLimits, OffsetsBeyondSixteenBitsStopAtTheLimit) {
    // The assertion is expected here, so it is not printed. The setting outlasts the test, and
    // because the checks in between do not return early, the last line restores it even when one
    // fails.
    host::SetAssertionsPrinted(false);
    TQ_Composer composer;
    TQTable table(&composer, false);
    table.fNodes.push_back(BreakNode());
    table.AppendNode(Node(30000), Leading(1), 1.0, false);
    // 30000 plus 5000 is 35000, above the 32767 that a 16-bit offset can hold. The offset stops
    // there with one report; the first append fits and reports nothing.
    table.AppendNode(Node(5000), Leading(1), 1.0, false);
    EXPECT_EQ(table.Node(2).fOffset, INT16_MAX);
    EXPECT_EQ(host::TakeAssertions().size(), 1u);
    host::SetAssertionsPrinted(true);
}

TEST_F(TQTableTest, ASwallowedNodeTakesItsWidthAndSpacesOutOfTheShift) {
    struct Case {
        const char* name;
        uint32_t flags;
        double leading, trailing;
        double expectedSpaceShift;
    };
    // The new break at 10 passes the node at 9 (running space 9 against the new node's 10).
    const Case cases[] = {
        {"plain node", 0, 0.0, 0.0, 4.0},
        {"node with edge spaces", 0, 1.0, 2.0, 1.0},
        {"warichu node", BreakFlag::kWarichu, 1.0, 2.0, 4.0},
        {"hanging end", BreakFlag::kHangingEnd, 0.0, 0.0, 3.0},
    };
    for (const Case& c : cases) {
        TQTable t(&composer, true);
        t.fNodes.push_back(BreakNode());
        int16_t previous = 0;
        for (int16_t o : {3, 7, 9, 12}) {
            t.AppendNode(Node(static_cast<int16_t>(o - previous), 10.0 * (o - previous)), Leading(12.0), 1.0, false);
            previous = o;
        }
        // Index 3 is the node at 9, which is about to be passed. After the replacement the same
        // index holds the node at 12, so the checks below read a different node.
        t.Node(3).fFlags = c.flags;
        t.Node(3).fLeadingSpace = c.leading;
        t.Node(3).fTrailingSpace = c.trailing;
        t.Node(2).fBreakType = BreakType::kPlaceholder;
        t.ReplaceNode(2, Node(7, 70.0), Leading(12.0), 1.0);
        ASSERT_EQ(Offsets(t), "0 3 10 P12") << c.name;
        // The shift of 40 is 100 less the replaced 70, plus 100 less the passed 90.
        EXPECT_DOUBLE_EQ(t.Node(3).fWidth, 120.0 + 40.0) << c.name;
        EXPECT_DOUBLE_EQ(t.Node(3).fSpaceWidth, 12.0 + c.expectedSpaceShift) << c.name;
        // One node fewer, so the run must end at 3 instead of 4.
        EXPECT_EQ(t.MetricRuns().back().last, 3) << c.name;
    }
}

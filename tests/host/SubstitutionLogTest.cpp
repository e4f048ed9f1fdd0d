// The host's substitution log and cluster map beyond the mapping queries: the record walk,
// clusters, caret moves, extraction and catenation.
#include "NQInputOutputHB.h"
#include "NQSubstitutionLog.h"

#include <gtest/gtest.h>

TEST(SubstitutionLog, IteratorWalksTheRecordsAsMade) {
    SubstitutionLog log;
    log.SetInputLength(6);
    const uint32_t parts[] = {0, 2};
    ASSERT_TRUE(log.RecordLigature(parts, 2));    // 5 left
    ASSERT_TRUE(log.RecordMove(1, 3, 2));
    ASSERT_TRUE(log.RecordManyToMany(0, 2, 3));   // 6
    ASSERT_TRUE(log.RecordOneToMany(4, 2));          // 7
    EXPECT_FALSE(log.RecordRemove(5, 3));         // leaves the sequence
    EXPECT_EQ(log.GetHeader(), 4u);
    EXPECT_EQ(log.GetOutputLength(), 7u);

    SubstitutionLogIterator it(log);
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(it.Kind(), kSubst_Ligature);
    EXPECT_EQ(it.Count(), 2u);
    EXPECT_EQ(it.Component(1), 2u);
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(it.Kind(), kSubst_Move);
    EXPECT_EQ(it.Position(), 1u);
    EXPECT_EQ(it.Count(), 2u);
    EXPECT_EQ(it.Target(), 3u);
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(it.SecondCount(), 3u);
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(it.Kind(), kSubst_OneToMany);
    EXPECT_FALSE(it.Next());

    // Copies own their records; a reset log is the identity again.
    SubstitutionLog copy(log);
    log.Reset();
    EXPECT_EQ(log.GetOutputLength(), 6u);
    EXPECT_EQ(copy.GetOutputLength(), 7u);
    uint32_t count = 1, first = 0;
    copy.OutputToInput(0, &count, &first, 0);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(SubstitutionLog().Extract(copy, 1, 2), 1);  // only whole logs
    SubstitutionLog whole;
    EXPECT_EQ(whole.Extract(copy, 0, 6), 0);
    EXPECT_EQ(whole.GetOutputLength(), 7u);
}

TEST(SubstitutionLog, ClustersAndCaretMoves) {
    InputOutputHB map;
    // Left to right "a", a ligature of inputs 1-2, then a right-to-left pair 3, 4.
    const uint32_t clusters[] = {0, 1, 4, 3};
    map.SetGlyphClusters(5, clusters, 4);
    NQClusterRecord c;
    ASSERT_TRUE(map.GetClusterRecord(2, &c));
    EXPECT_EQ(c.firstInput, 1u);
    EXPECT_EQ(c.lastInput, 2u);
    ASSERT_TRUE(map.GetClusterRecord(3, &c));
    EXPECT_EQ(c.outputA, 3u);
    EXPECT_FALSE(map.GetClusterRecord(5, &c));

    uint32_t position = 0, percent = 40;
    EXPECT_TRUE(map.VisualMove(1, &position, &percent, nullptr));
    EXPECT_EQ(position, 1u);
    EXPECT_EQ(percent, 0u);
    EXPECT_TRUE(map.VisualMove(1, &position, &percent, nullptr));
    EXPECT_EQ(position, 4u);  // glyph 2 is input 4's
    EXPECT_TRUE(map.VisualMove(1, &position, &percent, nullptr));
    EXPECT_EQ(position, 3u);
    EXPECT_FALSE(map.VisualMove(1, &position, &percent, nullptr));
    position = 0;
    EXPECT_FALSE(map.VisualMove(0, &position, &percent, nullptr));

    // Extraction keeps the glyphs of the inputs asked; catenation appends after the inputs.
    InputOutputHB part;
    EXPECT_EQ(part.Extract(map, 1, 2), 0);
    EXPECT_EQ(part.GetInputLength(), 2u);
    EXPECT_EQ(part.GetOutputLength(), 1u);
    EXPECT_EQ(part.Catenate(part), 0);
    EXPECT_EQ(part.GetInputLength(), 4u);
    EXPECT_EQ(part.GetOutputLength(), 2u);
    uint32_t count = 1, first = 0;
    part.InputToOutput(3, &count, &first, nullptr);
    EXPECT_EQ(first, 1u);

    auto shared = InputOutputHB::createMapping();
    auto clone = map.clone();
    EXPECT_EQ(clone->GetOutputLength(), 4u);
    EXPECT_EQ(shared.use_count(), 1);
}

/*
 * Checks that an engine-side line adapter writes each value through to the host line object it
 * wraps and reads it back converted. The fixture pairs one host line with one adapter, so a test
 * can write through the adapter and inspect the host's fields, or change a field directly and read
 * it through the adapter. Enumerations, segment indices and position arrays get tests of their own
 * for values at and beyond their limits. The last test uses an adapter with no host line, where
 * getters give zero, false or empty results and setters have no effect to observe.
 */
#include "layout/WaxLine.h"
#include "InterfacePtr.h"
#include "znte/ZNTEWaxLine.h"

#include "support/AssertionCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct WaxLineAdapter : AssertionCapture {
    // Declared before the adapter because members are initialised in declaration order, and the
    // adapter's initialiser reads this pointer.
    host::WaxLine* line = new host::WaxLine();
    ZNTE_WaxLine adapter{line};
    void TearDown() override {
        // Ends the fixture's own hold on the line while the base fixture is still set up. The
        // adapter member goes later, when the fixture itself is destroyed.
        line->Release();
        AssertionCapture::TearDown();
    }
};

TEST_F(WaxLineAdapter, SettersReachTheHostLineConverted) {
    adapter.SetParcelKey(7);
    adapter.SetLineRealB(123.5);
    adapter.SetLineHeightA(14.0);
    adapter.SetLineHeightB(2.0);
    adapter.SetBaselineShift(-3.0);
    adapter.SetLineRealC(1.0);
    adapter.SetLineRealD(2.0);
    adapter.SetGridAdjusted(true);
    adapter.SetLineBaseline(33.0);
    adapter.SetLineRealF(4.5);
    adapter.SetCarriedState(9);
    adapter.SetJustificationGrade(45);
    adapter.SetBreakFlagA(true);
    adapter.SetBreakFlagB(true);
    adapter.SetBreakFlagC(true);
    adapter.SetLineFlagD(true);
    adapter.SetLineFlagE(true);
    adapter.SetLineFlagF(true);
    adapter.SetHasInlineGraphic(true);
    adapter.SetLineFlagG(true);
    adapter.SetLineFlagH(true);
    adapter.SetLastLine(true);
    adapter.SetLineFlagI(true);
    EXPECT_EQ(line->parcelKey, 7u);
    EXPECT_DOUBLE_EQ(line->y, 123.5);
    EXPECT_DOUBLE_EQ(line->extentStart, 14.0);
    EXPECT_DOUBLE_EQ(line->extentGap, 2.0);
    EXPECT_DOUBLE_EQ(line->characterAlignmentOffset, -3.0);
    EXPECT_DOUBLE_EQ(line->gridAllowanceA, 1.0);
    EXPECT_DOUBLE_EQ(line->gridAllowanceB, 2.0);
    EXPECT_TRUE(line->gridAllowanceApplied);
    EXPECT_DOUBLE_EQ(line->indentToHere, 33.0);
    EXPECT_DOUBLE_EQ(line->bulletInset, 4.5);
    EXPECT_EQ(line->carriedState, 9);
    EXPECT_EQ(line->justificationGrade, 45);
    // The engine's flags land in host fields with unrelated names, so these three checks record
    // the mapping. Flags are grouped in setter order: the three break flags first, then D, E and
    // F, and so on.
    EXPECT_TRUE(line->hyphenationWarning && line->hasBreakMark && line->hyphenated);
    EXPECT_TRUE(line->paragraphFlag && line->segmentMark && line->hyphenAcrossParcels);
    EXPECT_TRUE(line->needsRebuild && line->pageSideDependent && line->firstBaselineMark);
    EXPECT_TRUE(line->lastLineOfParagraph && line->startLineState);
    // And back through the getters.
    uint32_t key = 0;
    // The getter fills the caller's variable and returns that same pointer, so both the address
    // and the value are checked.
    EXPECT_EQ(adapter.GetParcelKey(&key), &key);
    EXPECT_EQ(key, 7u);
    EXPECT_DOUBLE_EQ(adapter.GetLineY(), 123.5);
    EXPECT_DOUBLE_EQ(adapter.GetLineHeightA(), 14.0);
    // Derived, not stored by a setter: y minus height A, 123.5 - 14.0 = 109.5. The 2.0 given as
    // height B takes no part, or the result would be 107.5.
    EXPECT_DOUBLE_EQ(adapter.GetLineRealA(), 109.5);  // the line's top
    EXPECT_DOUBLE_EQ(adapter.GetBaselineShift(), -3.0);
    EXPECT_DOUBLE_EQ(adapter.GetLineRealC(), 1.0);
    EXPECT_DOUBLE_EQ(adapter.GetLineRealD(), 2.0);
    EXPECT_DOUBLE_EQ(adapter.GetLineBaseline(), 33.0);
    EXPECT_DOUBLE_EQ(adapter.GetLineRealF(), 4.5);
    EXPECT_EQ(adapter.GetCarriedState(), 9);
    EXPECT_TRUE(adapter.GetLineFlagD() && adapter.GetLineFlagE() && adapter.GetLineFlagF());
    // Clearing E must reset segmentMark, which shows that the setter stores the value it is given
    // and does not merely raise the flag.
    adapter.SetLineFlagE(false);
    EXPECT_FALSE(line->segmentMark);
}

TEST_F(WaxLineAdapter, EnumerationsPassThroughTheConverters) {
    // One input with the host value expected from each of the four setters that receive it.
    struct Case { uint32_t in, fitness, alignment, gridMode, firstBaselineKind; };
    // Range6 for fitness and alignment (0..5), Range8 for the grid mode (0..7), the line
    // setting for the first-baseline kind (9 becomes 0, 10 becomes 9).
    for (Case c : {Case{3, 3, 3, 3, 3}, Case{5, 5, 5, 5, 5}, Case{6, 0, 0, 6, 6},
                   Case{7, 0, 0, 7, 7}, Case{8, 0, 0, 0, 8}, Case{9, 0, 0, 0, 0},
                   Case{10, 0, 0, 0, 9}, Case{0xFFFFFFFF, 0, 0, 0, 0}}) {
        // All cases run on the same line, so an out-of-range input must overwrite the former
        // value, not leave it. Input 6 follows 5, for example, and must take the alignment from 5
        // to 0 while the grid mode moves to 6.
        adapter.SetFitnessClass(c.in);
        adapter.SetGridAlignment(c.in);
        // The mode comes first here and the offset second; SetLineRealG below takes its measure
        // first and the kind second.
        adapter.SetGridOffset(c.in, 2.5);
        adapter.SetLineRealG(11.0, c.in);
        EXPECT_EQ(line->fitnessClass, c.fitness) << c.in;
        EXPECT_EQ(line->alignmentMode, c.alignment) << c.in;
        EXPECT_EQ(line->gridMode, c.gridMode) << c.in;
        EXPECT_EQ(line->firstBaselineKind, c.firstBaselineKind) << c.in;
        EXPECT_DOUBLE_EQ(line->gridOffset, 2.5);
        EXPECT_DOUBLE_EQ(line->firstBaselineHeight, 11.0);
        EXPECT_EQ(adapter.GetGridAlignment(), c.alignment);
        EXPECT_EQ(adapter.GetGridOffsetMode(), c.gridMode);
    }
    // Writing the field directly bypasses the setter's conversion, so the getters must do the
    // range check themselves: 40 is above 5 and 12 is above 7, and both read as 0.
    line->alignmentMode = 40;  // a host value out of the engine's range
    line->gridMode = 12;
    EXPECT_EQ(adapter.GetGridAlignment(), 0u);
    EXPECT_EQ(adapter.GetGridOffsetMode(), 0u);
}

TEST_F(WaxLineAdapter, SegmentsAndCharacterCounts) {
    // The count comes first so that segments 0 and 1 exist before their values are written.
    adapter.SetSegmentCount(2);
    adapter.SetSegmentLeft(10.0, 0);
    adapter.SetSegmentWidth(90.0, 0);
    adapter.SetSegmentCharCount(12, 0);
    adapter.SetSegmentLeft(120.0, 1);
    adapter.SetSegmentWidth(40.0, 1);
    adapter.SetSegmentCharCount(5, 1);
    adapter.SetSegmentEndWidth(88.0, 0);
    adapter.SetSegmentEndLimit(90.0, 0);
    // Set on the host directly, as the test fills these two from the host side. The total of 17
    // equals the segments' 12 + 5, yet it differs from either one, so the two count getters cannot
    // be confused.
    line->textStart = 30;
    line->characters = 17;
    EXPECT_EQ(adapter.GetSegmentCount(), 2);
    EXPECT_DOUBLE_EQ(adapter.GetSegmentLeft(1), 120.0);
    EXPECT_DOUBLE_EQ(adapter.GetSegmentWidth(1), 40.0);
    EXPECT_EQ(adapter.GetSegmentCharCount(1), 5u);
    EXPECT_DOUBLE_EQ(adapter.GetSegmentEndWidth(0), 88.0);
    EXPECT_DOUBLE_EQ(adapter.GetSegmentEndLimit(0), 90.0);
    EXPECT_EQ(adapter.GetTextStart(), 30);
    // The line's count and its first segment's count are the host's two values.
    EXPECT_EQ(adapter.GetCharCount(), 17u);
    EXPECT_EQ(adapter.GetSegmentCharCount(0), 12u);
    // Indices the line does not hold read as empty segments; writes far out go nowhere.
    EXPECT_DOUBLE_EQ(adapter.GetSegmentWidth(9), 0.0);
    EXPECT_DOUBLE_EQ(adapter.GetSegmentWidth(-1), 0.0);
    adapter.SetSegmentWidth(5.0, -1);
    // An index this large must not grow the segment list; the count of 2 below confirms that
    // neither stray write added a segment.
    adapter.SetSegmentWidth(5.0, 1 << 30);
    EXPECT_EQ(adapter.GetSegmentCount(), 2);
    // A negative count is taken as zero, which also drops the two segments held so far.
    adapter.SetSegmentCount(-4);
    EXPECT_EQ(adapter.GetSegmentCount(), 0);
}

TEST_F(WaxLineAdapter, PositionValuesOnTheStackAndBeyond) {
    for (int n : {0, 1, 12, 13, 40}) {
        std::vector<double> extents;
        std::vector<uint32_t> counts;
        for (int i = 0; i < n; ++i) {
            // For n = 4 this gives extents 0, 1.5, 3, 4.5 and counts 1, 2, 3, 1, so a shifted or
            // swapped entry shows up in the comparison.
            extents.push_back(1.5 * i);
            counts.push_back(static_cast<uint32_t>(i % 3 + 1));
        }
        adapter.SetPositionValues(n, extents.data(), counts.data());
        // The stale 99 must disappear, even for n = 0: the getter replaces the contents of both
        // vectors and does not append.
        std::vector<double> readExtents{99.0};
        std::vector<uint32_t> readCounts{99};
        adapter.GetPositionValues(readExtents, readCounts);
        EXPECT_EQ(readExtents, extents) << n;
        EXPECT_EQ(readCounts, counts) << n;
    }
    // The line still holds 40 values from the last round, so an empty result means the call
    // cleared them.
    adapter.SetPositionValues(3, nullptr, nullptr);  // no values given: none kept
    EXPECT_TRUE(line->multiLineExtents.empty());
}

TEST_F(WaxLineAdapter, DirectionReachesTheLinesShapingData) {
    InterfacePtr<IWaxLineDirection> direction(ZNTE_GetHostInterface(&adapter),
                                              IID_IWAXLINEDIRECTION);
    // Stops the test here if the interface is not found, since the next line dereferences the
    // pointer.
    ASSERT_TRUE(direction);
    direction->SetRightToLeft(1);
    EXPECT_TRUE(line->rightToLeft);
    EXPECT_EQ(ZNTE_GetHostWaxLine(&adapter), line);
}

TEST(WaxLineAdapterEmpty, EveryOperationIsSafeWithoutAHostLine) {
    ZNTE_WaxLine empty;
    // Calls go through the engine's interface from here on, so the virtual methods are exercised
    // as the engine would reach them.
    TE::IWaxLine& w = empty;
    EXPECT_TRUE(empty.IsEmpty());
    uint32_t key = 5;
    EXPECT_EQ(w.GetParcelKey(&key), &key);
    // The 5 is overwritten: without a line the key reads as zero, and the caller's variable is not
    // left as it was.
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(w.GetParcelKey(nullptr), nullptr);
    w.SetParcelKey(3);
    double values[2] = {1, 2};
    // Passes extents without counts; the read below must still empty both vectors, each of which
    // starts with one stale element.
    w.SetPositionValues(2, values, nullptr);
    std::vector<double> e{1};
    std::vector<uint32_t> c{1};
    w.GetPositionValues(e, c);
    EXPECT_TRUE(e.empty() && c.empty());
    EXPECT_EQ(w.GetTextStart(), 0);
    EXPECT_EQ(w.GetCharCount(), 0u);
    EXPECT_EQ(w.GetSegmentCharCount(0), 0u);
    w.SetSegmentCharCount(1, 0);
    EXPECT_EQ(w.GetSegmentEndWidth(0), 0.0);
    w.SetSegmentEndWidth(1, 0);
    EXPECT_EQ(w.GetSegmentEndLimit(0), 0.0);
    w.SetSegmentEndLimit(1, 0);
    EXPECT_EQ(w.GetLineRealA(), 0.0);
    EXPECT_EQ(w.GetLineY(), 0.0);
    w.SetLineRealB(1);
    EXPECT_EQ(w.GetLineRealC(), 0.0);
    w.SetLineRealC(1);
    w.SetGridAdjusted(true);
    EXPECT_EQ(w.GetLineRealD(), 0.0);
    w.SetLineRealD(1);
    EXPECT_EQ(w.GetSegmentCount(), 0);
    w.SetSegmentCount(2);
    EXPECT_EQ(w.GetSegmentLeft(0), 0.0);
    w.SetSegmentLeft(1, 0);
    EXPECT_EQ(w.GetLineHeightA(), 0.0);
    w.SetLineHeightA(1);
    EXPECT_EQ(w.GetGridAlignment(), 0u);
    w.SetGridAlignment(1);
    w.SetLineHeightB(1);
    EXPECT_EQ(w.GetBaselineShift(), 0.0);
    w.SetBaselineShift(1);
    EXPECT_EQ(w.GetSegmentWidth(0), 0.0);
    w.SetSegmentWidth(1, 0);
    w.SetJustificationGrade(25);
    w.SetBreakFlagA(true);
    w.SetFitnessClass(2);
    w.SetBreakFlagB(true);
    w.SetBreakFlagC(true);
    EXPECT_FALSE(w.GetLineFlagD());
    w.SetLineFlagD(true);
    EXPECT_EQ(w.GetGridOffsetMode(), 0u);
    EXPECT_EQ(w.GetGridOffset(), 0.0);
    w.SetGridOffset(1, 1);
    // For E and F the setter runs before the getter, so the false result also shows that the
    // adapter keeps no value of its own.
    w.SetLineFlagE(true);
    EXPECT_FALSE(w.GetLineFlagE());
    w.SetLineFlagF(true);
    EXPECT_FALSE(w.GetLineFlagF());
    w.SetHasInlineGraphic(true);
    w.SetLineFlagG(true);
    w.SetLineRealG(1, 1);
    w.SetLineFlagH(true);
    w.SetLineModeB(1);
    EXPECT_EQ(w.GetLineBaseline(), 0.0);
    w.SetLineBaseline(1);
    w.SetLastLine(true);
    w.SetLineFlagI(true);
    EXPECT_EQ(w.GetLineRealF(), 0.0);
    w.SetLineRealF(1);
    EXPECT_EQ(w.GetCarriedState(), 0);
    w.SetCarriedState(1);
    // The lookup accepts an adapter without a line as well as a null adapter, and answers null for
    // both.
    EXPECT_EQ(ZNTE_GetHostWaxLine(&w), nullptr);
    EXPECT_EQ(ZNTE_GetHostWaxLine(nullptr), nullptr);
}

}  // namespace

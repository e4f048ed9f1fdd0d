// The final path becomes host wax lines: the export of a line record and its import back, the
// marks of each line, and the natural widths of its segments.

#include "LinePricingFixture.h"
#include "support/EngineFakes.h"

#include "composer/LineRecord.h"
#include "composer/TQGlobals.h"
#include "layout/WaxLine.h"
#include "znte/ZNTEWaxLine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tqtest::Candidate;

class WaxExchange : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        settings.fRecomposeHelper = &helper;
        settings.fLeftIndent = 10.0;
        settings.fRightIndent = 5.0;
        settings.fFirstLineIndent = 20.0;
    }
    // The segment lies inside the indents of a first line: the column starts at 130 - 10 - 20 =
    // 100 and is 300 + 10 + 20 + 5 = 335 wide. The caller releases the record.
    LineRecord* FirstLine() {
        LineRecord* r = LineRecord::Create(&settings, 3, 0.0, 0, 2);  // line number 1
        r->fY = 120.0;
        r->fMetrics.Field(1) = 14.0;
        r->SetSegmentCount(1);
        // Width comes before left in this initializer.
        r->Segments()[0] = {300.0, 130.0, 0, 0.0, 0.0};
        return r;
    }
    TQ_LinebreakGlobals settings;
    tqfake::RecordingRecomposeHelper helper;
};

TEST_F(WaxExchange, AOneSegmentLineIsTheWholeColumnOnTheHostAndComesBackInsideItsIndents) {
    LineRecord* r = FirstLine();
    r->fHeightKind = 5;
    tqfake::MemoryWaxLine wax;
    LineRecord::ExportToHostLine(r, &wax, 40, false);
    ASSERT_EQ(wax.segments.size(), 1u);
    EXPECT_DOUBLE_EQ(wax.segments[0].left, 100.0);
    EXPECT_DOUBLE_EQ(wax.segments[0].width, 335.0);
    EXPECT_EQ(wax.segments[0].charCount, 40u);
    EXPECT_EQ(wax.parcelKey, 3u);
    EXPECT_DOUBLE_EQ(wax.realB, 120.0);  // y
    EXPECT_DOUBLE_EQ(wax.heightA, 14.0);  // extent start: the leading
    EXPECT_EQ(wax.realGKind, 0u);         // height kind 5 crosses as 0
    EXPECT_FALSE(wax.flagE);

    wax.charCount = 40;
    LineRecord* back = LineRecord::CreateFromWaxLine(&settings, &wax, 7, 1);
    ASSERT_EQ(back->fSegmentCount, 1);
    EXPECT_DOUBLE_EQ(back->Segments()[0].left, 130.0);
    EXPECT_DOUBLE_EQ(back->Segments()[0].width, 300.0);
    EXPECT_EQ(back->Segments()[0].characterCount, 40u);
    // The y of 120 that was exported is not read back; an imported record has -1 until it is
    // placed.
    EXPECT_DOUBLE_EQ(back->fY, -1.0);
    // The leading left from field 1 and returns in field 5, so the round trip does not restore the
    // metrics field by field.
    EXPECT_DOUBLE_EQ(back->fMetrics.Field(5), 14.0);
    EXPECT_EQ(back->fLineCounter, 7);
    LineRecord::Release(back);

    // A host line that reports no segment comes back with one.
    tqfake::MemoryWaxLine none;
    none.segmentCount = 0;
    back = LineRecord::CreateFromWaxLine(&settings, &none, 0, 2);
    EXPECT_EQ(back->fSegmentCount, 1);
    LineRecord::Release(back);
    LineRecord::Release(r);
}

TEST_F(WaxExchange, TheEndIndentCountsOnlyWhereItLeavesTheSideAtLeastZero) {
    LineRecord* r = FirstLine();
    r->fLineNumber = 2;
    r->fLastLine = 1;
    // The pending indent is added to the right indent of 5. With -10 the side would be -5, so it
    // is ignored and 315 stays; -3 leaves 2 and gives 312; 6 makes 11 and gives 321.
    for (auto [pending, width] : {std::pair{-10.0, 315.0}, std::pair{-3.0, 312.0}, std::pair{6.0, 321.0}}) {
        settings.fPendingEndIndent = pending;
        tqfake::MemoryWaxLine wax;
        LineRecord::ExportToHostLine(r, &wax, 10, false);
        EXPECT_DOUBLE_EQ(wax.segments[0].width, width) << pending;
    }
    LineRecord::Release(r);
}

TEST_F(WaxExchange, TheHyphenAcrossParcelsMarkStaysOffWhereTheHostBreaksLineByLine) {
    LineRecord* r = FirstLine();
    r->fEndMark = 1;
    tqfake::MemoryWaxLine marked, single;
    LineRecord::ExportToHostLine(r, &marked, 10, true);
    EXPECT_TRUE(marked.flagF);
    // The same record is exported with the same arguments both times, so the helper's answer alone
    // turns the mark off.
    helper.requiresSingleLine = true;
    LineRecord::ExportToHostLine(r, &single, 10, true);
    EXPECT_FALSE(single.flagF);
    LineRecord::Release(r);
}

TEST_F(WaxExchange, TheDirectionReachesTheHostLine) {
    settings.fRightToLeft = 1;
    LineRecord* r = FirstLine();
    r->fRightToLeft = 1;
    auto* host = new host::WaxLine();
    // The real wrapper is used here instead of the memory fake, to check that the direction gets
    // through to the host object behind it. Both the settings and the record are right to left, so
    // the test does not tell which of them the export reads.
    ZNTE_WaxLine wax(host);
    LineRecord::ExportToHostLine(r, &wax, 10, false);
    EXPECT_TRUE(host->rightToLeft);
    host->Release();
    LineRecord::Release(r);
}

class Emission : public tqtest::LinePricing {};

TEST_F(Emission, ASegmentOfNoNaturalWidthAddsNoStretchRatio) {
    // Node 1 ends text of no width; the line (0, 3) has two segments.
    Build({{0, 2}, {60, 5}, {40, 4, BreakType::kParagraphEnd}});
    composer.fComposerKind = 3;
    composer.fAlignment = 3;
    composer.fLastLineAlignment = 0;
    struct Kashida : tqfake::JustificationStyle {
        double GetKashidaWidth() override { return 2.0; }
        uint32_t GetJustificationMethod() override { return 5; }
    } kashida;
    // The style is a local object while composer belongs to the fixture, which outlives it; the
    // pointer is therefore cleared at the end of the test.
    composer.fJustificationStyle = &kashida;
    LineRecord* record = new LineRecord;
    record->fSettings = &composer;
    record->SetSegmentCount(2);
    // Two characters of no width stand in 50 points, and the other nine, 60 + 40 = 100 wide, in
    // 150. The second segment's ratio is 150 / 100 = 1.5; the first would divide by zero and has
    // to be left out of both sum and count.
    record->Segments()[0] = {50.0, 0.0, 2, 0.0, 0.0};
    record->Segments()[1] = {150.0, 60.0, 9, 0.0, 0.0};
    BreakNode::SetLineRecord(&table->Node(3), record);
    table->Node(3).fLink = 0;
    table->Node(3).fBreakType = BreakType::kOrdinary;  // not the paragraph's last line

    double sum = 0.0;
    uint64_t count = 0;
    tqfake::MemoryWaxLine wax;
    // sum and count gather ratios from line to line. They go into the second call unchanged, where
    // 1.5 / 1 is the average used for the last line.
    table->FillWaxLine(&wax, 0, 3, &sum, &count);
    EXPECT_DOUBLE_EQ(wax.segments[0].endWidth, 0.0);
    EXPECT_DOUBLE_EQ(wax.segments[1].endWidth, 100.0);
    EXPECT_EQ(count, 1u);
    EXPECT_DOUBLE_EQ(sum, 1.5);

    // As the paragraph's last line its last segment is stretched by the average ratio, never
    // beyond the segment.
    table->Node(3).fBreakType = BreakType::kParagraphEnd;
    tqfake::MemoryWaxLine last;
    last.segmentCount = 2;
    last.segments.resize(2);
    // The limit is the width already on the host line, so it is set before the fill. The record's
    // own 150 would have let the full 100 x 1.5 through.
    last.segments[1].width = 120.0;
    table->FillWaxLine(&last, 0, 3, &sum, &count);
    EXPECT_DOUBLE_EQ(last.segments[1].endLimit, 120.0);  // 100 x 1.5, held to the segment
    // A division by the empty segment's zero width would have left infinity here.
    EXPECT_TRUE(std::isfinite(sum));
    composer.fJustificationStyle = nullptr;
}

TEST_F(Emission, ThePathBecomesLinesWithTheirMarks) {
    // Each line takes 8 characters, 5 + 3 and 4 + 4, and the first is 60 + 30 = 90 wide.
    Build({{60, 5}, {30, 3, BreakType::kHyphenationPoint, 50}, {40, 4}, {40, 4, BreakType::kParagraphEnd}});
    // Lines (0, 2) hyphenated, with a warning, and (2, 4).
    for (auto [from, to] : {std::pair{0, 2}, std::pair{2, 4}}) {
        composer.AvailableWidth(from, to);
        table->Node(to).fLink = static_cast<int16_t>(from);
        table->Node(to).fFitnessClass = 3;
    }
    table->Node(2).fFlags |= BreakFlag::kHyphenMark;
    tqfake::RecordingRecomposeHelper helper;
    // Links point backwards until now, 4 to 2 to 0. This turns them round, so that emission can
    // start at fFirstLineEnd and follow 2 to 4, where link 0 ends the path. It has to come before
    // EmitLines.
    table->FinalizeBreaks(0, 4);
    EXPECT_EQ(table->fFirstLineEnd, 2);
    EXPECT_EQ(table->Node(2).fLink, 4);
    EXPECT_EQ(table->Node(4).fLink, 0);
    table->EmitLines(&helper);
    ASSERT_EQ(helper.added.size(), 2u);
    EXPECT_EQ(helper.addedChars, (std::vector<uint32_t>{8, 8}));
    EXPECT_TRUE(helper.added[0]->breakFlagC);   // hyphenated
    EXPECT_TRUE(helper.added[0]->breakFlagA);   // warning
    EXPECT_FALSE(helper.added[1]->breakFlagC);
    EXPECT_EQ(helper.added[1]->fitnessClass, 3u);
    EXPECT_DOUBLE_EQ(helper.added[0]->segments[0].endWidth, 90.0);
}

}  // namespace

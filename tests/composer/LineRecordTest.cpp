#include "support/EngineFakes.h"
#include "composer/LineRecord.h"
#include "composer/TQGlobals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A record of the settings with one segment.
LineRecord* Record(TQ_Globals* settings, uint16_t lineNumber, double width = 300.0) {
    LineRecord* r = LineRecord::Create(settings, 1, 0.0, 100, 1);
    r->fLineNumber = lineNumber;
    r->SetSegmentCount(1);
    r->Segments()[0].width = width;
    r->Segments()[0].left = 20.0;
    return r;
}

}  // namespace

TEST(LineRecord, CreateStartsCountersAndNumbersBeforeTheFirstLine) {
    TQ_LinebreakGlobals settings;
    LineRecord* atStart = LineRecord::Create(&settings, 7, 12.5, 100, 1);
    EXPECT_EQ(atStart->fLineNumber, 0);
    EXPECT_EQ(atStart->fLineCounter, 90);
    EXPECT_EQ(atStart->fParcelKey, 7u);
    EXPECT_EQ(atStart->fY, 12.5);
    EXPECT_EQ(atStart->fHeightKind, 1u);
    EXPECT_EQ(atStart->RefCount(), 1u);
    LineRecord* inside = LineRecord::Create(&settings, 7, 0.0, 5, 10);
    EXPECT_EQ(inside->fLineNumber, 9);
    EXPECT_EQ(inside->fLineCounter, -5);
    LineRecord blank;
    EXPECT_EQ(blank.fLineNumber, LineRecord::kBlankLineNumber);
    LineRecord::Release(atStart);
    LineRecord::Release(inside);
}

TEST(LineRecord, ReferenceCountsAndLongChainsRelease) {
    TQ_LinebreakGlobals settings;
    LineRecord* shared = LineRecord::Create(&settings, 0, 0.0, 0, 1);
    LineRecord::AddRef(shared);
    LineRecord::AddRef(shared);
    LineRecord::Release(shared);
    EXPECT_EQ(shared->RefCount(), 2u);
    LineRecord::Release(shared);
    EXPECT_EQ(shared->RefCount(), 1u);
    LineRecord::Release(shared);  // destroyed (the sanitizer build checks nothing is left)

    // A paragraph of many lines: each record holds the next; releasing the head frees them all
    // without one stack frame per line.
    LineRecord* head = LineRecord::Create(&settings, 0, 0.0, 0, 1);
    LineRecord* tail = head;
    for (int i = 0; i < 200000; ++i) {
        LineRecord* next = new LineRecord;
        tail->SetChained(next);
        tail = next;
    }
    // A record still held elsewhere survives the release of the chain.
    LineRecord::AddRef(tail);
    LineRecord::Release(head);
    EXPECT_EQ(tail->RefCount(), 1u);
    LineRecord::Release(tail);
}

TEST(LineRecord, MultiLineItemsAndTheChainedRecord) {
    TQ_LinebreakGlobals settings;
    tqfake::RecordingRecomposeHelper helper;
    settings.fRecomposeHelper = &helper;
    LineRecord* r = Record(&settings, 1);
    RunMetrics m;
    LineRecord* next = LineRecord::GetOrReuse(r, &m, 100.0, false);
    ASSERT_EQ(r->Chained(), next);

    LineRecord::AddPositionValue(r, 40.0, 0);  // no lines: nothing changes
    EXPECT_FALSE(r->HasItems());
    EXPECT_EQ(r->Chained(), next);
    LineRecord::AddPositionValue(r, 40.0, 3);
    LineRecord::AddPositionValue(r, 20.0, 1);
    ASSERT_TRUE(r->HasItems());
    EXPECT_EQ(r->Chained(), nullptr);  // the next line is fitted again
    EXPECT_EQ(next->RefCount(), 1u);   // only the caller's reference is left

    LineRecord::CarryMultiLineItems(r, next);
    ASSERT_TRUE(next->HasItems());
    ASSERT_EQ(next->Items()->size(), 1u);  // the one-line item stays behind
    EXPECT_EQ((*next->Items())[0].extent, 40.0);
    EXPECT_EQ((*next->Items())[0].lines, 2);
    LineRecord::Release(next);
    LineRecord::Release(r);
}

TEST(LineRecord, GetOrReuseKeepsTheNextRecordWhileItStillFits) {
    for (uint32_t kind : {0u, 1u}) {
        TQ_LinebreakGlobals settings;
        tqfake::RecordingRecomposeHelper helper;  // one band query per record made
        settings.fRecomposeHelper = &helper;
        settings.fComposerKind = kind;
        LineRecord* r = Record(&settings, 0);
        RunMetrics m;
        m.Field(1) = 14.0;
        LineRecord* a = LineRecord::GetOrReuse(r, &m, 100.0, false);
        LineRecord* b = LineRecord::GetOrReuse(r, &m, 100.0, false);
        EXPECT_EQ(a, b);
        EXPECT_EQ(a->RefCount(), 3u);  // the chain and two callers
        EXPECT_EQ(a->fLineNumber, 1);
        EXPECT_EQ(helper.bandQueries, 1);

        // A Japanese extent alone makes a new record only for the Japanese composer.
        RunMetrics japanese = m;
        japanese.Field(8) = 3.0;
        LineRecord* c = LineRecord::GetOrReuse(r, &japanese, 100.0, false);
        EXPECT_EQ(c != a, kind == 1) << "kind " << kind;
        // A wider request than the segment, or another leading, always rebuilds.
        LineRecord* wide = LineRecord::GetOrReuse(r, &japanese, 400.0, false);
        EXPECT_NE(wide, c);
        RunMetrics taller = japanese;
        taller.Field(1) = 20.0;
        LineRecord* tall = LineRecord::GetOrReuse(r, &taller, 100.0, false);
        EXPECT_NE(tall, wide);
        RunMetrics nan = taller;
        nan.Field(1) = NAN;
        LineRecord* n = LineRecord::GetOrReuse(r, &nan, 100.0, false);
        EXPECT_NE(n, tall);
        for (LineRecord* x : {a, b, c, wide, tall, n}) LineRecord::Release(x);
        LineRecord::Release(r);
    }
}

TEST(LineRecord, NextRecordAfterAStartRecordInsideTheParagraphIsLineTen) {
    TQ_LinebreakGlobals settings;
    tqfake::RecordingRecomposeHelper helper;
    settings.fRecomposeHelper = &helper;
    LineRecord* start = LineRecord::Create(&settings, 1, 0.0, 40, 10);
    RunMetrics m;
    LineRecord* next = LineRecord::GetOrReuse(start, &m, 10.0, false);
    EXPECT_EQ(next->fLineNumber, 10);
    LineRecord::Release(next);
    LineRecord::Release(start);
}

TEST(LineRecord, FirstBaselineOffsetByPreviousAlignmentMode) {
    // A, p, L, G, q, D, E -> result
    struct Case {
        double A;
        uint32_t p;
        double L, G;
        uint32_t q;
        double D, E, expected;
    };
    const Case cases[] = {
        {10, 0, 12, 1, 0, 14, 2, (1 + 14) - (10 + 2)},
        {10, 2, 12, 1, 1, 14, 2, 0},
        {10, 3, 12, 1, 5, 14, 2, 0},
        {10, 1, 12, 1, 1, 14, 2, 13},
        {10, 1, 12, 1, 0, 40, 2, (40 - 0.2) - 12},
        {10, 1, 12, 1, 0, 14, 2, 13},
        {0, 1, 12, 1, 0, 14, 2, 13},  // no height metric: the scaled share is 0, never inf or NaN
        {0, 1, -30, 1, 0, 14, 2, 12},
        {10, 4, 12, 1, 1, 14, 2, 13},
        // After mode 4 a line stands its own leading below, not both leadings.
        {10, 4, 12, 1, 0, 14, 2, (1 + 14) - (10 + 2)},
        {9, 4, 15, 0, 4, 15, 0, 15 - 9},
        {10, 4, 12, 1, 4, 0, 2, -10},
        {10, 4, -50, 1, 1, 14, 2, -10},
        {10, 5, 12, 1, 1, 14, 2, 13 - 12},
        {10, 5, 12, 1, 0, 30, 2, (1 + 30) - 12},
        {10, 6, 12, 1, 0, 14, 2, 0},
    };
    for (const Case& c : cases) {
        const double r = ComputeFirstBaselineOffset(c.A, c.p, c.L, c.G, c.q, c.D, c.E);
        EXPECT_TRUE(std::isfinite(r));
        EXPECT_DOUBLE_EQ(r, c.expected) << "p " << c.p << " q " << c.q << " A " << c.A;
    }
}

TEST(LineRecord, GridAlignmentByMode) {
    TQ_LinebreakGlobals settings;
    settings.fComposerKind = 1;
    LineRecord r;
    r.fSettings = &settings;
    r.fMetrics.Field(4) = 10.0;
    r.fMetrics.Field(7) = 3.0;
    r.fMetrics.Field(8) = 4.0;
    r.fMetrics.Field(9) = 16.0;
    const double alignOffsets[] = {-3.0, -10.0, 0.0, -5.0, 0.0, -5.0};
    for (uint32_t mode = 0; mode < 6; ++mode) {
        settings.fGridAlignment = mode;
        LineRecord::InitGridAlign(&r);
        EXPECT_EQ(r.fAlignmentMode, mode);
        EXPECT_EQ(r.fCharAlignOffset, alignOffsets[mode]) << mode;
    }
    settings.fComposerKind = 0;
    LineRecord::InitGridAlign(&r);
    EXPECT_EQ(r.fAlignmentMode, 0u);
    EXPECT_EQ(r.fCharAlignOffset, 0.0);

    settings.fComposerKind = 1;
    const double gridOffsets[] = {0.0, -3.0, -10.0, -5.0, 0.0, 6.0, 4.0};
    r.fLineNumber = 3;
    for (uint32_t mode = 0; mode < 7; ++mode) {
        settings.fGridSetting3 = mode;
        LineRecord::GridAlignOffset(&r, &settings);
        EXPECT_EQ(r.fGridMode, mode);
        EXPECT_EQ(r.fGridOffset, gridOffsets[mode]) << mode;
    }
    // The first line of a paragraph on the grid is promoted to mode 2.
    settings.fGridSetting3 = 5;
    settings.fGridValue = 2;
    settings.fGridOn = 1;
    r.fLineNumber = 1;
    LineRecord::GridAlignOffset(&r, &settings);
    EXPECT_EQ(r.fGridMode, 2u);
    EXPECT_EQ(r.fGridOffset, -10.0);
    // Without the free grid only the first line keeps a grid mode.
    settings.fGridFree = 0;
    r.fLineNumber = 2;
    LineRecord::GridAlignOffset(&r, &settings);
    EXPECT_EQ(r.fGridMode, 0u);
}

TEST(LineRecord, LeftOffsetAndIndents) {
    TQ_LinebreakGlobals settings;
    settings.fLeftIndent = 10.0;
    settings.fFirstLineIndent = 5.0;
    settings.fPendingEndIndent = 7.0;
    settings.fRightIndent = 4.0;
    LineRecord* r = Record(&settings, 2);
    EXPECT_EQ(LineRecord::LeftOffset(r, 0), 10.0);
    r->fLineNumber = 1;
    EXPECT_EQ(LineRecord::LeftOffset(r, 0), 15.0);
    r->fIndentToHere = 30.0;
    EXPECT_EQ(LineRecord::LeftOffset(r, 0), 30.0);
    settings.fRightToLeft = 1;
    r->fLastLine = 1;
    EXPECT_EQ(LineRecord::LeftOffset(r, 0), 17.0);
    r->fSegmentMark = 1;
    r->SetSegmentCount(2);
    r->Segments()[1].left = 42.0;
    EXPECT_EQ(LineRecord::LeftOffset(r, 0), 0.0);
    EXPECT_EQ(LineRecord::LeftOffset(r, 1), 42.0);
    EXPECT_EQ(LineRecord::LeftOffset(r, 5), 0.0);  // no such segment
    LineRecord::Release(r);

    // The pending end indent widens the last segment once.
    settings.fRightToLeft = 0;
    LineRecord* last = Record(&settings, 4);
    EXPECT_EQ(LineRecord::ApplyPendingIndent(last), 7.0);
    EXPECT_EQ(last->Segments()[0].width, 307.0);
    EXPECT_EQ(LineRecord::ApplyPendingIndent(last), 0.0);
    EXPECT_EQ(last->Segments()[0].width, 307.0);
    LineRecord::Release(last);
}

TEST(LineRecord, IndentToHere) {
    TQ_LinebreakGlobals settings;
    settings.fLeftIndent = 10.0;
    LineRecord* r = Record(&settings, 2);
    LineRecord::SetIndentToHere(r, 50.0);
    EXPECT_EQ(r->fIndentToHere, 50.0);
    EXPECT_EQ(r->fNextIndentToHere, 50.0);
    EXPECT_EQ(r->Segments()[0].width, 260.0);
    LineRecord::SetIndentToHere(r, -1.0);
    EXPECT_EQ(r->fIndentToHere, 0.0);
    EXPECT_EQ(r->fNextIndentToHere, 0.0);

    LineRecord::SetNextIndentToHere(r, 25.0);
    EXPECT_EQ(r->fNextIndentToHere, 25.0);
    // On the first line a negative first-line indent swallows a position it does not pass.
    settings.fFirstLineIndent = -30.0;
    r->fLineNumber = 1;
    LineRecord::SetNextIndentToHere(r, 20.0);
    EXPECT_EQ(r->fNextIndentToHere, 25.0);
    LineRecord::SetNextIndentToHere(r, 40.0);
    EXPECT_EQ(r->fNextIndentToHere, 40.0);
    r->fIndentBeyondWrap = 1;
    LineRecord::SetNextIndentToHere(r, 5.0);
    EXPECT_EQ(r->fNextIndentToHere, 5.0);
    LineRecord::Release(r);
}

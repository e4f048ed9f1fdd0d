// A warichu note's division into small lines: the break cache the engine reads the division from,
// the line table that balances the lines and offers splits across main lines, and the filters
// the note is measured under.

#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "composer/WarichuBreakCache.h"
#include "node/BreakCandidateList.h"
#include "node/WarichuFilters.h"
#include "node/WarichuLineTable.h"
#include "support/TEFakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The getters read plain fields, so a test changes one setting and leaves the rest at the
// defaults: two small lines, half size, at least one character on each side of a split. Tests set
// the fields before they build a table from the style.
class Warichu : public tqfake::WarichuStyle {
public:
    bool IsWarichu() override { return on; }
    int16_t GetLineCount() override { return lines; }
    double GetWarichuScale() override { return scale; }
    int16_t GetMinCharsBeforeBreak() override { return minBefore; }
    int16_t GetMinCharsAfterBreak() override { return minAfter; }
    bool on = true;
    int16_t lines = 2;
    double scale = 0.5;
    int16_t minBefore = 1;
    int16_t minAfter = 1;
};

// The offset counts the characters of this candidate alone and is not a position in the text, so a
// table adds offsets up to find where a record ends. It is narrowed to 16 bits, which limits a
// candidate to 32767 characters.
BreakNode Candidate(int chars, double width, uint8_t type = BreakType::kOrdinary, uint32_t flags = 0) {
    BreakNode b;
    b.fOffset = static_cast<int16_t>(chars);
    b.fWidth = width;
    b.fBreakType = type;
    b.fFlags = flags;
    return b;
}

// A note of `count` characters of one width, each a break opportunity.
void FillEven(WarichuLineTable* table, int count, double width = 10.0) {
    for (int i = 0; i < count; ++i) table->Add(Candidate(1, width));
}

// A line end is the index of the line's last record, and the next line starts from that same
// value, so its own first record is one further on. Index 0 lies before the first candidate. With
// ends 3 and 6 the lines hold records 1 to 3 and 4 to 6.
std::vector<double> LineWidths(WarichuLineTable& table) {
    std::vector<double> widths;
    int32_t from = 0;
    for (int32_t end : table.fLineEnds) {
        // Two equal ends in a row mean an empty small line. It counts as zero wide without a call
        // to Width, because from + 1 would already lie past the end.
        widths.push_back(end > from ? table.Width(from, from + 1, end) : 0.0);
        from = end;
    }
    return widths;
}

}  // namespace

TEST(WarichuBreakCache, StoresEachNoteUnderItsEndAndReplacesIt) {
    WarichuBreakCache cache;
    const uint32_t counts[] = {4, 4, 2};
    // The key is the start plus the sum of the first counts: 10 + 4 + 4 + 2 = 20. With null for
    // the second counts, the first are stored a second time in their place.
    cache.Insert(10, 3, counts, nullptr);
    const int32_t expected[] = {4, 4, 2, 4, 4, 2};
    EXPECT_EQ(cache.LookupCount(20), 3);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.LookupEntry(20, i, false), expected[i]);
        EXPECT_EQ(cache.LookupEntry(20, i, true), expected[3 + i]);
    }
    EXPECT_EQ(cache.LookupEntry(20, 3, true), 0) << "past the second counts";
    EXPECT_EQ(cache.LookupEntry(19, 0, false), 0) << "no note ends there";
    // The start of a note is no key, so asking for 10 finds nothing and gives a count of 0.
    EXPECT_EQ(cache.LookupCount(10), 0);

    const uint32_t first[] = {6, 4};
    const uint32_t second[] = {1, 2};
    // The first counts again give 10 + 6 + 4 = 20, which is why this note replaces the earlier
    // one. The second counts, 1 and 2, take no part in the key.
    cache.Insert(10, 2, first, second);
    EXPECT_EQ(cache.LookupCount(20), 2) << "a note ending at the same place replaces the entry";
    EXPECT_EQ(cache.LookupEntry(20, 1, true), 2);
    EXPECT_EQ(cache.LookupEntry(20, 2, false), 1) << "the first counts run on into the second";

    // A position that has an entry wins whichever argument it is. In the first two calls the flag
    // points at the position without an entry, 7, and 20 is still returned. Only when neither is
    // known does the flag decide: true gives the second argument, false the first.
    EXPECT_EQ(cache.ResolveKey(20, 7, true), 20);
    EXPECT_EQ(cache.ResolveKey(7, 20, false), 20);
    EXPECT_EQ(cache.ResolveKey(7, 8, true), 8);
    EXPECT_EQ(cache.ResolveKey(7, 8, false), 7);
}

TEST(WarichuBreakCache, TheTableMakesItOnTheFirstNoteAndAResetDropsIt) {
    TQ_Composer composer;
    TQTable table(&composer, false);
    ASSERT_EQ(table.fWarichuCache, nullptr);
    const uint32_t counts[] = {2, 2};
    // Two lines of two characters from 5 are filed under 5 + 2 + 2 = 9.
    table.AddWarichuBreaks(5, 2, counts, nullptr);
    ASSERT_NE(table.fWarichuCache, nullptr);
    EXPECT_EQ(table.fWarichuCache->LookupCount(9), 2);
    // The pointer is null again after this, so code that keeps the table across a reset has to
    // check it before a lookup.
    table.Reset(true);
    EXPECT_EQ(table.fWarichuCache, nullptr);
}

TEST(WarichuLineTable, EqualHalvesMakeEqualSmallLines) {
    Warichu style;
    WarichuLineTable table(nullptr, &style, 0);
    FillEven(&table, 6);
    // Sixty units over two lines come to 30 each, so the break falls after the third record. No
    // output list is needed for this step, as it only sets the line ends and the summary.
    table.SplitEvenly();
    EXPECT_EQ(table.fLineEnds, (std::vector<int32_t>{3, 6}));
    EXPECT_EQ(LineWidths(table), (std::vector<double>{30.0, 30.0}));
    // The summary describes the note as the main line sees it: as wide as its widest small line,
    // not the 60 of all its characters, but with the offset of all six.
    EXPECT_EQ(table.fSummary.fWidth, 30.0);
    EXPECT_EQ(table.fSummary.fOffset, 6);
    // The counts are characters per line, while the line ends run on from the start of the note.
    EXPECT_EQ(table.LineCounts(), (std::vector<uint32_t>{3, 3}));
}

TEST(WarichuLineTable, BalancingMovesABreakTowardsTheNarrowerLine) {
    // Three lines of 10, 10, 40 and 10: an even split by width leaves the long character alone.
    Warichu style;
    style.lines = 3;
    WarichuLineTable table(nullptr, &style, 0);
    // The six widths add up to 90, or 30 a line, yet no line with the 40 in it can be narrower
    // than 40. Only the ends 2, 3 and 6 reach that bound, with lines of 20, 40 and 30.
    for (double w : {10.0, 10.0, 40.0, 10.0, 10.0, 10.0}) table.Add(Candidate(1, w));
    table.SplitEvenly();
    double widest = 0.0;
    table.GetWidestLine(table.fLineEnds, &widest);
    EXPECT_EQ(widest, 40.0);
    EXPECT_EQ(table.fSummary.fWidth, 40.0);
    EXPECT_EQ(table.fLineEnds.back(), 6);
}

TEST(WarichuLineTable, ALineCountBelowOneSetsOneSmallLine) {
    for (int16_t lines : {int16_t{0}, int16_t{-3}}) {
        Warichu style;
        style.lines = lines;
        WarichuLineTable table(nullptr, &style, 0);
        FillEven(&table, 4);
        table.SplitEvenly();
        // The count is raised to one, so even 0 or -3 leaves a line end that covers all four
        // records.
        EXPECT_EQ(table.fLineCount, 1) << lines;
        EXPECT_EQ(table.fLineEnds, (std::vector<int32_t>{4})) << lines;
        EXPECT_EQ(table.fSummary.fWidth, 40.0) << lines;
    }
}

TEST(WarichuLineTable, ACandidateThatMayNotBreakFromTheLastMergesIntoIt) {
    Warichu style;
    WarichuLineTable table(nullptr, &style, 0);
    // The pair becomes one record: offsets and widths are added, 2 + 1 and 20 + 10, and the break
    // type is the later candidate's.
    table.Add(Candidate(2, 20.0, BreakType::kIndentToHere, BreakFlag::kNoBreakHere));
    table.Add(Candidate(1, 10.0, BreakType::kTab, BreakFlag::kNoBreakBefore | 0x8000));
    // One merged record and the one at index 0 make two.
    ASSERT_EQ(table.RecordCount(), 2);
    const BreakNode& merged = table.fRecords[1];
    EXPECT_EQ(merged.fOffset, 3);
    EXPECT_EQ(merged.fWidth, 30.0);
    EXPECT_EQ(merged.fBreakType, BreakType::kTab);
    // Bit 0x8000 is the sign bit of the low half, so widening 0x8002 as a signed value fills the
    // upper half with ones.
    EXPECT_EQ(merged.fFlags, 0xFFFF8002u) << "the low flags, sign-extended";
    table.Add(Candidate(1, 10.0, BreakType::kIndentToHere));
    EXPECT_EQ(table.fRecords[2].fBreakType, BreakType::kOrdinary) << "an indent-to-here is no break inside a note";
}

TEST(WarichuLineTable, AForcedBreakSplitsThereAndIsRegistered) {
    Warichu style;
    TQ_Composer composer;
    TQTable breaks(&composer, false);
    BreakCandidateList output;
    WarichuLineTable table(&output, &style, 10);
    table.Add(Candidate(1, 10.0));
    table.Add(Candidate(1, 10.0, BreakType::kLineEnd));
    FillEven(&table, 4);
    ASSERT_EQ(table.fForcedCount, 1);
    // The forced record closes the first small line and belongs to it, giving lines of 20 and 40.
    // The cache key is the table's start plus the whole note, 10 + 6 = 16.
    table.LayoutWithForcedBreaks(&breaks);
    EXPECT_EQ(table.fLineEnds, (std::vector<int32_t>{2, 6}));
    EXPECT_EQ(table.fSummary.fWidth, 40.0);
    ASSERT_EQ(output.fPending.size(), 1u) << "a note with forced breaks is set whole";
    EXPECT_EQ(output.fPending[0].fOffset, 6);
    ASSERT_NE(breaks.fWarichuCache, nullptr);
    EXPECT_EQ(breaks.fWarichuCache->LookupCount(16), 2);
    EXPECT_EQ(breaks.fWarichuCache->LookupEntry(16, 0, false), 2);
    EXPECT_EQ(breaks.fWarichuCache->LookupEntry(16, 1, false), 4);
}

TEST(WarichuLineTable, ForcedBreaksEndAtMostTheLineCountAndTheRestIsShared) {
    struct Case {
        const char* name;
        int16_t lines;
        std::vector<uint8_t> types;  // one character of width 10 each
        std::vector<int32_t> ends;
        uint8_t summaryType;
    };
    const uint8_t f = BreakType::kLineEnd;
    // In the third case the forced break ends line one at 2, and the four characters left are
    // shared by the other two lines, ending at 4 and 6. In the second, the lines run out at 4
    // although more forced breaks follow. In the last, the paragraph end closes line one at 3, and
    // the second line is empty, so its end repeats the 3.
    const std::vector<Case> cases = {
        {"as many forced breaks as lines", 2, {0, f, 0, f}, {2, 4}, f},
        {"more forced breaks than lines", 2, {0, f, 0, f, 0, f, 0}, {2, 4}, 0},
        {"two lines missing share the rest", 3, {0, f, 0, 0, 0, 0}, {2, 4, 6}, 0},
        {"a paragraph end ends the note", 2, {0, 0, BreakType::kParagraphEnd}, {3, 3}, BreakType::kParagraphEnd},
    };
    for (const Case& c : cases) {
        Warichu style;
        style.lines = c.lines;
        BreakCandidateList output;
        WarichuLineTable table(&output, &style, 0);
        for (uint8_t type : c.types) table.Add(Candidate(1, 10.0, type));
        // Without a break table no counts can be registered, but the note's single candidate still
        // goes to the output.
        table.LayoutWithForcedBreaks(nullptr);
        EXPECT_EQ(table.fLineEnds, c.ends) << c.name;
        ASSERT_EQ(output.fPending.size(), 1u) << c.name;
        EXPECT_EQ(output.fPending[0].fBreakType, c.summaryType) << c.name;
    }
}

TEST(WarichuLineTable, SplitsAcrossMainLinesPopEarliestFirstWholeNoteLast) {
    Warichu style;
    TQ_Composer composer;
    TQTable breaks(&composer, false);
    BreakCandidateList output;
    WarichuLineTable table(&output, &style, 100);
    FillEven(&table, 8);
    // The even split comes before the search for splits. It sets the balanced division of the
    // whole note, here 40 wide.
    table.SplitEvenly();
    table.FindSplitCandidates(&breaks);
    ASSERT_GT(output.fPending.size(), 1u);
    int total = 0;
    double lastLineWidth = 0.0;
    // The list is a stack whose back is taken first, so walking it in reverse follows the order of
    // the text. Each piece holds only what it adds to the pieces before it, in width as well as in
    // characters, so the running sums end at the values of the whole note.
    for (auto it = output.fPending.rbegin(); it != output.fPending.rend(); ++it) {
        total += it->fOffset;
        lastLineWidth += it->fWidth;
    }
    EXPECT_EQ(total, 8) << "the pieces cover the note";
    EXPECT_EQ(lastLineWidth, 40.0) << "the whole note on one main line measures its balanced width";
    const BreakNode& earliest = output.fPending.back();
    EXPECT_LT(earliest.fOffset, 8);
    // Every split is found again by its position: the first part's lines, then the second's.
    const int32_t key = 100 + earliest.fOffset;
    ASSERT_EQ(breaks.fWarichuCache->LookupCount(key), 2);
    EXPECT_EQ(breaks.fWarichuCache->LookupEntry(key, 0, false) + breaks.fWarichuCache->LookupEntry(key, 1, false),
              earliest.fOffset);
    // The second counts describe the part carried to the next main line, so together with the
    // first they account for all eight characters.
    EXPECT_EQ(breaks.fWarichuCache->LookupEntry(key, 0, true) + breaks.fWarichuCache->LookupEntry(key, 1, true),
              8 - earliest.fOffset);
    EXPECT_EQ(breaks.fWarichuCache->LookupCount(108), 2) << "the whole note";
}

TEST(WarichuLineTable, TheMinimumBeforeASplitLeavesOnlyTheWholeNote) {
    struct Case {
        // The minimum applies to each small line and not to the part as a whole. Two characters
        // before the split would meet a minimum of 2 as a total, but over two lines they are one
        // each, so the split is refused.
        int16_t minBefore;
        bool wholeOnly;
    };
    // Splitting 4 characters leaves at most one per small line before the split.
    for (const Case& c : {Case{2, true}, Case{0, false}, Case{-5, false}}) {
        Warichu style;
        style.minBefore = c.minBefore;
        // Two characters after the split still give each small line one, so this minimum is met
        // and only the one before the split decides the result.
        style.minAfter = 1;
        BreakCandidateList output;
        WarichuLineTable table(&output, &style, 0);
        FillEven(&table, 4);
        table.SplitEvenly();
        table.FindSplitCandidates(nullptr);
        int total = 0;
        for (const BreakNode& piece : output.fPending) total += piece.fOffset;
        EXPECT_EQ(total, 4) << c.minBefore;
        if (c.wholeOnly) {
            EXPECT_EQ(output.fPending.size(), 1u) << c.minBefore;
        } else {
            // A minimum of 0 or less still stops with a record left before the split.
            EXPECT_GT(output.fPending.back().fOffset, 0) << c.minBefore;
        }
    }
}

TEST(WarichuFilters, TabsAndBellsInANote) {
    WarichuuTabFilter filter;
    // Tab and 0x0008 become an ideographic space, which is an ordinary full-width character, and
    // 0x0007 becomes a zero width no-break space. Other characters, like the kana below, pass
    // through unchanged.
    EXPECT_EQ(filter.FilterChar(0, 0x0009), 0x3000u);
    EXPECT_EQ(filter.FilterChar(0, 0x0008), 0x3000u);
    EXPECT_EQ(filter.FilterChar(0, 0x0007), 0xFEFFu);
    EXPECT_EQ(filter.FilterChar(0, 0x3042), 0x3042u);
}

namespace {
// The source style owns its clone and hands out a bare pointer, which is valid until the source is
// destroyed or cloned again. Only point size and leading are copied; the clone's own facet keeps
// its defaults.
class CloningStyle final : public tqfake::DrawingStyle {
public:
    TE::IDrawingStyle* Clone() override {
        clone = std::make_unique<CloningStyle>();
        clone->pointSize = pointSize;
        clone->leading = leading;
        return clone.get();
    }
    TE::IWarichuStyle* GetWarichuStyle() override { return &facet; }
    Warichu facet;
    std::unique_ptr<CloningStyle> clone;
};
}  // namespace

TEST(WarichuFilters, AWarichuStyleIsClonedAtTheScaleUnlessTheScaleIsNotPositive) {
    struct Case {
        bool warichu;
        double scale;
        bool cloned;
    };
    // A clone is made only for a warichu style with a scale above zero. At 0.5 the size goes from
    // 12 to 6 and the leading from 20 to 10.
    for (const Case& c : {Case{true, 0.5, true}, Case{false, 0.5, false}, Case{true, 0.0, false},
                          Case{true, -1.0, false}}) {
        CloningStyle style;
        style.pointSize = 12.0;
        style.leading = 20.0;
        style.facet.on = c.warichu;
        style.facet.scale = c.scale;
        WarichuScale filter;
        TE::IDrawingStyle* result = filter.FilterStyle(&style);
        // Getting the same pointer back shows that the style was passed through without a clone.
        EXPECT_EQ(result != &style, c.cloned) << c.scale;
        EXPECT_EQ(result->GetPointSize(), c.cloned ? 6.0 : 12.0) << c.scale;
        EXPECT_EQ(result->GetLeading(), c.cloned ? 10.0 : 20.0) << c.scale;
    }
    WarichuScale filter;
    EXPECT_EQ(filter.FilterStyle(nullptr), nullptr);
}

TEST(WarichuFilters, AlignmentsOfTheSmallLines) {
    struct Case {
        uint32_t alignment;
        bool endsHere;
        bool horizontal;
        uint32_t side;
        uint32_t expected;
    };
    const Case cases[] = {
        {4, true, true, 0, 0}, {4, false, true, 0, 3}, {5, true, true, 0, 1}, {5, false, true, 0, 3},
        {6, true, true, 0, 2}, {6, false, true, 0, 3}, {7, true, true, 0, 2}, {7, true, true, 1, 0},
        {8, true, true, 0, 0}, {8, true, true, 2, 2}, {7, false, true, 0, 7}, {8, true, false, 0, 8},
        {1, true, true, 0, 1}, {3, false, true, 0, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapWarichuAlignment(c.alignment, c.endsHere, c.horizontal, c.side), c.expected)
            << c.alignment << " ends " << c.endsHere << " horizontal " << c.horizontal << " side " << c.side;
    }
}

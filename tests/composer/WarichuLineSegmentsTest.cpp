// A line holding warichu is cut into pieces: one per stretch of text and one per small line of a
// note, the small lines of one note stacked at one x.

#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "composer/WarichuLineSegments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Offset and width are running totals, so a stretch is the difference of two neighbours: {2, 20}
// then {6, 40} is four characters, 20 wide.
struct Node {
    int offset;
    double width;
    uint32_t flags = 0;
};

// In these tables the flags sit on the node where the note's characters end: a note from offset 2
// to 6 is marked on the node at 6.
constexpr uint32_t kSetStart = BreakFlag::kWarichu | BreakFlag::kHanging;

// A table of the given cumulative nodes, current for the composer, with the notes registered.
class LineFixture {
public:
    explicit LineFixture(const std::vector<Node>& nodes) : table(&composer, false) {
        composer.fCurrentTable = &table;
        for (const Node& n : nodes) {
            BreakNode b;
            // Offsets are narrowed to 16 bits, so fixture lines must stay short enough to fit.
            b.fOffset = static_cast<int16_t>(n.offset);
            b.fWidth = n.width;
            b.fFlags = n.flags;
            table.fNodes.push_back(b);
        }
    }
    ~LineFixture() {
        LineRecord::Release(record);
        composer.fCurrentTable = nullptr;  // the composer deletes a current table it does not own
    }

    // One segment of `width` at `left`.
    void Segments(std::vector<std::pair<double, uint32_t>> widthsAndCounts, double left = 0.0) {
        // The count is set before the entries are written, so that there is a slot for each. Only
        // the first segment gets an explicit left.
        record->SetSegmentCount(static_cast<int16_t>(widthsAndCounts.size()));
        for (size_t i = 0; i < widthsAndCounts.size(); ++i) {
            record->Segments()[i].width = widthsAndCounts[i].first;
            record->Segments()[i].characterCount = widthsAndCounts[i].second;
            record->Segments()[i].left = i == 0 ? left : 0.0;
        }
    }

    struct Piece {
        double left;
        double width;
        uint32_t chars;
        // Compares doubles exactly, so expected values should be ones that the arithmetic reaches
        // without rounding.
        bool operator==(const Piece&) const = default;
    };
    // Works on the whole table, from node 0 to the last. The record's segments are replaced in
    // place, so the count is read again afterwards and the pieces are copied out for comparison.
    std::vector<Piece> Recompose(uint32_t alignment) {
        RecomposeLineSegments(record, &composer, 0, table.NodeCount() - 1, alignment);
        std::vector<Piece> pieces;
        for (int16_t i = 0; i < record->fSegmentCount; ++i) {
            const LineSegment& s = record->Segments()[i];
            pieces.push_back({s.left, s.width, s.characterCount});
        }
        return pieces;
    }

    // Must stay ahead of the table, whose constructor takes its address. Members are destroyed in
    // reverse order, so the table also goes first.
    TQ_Composer composer;
    TQTable table;
    LineRecord* record = new LineRecord();
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace that
// holds LineFixture.
void PrintTo(const LineFixture::Piece& p, std::ostream* os) {
    *os << "{" << p.left << ", " << p.width << ", " << p.chars << "}";
}

}  // namespace

TEST(WarichuLineSegments, PiecesOfALine) {
    const uint32_t halves[] = {2, 2};
    struct Case {
        const char* name;
        std::vector<Node> nodes;
        // A character offset, not a node index: in the text, note, text case 2 is the offset of
        // node 1.
        uint32_t noteStart;  // the note registered from here, two small lines of 2
        double segmentWidth;
        uint32_t alignment;
        std::vector<LineFixture::Piece> expected;
    };
    // Both small lines carry the note's full width and share one x. Centred, a 60 wide line in an
    // 80 wide segment has 20 free; half of it widens the first text from 20 to 30 and moves what
    // follows by 10. Right-aligned, all 20 go there. A note alone has no text to widen, so
    // centring in 30 sets its left to 5, and justifying scales it by 30 / 20.
    const std::vector<Case> cases = {
        {"a note alone: two stacked lines, the second advances", {{0, 0.0}, {4, 20.0, kSetStart}}, 0, 20.0, 0,
         {{0.0, 20.0, 2}, {0.0, 20.0, 2}}},
        {"text, a note, text",
         {{0, 0.0}, {2, 20.0}, {6, 40.0, kSetStart}, {8, 60.0}},
         2,
         60.0,
         0,
         {{0.0, 20.0, 2}, {20.0, 20.0, 2}, {20.0, 20.0, 2}, {40.0, 20.0, 2}}},
        {"centred: half the free width to the first text piece",
         {{0, 0.0}, {2, 20.0}, {6, 40.0, kSetStart}, {8, 60.0}},
         2,
         80.0,
         1,
         {{0.0, 30.0, 2}, {30.0, 20.0, 2}, {30.0, 20.0, 2}, {50.0, 20.0, 2}}},
        {"right-aligned: all of it",
         {{0, 0.0}, {2, 20.0}, {6, 40.0, kSetStart}, {8, 60.0}},
         2,
         80.0,
         2,
         {{0.0, 40.0, 2}, {40.0, 20.0, 2}, {40.0, 20.0, 2}, {60.0, 20.0, 2}}},
        {"centred note alone: the line shifts", {{0, 0.0}, {4, 20.0, kSetStart}}, 0, 30.0, 1,
         {{5.0, 20.0, 2}, {0.0, 20.0, 2}}},
        {"justified note alone: scaled to the segment", {{0, 0.0}, {4, 20.0, kSetStart}}, 0, 30.0, 3,
         {{0.0, 30.0, 2}, {0.0, 30.0, 2}}},
        {"a note of no width keeps its widths", {{0, 0.0}, {4, 0.0, kSetStart}}, 0, 30.0, 3,
         {{0.0, 0.0, 2}, {0.0, 0.0, 2}}},
    };
    for (const Case& c : cases) {
        // Built anew for each case because recomposing overwrites the record's segments.
        LineFixture line(c.nodes);
        line.table.AddWarichuBreaks(c.noteStart, 2, halves, nullptr);
        line.Segments({{c.segmentWidth, 0}});
        EXPECT_EQ(line.Recompose(c.alignment), c.expected) << c.name;
    }
}

TEST(WarichuLineSegments, ASegmentOfNoCharacterGivesNoPiece) {
    const uint32_t halves[] = {2, 2};
    LineFixture line({{0, 0.0}, {4, 20.0, kSetStart}});
    line.table.AddWarichuBreaks(0, 2, halves, nullptr);
    // Both pieces come from the first segment, its four characters split 2 and 2; the 15 wide
    // segment adds nothing.
    line.Segments({{20.0, 4}, {15.0, 0}});
    const auto pieces = line.Recompose(0);
    // Fatal, since pieces[1] is read next.
    ASSERT_EQ(pieces.size(), 2u) << "the empty segment is gone";
    EXPECT_EQ(pieces[0].chars + pieces[1].chars, 4u);
    EXPECT_EQ(line.record->fSegmentMark, 1);
}

TEST(WarichuLineSegments, WithoutABreakCacheTheNoteIsOnePiece) {
    // The note is flagged but no breaks are registered for it. The flags alone don't split it, so
    // it stays whole at its full width of 20.
    LineFixture line({{0, 0.0}, {4, 20.0, kSetStart}});
    line.Segments({{20.0, 0}});
    const auto pieces = line.Recompose(0);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].width, 20.0);
}

// Character-glyph mappings: the identity, the substitution-log kind and the cluster-map kind.
#include "shaping/TEInputOutputMapping.h"

#include "NQQeltoEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A mapped position and the number of positions it covers. A count of 0 says the position has no
// counterpart, and first then tells where it would have stood: input 4 of the ligature case gives
// {3, 0}, the end of three glyphs.
struct Span {
    uint32_t first, count;
    bool operator==(const Span&) const = default;
};

// first starts at 999, a position the tables never expect, so a call that leaves it unwritten
// fails the comparison. An unwritten count would go unnoticed wherever 1 is expected.
Span I2O(TEInputOutputMapping& m, uint32_t in) {
    uint32_t count = 1, first = 999;
    m.InputToOutput(in, &count, &first);
    return {first, count};
}

Span O2I(TEInputOutputMapping& m, uint32_t out) {
    uint32_t count = 1, first = 999;
    m.OutputToInput(out, &count, &first, 0);
    return {first, count};
}

// Builds half-open ranges with both end flags zero; a TERange is laid out as start, startFlag,
// end, endFlag.
TERangeVector Ranges(std::initializer_list<std::pair<uint32_t, uint32_t>> list) {
    TERangeVector v;
    for (auto [a, b] : list) v.push_back({a, 0, b, 0});
    return v;
}

// Renders ranges as text so that one string comparison covers bounds, order, number of ranges and
// flags. A star marks a range with either flag set, so an expected string without one also
// requires zero flags. A space follows each range, and an empty vector gives the empty string.
std::string Show(const TERangeVector& v) {
    std::string s;
    for (const TERange& r : v)
        s += "[" + std::to_string(r.start) + "," + std::to_string(r.end) + ")" +
             (r.startFlag || r.endFlag ? "*" : "") + " ";
    return s;
}

// One position asked of both kinds. The expected spans are held separately because the kinds
// disagree once a character is removed.
struct Query {
    enum Kind { InToOut, OutToIn } kind;
    uint32_t at;
    Span log, hb;
};

struct RangeQuery {
    bool inputSide;  // input ranges to outputs, else the reverse
    TERangeVector asked;
    std::string log, hb;
};

// The same shaping result written twice: record builds it in a substitution log, clusters
// describes it to the cluster map. The two must yield the same number of glyphs, or the shared
// length checks fail.
struct Case {
    const char* name;
    uint32_t inputs;
    // An ASSERT inside such a lambda leaves only the lambda, so the test goes on to the queries
    // after a refused record and reports those failures too.
    std::function<void(SubstitutionLog&)> record;
    // A cluster reaches to the next higher value in the list or to the end of the inputs: {0, 1,
    // 3} over 4 inputs means {0}, {1, 2} and {3}.
    std::vector<uint32_t> clusters;  // per glyph, the first input of its cluster
    std::vector<Query> queries;
    std::vector<RangeQuery> ranges;
};

}  // namespace

TEST(Mappings, IdentityMapsEveryPositionToItself) {
    TEInputOutputMapping id;
    EXPECT_EQ(id.GetKind(), 2);
    // The identity reports zero lengths yet still answers for position 7, so its lengths can't
    // serve as a bound on the positions it accepts.
    EXPECT_EQ(id.GetInputLength(), 0u);
    EXPECT_EQ(id.GetOutputLength(), 0u);
    EXPECT_EQ(I2O(id, 7), (Span{7, 1}));
    EXPECT_EQ(O2I(id, 4), (Span{4, 1}));
    TERangeVector r = Ranges({{2, 5}});
    id.InputToOutputRanges(r);
    EXPECT_EQ(Show(r), "[2,5) ");
    EXPECT_EQ(id.MaxExtent(9, 3), 9);
    // Starting at 7 shows that the call writes the flag even when the answer is 0. The count
    // pointer may be null here.
    uint16_t flags = 7;
    uint32_t first = 0;
    id.InputToOutputWithFlags(3, nullptr, &first, &flags);
    EXPECT_EQ(flags, 0);
    // The same query answers 1 after this record, so the identity keeps the reversal as state.
    id.RecordReverse(0, 3);
    id.InputToOutputWithFlags(3, nullptr, &first, &flags);
    EXPECT_EQ(flags, 1);
    uint8_t length = 0;
    id.GetCluster(5, &first, &length);
    EXPECT_EQ(first, 5u);
    EXPECT_EQ(length, 1);
    // A null value array is accepted by the identity, which just hands back the count of 4.
    EXPECT_EQ(id.MapCharValuesToGlyphs16(nullptr, 4, 4, 0), 4u);
}

// One table: a ligature, a one-to-many decomposition, a right-to-left run and a removal, each as a
// substitution log and as a cluster map, asked single positions and ranges both ways.
TEST(Mappings, HostBackedKindsOnLigatureDecompositionReorderingAndRemoval) {
    // Ranges widen to whole clusters. In the ligature case inputs [2,4) start inside the ligature,
    // whose glyph is 1, so they map to glyphs [1,3); asking for glyph range [1,2) returns both
    // parts, inputs [1,3). In the decomposition case glyphs [2,5) start at the second of input 1's
    // three glyphs and still give inputs [1,3).
    const Case cases[] = {
        {"ligature of inputs 1 and 2", 4,
         [](SubstitutionLog& log) {
             // These are input positions. Inputs 1 and 2 become glyph 1, so input 3 moves down to
             // glyph 2 and the output length is 3.
             const uint32_t parts[] = {1, 2};
             ASSERT_TRUE(log.RecordLigature(parts, 2));
         },
         {0, 1, 3},
         {{Query::InToOut, 1, {1, 1}, {1, 1}},
          {Query::InToOut, 2, {1, 1}, {1, 1}},
          {Query::InToOut, 3, {2, 1}, {2, 1}},
          {Query::InToOut, 4, {3, 0}, {3, 0}},
          {Query::OutToIn, 1, {1, 2}, {1, 2}},
          {Query::OutToIn, 2, {3, 1}, {3, 1}}},
         {{true, Ranges({{2, 4}}), "[1,3) ", "[1,3) "},
          {true, Ranges({{0, 1}, {3, 4}}), "[0,1) [2,3) ", "[0,1) [2,3) "},
          {false, Ranges({{1, 2}}), "[1,3) ", "[1,3) "}}},
        {"input 1 decomposed into three glyphs", 3,
         [](SubstitutionLog& log) { ASSERT_TRUE(log.RecordOneToMany(1, 3)); },
         {0, 1, 1, 1, 2},
         {{Query::InToOut, 1, {1, 3}, {1, 3}},
          {Query::InToOut, 2, {4, 1}, {4, 1}},
          {Query::OutToIn, 3, {1, 1}, {1, 1}},
          {Query::OutToIn, 4, {2, 1}, {2, 1}}},
         {{true, Ranges({{1, 2}}), "[1,4) ", "[1,4) "},
          {false, Ranges({{2, 5}}), "[1,3) ", "[1,3) "}}},
        {"a right-to-left run of four", 4,
         [](SubstitutionLog& log) { ASSERT_TRUE(log.RecordReverse(0, 4)); },
         {3, 2, 1, 0},
         {{Query::InToOut, 0, {3, 1}, {3, 1}},
          {Query::InToOut, 3, {0, 1}, {0, 1}},
          {Query::OutToIn, 1, {2, 1}, {2, 1}}},
         {{true, Ranges({{0, 2}}), "[2,4) ", "[2,4) "},
          {false, Ranges({{0, 1}}), "[3,4) ", "[3,4) "}}},
        // A cluster map has no removal: the removed character joins the cluster before it.
        {"input 2 removed", 4,
         [](SubstitutionLog& log) { ASSERT_TRUE(log.RecordRemoveOne(2)); },
         {0, 1, 3},
         {{Query::InToOut, 2, {2, 0}, {1, 1}},
          {Query::InToOut, 3, {2, 1}, {2, 1}},
          {Query::OutToIn, 1, {1, 1}, {1, 2}},
          {Query::OutToIn, 2, {3, 1}, {3, 1}}},
         {{true, Ranges({{1, 3}}), "[1,2) ", "[1,2) "},
          {true, Ranges({{0, 1}, {2, 3}}), "[0,1) ", "[0,1) [1,2) "},
          {false, Ranges({{1, 3}}), "[1,2) [3,4) ", "[1,4) "}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TESubLog log;
        // The length has to be set before recording, because a record is checked against the
        // sequence: with 5 inputs, RecordReverse(3, 4) is refused.
        log.SetInputLength(c.inputs);
        c.record(log.GetLog());
        TEInputOutputHB hb;
        hb.GetMap()->SetGlyphClusters(c.inputs, c.clusters.data(), static_cast<uint32_t>(c.clusters.size()));
        EXPECT_EQ(log.GetKind(), 1);
        EXPECT_EQ(hb.GetKind(), 0);
        EXPECT_EQ(log.GetInputLength(), c.inputs);
        // Both kinds are held to the length of the cluster list, which ties the two descriptions
        // of a case together. Decomposing one of 3 inputs into three gives 5 on both sides.
        EXPECT_EQ(hb.GetOutputLength(), c.clusters.size());
        EXPECT_EQ(log.GetOutputLength(), c.clusters.size());
        // In the removal case input 2 gives {2, 0} from the log, no glyph at position 2, but {1,
        // 1} from the cluster map, where it shares glyph 1 with input 1. Asked for glyph 1, the
        // log answers one input and the map two.
        for (const Query& q : c.queries) {
            SCOPED_TRACE(testing::Message() << (q.kind == Query::InToOut ? "in " : "out ") << q.at);
            if (q.kind == Query::InToOut) {
                EXPECT_EQ(I2O(log, q.at), q.log);
                EXPECT_EQ(I2O(hb, q.at), q.hb);
            } else {
                EXPECT_EQ(O2I(log, q.at), q.log);
                EXPECT_EQ(O2I(hb, q.at), q.hb);
            }
        }
        for (const RangeQuery& q : c.ranges) {
            // The range calls rewrite their argument, so each kind gets its own copy and q.asked
            // stays intact for the failure message.
            TERangeVector a = q.asked, b = q.asked;
            if (q.inputSide) {
                log.InputToOutputRanges(a);
                hb.InputToOutputRanges(b);
            } else {
                // For glyphs [1,3) of the removal case the log returns two ranges, [1,2) and
                // [3,4), stepping over the removed input 2. The cluster map returns the single
                // range [1,4).
                log.OutputToInputRanges(a);
                hb.OutputToInputRanges(b);
            }
            EXPECT_EQ(Show(a), q.log) << "asked " << Show(q.asked);
            EXPECT_EQ(Show(b), q.hb) << "asked " << Show(q.asked);
        }
    }
}

// Input 2 sits in the middle of the reversed run 3, 2, 1 and so lands on glyph 2, just as it would
// without a reversal. The position can't reveal the direction here, only the flag does; input 0
// lies outside the run and gets 0.
TEST(Mappings, RightToLeftGlyphsCarryTheReversedFlag) {
    TEInputOutputHB hb;
    const uint32_t clusters[] = {0, 3, 2, 1, 4};  // a right-to-left run inside left-to-right text
    hb.GetMap()->SetGlyphClusters(5, clusters, 5);
    uint16_t flags = 9;
    uint32_t first = 0;
    hb.InputToOutputWithFlags(2, nullptr, &first, &flags);
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(flags, 1);
    hb.InputToOutputWithFlags(0, nullptr, &first, &flags);
    EXPECT_EQ(flags, 0);
}

// The substitution log's records replayed on per-character values, one case per record kind;
// records that leave the values are ignored and nothing grows past the capacity.
TEST(Mappings, LogReplayOfEveryRecordKind) {
    // Ligature parts need not be adjacent: joining 1 and 3 keeps 'b', drops 'd' and leaves 'c'
    // after the ligature. The target of a move is where the block starts in the result:
    // RecordMove(0, 3, 2) on abcde gives cdeab, with 'a' at index 3.
    const struct {
        const char* name;
        std::function<void(SubstitutionLog&)> record;
        // Room for values in the array, not the input count. Turning input 4 into four glyphs
        // would need 8 values, so a capacity of 6 keeps just one extra 'e'.
        uint32_t capacity;
        std::vector<uint16_t> expected;
    } rows[] = {
        {"128 ligature", [](SubstitutionLog& l) { const uint32_t p[] = {1, 3}; l.RecordLigature(p, 2); }, 5, {'a', 'b', 'c', 'e'}},
        {"129 one to three", [](SubstitutionLog& l) { l.RecordOneToMany(1, 3); }, 7, {'a', 'b', 'b', 'b', 'c', 'd', 'e'}},
        {"129 bounded by capacity", [](SubstitutionLog& l) { l.RecordOneToMany(4, 4); }, 6, {'a', 'b', 'c', 'd', 'e', 'e'}},
        {"130 remove two", [](SubstitutionLog& l) { l.RecordRemove(1, 2); }, 5, {'a', 'd', 'e'}},
        {"131 reverse three", [](SubstitutionLog& l) { l.RecordReverse(1, 3); }, 5, {'a', 'd', 'c', 'b', 'e'}},
        {"132 move two forward", [](SubstitutionLog& l) { l.RecordMove(0, 3, 2); }, 5, {'c', 'd', 'e', 'a', 'b'}},
        {"132 move one back", [](SubstitutionLog& l) { l.RecordMove(3, 1, 1); }, 5, {'a', 'd', 'b', 'c', 'e'}},
        {"134 two to three", [](SubstitutionLog& l) { l.RecordManyToMany(2, 2, 3); }, 6, {'a', 'b', 'c', 'c', 'c', 'e'}},
        {"135 remove one", [](SubstitutionLog& l) { l.RecordRemoveOne(0); }, 5, {'b', 'c', 'd', 'e'}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TESubLog log;
        log.SetInputLength(5);
        row.record(log.GetLog());
        EXPECT_EQ(log.GetLogHeader(), 1u);
        std::vector<uint16_t> values = {'a', 'b', 'c', 'd', 'e'};
        // Slots beyond the five inputs hold 0xFFFF, so one that is counted in the result but not
        // written shows up in the comparison.
        values.resize(row.capacity, 0xFFFF);
        values.push_back(0xBEEF);  // guard past the capacity
        uint32_t n = log.MapCharValuesToGlyphs16(values.data(), 5, row.capacity, 0);
        // This must stop the test on a mismatch, since n is used next to form an iterator into
        // values.
        ASSERT_EQ(n, row.expected.size());
        EXPECT_EQ(std::vector<uint16_t>(values.begin(), values.begin() + n), row.expected);
        EXPECT_EQ(values[row.capacity], 0xBEEF);
    }
    // The host refuses records that leave the sequence; a replay over fewer values than the log
    // was made for ignores a reversal or a move that no longer fits.
    SubstitutionLog raw;
    // With 5 inputs, a reversal of 4 from position 3 would end at 7, and a block of 2 moved to
    // position 4 would end at 6.
    raw.SetInputLength(5);
    EXPECT_FALSE(raw.RecordReverse(3, 4));
    EXPECT_FALSE(raw.RecordMove(0, 4, 2));
    TESubLog log;
    log.SetInputLength(5);
    // Both records fit five inputs exactly, ending at 5. Over three values neither fits, so the
    // replay skips them and returns the count of 3.
    log.GetLog().RecordReverse(2, 3);
    log.GetLog().RecordMove(0, 3, 2);
    uint16_t three[3] = {'x', 'y', 'z'};
    EXPECT_EQ(log.MapCharValuesToGlyphs16(three, 3, 3, 0), 3u);
    EXPECT_EQ(three[0], 'x');
    EXPECT_EQ(three[2], 'z');
}

// Both glyphs of the first cluster get 'k' because the space before it is passed over. The last
// cluster has nothing but white space and falls back to its first value, the tab.
TEST(Mappings, ClusterSpreadingTakesTheFirstValueThatIsNotASpace) {
    TEInputOutputHB hb;
    // Clusters: {0, 1} (a space and a letter, two glyphs), {2} (one glyph), {3, 4} (spaces only).
    const uint32_t clusters[] = {0, 0, 2, 3};
    hb.GetMap()->SetGlyphClusters(5, clusters, 4);
    uint16_t values[6] = {' ', 'k', 'm', '\t', ' ', 0xBEEF};
    EXPECT_EQ(hb.MapCharValuesToGlyphs16(values, 5, 5, 0), 4u);
    EXPECT_EQ(values[0], 'k');
    EXPECT_EQ(values[1], 'k');
    EXPECT_EQ(values[2], 'm');
    EXPECT_EQ(values[3], '\t');
    EXPECT_EQ(values[5], 0xBEEF);

    // More glyphs than characters: only the capacity given is written.
    const uint32_t many[] = {0, 0, 0, 0, 0, 0};
    // Setting clusters again replaces the earlier ones. All six glyphs belong to input 0's
    // cluster, but with a capacity of 3 the call returns 3 and writes 'a' up to index 2.
    hb.GetMap()->SetGlyphClusters(2, many, 6);
    uint16_t small[4] = {'a', 'b', 0, 0xBEEF};
    EXPECT_EQ(hb.MapCharValuesToGlyphs16(small, 2, 3, 0), 3u);
    EXPECT_EQ(small[2], 'a');
    EXPECT_EQ(small[3], 0xBEEF);
    EXPECT_EQ(hb.MapCharValuesToGlyphs16(small, 2, 3, 2), 2u);  // start past the inputs: unchanged
}

// Clusters count characters while the values arrive per UTF-16 unit, so the units must be
// compacted first. Four units become three values, the pair keeping its first unit 0xD83D. Without
// that step the third glyph would take the value at index 2, 0xDE00, instead of 'b'.
TEST(Mappings, ClientEncodingCompactionBeforeSpreading) {
    TEInputOutputHB hb;
    const uint32_t clusters[] = {0, 1, 2};
    hb.GetMap()->SetGlyphClusters(3, clusters, 3);
    // One UTF-16 unit, then a surrogate pair (two units, one value), then one unit.
    ASSERT_EQ(hb.ResizeClientEncoding(3), 0);
    *hb.GetClientEncodingEntry(0) = ClientArray::MakeEntry(1, 1);
    *hb.GetClientEncodingEntry(1) = ClientArray::MakeEntry(1, 2);
    *hb.GetClientEncodingEntry(2) = ClientArray::MakeEntry(1, 1);
    uint32_t values[4] = {'a', 0xD83D, 0xDE00, 'b'};
    EXPECT_EQ(hb.MapCharValuesToGlyphs32(values, 4, 4, 0), 3u);
    EXPECT_EQ(values[0], uint32_t('a'));
    EXPECT_EQ(values[1], 0xD83Du);
    EXPECT_EQ(values[2], uint32_t('b'));
}

// Positions inside a cluster are folded onto its first character, with the percentage rescaled to
// the whole cluster. The shares are uneven: in the cluster of three the first character runs to
// 66, the second to 82 and the third to 100. The end of one character and the start of the next
// agree, as {1, 100} and {2, 0} both give 66. In a one-character cluster 50 percent drops to 0.
TEST(Mappings, CaretWithinACluster) {
    TEInputOutputHB hb;
    const uint32_t clusters[] = {0, 1, 4};  // {0}, {1, 2, 3}, {4}
    hb.GetMap()->SetGlyphClusters(5, clusters, 3);
    const struct {
        uint32_t position, percent, expectedPosition, expectedPercent;
    } rows[] = {
        {0, 50, 0, 0},     {0, 100, 0, 100},  // a one-character cluster
        {1, 100, 1, 66},   // after the first character of three
        {2, 100, 1, 82},   // after the second
        {3, 100, 1, 100},  // after the cluster
        {1, 30, 1, 20},    {2, 0, 1, 66},
        {3, 50, 1, 90},
    };
    for (const auto& row : rows) {
        // ToClusterBase overwrites both arguments, so the row is copied and stays available for
        // the message.
        uint32_t position = row.position, percent = row.percent;
        hb.ToClusterBase(&position, &percent);
        EXPECT_EQ(position, row.expectedPosition) << row.position << " " << row.percent;
        EXPECT_EQ(percent, row.expectedPercent) << row.position << " " << row.percent;
    }
}

TEST(Mappings, ArraysSharingAndCopies) {
    ClientArray array;
    // Resize returns 5 on failure and leaves count as it was, here 0 and further down 3. Capacity
    // runs 128 ahead of the count, 3 giving 131; the size asked here plus 128 is 0x7FFFFFFF, the
    // largest signed 32-bit value, and is refused.
    EXPECT_EQ(ClientArray::Resize(&array, 0x7FFFFF7F), 5);
    EXPECT_EQ(array.count, 0u);
    EXPECT_EQ(ClientArray::Resize(&array, 3), 0);
    EXPECT_EQ(array.capacity, 131u);
    EXPECT_EQ(ClientArray::Resize(&array, -1), 5);
    EXPECT_EQ(array.count, 3u);
    ClientArray::Free(&array);

    // Catenation and sharing: AssignState shares the map, Catenate copies the other's glyphs.
    TEInputOutputHB other;
    const uint32_t clusters[] = {0, 1};
    other.GetMap()->SetGlyphClusters(2, clusters, 2);
    TEInputOutputHB shared;
    shared.AssignState(other);
    EXPECT_EQ(shared.GetMap(), other.GetMap());
    TEInputOutputHB a;
    // shared and other hold the same map, so this appends the same two glyphs twice. The second
    // copy is shifted by the inputs and glyphs already there, which puts its input 1 at input 3
    // and glyph 3.
    EXPECT_EQ(a.Catenate(shared), 0);
    EXPECT_EQ(a.Catenate(other), 0);
    EXPECT_EQ(a.GetInputLength(), 4u);
    EXPECT_EQ(I2O(a, 3), (Span{3, 1}));
    TESubLog log;
    EXPECT_EQ(a.Catenate(log), 1);  // another kind changes nothing
    EXPECT_EQ(a.GetInputLength(), 4u);
    TESubLog logA, logB;
    logA.SetInputLength(2);
    logB.SetInputLength(3);
    // Removing an input of logB leaves it 2 outputs for 3 inputs. After joining, input 3 is logB's
    // input 1, whose glyph is logB's first, so it follows logA's two glyphs at position 2.
    logB.GetLog().RecordRemoveOne(0);
    EXPECT_EQ(logA.Catenate(logB), 0);
    EXPECT_EQ(logA.GetInputLength(), 5u);
    EXPECT_EQ(logA.GetOutputLength(), 4u);
    EXPECT_EQ(I2O(logA, 3), (Span{2, 1}));
}

TEST(Mappings, RangeListConversionShrinksTheVector) {
    // Two ranges asked, one comes back: the vector must not keep the stale second range.
    TESubLog log;
    log.SetInputLength(4);
    log.GetLog().RecordRemoveOne(2);
    // Input 2 is the removed one, so the range [2,3) has no glyph and disappears from the result.
    TERangeVector ranges = Ranges({{0, 1}, {2, 3}});
    log.InputToOutputRanges(ranges);
    EXPECT_EQ(Show(ranges), "[0,1) ");

    SLRangeList list;
    VectorToSLRangeList(Ranges({{1, 2}, {3, 9}}), &list);
    EXPECT_EQ(list.count, 2);
    EXPECT_GE(list.capacity, 130);
    // Starts with more entries than the list holds, so the conversion has to shrink the vector as
    // well as overwrite it.
    TERangeVector back = Ranges({{7, 7}, {7, 7}, {7, 7}});
    SLRangeListToVector(list, back);
    EXPECT_EQ(Show(back), "[1,2) [3,9) ");
    // The list's storage is released by hand, and data is null afterwards.
    SLRangeList::Free(&list);
    EXPECT_EQ(list.data, nullptr);
}

TEST(Mappings, OutputRangesFallBackToEndByEndMapping) {
    // An output range past the glyphs maps to nothing; asked alone, its ends are mapped one by one.
    TEInputOutputHB hb;
    const uint32_t clusters[] = {0, 1, 1};
    hb.GetMap()->SetGlyphClusters(3, clusters, 3);
    // Only three glyphs exist, so both ends lie past them. Each maps to 3, the input length, which
    // makes the result an empty range at the end of the text.
    TERangeVector r = {{5, 0, 6, 0}};
    hb.OutputToInputRanges(r);
    EXPECT_EQ(r[0].start, 3u);
    EXPECT_EQ(r[0].startFlag, 0u);
    EXPECT_EQ(r[0].end, 3u);
}

namespace {

// An engine that only hands out results.
struct ResultEngine final : NQQeltoEngine {
    uint32_t usesLog = 0;
    SubstitutionLog log;
    std::shared_ptr<InputOutputHB> map = InputOutputHB::createMapping();

    void SetOwners(NQQeltoEngineOwner*, IVXUnknown*) override {}
    NQQeltoEngineOwner* GetOwner() override { return nullptr; }
    void SetOption(uint32_t, uint32_t) override {}
    void SetSwitch(uint32_t) override {}
    void Reset(uint32_t) override {}
    void SetText(const uint32_t*, uint32_t) override {}
    void SetContextBefore(const uint32_t*, uint32_t) override {}
    void SetContextAfter(const uint32_t*, uint32_t) override {}
    uint8_t* GetLevelArray() override { return nullptr; }
    void SetDirectionAndLevels(uint8_t, const uint8_t*) override {}
    void SetClient(QeltoStyleClientControl*) override {}
    void AddRun(const void*, uint32_t, uint32_t) override {}
    void SetLayoutSettings(uint32_t, const NQQeltoJustification&, float) override {}
    void AddTabStop(uint32_t, float, uint16_t, uint32_t) override {}
    void SetMode(uint32_t) override {}
    uint32_t Layout(bool) override { return 0; }
    uint32_t UsesSubstitutionLog() override { return usesLog; }
    void Finish(bool) override {}
    uint32_t GetGlyphCount() override { return 0; }
    const NQQeltoGlyph* GetGlyphs() override { return nullptr; }
    float GetPenX(uint32_t) override { return 0; }
    float GetEndPenX() override { return 0; }
    uint32_t GetGlyphListValue() override { return 0; }
    uint32_t GetRunCount() override { return 0; }
    const NQQeltoRun* GetRuns() override { return nullptr; }
    uint32_t GetLineGrade() override { return 0; }
    const SubstitutionLog* GetSubstitutionLog() override { return &log; }
    std::shared_ptr<InputOutputHB> GetInputOutputMap() override { return map; }
    uint32_t GetGlyphForChar(uint32_t) override { return 0xFFFFFFFF; }
    uint32_t GetGlyphForCharInFont(QeltoFontHandle, uint32_t) override { return 0xFFFFFFFF; }
    float GetEngineValue() override { return 0; }
    uint32_t GetVersion() override { return 0; }
};

}  // namespace

TEST(Mappings, AssignMappingFromEngineChoosesTheKindTheEngineUses) {
    ResultEngine engine;
    engine.log.SetInputLength(3);
    // The two results differ on purpose in glyph count, 4 from the log and 2 from the map, so the
    // output length tells which one was taken.
    engine.log.RecordOneToMany(0, 2);
    const uint32_t clusters[] = {0, 2};
    engine.map->SetGlyphClusters(3, clusters, 2);

    // The caller owns both mappings and the function returns the address of one of them, so they
    // must outlive current.
    TESubLog subLog;
    TEInputOutputHB hb;
    engine.usesLog = 1;
    TEInputOutputMapping* current = AssignMappingFromEngine(subLog, hb, &engine);
    ASSERT_EQ(current, &subLog);
    EXPECT_EQ(current->GetOutputLength(), 4u);
    // Clearing the engine's log must not reach the mapping; the map below is treated the other way
    // and stays the engine's own object.
    engine.log.Clear();  // the mapping holds its own copy
    EXPECT_EQ(current->GetOutputLength(), 4u);

    engine.usesLog = 0;
    current = AssignMappingFromEngine(subLog, hb, &engine);
    ASSERT_EQ(current, &hb);
    EXPECT_EQ(hb.GetMap(), engine.map);  // shared, not copied
    EXPECT_EQ(current->GetOutputLength(), 2u);
    // Clusters 0 and 2 over three inputs put inputs 0 and 1 together on glyph 0.
    EXPECT_EQ(I2O(*current, 1), (Span{0, 1}));
}

TEST(Mappings, AMappingWithoutAMapTakesACloneOfTheOthers) {
    ResultEngine engine;
    engine.map = nullptr;
    TEInputOutputHB empty;
    // A new mapping comes with a map of its own; assigning from an engine whose map is null takes
    // that away.
    empty.AssignFromEngine(&engine);
    ASSERT_EQ(empty.GetMap(), nullptr);
    EXPECT_EQ(I2O(empty, 3), (Span{3, 1}));  // no map: positions map to themselves
    EXPECT_EQ(empty.GetOutputLength(), 0u);

    TEInputOutputHB other;
    const uint32_t clusters[] = {0, 0, 1};
    other.GetMap()->SetGlyphClusters(2, clusters, 3);
    // The result 1 does not mean that nothing changed: joining a different kind also returns 1 but
    // leaves the mapping alone, whereas here the other's map is cloned in.
    EXPECT_EQ(empty.Catenate(other), 1);
    ASSERT_NE(empty.GetMap(), nullptr);
    EXPECT_NE(empty.GetMap(), other.GetMap());
    EXPECT_EQ(empty.GetOutputLength(), 3u);

    // A one-character map asked for the position after its character answers the glyph after it.
    TEInputOutputHB one;
    const uint32_t single[] = {0};
    one.GetMap()->SetGlyphClusters(1, single, 1);
    // With a map the count past the end is 0, unlike the mapping without one above, which answers
    // {3, 1} for a position it knows nothing about.
    EXPECT_EQ(I2O(one, 1), (Span{1, 0}));
}

// The host text services over ICU: character properties, bidirectional levels and order, the
// encoding map and the cluster iterator.
#include "NQBidi.h"
#include "NQClusterBreakIterator.h"
#include "NQEncodingMap.h"

#include <gtest/gtest.h>
#include <unicode/ubidi.h>
#include <unicode/ustring.h>

#include <string>
#include <vector>

namespace {

// Turns UTF-16 into one entry per code point, the unit in which the property and bidi calls below
// take their input. A surrogate pair gives one entry and a lone surrogate comes out as itself, so
// the result can be shorter than the text but has no gaps.
std::vector<uint32_t> CodePoints(const std::u16string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        UChar32 c;
        // The macro moves i past the one or two units it reads, which is why the loop header has
        // no step of its own.
        U16_NEXT(text.data(), i, text.size(), c);
        out.push_back(static_cast<uint32_t>(c));
    }
    return out;
}

// Reads one class through the host property call. The value starts at 0, below the lowest class
// (kNQBidi_L is 1), so a call that wrote nothing can't pass for a real class.
uint16_t BidiClassOf(uint32_t c) {
    uint16_t value = 0;
    EXPECT_EQ(NQUDGetCharacterProperty(c, kNQProperty_BidiClass, &value, sizeof value, 0), kNQ_OK);
    return value;
}

}  // namespace

TEST(TextServicesProperties, BidiClassesCountFromOneInTheAlgorithmsOrder) {
    const struct {
        uint32_t c;
        int expected;
    } rows[] = {
        {'a', kNQBidi_L},   {0x05D0, kNQBidi_R}, {0x0627, kNQBidi_AL}, {'7', kNQBidi_EN},
        {0x0663, kNQBidi_AN}, {0x2029, kNQBidi_B}, {'\t', kNQBidi_S},  {' ', kNQBidi_WS},
        {'!', kNQBidi_ON},  {0x0301, kNQBidi_NSM}, {',', kNQBidi_CS},  {'+', kNQBidi_ES},
        {'$', kNQBidi_ET},  {0x202B, kNQBidi_RLE}, {0x2066, kNQBidi_LRI}, {0x200B, kNQBidi_BN},
    };
    for (const auto& row : rows) EXPECT_EQ(BidiClassOf(row.c), row.expected) << std::hex << row.c;
    // The rows above compare constants with constants and would still pass if the numbering
    // shifted. These lines pin the numbers themselves.
    EXPECT_EQ(kNQBidi_L, 1);
    EXPECT_EQ(kNQBidi_R, 4);
    EXPECT_EQ(kNQBidi_EN, 9);
    EXPECT_EQ(kNQBidi_AN, 12);
    EXPECT_EQ(kNQBidi_B, 16);
}

TEST(TextServicesProperties, ScriptClassesAndErrors) {
    auto script = [](uint32_t c) {
        // 0xFFFF is the starting value so that kNQScript_Other has to be written by the call, not
        // merely left over.
        uint16_t v = 0xFFFF;
        EXPECT_EQ(NQUDGetCharacterProperty(c, kNQProperty_ScriptClass, &v, sizeof v, 0), kNQ_OK);
        return v;
    };
    EXPECT_EQ(script('A'), kNQScript_Latin);
    EXPECT_EQ(script(0x0915), kNQScript_Devanagari);
    EXPECT_EQ(script(0x0E01), kNQScript_Thai);
    EXPECT_EQ(script(0x1000), kNQScript_Myanmar);
    EXPECT_EQ(script(0x4E00), kNQScript_CJK);
    EXPECT_EQ(script(0x05D0), kNQScript_Hebrew);
    EXPECT_EQ(script(' '), kNQScript_Other);

    // Both outputs hold known values, so that the checks after the refused calls can show that an
    // error writes nothing.
    uint16_t v = 0x5555;
    uint8_t small = 0;
    EXPECT_EQ(NQUDGetCharacterProperty('a', 99, &v, sizeof v, 0), kNQ_BadArgument);
    // 0x110000 is one past the last Unicode code point, 0x10FFFF.
    EXPECT_EQ(NQUDGetCharacterProperty(0x110000, kNQProperty_BidiClass, &v, sizeof v, 0), kNQ_NotACodePoint);
    // The value is a uint16_t, so a buffer of one byte can't hold it.
    EXPECT_EQ(NQUDGetCharacterProperty('a', kNQProperty_BidiClass, &small, 1, 0), kNQ_BufferTooSmall);
    EXPECT_EQ(NQUDGetCharacterProperty('a', kNQProperty_BidiClass, nullptr, 2, 0), kNQ_BadArgument);
    EXPECT_EQ(v, 0x5555);
    EXPECT_EQ(small, 0);
}

// Classes taken through the host property and resolved by class alone give the levels that ICU
// gives for the text itself.
TEST(TextServicesBidi, ResolvedLevelsAgreeWithICUOnMixedLines) {
    const std::u16string lines[] = {
        u"Hello \u05E9\u05DC\u05D5\u05DD world",
        u"abc \u05D0\u05D1\u05D2 123 \u05D3\u05D4 def",
        u"\u0645\u0631\u062D\u0628\u0627 2024 \u0628\u0643",
        u"price \u0627\u0644\u0633\u0639\u0631 \u0661\u0662\u0663 and 45.6%",
        u"\u05D0 1-2 b, \u0628 3/4 \u05D1.",  // brackets need the characters, not classes
        u"x \u202B\u05D0 y\u202C z",
    };
    for (const std::u16string& line : lines) {
        // The host gives a level per code point, while ICU gives one per UTF-16 unit. The
        // comparison by the same index holds because these lines have no surrogate pairs; a line
        // with one would need its indexes mapped first.
        std::vector<uint32_t> cps = CodePoints(line);
        std::vector<int16_t> classes;
        for (uint32_t c : cps) classes.push_back(static_cast<int16_t>(BidiClassOf(c)));
        // Each line is resolved in a left-to-right (0) and a right-to-left (1) paragraph, and ICU
        // gets the same number as its paragraph level.
        for (uint8_t rtl : {0, 1}) {
            const int32_t n = static_cast<int32_t>(cps.size());
            // 0xEE is higher than a bidi level can be, so an entry the call leaves unwritten fails
            // the comparison.
            std::vector<uint8_t> levels(cps.size(), 0xEE);
            std::vector<int16_t> resolved(cps.size(), 0);
            ASSERT_EQ(NQDSResolveDirections(rtl, classes.data(), levels.data(), resolved.data(), n,
                                            nullptr, kNQBidiAlgorithm_Unicode, nullptr, nullptr),
                      kNQ_OK);

            UErrorCode status = U_ZERO_ERROR;
            UBiDi* bidi = ubidi_open();
            ubidi_setPara(bidi, reinterpret_cast<const UChar*>(line.data()), static_cast<int32_t>(line.size()),
                          rtl, nullptr, &status);
            // The array belongs to the UBiDi object, so it has to be read before ubidi_close.
            const UBiDiLevel* icu = ubidi_getLevels(bidi, &status);
            ASSERT_TRUE(U_SUCCESS(status));
            for (int32_t i = 0; i < n; ++i) {
                EXPECT_EQ(levels[static_cast<size_t>(i)], icu[i]) << "char " << i << " rtl " << int(rtl);
                // An odd level runs right to left and an even one left to right, so the low bit of
                // the level decides the resolved class.
                EXPECT_EQ(resolved[static_cast<size_t>(i)], (icu[i] & 1) ? kNQBidi_R : kNQBidi_L);
            }
            ubidi_close(bidi);
        }
    }
}

TEST(TextServicesBidi, OverriddenClassesAndSeparatorsRuleTheLevels) {
    // A European number given class AN (an Arabic digit setting) after right-to-left text.
    const int16_t classes[] = {kNQBidi_R, kNQBidi_WS, kNQBidi_AN, kNQBidi_B, kNQBidi_L};
    uint8_t levels[5] = {};
    ASSERT_EQ(NQDSResolveDirections(0, classes, levels, nullptr, 5, nullptr, 0, nullptr, nullptr), kNQ_OK);
    // R at base level 0 rises to 1. The space lies between R and AN, which counts as R for
    // neutrals, so it is 1 too. AN goes to 2. The separator falls back to the paragraph level 0,
    // and the L after it starts afresh at 0.
    const uint8_t expected[] = {1, 1, 2, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(levels[i], expected[i]) << i;

    // An algorithm of 1, a negative count and missing classes are each refused. Null arrays are
    // accepted when the count is 0.
    EXPECT_EQ(NQDSResolveDirections(0, classes, levels, nullptr, 5, nullptr, 1, nullptr, nullptr), kNQ_BadArgument);
    EXPECT_EQ(NQDSResolveDirections(0, classes, levels, nullptr, -1, nullptr, 0, nullptr, nullptr), kNQ_BadArgument);
    EXPECT_EQ(NQDSResolveDirections(0, nullptr, levels, nullptr, 5, nullptr, 0, nullptr, nullptr), kNQ_BadArgument);
    EXPECT_EQ(NQDSResolveDirections(0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr), kNQ_OK);
}

TEST(TextServicesBidi, ReorderGivesTheVisualOrder) {
    const uint8_t levels[] = {0, 0, 1, 1, 2, 2, 1, 0};
    int32_t map[8] = {};
    ASSERT_EQ(NQDSReorder(levels, 8, map), kNQ_OK);
    // The map goes from visual place to logical index. Reversing the run at level 2 turns 4 5 into
    // 5 4; reversing everything from level 1 up then turns 2 3 5 4 6 into 6 4 5 3 2. The opposite
    // map would have 5 3 4 in the middle, so the two can't be confused.
    const int32_t expected[] = {0, 1, 6, 4, 5, 3, 2, 7};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(map[i], expected[i]) << i;
    // Level 200 is beyond what the bidi algorithm can produce, so the whole call is refused.
    const uint8_t bad[] = {0, 200};
    EXPECT_EQ(NQDSReorder(bad, 2, map), kNQ_BadArgument);
    EXPECT_EQ(NQDSReorder(levels, 8, nullptr), kNQ_BadArgument);
}

TEST(TextServicesEncodingMap, UTF16ToUTF32WithIndexMap) {
    NQEncodingMap map;
    const uint16_t text[] = {'a', 0xD83D, 0xDE00, 'b', 0xDC00, 0xD800};  // pair, lone low, lone high
    ASSERT_EQ(map.SetUTF16(text, 6), 0);
    ASSERT_EQ(map.FixedSize(), 5);
    EXPECT_EQ(map.VarSize(), 6);
    const uint32_t expected[] = {'a', 0x1F600, 'b', 0xDC00, 0xD800};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(map.PeekUTF32()[i], expected[i]);
    // Entry i is the unit where character i starts. The pair takes units 1 and 2, so 'b' starts at
    // 3. The sixth entry is the end of the text, hence the loop up to and including 5.
    const int32_t var[] = {0, 1, 3, 4, 5, 6};
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(map.FixedToVar(i), var[i]);
    // Indexes outside the text are clamped to its end or its start.
    EXPECT_EQ(map.FixedToVar(99), 6);
    EXPECT_EQ(map.FixedToVar(-3), 0);
    // A null text with a count fails with 1 and drops the earlier contents, yet the buffer pointer
    // stays non-null.
    EXPECT_EQ(map.SetUTF16(nullptr, 3), 1);
    EXPECT_EQ(map.FixedSize(), 0);
    EXPECT_NE(map.PeekUTF32(), nullptr);
}

namespace {

// A half-open range of code point indexes: first belongs to the cluster, end does not.
struct Cluster {
    int32_t first, end;
};

// Walks the text by asking for the cluster at i and going on from its end.
std::vector<Cluster> Clusters(UCDBClusterBreakIterator& it, int32_t length) {
    std::vector<Cluster> out;
    for (int32_t i = 0; i < length;) {
        Cluster c{-1, -1};
        EXPECT_TRUE(it.GetCluster(i, &c.first, &c.end));
        out.push_back(c);
        // If a cluster ends at or before i, as after a failed call that leaves -1, the walk still
        // moves on by one and so can't loop forever.
        i = c.end > i ? c.end : i + 1;
    }
    return out;
}

// Writes each range with a space after it, the last included, so the expected strings end in a
// space as well.
std::string Describe(const std::vector<Cluster>& clusters) {
    std::string s;
    for (const Cluster& c : clusters) s += std::to_string(c.first) + "-" + std::to_string(c.end) + " ";
    return s;
}

}  // namespace

TEST(TextServicesClusters, GraphemeClustersByMode) {
    const struct {
        std::u16string text;
        int32_t mode;
        const char* expected;
    } rows[] = {
        {u"e\u0301x", kNQClusterMode_All, "0-2 2-3 "},
        {u"e\u0301x", 0, "0-1 1-2 2-3 "},
        {u"\r\nA", kNQClusterMode_All, "0-2 2-3 "},
        {u"\u1100\u1161\u11A8\uAC00", kNQClusterMode_All, "0-3 3-4 "},           // jamo L V T, then LV
        {u"\u0915\u093F\u0915", kNQClusterMode_All, "0-2 2-3 "},                 // spacing mark joins
        {u"\u0915\u093F\u0915", kNQClusterMode_Marks, "0-1 1-2 2-3 "},
        {u"\U0001F1E9\U0001F1EA\U0001F1EB", kNQClusterMode_All, "0-2 2-3 "},     // flags in pairs
        {u"\U0001F468\u200D\U0001F469!", kNQClusterMode_All, "0-3 3-4 "},        // emoji sequence
        // Eleven flag indicators pair from the first one, however far back it lies.
        {u"\U0001F1E9\U0001F1EA\U0001F1E9\U0001F1EA\U0001F1E9\U0001F1EA\U0001F1E9\U0001F1EA\U0001F1E9\U0001F1EA\U0001F1E9",
         kNQClusterMode_All, "0-2 2-4 4-6 6-8 8-10 10-11 "},
        {u"a\U0001F1E9\U0001F1EA", kNQClusterMode_Marks | kNQClusterMode_Extended, "0-1 1-2 2-3 "},  // no pairs
    };
    for (const auto& row : rows) {
        ClusterBreakIterator it(row.mode);
        // The length passed is in UTF-16 units, but GetLength and the ranges count code points:
        // the emoji row has six units and ends at 4.
        ASSERT_EQ(it.SetText(reinterpret_cast<const uint16_t*>(row.text.data()), static_cast<int32_t>(row.text.size())), 0);
        EXPECT_EQ(Describe(Clusters(it, it.GetLength())), row.expected);
    }
    ClusterBreakIterator it;
    // 7 is no result the empty iterator could give, so it shows whether a failed call touches the
    // outputs.
    int32_t first = 7, end = 7;
    EXPECT_FALSE(it.GetCluster(0, &first, &end));  // no text
    EXPECT_FALSE(it.GetCluster(-1, &first, &end));
    EXPECT_EQ(first, 7);
}

// A client's classes rule over the character data: a joiner stays with the cluster before it,
// a hard break stands alone, and the characters come from the client's FetchChar.
TEST(TextServicesClusters, ClientClassesThroughFetchChar) {
    struct Client : UCDBClusterBreakIterator {
        Client() : UCDBClusterBreakIterator(kNQClusterMode_All) {}
        std::u16string text = u"ab\u00ADc\u0301\nd";
        void FetchChar(NQClusterChar& r) override {
            // An index on either side of the text gets the same boundary class, and the code point
            // is left unset.
            if (r.index < 0 || r.index >= static_cast<int32_t>(text.size())) {
                r.clusterClass = kNQCluster_TextStart;
                return;
            }
            r.codePoint = text[static_cast<size_t>(r.index)];
            r.clusterClass = r.codePoint == 0xAD ? kNQCluster_Joiner
                           : r.codePoint == 'c'  ? kNQCluster_HardBreak
                                                 : kNQCluster_Ordinary;
        }
    } client;
    // The length is given by hand because this client never calls SetText. The soft hyphen joins
    // 'b' as 1-3. 'c' is a hard break, so the accent after it stands alone as 4-5, and the newline
    // is 5-6 like any ordinary character.
    EXPECT_EQ(Describe(Clusters(client, 7)), "0-1 1-3 3-4 4-5 5-6 6-7 ");
}

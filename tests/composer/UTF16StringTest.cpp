/*
 * Puts a UTF-16 string through edits and iterator walks and checks that its units, its code point
 * count and its indexed values agree. Strings are built from code points or raw units, edited,
 * then compared as plain units or decoded a second time outside the class, so that a wrong count
 * can't confirm itself. Calls outside the valid range are expected to do nothing or return zero
 * and to leave a captured assertion, which the tests count. Edits by code point keep the count
 * themselves, while the raw unit edits leave it to the caller.
 */
#include "TEUTF16String.h"

#include "support/AssertionCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using TE::UTF16String;

namespace {

// Both lie above U+FFFF and take two units each. They differ in both halves, so a replacement that
// rewrote only one unit of the pair would show.
constexpr char32_t kEmoji = 0x1F600;  // D83D DE00
constexpr char32_t kOther = 0x20BB7;  // D842 DFB7

// The result can hold fewer code points than the list: a lone high surrogate followed by a lone
// low one joins into a pair.
UTF16String FromCodePoints(std::initializer_list<char32_t> cps) {
    UTF16String s;
    for (char32_t c : cps) s.AppendCodePoint(c);
    return s;
}

// The length comes from UnitCount, not from a terminator, so a zero unit inside the text would be
// kept.
std::u16string UnitsOf(const UTF16String& s) { return std::u16string(s.Data(), s.Data() + s.UnitCount()); }

// Independent decoding: the code points of the units, lone surrogates as themselves.
std::vector<char32_t> Decoded(const UTF16String& s) {
    std::vector<char32_t> out;
    const char16_t* p = s.Data();
    const char16_t* e = p + s.UnitCount();
    while (p < e) {
        // The bound is tested before p[1] is read, so a high surrogate in the last unit falls to
        // the else branch. For D800 D83D DE00 the first unit is followed by another high one and
        // stands alone, then the next two pair up: two code points.
        if (p + 1 < e && UTF16String::IsHigh(p[0]) && UTF16String::IsLow(p[1])) {
            out.push_back(UTF16String::Decode(p[0], p[1]));
            p += 2;
        } else {
            out.push_back(*p++);
        }
    }
    return out;
}

void ExpectConsistent(const UTF16String& s) {
    auto cps = Decoded(s);
    // Fatal on purpose: with a wrong count the loop below could index past the end. The assertion
    // returns only from this helper, so a caller that must stop as well has to check for the
    // failure itself.
    ASSERT_EQ(s.CodePointCount(), static_cast<int64_t>(cps.size())) << "units " << s.UnitCount();
    for (size_t i = 0; i < cps.size(); ++i) EXPECT_EQ(s[static_cast<int64_t>(i)], cps[i]) << "index " << i;
}

class UTF16StringTest : public AssertionCapture {
protected:
    static size_t Assertions() { return TakeAssertions().size(); }
};

}  // namespace

TEST_F(UTF16StringTest, SurrogatePairCountsAsOneCodePoint) {
    UTF16String s = FromCodePoints({'a', kEmoji});
    EXPECT_EQ(s.UnitCount(), 3);
    EXPECT_EQ(s.CodePointCount(), 2);
    EXPECT_FALSE(s.IsFixed());
    // Offsets are in units, indexes in code points. 'a' takes unit 0 and the emoji units 1 and 2,
    // so index 2, equal to the count, gives the end at 3.
    EXPECT_EQ(s.UnitOffset(0), 0);
    EXPECT_EQ(s.UnitOffset(1), 1);
    EXPECT_EQ(s.UnitOffset(2), 3);
    EXPECT_EQ(s[0], U'a');
    EXPECT_EQ(s[1], kEmoji);
    EXPECT_EQ(s.LastCodePoint(), kEmoji);
    EXPECT_EQ(UnitsOf(s), std::u16string(u"a\xD83D\xDE00"));
}

TEST_F(UTF16StringTest, FixedStringIndexesUnitsDirectly) {
    UTF16String s(u"hello");
    EXPECT_TRUE(s.IsFixed());
    // The iterator carries the flag too, so a walk can tell from it that one code point is one
    // unit.
    EXPECT_TRUE(s.Begin().fFixed);
    EXPECT_EQ(s.UnitOffset(4), 4);
    EXPECT_EQ(s[4], U'o');
    EXPECT_EQ(s.UnitOffset(99), 5);  // clamped
}

TEST_F(UTF16StringTest, PopBackRemovesWholeCodePoint) {
    UTF16String s = FromCodePoints({'a', kEmoji});
    // Both DE00 and D83D must go. Dropping a single unit would leave a lone D83D and a count still
    // at 2.
    s.PopBack();
    EXPECT_EQ(UnitsOf(s), u"a");
    EXPECT_EQ(s.CodePointCount(), 1);
    s.PopBack();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.CodePointCount(), 0);
    EXPECT_EQ(Assertions(), 0u);
}

TEST_F(UTF16StringTest, EmptyStringPopBackAndLastCodePointAreSafe) {
    UTF16String s;
    s.PopBack();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.CodePointCount(), 0);
    EXPECT_EQ(s.LastCodePoint(), 0u);
    auto records = TakeAssertions();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].message, "UTF16String: PopBack of an empty string");
    EXPECT_EQ(records[1].message, "UTF16String: LastCodePoint of an empty string");
}

TEST_F(UTF16StringTest, ReverseKeepsPairsInUnitOrder) {
    UTF16String s = FromCodePoints({'a', kEmoji});
    // Swapping plain units would give DE00 D83D 'a', two lone surrogates and a count of 3. The
    // pair has to move as a whole.
    s.Reverse();
    // The literal is split because a hex escape takes every hex digit that follows, and 'a' is
    // one.
    EXPECT_EQ(UnitsOf(s), std::u16string(u"\xD83D\xDE00" u"a"));
    EXPECT_EQ(s.CodePointCount(), 2);
    UTF16String plain(u"abc");
    plain.Reverse();
    EXPECT_EQ(UnitsOf(plain), u"cba");
    EXPECT_EQ(plain.CodePointCount(), 3);
}

TEST_F(UTF16StringTest, SetCodePointReplacesWholeCodePoint) {
    struct Case {
        std::initializer_list<char32_t> before;
        int64_t index;
        char32_t with;
        std::u16string units;
    };
    // The cases cover a replacement of equal length, a shorter one and a longer one, so the tail
    // must move either way. Indexes are code points: in 'a', emoji, 'c' the index 2 means unit 3.
    const Case cases[] = {
        {{kEmoji}, 0, kOther, u"\xD842\xDFB7"},
        {{kEmoji}, 0, 'x', u"x"},
        {{'a', 'b'}, 1, kEmoji, u"a\xD83D\xDE00"},
        {{'a', kEmoji, 'c'}, 2, 'z', u"a\xD83D\xDE00z"},
        {{'a', kEmoji, 'c'}, 1, 'b', u"abc"},
        {{'a'}, 0, 0x110000, u"\xFFFD"},  // beyond Unicode
    };
    for (const auto& c : cases) {
        UTF16String s = FromCodePoints(c.before);
        int64_t count = s.CodePointCount();
        s.SetCodePoint(c.index, c.with);
        EXPECT_EQ(UnitsOf(s), c.units);
        // The count holds here because no replacement meets a loose half it could pair with; with
        // lone surrogates it may drop.
        EXPECT_EQ(s.CodePointCount(), count);
        ExpectConsistent(s);
    }
}

TEST_F(UTF16StringTest, InsertAndPrepend) {
    UTF16String s = FromCodePoints({'a', kEmoji, 'c'});
    // Code point 2 is unit 3, just behind the pair. Taken as a unit offset, 2 would split the
    // emoji.
    s.Insert(2, UTF16String(u"xy"));
    EXPECT_EQ(UnitsOf(s), std::u16string(u"a\xD83D\xDE00xyc"));
    EXPECT_EQ(s.CodePointCount(), 5);
    s.Prepend(FromCodePoints({kOther}));
    EXPECT_EQ(s[0], kOther);
    EXPECT_EQ(s[2], kEmoji);
    EXPECT_EQ(s.CodePointCount(), 6);
    // An index equal to the count is valid for inserting and appends.
    s.Insert(s.CodePointCount(), UTF16String(u"!"));
    EXPECT_EQ(s.LastCodePoint(), U'!');

    UTF16String before = s;
    s.Insert(3, UTF16String());
    EXPECT_EQ(s, before);

    UTF16String self(u"ab");
    // Source and target are the same string, so the text being read must survive the shift and
    // growth of its own units: "a" + "ab" + "b".
    self.Insert(1, self);
    EXPECT_EQ(UnitsOf(self), u"aabb");
    EXPECT_EQ(self.CodePointCount(), 4);
}

TEST_F(UTF16StringTest, InsertUnitsLeavesCountToCaller) {
    UTF16String s(u"ac");
    const char16_t b[] = u"b";
    // The end pointer is b + 1 so that the literal's terminating zero stays out.
    s.InsertUnits(1, b, b + 1);
    EXPECT_EQ(UnitsOf(s), u"abc");
    EXPECT_EQ(s.CodePointCount(), 2);
    // Until this call the string holds three units but claims two code points, so the consistency
    // check has to come after it.
    s.SetCodePointCount(3);
    ExpectConsistent(s);
}

TEST_F(UTF16StringTest, EraseOperations) {
    UTF16String s = FromCodePoints({'a', kEmoji, 'b', kOther, 'c'});
    UTF16String unchanged = s;
    s.EraseCodePoints(s.Begin(), s.Begin());
    EXPECT_EQ(s, unchanged);

    auto first = s.Begin();
    s.AdvanceIterator(first, 1);
    auto last = first;
    s.AdvanceIterator(last, 2);
    // The range runs from unit 1 to unit 4: two units of emoji and one of 'b'. Three units go but
    // the count drops by two, from 5 to 3.
    s.EraseCodePoints(first, last);  // emoji and 'b'
    EXPECT_EQ(UnitsOf(s), std::u16string(u"a\xD842\xDFB7" u"c"));
    EXPECT_EQ(s.CodePointCount(), 3);

    // Iterators hold a pointer into the units, so a new one is taken from the edited text.
    auto at = s.Begin();
    s.AdvanceIterator(at, 1);
    s.EraseAt(at, 5);  // more than there are: stops at the end
    EXPECT_EQ(UnitsOf(s), u"a");
    EXPECT_EQ(s.CodePointCount(), 1);

    UTF16String fixed(u"abcdef");
    auto f = fixed.Begin();
    fixed.AdvanceIterator(f, 2);
    fixed.EraseAt(f, 3);
    EXPECT_EQ(UnitsOf(fixed), u"abf");
    EXPECT_EQ(fixed.CodePointCount(), 3);

    UTF16String raw = FromCodePoints({'a', kEmoji});
    auto r = raw.Begin();
    raw.AdvanceIterator(r, 1);
    raw.EraseUnits(r, raw.End());
    EXPECT_EQ(raw.UnitCount(), 1);
    EXPECT_EQ(raw.CodePointCount(), 2);  // left to the caller
}

TEST_F(UTF16StringTest, IteratorsStepOverPairsAndStopAtEnds) {
    UTF16String s = FromCodePoints({'a', kEmoji, 'b'});
    auto it = s.Begin();
    EXPECT_FALSE(it.fFixed);
    s.AdvanceIterator(it, 2);
    // Two code points are one unit for 'a' and two for the emoji. Going back one must land on the
    // high unit at 1, not on the low one at 2.
    EXPECT_EQ(it.fPtr - s.Data(), 3);
    EXPECT_EQ(s.DereferenceIterator(it), U'b');
    s.RetreatIterator(it, 1);
    EXPECT_EQ(it.fPtr - s.Data(), 1);
    EXPECT_EQ(s.DereferenceIterator(it), kEmoji);
    // The end comes first and the start second; the other order gives 0, not a negative count.
    EXPECT_EQ(s.CountCodePoints(s.End(), s.Begin()), 3);
    EXPECT_EQ(s.CountCodePoints(s.Begin(), s.End()), 0);
    s.AdvanceIterator(it, 100);
    EXPECT_EQ(it, s.End());
    s.RetreatIterator(it, 100);
    EXPECT_EQ(it, s.Begin());

    // The greatest counts either way stop at the ends too, with and without pairs.
    for (UTF16String text : {s, UTF16String(u"abcdef")}) {
        SCOPED_TRACE(text.UnitCount());
        auto at = text.Begin();
        text.AdvanceIterator(at, 1);
        // Starting one step inside leaves room in both directions. Adding INT64_MAX to a position
        // of 1 would overflow, and INT64_MIN has no positive counterpart, so a walk can't just
        // negate its count to turn round.
        text.AdvanceIterator(at, INT64_MAX);
        EXPECT_EQ(at, text.End());
        text.AdvanceIterator(at, INT64_MIN);
        EXPECT_EQ(at, text.Begin());
        text.AdvanceIterator(at, 1);
        text.RetreatIterator(at, INT64_MAX);
        EXPECT_EQ(at, text.Begin());
        text.RetreatIterator(at, INT64_MIN);
        EXPECT_EQ(at, text.End());
        at = text.Begin();
        text.AdvanceIterator(at, 1);
        text.EraseAt(at, INT64_MAX);
        EXPECT_EQ(text.UnitCount(), 1);
        EXPECT_EQ(text.CodePointCount(), 1);
    }
}

TEST_F(UTF16StringTest, AppendCodePointsCopiesARange) {
    UTF16String src = FromCodePoints({'x', kEmoji, 'y'});
    auto first = src.Begin();
    src.AdvanceIterator(first, 1);
    UTF16String dst(u"a");
    // The first iterator is taken by reference and has moved to the end afterwards, which is why
    // it must be a named variable.
    dst.AppendCodePoints(first, src.End());
    EXPECT_EQ(first, src.End());
    EXPECT_EQ(UnitsOf(dst), std::u16string(u"a\xD83D\xDE00y"));
    EXPECT_EQ(dst.CodePointCount(), 3);

    auto whole = dst.Begin();
    // The range lies in the string that grows, so the source must stay readable while units are
    // added. Three code points become six.
    dst.AppendCodePoints(whole, dst.End());  // its own text
    EXPECT_EQ(dst.CodePointCount(), 6);
    ExpectConsistent(dst);
}

// Lone surrogates count as one code point each everywhere, and no walk leaves the string.
TEST_F(UTF16StringTest, LoneSurrogatesCountOneEach) {
    struct Case {
        std::u16string units;
        int64_t count;
    };
    const Case cases[] = {
        {u"\xD800", 1},                 // lone high at the end
        {u"\xD800" u"a", 2},            // lone high before a BMP unit
        {u"\xDC00", 1},                 // lone low
        {u"\xDC00\xD800", 2},           // low then high is no pair
        {u"a\xD800\xD83D\xDE00", 3},    // lone high before a real pair
        {u"\xD800\xD800\xDC00", 2},     // second high pairs
    };
    // For D800 D800 DC00 the first unit is alone and the other two pair, giving 2. PopBack then
    // removes two units and leaves the lone D800, a count of 1.
    for (const auto& c : cases) {
        UTF16String s(c.units);
        EXPECT_EQ(s.CodePointCount(), c.count) << "case of " << c.units.size() << " units";
        ExpectConsistent(s);
        EXPECT_EQ(s.UnitOffset(c.count), static_cast<int64_t>(c.units.size()));
        auto it = s.Begin();
        s.AdvanceIterator(it, c.count);
        EXPECT_EQ(it, s.End());
        EXPECT_EQ(s.CountCodePoints(s.End(), s.Begin()), c.count);
        UTF16String copy;
        auto first = s.Begin();
        copy.AppendCodePoints(first, s.End());
        // Copying must pass lone surrogates through as they are; replacing them with U+FFFD would
        // keep the count but change the units.
        EXPECT_EQ(UnitsOf(copy), c.units);
        EXPECT_EQ(copy.CodePointCount(), c.count);
        UTF16String popped = s;
        popped.PopBack();
        EXPECT_EQ(popped.CodePointCount(), c.count - 1);
        ExpectConsistent(popped);
    }
    EXPECT_EQ(Assertions(), 0u);
}

TEST_F(UTF16StringTest, EditsThatJoinLoneSurrogatesKeepTheCount) {
    UTF16String a(u"\xD83D");
    a.AppendCodePoint(0xDE00);  // completes a pair
    EXPECT_EQ(a.CodePointCount(), 1);
    EXPECT_EQ(a[0], kEmoji);

    UTF16String b(u"\xD83D" u"x\xDE00");
    auto it = b.Begin();
    b.AdvanceIterator(it, 1);
    // Removing 'x' brings D83D and DE00 together, so one erased code point takes the count from 3
    // to 1.
    b.EraseAt(it, 1);
    EXPECT_EQ(b.CodePointCount(), 1);
    ExpectConsistent(b);

    UTF16String c(u"\xDE00\xD83D");
    // Reversed, low then high becomes high then low, a real pair, and the count drops from 2 to 1.
    c.Reverse();
    EXPECT_EQ(c.CodePointCount(), 1);
    ExpectConsistent(c);

    UTF16String d(u"\xD83D" u"q");
    // The inserted low half joins the D83D before it, so the count stays at 2 although a unit was
    // added.
    d.Insert(1, UTF16String(u"\xDE00"));
    EXPECT_EQ(d.CodePointCount(), 2);
    ExpectConsistent(d);

    UTF16String e(u"\xD83Dq");
    // Even a replacement can lower the count: DE00 in place of 'q' completes the pair.
    e.SetCodePoint(1, 0xDE00);
    EXPECT_EQ(e.CodePointCount(), 1);
    ExpectConsistent(e);
}

// An erased range whose end falls inside a pair leaves the pair's other half as a lone surrogate.
TEST_F(UTF16StringTest, ErasingHalfAPairKeepsTheCount) {
    struct Case {
        size_t from, to;  // unit offsets in "a" emoji "b" emoji
        std::u16string left;
    };
    const Case cases[] = {
        {2, 6, u"a\xD83D"},                 // from the emoji's low unit to the end
        {0, 2, u"\xDE00" u"b\xD83D\xDE00"},  // up to the emoji's low unit
        {2, 5, u"a\xD83D\xDE00"},           // low of one pair to high of the next: they join
        {2, 3, u"a\xD83D" u"b\xD83D\xDE00"},  // the low unit alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        UTF16String s = FromCodePoints({'a', kEmoji, 'b', kEmoji});
        // The iterators are built by hand because steps by code point would not stop inside this
        // text's pairs. The units are 'a' 0, emoji 1 and 2, 'b' 3, emoji 4 and 5. Erasing 2 to 5
        // leaves D83D from the first emoji beside DE00 from the second: one pair.
        s.EraseCodePoints({s.Data() + c.from, false}, {s.Data() + c.to, false});
        EXPECT_EQ(UnitsOf(s), c.left);
        ExpectConsistent(s);
    }
    EXPECT_EQ(Assertions(), 0u);
}

TEST_F(UTF16StringTest, OutOfRangeAccessAssertsAndReturnsZero) {
    UTF16String s = FromCodePoints({'a', kEmoji});
    // Index 2 equals the count, which UnitOffset and Insert accept but reading does not. Two reads
    // and one write make the three assertions.
    EXPECT_EQ(s[2], 0u);
    EXPECT_EQ(s[-1], 0u);
    s.SetCodePoint(5, 'x');
    EXPECT_EQ(s.CodePointCount(), 2);
    EXPECT_EQ(Assertions(), 3u);
}

// Random edits of mixed text, lone surrogates included: the count always matches the units.
TEST_F(UTF16StringTest, RandomEditsKeepTheInvariant) {
    // The seed is fixed so that a failing step can be reached again.
    std::mt19937 rng(12345);
    // One-unit text, whole pairs and both loose halves are mixed, so edits keep joining and
    // splitting surrogates.
    const char32_t alphabet[] = {'a', 'b', 0x3042, kEmoji, kOther, 0xD800, 0xDC00};
    auto pick = [&] { return alphabet[rng() % std::size(alphabet)]; };
    UTF16String s;
    for (int step = 0; step < 3000; ++step) {
        int64_t n = s.CodePointCount();
        // Gives 0 to n inclusive, the end being a valid place to insert or erase. SetCodePoint
        // needs an existing code point, so its case wraps n back to 0.
        auto at = [&] { return n == 0 ? 0 : static_cast<int64_t>(rng() % static_cast<uint32_t>(n + 1)); };
        switch (rng() % 7) {
            case 0: s.AppendCodePoint(pick()); break;
            // Guarded because popping an empty string asserts, and the test demands no assertions
            // at all.
            case 1: if (n) s.PopBack(); break;
            case 2: s.Insert(at(), FromCodePoints({pick(), pick()})); break;
            case 3: if (n) s.SetCodePoint(at() % n, pick()); break;
            case 4: {
                auto first = s.Begin();
                s.AdvanceIterator(first, at());
                s.EraseAt(first, 1 + rng() % 3);
                break;
            }
            case 5: s.Reverse(); break;
            // Clearing only long strings bounds the length while leaving enough text for the other
            // edits.
            case 6: if (s.CodePointCount() > 40) s.Clear(); break;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectConsistent(s)) << "step " << step;
    }
    EXPECT_EQ(Assertions(), 0u);
}

/*
 * Checks the converters that turn host values into engine values, and the helpers that unwrap or
 * delete host adapters. Enumeration converters run from one table of expected pairs, while
 * records, strings and style runs get tests of their own with values chosen so that a swapped,
 * truncated or dropped field shows. The adapter tests build a small engine interface, an adapter
 * that implements it over a fake host object, and a class that implements it without being an
 * adapter. Each test makes its own objects, so the tests can run in any order.
 */
#include "znte/ZNTEConvert.h"
#include "znte/ZNTEHostAdapter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// One expected pair. The host side is 64 bits wide so that a signed -1 and an unsigned 0xFFFFFFFF
// fit the same column; the converter's lambda narrows it to the type the converter takes.
struct EnumCase {
    int64_t host;
    uint32_t engine;
};

// One converter and its pairs. The std::function hides the converter's parameter type, so that
// converters taking int32_t and uint32_t can share one array and one loop.
struct EnumTable {
    const char* name;
    std::function<uint32_t(int64_t)> convert;
    std::vector<EnumCase> cases;
};

// A table row: the converter's name and the converter taking the host value as type T.
#define CONVERTER(fn, T) #fn, [](int64_t v) -> uint32_t { return fn(static_cast<T>(v)); }

}  // namespace

// Each row holds values on both sides of a range's end, since that is where a table goes wrong:
// Range3 keeps 2 and turns both 3 and -1 into 0.
TEST(ZNTEConvert, EnumerationTables) {
    // Rows that aren't plain ranges need care. ParagraphAlignment has a hole at 7, so 8 becomes 7
    // and 9 becomes 8. ScriptOption is shifted by one, so -1 becomes 0 and 18 becomes 19, with 20
    // for values outside. PositionMode turns 4 into 0x20 and 6 into 0x22, but 5 and 7 into 0. The
    // flag rows show masks: 0x104 loses its 4 and leaves 0x100, and 0xFF leaves 7.
    const EnumTable tables[] = {
        {CONVERTER(ZNTEConvert_Range3, int32_t), {{0, 0}, {2, 2}, {3, 0}, {-1, 0}}},
        {CONVERTER(ZNTEConvert_Range4, int32_t), {{3, 3}, {4, 0}, {-1, 0}}},
        {CONVERTER(ZNTEConvert_Range5, int32_t), {{4, 4}, {5, 0}}},
        {CONVERTER(ZNTEConvert_CharacterAlignment, int32_t), {{5, 5}, {6, 0}}},
        {CONVERTER(ZNTEConvert_Range6, int32_t), {{5, 5}, {6, 0}}},
        {CONVERTER(ZNTEConvert_Range7, int32_t), {{6, 6}, {7, 0}}},
        {CONVERTER(ZNTEConvert_Range8, int32_t), {{7, 7}, {8, 0}}},
        {CONVERTER(ZNTEConvert_ParagraphAlignment, int32_t),
         {{0, 0}, {6, 6}, {7, 0}, {8, 7}, {9, 8}, {10, 0}, {-1, 0}}},
        {CONVERTER(ZNTEConvert_ScriptOption, int32_t),
         {{-1, 0}, {0, 1}, {18, 19}, {19, 20}, {-2, 20}}},
        {CONVERTER(ZNTEConvert_FontTechnology, int32_t),
         {{0, 0}, {4, 4}, {5, 5}, {-1, 5}}},
        {CONVERTER(ZNTEConvert_FontFormat, int32_t), {{0, 0}, {8, 8}, {9, 9}, {-1, 9}}},
        {CONVERTER(ZNTEConvert_PositionMode, uint32_t),
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0x20}, {5, 0}, {6, 0x22}, {7, 0}}},
        {CONVERTER(ZNTEConvert_HyphenMask, int32_t),
         {{0, 0}, {1, 1}, {2, 7}, {3, 15}, {4, 0}, {-1, 0}}},
        {CONVERTER(ZNTEConvert_DropCapFlags, uint32_t),
         {{0, 0}, {3, 3}, {0x104, 0x100}, {0xFFFFFFFF, 0x703}}},
        {CONVERTER(ZNTEConvert_StyleFlags, uint32_t), {{0xFF, 7}, {8, 0}, {5, 5}}},
        {CONVERTER(ZNTEConvert_IsNonZero, int32_t), {{0, 0}, {1, 1}, {-5, 1}}},
        {CONVERTER(ZNTEConvert_IsOne, int32_t), {{0, 0}, {1, 1}, {2, 0}}},
        // The first footnote setting reads unknown values as 0 ("not set"), the second as 1.
        {CONVERTER(ZNTEConvert_FootnoteSetting, int32_t),
         {{0, 1}, {3, 4}, {7, 0}, {-1, 0}}},
        {CONVERTER(ZNTEConvert_FootnoteSetting2, int32_t),
         {{0, 1}, {3, 4}, {7, 1}, {-1, 1}}},
        {CONVERTER(ZNTEConvert_LineSetting, int32_t),
         {{0, 0}, {8, 8}, {9, 0}, {10, 9}, {11, 0}}},
        {CONVERTER(ZNTEConvert_LineSetting2, int32_t),
         {{8, 8}, {9, 10}, {10, 0}, {-1, 0}}},
        {CONVERTER(ZNTEConvert_MojikumiClass, int32_t),
         {{0, 0}, {35, 35}, {36, 36}, {40, 36}, {-1, 36}}},
    };
    for (const auto& t : tables) {
        // All rows fail at this same line, so the message has to carry the converter's name and
        // the host value.
        for (const auto& c : t.cases) EXPECT_EQ(t.convert(c.host), c.engine) << t.name << " of " << c.host;
    }
}

// Every component has a different value, so two exchanged fields can't pass unnoticed.
TEST(ZNTEConvert, RectAndMatrixKeepTheEngineOrder) {
    TE::Rect r = ZNTEConvert_Rect(VXRect(1.0, 2.0, 3.0, 4.0));  // left, top, right, bottom
    EXPECT_EQ(r.top, 2.0);
    EXPECT_EQ(r.left, 1.0);
    EXPECT_EQ(r.bottom, 4.0);
    EXPECT_EQ(r.right, 3.0);

    // Element i is expected to be 1.5 + i, from m[0] = 1.5 to m[5] = 6.5. These values are exact
    // in binary, so plain equality is enough.
    TE::Matrix m = ZNTEConvert_Matrix(VXMatrix(1.5, 2.5, 3.5, 4.5, 5.5, 6.5));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m[i], 1.5 + i);
}

// The minimum and the priority are negative here, so a conversion through an unsigned type would
// fail.
TEST(ZNTEConvert, AkiRecord) {
    AkiData host{-1.5, 0.0, 2.25, -3, 0};
    AkiTriple t = ZNTEConvert_AkiRecord(host);
    EXPECT_EQ(t.min, -1.5);
    EXPECT_EQ(t.opt, 0.0);
    EXPECT_EQ(t.max, 2.25);
    EXPECT_EQ(t.priority, -3);
    EXPECT_EQ(t.secondary, 0);
    // The low byte of 0x100 is zero: a conversion that cut the flag to eight bits would give 0
    // instead of 1.
    host.fFlag = 0x100;  // any non-zero flag
    EXPECT_EQ(ZNTEConvert_AkiRecord(host).secondary, 1);
}

// Starts with a stop left at its defaults apart from the alignment character, then runs stops with
// every field set.
TEST(ZNTEConvert, TabStop) {
    TabStop plain;
    plain.SetAlignChar(0);
    TE::TabStopRecord r = ZNTEConvert_TabStop(plain);
    EXPECT_EQ(r.position, 0.0);
    EXPECT_EQ(r.alignment, 0u);
    EXPECT_EQ(r.alignChar, 0u);  // the host's character replaces the default
    EXPECT_EQ(r.leaderLength, 0);
    EXPECT_FALSE(r.isDefault);

    struct Case {
        int32_t alignment;
        std::u16string leader;
        uint32_t kind;
        int32_t kept;
    };
    // Alignment 7 is outside the known kinds and is expected as 0. The leaders run from empty
    // through exactly 8 units to 12, to cover both sides of the limit.
    const Case cases[] = {
        {3, u"", 3, 0},
        {2, u".", 2, 1},
        {7, u"-+", 0, 2},
        {1, u"12345678", 1, 8},
        {0, u"abcdefghijkl", 0, 8},  // 12 units: only the 8 the stop holds are read
    };
    for (const auto& c : cases) {
        TabStop stop;
        stop.SetPosition(72.5);
        stop.SetAlignment(c.alignment);
        stop.SetAlignChar(',');
        stop.SetDefault(true);
        WideString leader(c.leader);
        stop.SetLeader(&leader);
        // The stop reports the full length it was given, 12 for the last case, although the
        // converted record keeps 8. The converter therefore can't use this length unchecked as a
        // count of units to read.
        EXPECT_EQ(stop.GetLeaderLength(), static_cast<int16_t>(c.leader.size()));
        r = ZNTEConvert_TabStop(stop);
        EXPECT_EQ(r.position, 72.5);
        EXPECT_EQ(r.alignment, c.kind);
        EXPECT_EQ(r.alignChar, uint32_t(','));
        EXPECT_TRUE(r.isDefault);
        // Fatal on purpose: the loops below index the leader by the kept count, which means
        // nothing if the lengths differ.
        ASSERT_EQ(r.leaderLength, c.kept);
        for (int i = 0; i < c.kept; ++i) EXPECT_EQ(r.leader[i], uint32_t(c.leader[i]));
        // Slots past the kept units must be zero, not left with whatever the record's memory held.
        for (int i = c.kept; i < TE::TabStopRecord::kMaxLeader; ++i) EXPECT_EQ(r.leader[i], 0u);
    }
}

TEST(ZNTEConvert, String) {
    struct Case {
        std::u16string units;
        int64_t count;
    };
    // Literals are split after an escape where a hex digit follows: without the break, the b or a
    // would be read as part of the escape.
    const Case cases[] = {
        {u"", 0},
        {u"text", 4},
        {u"\xD83D\xDE00", 1},           // one code point above U+FFFF: two units
        {u"a\xD83D\xDE00" u"b", 3},
        {u"\xD800" u"a", 2},             // a lone surrogate stays one code point
    };
    for (const auto& c : cases) {
        TE::UTF16String s = ZNTEConvert_String(WideString(c.units));
        // Units must come through unchanged, a lone surrogate included; only the code point count
        // treats a pair as one. For the fourth case that is 4 units and 3 code points.
        EXPECT_EQ(std::u16string(s.Data(), s.Data() + s.UnitCount()), c.units);
        EXPECT_EQ(s.CodePointCount(), c.count);
        // Holds for the empty string too: the converted string has room for at least 160 units
        // whatever its length.
        EXPECT_GE(s.Units().capacity(), 160u);
    }
    // The overload that fills an existing string replaces its content and doesn't append to it.
    TE::UTF16String reused(u"old text");
    ZNTEConvert_String(WideString(u"new"), reused);
    EXPECT_EQ(reused, TE::UTF16String(u"new"));
    // Longer than the 160 units of the minimum, so the buffer has to grow with the text.
    std::u16string big(500, u'x');
    EXPECT_GE(ZNTEConvert_String(WideString(big)).Units().capacity(), 500u);
}

TEST(ZNTEConvert, OwnedItemsAndPairs) {
    // The second kind, 591, is checked as a bare number, while 610 must equal the engine's inline
    // graphic constant.
    std::vector<OwnedItemInfo> items = {{3, 77, 610}, {9, 78, 591}};
    auto out = ZNTEConvert_OwnedItem(items);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].position, 3);
    EXPECT_EQ(out[0].id, 77u);
    EXPECT_EQ(out[0].kind, OwnedItemRecord::kInlineGraphic);
    EXPECT_EQ(out[1].kind, 591u);

    std::vector<ZNTE_Pair> pairs = {{1, 2}, {0, 0xFFFFFFFF}};
    EXPECT_EQ(ZNTEConvert_Pair(pairs), pairs);
    // Any record of two 32-bit fields can be the target of the templated overload; the fields are
    // filled in order.
    struct StyleLines {  // an engine record of the nested-line-style shape
        uint32_t style;
        int32_t lines;
    };
    auto styles = ZNTEConvert_Pair<StyleLines>(pairs);
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0].style, 1u);
    EXPECT_EQ(styles[0].lines, 2);
    // The host's 0xFFFFFFFF arrives as -1 because the target field is signed.
    EXPECT_EQ(styles[1].lines, -1);
}

// A zero ends the list of styles in both directions: {5, 0, 7} becomes {5}, and {4, 9, 0, 2}
// becomes {4, 9}. Negative list indexes and line counts pass through as they are.
TEST(ZNTEConvert, StyleRuns) {
    LineStyleRunData host;
    host.fStyles = {5, 0, 7};
    host.fCharacters = 12;
    host.fListIndex = -1;
    host.fLinesLeft = -3;
    LineStyleRun run = ZNTEConvert_StyleRunsToEngine(host);
    EXPECT_EQ(run.styles, std::vector<uint32_t>{5});
    EXPECT_EQ(run.characters, 12);
    EXPECT_EQ(run.listIndex, -1);
    EXPECT_EQ(run.linesLeft, -3);

    LineStyleRun engine;
    engine.styles = {4, 9, 0, 2};
    engine.characters = 30;
    engine.listIndex = 2;
    engine.linesLeft = 1;
    auto back = ZNTEConvert_StyleRunsToHost(std::vector<LineStyleRun>{engine});
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].fStyles, (std::vector<uint32_t>{4, 9}));
    EXPECT_EQ(back[0].fCharacters, 30u);
    EXPECT_EQ(back[0].fListIndex, 2);
    EXPECT_EQ(back[0].fLinesLeft, 1);
    // Back to the engine again, through the overload for vectors: a list already cut at its zero
    // stays the same.
    EXPECT_EQ(ZNTEConvert_StyleRunsToEngine(back).front().styles, (std::vector<uint32_t>{4, 9}));
}

// --- adapters -------------------------------------------------------------------------------

namespace {

// Reference counting does nothing, so the object can live on the stack and no count ever destroys
// it.
class FakeHostObject : public IVXUnknown {
public:
    IVXUnknown* QueryInterface(VXInterfaceID) override { return nullptr; }
    void AddRef() override {}
    void Release() override {}
};

// An engine-side interface and an adapter implementing it over a host object.
class IEngineThing {
public:
    virtual int Value() const = 0;

protected:
    // Protected and not virtual: nothing can be deleted through this interface, so an owner has to
    // hold the adapter's own type.
    ~IEngineThing() = default;
};

// The two bases are unrelated. From an IEngineThing pointer the host adapter part can be reached
// only by a check at run time, which is what the unwrappers are tested for.
class ThingAdapter final : public IEngineThing, public ZNTE_HostAdapter {
public:
    ThingAdapter(IVXUnknown* host, IVXUnknown* second, int* destroyed)
        : ZNTE_HostAdapter(host, second), fDestroyed(destroyed) {}
    ~ThingAdapter() { ++*fDestroyed; }
    int Value() const override { return 1; }

private:
    // Not owned; the counter must outlive the adapter, whose destructor writes to it.
    int* fDestroyed;
};

// Implements the engine interface with no host behind it, for the case where the run-time check
// finds no adapter.
class NotAnAdapter : public IEngineThing {
public:
    int Value() const override { return 2; }
};

}  // namespace

// The named unwrappers all give the first host object, and only the secondary one gives the
// second. Null pointers and objects that aren't adapters give null.
TEST(ZNTEHostAdapter, UnwrappersAreNullSafe) {
    FakeHostObject host, second;
    int destroyed = 0;
    ThingAdapter adapter(&host, &second, &destroyed);
    // Seen through the engine interface, the static type no longer tells that this is an adapter.
    const IEngineThing* asEngine = &adapter;
    EXPECT_EQ(ZNTE_GetHostInterface(asEngine), &host);
    EXPECT_EQ(ZNTE_GetSecondaryHost(asEngine), &second);
    EXPECT_EQ(ZNTE_GetHostFont(asEngine), &host);
    EXPECT_EQ(ZNTE_GetHostComposeScanner(&adapter), &host);
    EXPECT_EQ(ZNTE_GetRecomposeRequest(&adapter), &host);
    EXPECT_EQ(ZNTE_GetRebuildRequest(&adapter), &host);

    const IEngineThing* none = nullptr;
    EXPECT_EQ(ZNTE_GetHostInterface(none), nullptr);
    EXPECT_EQ(ZNTE_GetSecondaryHost(none), nullptr);
    EXPECT_EQ(ZNTE_GetHostFont(static_cast<const ThingAdapter*>(nullptr)), nullptr);
    NotAnAdapter fake;  // an engine object that wraps nothing (a test fake, say)
    EXPECT_EQ(ZNTE_GetHostInterface(static_cast<const IEngineThing*>(&fake)), nullptr);
}

// Three live objects must be destroyed exactly once each, and the vector must give up its storage
// as well as its elements: a plain clear() would leave the capacity above 0.
TEST(ZNTEHostAdapter, OwnedVectorDeletersEmptyTheVector) {
    int destroyed = 0;
    std::vector<ThingAdapter*> owned;
    for (int i = 0; i < 3; ++i) owned.push_back(new ThingAdapter(nullptr, nullptr, &destroyed));
    ZNTE_DeleteOwnedVector(owned);
    EXPECT_EQ(destroyed, 3);
    EXPECT_TRUE(owned.empty());
    EXPECT_EQ(owned.capacity(), 0u);

    // Has no destructor to count with, so only the state of the vector is checked for this second
    // helper.
    struct Small {
        int a, b;
    };
    std::vector<Small*> small = {new Small{1, 2}, new Small{3, 4}};
    ZNTE_FreeOwnedVector(small);
    EXPECT_TRUE(small.empty());
    EXPECT_EQ(small.capacity(), 0u);
}

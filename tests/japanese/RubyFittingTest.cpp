// Fitting and placing a ruby over its base, on hand-measured layouts: no font is needed, the
// fitting reads only the layout's numbers.
#include "japanese/RubyLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double kEps = 1e-9;
constexpr double kEm = 5.0;  // ruby size 5, scale 1

// A ruby of `count` code points of one ruby em each over `baseCount` base characters.
struct Layout : RubyLayout {
    Layout(int32_t rubyCodePoints, int32_t bases, double width, double natural) {
        rubySize = kEm;
        rubyEm = kEm;
        baseEm = 10.0;
        baseCount = bases;
        baseWidth = width;
        baseNaturalWidth = natural;
        SetMeasuredRuby(std::vector<double>(static_cast<size_t>(rubyCodePoints), kEm), {0}, false);
    }
    // Neighbours of a class that lets the ruby reach over them (hiragana), `width` wide.
    void OpenNeighbours(double width) {
        before = RubyNeighbour{width, 0x3042, 11, 0};
        after = RubyNeighbour{width, 0x3044, 11, 0};
    }
};

RubyEdgeFlags Mid() { return RubyEdgeFlags{}; }

TEST(RubyOverhang, NeighbourClassesThatRefuseTheRuby) {
    struct Row {
        uint16_t cls;
        uint32_t codePoint;
        bool before;  // may the ruby reach over it before the group
        bool after;   // after the group
    };
    const Row rows[] = {
        {0, 0x3042, true, true},    {2, 0x3001, true, true},   {3, 0x3001, true, false},
        {4, 0x3002, false, false},  {8, 0x30FC, false, false}, {9, 0x2026, false, false},
        {11, 0x3042, true, true},   {12, 0x30A2, true, true},  {12, 0x6F22, false, false},
        {14, 0x3000, false, false}, {17, 0x0020, false, false}, {19, 0x3042, false, false},
        {20, 0x3042, false, false}, {22, 0, false, false},    {23, 0, false, false},
        {24, 0xFF11, true, true},
    };
    for (const Row& r : rows) {
        Layout l(2, 2, 10, 10);
        l.before = RubyNeighbour{10, r.codePoint, r.cls, 0};
        l.after = l.before;
        EXPECT_EQ(l.CanOverhangClass(0, false), r.before) << "class " << r.cls;
        EXPECT_EQ(l.CanOverhangClass(1, false), r.after) << "class " << r.cls;
        EXPECT_FALSE(l.CanOverhangClass(0, true)) << "forbidden, class " << r.cls;
    }
    Layout ruby(2, 2, 10, 10);
    ruby.OpenNeighbours(10);
    ruby.after.noOverhang = 1;  // another ruby follows
    EXPECT_TRUE(ruby.CanOverhangClass(0, false));
    EXPECT_FALSE(ruby.CanOverhangClass(1, false));
}

TEST(RubyOverhang, ExcessOfOneAndAHalfRubyEmSplitsEvenly) {
    // Three ruby ems over a base of 1.5 ruby ems: each side could take one ruby em.
    Layout l(3, 1, 7.5, 7.5);
    l.overhangMode = RubyLayout::kRubyEm;
    l.OpenNeighbours(10);
    RubyFitState s;
    s.advances = &l.advances;
    s.excess = 1.5 * kEm;
    ASSERT_TRUE(l.GetOverhangAmount(Mid(), &s, false));
    EXPECT_NEAR(s.overhangBefore, 0.75 * kEm, kEps);
    EXPECT_NEAR(s.overhangAfter, 0.75 * kEm, kEps);
    EXPECT_NEAR(s.offset, -0.75 * kEm, kEps);
    EXPECT_NEAR(s.excess, 0.0, kEps);

    // Through the fit: the overhang covers the excess, so the base receives no spacing.
    l.baseSpacingMode = RubyLayout::kOneTwoOne;
    EXPECT_FALSE(l.FitToBase(Mid()));
    EXPECT_NEAR(l.offset, -0.75 * kEm, kEps);
}

TEST(RubyOverhang, AllowancePerModeAndNarrowNeighbours) {
    struct Row {
        uint32_t mode;
        double neighbourWidth;
        double each;  // overhang taken on each side for an excess of 20
    };
    const Row rows[] = {
        {RubyLayout::kRubyEm, 10, 5},  {RubyLayout::kHalfRubyEm, 10, 2.5}, {RubyLayout::kBaseEm, 20, 10},
        {RubyLayout::kHalfBaseEm, 20, 5}, {RubyLayout::kBaseEm, 3, 3},   {9, 30, 10},
    };
    for (const Row& r : rows) {
        Layout l(6, 2, 10, 10);
        l.overhangMode = r.mode;
        l.OpenNeighbours(r.neighbourWidth);
        RubyFitState s;
        s.advances = &l.advances;
        s.excess = 20.0;
        ASSERT_TRUE(l.GetOverhangAmount(Mid(), &s, false)) << "mode " << r.mode;
        EXPECT_NEAR(s.overhangBefore, r.each, kEps) << "mode " << r.mode;
        EXPECT_NEAR(s.overhangAfter, r.each, kEps) << "mode " << r.mode;
        EXPECT_NEAR(s.excess, 20.0 - 2 * r.each, kEps) << "mode " << r.mode;
    }
    // At the paragraph start nothing overhangs before; the after side takes all it can.
    Layout l(6, 2, 10, 10);
    l.overhangMode = RubyLayout::kRubyEm;
    l.OpenNeighbours(10);
    double ovB = -1, ovA = -1;
    RubyEdgeFlags start;
    start.atParagraphStart = 1;
    EXPECT_TRUE(l.ApplyOverhang(start, 3.0, kEm, false, &ovB, &ovA));
    EXPECT_EQ(ovB, 0.0);
    EXPECT_NEAR(ovA, 3.0, kEps);
    // Unequal sides with character spacing: the smaller keeps its value.
    l.charSpacing = 2.0;
    l.before.width = 1.0;
    EXPECT_TRUE(l.ApplyOverhang(Mid(), 5.0, kEm, true, &ovB, &ovA));
    EXPECT_NEAR(ovB, 2.0, kEps);  // 1 of the neighbour + half the spacing
    EXPECT_NEAR(ovA, 3.0, kEps);
}

TEST(RubyBaseSpacing, ModesSpreadTheExcess) {
    struct Row {
        uint32_t mode;
        int32_t bases;
        bool flush;
        RubyEdgeFlags edges;
        std::vector<RubySpacing> expected;
    };
    RubyEdgeFlags lineStart;
    lineStart.atLineStart = 1;
    RubyEdgeFlags bothEdges;
    bothEdges.atLineStart = bothEdges.atLineEnd = 1;
    const Row rows[] = {
        {RubyLayout::kOneTwoOne, 3, false, Mid(), {{1, 2}, {0, 2}, {0, 1}}},
        {RubyLayout::kOneTwoOne, 3, true, lineStart, {{0, 12.0 / 5}, {0, 12.0 / 5}, {0, 6.0 / 5}}},
        {RubyLayout::kOneTwoOne, 3, true, bothEdges, {{0, 3}, {0, 3}, {0, 0}}},
        {RubyLayout::kOneTwoOne, 3, false, lineStart, {{1, 2}, {0, 2}, {0, 1}}},
        {RubyLayout::kEqualWithEnds, 3, false, Mid(), {{1.5, 1.5}, {0, 1.5}, {0, 1.5}}},
        {RubyLayout::kEqualWithEnds, 3, true, lineStart, {{0, 2}, {0, 2}, {0, 2}}},
        {RubyLayout::kBetweenOnly, 3, false, Mid(), {{0, 3}, {0, 3}, {0, 0}}},
        {RubyLayout::kEnds, 3, false, Mid(), {{3, 0}, {0, 0}, {0, 3}}},
        {RubyLayout::kEnds, 3, true, lineStart, {{0, 0}, {0, 0}, {0, 6}}},
        {RubyLayout::kOneTwoOne, 1, false, Mid(), {{3, 3}}},
        {7, 3, false, Mid(), {{0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Row& r : rows) {
        Layout l(4, r.bases, 10, 10);
        l.baseSpacingMode = r.mode;
        l.edgeFlush = r.flush;
        RubyFitState s;
        s.advances = &l.advances;
        s.excess = 6.0;
        l.DistributeSpacing(r.edges, &s);
        ASSERT_EQ(l.baseSpacing.size(), r.expected.size()) << "mode " << r.mode;
        double total = 0.0;
        for (size_t i = 0; i < r.expected.size(); ++i) {
            EXPECT_NEAR(l.baseSpacing[i].before, r.expected[i].before, kEps) << "mode " << r.mode << " pair " << i;
            EXPECT_NEAR(l.baseSpacing[i].after, r.expected[i].after, kEps) << "mode " << r.mode << " pair " << i;
            total += r.expected[i].before + r.expected[i].after;
        }
        EXPECT_NEAR(s.excess, 6.0 - total, kEps) << "mode " << r.mode;
    }
}

TEST(RubyBaseSpacing, AnEmptyBaseReceivesNone) {
    Layout l(4, 0, 0, 0);
    l.baseSpacingMode = RubyLayout::kOneTwoOne;
    RubyFitState s;
    s.advances = &l.advances;
    s.excess = 6.0;
    l.DistributeSpacing(Mid(), &s);
    EXPECT_TRUE(l.baseSpacing.empty());
    EXPECT_EQ(s.excess, 6.0);
    l.baseSpacingMode = RubyLayout::kBetweenOnly;
    l.DistributeSpacing(Mid(), &s);
    EXPECT_TRUE(l.baseSpacing.empty());
}

TEST(RubyAutoScale, StaysWithinMinimumAndOne) {
    Layout l(4, 2, 10, 10);  // ruby 20 wide
    EXPECT_EQ(l.GetAutoScale(10.0), 1.0);  // off
    l.autoScale = 1;
    l.minScale = 0.6;
    EXPECT_NEAR(l.GetAutoScale(15.0), 0.75, kEps);
    EXPECT_NEAR(l.GetAutoScale(5.0), 0.6, kEps);
    EXPECT_EQ(l.GetAutoScale(30.0), 1.0);
    // A ruby of only zero-advance spaces needs no scale (and divides by nothing).
    Layout empty(0, 2, 10, 10);
    empty.autoScale = 1;
    empty.SetMeasuredRuby({0.0, 0.0}, {0}, false);
    EXPECT_EQ(empty.GetAutoScale(10.0), 1.0);

    // Through the fit: scaled to the base, no base spacing left; the line's scale follows.
    l.baseSpacingMode = RubyLayout::kOneTwoOne;
    l.minScale = 0.5;
    EXPECT_FALSE(l.FitToBase(Mid()));
    EXPECT_NEAR(l.rubyWidth, 10.0, kEps);
    EXPECT_NEAR(l.xScale, 0.5, kEps);
    EXPECT_NEAR(l.advances[0], 2.5, kEps);
}

TEST(RubyAutoScale, UprightCellScalesAsOneEm) {
    Layout l(4, 2, 10, 10);
    // Code points 1 and 2 are one upright cell: widths 5 + 5 + 5 = 15.
    l.SetMeasuredRuby({5.0, 2.5, 2.5, 5.0}, {0, 1, 3}, false);
    l.ShapeAndSegment();
    EXPECT_NEAR(l.rubyWidth, 15.0, kEps);
    EXPECT_EQ(l.cellCount, 3);
    RubyFitState s;
    s.advances = &l.advances;
    s.excess = 5.0;
    EXPECT_NEAR(l.ApplyScale(0.8, &s), 12.0, kEps);
    EXPECT_NEAR(s.excess, 2.0, kEps);  // 5 + 3 x (0.8 - 1) x 5
    EXPECT_NEAR(l.advances[0], 4.0, kEps);
    EXPECT_NEAR(l.advances[1], 2.5, kEps);  // the upright cell keeps its advances
    EXPECT_EQ(l.appliedScale, 0.8);
}

TEST(RubyExtraWidth, NoRubyLeavesTheEdgesAndOneSidedRoom) {
    Layout none(0, 2, 10, 10);
    none.rubyCount = 0;
    double lead = 1, trail = 2, third = 3;
    EXPECT_EQ(none.GetExtraWidth(&lead, &trail, &third), 0.0);
    EXPECT_EQ(lead, 1.0);
    EXPECT_EQ(trail, 2.0);
    EXPECT_EQ(third, 3.0);

    // Four ruby ems (20) over a base of 10, no overhang, 1-2-1 over two characters: 10 of base
    // spacing; a line edge adds nothing the ruby does not already get.
    Layout l(4, 2, 10, 10);
    l.baseSpacingMode = RubyLayout::kOneTwoOne;
    l.OpenNeighbours(10);
    lead = trail = third = 0;
    EXPECT_NEAR(l.GetExtraWidth(&lead, &trail, &third), 10.0, kEps);
    EXPECT_EQ(lead, 0.0);
    EXPECT_EQ(trail, 0.0);

    // Half a ruby em of overhang on each side: 5 of the excess go to the neighbours, 5 to the
    // base; at a line start (end) the ruby cannot reach over the edge, so the base widens by 2.5.
    l.overhangMode = RubyLayout::kHalfRubyEm;
    lead = trail = third = 0;
    EXPECT_NEAR(l.GetExtraWidth(&lead, &trail, &third), 5.0, kEps);
    EXPECT_NEAR(lead, 2.5, kEps);
    EXPECT_NEAR(trail, 2.5, kEps);
    EXPECT_NEAR(third, 0.0, kEps);
}

// Placement on a fitted line.
struct PlaceCase {
    const char* name;
    uint32_t alignment;
    int32_t rubyCodePoints;
    double base;
    double offset;                 // expected ruby offset
    std::vector<double> advances;  // expected advances
    uint32_t stage;
};

TEST(RubyPlace, ShorterRubySpreadsByAlignment) {
    const PlaceCase cases[] = {
        // four cells 8 short of a base of 28: 1 before, 2 after each of the first three
        {"1-2-1", RubyLayout::kAlignOneTwoOne, 4, 28, 1, {7, 7, 7, 5}, 1},
        {"centre", RubyLayout::kAlignCentre, 4, 28, 4, {5, 5, 5, 5}, 1},
        {"start", RubyLayout::kAlignStart, 4, 28, 0, {5, 5, 5, 5}, 1},
        {"end", RubyLayout::kAlignEnd, 4, 28, 8, {5, 5, 5, 5}, 1},
        {"justified", RubyLayout::kAlignJustify, 3, 21, 0, {8, 8, 5}, 1},
        {"equal ends", RubyLayout::kAlignEqualEnds, 3, 19, 1, {6, 6, 5}, 1},
        // 14 short, more than two ruby ems: one em at each end, the rest between
        {"em ends", RubyLayout::kAlignEmEnds, 3, 29, 5, {7, 7, 5}, 1},
        // 8 short, less than two ruby ems: centred
        {"em ends centred", RubyLayout::kAlignEmEnds, 3, 23, 4, {5, 5, 5}, 1},
        {"one code point", RubyLayout::kAlignOneTwoOne, 1, 9, 2, {5}, 1},
    };
    for (const PlaceCase& c : cases) {
        Layout l(c.rubyCodePoints, 2, c.base, c.base);
        l.alignment = c.alignment;
        l.Place(Mid(), 0, 0, 0, 0, 0);
        EXPECT_NEAR(l.offset, c.offset, kEps) << c.name;
        ASSERT_EQ(l.advances.size(), c.advances.size()) << c.name;
        for (size_t i = 0; i < c.advances.size(); ++i) EXPECT_NEAR(l.advances[i], c.advances[i], kEps) << c.name;
        EXPECT_EQ(l.resultFlags, c.stage | RubyLayout::kNoOverhangFlag | RubyLayout::kNoBaseSpacingFlag) << c.name;
    }
}

TEST(RubyPlace, WithinToleranceFitsAtTheFirstStage) {
    for (double diff : {0.0004, -0.0004, 0.0}) {
        Layout l(2, 1, 10.0 + diff, 10.0 + diff);
        l.alignment = RubyLayout::kAlignOneTwoOne;
        l.Place(Mid(), 0, 0, 0, 0, 0);
        EXPECT_EQ(l.resultFlags & 0xFFFF, 1u) << diff;
        EXPECT_EQ(l.offset, 0.0) << diff;
        EXPECT_EQ(l.advances[0], kEm) << diff;
    }
}

TEST(RubyPlace, UprightCellTakesTheAlignmentShare) {
    Layout l(3, 2, 30, 30);
    l.alignment = RubyLayout::kAlignJustify;
    l.SetMeasuredRuby({5.0, 2.5, 2.5}, {0, 1}, false);  // a cell of one ruby em, then an upright pair
    l.Place(Mid(), 0, 0, 0, 0, 0);
    // 20 short over two cells: the share goes after the first code point and to the group.
    EXPECT_NEAR(l.advances[0], 25.0, kEps);
    EXPECT_NEAR(l.uprightSpacing, 20.0, kEps);
}

TEST(RubyPlace, LongerRubyOverhangsThenScales) {
    // Three ruby ems over a base of 10: half a ruby em each side covers the excess (stage 3).
    Layout l(3, 2, 10, 10);
    l.overhangMode = RubyLayout::kHalfRubyEm;
    l.OpenNeighbours(10);
    l.Place(Mid(), 0, 0, 0, 0, 0);
    EXPECT_EQ(l.resultFlags, 3u | RubyLayout::kNoBaseSpacingFlag);
    EXPECT_NEAR(l.offset, -2.5, kEps);

    // No overhang, auto scale to 0.8 (12 over 15): scaled at stage 3 and placed at the start.
    Layout s(3, 2, 12, 12);
    s.autoScale = 1;
    s.minScale = 0.5;
    s.baseSpacingMode = RubyLayout::kOneTwoOne;
    s.Place(Mid(), 0, 0, 0, 0, 0);
    EXPECT_EQ(s.resultFlags & 0xFFFF, 3u);
    EXPECT_NEAR(s.xScale, 0.8, kEps);
    EXPECT_NEAR(s.advances[0], 4.0, kEps);
    EXPECT_NEAR(s.offset, 0.0, kEps);

    // Without overhang or base spacing, a longer ruby is centred over the base at stage 3.
    Layout c(4, 2, 12, 12);
    c.Place(Mid(), 0, 0, 0, 0, 0);
    EXPECT_EQ(c.resultFlags & 0xFFFF, 3u);
    EXPECT_NEAR(c.offset, -4.0, kEps);
    // With base spacing nothing helps it on the fitted line: stage 9 centres it over the base.
    Layout b(4, 2, 12, 12);
    b.baseSpacingMode = RubyLayout::kOneTwoOne;
    b.Place(Mid(), 0, 0, 0, 0, 0);
    EXPECT_EQ(b.resultFlags & 0xFFFF, 9u);
    EXPECT_NEAR(b.offset, -4.0, kEps);
    // The same at the line start with base spacing: the ruby reaches forward only.
    Layout f(4, 2, 12, 12);
    f.baseSpacingMode = RubyLayout::kOneTwoOne;
    RubyEdgeFlags first;
    first.firstOnLine = first.atLineStart = 1;
    f.Place(first, 0, 0, 0, 0, 0);
    EXPECT_EQ(f.resultFlags & 0xFFFF, 9u);
    EXPECT_NEAR(f.offset, 0.0, kEps);
}

TEST(RubyPlace, BaseWithEdgeSpacingWidensTheTarget) {
    // The base received 2 before and 3 after in the mojikumi pass (its first character stands
    // at 2, its last ends 3 early): the ruby of 15 fits the widened base of 10 + 5 at stage 2,
    // starting over the spacing before.
    Layout l(3, 2, 15, 10);
    l.Place(Mid(), 0, 2, 3, 2, 3);
    EXPECT_EQ(l.resultFlags & 0xFFFF, 2u);
    EXPECT_NEAR(l.offset, 0.0, kEps);
}

}  // namespace

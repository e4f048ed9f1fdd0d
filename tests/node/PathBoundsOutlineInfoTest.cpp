// The ink box of outlines: straight paths, curves by their turning points, matrices, several
// outlines in one receiver.

#include "TEPathBoundsOutlineInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace {

// One path operation: 'M' move, 'L' line, 'C' curve (three points), 'Z' close.
struct Op {
    char kind;
    double v[6];
};

struct Case {
    const char* name;
    double matrix[6];
    std::vector<Op> ops;
    double top, left, bottom, right;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

void Deliver(TE::IOutlineInfo& out, const std::vector<Op>& ops) {
    out.BeginOutline();
    for (const Op& op : ops) {
        const double* v = op.v;
        switch (op.kind) {
            case 'M': out.MoveTo(v[0], v[1]); break;
            case 'L': out.LineTo(v[0], v[1]); break;
            case 'C': out.CurveTo(v[0], v[1], v[2], v[3], v[4], v[5]); break;
            default: out.ClosePath(); break;
        }
    }
    out.EndOutline();
}

constexpr double kIdentity[6] = {1, 0, 0, 1, 0, 0};
const std::vector<Op> kRectangle = {{'M', {0, 0}}, {'L', {10, 0}}, {'L', {10, -5}}, {'L', {0, -5}}, {'Z', {}}};
// A curve whose turn in y is at t = 1 - 1/sqrt(3); its control points lie far above it.
const std::vector<Op> kArch = {{'M', {0, 0}}, {'C', {0, -12, 6, -6, 12, 0}}, {'Z', {}}};

class PathBounds : public ::testing::TestWithParam<Case> {};

TEST_P(PathBounds, BoxOfTheTransformedOutline) {
    const Case& c = GetParam();
    TE::PathBoundsOutlineInfo bounds(c.matrix);
    Deliver(bounds, c.ops);
    EXPECT_NEAR(bounds.Top(), c.top, 1e-12);
    EXPECT_NEAR(bounds.Left(), c.left, 1e-12);
    EXPECT_NEAR(bounds.Bottom(), c.bottom, 1e-12);
    EXPECT_NEAR(bounds.Right(), c.right, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, PathBounds,
    ::testing::Values(
        Case{"Rectangle", {1, 0, 0, 1, 0, 0}, kRectangle, -5, 0, 0, 10},
        Case{"RectangleDoubled", {2, 0, 0, 2, 0, 0}, kRectangle, -10, 0, 0, 20},
        // tx = 1 is not the identity: lines are moved too, not only the first point.
        Case{"RectangleMoved", {1, 0, 0, 1, 1, 0}, kRectangle, -5, 1, 0, 11},
        Case{"Arch", {1, 0, 0, 1, 0, 0}, kArch, -4.0 * std::sqrt(3.0), 0, 0, 12},
        Case{"ArchDoubled", {2, 0, 0, 2, 0, 0}, kArch, -8.0 * std::sqrt(3.0), 0, 0, 24},
        // Symmetric in y with A = 0: the turn is at t = 0.5.
        Case{"SymmetricCurve", {1, 0, 0, 1, 0, 0}, {{'M', {0, 0}}, {'C', {0, -10, 10, -10, 10, 0}}}, -7.5, 0, 0, 10},
        // A = 0 but not symmetric (y 0, -12, -8, 12): the turn is at -C/B = 0.375, top -6.75;
        // t = 0.5 would give -6.0 and cut ink off.
        Case{"LopsidedCurve", {1, 0, 0, 1, 0, 0}, {{'M', {0, 0}}, {'C', {4, -12, 8, -8, 12, 12}}}, -6.75, 0, 12, 12},
        // A quadratic (0, 0) (3, -9) (10, 0) raised to a cubic: its top is the quadratic's, -4.5.
        Case{"RaisedQuadratic",
             {1, 0, 0, 1, 0, 0},
             {{'M', {0, 0}}, {'C', {2, -6, 3 + 7.0 / 3.0, -6, 10, 0}}},
             -4.5, 0, 0, 10},
        // Turned a quarter (x' = -y, y' = x): the arch's top becomes its right.
        Case{"ArchTurned", {0, 1, -1, 0, 0, 0}, kArch, 0, 0, 12, 4.0 * std::sqrt(3.0)},
        Case{"Empty", {1, 0, 0, 1, 0, 0}, {}, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(PathBounds, SeveralOutlinesGiveTheirCommonBox) {
    TE::PathBoundsOutlineInfo bounds(kIdentity);
    Deliver(bounds, kArch);
    Deliver(bounds, {{'M', {20, 3}}, {'L', {25, 3}}, {'L', {25, -2}}, {'Z', {}}});
    EXPECT_NEAR(bounds.Top(), -4.0 * std::sqrt(3.0), 1e-12);
    EXPECT_EQ(bounds.Left(), 0.0);
    EXPECT_EQ(bounds.Bottom(), 3.0);
    EXPECT_EQ(bounds.Right(), 25.0);
}

TEST(PathBounds, CloseReturnsToTheSubpathStart) {
    // After the close, the curve starts at (0, 0) again, not at the last line's end (30, 0).
    TE::PathBoundsOutlineInfo bounds(kIdentity);
    Deliver(bounds, {{'M', {0, 0}}, {'L', {30, 0}}, {'Z', {}}, {'C', {0, -12, 6, -6, 12, 0}}});
    EXPECT_NEAR(bounds.Top(), -4.0 * std::sqrt(3.0), 1e-12);
    EXPECT_EQ(bounds.Right(), 30.0);
}

struct ExtremaCase {
    const char* name;
    double p[8];
    std::vector<double> t;
};

void PrintTo(const ExtremaCase& c, std::ostream* os) { *os << c.name; }

class BezierExtrema : public ::testing::TestWithParam<ExtremaCase> {};

TEST_P(BezierExtrema, TurnsInsideTheCurve) {
    const ExtremaCase& c = GetParam();
    double t[4] = {-1, -1, -1, -1};
    const std::int32_t n = TE::CubicBezierExtrema(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7], t);
    ASSERT_EQ(n, static_cast<std::int32_t>(c.t.size()));
    for (std::int32_t i = 0; i < n; ++i) EXPECT_NEAR(t[i], c.t[static_cast<std::size_t>(i)], 1e-12) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Curves, BezierExtrema,
    ::testing::Values(
        ExtremaCase{"Arch", {0, 0, 0, -12, 6, -6, 12, 0}, {1.0 - 1.0 / std::sqrt(3.0)}},
        ExtremaCase{"Symmetric", {0, 0, 0, -10, 10, -10, 10, 0}, {0.5}},
        ExtremaCase{"Lopsided", {0, 0, 4, -12, 8, -8, 12, 12}, {0.375}},
        // An S in x turns twice, (sqrt(D) - B) / 2A first; the y values follow the x values.
        ExtremaCase{"S", {0, 0, 10, 0, -10, 10, 0, 10}, {0.5 + std::sqrt(3.0) / 6.0, 0.5 - std::sqrt(3.0) / 6.0}},
        ExtremaCase{"SThenArch", {0, 0, 10, -12, -10, -6, 0, 0},
                    {0.5 + std::sqrt(3.0) / 6.0, 0.5 - std::sqrt(3.0) / 6.0, 1.0 - 1.0 / std::sqrt(3.0)}},
        // Turns at the ends or outside are not counted; a straight curve does not turn.
        ExtremaCase{"TurnAtStart", {0, 0, 0, 0, 5, -5, 10, -5}, {}},
        ExtremaCase{"Straight", {0, 0, 1, 1, 2, 2, 3, 3}, {}},
        ExtremaCase{"Point", {4, 4, 4, 4, 4, 4, 4, 4}, {}}),
    [](const ::testing::TestParamInfo<ExtremaCase>& info) { return std::string(info.param.name); });

TEST(BezierExtrema, RaisedQuadraticsWithRoundingTurnWhereTheQuadraticDoes) {
    // Raising a quadratic in doubles leaves A a rounding error away from 0; the turn must still be
    // the quadratic's own, (p0 - q) / (p0 - 2q + p3), to full precision.
    const double quads[][3] = {{0.1, 0.7, 0.3}, {-3.3, 1e4 / 3.0, 17.1}, {1e-3, 2e-3 / 3.0, -7e-4}, {0.0, 1.0 / 3.0, 0.2}};
    for (const auto& q : quads) {
        const double c1 = q[0] + 2.0 / 3.0 * (q[1] - q[0]);
        const double c2 = q[2] + 2.0 / 3.0 * (q[1] - q[2]);
        double t[4];
        const std::int32_t n = TE::CubicBezierExtrema(0, q[0], 0, c1, 0, c2, 0, q[2], t);
        const double expected = (q[0] - q[1]) / (q[0] - 2.0 * q[1] + q[2]);
        ASSERT_EQ(n, expected > 0.0 && expected < 1.0 ? 1 : 0) << q[1];
        if (n == 1) {
            EXPECT_NEAR(t[0], expected, 1e-12) << q[1];
        }
    }
}

}  // namespace

// The glyph matrix and centring of an adornment glyph (kenten marks, ruby): the identity across a
// horizontal line; a quarter turn in vertical text that brings the glyph's em centre to the
// middle of its cell along the line and to the middle of the font's box across it.

#include "japanese/MarkGlyphMatrix.h"

#include "support/TEFakes.h"

#include <gtest/gtest.h>

namespace {

struct Widths : tqfake::FontInstance {
    explicit Widths(double w) : width(w) {}
    double GetGlyphWidth(uint32_t) override { return width; }
    double width;
};

struct Bounded : tqfake::Font {
    TE::Rect& GetBounds(TE::Rect& out) override {
        out = {-0.88, -0.1, 0.12, 1.1};  // y down
        return out;
    }
};

TEST(MarkGlyphMatrix, HorizontalMarksKeepTheIdentityAndNeedNoCentring) {
    Bounded font;
    Widths h(6.0), v(6.0);
    TE::Matrix M;
    double offset[2] = {9.0, 9.0};
    ComputeMarkGlyphMatrix(&font, &h, &v, 6.0, 1.0, 1.0, false, 42, &M, offset);
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(M[i], TE::Matrix{}[i]) << i;
    EXPECT_NEAR(offset[0], 0.0, 1e-12);
    EXPECT_NEAR(offset[1], 0.0, 1e-12);
}

TEST(MarkGlyphMatrix, VerticalMarksTurnAndCentreTheirEmInTheirCell) {
    Bounded font;
    const double size = 6.0, xs = 0.8, ys = 1.0;
    Widths h(5.0), v(6.0);
    TE::Matrix M;
    double offset[2] = {0.0, 0.0};
    ComputeMarkGlyphMatrix(&font, &h, &v, size, xs, ys, true, 42, &M, offset);
    EXPECT_DOUBLE_EQ(M[0], 0.0);
    EXPECT_DOUBLE_EQ(M[1], -1.0);
    EXPECT_DOUBLE_EQ(M[2], 1.0);
    EXPECT_DOUBLE_EQ(M[3], 0.0);
    // The em centre (half the horizontal advance, the middle of the box at the size) lands half
    // the vertical advance along and at the middle of the box's height across at the x size.
    const double top = -0.88 * size * ys, bottom = 0.12 * size * ys, H = bottom - top;
    const double cx = 5.0 / 2.0, cy = (top + bottom) / 2.0 - (H - 6.0) / 2.0;
    const double mx = M[0] * cx + M[2] * cy, my = M[1] * cx + M[3] * cy;
    EXPECT_NEAR(mx + offset[0], 6.0 / 2.0, 1e-12);
    EXPECT_NEAR(my + offset[1], size * xs * (-0.88 + 0.12) / 2.0, 1e-12);
}

TEST(MarkGlyphMatrix, NoGlyphOrNoInstanceLeavesNoOffset) {
    Bounded font;
    Widths h(6.0);
    for (const bool vertical : {false, true}) {
        TE::Matrix M;
        double offset[2] = {0.0, 0.0};
        ComputeMarkGlyphMatrix(&font, &h, &h, 6.0, 1.0, 1.0, vertical, 0xFFFFFFFF, &M, offset);
        EXPECT_DOUBLE_EQ(M[1], vertical ? -1.0 : 0.0);
        EXPECT_EQ(offset[0], 0.0);
        ComputeMarkGlyphMatrix(&font, &h, nullptr, 6.0, 1.0, 1.0, vertical, 42, &M, offset);
        EXPECT_EQ(offset[0], 0.0);
        EXPECT_EQ(offset[1], 0.0);
    }
}

}  // namespace

// The runs a drop cap writes through the wax builder, read back from the host line's wax runs:
// on the drop cap's baseline, flagged as drop-cap runs, and widened one after the other when the
// drop cap is scaled across the line.

#include "IWaxLine.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "ShapedGlyph.h"
#include "attributes/AttributeSet.h"
#include "composer/TQGlobals.h"
#include "core/Session.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"
#include "znte/ZNTEDrawingStyle.h"
#include "znte/ZNTEWaxBuilder.h"
#include "znte/ZNTEWaxLine.h"

#include "support/AssertionCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kOneSegmentLine = (1u << 15) | (1u << 6) | (1u << 16);
constexpr uint32_t kDropCapRunFlags = 433;

struct DropCapRuns : AssertionCapture {
    host::SessionScope session;
    InterfacePtr<IDrawingStyleAttributes> hostStyle{host::attributes::AttributeSet::Create()};
    ZNTE_DrawingStyle style{hostStyle.get(), true};
    host::WaxLineRef line{new host::WaxLine()};
    ZNTE_WaxLine teLine{line.get()};
    TQ_Globals settings;
    ZNTE_WaxBuilder builder;

    void SetUp() override {
        AssertionCapture::SetUp();
        line->SetSegmentWidth(300.0, 0);
        builder.SetComposer(nullptr, &settings);
    }
    void TearDown() override {
        for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
        AssertionCapture::TearDown();
    }

    // Two runs of glyphs 5 and 7 points wide from pen x 0, written with the drop-cap state given,
    // and a third run after the drop cap.
    void Write(double offset, double scale, bool axis) {
        std::vector<ShapedGlyph> glyphs{{40, 0.0f, 0.0f}, {41, 5.0f, 0.0f}, {42, 12.0f, 0.0f}, {0, 20.0f, 0.0f}};
        const uint32_t flags = kOneSegmentLine;
        builder.Begin(&teLine, &flags);
        builder.BeginSegment(0, 1.0, 0.0, true);
        builder.SetGlyphs(nullptr, 0.0, glyphs.data(), nullptr, true);
        builder.SetDrawingStyle(&style, false, false);
        builder.SetDropCap(offset, scale, axis);
        builder.SetInDropCap(true);
        builder.WriteGlyph();
        builder.FinishRun();
        builder.WriteGlyph();
        builder.FinishRun();
        builder.SetInDropCap(false);
        builder.SetDropCap(0.0, 1.0, false);
        builder.WriteGlyph();
        builder.FinishRun();
        builder.End();
    }
    IWaxRun* Run(int32_t i) const { return line->runs.At(i); }
    uint32_t Flags(int32_t i) const {
        InterfacePtr<IWaxRunFlags> flags(Run(i), IID_IWAXRUNFLAGS);
        return flags ? flags->Get() : 0;
    }
    VXMatrix Matrix(int32_t i) const {
        InterfacePtr<IWaxDrawingAttributes> drawing(Run(i), IID_IWAXDRAWINGATTRIBUTES);
        return drawing ? drawing->GetMatrix() : VXMatrix();
    }
};

TEST_F(DropCapRuns, ScaledAcrossTheLineEachRunWidensAndTheNextMovesOnByTheGain) {
    Write(28.8, 3.0, false);
    ASSERT_EQ(line->runs.Count(), 3);
    for (int32_t i : {0, 1}) {
        EXPECT_EQ(Flags(i), kDropCapRunFlags) << i;
        EXPECT_DOUBLE_EQ(ToDouble(Run(i)->GetY()), 28.8) << i;
        EXPECT_DOUBLE_EQ(ToDouble(Matrix(i)[0]), 36.0) << i;  // 12 points, three times as wide
        EXPECT_DOUBLE_EQ(ToDouble(Matrix(i)[3]), 12.0) << i;
    }
    EXPECT_FLOAT_EQ(host::GlyphsOf(Run(0))->front().advance, 15.0f);
    EXPECT_FLOAT_EQ(host::GlyphsOf(Run(1))->front().advance, 21.0f);
    // The first run gained 10 points, so the second stands 10 points further on.
    EXPECT_DOUBLE_EQ(ToDouble(Run(0)->GetX()), 0.0);
    EXPECT_DOUBLE_EQ(ToDouble(Run(1)->GetX()), 15.0);
    // After the drop cap, runs are the text's again.
    EXPECT_NE(Flags(2), kDropCapRunFlags);
    EXPECT_DOUBLE_EQ(ToDouble(Run(2)->GetY()), 0.0);
    EXPECT_DOUBLE_EQ(ToDouble(Matrix(2)[0]), 12.0);
}

TEST_F(DropCapRuns, TheVerticalAxisScalesTheMatrixAlongY) {
    Write(10.0, 2.0, true);
    EXPECT_DOUBLE_EQ(ToDouble(Matrix(0)[0]), 12.0);
    EXPECT_DOUBLE_EQ(ToDouble(Matrix(0)[3]), 24.0);
}

TEST_F(DropCapRuns, AtScaleOneOnlyTheBaselineMoves) {
    Write(28.8, 1.0, false);
    EXPECT_EQ(Flags(0), kDropCapRunFlags);
    EXPECT_DOUBLE_EQ(ToDouble(Run(0)->GetY()), 28.8);
    EXPECT_DOUBLE_EQ(ToDouble(Matrix(0)[0]), 12.0);
    EXPECT_DOUBLE_EQ(ToDouble(Run(1)->GetX()), 5.0);
    EXPECT_FLOAT_EQ(host::GlyphsOf(Run(0))->front().advance, 5.0f);
}

TEST_F(DropCapRuns, WithoutAnOffsetTheRunsAreLeftAlone) {
    Write(0.0, 3.0, false);
    EXPECT_NE(Flags(0), kDropCapRunFlags);
    EXPECT_DOUBLE_EQ(ToDouble(Matrix(0)[0]), 12.0);
}

}  // namespace

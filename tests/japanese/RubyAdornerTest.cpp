// The ruby adorner over a measured layout and host wax runs: which runs it draws on (a ruby run
// the ruby context set, once, on the first wax run it is handed), and the spacing an upright
// group hands the segment after it.

#include "IWaxRubyData.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "VXObjectModel.h"
#include "japanese/RubyAdorner.h"
#include "layout/RubyData.h"
#include "layout/WaxRun.h"
#include "node/TextRun.h"

#include "support/TEFakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr double kTolerance = 1e-6;

struct RubyAdornerTest : ::testing::Test {
    tqfake::KentenRubyStyle facet;
    RubyLayout layout;

    void SetUp() override {
        layout.rubySize = 6.0;
        layout.rubyStyle = &facet;
        layout.rubyFont = &facet.rubyFont;
    }
    static InterfacePtr<IWaxRun> NewWaxRun() {
        return InterfacePtr<IWaxRun>(CreateObject(kWaxGlyphRunClass, IID_IWAXRUN, GetObjectModelInstance()));
    }
    static std::vector<IVXUnknown*> RubyOn(IWaxRun* run) {
        std::vector<IVXUnknown*> out;
        for (int32_t i = 0; i < run->GetAdornmentCount(); ++i) {
            IVXUnknown* data = nullptr;
            if (run->GetAdornment(i, nullptr, &data) == kRubyAdornmentClass) out.push_back(data);
        }
        return out;
    }
};

TEST_F(RubyAdornerTest, DrawsOnlyARubyRunOfTheRubyContextAndOnlyOnTheFirstWaxRunItIsHanded) {
    struct Case {
        uint32_t flags;
        int32_t rubyCount;
        size_t drawn;
    } cases[] = {
        {TextRun::kRuby, 3, 1},
        {TextRun::kRuby | TextRun::kRubyAsText, 3, 0},  // set as text, not by the ruby context
        {0, 3, 0},
        {TextRun::kRuby, 0, 0},  // no ruby text: no drawing data
    };
    for (const Case& c : cases) {
        layout.SetMeasuredRuby(std::vector<double>(static_cast<size_t>(c.rubyCount), 6.0), {0}, false);
        std::unique_ptr<RubyAdorner> adorner(RubyAdorner::Create(layout));
        EXPECT_EQ(adorner->DrawingData() != nullptr, c.rubyCount > 0);
        adorner->SetAdornedText(0, 2, TE::UTF16String());
        TextRun run;
        run.fFlags = c.flags;
        // The base's first run cut in two wax runs (a graphic inside it): both are handed over.
        InterfacePtr<IWaxRun> first = NewWaxRun(), second = NewWaxRun();
        adorner->AdornWaxRun(reinterpret_cast<TE::IWaxRun*>(first.get()), &run, 0, 0);
        adorner->AdornWaxRun(reinterpret_cast<TE::IWaxRun*>(second.get()), &run, 0, 0);
        EXPECT_EQ(RubyOn(first.get()).size(), c.drawn) << c.flags << " " << c.rubyCount;
        EXPECT_TRUE(RubyOn(second.get()).empty()) << "drawn once, at the group's start";
    }
}

// Segments 5 | 2.5 2.5 (upright) | 5 5 with an upright spacing of 1.5: the last segment's first
// glyph stays at its pen 0 and carries the spacing; the glyphs after it move on by it.
TEST_F(RubyAdornerTest, TheSegmentAfterAnUprightGroupStartsByItsSpacing) {
    layout.SetMeasuredRuby({5.0, 2.5, 2.5, 5.0, 5.0}, {0, 1, 3}, false);
    layout.uprightSpacing = 1.5;
    layout.vertical = 1;
    std::unique_ptr<RubyAdorner> adorner(RubyAdorner::Create(layout));
    adorner->SetAdornedText(0, 1, TE::UTF16String());
    TextRun run;
    run.fFlags = TextRun::kRuby;
    InterfacePtr<IWaxRun> wax = NewWaxRun();
    adorner->AdornWaxRun(reinterpret_cast<TE::IWaxRun*>(wax.get()), &run, 0, 0);
    const std::vector<IVXUnknown*> ruby = RubyOn(wax.get());
    ASSERT_EQ(ruby.size(), 3u);
    const std::vector<host::WaxGlyph>& upright = *host::GlyphsOf(ruby[1]);
    ASSERT_EQ(upright.size(), 2u);
    EXPECT_NEAR(upright[0].offset, 0.0, kTolerance) << "the upright group itself takes none";
    const std::vector<host::WaxGlyph>& after = *host::GlyphsOf(ruby[2]);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NEAR(after[0].offset, 1.5, kTolerance);
    EXPECT_NEAR(after[0].advance, 6.5, kTolerance) << "the second glyph's pen moves by the spacing";
    EXPECT_NEAR(after[1].advance, 5.0, kTolerance);
    EXPECT_TRUE(host::RubyRecordOf(ruby[0])->vertical);
    EXPECT_FALSE(host::RubyRecordOf(ruby[1])->vertical) << "an upright group is set as horizontal text";
}

}  // namespace

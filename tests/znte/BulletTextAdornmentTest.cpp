// The bullet or number text of a line through the wax builder, over a host line with hand-made
// runs and a hand-made layout of the text: one text adornment per run of it on the line's first
// run, placed before the line's start, or after the right end of its runs from right to left;
// runs that claim more characters than the layout has glyphs stop at its glyphs.

#include "ITextAdornmentData.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "VXObjectModel.h"
#include "attributes/AttributeSet.h"
#include "composer/LineRecord.h"
#include "composer/TQGlobals.h"
#include "core/Session.h"
#include "layout/BulletText.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"
#include "node/TextRun.h"
#include "shaping/TQGlyphLayout.h"
#include "shaping/TQGlyphLayoutYVData.h"
#include "znte/ZNTEDrawingStyle.h"
#include "znte/ZNTEWaxBuilder.h"
#include "znte/ZNTEWaxLine.h"

#include "support/AssertionCapture.h"
#include "support/ModuleLoadStep.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct BulletText : AssertionCapture {
    host::SessionScope session;
    tqtest::ModuleLoadStep module;
    InterfacePtr<IDrawingStyleAttributes> hostStyle{host::attributes::AttributeSet::Create()};
    ZNTE_DrawingStyle style{hostStyle.get(), true};
    host::WaxLineRef line{new host::WaxLine()};
    ZNTE_WaxLine teLine{line.get()};
    TQ_Globals settings;
    ZNTE_WaxBuilder builder;
    LineRecord* record = nullptr;
    TQ_GlyphLayout layout;

    void SetUp() override {
        AssertionCapture::SetUp();
        builder.SetComposer(nullptr, &settings);
        record = LineRecord::Create(&settings, 0, 0.0, 0, 1);
        // "•\t" and a third glyph: pen positions 0, 6, 10, end 18.
        layout.fGlyphs = {{7, 0.0f, 0.0f}, {8, 6.0f, 0.0f}, {9, 10.0f, 0.0f}, {0, 18.0f, 0.0f}};
    }
    void TearDown() override {
        LineRecord::Release(record);
        AssertionCapture::TearDown();
    }
    // A glyph run of the line at x, `width` wide, at y.
    IWaxRun* AddRun(double x, float width, double y = 0.0) {
        InterfacePtr<IWaxRun> run(static_cast<IWaxRun*>(
            CreateObject(kWaxGlyphRunClass, IID_IWAXRUN, GetObjectModelInstance())));
        run->SetX(x);
        run->SetY(y);
        InterfacePtr<IWaxGlyphData> data(run, IID_IWAXGLYPHDATA);
        data->AppendGlyph(1, width, 0.0f);
        line->runs.Append(run.get());
        return run.get();
    }
    std::vector<TextRun> Runs(const std::vector<int32_t>& counts) {
        std::vector<TextRun> runs;
        for (int32_t n : counts) {
            TextRun run(&style);
            run.fCharCount = n;
            runs.push_back(run);
        }
        return runs;
    }
    std::vector<IWaxRun*> Texts() const { return host::TextAdornmentsOf(line->runs.At(0)); }
    static std::vector<uint32_t> GlyphIds(IWaxRun* run) {
        std::vector<uint32_t> ids;
        for (const host::WaxGlyph& g : *host::GlyphsOf(run)) ids.push_back(g.glyph);
        return ids;
    }
};

TEST_F(BulletText, EachRunIsAnAdornmentOfTheFirstRunFromMinusTheOffset) {
    IWaxRun* first = AddRun(5.0, 40.0f, 2.0);
    AddRun(45.0, 30.0f);
    builder.AddRunAdornments(&teLine, record, &layout, Runs({2, 1}), 18.0, false);
    const std::vector<IWaxRun*> texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(GlyphIds(texts[0]), (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(GlyphIds(texts[1]), (std::vector<uint32_t>{9}));
    EXPECT_FLOAT_EQ(host::GlyphsOf(texts[0])->at(0).advance, 6.0f);
    EXPECT_FLOAT_EQ(host::GlyphsOf(texts[0])->at(1).advance, 4.0f);
    EXPECT_FLOAT_EQ(host::GlyphsOf(texts[1])->at(0).advance, 8.0f);
    // The first run at minus the offset, the next at its glyphs' pen position less the offset;
    // y against the first run's.
    EXPECT_DOUBLE_EQ(ToDouble(texts[0]->GetX()), -18.0);
    EXPECT_DOUBLE_EQ(ToDouble(texts[1]->GetX()), 10.0 - 18.0);
    EXPECT_DOUBLE_EQ(ToDouble(texts[0]->GetY()), -2.0);
    uint32_t value = 0;
    IVXUnknown* data = nullptr;
    EXPECT_EQ(first->GetAdornment(0, &value, &data), kBNTextAdornmentKey);
    EXPECT_EQ(value, kBNTextAdornmentValue);
    EXPECT_EQ(host::TextAdornmentCarrierOf(data), first);
    EXPECT_EQ(host::TextAdornmentLineOf(data), static_cast<IWaxLine*>(line.get()));
    // Drawn in the run's style.
    InterfacePtr<IDrawingStyleAttributes> drawnIn(texts[0]->QueryStyle());
    EXPECT_EQ(drawnIn.get(), hostStyle.get());
    EXPECT_TRUE(host::TextAdornmentsOf(line->runs.At(1)).empty());
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(BulletText, WhereTheLineStartsForTheBullet) {
    struct Case {
        const char* what;
        bool rightToLeft;
        bool bands;
        bool verticalTateChuYoko;
        double x0, x1;
    };
    // Runs at 100 (50 wide), 20 (30 wide), 160 (10 wide): from right to left the line's runs end
    // at 170, 70 after the first run.
    const std::vector<Case> cases{
        {"left to right", false, false, false, -18.0, -8.0},
        {"left to right over bands: from the first run's x", false, true, false, -18.0 - 100.0, -8.0 - 100.0},
        {"right to left: after the runs' right end", true, false, false, 70.0 + 0.0, 70.0 + 10.0},
        {"right to left over bands alike", true, true, false, 70.0, 80.0},
        // Vertical text whose first run is tate-chu-yoko takes no offset.
        {"vertical, tate-chu-yoko first", false, false, true, 0.0, 10.0},
    };
    for (const Case& c : cases) {
        line->runs.Clear();
        AddRun(100.0, 50.0f);
        AddRun(20.0, 30.0f);
        AddRun(160.0, 10.0f);
        settings.fRightToLeft = c.rightToLeft ? 1 : 0;
        record->fSegmentMark = c.bands ? 1 : 0;
        settings.fVertical = c.verticalTateChuYoko ? 1 : 0;
        builder.AddRunAdornments(&teLine, record, &layout, Runs({2, 1}), 18.0, c.verticalTateChuYoko);
        const std::vector<IWaxRun*> texts = Texts();
        ASSERT_EQ(texts.size(), 2u) << c.what;
        EXPECT_DOUBLE_EQ(ToDouble(texts[0]->GetX()), c.x0) << c.what;
        EXPECT_DOUBLE_EQ(ToDouble(texts[1]->GetX()), c.x1) << c.what;
    }
}

// Runs that claim more characters than the layout has glyphs stop at its last glyph, as do the
// right-to-left arrays handed on with them; a run without characters draws nothing.
TEST_F(BulletText, RunsStopAtTheLayoutsGlyphsAndEmptyRunsDrawNothing) {
    AddRun(0.0, 20.0f);
    layout.fYVData = std::make_unique<TQ_GlyphLayoutYVData>();
    layout.fYVData->firstValues = {1.0f, 2.0f, 3.0f};
    layout.fYVData->verticalOffsets = {0.0f, 0.0f, 0.0f};
    layout.fYVData->thirdValues = {4.0f, 5.0f, 6.0f};
    layout.fRecordSpacing = 1;
    layout.fSpacing = {0.5f, 0.25f, 0.75f};
    builder.AddRunAdornments(&teLine, record, &layout, Runs({0, 2, 5, 4}), 18.0, false);
    const std::vector<IWaxRun*> texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(GlyphIds(texts[0]), (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(GlyphIds(texts[1]), (std::vector<uint32_t>{9}));
    EXPECT_FLOAT_EQ(host::GlyphsOf(texts[1])->at(0).advance, 8.0f);
    EXPECT_FLOAT_EQ(host::GlyphsOf(texts[1])->at(0).offset, 0.75f);
    for (size_t k = 0; k < texts.size(); ++k) {
        InterfacePtr<IWaxRunEngineData> engine(texts[k], IID_IWAXRUNENGINEDATA);
        ASSERT_TRUE(engine);
        EXPECT_EQ(engine->GetEngineGlyphCount(), k == 0 ? 2 : 1);
    }
    // No first run, no layout glyphs: nothing, and nothing reported.
    line->runs.Clear();
    builder.AddRunAdornments(&teLine, record, &layout, Runs({3}), 18.0, false);
    AddRun(0.0, 20.0f);
    layout.fGlyphs = {{0, 0.0f, 0.0f}};
    builder.AddRunAdornments(&teLine, record, &layout, Runs({3}), 18.0, false);
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(TakeAssertions().empty());
}

}  // namespace

// Inline graphics of a real story rebuilt by a composer object: the graphic's run between the
// runs of the words around it, what it refers to and where the runs after it stand.

#include "IWaxRun.h"
#include "attributes/AttributeSet.h"
#include "layout/RebuildRequest.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"
#include "plugin/ParagraphComposerImpl.h"

#include "support/HostDocumentFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kNoGlyph = 0xFFFFFFFF;

struct InlineObjectRuns : tqtest::HostDocumentFixture {
    host::attributes::AttributeSet* attributes = nullptr;
    host::WaxLineRef line;

    void TearDown() override {
        line = host::WaxLineRef();
        if (attributes) attributes->Release();
        HostDocumentFixture::TearDown();
    }
    // "Hello world." in DejaVu Sans 12 with a graphic 24 wide between the words, as one line.
    host::InlineGraphic& SetText(double tracking) {
        host::attributes::TextAttributes values;
        values.ligatures = false;
        values.tracking = tracking;
        attributes = host::attributes::AttributeSet::Create(values, doc.GetDataBase());
        IVXUnknown* run = static_cast<IDrawingStyleAttributes*>(attributes);
        story.SetText(u"Hello world.\r", run, run);
        host::InlineGraphic& graphic = doc.NewInlineGraphic(story, 6, 24.0, 10.0);
        chain->lines.clear();
        line = host::WaxLineRef(new host::WaxLine());
        line->characters = static_cast<uint32_t>(story.GetLength());
        line->parcelKey = FirstKey();
        line->segments.push_back({140.0, 50.0, line->characters, 0.0, 0.0});
        line->y = 112.0;
        chain->lines.push_back(line);
        return graphic;
    }
    void Rebuild() {
        ParagraphComposerImpl composer(nullptr);
        host::RebuildRequest request(doc, *chain, *line);
        ASSERT_NE(composer.Rebuild(&request), 0);
    }
    static double End(IWaxRun* run) {
        double x = ToDouble(run->GetX());
        for (const host::WaxGlyph& g : *host::GlyphsOf(run)) x += g.advance;
        return x;
    }
};

TEST_F(InlineObjectRuns, AGraphicBetweenWordsIsARunOfItsOwnReferringToIt) {
    for (const double tracking : {0.0, 0.05}) {
        host::InlineGraphic& graphic = SetText(tracking);
        Rebuild();
        ASSERT_EQ(line->runs.Count(), 3) << tracking;
        IWaxRun* before = line->runs.At(0);
        IWaxRun* object = line->runs.At(1);
        IWaxRun* after = line->runs.At(2);
        EXPECT_EQ(before->GetRunClass(), kWaxGlyphRunClass);
        EXPECT_EQ(object->GetRunClass(), kWaxInlineObjectRunClass);
        EXPECT_EQ(after->GetRunClass(), kWaxGlyphRunClass);
        const auto& glyphs = *host::GlyphsOf(object);
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_EQ(glyphs[0].glyph, kNoGlyph);
        const double advance = 24.0 + attributes->GetTracking(0).Value();
        EXPECT_FLOAT_EQ(glyphs[0].advance, static_cast<float>(advance)) << tracking;
        EXPECT_FALSE(glyphs[0].hasTransform);
        InterfacePtr<IWaxRunObject> reference(object, IID_IWAXRUNOBJECT);
        ASSERT_TRUE(reference);
        EXPECT_EQ(reference->GetObject().GetUID(), graphic.uid);
        EXPECT_EQ(reference->GetObject().GetDataBase(), doc.GetDataBase());
        // The object starts where the words before it end; the words after it where the
        // composition's pen stands after the object (the graphic's width on), whatever the
        // object's own advance holds.
        EXPECT_NEAR(ToDouble(object->GetX()), End(before), 1e-4);
        EXPECT_NEAR(ToDouble(after->GetX()), ToDouble(object->GetX()) + 24.0, 1e-4) << tracking;
        EXPECT_DOUBLE_EQ(ToDouble(object->GetY()), 0.0);
        attributes->Release();
        attributes = nullptr;
    }
}

TEST_F(InlineObjectRuns, AnXOffsetMovesTheGraphicsGlyphButNotThePen) {
    SetText(0.0).xOffset = 3.0;
    Rebuild();
    ASSERT_EQ(line->runs.Count(), 3);
    const host::WaxGlyph& g = host::GlyphsOf(line->runs.At(1))->at(0);
    ASSERT_TRUE(g.hasTransform);
    EXPECT_TRUE(g.matrix == VXMatrix());
    EXPECT_DOUBLE_EQ(g.dx, 3.0);
    EXPECT_DOUBLE_EQ(g.dy, 0.0);
    EXPECT_NEAR(ToDouble(line->runs.At(2)->GetX()), End(line->runs.At(1)), 1e-4);
}

}  // namespace

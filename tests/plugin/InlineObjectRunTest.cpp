// Inline graphics of a real story rebuilt by the loaded module's composer: the graphic's run
// between the runs of the words around it, what it refers to and where the runs after it stand;
// in Japanese text its flag and its alignment across the line.

#include "IWaxRun.h"
#include "attributes/AttributeSet.h"
#include "layout/RebuildRequest.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"

#include "support/HostDocumentFixture.h"
#include "support/ModuleRebuild.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kNoGlyph = 0xFFFFFFFF;

struct InlineObjectRuns : tqtest::HostDocumentFixture {
    host::attributes::AttributeSet* attributes = nullptr;
    host::WaxLineRef line;
    tqtest::LoadedModule module;

    void TearDown() override {
        line = host::WaxLineRef();
        chain->lines.clear();
        module.Unload();
        if (attributes) attributes->Release();
        HostDocumentFixture::TearDown();
    }
    // "Hello world." in DejaVu Sans 12 with a graphic 24 wide between the words, as one line.
    host::InlineGraphic& SetText(double tracking) {
        host::attributes::TextAttributes values;
        values.ligatures = false;
        values.tracking = tracking;
        SetText(values, u"Hello world.\r");
        host::InlineGraphic& graphic = doc.NewInlineGraphic(story, 6, 24.0, 10.0);
        OneLine();
        return graphic;
    }
    void SetText(const host::attributes::TextAttributes& values, const std::u16string& text) {
        attributes = host::attributes::AttributeSet::Create(values, doc.GetDataBase());
        IVXUnknown* run = static_cast<IDrawingStyleAttributes*>(attributes);
        story.SetText(text, run, run);
    }
    // The whole story as the one line of the first column.
    void OneLine() {
        chain->lines.clear();
        line = host::WaxLineRef(new host::WaxLine());
        line->characters = static_cast<uint32_t>(story.GetLength());
        line->parcelKey = FirstKey();
        line->segments.push_back({140.0, 50.0, line->characters, 0.0, 0.0});
        line->y = 112.0;
        chain->lines.push_back(line);
    }
    // Through the loaded module's composer.
    void Rebuild(const std::string& composer = "TQ Composer") {
        ASSERT_TRUE(module.Rebuild(doc, *chain, *line, composer));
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
        // As wide as the composition made it: the graphic is composed without the run's tracking.
        EXPECT_FLOAT_EQ(glyphs[0].advance, 24.0f) << tracking;
        EXPECT_FALSE(glyphs[0].hasTransform);
        InterfacePtr<IWaxRunObject> reference(object, IID_IWAXRUNOBJECT);
        ASSERT_TRUE(reference);
        EXPECT_EQ(reference->GetObject().GetUID(), graphic.uid);
        EXPECT_EQ(reference->GetObject().GetDataBase(), doc.GetDataBase());
        // The object starts where the words before it end; the words after it where the
        // composition's pen stands after the object (the graphic's width on), which is where
        // the object's run ends.
        EXPECT_NEAR(ToDouble(object->GetX()), End(before), 1e-4);
        EXPECT_NEAR(ToDouble(after->GetX()), ToDouble(object->GetX()) + 24.0, 1e-4) << tracking;
        EXPECT_NEAR(ToDouble(after->GetX()), End(object), 1e-4) << tracking;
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

// Under the Japanese composer an object run carries the Japanese flag, and a graphic of the
// aligned kind stands across the line where its text's character alignment puts the text; one of
// the plain kind stays on the baseline.
TEST_F(InlineObjectRuns, InJapaneseTextObjectRunsAreFlaggedAndAnAlignedOneStandsAsItsText) {
    host::attributes::TextAttributes values;
    values.fontFamily = "IPAMincho";
    values.fontStyle = "Regular";
    values.pointSize = 10.0;
    values.characterAlignment = 3;
    SetText(values, u"\u65E5\u672C\u8A9E\u6587\r");
    doc.NewInlineGraphic(story, 2, 20.0, 6.0).kind = 2;
    doc.NewInlineGraphic(story, 4, 20.0, 6.0).kind = 1;
    OneLine();
    Rebuild("TQ Composer J");
    std::vector<IWaxRun*> objects, text;
    for (int32_t i = 0; i < line->runs.Count(); ++i)
        (line->runs.At(i)->GetRunClass() == kWaxInlineObjectRunClass ? objects : text).push_back(line->runs.At(i));
    ASSERT_EQ(objects.size(), 2u);
    ASSERT_FALSE(text.empty());
    for (IWaxRun* object : objects) {
        InterfacePtr<IWaxRunFlags> flags(object, IID_IWAXRUNFLAGS);
        ASSERT_TRUE(flags);
        EXPECT_EQ(flags->Get() & 4u, 4u);
    }
    const double textY = ToDouble(text[0]->GetY());
    EXPECT_NE(textY, 0.0) << "the alignment moves the text";
    EXPECT_DOUBLE_EQ(ToDouble(objects[0]->GetY()), textY);
    EXPECT_DOUBLE_EQ(ToDouble(objects[1]->GetY()), 0.0);
    // The standard composer neither flags nor aligns an object run.
    line->runs.Clear();
    Rebuild();
    for (int32_t i = 0; i < line->runs.Count(); ++i) {
        IWaxRun* run = line->runs.At(i);
        if (run->GetRunClass() != kWaxInlineObjectRunClass) continue;
        InterfacePtr<IWaxRunFlags> flags(run, IID_IWAXRUNFLAGS);
        EXPECT_EQ(flags->Get(), 0u);
        EXPECT_DOUBLE_EQ(ToDouble(run->GetY()), 0.0);
    }
}

}  // namespace

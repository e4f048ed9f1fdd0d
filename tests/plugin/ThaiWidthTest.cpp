// Thai composed with both complex-script composers through the loaded module: what each line draws
// (the advances of its glyphs in the wax) is the width it was measured at. Sara am is one character
// that shaping splits into two glyphs (nikhahit and sara aa), so a line holding it has more glyphs
// than characters.

#include "IParagraphComposer.h"
#include "IWaxRun.h"
#include "attributes/AttributeSet.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"

#include "support/LoadedModuleFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kNoGlyph = 0xFFFFFFFF;

const char16_t kThai[] =
    u"\u0E22\u0E48\u0E2D\u0E2B\u0E19\u0E49\u0E32\u0E19\u0E35\u0E49\u0E40\u0E02\u0E35\u0E22\u0E19\u0E40\u0E1B\u0E47"
    u"\u0E19\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E40\u0E1E\u0E37\u0E48\u0E2D\u0E17\u0E14\u0E2A\u0E2D\u0E1A"
    u"\u0E01\u0E32\u0E23\u0E15\u0E31\u0E14\u0E04\u0E33\u0E15\u0E32\u0E21\u0E1E\u0E08\u0E19\u0E32\u0E19\u0E38\u0E01"
    u"\u0E23\u0E21\u0E41\u0E25\u0E30\u0E2A\u0E23\u0E30\u0E2D\u0E33\u0E43\u0E19\u0E04\u0E33\u0E27\u0E48\u0E32\u0E19"
    u"\u0E49\u0E33\u0E41\u0E25\u0E30\u0E17\u0E33 \u0E0B\u0E36\u0E48\u0E07\u0E01\u0E32\u0E23\u0E08\u0E31\u0E14\u0E23"
    u"\u0E39\u0E1B\u0E08\u0E30\u0E41\u0E22\u0E01\u0E2D\u0E2D\u0E01\u0E40\u0E1B\u0E47\u0E19\u0E19\u0E34\u0E04\u0E2B"
    u"\u0E34\u0E15\u0E01\u0E31\u0E1A\u0E2A\u0E23\u0E30\u0E2D\u0E32\r";

class ThaiWidth : public tqtest::LoadedModuleFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        story.SetText(u"", nullptr, nullptr);
        if (style) style->Release();
        LoadedModuleFixture::TearDown();
    }

    host::Document doc{"thai"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::attributes::AttributeSet* style = nullptr;
};

TEST_P(ThaiWidth, EachLineDrawsTheWidthItWasMeasuredAt) {
    host::Frame& frame = doc.NewFrame(page, host::Rect{36, 36, 336, 236}, 1, 0.0);
    doc.AddToChain(story, frame);
    host::attributes::TextAttributes values;
    values.fontFamily = "Garuda";
    values.fontStyle = "Regular";
    values.pointSize = 12.0;
    values.autoLeading = false;
    values.leading = 20.0;
    values.alignment = 0;
    values.hyphenationMode = 0;
    style = host::attributes::AttributeSet::Create(values, doc.GetDataBase());
    IVXUnknown* s = static_cast<IDrawingStyleAttributes*>(style);
    story.SetText(kThai, s, s);
    const std::string name = GetParam();
    InterfacePtr<IParagraphComposer> composer(host::CreateComposer(name.c_str()));
    ASSERT_TRUE(composer);
    host::ComposeSettings settings;
    settings.singleLine = name.find("Single") != std::string::npos;
    const host::FlowResult result = host::FlowStory(doc, story, composer.get(), settings);
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message << " " << a.file << ":" << a.line;
    ASSERT_TRUE(result.complete);
    const auto& lines = doc.GetChain(story)->lines;
    ASSERT_GE(lines.size(), 3u);
    bool sawSaraAm = false;
    for (size_t k = 0; k < lines.size(); ++k) {
        const host::WaxLine& line = *lines[k];
        const std::u16string text = story.GetText().substr(static_cast<size_t>(line.textStart), line.characters);
        sawSaraAm = sawSaraAm || text.find(u'\u0E33') != std::u16string::npos;
        double natural = 0.0;
        for (const auto& segment : line.segments) natural += segment.textWidth;
        // The paragraph end is written as no glyph: the font's own return glyph keeps its room
        // after the text, which the line's measure gives back.
        double drawn = 0.0;
        for (int32_t r = 0; r < line.runs.Count(); ++r)
            for (const host::WaxGlyph& g : *host::GlyphsOf(line.runs.At(r)))
                if (g.glyph != kNoGlyph) drawn += g.advance;
        EXPECT_NEAR(drawn, natural, 0.01) << "line " << k + 1;
    }
    EXPECT_TRUE(sawSaraAm);
}

INSTANTIATE_TEST_SUITE_P(Composers, ThaiWidth, ::testing::Values("TQ Composer Qelto", "TQ Single Qelto"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).find("Single") != std::string::npos ? "Single"
                                                                                                 : "Paragraph";
                         });

}  // namespace

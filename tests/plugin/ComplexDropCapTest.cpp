// A drop cap in a complex script, composed with the complex-script composer through the loaded
// libtq.so: its height comes from the shaped glyphs of its cluster. The heights above and below
// the baseline are read back from the wax (the drop cap's size and baseline over three lines) and
// compared with HarfBuzz's glyph extents of the same cluster, shaped here independently.

#include "support/LoadedModuleFixture.h"

#include "IParagraphComposer.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"

#include <hb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr double kSize = 12.0;
constexpr double kLeading = 16.0;
constexpr uint32_t kDropCapRunFlags = 433;

struct ShapedHeights {
    double above = 0.0, below = 0.0;  // per point of size
};

// HarfBuzz's reach of a shaped cluster above and below the baseline, offsets included.
ShapedHeights HarfBuzzHeights(const char* fontPath, const std::u16string& cluster) {
    hb_blob_t* blob = hb_blob_create_from_file(fontPath);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    const double upem = hb_face_get_upem(face);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(cluster.data()), static_cast<int>(cluster.size()),
                        0, -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
    ShapedHeights out;
    for (unsigned i = 0; i < n; ++i) {
        hb_glyph_extents_t e{};
        hb_font_get_glyph_extents(font, info[i].codepoint, &e);
        const double top = pos[i].y_offset + e.y_bearing;
        out.above = std::max(out.above, top / upem);
        out.below = std::max(out.below, -(top + e.height) / upem);
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return out;
}

struct Case {
    const char* name;
    const char* family;
    const char* path;
    std::u16string cluster;  // what the drop cap of one asked character takes
    std::u16string rest;     // a sentence, set three times
};

class ComplexDropCap : public tqtest::LoadedModuleFixture, public ::testing::WithParamInterface<Case> {
protected:
    void TearDown() override {
        story.SetText(u"", nullptr, nullptr);
        if (style) style->Release();
        LoadedModuleFixture::TearDown();
    }

    host::Document doc{"complex drop cap"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::attributes::AttributeSet* style = nullptr;
};

TEST_P(ComplexDropCap, ItsHeightsAreThoseOfItsShapedGlyphs) {
    const Case& c = GetParam();
    host::Frame& frame = doc.NewFrame(page, host::Rect{100.0, 50.0, 600.0, 350.0}, 1, 0.0);
    doc.AddToChain(story, frame);
    host::attributes::TextAttributes values;
    values.fontFamily = c.family;
    values.pointSize = kSize;
    values.autoLeading = false;
    values.leading = kLeading;
    values.alignment = 0;
    values.hyphenationMode = 0;
    values.dropCapCharacters = 1;
    values.dropCapLines = 3;
    style = host::attributes::AttributeSet::Create(values, doc.GetDataBase());
    IVXUnknown* s = static_cast<IDrawingStyleAttributes*>(style);
    story.SetText(c.cluster + c.rest + u" " + c.rest + u" " + c.rest + u"\r", s, s);
    InterfacePtr<IParagraphComposer> composer(host::CreateComposer("TQ Composer Qelto"));
    ASSERT_TRUE(composer);
    const host::FlowResult result = host::FlowStory(doc, story, composer.get(), {}, 0);
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message << " " << a.file << ":" << a.line;
    ASSERT_TRUE(result.complete);
    const auto& lines = doc.GetChain(story)->lines;
    ASSERT_GE(lines.size(), 4u);

    double dropSize = 0.0, dropY = 0.0;
    int32_t dropRuns = 0;
    const host::WaxLine& first = *lines.front();
    for (int32_t r = 0; r < first.runs.Count(); ++r) {
        IWaxRun* run = first.runs.At(r);
        InterfacePtr<IWaxRunFlags> flags(run, IID_IWAXRUNFLAGS);
        if (!flags || flags->Get() != kDropCapRunFlags) continue;
        InterfacePtr<IWaxDrawingAttributes> drawing(run, IID_IWAXDRAWINGATTRIBUTES);
        ASSERT_TRUE(drawing);
        dropSize = ToDouble(drawing->GetPointSize());
        dropY = ToDouble(run->GetY());
        ++dropRuns;
    }
    ASSERT_EQ(dropRuns, 1);
    ASSERT_GT(dropSize, kSize);

    // The size S spans two leadings and the text's own height h = above + below; the drop cap's
    // baseline stands the depth S x below above the third line's.
    const ShapedHeights expected = HarfBuzzHeights(c.path, c.cluster);
    ASSERT_GT(expected.above, 0.0);
    const double h = expected.above + expected.below;
    EXPECT_NEAR(dropSize * h, 2 * kLeading + kSize * h, 1e-3);
    const double depth = (lines[2]->y - (lines[0]->y + dropY)) / dropSize;
    EXPECT_NEAR(depth, expected.below, 1e-4);
    // Lines 2 and 3 stand beside it, line 4 at the column edge.
    EXPECT_GT(lines[1]->segments.front().left, lines[3]->segments.front().left + kSize);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ComplexDropCap,
    ::testing::Values(
        // Ha with the vowel sign i, which HarfBuzz sets before it and which rises above the line.
        Case{"Devanagari", "Noto Sans Devanagari", "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
             u"\u0939\u093F",
             u"\u0928\u094D\u0926\u0940 \u0905\u0928\u0941\u091A\u094D\u091B\u0947\u0926 \u0926\u0947\u0935\u0928"
             u"\u093E\u0917\u0930\u0940 \u0932\u093F\u092A\u093F \u092E\u0947\u0902 \u0932\u093F\u0916\u093E \u0917"
             u"\u092F\u093E \u0939\u0948 \u0915\u0930\u094D\u092E \u0927\u0930\u094D\u092E \u0915\u094D\u0937\u0924"
             u"\u094D\u0930\u093F\u092F \u0936\u094D\u0930\u0926\u094D\u0927\u093E \u0935\u093F\u0926\u094D\u092F"
             u"\u093E \u0914\u0930 \u0939\u093F\u0928\u094D\u0926\u0940 \u092F\u0939 \u0905\u0928\u0941\u091A\u094D"
             u"\u091B\u0947\u0926 \u0926\u0947\u0935\u0928\u093E\u0917\u0930\u0940 \u0932\u093F\u092A\u093F \u092E"
             u"\u0947\u0902 \u0932\u093F\u0916\u093E \u0917\u092F\u093E \u0939\u0948"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

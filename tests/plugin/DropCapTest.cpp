// A drop cap over three lines, composed through the loaded libtq.so with real fonts and read back
// from the host's wax lines: its size, its baseline and ink against the text's lines, the lines
// beside it and after it, and the left-edge and descender options. The expected values come from
// HarfBuzz and FreeType, read here independently of the host.

#include "support/LoadedModuleFixture.h"

#include "IParagraphComposer.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include <hb-ot.h>
#include <hb.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr const char* kSerifPath = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
constexpr double kSize = 12.0;
constexpr double kLeading = 14.4;
constexpr uint32_t kDropCapRunFlags = 433;
constexpr double kColumnLeft = 50.0;

const char16_t kText[] =
    u" the composer sets a paragraph as a whole, weighing every place where a line may end and the cost "
    u"of the lines between them, and keeps the sequence whose total cost is lowest. The lines beside "
    u"the drop cap start after it, and the lines below it return to the column edge.\r";

// FreeType's exact ink box of a character in font units, y up, and HarfBuzz's metrics.
struct FontFacts {
    FontFacts() {
        FT_Init_FreeType(&library);
        FT_New_Face(library, kSerifPath, 0, &face);
        hb_blob_t* blob = hb_blob_create_from_file(kSerifPath);
        hb_face_t* hbFace = hb_face_create(blob, 0);
        hb = hb_font_create(hbFace);  // at a scale of one font unit
        hb_face_destroy(hbFace);
        hb_blob_destroy(blob);
    }
    ~FontFacts() {
        hb_font_destroy(hb);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    double Upem() const { return face->units_per_EM; }
    // Per point of size.
    double Metric(hb_ot_metrics_tag_t tag) const {
        hb_position_t v = 0;
        hb_ot_metrics_get_position_with_fallback(hb, tag, &v);
        return v / Upem();
    }
    FT_BBox Ink(char32_t c) const {
        FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_SCALE);
        FT_BBox box;
        FT_Outline_Get_BBox(&face->glyph->outline, &box);
        return box;
    }
    double Advance(char32_t c) const {
        hb_codepoint_t g = 0;
        hb_font_get_nominal_glyph(hb, c, &g);
        return hb_font_get_glyph_h_advance(hb, g) / Upem();
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
};

// The drop cap's run on the first line: its size, pen x and y below the line's baseline.
struct DropRun {
    double size = 0.0, x = 0.0, y = 0.0;
    bool found = false;
};

class DropCap : public tqtest::LoadedModuleFixture {
protected:
    // A column of the frame chain: top, height and width, at the column left.
    host::Frame& AddFrame(double top, double height, double width = 300.0) {
        host::Frame& f = doc.NewFrame(page, host::Rect{top, kColumnLeft, top + height, kColumnLeft + width}, 1, 0.0);
        doc.AddToChain(story, f);
        frames.push_back(&f);
        return f;
    }
    void TearDown() override {
        for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message << " " << a.file << ":" << a.line;
        story.SetText(u"", nullptr, nullptr);
        if (style) style->Release();
        if (plain) plain->Release();
        LoadedModuleFixture::TearDown();
    }

    // DejaVu Serif 12 on a leading of 14.4, unhyphenated, with a drop cap over three lines.
    static host::attributes::TextAttributes Values(uint32_t options, double leftIndent, double firstLineIndent) {
        host::attributes::TextAttributes values;
        values.leftIndent = leftIndent;
        values.firstLineIndent = firstLineIndent;
        values.fontFamily = "DejaVu Serif";
        values.pointSize = kSize;
        values.autoLeading = false;
        values.leading = kLeading;
        values.alignment = 0;
        values.hyphenationMode = 0;
        values.dropCapCharacters = 1;
        values.dropCapLines = 3;
        values.dropCapOptions = options;
        return values;
    }
    // The paragraph with a drop cap of its first character (in one column 300 points wide and 500
    // high unless the test made its frames); with `plainAfter` a paragraph without one follows.
    void Compose(char16_t first, uint32_t options, double leftIndent = 0.0, double firstLineIndent = 0.0,
                 bool plainAfter = false) {
        Compose(std::u16string(1, first) + kText, Values(options, leftIndent, firstLineIndent), plainAfter);
    }
    void Compose(const std::u16string& paragraph, const host::attributes::TextAttributes& values,
                 bool plainAfter = false, const char* composerName = "TQ Composer") {
        if (frames.empty()) AddFrame(100.0, 500.0);
        style = host::attributes::AttributeSet::Create(values, doc.GetDataBase());
        IVXUnknown* s = static_cast<IDrawingStyleAttributes*>(style);
        story.SetText(plainAfter ? paragraph + paragraph : paragraph, s, s);
        if (plainAfter) {
            host::attributes::TextAttributes without = values;
            without.dropCapCharacters = without.dropCapLines = 0;
            plain = host::attributes::AttributeSet::Create(without, doc.GetDataBase());
            const auto at = static_cast<int32_t>(paragraph.size());
            story.SetParagraphAttributes(at, at, static_cast<IDrawingStyleAttributes*>(plain));
        }
        InterfacePtr<IParagraphComposer> composer(host::CreateComposer(composerName));
        ASSERT_TRUE(composer);
        result = host::FlowStory(doc, story, composer.get(), {}, 0);
    }
    const std::vector<host::WaxLineRef>& Lines() { return doc.GetChain(story)->lines; }
    DropRun FirstLineDropRun() {
        DropRun out;
        const host::WaxLine& line = *Lines().front();
        for (int32_t r = 0; r < line.runs.Count(); ++r) {
            IWaxRun* run = line.runs.At(r);
            InterfacePtr<IWaxRunFlags> flags(run, IID_IWAXRUNFLAGS);
            if (!flags || flags->Get() != kDropCapRunFlags) continue;
            InterfacePtr<IWaxDrawingAttributes> drawing(run, IID_IWAXDRAWINGATTRIBUTES);
            out.size = drawing ? ToDouble(drawing->GetPointSize()) : 0.0;
            out.x = ToDouble(run->GetX());
            out.y = ToDouble(run->GetY());
            out.found = true;
            break;
        }
        return out;
    }

    FontFacts font;
    host::Document doc{"drop cap"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    std::vector<host::Frame*> frames;
    host::attributes::AttributeSet* style = nullptr;
    host::attributes::AttributeSet* plain = nullptr;
    host::FlowResult result;
};

TEST_F(DropCap, SpansThreeLinesFromTheCapHeightToTheThirdBaseline) {
    const double c = font.Metric(HB_OT_METRICS_TAG_CAP_HEIGHT);
    const char16_t letter = u'H';
    Compose(letter, 0);
    ASSERT_TRUE(result.complete);
    const auto& lines = Lines();
    ASSERT_GE(lines.size(), 5u);
    const DropRun drop = FirstLineDropRun();
    ASSERT_TRUE(drop.found);

    // The size S at which the capital height spans two leadings and the text's capital height.
    EXPECT_NEAR(drop.size * c, 2 * kLeading + kSize * c, 1e-6);
    // It stands on the third line's baseline.
    EXPECT_NEAR(lines[0]->y + drop.y, lines[2]->y, 1e-6);
    // Its ink top meets the first line's capital height; the font declares its capital height
    // (OS/2) 2 units below the flat top of H, and the drop cap's ink stands above it by as much at
    // its size.
    const FT_BBox h = font.Ink(letter);
    const double overshoot = h.yMax / font.Upem() - c;
    EXPECT_NEAR(overshoot * font.Upem(), 2.0, 1e-9);
    EXPECT_NEAR(lines[0]->y + drop.y - h.yMax / font.Upem() * drop.size,
                lines[0]->y - kSize * c - overshoot * drop.size, 1e-6);

    // Lines 1 to 3 start where its advance ends; line 4 at the column edge.
    const double advance = font.Advance(letter) * drop.size;
    const double edge = lines[3]->segments.front().left;
    for (int k = 1; k < 3; ++k) EXPECT_NEAR(lines[k]->segments.front().left - edge, advance, 1e-3) << k;
    ASSERT_EQ(lines[0]->segments.size(), 2u);
    EXPECT_NEAR(lines[0]->segments[1].left, advance, 1e-3);
    EXPECT_NEAR(edge, lines[4]->segments.front().left, 1e-9);
    EXPECT_EQ(lines[3]->segments.size(), 1u);
}

TEST_F(DropCap, AlignLeftEdgeSetsTheInkAtTheColumnEdge) {
    Compose(u'T', 0x1);
    ASSERT_TRUE(result.complete);
    const DropRun drop = FirstLineDropRun();
    ASSERT_TRUE(drop.found);
    const FT_BBox t = font.Ink(U'T');
    ASSERT_GT(t.xMin, 0);  // T's ink starts right of its origin
    EXPECT_NEAR(drop.x + t.xMin / font.Upem() * drop.size, 0.0, 1e-3);
}

TEST_F(DropCap, FitDescendersEndsTheInkAtTheTextsDescent) {
    Compose(u'Q', 0x2);
    ASSERT_TRUE(result.complete);
    const auto& lines = Lines();
    const DropRun drop = FirstLineDropRun();
    ASSERT_TRUE(drop.found);
    const FT_BBox q = font.Ink(U'Q');
    const double descent = -font.Metric(HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER) * kSize;
    const double inkBottom = lines[0]->y + drop.y - q.yMin / font.Upem() * drop.size;
    EXPECT_NEAR(inkBottom, lines[2]->y + descent, 1e-3);
    // Without the option the tail of Q reaches further down.
    const double c = font.Metric(HB_OT_METRICS_TAG_CAP_HEIGHT);
    EXPECT_LT(drop.size * c, 2 * kLeading + kSize * c);
}

// Where the frame puts the drop cap: the lines beside it start where it ends, however the frame
// or the indents move it, and a frame that never offers room ends the search.
TEST_F(DropCap, PlainColumnSetsTheFirstLineWhereTextWithoutADropCapStands) {
    Compose(u'T', 0);
    ASSERT_TRUE(result.complete);
    const auto& lines = Lines();
    const double advance = font.Advance(U'T') * FirstLineDropRun().size;
    // The first baseline lies one ascent below the column's top, as without a drop cap.
    EXPECT_NEAR(lines[0]->y, 100.0 + font.Metric(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER) * kSize, 1e-3);
    EXPECT_NEAR(lines[1]->segments.front().left, kColumnLeft + advance, 1e-3);
}

TEST_F(DropCap, HangingIndentPlacesItAtTheLeftIndentLessTheHang) {
    Compose(u'T', 0, 10.0, -6.0);
    ASSERT_TRUE(result.complete);
    const auto& lines = Lines();
    const double advance = font.Advance(U'T') * FirstLineDropRun().size;
    EXPECT_NEAR(lines[0]->segments.front().left, kColumnLeft + 4.0, 1e-3);
    EXPECT_NEAR(lines[1]->segments.front().left, kColumnLeft + 4.0 + advance, 1e-3);
    EXPECT_NEAR(lines[2]->segments.front().left, kColumnLeft + 4.0 + advance, 1e-3);
}

TEST_F(DropCap, AWrapAcrossTheLastDropCapLineMovesTheParagraphBelowIt) {
    AddFrame(100.0, 500.0);
    // Across the whole column where the drop cap's third line would stand.
    page.wraps.push_back({host::Rect{128.0, 0.0, 138.0, 600.0}, 0.0});
    Compose(u'T', 0);
    ASSERT_TRUE(result.complete);
    const auto& lines = Lines();
    const double ascent = font.Metric(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER) * kSize;
    // The drop cap's top stands below the wrap, so the whole drop cap is clear of it.
    const DropRun drop = FirstLineDropRun();
    EXPECT_GE(lines[0]->y - ascent, 138.0 - 1e-6);
    EXPECT_NEAR(lines[0]->y + drop.y, lines[2]->y, 1e-6);
    EXPECT_GT(lines[1]->segments.front().left, kColumnLeft);
}

TEST_F(DropCap, AColumnTooShortMovesItToTheNextColumnsTop) {
    AddFrame(100.0, 30.0);
    host::Frame& second = AddFrame(300.0, 300.0);
    Compose(u'T', 0);
    ASSERT_TRUE(result.complete);
    const auto& lines = Lines();
    EXPECT_EQ(lines[0]->parcelKey, second.GetParcels().front().key);
    EXPECT_NEAR(lines[0]->y, 300.0 + font.Metric(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER) * kSize, 1e-3);
}

TEST_F(DropCap, WiderThanItsColumnEndsWithFiniteLines) {
    AddFrame(100.0, 300.0, 30.0);
    Compose(u'W', 0);
    const auto& lines = Lines();
    ASSERT_FALSE(lines.empty());
    for (const host::WaxLineRef& line : lines) {
        EXPECT_TRUE(std::isfinite(line->y));
        for (const host::WaxSegment& s : line->segments) EXPECT_TRUE(std::isfinite(s.left) && std::isfinite(s.width));
    }
}


TEST_F(DropCap, TheNextParagraphWithoutADropCapKeepsItsLinesWhole) {
    Compose(u'T', 0, 0.0, 0.0, true);
    ASSERT_TRUE(result.complete);
    const auto& lines = Lines();
    const int32_t second = static_cast<int32_t>(std::u16string(kText).size()) + 1;
    size_t first = 0;
    while (first < lines.size() && lines[first]->textStart < second) ++first;
    ASSERT_LT(first + 3, lines.size());
    for (size_t k = first; k < first + 3; ++k) {
        EXPECT_EQ(lines[k]->segments.size(), 1u) << k;
        EXPECT_NEAR(lines[k]->segments.front().left, lines.back()->segments.front().left, 1e-9) << k;
    }
}

TEST_F(DropCap, TheJapaneseComposerSetsAnIdeographOverThreeLines) {
    host::attributes::TextAttributes values = Values(0, 0.0, 0.0);
    values.fontFamily = "IPAMincho";
    values.fontStyle = "Regular";
    values.leading = 18.0;
    Compose(u"吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
            u"ニャーニャー泣いていた事だけは記憶している。\r",
            values, false, "TQ Composer J");
    // What the Japanese wax runs do not place yet asserts; the drop cap itself does not.
    for (const auto& a : TakeAssertions())
        EXPECT_EQ(a.message.find("Context_Dropcap"), std::string::npos) << a.message;
    ASSERT_TRUE(result.complete);
    const auto& lines = Lines();
    ASSERT_GE(lines.size(), 4u);
    const double beside = lines[1]->segments.front().left;
    EXPECT_GT(beside, lines[3]->segments.front().left + 12.0);
    EXPECT_DOUBLE_EQ(lines[2]->segments.front().left, beside);
    EXPECT_TRUE(FirstLineDropRun().found);
}

TEST_F(DropCap, ASpaceAskedForIsSetAsANoBreakSpaceAndOneAfterItIsTakenWithoutWidth) {
    // "A " then the text: asked for one character the drop cap takes the space after A as well,
    // set as an ordinary space that ends it; asked for two, the space is its own, a no-break space
    // as wide as the drop cap's size makes it.
    for (int32_t asked : {1, 2}) {
        host::attributes::TextAttributes values = Values(0, 0.0, 0.0);
        values.dropCapCharacters = static_cast<int16_t>(asked);
        story.SetText(u"", nullptr, nullptr);
        doc.GetChain(story)->lines.clear();
        if (style) style->Release();
        Compose(std::u16string(u"A") + kText, values);  // the text starts with its space
        ASSERT_TRUE(result.complete);
        const auto& lines = Lines();
        const double size = FirstLineDropRun().size;
        ASSERT_GE(lines[0]->segments.size(), 2u);
        EXPECT_EQ(lines[0]->segments[0].characters, 2u) << asked;
        const double expected = (font.Advance(U'A') + (asked == 2 ? font.Advance(U'\u00A0') : 0.0)) * size;
        EXPECT_NEAR(lines[1]->segments.front().left - lines[3]->segments.front().left, expected, 1e-3) << asked;
    }
}

TEST_F(DropCap, ATabFirstReachesTheNextTabStop) {
    Compose(std::u16string(u"\tA") + kText, Values(0, 0.0, 0.0));
    ASSERT_TRUE(result.complete);
    const auto& lines = Lines();
    // The paragraph's default tab stops stand every 36 points.
    EXPECT_NEAR(lines[1]->segments.front().left - lines[3]->segments.front().left, 36.0, 1e-3);
}

// A graphic as the drop cap's character: its run is a drop cap's run standing on the third
// line's baseline (the drop cap's offset below the first line's, plus its baseline value).
TEST_F(DropCap, AGraphicOpeningItIsADropCapRunOnTheThirdBaseline) {
    AddFrame(100.0, 500.0);
    style = host::attributes::AttributeSet::Create(Values(0, 0.0, 0.0), doc.GetDataBase());
    IVXUnknown* s = static_cast<IDrawingStyleAttributes*>(style);
    story.SetText(u"\uFFFC" + std::u16string(kText), s, s);
    const host::InlineGraphic& graphic = doc.NewInlineGraphic(story, 0, 24.0, 30.0);
    InterfacePtr<IParagraphComposer> composer(host::CreateComposer("TQ Composer"));
    ASSERT_TRUE(composer);
    result = host::FlowStory(doc, story, composer.get(), {}, 0);
    ASSERT_TRUE(result.complete);
    const auto& lines = Lines();
    ASSERT_GE(lines.size(), 3u);
    IWaxRun* object = nullptr;
    for (int32_t r = 0; r < lines[0]->runs.Count(); ++r)
        if (lines[0]->runs.At(r)->GetRunClass() == kWaxInlineObjectRunClass) object = lines[0]->runs.At(r);
    ASSERT_NE(object, nullptr);
    InterfacePtr<IWaxRunFlags> flags(object, IID_IWAXRUNFLAGS);
    ASSERT_TRUE(flags);
    EXPECT_EQ(flags->Get(), kDropCapRunFlags);
    EXPECT_NEAR(lines[0]->y + ToDouble(object->GetY()), lines[2]->y, 1e-6);
    InterfacePtr<IWaxRunObject> reference(object, IID_IWAXRUNOBJECT);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->GetObject().GetUID(), graphic.uid);
}

}  // namespace

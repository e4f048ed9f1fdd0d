// A frame whose text runs vertically, set by the Japanese composers of the loaded libtq.so: its
// lines run down the column (the frame's height is their measure) and follow one another
// leftwards from its right edge a leading apart; the renderer stands the upright glyphs on the
// page and turns a tate-chu-yoko group's digits back to horizontal.

#include "support/LoadedModuleFixture.h"

#include "IParagraphComposer.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/LineSpace.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"
#include "render/WaxRenderer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 0.000488;
constexpr double kSize = 10.0;
constexpr double kLeading = 20.0;
constexpr double kPixels = 2.0;  // pixels a point in the pictures drawn

class VerticalFrame : public tqtest::LoadedModuleFixture {
protected:
    void SetUp() override {
        LoadedModuleFixture::SetUp();
        frame.vertical = true;
        doc.AddToChain(story, frame);
    }
    void TearDown() override {
        story.SetText(u"", nullptr, nullptr);
        for (auto* s : made) s->Release();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        LoadedModuleFixture::TearDown();
    }
    IVXUnknown* Style(bool tateChuYoko = false, double size = kSize) {
        host::attributes::TextAttributes v;
        v.fontFamily = "IPAMincho";
        v.fontStyle = "Regular";
        v.pointSize = size;
        v.autoLeading = false;
        v.leading = kLeading;
        v.alignment = 0;
        v.skipGridSpacing = tateChuYoko;
        made.push_back(host::attributes::AttributeSet::Create(v, doc.GetDataBase()));
        return static_cast<IDrawingStyleAttributes*>(made.back());
    }
    host::FlowResult Flow(const char* composerName) { return FlowWith(doc, story, composerName); }
    const std::vector<host::WaxLineRef>& Lines() { return doc.GetChain(story)->lines; }
    // Where the line's baseline stands on the page: the left edge of its em box.
    double PageX(const host::WaxLine& line) { return host::LineToPage(&frame, line.Segment(0).left, line.y).x; }
    // Every glyph's cell top on the page: its pen along the line.
    std::vector<double> GlyphTops(const host::WaxLine& line) {
        std::vector<double> out;
        for (int32_t r = 0; r < line.runs.Count(); ++r) {
            IWaxRun* run = line.runs.At(r);
            double along = line.Segment(0).left + ToDouble(run->GetX());
            if (const auto* glyphs = host::GlyphsOf(run)) {
                for (const host::WaxGlyph& g : *glyphs) {
                    if (g.glyph != 0xFFFFFFFF) out.push_back(host::LineToPage(&frame, along, line.y).y);
                    along += g.advance;
                }
            }
        }
        return out;
    }
    void ExpectOnlyKnownSeams() {
        for (const auto& a : TakeAssertions())
            ADD_FAILURE() << a.message;
    }
    // The frame drawn as a PNG, read back.
    cairo_surface_t* Draw() {
        std::filesystem::create_directories(dir);
        const std::string path = (dir / "frame.png").string();
        EXPECT_TRUE(host::RenderFramePNG(doc, frame, path, kPixels).ok);
        return cairo_image_surface_create_from_png(path.c_str());
    }

    host::Document doc{"vertical"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    // 200 wide and 120 high: lines of twelve characters at 10 points.
    host::Frame& frame = doc.NewFrame(page, host::Rect{50, 100, 170, 300}, 1, 0.0);
    std::vector<host::attributes::AttributeSet*> made;
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("tq-vertical-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// Thirty ideographs: two full lines of twelve and one of six.
const std::u16string kThirty = std::u16string(30, u'\u6C34') + u"\r";

TEST_F(VerticalFrame, LinesRunDownTheColumnAndStepLeftFromTheRightEdge) {
    for (const char* composer : {"TQ Composer J", "TQ Single J"}) {
        SCOPED_TRACE(composer);
        IVXUnknown* style = Style();
        story.SetText(kThirty, style, style);
        const host::FlowResult flow = Flow(composer);
        ASSERT_TRUE(flow.complete);
        EXPECT_FALSE(flow.overset);
        ASSERT_EQ(Lines().size(), 3u);
        const host::Rect& b = frame.GetBounds();
        std::vector<uint32_t> counts;
        for (size_t k = 0; k < Lines().size(); ++k) {
            const host::WaxLine& line = *Lines()[k];
            counts.push_back(line.characters);
            // The band is the column's height.
            EXPECT_NEAR(line.Segment(0).width, b.Height(), kTolerance) << k;
            // A leading apart, right to left; the first line's em box at the right edge.
            if (k == 0) {
                EXPECT_LE(PageX(line) + kSize, b.right + kTolerance);
                EXPECT_GT(PageX(line), b.right - kLeading);
            } else {
                EXPECT_NEAR(PageX(*Lines()[k - 1]) - PageX(line), kLeading, kTolerance) << k;
            }
            // The glyphs run down the line, one em apart, within the frame's height.
            const std::vector<double> tops = GlyphTops(line);
            ASSERT_FALSE(tops.empty());
            EXPECT_NEAR(tops.front(), b.top, kTolerance);
            for (size_t g = 1; g < tops.size(); ++g) EXPECT_NEAR(tops[g] - tops[g - 1], kSize, kTolerance);
            EXPECT_LE(tops.back() + kSize, b.bottom + kTolerance);
        }
        EXPECT_EQ(counts, (std::vector<uint32_t>{12, 12, 7}));  // the last holds the paragraph end
        ExpectOnlyKnownSeams();
    }
}

TEST_F(VerticalFrame, AFrameOfTwoColumnsFillsThemRightToLeft) {
    // The frame's 200 points across held in two columns of 90 with a gutter of 20, each of five
    // lines of twelve a leading apart; 84 characters fill the right column and go on in the left.
    host::Frame& columns = doc.NewFrame(page, host::Rect{300, 100, 420, 300}, 2, 20.0);
    columns.vertical = true;
    host::Story& text = doc.NewStory();
    doc.AddToChain(text, columns);
    for (const char* composer : {"TQ Composer J", "TQ Single J"}) {
        SCOPED_TRACE(composer);
        IVXUnknown* style = Style();
        text.SetText(std::u16string(84, u'\u6C34') + u"\r", style, style);
        ASSERT_TRUE(FlowWith(doc, text, composer).complete);
        const auto& lines = doc.GetChain(text)->lines;
        ASSERT_EQ(lines.size(), 7u);
        const std::vector<host::Parcel>& parcels = columns.GetParcels();
        ASSERT_EQ(parcels.size(), 2u);
        const host::Parcel& left = parcels[0];
        const host::Parcel& right = parcels[1];
        ASSERT_GT(right.bounds.left, left.bounds.left);
        for (size_t k = 0; k < lines.size(); ++k) {
            const host::WaxLine& line = *lines[k];
            const host::Parcel& column = k < 5 ? right : left;
            EXPECT_EQ(line.parcelKey, column.key) << k;
            const double x = host::LineToPage(&columns, line.Segment(0).left, line.y).x;
            EXPECT_GE(x, column.bounds.left - kTolerance) << k;
            EXPECT_LE(x + kSize, column.bounds.right + kTolerance) << k;
            if (k == 0 || k == 5) {
                EXPECT_NEAR(x + kSize, column.bounds.right, kTolerance) << "a column's first line at its right edge";
            } else {
                const host::WaxLine& before = *lines[k - 1];
                EXPECT_NEAR(host::LineToPage(&columns, before.Segment(0).left, before.y).x - x, kLeading, kTolerance) << k;
            }
        }
        text.SetText(u"", nullptr, nullptr);
        ExpectOnlyKnownSeams();
    }
}

TEST_F(VerticalFrame, AWrapShortensTheLinesThatCrossIt) {
    // A picture over the top 40 points of the frame's right 30 points: the first lines start
    // below it, the lines left of it run the column's whole height.
    page.wraps.push_back({host::Rect{50, 270, 90, 310}, 0.0});
    IVXUnknown* style = Style();
    story.SetText(kThirty, style, style);
    ASSERT_TRUE(Flow("TQ Composer J").complete);
    ASSERT_GE(Lines().size(), 3u);
    const host::WaxLine& first = *Lines()[0];
    EXPECT_NEAR(host::LineToPage(&frame, first.Segment(0).left, first.y).y, 90.0, kTolerance);
    EXPECT_NEAR(first.Segment(0).width, 80.0, kTolerance);
    EXPECT_EQ(first.characters, 8u);
    const host::WaxLine& last = *Lines().back();
    EXPECT_LT(PageX(last), 270.0);
    EXPECT_NEAR(last.Segment(0).width, frame.GetBounds().Height(), kTolerance);
    ExpectOnlyKnownSeams();
}

TEST_F(VerticalFrame, UprightGlyphsStandOnThePageInTheirColumns) {
    // Two lines of katakana ni, two horizontal strokes: upright, each glyph's ink is two short
    // wide bars, so few rows of the column carry ink; a glyph left lying along the line would ink
    // nearly every row of its cell.
    IVXUnknown* style = Style();
    story.SetText(std::u16string(20, u'\u30CB') + u"\r", style, style);
    ASSERT_TRUE(Flow("TQ Composer J").complete);
    ASSERT_EQ(Lines().size(), 2u);
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> picture(Draw(), &cairo_surface_destroy);
    cairo_surface_t* png = picture.get();
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    const int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    auto inked = [&](int x, int y) {
        const auto* p = reinterpret_cast<const uint32_t*>(data + y * stride) + x;
        return ((*p >> 8) & 0xFF) < 128;  // dark green channel: glyph ink, not the frame's grey
    };
    // The rows that carry ink, and the ink's left and right ends (the frame's left edge is x 0).
    std::vector<int> rowsWithInk;
    int inkLeft = w, inkRight = -1;
    for (int y = 2; y < h - 2; ++y) {
        bool any = false;
        for (int x = 2; x < w - 2; ++x) {
            if (!inked(x, y)) continue;
            any = true;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
        }
        if (any) rowsWithInk.push_back(y);
    }
    ASSERT_FALSE(rowsWithInk.empty());
    // Two columns at the right: the first line's em box ends at the frame's right edge, the
    // second stands a leading to its left.
    const int em = static_cast<int>(kSize * kPixels), leading = static_cast<int>(kLeading * kPixels);
    EXPECT_GT(inkRight, w - em);
    EXPECT_GT(inkLeft, w - em - leading - 2);
    EXPECT_LT(inkLeft, w - leading);
    // Twelve glyphs down the first line, each two bars a few pixels high; lying along the line
    // each would ink most of its cell's rows.
    EXPECT_LT(rowsWithInk.size(), static_cast<size_t>(12 * em / 3));
    EXPECT_GT(rowsWithInk.back() - rowsWithInk.front(), 10 * em);
    ExpectOnlyKnownSeams();
}

TEST_F(VerticalFrame, ATateChuYokoDateStandsUprightAcrossItsLine) {
    // "Reiwa 12 nen": the digits of the year set tate-chu-yoko.
    IVXUnknown* plain = Style();
    story.SetText(u"\u4EE4\u548C12\u5E74\r", plain, plain);
    story.SetCharacterAttributes(2, 2, Style(true));
    ASSERT_TRUE(Flow("TQ Composer J").complete);
    ASSERT_EQ(Lines().size(), 1u);
    const host::WaxLine& line = *Lines()[0];
    IWaxRun* group = nullptr;
    for (int32_t r = 0; r < line.runs.Count(); ++r)
        if (line.runs.At(r)->GetRunClass() == kWaxTateChuYokoClass) group = line.runs.At(r);
    ASSERT_TRUE(group);
    // The group's matrix followed by the frame's turn onto the page leaves the digits as they
    // are set in horizontal text: upright, left to right.
    const VXMatrix g = group->GetMatrix();
    const host::LineSpaceMatrix t = host::LineSpaceToPage(&frame);
    const double a = ToDouble(g[0]), b = ToDouble(g[1]), c = ToDouble(g[2]), d = ToDouble(g[3]);
    EXPECT_NEAR(t.xx * a + t.xy * b, 1.0, 1e-9);
    EXPECT_NEAR(t.yx * a + t.yy * b, 0.0, 1e-9);
    EXPECT_NEAR(t.xx * c + t.xy * d, 0.0, 1e-9);
    EXPECT_NEAR(t.yx * c + t.yy * d, 1.0, 1e-9);
    // The digits lie across the line, within its em box; the group stands in the third cell, after
    // the two ideographs before it. Its matrix carries its start along the line, so it is
    // drawn from the line's origin.
    InterfacePtr<IWaxRunCollection> children(group, IID_IWAXRUNCOLLECTION);
    ASSERT_TRUE(children);
    ASSERT_EQ(children->Count(), 1);
    IWaxRun* digits = children->GetRun(0);
    const double gx = line.Segment(0).left;
    const double gy = line.y + ToDouble(group->GetY());
    auto onPage = [&](double x, double y) {  // a point of the group's own space on the page
        return host::LineToPage(&frame, gx + a * x + c * y + ToDouble(g[4]), gy + b * x + d * y + ToDouble(g[5]));
    };
    double width = 0.0;
    for (const host::WaxGlyph& glyph : *host::GlyphsOf(digits)) width += glyph.advance;
    const host::PagePoint start = onPage(ToDouble(digits->GetX()), ToDouble(digits->GetY()));
    const host::PagePoint end = onPage(ToDouble(digits->GetX()) + width, ToDouble(digits->GetY()));
    EXPECT_NEAR(end.y, start.y, 1e-9) << "the digits' baseline is horizontal on the page";
    EXPECT_NEAR(end.x - start.x, width, 1e-9);
    EXPECT_GE(start.x, PageX(line) - kTolerance);
    EXPECT_LE(end.x, PageX(line) + kSize + kTolerance);
    EXPECT_NEAR((start.x + end.x) / 2.0, PageX(line) + kSize / 2.0, kTolerance) << "centred across the line";
    EXPECT_GT(start.y, frame.GetBounds().top + 2 * kSize - kTolerance);
    EXPECT_LT(start.y, frame.GetBounds().top + 3 * kSize + kTolerance);
    ExpectOnlyKnownSeams();
}

}  // namespace

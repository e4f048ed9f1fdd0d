// The picture of a frame: hand-built wax runs on a line of a story in the frame, drawn to PNG
// and PDF. A smoke test: the files exist, have the frame's size and show ink where the glyphs
// stand; pixels are not compared.

#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "VXObjectModel.h"
#include "attributes/AttributeSet.h"
#include "core/Session.h"
#include "fonts/FontFace.h"
#include "layout/Document.h"
#include "layout/WaxLine.h"
#include "render/WaxRenderer.h"

#include "support/AssertionCapture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct WaxRender : AssertionCapture {
    host::SessionScope session;
    host::Document doc{"render"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Frame& frame = doc.NewFrame(page, host::Rect{100, 50, 200, 250}, 2, 10.0);
    // One folder per test and process: CTest runs the tests of this fixture side by side, and each
    // removes its folder when it ends.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("tq-render-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override {
        AssertionCapture::SetUp();
        doc.AddToChain(story, frame);
        story.SetText(u"Hello wax\r", nullptr, nullptr);
        std::filesystem::create_directories(dir);
        // One line in the first column, its baseline 20 points below the frame's top, set from
        // 5 points inside the column.
        InterfacePtr<IDrawingStyleAttributes> style(host::attributes::AttributeSet::Create());
        auto face = host::attributes::AttributeSet::From(style.get())->Face();
        ASSERT_TRUE(face);
        std::vector<VXGlyphPosition> records;
        float x = 0.0f;
        for (char16_t c : std::u16string(u"Hello wax")) {
            const uint32_t glyph = face->GlyphForChar(c);
            records.push_back({glyph, x, 0.0f});
            x += static_cast<float>(face->Advance(glyph, false) * 12.0);
        }
        records.push_back({0xFFFFFFFF, x, 0.0f});
        records.push_back({0, x + 4.0f, 0.0f});
        InterfacePtr<IWaxRun> run(static_cast<IWaxRun*>(
            CreateObject(kWaxGlyphRunClass, IID_IWAXRUN, GetObjectModelInstance())));
        ASSERT_TRUE(run);
        InterfacePtr<IWaxDrawingAttributes> drawing(run, IID_IWAXDRAWINGATTRIBUTES);
        drawing->FillFromStyle(style.get(), 0);
        run->ApplyStyle(style.get());
        run->SetX(5.0);
        InterfacePtr<IWaxGlyphData> data(run, IID_IWAXGLYPHDATA);
        data->AppendGlyphs(records.data(), static_cast<int32_t>(records.size()) - 1, nullptr);
        host::WaxLineRef line(new host::WaxLine());
        line->characters = 10;
        line->parcelKey = frame.GetParcels()[0].key;
        line->y = 120.0;
        line->SetSegmentLeft(50.0, 0);
        line->SetSegmentWidth(95.0, 0);
        line->Append(run.get());
        line->Finish();
        doc.GetChain(story)->lines.push_back(line);
    }
    void TearDown() override {
        if (!std::getenv("TQ_KEEP_PICTURES")) std::filesystem::remove_all(dir);
        AssertionCapture::TearDown();
    }
};

// Pixels darker than the faint frame, in [x0, x1) x [y0, y1).
int Ink(cairo_surface_t* image, int x0, int y0, int x1, int y1) {
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* pixels = cairo_image_surface_get_data(image);
    int ink = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto* p = reinterpret_cast<const uint32_t*>(pixels + y * stride) + x;
            if (((*p >> 8) & 0xFF) < 100) ++ink;
        }
    return ink;
}

TEST_F(WaxRender, APngOfTheFramesSizeShowsTheGlyphsOfItsLines) {
    const std::string png = (dir / "frame.png").string();
    host::RenderResult result = host::RenderFramePNG(doc, frame, png, 2.0);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.lines, 1);
    EXPECT_EQ(result.glyphs, 9);  // the line end draws nothing
    ASSERT_TRUE(std::filesystem::exists(png));
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), 400);
    EXPECT_EQ(cairo_image_surface_get_height(image), 200);
    // Ink between the line's cap height and its baseline, from where the run starts; none
    // below the line.
    EXPECT_GT(Ink(image, 10, 20, 200, 40), 200);
    EXPECT_EQ(Ink(image, 0, 60, 400, 200), 0);
    cairo_surface_destroy(image);
}

// A glyph's own transform replaces the run's glyph matrix (here three times the size) and its
// offset moves it (here 20 points down); the other glyphs stay as they were.
TEST_F(WaxRender, AGlyphTransformScalesAndMovesThatGlyph) {
    host::WaxLine& line = *doc.GetChain(story)->lines[0];
    IWaxRun* run = line.runs.At(0);
    InterfacePtr<IWaxGlyphData> data(run, IID_IWAXGLYPHDATA);
    InterfacePtr<IWaxDrawingAttributes> drawing(run, IID_IWAXDRAWINGATTRIBUTES);
    const VXMatrix m = drawing->GetMatrix();
    data->SetGlyphTransform(0, VXMatrix(m[0] * 3.0, m[1], m[2], m[3] * 3.0, 0.0, 0.0), 0.0, 20.0);
    const std::string png = (dir / "transform.png").string();
    ASSERT_TRUE(host::RenderFramePNG(doc, frame, png, 2.0).ok);
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    // The 'H', 36 points high, stands on a baseline 20 points lower (y 80 px); the rest of the
    // line is where it was.
    EXPECT_GT(Ink(image, 10, 40, 60, 80), 400) << "the large glyph below the line";
    EXPECT_EQ(Ink(image, 10, 84, 400, 200), 0);
    EXPECT_GT(Ink(image, 60, 20, 200, 40), 150) << "the other glyphs";
    cairo_surface_destroy(image);
}

// The first and last columns with ink in the line's band (rows 20 to 40), or -1.
std::pair<int, int> InkColumns(cairo_surface_t* image) {
    int first = -1, last = -1;
    for (int x = 0; x < cairo_image_surface_get_width(image); ++x)
        if (Ink(image, x, 20, x + 1, 40) > 0) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

// A glyph's offset is the room before it inside its advance: the glyph is drawn that far from
// its pen (a trimmed opening bracket, offset below 0, before it), the glyphs after it keep their
// pens, and a run of offsets 0 draws as the pens say.
TEST_F(WaxRender, AGlyphIsDrawnAtItsPenPlusItsOffset) {
    auto columns = [&](const char* name) {
        const std::string png = (dir / name).string();
        EXPECT_TRUE(host::RenderFramePNG(doc, frame, png, 2.0).ok);
        cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
        EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
        const std::pair<int, int> ink = InkColumns(image);
        const int total = Ink(image, 0, 0, cairo_image_surface_get_width(image), 100);
        cairo_surface_destroy(image);
        return std::make_pair(ink, total);
    };
    const auto [plain, plainInk] = columns("plain.png");
    ASSERT_GE(plain.first, 0);
    InterfacePtr<IWaxGlyphData> data(doc.GetChain(story)->lines[0]->runs.At(0), IID_IWAXGLYPHDATA);
    ASSERT_EQ(data->GetOffset(0), 0.0f);
    data->SetOffset(0, -4.0f);  // the 'H' 4 points before its pen
    data->SetOffset(8, 6.0f);   // the 'x' 6 points after its pen
    const auto [moved, movedInk] = columns("offsets.png");
    EXPECT_NEAR(moved.first, plain.first - 8, 1);
    EXPECT_NEAR(moved.second, plain.second + 12, 1);
    EXPECT_NEAR(movedInk, plainInk, plainInk / 20) << "the same glyphs, only moved";
}

TEST_F(WaxRender, APdfOfTheFrameIsWritten) {
    const std::string pdf = (dir / "frame.pdf").string();
    host::RenderResult result = host::RenderFramePDF(doc, frame, pdf);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.width, 200);
    EXPECT_EQ(result.height, 100);
    std::ifstream in(pdf, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
}

}  // namespace

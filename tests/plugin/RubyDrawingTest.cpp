// Ruby of real stories set by the loaded module's Japanese composer and read back from the ruby
// data it hangs on the host's wax runs: one data object per segment, HarfBuzz's glyphs and
// advances at the ruby size, the segments of vertical ruby with their upright groups, the squeeze
// of a group wider than the font's box, which side of the base the ruby's ink stands on, and the
// order of the operations each data object is given.

#include "IParagraphComposer.h"
#include "IWaxRubyData.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "fonts/FontFace.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/RubyData.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"

#include "support/LoadedModuleFixture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 0.001;
constexpr double kSize = 12.0;          // the text's size
constexpr double kRubySize = kSize / 2;  // the ruby's (half the text's)

struct RubySpan {
    int32_t start = 0;
    int32_t count = 0;
    std::u16string ruby;
    int16_t maxUpright = 0;
    int32_t position = 0;  // 1: the other side (below, left in vertical text)
    bool asText = false;   // the ruby switch without the ruby option: not a ruby group
};

// One ruby data object as a wax run holds it.
struct Ruby {
    IWaxRun* wax = nullptr;
    IVXUnknown* data = nullptr;
    const host::RubyRecord* record = nullptr;
    const std::vector<host::WaxGlyph>* glyphs = nullptr;
    double x = 0.0;  // from the line's start: the wax run's x and the ruby's own
    double y = 0.0;
    // The matrix and offset of the segment's glyphs.
    VXMatrix matrix;
    double dx = 0.0, dy = 0.0;
};

// Glyph ids and advances (points at `size`) of HarfBuzz's shaping of a text, with features.
struct Shaped {
    std::vector<uint32_t> glyphs;
    std::vector<double> advances;
};

class FreeTypeFace {
public:
    explicit FreeTypeFace(const host::fonts::FontFace& face) : fPath(face.Path()), fIndex(face.Index()) {
        FT_Init_FreeType(&fLibrary);
        FT_New_Face(fLibrary, face.Path().c_str(), face.Index(), &fFace);
    }
    ~FreeTypeFace() {
        if (fFace) FT_Done_Face(fFace);
        FT_Done_FreeType(fLibrary);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    double Em() const { return fFace->units_per_EM; }
    // The font's box at unit size: its width, and the ink box {left, top, right, bottom} (y down)
    // of a glyph at a size, its origin at (x, y).
    double BoxWidth() const { return (fFace->bbox.xMax - fFace->bbox.xMin) / Em(); }
    std::array<double, 4> Ink(uint32_t glyph, double size, double x, double y) const {
        const std::array<double, 4> e = EmInk(glyph);
        return {x + e[0] * size, y - e[3] * size, x + e[2] * size, y - e[1] * size};
    }
    // A glyph's ink at unit size: {xMin, yMin, xMax, yMax}, y up.
    std::array<double, 4> EmInk(uint32_t glyph) const {
        FT_Load_Glyph(fFace, glyph, FT_LOAD_NO_SCALE);
        const FT_Glyph_Metrics& m = fFace->glyph->metrics;
        return {m.horiBearingX / Em(), (m.horiBearingY - m.height) / Em(), (m.horiBearingX + m.width) / Em(),
                m.horiBearingY / Em()};
    }
    Shaped Shape(const std::u16string& text, double size, const std::vector<std::string>& features) const {
        hb_blob_t* blob = hb_blob_create_from_file(fPath.c_str());
        hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(fIndex));
        hb_font_t* font = hb_font_create(hbFace);  // scaled in font units
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 0,
                            -1);
        hb_buffer_guess_segment_properties(buffer);
        std::vector<hb_feature_t> on;
        for (const std::string& f : features) {
            hb_feature_t feature;
            hb_feature_from_string(f.c_str(), -1, &feature);
            on.push_back(feature);
        }
        hb_shape(font, buffer, on.data(), static_cast<unsigned>(on.size()));
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
        Shaped out;
        for (unsigned i = 0; i < n; ++i) {
            out.glyphs.push_back(info[i].codepoint);
            out.advances.push_back(pos[i].x_advance * size / Em());
        }
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
        hb_face_destroy(hbFace);
        hb_blob_destroy(blob);
        return out;
    }

private:
    std::string fPath;
    int fIndex = 0;
    FT_Library fLibrary = nullptr;
    FT_Face fFace = nullptr;
};

class RubyDrawing : public tqtest::LoadedModuleFixture {
protected:
    void TearDown() override {
        if (fStory) fStory->SetText(u"", nullptr, nullptr);
        fDocument.reset();
        LoadedModuleFixture::TearDown();
    }

    host::attributes::TextAttributes Base() const {
        host::attributes::TextAttributes v;
        v.fontFamily = fFamily;
        v.fontStyle = "Regular";
        v.pointSize = kSize;
        v.autoLeading = false;
        v.leading = 20.0;
        v.alignment = 0;
        return v;
    }
    // Sets the text in one frame by "TQ Composer J"; the spans carry ruby. A graphic 10 wide can
    // go in before a character.
    void Compose(const std::u16string& text, const std::vector<RubySpan>& spans, bool vertical = false,
                 int32_t graphicAt = -1) {
        fDocument = std::make_unique<host::Document>("ruby");
        host::Page& page = fDocument->NewPage(host::PageSide::kRight);
        host::Frame& frame = fDocument->NewFrame(page, host::Rect{0, 0, 400, 240}, 1, 0.0);
        frame.vertical = vertical;
        fStory = &fDocument->NewStory();
        fDocument->AddToChain(*fStory, frame);
        InterfacePtr<IDrawingStyleAttributes> base(host::attributes::AttributeSet::Create(Base(), fDocument->GetDataBase()));
        fStory->SetText(text, base.get(), base.get());
        if (graphicAt >= 0) fDocument->NewInlineGraphic(*fStory, graphicAt, 10.0, 10.0);
        for (const RubySpan& span : spans) {
            host::attributes::TextAttributes v = Base();
            v.hasRuby = true;
            v.rubyText = span.ruby;
            v.rubyAutoScale = false;
            v.rubyMaxUpright = span.maxUpright;
            v.rubyPosition = span.position;
            v.rubySwitch = span.asText;
            InterfacePtr<IDrawingStyleAttributes> style(
                host::attributes::AttributeSet::Create(v, fDocument->GetDataBase()));
            fStory->SetCharacterAttributes(span.start, span.count, style.get());
        }
        InterfacePtr<IParagraphComposer> composer(host::CreateComposer("TQ Composer J"));
        ASSERT_TRUE(composer);
        host::ComposeSettings settings;
        settings.vertical = vertical;
        ASSERT_TRUE(host::FlowStory(*fDocument, *fStory, composer.get(), settings).complete);
        for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
    }
    const std::vector<host::WaxLineRef>& Lines() { return fDocument->GetChain(*fStory)->lines; }

    // Every ruby data object of the story, in line and run order.
    std::vector<Ruby> RubyData() {
        std::vector<Ruby> out;
        for (const host::WaxLineRef& line : Lines())
            for (int32_t r = 0; r < line->runs.Count(); ++r) Collect(line->runs.At(r), &out);
        return out;
    }
    static void Collect(IWaxRun* wax, std::vector<Ruby>* out) {
        for (int32_t a = 0; a < wax->GetAdornmentCount(); ++a) {
            IVXUnknown* data = nullptr;
            uint32_t value = 0;
            if (wax->GetAdornment(a, &value, &data) != kRubyAdornmentClass) continue;
            EXPECT_EQ(value, host::kRubyAdornmentValue);
            Ruby ruby;
            ruby.wax = wax;
            ruby.data = data;
            ruby.record = host::RubyRecordOf(data);
            ruby.glyphs = host::GlyphsOf(data);
            ASSERT_TRUE(ruby.record && ruby.glyphs);
            ruby.x = ToDouble(wax->GetX()) + ruby.record->x;
            ruby.y = ToDouble(wax->GetY()) + ruby.record->y;
            InterfacePtr<IWaxGlyphData> glyphs(data, IID_IWAXGLYPHDATA);
            VXReal dx = 0.0, dy = 0.0;
            glyphs->GetRunTransform(&ruby.matrix, &dx, &dy);
            ruby.dx = ToDouble(dx);
            ruby.dy = ToDouble(dy);
            out->push_back(ruby);
        }
        if (InterfacePtr<IWaxRunCollection> children(wax, IID_IWAXRUNCOLLECTION); children)
            for (int32_t k = 0; k < children->Count(); ++k) Collect(children->GetRun(k), out);
    }
    // The pen positions of a ruby segment's glyphs from its start.
    static std::vector<double> Pens(const Ruby& ruby) {
        std::vector<double> out;
        double pen = 0.0;
        for (const host::WaxGlyph& g : *ruby.glyphs) {
            out.push_back(pen);
            pen += g.advance;
        }
        out.push_back(pen);
        return out;
    }
    std::shared_ptr<host::fonts::FontFace> Face() const {
        InterfacePtr<IDrawingStyleAttributes> style(Lines()[0]->runs.At(0)->QueryStyle());
        return host::attributes::AttributeSet::From(style.get())->Face();
    }
    const std::vector<host::WaxLineRef>& Lines() const { return fDocument->GetChain(*fStory)->lines; }

    // The ink boxes {along, across, along, across} of a run's glyphs as the renderer sets them:
    // from the run's origin on the line, each glyph at its pen plus its spacing and offsets, at
    // the run's size. A vertical run's glyphs stand upright, each hanging from its vertical
    // origin and centred across the line half its size before its offset (a vertical ruby
    // segment's turn and its offset along are the drawing's own).
    std::vector<std::array<double, 4>> Ink(IWaxRun* run, double x, double y, const FreeTypeFace& face,
                                           bool ruby = false) const {
        InterfacePtr<IWaxDrawingAttributes> drawing(run, IID_IWAXDRAWINGATTRIBUTES);
        InterfacePtr<IWaxGlyphData> data(run, IID_IWAXGLYPHDATA);
        if (!drawing || !data) return {};
        VXMatrix m;
        VXReal rdx = 0.0, rdy = 0.0;
        data->GetRunTransform(&m, &rdx, &rdy);
        const bool vertical = run->IsVertical() != 0;
        if (ruby && vertical) {
            m = VXMatrix();
            rdx = 0.0;
        }
        const double size = ToDouble(drawing->GetMatrix()[3]);
        const host::fonts::FontFace& host = *Face();
        std::vector<std::array<double, 4>> out;
        double pen = 0.0;
        const std::vector<host::WaxGlyph>& glyphs = *host::GlyphsOf(run);
        for (int32_t i = 0; i < static_cast<int32_t>(glyphs.size()); ++i) {
            const host::WaxGlyph& g = glyphs[static_cast<size_t>(i)];
            const VXMatrix& t = g.hasTransform ? g.matrix : m;
            const double dx = g.offset + (g.hasTransform ? g.dx : ToDouble(rdx)) + ToDouble(t[4]);
            const double dy = (g.hasTransform ? g.dy : ToDouble(rdy)) - ToDouble(t[5]);
            if (g.glyph == 0xFFFFFFFF) {
            } else if (!vertical) {
                out.push_back(face.Ink(g.glyph, size, x + pen + dx, y + dy));
            } else {
                const std::array<double, 4> e = face.EmInk(g.glyph);
                const double along = x + pen + dx + host.VerticalOrigin(g.glyph) * size;
                const double across = y + dy - size / 2 + host.Advance(g.glyph, false) * size / 2;
                out.push_back({along - e[3] * size, across - e[2] * size, along - e[1] * size, across - e[0] * size});
            }
            pen += g.advance;
        }
        return out;
    }

    std::string fFamily = "IPAMincho";
    std::unique_ptr<host::Document> fDocument;
    host::Story* fStory = nullptr;
};

// 川沿いの桜が満開になりました。 with さくら over 桜 and まんかい over 満開, in the middle of a line.
const std::u16string kText = u"\u5DDD\u6CBF\u3044\u306E\u685C\u304C\u6E80\u958B\u306B\u306A\u308A\u307E\u3057\u305F\u3002\r";
const std::u16string kSakura = u"\u3055\u304F\u3089";
const std::u16string kMankai = u"\u307E\u3093\u304B\u3044";

// The pen edges of the base glyphs of the characters [first, first + count) of a one-line story.
std::pair<double, double> BaseSpan(const host::WaxLine& line, int32_t first, int32_t count) {
    double left = 0.0, right = 0.0;
    int32_t index = 0;
    for (int32_t r = 0; r < line.runs.Count(); ++r) {
        IWaxRun* run = line.runs.At(r);
        double x = ToDouble(run->GetX());
        for (const host::WaxGlyph& g : *host::GlyphsOf(run)) {
            if (index == first) left = x + g.offset;
            x += g.advance;
            if (index == first + count - 1) right = x;
            ++index;
        }
    }
    return {left, right};
}

TEST_F(RubyDrawing, EachGroupGetsOneRubyDataOfHarfBuzzGlyphsCentredOverItsBase) {
    Compose(kText, {{4, 1, kSakura}, {6, 2, kMankai}});
    const std::vector<Ruby> ruby = RubyData();
    ASSERT_EQ(ruby.size(), 2u) << "one segment each";
    const FreeTypeFace face(*Face());
    struct Case {
        int32_t start, count;
        const std::u16string* text;
    } cases[] = {{4, 1, &kSakura}, {6, 2, &kMankai}};
    for (size_t k = 0; k < 2; ++k) {
        const Ruby& r = ruby[k];
        const Case& c = cases[k];
        EXPECT_EQ(r.record->characterCount, static_cast<int32_t>(c.text->size()));
        EXPECT_NEAR(r.record->fontSize, kRubySize, kTolerance);
        EXPECT_EQ(r.record->fontStyle, "Regular");
        EXPECT_FALSE(r.record->vertical);
        EXPECT_NEAR(ToDouble(r.record->matrix[0]), kRubySize, kTolerance);
        EXPECT_NEAR(ToDouble(r.record->matrix[3]), kRubySize, kTolerance);
        const Shaped shaped = face.Shape(*c.text, kRubySize, {"ruby"});
        ASSERT_EQ(r.glyphs->size(), shaped.glyphs.size());
        double width = 0.0;
        for (size_t g = 0; g < shaped.glyphs.size(); ++g) {
            EXPECT_EQ((*r.glyphs)[g].glyph, shaped.glyphs[g]) << k << " " << g;
            EXPECT_NEAR((*r.glyphs)[g].advance, shaped.advances[g], kTolerance) << k << " " << g;
            EXPECT_NEAR((*r.glyphs)[g].offset, 0.0, kTolerance) << "centred kana take no spacing";
            width += shaped.advances[g];
        }
        // Centred: the ruby's middle over its base's.
        const auto [left, right] = BaseSpan(*Lines()[0], c.start, c.count);
        EXPECT_NEAR(r.x + width / 2, (left + right) / 2, kTolerance) << k;
        EXPECT_EQ(r.wax->GetAdornmentCount(), 1) << "the ruby hangs on the run that holds its base";
    }
}

// The operations one ruby data object is given, in order: the drawing attributes from the text's
// (with the ruby's matrix, scale, drawing value and paints), its direction, wax run, count and
// font, its length across, its origin and width, and its fitting flags last.
TEST_F(RubyDrawing, EachRubyDataIsFilledInTheOrderItIsDrawnBy) {
    Compose(kText, {{4, 1, kSakura}});
    const std::vector<Ruby> ruby = RubyData();
    ASSERT_EQ(ruby.size(), 1u);
    std::vector<std::string> calls = ruby[0].record->calls;
    // The paints the text's style names (each of its values that is set), paint 0 before paint 1.
    std::vector<std::string> paints;
    for (const std::string& c : calls)
        if (c.find("SetPaint") != std::string::npos) paints.push_back(c);
    ASSERT_FALSE(paints.empty());
    EXPECT_TRUE(std::is_sorted(paints.begin(), paints.end(),
                               [](const std::string& a, const std::string& b) { return a.back() < b.back(); }));
    std::erase_if(calls, [](const std::string& c) { return c.find("SetPaint") != std::string::npos; });
    const std::vector<std::string> expected = {
        "Attributes.FillFromStyle", "Attributes.SetMatrix",  "Attributes.SetHorizontalScale",
        "Attributes.SetExtraDrawingValue", "Run.SetVertical", "RubyData.SetWaxRun",
        "RubyData.SetCharacterCount", "RubyData.SetFont", "RubyData.SetLength",
        "Run.SetX", "Run.SetY", "Run.GetWidth", "RubyData.SetResultFlags"};
    EXPECT_EQ(calls, expected);
    const auto firstPaint = std::find_if(ruby[0].record->calls.begin(), ruby[0].record->calls.end(),
                                         [](const std::string& c) { return c.find("SetPaint") != std::string::npos; });
    EXPECT_EQ(*(firstPaint - 1), "Attributes.SetExtraDrawingValue") << "the paints follow the drawing value";
    EXPECT_EQ(ruby[0].record->waxRun, ruby[0].wax);
    EXPECT_NEAR(ruby[0].record->horizontalScale, 1.0, kTolerance);
}

// Ruby ink never touches the base's: above it (right of a vertical line) by default, below it
// (left) on the other side.
TEST_F(RubyDrawing, TheRubyInkStandsClearOfTheBaseOnTheSideItsPositionNames) {
    for (const bool vertical : {false, true})
    for (const int32_t position : {0, 1}) {
        Compose(kText, {{4, 1, kSakura, 0, position}, {6, 2, kMankai, 0, position}}, vertical);
        const std::vector<Ruby> ruby = RubyData();
        ASSERT_EQ(ruby.size(), 2u);
        const FreeTypeFace face(*Face());
        const host::WaxLine& line = *Lines()[0];
        std::vector<std::array<double, 4>> base;
        for (int32_t r = 0; r < line.runs.Count(); ++r) {
            IWaxRun* run = line.runs.At(r);
            for (const auto& box : Ink(run, ToDouble(run->GetX()), ToDouble(run->GetY()), face)) base.push_back(box);
        }
        for (const Ruby& r : ruby) {
            InterfacePtr<IWaxRun> segment(r.data, IID_IWAXRUN);
            for (const auto& ink : Ink(segment.get(), r.x, r.y, face, true)) {
                for (const auto& b : base) {
                    const bool apart = ink[2] <= b[0] || b[2] <= ink[0] || ink[3] <= b[1] || b[3] <= ink[1];
                    EXPECT_TRUE(apart) << "position " << position << ", vertical " << vertical;
                }
                // Across the line: above (right of a vertical line) or below (left).
                if (position == 0) EXPECT_LT(ink[3], 0.0) << "vertical " << vertical;
                else EXPECT_GT(ink[1], 0.0) << "vertical " << vertical;
            }
        }
    }
}

// In a vertical frame the ruby あ12い over 満開 with two characters upright: an ordinary
// segment, the upright group set as horizontal text, its glyphs turned back upright, and another
// ordinary segment, each following the one before along the line.
TEST_F(RubyDrawing, VerticalRubyAlternatesOrdinarySegmentsAndUprightGroups) {
    const std::u16string middle = u"\u3042\u0031\u0032\u3044";  // あ12い
    const std::u16string leading = u"\u0031\u0032\u3044";       // 12い
    struct Case {
        const std::u16string* ruby;
        std::vector<bool> upright;
    } cases[] = {{&middle, {false, true, false}}, {&leading, {true, false}}};
    for (const Case& c : cases) {
        Compose(kText, {{6, 2, *c.ruby, 2}}, true);
        const std::vector<Ruby> ruby = RubyData();
        ASSERT_EQ(ruby.size(), c.upright.size());
        for (size_t k = 0; k < ruby.size(); ++k) {
            const Ruby& r = ruby[k];
            EXPECT_EQ(r.wax, ruby[0].wax) << "all on the run of the group's start";
            EXPECT_EQ(r.record->vertical, !c.upright[k]) << k;
            if (c.upright[k]) {
                ASSERT_EQ(r.glyphs->size(), 2u);
                for (const host::WaxGlyph& g : *r.glyphs) {
                    ASSERT_TRUE(g.hasTransform) << "each glyph of the group is turned";
                    EXPECT_NEAR(ToDouble(g.matrix[0]), 0.0, kTolerance);
                    EXPECT_NEAR(ToDouble(g.matrix[1]), -1.0, kTolerance) << "by -90 degrees";
                    EXPECT_NEAR(ToDouble(g.matrix[2]), 1.0, kTolerance);
                }
                EXPECT_NEAR(r.record->length, kRubySize * (Face()->Bounds().top - Face()->Bounds().bottom),
                            kTolerance)
                    << "one em cell of the font's box";
            } else {
                for (const host::WaxGlyph& g : *r.glyphs) EXPECT_FALSE(g.hasTransform);
                EXPECT_NEAR(ToDouble(r.matrix[1]), -1.0, kTolerance) << "a vertical segment's glyphs are turned";
            }
            if (k == 0) continue;
            const Ruby& before = ruby[k - 1];
            const double advance = c.upright[k - 1] ? before.record->length : Pens(before).back();
            EXPECT_NEAR(ruby[k].record->x, before.record->x + advance, kTolerance) << k;
        }
    }
}

// Four half-width digits upright need two ems where the font's box is about 1.4 ems wide: their
// advances and glyph matrix are squeezed by the box's width over their sum. A font with width
// features sets two digits in half-width forms ('hwid'), which fit unsqueezed.
TEST_F(RubyDrawing, AnUprightGroupWiderThanTheFontsBoxIsSqueezedIntoIt) {
    struct Case {
        const char* family;
        std::u16string ruby;
        const char* feature;
    } cases[] = {{"IPAMincho", u"\u0031\u0032\u0033\u0034", "qwid"}, {"Noto Serif CJK JP", u"\u0031\u0032", "hwid"}};
    for (const Case& c : cases) {
        fFamily = c.family;
        Compose(kText, {{6, 2, c.ruby, 4}}, true);
        if (Face()->Path().find("Noto") == std::string::npos && std::string(c.family).find("Noto") == 0) {
            ADD_FAILURE() << "fonts-noto-cjk is not installed";
            continue;
        }
        const std::vector<Ruby> ruby = RubyData();
        ASSERT_EQ(ruby.size(), 1u) << c.family;
        const FreeTypeFace face(*Face());
        const Shaped shaped = face.Shape(c.ruby, kRubySize, {"ruby", c.feature});
        double sum = 0.0;
        for (double a : shaped.advances) sum += a;
        const double r = face.BoxWidth() * kRubySize / sum;
        const bool squeezed = r < 0.99999999;
        EXPECT_EQ(squeezed, std::string(c.family) == "IPAMincho") << c.family << ": r " << r;
        const double scale = squeezed ? r : 1.0;
        const std::vector<double> pens = Pens(ruby[0]);
        double expected = 0.0;
        for (size_t g = 0; g < shaped.advances.size(); ++g) {
            EXPECT_EQ((*ruby[0].glyphs)[g].glyph, shaped.glyphs[g]) << c.family;
            EXPECT_NEAR(pens[g], expected, kTolerance) << c.family << " " << g;
            expected += shaped.advances[g] * scale;
        }
        EXPECT_NEAR(ToDouble(ruby[0].matrix[0]), scale, kTolerance) << c.family << ": the glyphs narrowed by r";
    }
}

// A ruby switched on without the ruby option is set as text, never drawn; a graphic inside a
// base cuts it in several wax runs, and the ruby is drawn once, on the one that starts the group.
TEST_F(RubyDrawing, RubyIsDrawnOnceOnlyForTheGroupsTheRubyContextSets) {
    Compose(kText, {{4, 1, kSakura, 0, 0, true}});
    EXPECT_TRUE(RubyData().empty()) << "flag 0x8000: not a ruby group";

    fStory->SetText(u"", nullptr, nullptr);
    // 川沿いの桜(graphic)桜が: the ruby over the two kanji and the graphic between them.
    Compose(u"\u5DDD\u6CBF\u3044\u306E\u685C\u685C\u304C\r", {{4, 3, kMankai}}, false, 5);
    const std::vector<Ruby> ruby = RubyData();
    ASSERT_EQ(ruby.size(), 1u) << "one segment, drawn once";
    const auto [left, right] = BaseSpan(*Lines()[0], 4, 1);
    EXPECT_NEAR(ToDouble(ruby[0].wax->GetX()), left, 0.5) << "on the wax run that starts the group";
}

}  // namespace

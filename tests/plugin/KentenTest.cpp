// Kenten set end to end by the loaded module's Japanese composer through the stand-in host:
// IPAMincho text with kenten over a range, every line rebuilt, the marks read back from the kenten
// data the module hangs on the host's wax runs, and placed as the renderer draws them.

#include "IParagraphComposer.h"
#include "IWaxKenten.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "fonts/FontFace.h"
#include "fonts/FontLibrary.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/KentenData.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"
#include "render/KentenDrawing.h"

#include "support/LoadedModuleFixture.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kSize = 12.0;
constexpr char16_t kSesame = u'\uFE45';

// HarfBuzz's advance of a character in IPAMincho (or another family) at a size.
double HarfBuzzAdvance(char32_t c, double size, bool vertical = false, const char* family = "IPAMincho") {
    auto face = host::fonts::FontLibrary::Instance().Find(family, "Regular");
    if (!face) return 0.0;
    hb_blob_t* blob = hb_blob_create_from_file(face->Path().c_str());
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(face->Index()));
    hb_font_t* font = hb_font_create(hbFace);
    const unsigned upem = hb_face_get_upem(hbFace);
    hb_codepoint_t glyph = 0;
    hb_font_get_nominal_glyph(font, c, &glyph);
    const double units = vertical ? -static_cast<double>(hb_font_get_glyph_v_advance(font, glyph))
                                  : static_cast<double>(hb_font_get_glyph_h_advance(font, glyph));
    hb_font_destroy(font);
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
    return units / upem * size;
}

struct KentenSpan {
    int32_t start = 0;
    int32_t length = 0;
    int32_t kind = 1;
    double size = -1.0;
    int16_t alignment = 1;
    bool otherSide = false;
    double xScale = -1.0;
    double yScale = -1.0;
};

// One kenten data found on a run, with the run it adorns.
struct FoundKenten {
    IWaxRun* run = nullptr;
    IVXUnknown* data = nullptr;
    const host::KentenRecord* record = nullptr;
    const std::vector<host::WaxGlyph>* marks = nullptr;
};

class Kenten : public tqtest::LoadedModuleFixture {
protected:
    void TearDown() override {
        story.SetText(u"", nullptr, nullptr);
        for (auto* s : made) s->Release();
        LoadedModuleFixture::TearDown();
    }
    host::attributes::TextAttributes Values() const {
        host::attributes::TextAttributes v;
        v.fontFamily = family;
        v.fontStyle = "Regular";
        v.pointSize = kSize;
        v.autoLeading = false;
        v.leading = 24.0;
        v.alignment = 0;
        v.horizontalScale = textXScale;
        v.verticalScale = textYScale;
        v.minimumWordLength = 10000;
        return v;
    }
    IDrawingStyleAttributes* Style(const host::attributes::TextAttributes& v) {
        made.push_back(host::attributes::AttributeSet::Create(v, doc.GetDataBase()));
        return static_cast<IDrawingStyleAttributes*>(made.back());
    }
    // Sets the text (a line to start with, so that the marks above the next stay in the frame)
    // with kenten over the spans, and rebuilds every line.
    void Set(const std::u16string& text, const std::vector<KentenSpan>& spans,
             const char* composerName = "TQ Composer J", int32_t graphicAt = -1) {
        IDrawingStyleAttributes* plain = Style(Values());
        story.SetText(text, plain, plain);
        if (graphicAt >= 0) doc.NewInlineGraphic(story, graphicAt, 24.0, 10.0);
        for (const KentenSpan& s : spans) {
            host::attributes::TextAttributes v = Values();
            v.kentenKind = s.kind;
            v.kentenSize = s.size;
            v.kentenAlignment = s.alignment;
            v.kentenOtherSide = s.otherSide;
            v.kentenXScale = s.xScale;
            v.kentenYScale = s.yScale;
            story.SetCharacterAttributes(s.start, s.length, Style(v));
        }
        InterfacePtr<IParagraphComposer> composer(host::CreateComposer(composerName));
        ASSERT_TRUE(composer);
        doc.GetChain(story)->lines.clear();
        host::ComposeSettings settings;
        const host::FlowResult flow = host::FlowStory(doc, story, composer.get(), settings);
        EXPECT_TRUE(flow.complete);
        for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
    }
    const std::vector<host::WaxLineRef>& Lines() { return doc.GetChain(story)->lines; }
    std::vector<FoundKenten> AllKenten() {
        std::vector<FoundKenten> out;
        for (const host::WaxLineRef& line : Lines()) {
            for (int32_t r = 0; r < line->runs.Count(); ++r) {
                IWaxRun* run = line->runs.At(r);
                for (int32_t a = 0; a < run->GetAdornmentCount(); ++a) {
                    IVXUnknown* data = nullptr;
                    if (run->GetAdornment(a, nullptr, &data) != kKentenAdornmentClass) continue;
                    out.push_back({run, data, host::KentenRecordOf(data), host::GlyphsOf(data)});
                }
            }
        }
        return out;
    }
    uint32_t MinchoGlyph(char32_t c) {
        auto face = host::fonts::FontLibrary::Instance().Find("IPAMincho", "Regular");
        return face ? face->GlyphForChar(c) : 0;
    }

    double textXScale = 1.0;
    double textYScale = 1.0;
    std::string family = "IPAMincho";
    host::Document doc{"kenten"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Frame& frame = doc.NewFrame(page, host::Rect{50, 50, 250, 400}, 1, 0.0);
    std::vector<host::attributes::AttributeSet*> made;
};

const std::u16string kLead = u"\u5E8F\r";  // a first paragraph of one character

TEST_F(Kenten, SizeAndScalesDefaultToTheTextsAndSwapInVerticalText) {
    doc.AddToChain(story, frame);
    struct Case {
        bool vertical;
        double size, xScale, yScale;
        double wantSize, wantA, wantD;
    };
    const Case cases[] = {
        {false, -1.0, -1.0, -1.0, 6.0, 6.0 * 0.8, 6.0 * 1.0},
        {false, 8.0, 0.5, -1.0, 8.0, 8.0 * 0.5, 8.0 * 1.0},
        {true, -1.0, -1.0, -1.0, 6.0, 6.0 * 1.0, 6.0 * 0.8},
    };
    for (const Case& c : cases) {
        frame.vertical = c.vertical;
        textXScale = 0.8;
        Set(kLead + u"\u685C\u306E\u82B1\r", {{2, 3, 1, c.size, 1, false, c.xScale, c.yScale}});
        const std::vector<FoundKenten> found = AllKenten();
        ASSERT_FALSE(found.empty()) << c.vertical;
        EXPECT_DOUBLE_EQ(found[0].record->size, c.wantSize);
        InterfacePtr<IWaxDrawingAttributes> drawing(found[0].data, IID_IWAXDRAWINGATTRIBUTES);
        ASSERT_TRUE(drawing);
        const VXMatrix m = drawing->GetMatrix();
        EXPECT_NEAR(ToDouble(m[0]), c.wantA, 1e-9) << c.vertical << " size " << c.size;
        EXPECT_NEAR(ToDouble(m[3]), c.wantD, 1e-9) << c.vertical << " size " << c.size;
    }
}

TEST_F(Kenten, OneEntryPerBaseGlyphAndTheMarkFontsSpaceWhereNoMarkIsDrawn) {
    doc.AddToChain(story, frame);
    // 春 夏 U+3000 秋 、 冬 。 「 雪 U+200B 」
    const std::u16string body = u"\u6625 \u590F\u3000\u79CB\u3001\u51AC\u3002\u300C\u96EA\u200B\u300D";
    Set(kLead + body + u"\r", {{2, static_cast<int32_t>(body.size()), 1}});
    const uint32_t mark = MinchoGlyph(kSesame), blank = MinchoGlyph(u' ');
    std::vector<uint32_t> entries, baseGlyphs;
    for (const FoundKenten& k : AllKenten()) {
        for (const host::WaxGlyph& g : *k.marks) entries.push_back(g.glyph);
        for (const host::WaxGlyph& g : *host::GlyphsOf(k.run)) baseGlyphs.push_back(g.glyph);
    }
    ASSERT_EQ(entries.size(), baseGlyphs.size());
    const std::vector<bool> marked = {true, false, true, false, true, false, true, false, false, true, false, false};
    ASSERT_GE(entries.size(), marked.size());
    for (size_t i = 0; i < marked.size(); ++i)
        EXPECT_EQ(entries[i], marked[i] ? mark : blank) << "character " << i << " U+" << std::hex
                                                        << static_cast<unsigned>(body[i]);
}

TEST_F(Kenten, MarkOffsetsFollowTheAlignmentAndCentreAMarkWiderThanItsBase) {
    doc.AddToChain(story, frame);
    const double base = HarfBuzzAdvance(U'\u685C', kSize);
    const double narrow = HarfBuzzAdvance(U'i', kSize);
    struct Case {
        int16_t alignment;
        double size;
        char16_t character;
        double baseWidth;
    };
    const Case cases[] = {{0, -1.0, u'\u685C', base}, {1, -1.0, u'\u685C', base}, {2, -1.0, u'\u685C', base},
                          {2, 10.0, u'i', narrow}};
    for (const Case& c : cases) {
        const std::u16string body(1, c.character);
        Set(kLead + body + u"\r", {{2, 1, 1, c.size, c.alignment}});
        const std::vector<FoundKenten> found = AllKenten();
        ASSERT_EQ(found.size(), 1u);
        const double mark = HarfBuzzAdvance(kSesame, c.size < 0 ? kSize / 2 : c.size);
        double want = 0.0;
        if (mark > c.baseWidth || c.alignment == 1) want = (c.baseWidth - mark) / 2.0;
        else if (c.alignment == 2) want = c.baseWidth - mark;
        ASSERT_FALSE(found[0].marks->empty());
        EXPECT_NEAR(found[0].marks->front().offset, want, 1e-4) << "alignment " << c.alignment << " size " << c.size;
        EXPECT_NEAR(found[0].marks->front().advance, c.baseWidth, 1e-4);
    }
}

TEST_F(Kenten, ASecondRunOfTheSameKentenAppendsToTheWaxRunsData) {
    doc.AddToChain(story, frame);
    // Two runs of equal kenten (two attribute objects) are written as one wax run.
    Set(kLead + u"\u685C\u306E\u82B1\u3068\u6708\r", {{2, 2, 3}, {4, 3, 3}});
    // Each wax run carries one kenten data, the appended marks in it: one entry per base glyph.
    const std::vector<FoundKenten> found = AllKenten();
    ASSERT_FALSE(found.empty());
    EXPECT_GE(found[0].record->additions, 1);
    EXPECT_EQ(found[0].record->count, static_cast<int32_t>(found[0].marks->size()));
    EXPECT_GE(found[0].marks->size(), 5u);
    // New data is told its run, kind and range and font before the font is asked for and the
    // marks placed; appended marks ask for the font, add their count and are placed.
    const std::vector<std::string> fill = {"SetWaxRun", "SetKenten", "SetFont", "QueryFont", "SetMarkLength"};
    const std::vector<std::string> append = {"QueryFont", "AddCharacters", "SetMarkLength"};
    std::vector<std::string> want = fill;
    for (int i = 0; i < found[0].record->additions; ++i) want.insert(want.end(), append.begin(), append.end());
    EXPECT_EQ(found[0].record->calls, want);
    for (const FoundKenten& k : found) {
        int kentenOnRun = 0;
        for (int32_t a = 0; a < k.run->GetAdornmentCount(); ++a)
            if (k.run->GetAdornment(a, nullptr, nullptr) == kKentenAdornmentClass) ++kentenOnRun;
        EXPECT_EQ(kentenOnRun, 1);
        EXPECT_EQ(k.marks->size(), host::GlyphsOf(k.run)->size());
    }
}

TEST_F(Kenten, AppendedMarksInVerticalTextAreCentredByTheVerticalAdvances) {
    // Proportional kana advance less across than along a vertical line: the marks a second run
    // appends must be centred by the vertical advances as the first run's are.
    family = "IPAPMincho";
    frame.vertical = true;
    doc.AddToChain(story, frame);
    Set(kLead + u"\u306E\u3057\u306E\u3057\r", {{2, 2, 1}, {4, 2, 1}});
    const double mark = HarfBuzzAdvance(kSesame, kSize / 2, true, "IPAPMincho");
    ASSERT_GT(HarfBuzzAdvance(u'\u3057', kSize, true, "IPAPMincho") - HarfBuzzAdvance(u'\u3057', kSize, false, "IPAPMincho"),
              0.5);
    // The four kana are one wax run (the paragraph end another).
    const std::vector<FoundKenten> found = AllKenten();
    ASSERT_FALSE(found.empty());
    ASSERT_EQ(found[0].record->additions, 1);
    ASSERT_EQ(found[0].marks->size(), 4u);
    const std::vector<host::WaxGlyph>& base = *host::GlyphsOf(found[0].run);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR((*found[0].marks)[i].offset, base[i].offset + (base[i].advance - mark) / 2.0, 1e-3) << i;
}

TEST_F(Kenten, AGraphicUnderCentredKentenGetsOneMarkCentredOnIt) {
    doc.AddToChain(story, frame);
    // 桜, a graphic 24 wide, 花.
    Set(kLead + u"\u685C\u82B1\r", {{2, 3, 1}}, "TQ Composer J", 3);
    const double mark = HarfBuzzAdvance(kSesame, kSize / 2);
    bool sawObject = false;
    for (const FoundKenten& k : AllKenten()) {
        if (k.run->GetRunClass() != kWaxInlineObjectRunClass) continue;
        sawObject = true;
        ASSERT_EQ(k.marks->size(), 1u);
        EXPECT_EQ(k.marks->front().glyph, MinchoGlyph(kSesame));
        EXPECT_NEAR(k.marks->front().offset, (24.0 - mark) / 2.0, 1e-3);
    }
    EXPECT_TRUE(sawObject);
}

TEST_F(Kenten, AWaxRunBegunInsideItsFirstRunGetsTheMarksOfItsOwnCharacters) {
    doc.AddToChain(story, frame);
    // 桜, a graphic, 花 in one kenten run; 月 and 星 in a second of equal kenten: the wax run after
    // the graphic begins inside the first run and holds the second.
    Set(kLead + u"\u685C\u82B1\u6708\u661F\r", {{2, 3, 1}, {5, 2, 1}}, "TQ Composer J", 3);
    const uint32_t mark = MinchoGlyph(kSesame);
    int glyphRuns = 0;
    std::vector<uint32_t> marks;
    for (const FoundKenten& k : AllKenten()) {
        if (k.run->GetRunClass() == kWaxInlineObjectRunClass) continue;
        ++glyphRuns;
        const std::vector<host::WaxGlyph>& base = *host::GlyphsOf(k.run);
        ASSERT_EQ(k.marks->size(), base.size());
        EXPECT_EQ(k.record->count, static_cast<int32_t>(base.size()));
        for (const host::WaxGlyph& m : *k.marks) marks.push_back(m.glyph);
    }
    EXPECT_EQ(glyphRuns, 2);
    // 桜 | 花 月 星 and the paragraph end, which takes none.
    EXPECT_EQ(marks, (std::vector<uint32_t>{mark, mark, mark, mark, MinchoGlyph(u' ')}));
}

TEST_F(Kenten, TheStandardComposerDrawsNone) {
    doc.AddToChain(story, frame);
    Set(kLead + u"\u685C\u306E\u82B1\r", {{2, 3, 1}}, "TQ Composer");
    EXPECT_TRUE(AllKenten().empty());
}

// The ink of the base glyphs of a horizontal or vertical run drawn at (x, y), placed as the
// renderer places them (each glyph's transform offsets move it; vertical glyphs stand upright,
// centred half an em before the baseline).
std::vector<host::fonts::Box> BaseInk(IWaxRun* run, double x, double y) {
    std::vector<host::fonts::Box> out;
    auto face = host::fonts::FontLibrary::Instance().Find("IPAMincho", "Regular");
    InterfacePtr<IWaxDrawingAttributes> drawing(run, IID_IWAXDRAWINGATTRIBUTES);
    InterfacePtr<IWaxGlyphData> data(run, IID_IWAXGLYPHDATA);
    if (!face || !drawing || !data) return out;
    const double s = ToDouble(drawing->GetMatrix()[0]);
    VXMatrix runMatrix;
    VXReal runDx = 0.0, runDy = 0.0;
    data->GetRunTransform(&runMatrix, &runDx, &runDy);
    double pen = 0.0;
    for (const host::WaxGlyph& g : *host::GlyphsOf(run)) {
        const host::fonts::Box b = face->GlyphBox(g.glyph);
        const VXMatrix& t = g.hasTransform ? g.matrix : runMatrix;
        const double dx = g.offset + (g.hasTransform ? g.dx : ToDouble(runDx)) + ToDouble(t[4]);
        const double dy = (g.hasTransform ? g.dy : ToDouble(runDy)) - ToDouble(t[5]);
        const double at = x + pen + dx;
        pen += g.advance;
        if (b.right <= b.left) continue;
        if (run->IsVertical()) {
            const double top = at + face->VerticalOrigin(g.glyph) * s;
            const double across = y + dy - s / 2.0 + face->Advance(g.glyph, false) * s / 2.0;
            out.push_back({top - b.top * s, across - b.left * s, top - b.bottom * s, across - b.right * s});
        } else {
            out.push_back({at + b.left * s, y + dy - b.bottom * s, at + b.right * s, y + dy - b.top * s});
        }
    }
    return out;
}

bool Overlap(const host::fonts::Box& a, const host::fonts::Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_F(Kenten, MarksInkNeverOverlapsTheTextsAndChangesSideWithThePosition) {
    doc.AddToChain(story, frame);
    for (const bool vertical : {false, true}) {
        frame.vertical = vertical;
        double side[2] = {0.0, 0.0};
        for (const bool otherSide : {false, true}) {
            Set(kLead + u"\u685C\u306E\u82B1\u3068\u6708\r", {{2, 5, 1, -1.0, 1, otherSide}});
            int marks = 0;
            for (const host::WaxLineRef& line : Lines()) {
                for (int32_t r = 0; r < line->runs.Count(); ++r) {
                    IWaxRun* run = line->runs.At(r);
                    // Where the renderer draws the run.
                    const double x = line->Segment(0).left + ToDouble(run->GetX());
                    const double y = line->y + ToDouble(run->GetY());
                    const host::KentenDrawing drawn = host::KentenMarksOf(run, x, y);
                    const std::vector<host::fonts::Box> text = BaseInk(run, x, y);
                    for (const host::KentenMark& m : drawn.marks) {
                        ++marks;
                        side[otherSide] += m.ink.top - y;
                        for (const host::fonts::Box& t : text)
                            EXPECT_FALSE(Overlap(m.ink, t)) << "vertical " << vertical << " other side " << otherSide;
                    }
                }
            }
            EXPECT_EQ(marks, 5) << vertical;
        }
        // Across the line the marks stand before the text by default and after it on the other side.
        EXPECT_LT(side[0], side[1]) << vertical;
    }
}

}  // namespace

// The layout driver over the stand-in host's fonts: glyph ids and pen positions against HarfBuzz
// alone, kerning and tracking, ligatures with their merged characters, case mapping and the
// widths of fixed spaces.

#include "shaping/LayoutFixture.h"

#include "ISession.h"
#include "composer/LineRecord.h"

#include <cmath>

namespace {

using layouttest::LayoutOverHost;
using layouttest::ShapeWithHarfBuzz;
using layouttest::TextAttributes;

constexpr double kTolerance = 0.000488;
constexpr uint32_t kFontKerning = 15972;  // the OpenType kerning method

void ExpectMatchesHarfBuzz(const TQ_GlyphLayout& layout, const std::vector<layouttest::ReferenceGlyph>& reference,
                           double endX) {
    ASSERT_EQ(layout.fGlyphs.size(), reference.size() + 1);
    for (size_t i = 0; i < reference.size(); ++i) {
        EXPECT_EQ(layout.fGlyphs[i].glyph, reference[i].glyph) << "glyph " << i;
        EXPECT_NEAR(layout.fGlyphs[i].GetX(), reference[i].x, kTolerance) << "glyph " << i;
    }
    EXPECT_NEAR(layout.fGlyphs.back().GetX(), endX, kTolerance);
}

const std::u16string kLine = u"AVAWAY To Tea, Yves: WAVE LT. Pa";

// Both roads of automatic kerning give HarfBuzz's positions: the font's 'kern' feature through
// the font instance (kerning method 15972), and the host's pair kerning of each run (any other
// method).
TEST_F(LayoutOverHost, DejaVuSerifLineHasHarfBuzzGlyphsAndPenPositions) {
    double endX = 0.0;
    const auto reference = ShapeWithHarfBuzz("DejaVu Serif", "Book", kLine, 12.0, {"+kern", "-liga"}, &endX);
    ASSERT_FALSE(reference.empty());
    for (uint32_t method : {kFontKerning, 0x3E62u}) {
        TextAttributes v = Serif();
        v.ligatures = false;
        v.kerningMethod = method;
        Lay(kLine, Style(v));
        SCOPED_TRACE(method);
        ExpectMatchesHarfBuzz(layout, reference, endX);
        // Kerning did something: the line is narrower than its plain advances.
        double plainEnd = 0.0;
        ShapeWithHarfBuzz("DejaVu Serif", "Book", kLine, 12.0, {"-kern", "-liga"}, &plainEnd);
        EXPECT_LT(endX, plainEnd - 1.0);
    }
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(LayoutOverHost, KerningOffGivesThePlainAdvances) {
    double endX = 0.0;
    const auto reference = ShapeWithHarfBuzz("DejaVu Serif", "Book", kLine, 12.0, {"-kern", "-liga"}, &endX);
    TextAttributes v = Serif();
    v.ligatures = false;
    v.kerning = 0.0;  // manual kerning of nothing
    Lay(kLine, Style(v));
    ExpectMatchesHarfBuzz(layout, reference, endX);
}

// Tracking goes after every glyph record of a run, so a line's last character carries it too;
// only the pen after the line's last record (the end record) is left without it.
TEST_F(LayoutOverHost, TrackingFollowsEachGlyphButTheLineEnd) {
    double endX = 0.0;
    const auto plain = ShapeWithHarfBuzz("DejaVu Serif", "Book", u"Tracked", 12.0, {"-kern", "-liga"}, &endX);
    TextAttributes v = Serif();
    v.kerning = 0.0;
    v.tracking = 0.1;  // em
    TE::IDrawingStyle* style = Style(v);
    const double t = style->GetJustificationStyle()->GetTracking(false);
    ASSERT_GT(t, 0.5);
    Lay(u"Tracked", style);
    ASSERT_EQ(layout.fGlyphs.size(), plain.size() + 1);
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_NEAR(layout.fGlyphs[i].GetX(), plain[i].x + i * t, kTolerance);
    EXPECT_NEAR(layout.fGlyphs.back().GetX(), endX + plain.size() * t, kTolerance);

    // The pen after a run: tracking after its last glyph, except for the last run of a line.
    TE::IFontInstance* instance = style->GetFontInstance(false);
    for (bool isLast : {false, true}) {
        std::vector<ShapedGlyph> glyphs(3);
        for (size_t k = 0; k < 3; ++k) glyphs[k].glyph = instance->GetGlyphForChar(U"abc"[k]);
        double pen[2] = {10.0, 0.0};
        TQ_GlyphLayout::PreviousRun previous;
        layout.PositionRun(glyphs.data(), 3, 0, 0, isLast, style, false, previous, nullptr, nullptr, nullptr, pen);
        double advances = 0.0;
        for (const ShapedGlyph& g : glyphs) advances += instance->GetGlyphWidth(g.glyph);
        EXPECT_NEAR(glyphs[2].GetX(), 10.0 + advances - instance->GetGlyphWidth(glyphs[2].glyph) + 2 * t, kTolerance);
        EXPECT_NEAR(pen[0], 10.0 + advances + (isLast ? 2 : 3) * t, kTolerance) << isLast;
    }
}

// A pair that meets across a run boundary is kerned when the kerning range of the first run is
// stored one past its end, in either run style the second run has.
TEST_F(LayoutOverHost, PairAcrossARunBoundaryIsKerned) {
    double endX = 0.0;
    const auto reference = ShapeWithHarfBuzz("DejaVu Serif", "Book", u"WAVE", 12.0, {"+kern", "-liga"}, &endX);
    TextAttributes font = Serif();
    font.kerningMethod = kFontKerning;
    TextAttributes manual = font;
    manual.kerning = 0.0;
    TextAttributes pairs = Serif();
    pairs.kerningMethod = 0x3E62;
    for (const TextAttributes& second : {font, manual, pairs}) {
        TE::IDrawingStyle* a = Style(font);
        TE::IDrawingStyle* b = Style(second);
        Lay(u"WAVE", {{a, 2}, {b, 2}});
        ASSERT_EQ(layout.fGlyphs.size(), 5u);
        // W-A inside the first run, A|V across the boundary.
        EXPECT_NEAR(layout.fGlyphs[2].GetX(), reference[2].x, kTolerance);
        EXPECT_LT(Advance(1), a->GetFontInstance(false)->GetGlyphWidth(layout.fGlyphs[1].glyph) - 0.1);
    }
}

TEST_F(LayoutOverHost, LigaturesGiveTheirMergedCharactersFillers) {
    TextAttributes v = Serif();
    TE::IDrawingStyle* style = Style(v);
    TE::IFontInstance* instance = style->GetFontInstance(false);
    const uint32_t space = style->GetSpaceGlyph();
    // Where HarfBuzz forms the ligature and how many characters it takes, from its own shaping.
    for (const std::u16string& word : {std::u16string(u"office"), std::u16string(u"waffle"), std::u16string(u"find"),
                                       std::u16string(u"baffled")}) {
        SCOPED_TRACE(std::string(word.begin(), word.end()));
        const auto reference = ShapeWithHarfBuzz("DejaVu Serif", "Book", word, 12.0, {"+liga", "+kern"});
        ASSERT_LT(reference.size(), word.size());
        const size_t merged = word.size() - reference.size();
        size_t at = 0;
        while (reference[at].glyph == instance->GetGlyphForChar(word[at])) ++at;
        Lay(word, style);
        ASSERT_EQ(layout.fGlyphs.size(), word.size() + 1);
        EXPECT_EQ(layout.fGlyphs[at].glyph, reference[at].glyph);
        const double ligature = layout.WidthBetween(at, at + merged + 1);
        EXPECT_NEAR(ligature, reference[at + 1].x - reference[at].x, kTolerance);
        for (size_t k = 1; k <= merged; ++k) {
            EXPECT_EQ(layout.fGlyphs[at + k].glyph, space);
            // The characters of a Latin ligature share its advance evenly.
            EXPECT_NEAR(layout.WidthBetween(at + k, at + k + 1), ligature / (merged + 1), 1e-4);
        }
        for (size_t i = at + merged + 1; i < word.size(); ++i)
            EXPECT_NEAR(layout.fGlyphs[i].GetX(), reference[i - merged].x, kTolerance);
        EXPECT_TRUE(layout.fHasMergedChars);
        EXPECT_EQ(runs[0].fCharCount, static_cast<int32_t>(word.size()));
    }

    TextAttributes off = Serif();
    off.ligatures = false;
    TE::IDrawingStyle* plain = Style(off);
    Lay(u"office", plain);
    ASSERT_EQ(layout.fGlyphs.size(), 7u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(layout.fGlyphs[i].glyph, instance->GetGlyphForChar(u"office"[i]));
    EXPECT_FALSE(layout.fHasMergedChars);
}

TEST_F(LayoutOverHost, CaseMappingOfTheShapingText) {
    struct Case {
        int32_t capitalization;
        std::string language;
        std::u16string source;
        std::u16string shaped;
    };
    const Case cases[] = {
        {2, "Turkish", u"kim", u"K\u0130M"},
        {2, "English: USA", u"kim", u"KIM"},
        {2, "English: USA", u"\u03AC\u03B9", u"\u0391\u03AA"},  // alpha with tonos, iota: dialytika
        {4, "English: USA", u"ABC", u"abc"},
        {1, "English: USA", u"\u03AC", u"\u03B1"},  // no small caps in the font: accents go
        {0, "English: USA", u"\u03AC\u03B9", u"\u03AC\u03B9"},
    };
    for (const Case& c : cases) {
        TextAttributes v = Serif();
        v.capitalization = c.capitalization;
        v.language = c.language;
        TE::IDrawingStyle* style = Style(v);
        Lay(c.source, style);
        SCOPED_TRACE(c.capitalization);
        EXPECT_EQ(layout.fText, TE::UTF16String(std::u16string_view(c.shaped)));
        ASSERT_EQ(layout.fGlyphs.size(), c.source.size() + 1);
        EXPECT_EQ(layout.fGlyphs[0].glyph, style->GetFontInstance(false)->GetGlyphForChar(c.shaped[0]));
    }
}

// Fixed spaces that the font lacks are set as its space and take the widths of the table; a font
// that has them keeps its own.
TEST_F(LayoutOverHost, FixedSpacesTakeTheTableWidthsWhereTheFontLacksThem) {
    TextAttributes lacking;
    lacking.fontFamily = "Laksaman";
    lacking.fontStyle = "Regular";
    lacking.pointSize = 12.0;
    TE::IDrawingStyle* style = Style(lacking);
    TE::IFontInstance* instance = style->GetFontInstance(false);
    ASSERT_EQ(instance->GetGlyphForChar(0x2009), style->GetFont()->GetMissingGlyph());
    const double em = style->GetEmSize(false);
    const double zero = instance->GetGlyphWidth(instance->GetGlyphForChar(U'0'));
    const double period = instance->GetGlyphWidth(instance->GetGlyphForChar(U'.'));
    struct Case {
        char16_t space;
        double width;
    };
    const Case cases[] = {{0x2003, em},          {0x2002, style->GetEnSpaceWidth(false)},
                          {0x2004, em * 0.333333}, {0x2005, em * 0.25},
                          {0x2006, em * 0.166666}, {0x2009, em * 0.125},
                          {0x205F, em * 0.222222}, {0x2007, zero},
                          {0x2008, period},        {0x200A, em * 0.041666}};
    for (const Case& c : cases) {
        const std::u16string units = {u'a', c.space, u'b'};
        Lay(units, style);
        SCOPED_TRACE(static_cast<int>(c.space));
        EXPECT_EQ(layout.fGlyphs[1].glyph, style->GetSpaceGlyph());
        EXPECT_NEAR(layout.WidthBetween(1, 2), c.width, kTolerance);
    }
    EXPECT_NEAR(em * 0.125, 1.5, kTolerance);

    TextAttributes having = Serif();
    TE::IDrawingStyle* serif = Style(having);
    TE::IFontInstance* own = serif->GetFontInstance(false);
    for (char16_t space : {u'\u2003', u'\u2002', u'\u2009', u'\u200A', u'\u2007'}) {
        const std::u16string units = {u'a', space, u'b'};
        Lay(units, serif);
        const uint32_t glyph = own->GetGlyphForChar(space);
        EXPECT_EQ(layout.fGlyphs[1].glyph, glyph);
        EXPECT_NEAR(layout.WidthBetween(1, 2), own->GetGlyphWidth(glyph), kTolerance);
    }
}

TEST_F(LayoutOverHost, IgnorableCharactersAndTabsTakeNoWidth) {
    TE::IDrawingStyle* style = Style(Serif());
    // A soft hyphen and a zero-width space never reach the font and come back without width;
    // a tab is left at no width for the tab code.
    Lay(u"ab\u00ADc\u200Bd\te", style);
    ASSERT_EQ(layout.fGlyphs.size(), 9u);
    EXPECT_EQ(layout.fText, TE::UTF16String(std::u16string_view(u"abcd e")));
    EXPECT_FLOAT_EQ(layout.WidthBetween(2, 3), 0.0f);
    EXPECT_FLOAT_EQ(layout.WidthBetween(4, 5), 0.0f);
    EXPECT_NEAR(layout.WidthBetween(6, 7), 0.0, kTolerance);
    EXPECT_EQ(layout.fLastTabIndex, 6);
    EXPECT_TRUE(layout.fHasTabs);
    EXPECT_EQ(runs[0].fCharCount, 8);
    EXPECT_EQ(runs[0].fOutputCount, 8);

    // One character: the character and the end record.
    Lay(u"x", style);
    EXPECT_EQ(layout.fGlyphs.size(), 2u);
    EXPECT_EQ(layout.fText.CodePointCount(), 1);
}

TEST_F(LayoutOverHost, TabIndexGoesBackWhenTheTextEndsWithATab) {
    TE::IDrawingStyle* style = Style(Serif());
    Lay(u"a\tb\t", style);
    EXPECT_EQ(layout.fLastTabIndex, 1);
    Lay(u"ab\t", style);
    EXPECT_EQ(layout.fLastTabIndex, 2);
}

TEST_F(LayoutOverHost, BadInputGivesADefinedLayout) {
    TE::IDrawingStyle* style = Style(Serif());
    // An empty text holds the end record alone.
    Lay(u"", {{style, 0}});
    EXPECT_EQ(layout.fGlyphs.size(), 1u);
    EXPECT_EQ(layout.fText.CodePointCount(), 0);
    // A lone surrogate is one character without a glyph of its own.
    Lay(std::u16string{u'a', char16_t(0xD800), u'b'}, style);
    EXPECT_EQ(layout.fGlyphs.size(), 4u);
    // Runs that do not cover the text are made to cover it, with an assertion.
    Lay(u"abcd", {{style, 2}});
    EXPECT_EQ(layout.fGlyphs.size(), 5u);
    EXPECT_EQ(runs[0].fCharCount, 4);
    EXPECT_FALSE(TakeAssertions().empty());
    // No runs at all.
    Lay(u"", {});
    EXPECT_EQ(layout.fGlyphs.size(), 1u);
}

}  // namespace

namespace {

using layouttest::LayoutOverHost;
using layouttest::TextAttributes;

// One inline object of a fixed size, id 9.
class OneObject : public tqfake::InlineGraphicHandler {
public:
    bool HasInlineGraphicType(uint32_t id) override { return id == 9; }
    bool GetGeometry(uint32_t id, double reference, double* width, double* height, double*) override {
        asked = reference;
        if (id != 9) return false;
        if (width) *width = w;
        if (height) *height = h;
        return true;
    }
    double w = 40.0, h = 50.0, asked = 0.0;
};

TEST_F(LayoutOverHost, InlineObjectsTakeTheirWidthAndLeaveTheirRecords) {
    OneObject objects;
    helper.objects = &objects;
    helper.ownedItems = {{1, 9, OwnedItemRecord::kInlineGraphic}};
    for (bool autoLeading : {false, true}) {
        TextAttributes v = Serif();
        v.leading = 14.0;
        v.autoLeading = autoLeading;
        TE::IDrawingStyle* style = Style(v);
        Lay(u"a\uFFFCb", style);
        ASSERT_EQ(layout.fGlyphs.size(), 4u);
        // Accepted: the source character marks the object, which is shaped as a space and measures
        // its own width.
        EXPECT_EQ(text[1], 0x2063u);
        EXPECT_TRUE(layout.fHasInlineObjects);
        EXPECT_NEAR(layout.WidthBetween(1, 2), 40.0, 1e-4);
        EXPECT_EQ(objects.asked, autoLeading ? style->GetLeading() : 14.0);
        const TQBreakIndex::Value* record = layout.fBreakIndex.ValueAt(2);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->word, 9u);
        EXPECT_NEAR(record->number, 40.0, 1e-9);
        // Its metrics: the height plus the leading's excess over the size, field 1 the leading
        // unless it is automatic.
        const auto& metricRuns = layout.fRunMetrics.MetricRuns();
        const RunMetrics* object = nullptr;
        for (const auto& run : metricRuns)
            if (run.first <= 2 && run.last >= 2) object = &run.metrics;
        ASSERT_NE(object, nullptr);
        const double height = 50.0 + style->GetLeading() - 12.0;
        EXPECT_NEAR(object->Field(1), autoLeading ? height : 14.0, 1e-9);
        EXPECT_NEAR(object->Field(2), 50.0, 1e-9);
        EXPECT_NEAR(object->Field(3), 50.0, 1e-9);
        EXPECT_NEAR(object->Field(5), 50.0, 1e-9);
    }
    // Too wide an object measures the limit; a declined one stays and is shaped as a space.
    objects.w = 50000.0;
    TE::IDrawingStyle* style = Style(Serif());
    Lay(u"a\uFFFCb", style);
    EXPECT_NEAR(layout.WidthBetween(1, 2), 30000.0, 1e-2);
    helper.ownedItems = {{1, 5, OwnedItemRecord::kInlineGraphic}};
    Lay(u"a\uFFFCb", style);
    EXPECT_EQ(text[1], 0xFFFCu);
    EXPECT_EQ(layout.fGlyphs[1].glyph, style->GetSpaceGlyph());
    helper.objects = nullptr;
}

TEST_F(LayoutOverHost, WordSpacesTakeTheJustificationsWidth) {
    TextAttributes v = Serif();
    TE::IDrawingStyle* plain = Style(v);
    const double s = plain->GetSpaceWidth();
    v.wordSpaceWidth = s + 1.0;
    TE::IDrawingStyle* wide = Style(v);
    ASSERT_NEAR(wide->GetJustificationStyle()->GetWordSpaceWidth(), s + 1.0, 1e-9);
    Lay(u"a b\u00A0c d", plain);
    const std::vector<ShapedGlyph> before = layout.fGlyphs;
    Lay(u"a b\u00A0c d", wide);
    for (size_t i = 0; i < before.size(); ++i) {
        const int spaces = (i > 1) + (i > 3) + (i > 5);
        EXPECT_NEAR(layout.fGlyphs[i].GetX(), before[i].GetX() + spaces, 1e-4) << i;
    }
}

// The complex-script pass runs inside the font services' enter and leave (without the paragraph's
// engine it lays nothing out); without a session there is nothing to enter, and the layout
// declines with an assertion.
TEST_F(LayoutOverHost, ComplexScriptPassNeedsTheSessionsFontServices) {
    TE::IDrawingStyle* style = Style(Serif());
    globals.fComposerKind = 3;
    Lay(u"abc", style);
    auto asserted = TakeAssertions();
    ASSERT_EQ(asserted.size(), 1u);
    EXPECT_EQ(asserted[0].message, "TQ_GlyphLayout::RunShapingEngine: the paragraph has no shaping engine");
    EXPECT_NE(layout.fYVData, nullptr);
    {
        host::ScopedExecutionContext none(nullptr);
        Lay(u"abc", style);
    }
    asserted = TakeAssertions();
    ASSERT_EQ(asserted.size(), 1u);
    EXPECT_EQ(asserted[0].message, "TQ_GlyphLayout::Layout: no session for the complex-script pass");

    // A session without font services.
    struct Bare final : ISession {
        IVXUnknown* QueryInterface(VXInterfaceID) override { return nullptr; }
        void AddRef() override {}
        void Release() override {}
    } bare;
    {
        host::ScopedExecutionContext scope(&bare);
        Lay(u"abc", style);
    }
    asserted = TakeAssertions();
    ASSERT_EQ(asserted.size(), 1u);
    EXPECT_EQ(asserted[0].message, "TQ_GlyphLayout::Layout: the session has no font services");
    globals.fComposerKind = 0;
}

}  // namespace

namespace {

using layouttest::LayoutOverHost;

// The break search keeps the font metrics of each run by the offset after its characters; a
// composed line of the standard composer leaves them to the break search.
TEST_F(LayoutOverHost, RunMetricsByTheOffsetAfterEachRun) {
    TE::IDrawingStyle* small = Style(Serif(10.0));
    TE::IDrawingStyle* large = Style(Serif(20.0));
    Lay(u"abcdef", {{small, 2}, {large, 4}});
    const auto& metricRuns = layout.fRunMetrics.MetricRuns();
    ASSERT_EQ(metricRuns.size(), 2u);
    EXPECT_EQ(metricRuns[0].last, 2);
    EXPECT_EQ(metricRuns[1].first, 3);
    EXPECT_EQ(metricRuns[1].last, 7);  // up to the offset after the end record
    EXPECT_NEAR(metricRuns[0].metrics.Field(2), small->GetFont()->GetMetricAtSizeA(10.0), 1e-9);
    EXPECT_NEAR(metricRuns[1].metrics.Field(2), large->GetFont()->GetMetricAtSizeA(20.0), 1e-9);
    EXPECT_NEAR(metricRuns[1].metrics.Field(1), large->GetLeading(), 1e-9);

    LineRecord line;
    Lay(u"abcdef", {{small, 2}, {large, 4}}, &line);
    EXPECT_TRUE(layout.fRunMetrics.MetricRuns().empty());
}

}  // namespace

namespace {

using layouttest::LayoutOverHost;
using layouttest::TextAttributes;

// A symbol the run's font lacks is set in the symbol font, in a run of its own.
TEST_F(LayoutOverHost, MissingSymbolsTakeTheSymbolFontInARunOfTheirOwn) {
    TextAttributes v;
    v.fontFamily = "Garuda";
    v.fontStyle = "Regular";
    TE::IDrawingStyle* style = Style(v);
    TE::IDrawingStyle* dejaVu = Style(TextAttributes{});  // the symbol font's face
    // A symbol the face lacks and the symbol font has.
    char16_t symbol = 0;
    for (char16_t c : {u'\u2264', u'\u2260', u'\u2248', u'\u2211', u'\u220F', u'\u2206', u'\u2202', u'\u221A',
                       u'\u222B', u'\u221E', u'\u25CA', u'\u2126'}) {
        if (style->GetFontInstance(false)->GetGlyphForChar(c) == style->GetFont()->GetMissingGlyph() &&
            dejaVu->GetFontInstance(false)->GetGlyphForChar(c) != dejaVu->GetFont()->GetMissingGlyph()) {
            symbol = c;
            break;
        }
    }
    ASSERT_NE(symbol, 0);

    Lay(std::u16string{u'a', symbol, u'b'}, style);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].fStyle, style);
    EXPECT_EQ(runs[2].fStyle, style);
    ASSERT_NE(runs[1].fStyle, style);
    for (const TextRun& run : runs) EXPECT_EQ(run.fCharCount, 1);
    TE::IDrawingStyle* symbols = runs[1].fStyle;
    const uint32_t glyph = symbols->GetFontInstance(false)->GetGlyphForChar(symbol);
    EXPECT_NE(glyph, symbols->GetFont()->GetMissingGlyph());
    EXPECT_EQ(layout.fGlyphs[1].glyph, glyph);
    EXPECT_NEAR(layout.WidthBetween(1, 2), symbols->GetFontInstance(false)->GetGlyphWidth(glyph), 1e-4);

    // A run of that one character takes the symbol font itself.
    Lay(std::u16string{u'a', symbol, u'b'}, {{style, 1}, {style, 1}, {style, 1}});
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_NE(runs[1].fStyle, style);
    EXPECT_EQ(layout.fGlyphs[1].glyph, runs[1].fStyle->GetFontInstance(false)->GetGlyphForChar(symbol));
}

}  // namespace

namespace {

// A font that maps a base letter and the combining mark after it as one unit, each glyph 5 wide.
class UnitFont : public tqfake::Font {
public:
    void GetCharacterSegmentation(const TE::UTF16String& text, int32_t unitOffset, std::vector<uint64_t>& records) override {
        // Byte offsets of the units: a mark joins the unit of the character before it.
        records.clear();
        for (int64_t i = 0; i < text.CodePointCount(); ++i) {
            const uint32_t offset = static_cast<uint32_t>(2 * (text.UnitOffset(i) - unitOffset));
            if (text[i] == 0x0301 && !records.empty()) continue;
            if (text.UnitOffset(i) >= unitOffset) records.push_back(offset);
        }
    }
};

class UnitInstance : public tqfake::FontInstance {
public:
    int32_t MapCharsToGlyphs(const TE::UTF16String& text, int32_t unitOffset, ShapedGlyph* glyphs,
                             int32_t count) override {
        int32_t written = 0;
        for (int64_t i = unitOffset; i < text.CodePointCount() && written < count; ++i) {
            if (text[i] == 0x0301 && written > 0) continue;  // taken into the letter's unit
            glyphs[written++] = ShapedGlyph{static_cast<uint32_t>(text[i]), 0.0f, 0.0f};
        }
        return written;
    }
    void GetAdvances(ShapedGlyph* glyphs, int32_t count) override {
        for (int32_t k = 0; k < count; ++k) glyphs[k].x = 5.0f;
    }
};

class UnitStyle : public tqfake::DrawingStyle {
public:
    TE::IFont* GetFont() override { return &unitFont; }
    TE::IFontInstance* GetFontInstance(bool) override { return &unitInstance; }
    uint32_t GetSpaceGlyph() override { return 0x20; }
    UnitFont unitFont;
    UnitInstance unitInstance;
};

// Characters the font takes into the unit before them leave the shaping text while it is mapped
// and come back as zero-width records after the letter that took them.
TEST(GlyphLayoutClusters, ACombiningMarkInTheLettersUnitComesBackWithNoWidth) {
    UnitStyle style;
    TQ_Globals globals;
    TE::UTF16String text(std::u16string_view(u"e\u0301x"));
    std::vector<TextRun> runs(1, TextRun(&style));
    runs[0].fCharCount = 3;
    TQ_GlyphLayout layout;
    layout.Layout(&globals, text, runs, 0, nullptr, 0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(layout.fText, TE::UTF16String(std::u16string_view(u"ex")));
    ASSERT_EQ(layout.fGlyphs.size(), 4u);
    EXPECT_EQ(layout.fGlyphs[0].glyph, uint32_t{'e'});
    EXPECT_EQ(layout.fGlyphs[1].glyph, 0x20u);
    EXPECT_EQ(layout.fGlyphs[2].glyph, uint32_t{'x'});
    EXPECT_FLOAT_EQ(layout.WidthBetween(0, 1), 5.0f);
    EXPECT_FLOAT_EQ(layout.WidthBetween(1, 2), 0.0f);
    EXPECT_FLOAT_EQ(layout.WidthBetween(2, 3), 5.0f);
    EXPECT_EQ(runs[0].fCharCount, 3);
    EXPECT_EQ(runs[0].fOutputCount, 3);
}

}  // namespace

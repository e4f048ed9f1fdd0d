// The host's shaping engine against HarfBuzz called here with the same font, size, script,
// language, direction and features; its visual order against ICU's; lines: alignment,
// justification and tabs in both directions; special characters; the owner's factory.

#include "IFontServices.h"
#include "NQQeltoEngine.h"
#include "fonts/FontLibrary.h"
#include "fonts/HostFonts.h"
#include "shaping/QeltoEngine.h"
#include "support/AssertionCapture.h"
#include "support/QeltoTestClient.h"

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ustring.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using host::fonts::FontFace;
using host::fonts::FontLibrary;
using host::shaping::kQeltoNoGlyph;
using tqtest::Style;
using tqtest::TestClient;

// The loop has no step of its own because U16_NEXT moves `i` by one unit, or by two for a
// surrogate pair. Text within the BMP therefore keeps its indices, and an unpaired surrogate comes
// through as its own value.
std::vector<uint32_t> CodePoints(const std::u16string& text) {
    std::vector<uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        out.push_back(static_cast<uint32_t>(c));
    }
    return out;
}

// An engine from the session's font services, given back at the end.
class Engine {
public:
    Engine() {
        // The owner is kept because its factory made the engine and has to take it back in the
        // destructor. SetOwners comes before a test can use the engine.
        owner = host::fonts::FontServices()->GetQeltoEngineOwner();
        engine = owner->GetEngineFactory()->NewEngine();
        engine->SetOwners(owner, host::fonts::FontServices()->GetQeltoSecondObject());
    }
    ~Engine() { owner->GetEngineFactory()->GiveBackEngine(engine); }
    NQQeltoEngine* operator->() const { return engine; }

    NQQeltoEngineOwner* owner;
    NQQeltoEngine* engine;
};

// Expected values for one glyph. The advance and offsets are scaled to the type size, and the
// cluster counts from the start of the shaped part, as the engine's own indices do.
struct Shaped {
    uint32_t glyph;
    uint32_t cluster;
    double advance, xOffset, yOffset;
};

// HarfBuzz alone: the whole text as one buffer, with `before` and `after` as context.
std::vector<Shaped> HarfBuzz(const FontFace& face, const std::vector<uint32_t>& all, unsigned offset, unsigned length,
                             bool rtl, const char* script, const char* language, double size, bool kern = true) {
    hb_buffer_t* buffer = hb_buffer_create();
    // The whole array is passed with an offset and a length, so HarfBuzz shapes only that part but
    // sees the characters around it as context. Clusters then count from the start of the array,
    // which is why the offset is subtracted when the results are copied.
    hb_buffer_add_utf32(buffer, all.data(), static_cast<int>(all.size()), offset, static_cast<int>(length));
    hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, hb_script_from_string(script, -1));
    if (language) hb_buffer_set_language(buffer, hb_language_from_string(language, -1));
    unsigned flags = HB_BUFFER_FLAG_DEFAULT;
    // The start and end flags are set only where the shaped part touches an end of the text.
    // Offset 1 and length 2 out of 4 characters sets neither, while a whole text sets both.
    if (offset == 0) flags |= HB_BUFFER_FLAG_BOT;
    if (offset + length == all.size()) flags |= HB_BUFFER_FLAG_EOT;
    hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
    // Required ligatures are asked for by name. Kerning is left at HarfBuzz's default and is
    // switched off by a second feature only when the caller passes false.
    std::vector<hb_feature_t> features{{HB_TAG('r', 'l', 'i', 'g'), 1, 0, HB_FEATURE_GLOBAL_END}};
    if (!kern) features.push_back({HB_TAG('k', 'e', 'r', 'n'), 0, 0, HB_FEATURE_GLOBAL_END});
    hb_shape(face.HarfBuzzFont(), buffer, features.data(), static_cast<unsigned>(features.size()));
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
    // Turns font units into the units of the type size. At 12 points and 1000 units per em, an
    // advance of 500 becomes 6.
    const double scale = size / face.UnitsPerEm();
    std::vector<Shaped> out;
    for (unsigned i = 0; i < count; ++i)
        out.push_back({info[i].codepoint, info[i].cluster - offset, pos[i].x_advance * scale, pos[i].x_offset * scale,
                       pos[i].y_offset * scale});
    hb_buffer_destroy(buffer);
    return out;
}

// The engine's pen (without the glyph's x offset) of each glyph.
double PenOf(const NQQeltoGlyph& g) { return g.x - g.extra[0]; }

// Lists the first input character of each glyph, in glyph order. A character that gives two glyphs
// appears twice, and a ligature appears once under its first character.
std::vector<uint32_t> EngineClusters(NQQeltoEngine* engine) {
    std::shared_ptr<InputOutputHB> map = engine->GetInputOutputMap();
    std::vector<uint32_t> clusters;
    for (uint32_t out = 0; out < engine->GetGlyphCount(); ++out) {
        uint32_t count = 0, first = 0;
        map->OutputToInput(out, &count, &first, 0);
        clusters.push_back(first);
    }
    return clusters;
}

// The runs must share out the glyphs with no gap and no overlap in their counts, because a caller
// steps through the glyph array run by run.
void ExpectRunsAddUp(NQQeltoEngine* engine) {
    uint32_t sum = 0;
    for (uint32_t r = 0; r < engine->GetRunCount(); ++r) sum += static_cast<uint32_t>(engine->GetRuns()[r].glyphCount);
    EXPECT_EQ(sum, engine->GetGlyphCount());
}

// The language is given twice: `languageCode` goes into the style for the engine and `language` to
// HarfBuzz. The two have to mean the same language or the results may differ; the cases without
// one use 0 and a null pointer.
struct ScriptCase {
    const char* name;
    const char* family;
    std::u16string text;
    bool rtl;
    const char* script;
    uint16_t languageCode;
    const char* language;
};

class EngineAgainstHarfBuzz : public AssertionCapture, public ::testing::WithParamInterface<ScriptCase> {};

// Shapes one single-direction run in the engine and in HarfBuzz and compares them glyph by glyph.
TEST_P(EngineAgainstHarfBuzz, SameGlyphsAdvancesOffsetsAndClusters) {
    const ScriptCase& c = GetParam();
    Style style;
    style.face = FontLibrary::Instance().Find(c.family, "Regular");
    ASSERT_TRUE(style.face) << c.family;
    style.language = c.languageCode;
    const std::vector<uint32_t> text = CodePoints(c.text);
    TestClient client;
    Engine engine;
    engine->Reset(kQeltoReset_Paragraph);
    engine->SetText(text.data(), static_cast<uint32_t>(text.size()));
    // One level for all characters, 1 or 0 like the paragraph's direction, so no reordering inside
    // the line can affect the comparison.
    std::vector<uint8_t> levels(text.size(), c.rtl ? 1 : 0);
    engine->SetDirectionAndLevels(c.rtl ? 1 : 0, levels.data());
    engine->SetClient(&client);
    engine->AddRun(&style, 0, static_cast<uint32_t>(text.size()));
    // A line without a width: glyphs in visual order, pens from 0, nothing aligned.
    EXPECT_EQ(engine->Layout(true), text.size());
    engine->Finish(true);

    const auto expected = HarfBuzz(*style.face, text, 0, static_cast<unsigned>(text.size()), c.rtl, c.script,
                                   c.language, style.size);
    // This has to stop the test when it fails, because the loop below indexes the engine's glyphs
    // by the expected count.
    ASSERT_EQ(engine->GetGlyphCount(), expected.size());
    const NQQeltoGlyph* glyphs = engine->GetGlyphs();
    // Adds up the expected advances only. PenOf takes the glyph's x offset out of its position, so
    // a shifted mark does not disturb the pen check, and the offset is compared by itself. Pens
    // get the wider tolerance because rounding adds up along the line.
    double pen = 0.0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(glyphs[i].glyph, expected[i].glyph);
        EXPECT_NEAR(PenOf(glyphs[i]), pen, 1e-3);
        EXPECT_NEAR(glyphs[i].extra[0], expected[i].xOffset, 1e-4);
        EXPECT_NEAR(glyphs[i].extra[1], expected[i].advance, 1e-4);
        EXPECT_NEAR(glyphs[i].yOffsetA, expected[i].yOffset, 1e-4);
        pen += expected[i].advance;
    }
    EXPECT_NEAR(engine->GetEndPenX(), pen, 1e-3);
    std::vector<uint32_t> clusters;
    for (const Shaped& s : expected) clusters.push_back(s.cluster);
    // Both lists are in glyph order, so right-to-left text has falling clusters in both and they
    // can be compared without sorting.
    EXPECT_EQ(EngineClusters(engine.engine), clusters);
    ASSERT_EQ(engine->GetRunCount(), 1u);
    EXPECT_EQ(engine->GetRuns()[0].styleHandle, &style);
    ExpectRunsAddUp(engine.engine);
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Scripts, EngineAgainstHarfBuzz,
    ::testing::Values(
        // Joining forms and the lam-alef ligature.
        ScriptCase{"Arabic", "Noto Sans Arabic", u"\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645", true,
                   "Arab", 1, "ar"},
        // Pointed Hebrew: shin with its dot and qamats, holam.
        ScriptCase{"Hebrew", "Noto Sans Hebrew", u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD", true, "Hebr", 10,
                   "he"},
        // Reph, a pre-base matra and the conjunct k.ss.
        ScriptCase{"Devanagari", "Noto Sans Devanagari", u"\u0930\u094D\u0915 \u0915\u093F \u0915\u094D\u0937",
                   false, "Deva", 0, nullptr},
        // Sara am, which shaping splits into nikhahit and sara aa.
        ScriptCase{"Thai", "Garuda", u"\u0E19\u0E49\u0E33\u0E15\u0E32\u0E25", false, "Thai", 0, nullptr}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

TEST(QeltoEngine, WithoutTheFontsKerningTheClientsPairKerningIsAdded) {
    Style style;
    style.face = FontLibrary::Instance().Find("DejaVu Sans", "Book");
    ASSERT_TRUE(style.face);
    // Turns off the font's own kerning for this style, which makes the engine ask the client for
    // each pair instead. The reference below is shaped with kerning off to match.
    style.fontMatch = false;
    const std::vector<uint32_t> text = CodePoints(u"AVAWAY To");
    TestClient client;
    client.pairKern = 0.5f;
    Engine engine;
    engine->Reset(kQeltoReset_Paragraph);
    engine->SetText(text.data(), static_cast<uint32_t>(text.size()));
    engine->SetClient(&client);
    engine->AddRun(&style, 0, static_cast<uint32_t>(text.size()));
    engine->Layout(false);
    const auto plain = HarfBuzz(*style.face, text, 0, static_cast<unsigned>(text.size()), false, "Latn", nullptr,
                                style.size, false);
    ASSERT_EQ(engine->GetGlyphCount(), plain.size());
    double pen = 0.0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(engine->GetGlyphs()[i].glyph, plain[i].glyph);
        EXPECT_NEAR(PenOf(engine->GetGlyphs()[i]), pen, 1e-3) << i;
        // The client's 0.5 follows each glyph except the last, since a pair needs a right-hand
        // neighbour.
        pen += plain[i].advance + (i + 1 < plain.size() ? 0.5 : 0.0);
    }
    // Nine characters make eight neighbouring pairs, and each pair is asked for once.
    EXPECT_EQ(client.pairQuestions, static_cast<int>(text.size()) - 1);
    // With the font's own kerning the client is not asked, and HarfBuzz's kerning stands.
    style.fontMatch = true;
    client.pairQuestions = 0;
    // Laying out again needs no new Reset, text or run. The engine keeps them and reads the
    // changed style through the handle it was given.
    engine->Layout(false);
    EXPECT_EQ(client.pairQuestions, 0);
    const auto kerned =
        HarfBuzz(*style.face, text, 0, static_cast<unsigned>(text.size()), false, "Latn", nullptr, style.size);
    double kernedEnd = 0.0;
    for (const Shaped& s : kerned) kernedEnd += s.advance;
    // Only the end of the line is compared here, which is enough to show that the font's kerning
    // is counted and the client's 0.5 is no longer added.
    EXPECT_NEAR(engine->GetEndPenX(), kernedEnd, 1e-3);
}

TEST(QeltoEngine, ContextChangesFormsAndGivesNoGlyph) {
    Style style;
    style.face = FontLibrary::Instance().Find("Noto Sans Arabic", "Regular");
    ASSERT_TRUE(style.face);
    style.language = 1;
    // beh | beh beh | beh: the middle two take the medial forms the context asks for.
    const std::vector<uint32_t> all = CodePoints(u"\u0628\u0628\u0628\u0628");
    TestClient client;
    Engine engine;
    engine->Reset(kQeltoReset_Paragraph);
    engine->SetContextBefore(all.data(), 1);
    // The text is only the middle two letters. The neighbours are handed over separately and must
    // affect the forms without becoming glyphs or counting in Layout's result of 2.
    engine->SetText(all.data() + 1, 2);
    engine->SetContextAfter(all.data() + 3, 1);
    // Without a level array, the paragraph's direction alone makes the text right to left.
    engine->SetDirectionAndLevels(1, nullptr);
    engine->SetClient(&client);
    engine->AddRun(&style, 0, 2);
    EXPECT_EQ(engine->Layout(true), 2u);
    // The reference takes the same two letters as offset 1 and length 2 of all four, so its
    // context matches the engine's.
    const auto expected = HarfBuzz(*style.face, all, 1, 2, true, "Arab", "ar", style.size);
    ASSERT_EQ(engine->GetGlyphCount(), 2u);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(engine->GetGlyphs()[i].glyph, expected[static_cast<std::size_t>(i)].glyph);
    const auto alone = HarfBuzz(*style.face, CodePoints(u"\u0628\u0628"), 0, 2, true, "Arab", "ar", style.size);
    EXPECT_NE(engine->GetGlyphs()[0].glyph, alone[0].glyph);  // not the final form it takes alone
}

TEST(QeltoEngine, AWordWithALetterInAnotherColourStaysJoinedAndKeepsItsHandles) {
    Style plain, coloured;
    plain.face = coloured.face = FontLibrary::Instance().Find("Noto Sans Arabic", "Regular");
    ASSERT_TRUE(plain.face);
    plain.language = coloured.language = 1;
    coloured.colour = 1;
    const std::vector<uint32_t> text = CodePoints(u"\u0643\u062A\u0628");  // kaf teh beh: teh in colour
    TestClient client;
    Engine engine;
    engine->Reset(kQeltoReset_Paragraph);
    engine->SetText(text.data(), 3);
    engine->SetDirectionAndLevels(1, nullptr);
    engine->SetClient(&client);
    // Three runs split the word at the coloured letter. They must not be shaped one by one, or the
    // letters would lose their joined forms.
    engine->AddRun(&plain, 0, 1);
    engine->AddRun(&coloured, 1, 1);
    engine->AddRun(&plain, 2, 1);
    engine->Layout(true);
    // The reference shapes all three letters as one buffer, so equal glyphs mean that the engine
    // joined across the run borders.
    const auto whole = HarfBuzz(*plain.face, text, 0, 3, true, "Arab", "ar", plain.size);
    ASSERT_EQ(engine->GetGlyphCount(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(engine->GetGlyphs()[i].glyph, whole[i].glyph);
    // Glyph order is visual: beh, teh, kaf.
    ASSERT_EQ(engine->GetRunCount(), 3u);
    EXPECT_EQ(engine->GetRuns()[0].styleHandle, &plain);
    // Runs are listed in glyph order and each keeps the style pointer passed to AddRun. The
    // coloured run holds the middle letter, so it is second in reading order and in visual order
    // alike.
    EXPECT_EQ(engine->GetRuns()[1].styleHandle, &coloured);
    EXPECT_EQ(engine->GetRuns()[2].styleHandle, &plain);
    ExpectRunsAddUp(engine.engine);
    EXPECT_EQ(engine->GetGlyphs()[1].joiningClass, host::shaping::kJoiningDual);
}

// Mixed-direction text: the clusters in glyph order follow ICU's visual order of the same text.
struct MixedCase {
    const char* name;
    const char* family;
    std::u16string text;
    bool rtl;
};

class MixedDirections : public ::testing::TestWithParam<MixedCase> {};

// Gives the engine the levels that ICU worked out, so the two can differ only in how they reorder
// them.
TEST_P(MixedDirections, GlyphOrderIsIcusVisualOrder) {
    const MixedCase& c = GetParam();
    Style style;
    style.face = FontLibrary::Instance().Find(c.family, "Regular");
    ASSERT_TRUE(style.face);
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_open();
    ubidi_setPara(bidi, reinterpret_cast<const UChar*>(c.text.data()), static_cast<int32_t>(c.text.size()),
                  c.rtl ? 1 : 0, nullptr, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    const int32_t length = ubidi_getLength(bidi);
    std::vector<uint8_t> levels(static_cast<std::size_t>(length));
    const UBiDiLevel* icuLevels = ubidi_getLevels(bidi, &status);
    // The levels are copied because the array belongs to the UBiDi object and ends with
    // ubidi_close.
    for (int32_t i = 0; i < length; ++i) levels[static_cast<std::size_t>(i)] = icuLevels[i];
    std::vector<int32_t> visual(static_cast<std::size_t>(length));
    // Entry n of this map is the logical index of the character shown at place n from the left.
    // Two characters at level 1 give {1, 0}.
    ubidi_getVisualMap(bidi, visual.data(), &status);
    ubidi_close(bidi);

    const std::vector<uint32_t> text = CodePoints(c.text);  // BMP only: indices agree
    TestClient client;
    Engine engine;
    engine->Reset(kQeltoReset_Paragraph);
    engine->SetText(text.data(), static_cast<uint32_t>(text.size()));
    engine->SetDirectionAndLevels(c.rtl ? 1 : 0, levels.data());
    engine->SetClient(&client);
    engine->AddRun(&style, 0, static_cast<uint32_t>(text.size()));
    engine->Layout(true);
    std::vector<uint32_t> got;
    // Neighbouring glyphs with the same cluster count once, because ICU lists each character once.
    // New sample texts must keep one cluster per character, since a ligature would leave an index
    // out and fail the comparison.
    for (uint32_t cl : EngineClusters(engine.engine))
        if (got.empty() || got.back() != cl) got.push_back(cl);
    std::vector<uint32_t> want(visual.begin(), visual.end());
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    BothDirections, MixedDirections,
    ::testing::Values(
        MixedCase{"HebrewLatinDigitsRtl", "Noto Sans Hebrew", u"\u05E9\u05DC\u05D5\u05DD abc 123 \u05E2\u05D5\u05DC\u05DD",
                  true},
        MixedCase{"HebrewLatinDigitsLtr", "Noto Sans Hebrew", u"abc \u05E9\u05DC\u05D5\u05DD 123 def", false},
        MixedCase{"ArabicBothDigitsRtl", "Noto Sans Arabic",
                  u"\u0631\u0642\u0645 123 \u0648 \u0661\u0662\u0663 \u0628", true},
        MixedCase{"ArabicBothDigitsLtr", "Noto Sans Arabic", u"no \u0631\u0642\u0645 \u0661\u0662 45 x", false}),
    [](const ::testing::TestParamInfo<MixedCase>& info) { return std::string(info.param.name); });

// One line of a right-to-left paragraph in a 300 pt segment.
class RightToLeftLine : public ::testing::Test {
protected:
    void SetUp() override {
        style.face = FontLibrary::Instance().Find("Noto Sans Hebrew", "Regular");
        // A fatal failure in SetUp keeps the test body from running, so Lay is not reached without
        // a font.
        ASSERT_TRUE(style.face);
        style.language = 10;
    }
    // Sets up and lays out one line from the beginning. Reset comes first, so a test can call this
    // several times on the same engine, as the alignment loop does.
    void Lay(const std::u16string& s, uint32_t alignment, float width = 300.0f) {
        text = CodePoints(s);
        engine->Reset(kQeltoReset_Paragraph);
        engine->SetText(text.data(), static_cast<uint32_t>(text.size()));
        std::vector<uint8_t> levels(text.size(), 1);
        // Letters, spaces and tabs stay at level 1, and ASCII digits get level 2 so that they read
        // from left to right inside the right-to-left line.
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] >= '0' && text[i] <= '9') levels[i] = 2;
        engine->SetDirectionAndLevels(1, levels.data());
        engine->SetClient(&client);
        engine->AddRun(&style, 0, static_cast<uint32_t>(text.size()));
        NQQeltoJustification j;
        // The same values serve each line, so results differ only through the text, alignment,
        // width and tabs.
        const float values[11] = {0.8f, 1.0f, 1.33f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, -0.2333f, 0.08f};
        std::copy(values, values + 11, j.values);
        engine->SetLayoutSettings(0x8000 | alignment, j, width);
        // Stops are taken from the member, so a test fills `tabs` before it calls Lay.
        for (const auto& t : tabs) engine->AddTabStop(t.first, t.second, '.', 0);
        engine->SetMode(1);
        engine->Layout(true);
        engine->Finish(true);
    }
    // Sums the plain advances, which gives the width of the line before any stretching.
    double Natural() const {
        double w = 0.0;
        for (uint32_t i = 0; i < engine->GetGlyphCount(); ++i) w += engine->GetGlyphs()[i].extra[1];
        return w;
    }

    Style style;
    TestClient client;
    // Declared after the style and the client whose addresses it receives, so it is destroyed
    // first and is given back while both still exist.
    Engine engine;
    std::vector<uint32_t> text;
    // Each pair holds the first two arguments of AddTabStop: the kind of stop and its distance
    // from the line's start.
    std::vector<std::pair<uint32_t, float>> tabs;
};

// The caller places a set line in its segment (it measures the line from its first pen to its
// end and aligns it once): every alignment but justification leaves the line at x = 0.
TEST_F(RightToLeftLine, OnlyJustificationMovesGlyphs) {
    // The segment is 300 wide and the text does not fill it, yet the first pen must stay at 0 and
    // the end pen at the natural width. An engine that aligned the line itself would move the
    // first pen and the caller would then shift the line a second time.
    for (uint32_t alignment : {0x0000u, 0x2000u | 0x0800u, 0x4000u | 0x1000u}) {
        Lay(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", alignment);
        EXPECT_NEAR(PenOf(engine->GetGlyphs()[0]), 0.0, 1e-3) << alignment;
        EXPECT_NEAR(engine->GetEndPenX(), Natural(), 1e-3) << alignment;
    }
}

TEST_F(RightToLeftLine, JustifiedFillsTheWidthOnWordSpaces) {
    // The width is 200 here, so the end pen checked below has to reach 200 exactly while the first
    // pen stays at 0.
    Lay(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05D8\u05D5\u05D1", 0x6000 | 0x1800, 200.0f);
    EXPECT_NEAR(PenOf(engine->GetGlyphs()[0]), 0.0, 0.01);
    EXPECT_NEAR(engine->GetEndPenX(), 200.0, 0.01);
    float added = 0.0f;
    // The third extra value carries the room added to a glyph by justification. Its sum is above
    // zero only if the line was really stretched.
    for (uint32_t i = 0; i < engine->GetGlyphCount(); ++i) added += engine->GetGlyphs()[i].extra[2];
    EXPECT_GT(added, 0.0f);
    EXPECT_NE(engine->GetRuns()[0].runFlags & kQeltoRunJustified, 0);
    EXPECT_LE(engine->GetLineGrade(), 4u);
}

TEST_F(RightToLeftLine, ARightTabEndsItsTextAtTheStopFromTheRight) {
    tabs = {{1, 200.0f}};  // an end-aligned stop 200 pt from the line's start (its right end)
    Lay(u"\u05E4\u05E8\u05D9\u05D8\t12.50", 0x0000);
    // Read from the right: the word, the tab, then the number (level 2) whose end in reading
    // order, its left edge, lies 200 pt from the line's start.
    const std::vector<uint32_t> clusters = EngineClusters(engine.engine);
    // `left` starts far to the right so that the first number glyph replaces it. The tab is
    // character 4, so clusters above it belong to the number and those below it to the word.
    double left = 1e9, wordRight = 0.0;
    for (uint32_t i = 0; i < engine->GetGlyphCount(); ++i) {
        const double pen = PenOf(engine->GetGlyphs()[i]);
        if (clusters[i] > 4) left = std::min(left, pen);
        if (clusters[i] < 4) wordRight = std::max(wordRight, pen + engine->GetGlyphs()[i].extra[1]);
    }
    // A right-to-left line starts at its right end, so the word's right edge is the end pen.
    EXPECT_NEAR(wordRight, engine->GetEndPenX(), 1e-3);
    // The stop is measured leftwards from the end pen. With an end pen of 230, for example, the
    // number's left edge would have to lie at 30.
    EXPECT_NEAR(engine->GetEndPenX() - left, 200.0, 1e-3);
}

TEST(QeltoEngine, AMeasureKeepsTheCharactersOrder) {
    Style style;
    style.face = FontLibrary::Instance().Find("Noto Sans Arabic", "Regular");
    ASSERT_TRUE(style.face);
    const std::vector<uint32_t> text = CodePoints(u"\u0643\u062A\u0628 123 \u0628\u064E\u0627\u0628");
    std::vector<uint8_t> levels(text.size(), 1);
    // Characters 4 to 6 are the three digits, after three letters and a space.
    for (std::size_t i = 4; i < 7; ++i) levels[i] = 2;
    TestClient client;
    Engine engine;
    engine->Reset(kQeltoReset_Paragraph);
    engine->SetText(text.data(), static_cast<uint32_t>(text.size()));
    engine->SetDirectionAndLevels(1, levels.data());
    engine->SetClient(&client);
    engine->AddRun(&style, 0, static_cast<uint32_t>(text.size()));
    // Passing false asks for a measure: glyphs stay in reading order even though the text is right
    // to left, where true would give visual order.
    engine->Layout(false);
    const std::vector<uint32_t> clusters = EngineClusters(engine.engine);
    ASSERT_FALSE(clusters.empty());
    double total = 0.0;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        if (i > 0) {
            // Equal neighbours are allowed, because a letter and its vowel mark may share a
            // cluster. Only a step backwards would mean that the glyphs were reordered.
            EXPECT_LE(clusters[i - 1], clusters[i]) << i;
        }
        // Pens still grow from 0 by each advance, so a caller can add up widths character by
        // character to find where a line breaks.
        EXPECT_NEAR(PenOf(engine->GetGlyphs()[i]), total, 1e-3) << i;
        total += engine->GetGlyphs()[i].extra[1];
    }
    EXPECT_NEAR(engine->GetEndPenX(), total, 1e-3);
    EXPECT_GT(total, 0.0);
}

TEST(QeltoEngine, SpecialCharactersReplacementTextAndInlineObjects) {
    Style style;
    style.face = FontLibrary::Instance().Find("DejaVu Sans", "Book");
    ASSERT_TRUE(style.face);
    // Six characters lead to seven glyph entries, because the sharp s at index 3 is shown as two
    // letters.
    const std::vector<uint32_t> text = CodePoints(u"a\u00ADb\u00DF\uFFFCc");
    TestClient client;
    Engine engine;
    engine->Reset(kQeltoReset_Paragraph);
    engine->SetText(text.data(), static_cast<uint32_t>(text.size()));
    engine->SetClient(&client);
    engine->AddRun(&style, 0, static_cast<uint32_t>(text.size()));
    engine->Layout(false);
    const std::vector<uint32_t> clusters = EngineClusters(engine.engine);
    // a, (soft hyphen: no glyph), b, s, s (one cluster), object, c
    ASSERT_EQ(clusters, (std::vector<uint32_t>{0, 1, 2, 3, 3, 4, 5}));
    const NQQeltoGlyph* g = engine->GetGlyphs();
    // The soft hyphen keeps an entry with no glyph and no advance, so the map still has a place
    // for its character and the text after it does not move.
    EXPECT_EQ(g[1].glyph, kQeltoNoGlyph);
    EXPECT_EQ(g[1].extra[1], 0.0f);
    // Entries 3 and 4 are the two letters that replace the sharp s, both under cluster 3. They
    // move the inline object, character 4, to entry 5.
    EXPECT_EQ(g[3].glyph, style.face->GlyphForChar(U's'));
    EXPECT_FLOAT_EQ(g[5].extra[1], 40.0f);
}

TEST(QeltoEngine, NothingToLayOutGivesNoGlyphsAndBadInputIsHarmless) {
    Style style;
    style.face = FontLibrary::Instance().Find("DejaVu Sans", "Book");
    TestClient client;
    Engine engine;
    engine->Reset(kQeltoReset_Paragraph);
    // Nothing but Reset has been called, so Layout has to return 0 without needing a client.
    EXPECT_EQ(engine->Layout(true), 0u);  // no text, no client
    EXPECT_EQ(engine->GetGlyphCount(), 0u);
    const std::vector<uint32_t> text = CodePoints(u"ab");
    engine->SetText(text.data(), 2);
    engine->SetClient(&client);
    engine->AddRun(&style, 1, 100);  // runs past the text are cut to it
    engine->SetLayoutSettings(0x8000 | 0x6000, NQQeltoJustification{}, std::nanf(""));
    // The run starts at 1 and is cut to one character. Character 0 belongs to no run, so one
    // character is laid out, and a width that is not a number must not prevent that.
    EXPECT_EQ(engine->Layout(true), 1u);
    EXPECT_EQ(engine->GetGlyphCount(), 1u);
    Style noFont;  // a run whose font the engine cannot read: no glyph, no room
    engine->Reset(kQeltoReset_Paragraph);
    engine->SetText(text.data(), 2);
    engine->SetClient(&client);
    engine->AddRun(&noFont, 0, 2);
    // Layout counts characters and not visible glyphs, so both are reported although neither can
    // be drawn.
    EXPECT_EQ(engine->Layout(false), 2u);
    ASSERT_EQ(engine->GetGlyphCount(), 2u);
    EXPECT_EQ(engine->GetGlyphs()[0].glyph, kQeltoNoGlyph);
    // With no font to measure by, the two entries take no width and the pen stays at the start.
    EXPECT_EQ(engine->GetEndPenX(), 0.0f);
}

TEST(QeltoEngine, TheOwnersFactoryTakesBackEveryEngineItMade) {
    NQQeltoEngineOwner* owner = host::fonts::FontServices()->GetQeltoEngineOwner();
    ASSERT_NE(owner, nullptr);
    NQQeltoEngineFactory* factory = owner->GetEngineFactory();
    // Engines made elsewhere may still be alive, so the count is compared with this starting value
    // and not with zero.
    const uint32_t before = factory->GetLiveEngineCount();
    NQQeltoEngine* a = factory->NewEngine();
    NQQeltoEngine* b = factory->NewEngine();
    a->SetOwners(owner, host::fonts::FontServices()->GetQeltoSecondObject());
    EXPECT_EQ(a->GetOwner(), owner);
    EXPECT_EQ(a->GetVersion(), host::shaping::kQeltoEngineVersion);
    EXPECT_EQ(factory->GetLiveEngineCount(), before + 2);
    factory->GiveBackEngine(a);
    // This engine was not given owners, and the factory must still take it back and lower its
    // count.
    factory->GiveBackEngine(b);
    EXPECT_EQ(factory->GetLiveEngineCount(), before);
}

}  // namespace

// The host's fonts against FreeType read independently: metrics, advances, glyph ids, outlines.

#include "attributes/AttributeSet.h"
#include "fonts/FontInstance.h"
#include "fonts/FontLibrary.h"
#include "support/AssertionCapture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace {

using host::fonts::FontFace;
using host::fonts::FontLibrary;

// FreeType opened on its own, for the test's side of each comparison.
class RawFace {
public:
    // The FreeType return codes are not looked at here. A file that fails to open leaves fFace
    // null, so a test must check get() before it uses the arrow operator.
    RawFace(const std::string& path, int index) {
        FT_Init_FreeType(&fLib);
        FT_New_Face(fLib, path.c_str(), index, &fFace);
    }
    // The face is released before its library, because FT_Done_FreeType also destroys the faces
    // still open in it and a later FT_Done_Face would touch freed memory.
    ~RawFace() {
        if (fFace) FT_Done_Face(fFace);
        FT_Done_FreeType(fLib);
    }
    FT_Face operator->() const { return fFace; }
    FT_Face get() const { return fFace; }

private:
    FT_Library fLib = nullptr;
    FT_Face fFace = nullptr;
};

struct Bounds {
    // The box starts inside out, with huge minimums and hugely negative maximums, so the first Add
    // sets all four sides. The maximums are derived from minX, which must therefore stay declared
    // first.
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = -minX, maxY = -minX;
    void Add(double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

// Writes down an outline as one letter per call, so a triangle closed by ClosePath reads BMLLZE,
// and gathers the extent of its points for comparison with FreeType.
class RecordingSink final : public host::fonts::OutlineSink {
public:
    void BeginOutline() override { ops += 'B'; }
    void EndOutline() override { ops += 'E'; }
    void MoveTo(double x, double y) override {
        ops += 'M';
        box.Add(x, y);
    }
    void LineTo(double x, double y) override {
        ops += 'L';
        box.Add(x, y);
    }
    // The two control points count towards the box as well as the end point, since FreeType's
    // control box also covers points that lie off the curve.
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
        ops += 'C';
        box.Add(x1, y1);
        box.Add(x2, y2);
        box.Add(x3, y3);
    }
    void ClosePath() override { ops += 'Z'; }
    std::string ops;
    Bounds box;
};

// One installed face and what is expected of it. Each character of the sample must have a glyph
// with a drawn contour: a space would fail the check for at least four sink calls.
struct FontCase {
    const char* family;
    const char* style;
    std::u32string sample;
    int writingScript;
};

// Names the case in test lists (the default would print the record's bytes).
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.family; }

class HostFonts : public ::testing::TestWithParam<FontCase> {};

// Takes each sample character from character code to glyph id, advance and outline, on the host's
// side and on FreeType's, after comparing the values that belong to the whole face.
TEST_P(HostFonts, AgreeWithFreeType) {
    const FontCase& c = GetParam();
    auto face = FontLibrary::Instance().Find(c.family, c.style);
    ASSERT_TRUE(face) << c.family;
    EXPECT_EQ(face->Family(), c.family);
    EXPECT_EQ(face->WritingScript(), c.writingScript);
    // Opening the very path and index the host chose makes both sides read the same face, even
    // where a file holds several.
    RawFace raw(face->Path(), face->Index());
    ASSERT_TRUE(raw.get());
    // Held as a double so that the divisions below keep their fractions. FreeType gives the
    // bounding box in font units while the host answers in ems.
    const double upem = raw->units_per_EM;
    EXPECT_EQ(face->UnitsPerEm(), raw->units_per_EM);
    EXPECT_NEAR(face->Bounds().top, raw->bbox.yMax / upem, 1e-9);
    EXPECT_NEAR(face->Bounds().left, raw->bbox.xMin / upem, 1e-9);

    const std::array<double, 6> matrix{12.0, 0.0, 0.0, 12.0, 0.0, 0.0};
    host::fonts::FontInstance instance(face, matrix, false);
    for (char32_t ch : c.sample) {
        const FT_UInt expected = FT_Get_Char_Index(raw.get(), ch);
        // Glyph 0 is the missing glyph. Without this check a character absent from the font would
        // pass, with both sides agreeing on 0.
        ASSERT_NE(expected, 0u) << std::hex << unsigned(ch);
        EXPECT_EQ(face->GlyphForChar(ch), expected);
        // Unscaled loading keeps the advance and outline in font units, so an advance of 1024 in
        // an em of 2048 becomes 1024 / 2048 * 12 = 6. The load also fills the glyph slot that the
        // width and control box checks read.
        ASSERT_EQ(FT_Load_Glyph(raw.get(), expected, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
        EXPECT_NEAR(instance.GlyphWidth(expected), raw->glyph->metrics.horiAdvance / upem * 12.0, 1e-9);

        // The outline arrives as move, line, curve and close, and its points lie within the
        // control box FreeType computes, touching it on every side.
        FT_BBox cbox;
        FT_Outline_Get_CBox(&raw->glyph->outline, &cbox);
        RecordingSink sink;
        ASSERT_TRUE(instance.Outline(expected, 0.0, 0.0, sink));
        // This has to stop the test on failure, because the checks below read the first, second
        // and last letters of the string.
        ASSERT_GE(sink.ops.size(), 4u);
        EXPECT_EQ(sink.ops.front(), 'B');
        EXPECT_EQ(sink.ops.back(), 'E');
        EXPECT_EQ(sink.ops[1], 'M');
        // As many closes as moves means that no contour is left open, also for glyphs of several
        // contours such as the accented e.
        EXPECT_EQ(std::count(sink.ops.begin(), sink.ops.end(), 'M'), std::count(sink.ops.begin(), sink.ops.end(), 'Z'));
        const double s = 12.0 / upem;
        EXPECT_NEAR(sink.box.minX, cbox.xMin * s, 1e-6);
        EXPECT_NEAR(sink.box.maxX, cbox.xMax * s, 1e-6);
        EXPECT_NEAR(sink.box.minY, cbox.yMin * s, 1e-6);
        EXPECT_NEAR(sink.box.maxY, cbox.yMax * s, 1e-6);
    }
    // Metrics at a size are the em values times the size; the em box is one em high.
    double low = 0.0, high = 0.0;
    // The box is returned through the two pointers, as its lower and upper edge in ems.
    face->EmBox(false, &low, &high);
    EXPECT_NEAR(high - low, 1.0, 1e-9);
    // The small allowance admits a face that fills the em exactly.
    face->IdeographicFace(false, &low, &high);
    EXPECT_LT(high - low, 1.0 + 1e-9);
    // Both distances are positive, so the descent is a depth below the baseline and not a negative
    // coordinate as in FreeType's own descender.
    EXPECT_GT(face->Ascent(), 0.0);
    EXPECT_GT(face->Descent(), 0.0);
}

// The samples mix plain and accented Latin with Cyrillic for one face, and kana, an ideograph,
// Japanese punctuation and a Latin letter for the other. The last value is the writing script
// expected of the face.
INSTANTIATE_TEST_SUITE_P(DejaVuAndIpa, HostFonts,
                         ::testing::Values(FontCase{"DejaVu Sans", "Book", U"AVag\u00E9\u0416", 0},
                                           FontCase{"IPAGothic", "Regular", U"\u3042\u65E5\u300C\u3002A", 1}));

// Find answers null for an unknown family, which lets callers tell a missing font from a
// substituted one; Match, tested next, is the lookup that substitutes.
TEST(HostFonts, UnknownFamilyIsNotSubstituted) {
    EXPECT_FALSE(FontLibrary::Instance().Find("No Such Family Anywhere", "Regular"));
    auto face = FontLibrary::Instance().Find("DejaVu Sans", "Bold");
    ASSERT_TRUE(face);
    EXPECT_EQ(face->Style(), "Bold");
}

// An attribute object whose family is not installed is set in the face fontconfig's own
// substitution and matching choose, which keeps the style asked for.
TEST(HostFonts, AFamilyThatIsNotInstalledFallsBackAsFontconfigDecides) {
    auto matched = FontLibrary::Instance().Match("No Such Family Anywhere", "Bold");
    ASSERT_TRUE(matched);
    EXPECT_EQ(matched->Style(), "Bold");
    host::attributes::TextAttributes values;
    values.fontFamily = "No Such Family Anywhere";
    values.fontStyle = "Bold";
    // The set is held by a plain pointer, so the test gives up its reference itself. The check in
    // between is an EXPECT, which carries on after a failure and still reaches Release.
    auto* set = host::attributes::AttributeSet::Create(values, nullptr);
    EXPECT_EQ(set->Face(), matched);
    set->Release();
    EXPECT_TRUE(FontLibrary::Instance().Match("No Such Family Anywhere", "Regular"));
}

TEST(HostFonts, EmBoxComesFromBaseDataOrCentresTheFace) {
    auto ipa = FontLibrary::Instance().Find("IPAGothic", "Regular");
    ASSERT_TRUE(ipa);
    double low = 0.0, high = 0.0;
    ipa->EmBox(false, &low, &high);
    EXPECT_LT(low, 0.0);
    EXPECT_GT(high, 0.5);
    ipa->EmBox(true, &low, &high);
    EXPECT_DOUBLE_EQ(low, -0.5);
    EXPECT_DOUBLE_EQ(high, 0.5);
}

TEST(HostFonts, PositionGlyphsFormsLigaturesAndKerns) {
    auto face = FontLibrary::Instance().Find("DejaVu Sans", "Book");
    ASSERT_TRUE(face);
    host::fonts::FontInstance instance(face, {10.0, 0.0, 0.0, 10.0, 0.0, 0.0}, false);
    // "ffi" with 'liga' on becomes fewer glyphs; the merged characters are flagged.
    const char32_t text[] = {U'f', U'f', U'i', U'x'};
    // There is one record per character. PositionGlyphs works in place and lowers count when
    // glyphs merge, so records past the new count no longer belong to the run.
    host::fonts::GlyphRecord records[4];
    for (int i = 0; i < 4; ++i) records[i].glyph = instance.GlyphForChar(text[i]);
    std::uint8_t flags[4] = {};
    // Feature ranges take their tag with the first letter in the lowest byte: 'liga' is
    // 0x6167696C. SupportsFeature is given tags in the opposite order.
    const std::uint32_t liga = 'l' | ('i' << 8) | ('g' << 16) | (std::uint32_t('a') << 24);
    host::fonts::FeatureRange feature{liga, 0xFFFFFFFFu, 0, 3};
    std::int32_t count = 4;
    ASSERT_TRUE(instance.PositionGlyphs(records, &count, &feature, 1, flags, host::fonts::kPositionSubstitute, 0, 0,
                                        nullptr));
    EXPECT_LT(count, 4);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[3], 0);
    // Flags stay indexed by the original characters, not by the remaining glyphs. If "ffi" becomes
    // a single glyph, count is 2 and two characters carry 0x20; if just two letters merge, count
    // is 3 and one does.
    EXPECT_EQ(std::count(flags, flags + 4, std::uint8_t{0x20}), 4 - count);

    // "AV" kerned by the font over records that hold pen positions already (5 plus the plain
    // advances, 2 of tracking): the second moves in by the pair's kerning, and the pen pair leaves
    // holding that movement.
    const std::uint32_t a = instance.GlyphForChar(U'A'), v = instance.GlyphForChar(U'V');
    const double widthA = instance.GlyphWidth(a);
    // With a width of 7 for the A, the V starts at 5 + 7 + 2 = 14, and a kerning of -0.5 must
    // bring it to 13.5. Losing either the starting 5 or the tracking of 2 would show in the
    // result.
    host::fonts::GlyphRecord av[2] = {{a, 5.0f, 0.0f}, {v, static_cast<float>(5.0 + widthA + 2.0), 0.0f}};
    const std::uint32_t kern = 'k' | ('e' << 8) | ('r' << 16) | (std::uint32_t('n') << 24);
    host::fonts::FeatureRange kerning{kern, 0xFFFFFFFFu, 0, 1};
    std::int32_t n = 2;
    double pen[2] = {5.0 + widthA + 2.0 + instance.GlyphWidth(v), 0.0};
    ASSERT_TRUE(instance.PositionGlyphs(av, &n, &kerning, 1, nullptr,
                                        host::fonts::kPositionPlace | host::fonts::kPositionPenRelative, 0, 0, pen));
    ASSERT_EQ(n, 2);
    // Pair kerning is in ems and the instance is set at 10, hence the factor. Requiring it to be
    // negative keeps the checks below from passing on a pair that does not kern at all.
    const double pair = face->PairKerning(a, v, false) * 10.0;
    EXPECT_LT(pair, 0.0);
    EXPECT_FLOAT_EQ(av[0].x, 5.0f);
    // The tolerance is wider than in the metric checks because records store positions as floats.
    EXPECT_NEAR(av[1].x, 5.0 + widthA + 2.0 + pair, 1e-4);
    EXPECT_NEAR(pen[0], pair, 1e-4);
    EXPECT_EQ(pen[1], 0.0);
}

TEST(HostFonts, FeatureSupportByScriptAndLanguage) {
    auto ipa = FontLibrary::Instance().Find("IPAGothic", "Regular");
    ASSERT_TRUE(ipa);
    // Here the first letter goes into the highest byte, so 'vert' is 0x76657274.
    const auto tag = [](const char* t) {
        return (std::uint32_t(t[0]) << 24) | (std::uint32_t(t[1]) << 16) | (std::uint32_t(t[2]) << 8) | t[3];
    };
    EXPECT_TRUE(ipa->SupportsFeature(tag("vert"), 0, tag("dflt")));
    // A made-up tag shows that the answer depends on the feature and is not simply true for this
    // face.
    EXPECT_FALSE(ipa->SupportsFeature(tag("zzzz"), 0, tag("dflt")));
}

TEST(HostFonts, BadInputGivesDefinedAnswers) {
    auto face = FontLibrary::Instance().Find("DejaVu Sans", "Book");
    ASSERT_TRUE(face);
    host::fonts::FontInstance instance(face, {std::nan(""), 0.0, 0.0, 10.0, 0.0, 0.0}, false);
    // A NaN in the matrix must come out as a plain zero. NaN is unequal to everything, itself
    // included, so a width that let it through would fail here.
    EXPECT_EQ(instance.GlyphWidth(3), 0.0);
    // The glyph id lies far beyond the 16-bit ids a TrueType font can hold.
    EXPECT_EQ(face->Advance(0xFFFFFF, false), 0.0);
    RecordingSink sink;
    EXPECT_FALSE(face->Outline(0xFFFFFF, sink));
    // A lone surrogate maps to the missing glyph and counts as one character.
    const char16_t text[] = {u'a', 0xD800, u'b'};
    host::fonts::GlyphRecord records[3];
    // Three characters means that the surrogate did not swallow the b after it as the second half
    // of a pair.
    EXPECT_EQ(instance.MapCharsToGlyphs(records, 3, text, 3, 0), 3u);
    EXPECT_EQ(records[1].glyph, 0u);
    std::int32_t zero = 0;
    // A run of no records is refused with false, not treated as a success with nothing to do.
    EXPECT_FALSE(instance.PositionGlyphs(records, &zero, nullptr, 0, nullptr, host::fonts::kPositionPlace, 0, 0, nullptr));
}

}  // namespace

namespace {

// No feature is passed, so the accent has to be placed by the positioning step without being asked
// for by tag.
TEST(HostFonts, MarksArePlacedOverTheirBase) {
    auto face = host::fonts::FontLibrary::Instance().Find("DejaVu Sans", "Book");
    ASSERT_TRUE(face);
    host::fonts::FontInstance instance(face, {10.0, 0.0, 0.0, 10.0, 0.0, 0.0}, false);
    host::fonts::GlyphRecord records[2] = {{instance.GlyphForChar(U'o'), 0, 0}, {instance.GlyphForChar(U'\u0301'), 0, 0}};
    // A missing glyph would be an ordinary box with a width of its own, and the placement checks
    // would say nothing about marks.
    ASSERT_NE(records[1].glyph, 0u);
    std::int32_t n = 2;
    double pen[2] = {0.0, 0.0};
    ASSERT_TRUE(instance.PositionGlyphs(records, &n, nullptr, 0, nullptr, host::fonts::kPositionPlace, 0, 0, pen));
    ASSERT_EQ(n, 2);
    // The acute sits over the o and takes no advance of its own.
    const double o = instance.GlyphWidth(records[0].glyph);
    // Set one after the other, the accent would start at the full width of the o, so a smaller x
    // shows that it was moved back over its base.
    EXPECT_LT(records[1].x, o);
    EXPECT_NEAR(pen[0], o, 1e-4);
}

TEST(HostFonts, VerticalInstancesOfAJapaneseFace) {
    auto ipa = host::fonts::FontLibrary::Instance().Find("IPAGothic", "Regular");
    ASSERT_TRUE(ipa);
    // The last argument makes the instance vertical, and GlyphWidth then answers the advance down
    // the line instead of across it.
    host::fonts::FontInstance vertical(ipa, {10.0, 0.0, 0.0, 10.0, 0.0, 0.0}, true);
    const std::uint32_t ideograph = vertical.GlyphForChar(U'\u65E5');
    // An ideograph advances one em down a vertical line.
    EXPECT_NEAR(vertical.GlyphWidth(ideograph), 10.0, 0.5);
    // An id that no glyph has must still give a kind that is not negative.
    EXPECT_GE(ipa->GlyphKindOf(-1), 0);
    EXPECT_LE(ipa->GlyphKindOf(ideograph), 4);
}

}  // namespace

namespace {

// A suite of its own, because GoogleTest wants all tests of one suite to share a fixture class,
// and this one needs the captured assertions.
class HostFontsAsserting : public AssertionCapture {};

TEST_F(HostFontsAsserting, SubstitutionThatNeedsMoreRecordsIsRefused) {
    // FreeSerif decomposes Thai sara am (U+0E33) under 'ccmp' into nikhahit and sara aa: one
    // record would have to become two, and the record after it must not be overwritten.
    auto face = host::fonts::FontLibrary::Instance().Find("FreeSerif", "Regular");
    ASSERT_TRUE(face);
    host::fonts::FontInstance instance(face, {10.0, 0.0, 0.0, 10.0, 0.0, 0.0}, false);
    const std::uint32_t saraAm = instance.GlyphForChar(U'\u0E33');
    const std::uint32_t ko = instance.GlyphForChar(U'\u0E01');
    ASSERT_NE(saraAm, 0u);
    ASSERT_NE(ko, 0u);
    const auto tag = [](const char* t) {
        return std::uint32_t(t[0]) | (std::uint32_t(t[1]) << 8) | (std::uint32_t(t[2]) << 16) |
               (std::uint32_t(t[3]) << 24);
    };
    host::fonts::FeatureRange ccmp{tag("ccmp"), 1, 0, 1};
    // The positions and flags are all different and nonzero, so that a partial write before the
    // refusal would be noticed.
    host::fonts::GlyphRecord records[2] = {{saraAm, 1.0f, 2.0f}, {ko, 3.0f, 4.0f}};
    std::uint8_t flags[2] = {0x01, 0x02};
    std::int32_t count = 2;
    // A refusal leaves the caller's data as it was: count, glyphs, positions and flags are
    // compared with their starting values below.
    EXPECT_FALSE(instance.PositionGlyphs(records, &count, &ccmp, 1, flags, host::fonts::kPositionSubstitute,
                                         tag("thai"), 0, nullptr));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(records[0].glyph, saraAm);
    EXPECT_EQ(records[1].glyph, ko);
    EXPECT_FLOAT_EQ(records[1].x, 3.0f);
    EXPECT_EQ(flags[0], 0x01);
    EXPECT_EQ(flags[1], 0x02);
    // Taking the assertions also empties the list, so the check at the end speaks for the second
    // call alone.
    const auto asserted = TakeAssertions();
    ASSERT_EQ(asserted.size(), 1u);
    EXPECT_EQ(asserted[0].message, "PositionGlyphs: the substitution gives more glyphs than there are records");

    // The same feature on a glyph it leaves alone still succeeds.
    host::fonts::GlyphRecord plain[1] = {{ko, 0.0f, 0.0f}};
    std::int32_t one = 1;
    // The flags pointer may be null when the caller does not need to know which characters merged.
    EXPECT_TRUE(instance.PositionGlyphs(plain, &one, &ccmp, 1, nullptr, host::fonts::kPositionSubstitute, tag("thai"),
                                        0, nullptr));
    EXPECT_EQ(one, 1);
    EXPECT_EQ(plain[0].glyph, ko);
    EXPECT_TRUE(TakeAssertions().empty());
}

}  // namespace

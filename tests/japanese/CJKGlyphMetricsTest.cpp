// CJK glyph metrics and the CJK pass over fake styles: alignment modes, centring, a font with
// proportional metrics, and the running offset across runs.
#include "japanese/CJKGlyphMetrics.h"

#include "composer/TQGlobals.h"
#include "japanese/WidthFeatureScale.h"
#include "node/TextRun.h"
#include "shaping/FeatureRangeList.h"
#include "shaping/TQGlyphLayout.h"
#include "support/AssertionCapture.h"
#include "support/TEFakes.h"

#include <gtest/gtest.h>

namespace {

// Tests the CJK pass and its helper functions with fakes whose numbers are simple enough to check
// by hand. CJKStyle hands out a font, a font instance and a mojikumi facet that it holds itself,
// and CJKPass connects it to the globals and the layout. Pass then lays glyphs on a 10-unit grid
// and runs the mojikumi step, so any departure from the grid is the step's doing. The remaining
// tests call the metric functions directly, without a layout.
class WideInstance : public tqfake::FontInstance {
public:
    double GetGlyphWidth(uint32_t) override { return width; }
    double width = 10.0;
};

class PaltFont : public tqfake::Font {
public:
    // Only the feature tag is looked at, so palt is supported for whatever script and language are
    // asked about.
    bool SupportsFeature(const uint32_t* tag, const uint32_t*, const uint32_t*) override {
        return *tag == FeatureRangeList::Tag("palt");
    }
};

class TrimTable : public tqfake::MojikumiTable {
public:
    bool UsesPunctuationTrim(int32_t) override { return true; }
    // The trims are fractions of an em: -0.5 at the style's 10 points takes 5 units after the
    // comma. For other characters the function returns false and leaves both outputs unwritten.
    bool GetPunctuationTrim(uint32_t c, bool, uint32_t, TE::IFont*, double* before, double* after) override {
        if (c != 0x3001) return false;
        *before = 0.0;
        *after = -0.5;
        return true;
    }
};

class CJKStyle : public tqfake::DrawingStyle {
public:
    CJKStyle() { pointSize = 10.0; }
    struct Mojikumi : tqfake::MojikumiStyle {
        TE::IMojikumiTable* GetMojikumiTable() override { return table; }
        bool UsesProportionalMetrics() override { return proportional; }
        // The table is not owned, and it stays null unless a test sets it, as CJKPass does in
        // SetUp.
        TE::IMojikumiTable* table = nullptr;
        bool proportional = false;
    } facet;
    TE::IMojikumiStyle* GetMojikumiStyle() override { return &facet; }
    TE::IFont* GetFont() override { return &palt; }
    TE::IFontInstance* GetFontInstance(bool) override { return &wide; }
    int32_t GetFontScript() override { return 1; }
    int32_t GetCharacterAlignment() override { return alignment; }
    // The glyph ids that Pass gives out start at 1 and these texts are short, so none of them is
    // taken for the space.
    uint32_t GetSpaceGlyph() override { return 99; }
    PaltFont palt;
    WideInstance wide;
    int32_t alignment = 0;
};

class CJKPass : public AssertionCapture {
protected:
    // The pointers set here refer to members of the same fixture, so they stay valid for the whole
    // test. SetUp of the base runs first.
    void SetUp() override {
        AssertionCapture::SetUp();
        style.facet.table = &table;
        globals.fParagraphStyle = &style;
        layout.fGlobals = &globals;
        layout.fRecordSpacing = 1;
    }
    // Two runs of the style over the text; every glyph 10 wide.
    void Pass(const std::u16string& units, int32_t firstRunCount) {
        layout.fText = TE::UTF16String(std::u16string_view(units));
        // The count is in code points, not UTF-16 units, and firstRunCount has to be given in the
        // same measure.
        const int32_t n = static_cast<int32_t>(layout.fText.CodePointCount());
        layout.fGlyphs.clear();
        // There is one record more than there are characters: two characters give records at 0, 10
        // and 20, the last marking where the text ends. The pass is still told n.
        for (int32_t i = 0; i <= n; ++i) layout.fGlyphs.push_back({static_cast<uint32_t>(i + 1), 10.0f * i, 0.0f});
        layout.fSpacing.assign(static_cast<size_t>(n), 0.0f);
        // There are always two runs, and the second is empty when firstRunCount covers the whole
        // text.
        runs.assign(2, TextRun(&style));
        runs[0].fCharCount = firstRunCount;
        runs[1].fCharCount = n - firstRunCount;
        // Goes in as the untrimmed end of the text and comes back as the pen position after the
        // pass.
        end = 10.0 * n;
        layout.ApplyMojikumiToRuns(runs, 0, layout.fGlyphs.data(), n, 0, &end, nullptr, 0);
    }

    CJKStyle style;
    TrimTable table;
    TQ_Globals globals;
    TQ_GlyphLayout layout;
    std::vector<TextRun> runs;
    double end = 0.0;
};

}  // namespace

TEST_F(CJKPass, TheOffsetCarriesIntoTheNextRun) {
    Pass(u"\u3001\u3042\u3001\u3042", 1);
    // The font supports palt here too, but the facet doesn't ask for proportional metrics, so the
    // run isn't marked and the trims apply.
    EXPECT_EQ(runs[0].fFlags & TextRun::kFontPositioned, 0u);
    EXPECT_FLOAT_EQ(layout.fGlyphs[1].x, 5.0f);   // the second run moves by the first's trim
    EXPECT_FLOAT_EQ(layout.fGlyphs[2].x, 15.0f);
    // Both commas lie before this glyph, so it moves from 30 by twice 5 to 20. The end moves from
    // 40 to 30 in the same way.
    EXPECT_FLOAT_EQ(layout.fGlyphs[3].x, 20.0f);
    EXPECT_DOUBLE_EQ(end, 30.0);                   // the pen after the pass
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(CJKPass, AFontWithProportionalMetricsIsNotTrimmed) {
    style.facet.proportional = true;
    Pass(u"\u3001\u3042", 2);
    EXPECT_NE(runs[0].fFlags & TextRun::kFontPositioned, 0u);
    // A trimmed comma would have put this glyph at 5 and the end at 15.
    EXPECT_FLOAT_EQ(layout.fGlyphs[1].x, 10.0f);
    EXPECT_DOUBLE_EQ(end, 20.0);
}

TEST(CJKGlyphMetrics, AlignmentAndCentring) {
    // Without a style the offset is 0, whatever distances are passed.
    EXPECT_EQ(ComputeCharAlignmentOffset(nullptr, false, false, 1.0, 2.0, 3.0), 0.0);
    CJKStyle style;  // em box 0 to 10 (the fake's), ICF box 0 to 10
    EXPECT_EQ(ComputeCharAlignmentOffset(&style, false, false, 7.0, 2.0, 3.0), -2.0);  // mode 0: -e1
    EXPECT_EQ(ComputeCharAlignmentOffset(&style, false, true, 7.0, 2.0, 3.0), -10.0);  // forced mode 2
    style.alignment = 1;
    EXPECT_EQ(ComputeCharAlignmentOffset(&style, false, false, 0.0, 2.0, 3.0), 0.0);   // -h is E0
    // The result is the negative of 4 plus 3. In the call before, the first distance is 0 and the
    // 3 doesn't count.
    EXPECT_EQ(ComputeCharAlignmentOffset(&style, false, false, 4.0, 2.0, 3.0), -7.0);
    style.alignment = 9;
    // The same distances gave -7 under alignment 1, so the zero comes from the mode and not from
    // the input.
    EXPECT_EQ(ComputeCharAlignmentOffset(&style, false, false, 4.0, 2.0, 3.0), 0.0);

    // A horizontal glyph with the identity matrix: no offset, nothing added to the extents.
    WideInstance h;
    TE::Matrix identity;
    const TE::Rect bounds{-8.0, 0.0, 2.0, 10.0};
    // The offsets start at 1.0 so that the zeros expected below must have been written by the
    // call.
    double offset[2] = {1.0, 1.0}, before = 0.0, after = 0.0;
    ComputeGlyphCentringOffset(&h, nullptr, false, 5, identity, bounds, 0.0, 0.0, offset, &before, &after);
    EXPECT_EQ(offset[0], 0.0);
    EXPECT_EQ(offset[1], 0.0);
    EXPECT_EQ(before, 0.0);
    EXPECT_EQ(after, 0.0);
    // A slanted glyph reaches past its half advances.
    TE::Matrix slant;
    slant[2] = 0.5;
    ComputeGlyphCentringOffset(&h, nullptr, false, 5, slant, bounds, 0.0, 0.0, offset, &before, &after);
    // A slant of 0.5 over a height of 10 widens the glyph by 5, which is split evenly between the
    // two sides.
    EXPECT_DOUBLE_EQ(before, 2.5);
    EXPECT_DOUBLE_EQ(after, 2.5);
    // Without the font instances there is nothing to centre by.
    offset[0] = offset[1] = 1.0;
    ComputeGlyphCentringOffset(nullptr, nullptr, false, 5, slant, bounds, 0.0, 0.0, offset, &before, &after);
    EXPECT_EQ(offset[0], 0.0);
    ComputeGlyphCentringOffset(&h, nullptr, true, 5, slant, bounds, 0.0, 0.0, offset, &before, &after);
    EXPECT_EQ(offset[1], 0.0);
    // The test doesn't reset this extent after the slanted glyph, so its 2.5 has to be found here
    // after both calls that lack an instance.
    EXPECT_DOUBLE_EQ(before, 2.5);

    // The corners are x, y pairs. The x values 3, -2, 5 and 0 give left and right, and the y
    // values 1, 4, -1 and 0 give top and bottom.
    const double corners[8] = {3.0, 1.0, -2.0, 4.0, 5.0, -1.0, 0.0, 0.0};
    TE::Rect r;
    BoundsOfCorners(corners, r);
    EXPECT_EQ(r.top, -1.0);
    EXPECT_EQ(r.left, -2.0);
    EXPECT_EQ(r.bottom, 4.0);
    EXPECT_EQ(r.right, 5.0);
}

TEST(CJKGlyphMetrics, WidthFeatureScales) {
    CJKStyle style;
    // An OpenType tag packs its four letters into 32 bits with the first letter in the highest
    // byte.
    constexpr uint32_t hwid = ('h' << 24) | ('w' << 16) | ('i' << 8) | 'd';
    constexpr uint32_t qwid = ('q' << 24) | ('w' << 16) | ('i' << 8) | 'd';
    constexpr uint32_t pwid = ('p' << 24) | ('w' << 16) | ('i' << 8) | 'd';
    // The fake glyph is 10 wide at 10 points, so half an em needs a scale of 0.5 and a quarter em
    // 0.25. The pwid tag leaves the width as it is.
    EXPECT_DOUBLE_EQ(GetWidthFeatureScale(0x3042, &style, hwid), 0.5);
    EXPECT_DOUBLE_EQ(GetWidthFeatureScale(0x3042, &style, qwid), 0.25);
    EXPECT_DOUBLE_EQ(GetWidthFeatureScale(0x3042, &style, pwid), 1.0);
    style.wide.width = 0.0;  // no advance to divide by
    EXPECT_DOUBLE_EQ(GetWidthFeatureScale(0x3042, &style, hwid), 1.0);
}

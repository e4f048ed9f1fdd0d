// The text leaf's Japanese line fit over the stand-in host with IPAMincho and the host's default
// mojikumi and kinsoku tables: justification by aki fills the measure, the hang rule and its
// modes, the lone wide character, the neighbour classes and the natural aki pass.
#include "japanese/AkiInformation.h"
#include "node/ContextBaseText.h"
#include "node/ContextRoot.h"
#include "shaping/LayoutFixture.h"

#include "TEParagraphFacets.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using layouttest::TextAttributes;

constexpr double kTolerance = 0.000488;

class JapaneseLineFit : public layouttest::LayoutOverHost {
protected:
    void SetUp() override {
        LayoutOverHost::SetUp();
        globals.fComposerKind = 1;
        TextAttributes v;
        v.fontFamily = "IPAMincho";
        v.fontStyle = "Regular";
        v.pointSize = 10.0;
        style = Style(v);
        globals.fParagraphStyle = style;
        globals.fJustificationStyle = style->GetJustificationStyle();
        globals.fJustificationRanges.FromStyle(globals.fJustificationStyle);
        globals.fCompositionStyle = style->GetCompositionStyle();
    }

    // A leaf holding the text in one run, alone on its line (both edges), not yet shaped; with
    // a root given, appended to that root's leaves instead.
    Context_BaseText* Leaf(const std::u16string& units, Context_Root* under = nullptr) {
        if (!under) {
            roots.push_back(std::make_unique<Context_Root>(nullptr, &globals));
            under = roots.back().get();
        }
        auto* leaf = new Context_BaseText(under, 0);
        under->AppendChild(leaf);
        leaf->fJapanese = 1;
        leaf->fText = TE::UTF16String(std::u16string_view(units));
        const auto n = static_cast<int32_t>(leaf->fText.CodePointCount());
        TextRun run(style);
        run.fCharCount = run.fOutputCount = n;
        leaf->fRuns.assign(1, run);
        leaf->fCharCount = n;
        leaf->fWidth = Context_BaseText::kNotShaped;
        leaf->MarkLineStart(true);
        leaf->MarkLineEnd(true);
        return leaf;
    }
    // The set line: from the start shift to the end record.
    static double SetWidth(Context_BaseText* leaf, double shift) {
        const std::vector<ShapedGlyph>& g = leaf->fLayout->fGlyphs;
        return shift + g.back().GetX() - g.front().GetX();
    }

    TE::IDrawingStyle* style = nullptr;
    std::vector<std::unique_ptr<Context_Root>> roots;  // one per leaf: each leaf alone on its line
    uint32_t flags = 1u << LineFlags::kSegmentCountShift;  // the one segment of a line
};

}  // namespace

// The hang rule: how much of a hangable amount the line's last character hangs.
TEST(JapaneseHangRule, ByModeFitAndSegment) {
    TQ_Globals settings;
    const uint32_t lastSegment = 1u << LineFlags::kSegmentCountShift;
    const uint32_t notLast = 2u << LineFlags::kSegmentCountShift;
    struct Case {
        const char* name;
        uint32_t mode;
        double hang, natural, width;
        int32_t alignment;
        uint32_t flags;
        double lastAfter, expected;
    };
    const Case cases[] = {
        {"nothing hangable", 2, 0.0004, 110, 100, 3, lastSegment, 0, 0},
        {"fits, mode 2, justified, last segment", 2, 5, 100, 100, 3, lastSegment, 0, 5},
        {"fits, mode 2, not justified", 2, 5, 100, 100, 0, lastSegment, 0, 0},
        {"fits, mode 2, not the last segment", 2, 5, 100, 100, 3, notLast, 0, 0},
        {"fits, mode 1", 1, 5, 100, 100, 3, lastSegment, 0, 0},
        {"fits, mode 0", 0, 5, 100, 100, 3, lastSegment, 0, 0},
        {"overfull, not the last segment: the overflow", 1, 5, 103, 100, 3, notLast, 0, 3},
        {"overfull, not the last segment: at most the hang", 1, 5, 108, 100, 3, notLast, 0, 5},
        {"overfull, mode 2: all", 2, 5, 103, 100, 3, lastSegment, 0, 5},
        {"overfull, mode 1 unjustified: the overflow", 1, 5, 103, 100, 0, lastSegment, 0, 3},
        {"overfull, mode 1 justified, overflow is the after-aki", 1, 10, 105, 100, 3, lastSegment, 5, 5},
        {"overfull, mode 1 justified, overflow beyond the after-aki", 1, 10, 107, 100, 3, lastSegment, 5, 10},
    };
    for (const Case& c : cases) {
        settings.fHangingMode = c.mode;
        EXPECT_DOUBLE_EQ(ComposeContext::LimitJustifySpace(&settings, c.hang, c.natural, c.width, c.alignment,
                                                           &c.flags, c.lastAfter),
                         c.expected)
            << c.name;
    }
}

// Justified lines fill the measure within the tolerance, stretched and shrunk by aki.
TEST_F(JapaneseLineFit, JustifiedLinesFillTheMeasure) {
    const std::u16string text = u"\u6F22\u300C\u5B57\u300D\u3068\u304B\u306A\u3001\u6F22\u5B57";  // 漢「字」とかな、漢字
    for (double width : {88.0, 92.0, 100.0, 110.0, 125.0}) {
        Context_BaseText* leaf = Leaf(text);
        double scale = 1.0, shift = 0.0;
        uint32_t lineFlags = flags;
        ASSERT_TRUE(leaf->FitLine(width, LineAlignment::kJustify, &scale, &shift, &lineFlags)) << width;
        EXPECT_NEAR(SetWidth(leaf, shift), width, kTolerance) << width;
    }
    EXPECT_TRUE(TakeAssertions().empty());
}

// Hanging mode 2 hangs a last full stop on a justified line that fits; mode 0 never hangs.
TEST_F(JapaneseLineFit, HangingModes) {
    const std::u16string text = u"\u6F22\u5B57\u304B\u306A\u3002";  // 漢字かな。
    for (uint32_t mode : {0u, 1u, 2u}) {
        globals.fHangingMode = mode;
        Context_BaseText* leaf = Leaf(text);
        double scale = 1.0, shift = 0.0;
        uint32_t lineFlags = flags;
        leaf->FitLine(45.0, LineAlignment::kJustify, &scale, &shift, &lineFlags);
        double lead = 0, trail = 0, letter = 0, hang = 0;
        int32_t trailing = 0;
        leaf->GetLineEdgeMetrics(&lead, &trail, nullptr, &trailing, &letter, &hang, false);
        const double set = SetWidth(leaf, shift);
        if (mode == 2) {
            ASSERT_GT(hang, 0.0);
            EXPECT_NEAR(set, 45.0 + hang, 0.01) << "the full stop hangs past the measure";
            EXPECT_LE(set - 45.0, leaf->fLayout->WidthBetween(4, 5) + kTolerance);
        } else {
            EXPECT_LE(set, 45.0 + kTolerance) << "mode " << mode;
        }
    }
    EXPECT_TRUE(TakeAssertions().empty());
}

// The classes of a leaf's neighbours: the next leaf's first character and the previous leaf's
// last, a line edge after a zero-width non-joiner, the paragraph start before the first leaf.
TEST_F(JapaneseLineFit, NeighbourClassesComeFromTheLeavesBesideOnTheLine) {
    roots.push_back(std::make_unique<Context_Root>(nullptr, &globals));
    Context_Root* root = roots.back().get();
    Context_BaseText* a = Leaf(u"\u6F22\u5B57", root);              // 漢字
    Context_BaseText* b = Leaf(u"\u300C\u304B\u306A\u3002", root);  // 「かな。
    b->fTextStart = 2;
    uint16_t firstOfB = 0, lastOfA = 0;
    ASSERT_TRUE(b->GetFirstCharInfo(&firstOfB, nullptr, nullptr, true));
    ASSERT_TRUE(a->GetLastCharInfo(&lastOfA, nullptr, nullptr, true));
    EXPECT_EQ(firstOfB, 1);  // an opening bracket
    TextRun run;
    EXPECT_EQ(a->GetNextCharClass(&flags, &run), firstOfB);
    EXPECT_EQ(run.fStyle, style);
    EXPECT_EQ(b->GetPrevCharClass(&flags, nullptr), lastOfA);
    // Nothing after the last leaf: the line's end; nothing before the first: the paragraph's start
    // (the switch on, the leaf within the start extent), else a line edge.
    EXPECT_EQ(b->GetNextCharClass(&flags, nullptr), 22);
    globals.fParagraphStartClass = 1;
    EXPECT_EQ(a->GetPrevCharClass(&flags, nullptr), 23);
    globals.fParagraphStartClass = 0;
    EXPECT_EQ(a->GetPrevCharClass(&flags, nullptr), 22);
    // A zero-width non-joiner ends the leaf as a line edge would.
    a->fText.AppendCodePoint(0x200C);
    EXPECT_EQ(a->GetNextCharClass(&flags, nullptr), 22);
    EXPECT_TRUE(TakeAssertions().empty());
}

// The natural aki pass: the paragraph start on the first line gives the opening bracket its
// half em back before it, the line end the full stop its half em after it.
TEST_F(JapaneseLineFit, NaturalAkiAtTheParagraphStartAndTheLineEnd) {
    Context_BaseText* leaf = Leaf(u"\u6F22\u300C\u5B57\u300D\u3002");  // 漢「字」。
    globals.fParagraphStartClass = 1;
    uint32_t lineFlags = flags | LineFlags::kFirstLine;
    double maxX = 0.0, maxY = 0.0;
    leaf->ApplyMojikumi(&lineFlags, &maxX, &maxY);
    std::vector<double> xs;
    for (const ShapedGlyph& g : leaf->fLayout->fGlyphs) xs.push_back(g.GetX());
    const std::vector<double> expected = {0.0, 10.0, 20.0, 30.0, 35.0, 45.0};
    ASSERT_EQ(xs.size(), expected.size());
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], kTolerance) << i;
    EXPECT_NEAR(leaf->fWidth, 45.0, kTolerance);
    // The origin offsets are the run's em-box and ideographic-face ends, the reference edges of
    // its character alignment on the line.
    EXPECT_DOUBLE_EQ(maxX, style->GetEmBoxEnd(false, true));
    EXPECT_DOUBLE_EQ(maxY, style->GetIcfBoxEnd(false, true));
    EXPECT_GT(maxX, maxY);
    // Null maxima only apply the aki.
    Context_BaseText* again = Leaf(u"\u6F22\u300C\u5B57\u300D\u3002");
    again->ApplyMojikumi(&lineFlags, nullptr, nullptr);
    EXPECT_NEAR(again->fWidth, 45.0, kTolerance);
    EXPECT_TRUE(TakeAssertions().empty());
}

// What a leaf offers a composite line: a hanging last character first of all compression (at
// priority -1), an ideographic space trailing only with its switch; other composers offer word
// spaces and the width.
TEST_F(JapaneseLineFit, JustificationOpportunitiesForACompositeLine) {
    globals.fHangingMode = 1;
    uint32_t lineFlags = flags;
    struct Case {
        const char* name;
        std::u16string text;
        uint8_t ideographicSpaceTrails;
        bool hangs;
    };
    const Case cases[] = {
        {"a last full stop hangs", u"\u6F22\u5B57\u3002", 0, true},
        {"an ideographic space after it trails with the switch", u"\u6F22\u5B57\u3002\u3000", 1, true},
        {"and hides the stop without it", u"\u6F22\u5B57\u3002\u3000", 0, false},
        {"a kanji does not hang", u"\u6F22\u5B57", 0, false},
    };
    for (const Case& c : cases) {
        globals.fIdeographicSpaceIsSpace = c.ideographicSpaceTrails;
        Context_BaseText* leaf = Leaf(c.text);
        AkiInformation table;
        leaf->CollectJustification(0, &lineFlags, &table);
        const AkiPriorityEntry* hang = table.ListAt(AkiInformation::kCompression).Find(-1);
        EXPECT_EQ(hang != nullptr, c.hangs) << c.name;
        if (hang && c.hangs) {
            EXPECT_NEAR(hang->amount, leaf->fLayout->WidthBetween(2, 3), kTolerance) << c.name;
        }
    }
    globals.fComposerKind = 0;
    Context_BaseText* western = Leaf(u"ab cd");
    AkiInformation table;
    western->CollectJustification(0, &lineFlags, &table);
    ASSERT_NE(table.ListAt(AkiInformation::kExpansion).Find(12), nullptr);
    EXPECT_NEAR(table.ListAt(AkiInformation::kExpansion).Find(12)->amount, western->fWidth, kTolerance);
    EXPECT_EQ(table.ListAt(AkiInformation::kCompression).Find(5) != nullptr, western->fLayout->fSpaceWidthTotal > 0.0);
    EXPECT_TRUE(TakeAssertions().empty());
}

// A line whose Western letter spacing would leave the paragraph's limits is refused with every
// glyph where it was; the rebuild's second pass takes it and fills the measure.
TEST_F(JapaneseLineFit, ARefusedLineIsLeftWholeAndTheRetryTakesIt) {
    TextAttributes v;
    v.fontFamily = "IPAMincho";
    v.fontStyle = "Regular";
    v.pointSize = 10.0;
    v.letterSpacingLowerLimit = 0.0;
    v.letterSpacingUpperLimit = 0.0;
    style = Style(v);
    globals.fParagraphStyle = style;
    globals.fJustificationStyle = style->GetJustificationStyle();
    const std::u16string text = u"\u6F22\u5B57Web\u6F22\u5B57";
    Context_BaseText* leaf = Leaf(text);
    leaf->GetWidth(nullptr, nullptr);  // shaped
    leaf->fLayout->fMergedNonWide = 1;  // the Western letters take the paragraph's letter-spacing check
    const std::vector<ShapedGlyph> before = leaf->fLayout->fGlyphs;
    double scale = 1.0, shift = 0.0;
    uint32_t lineFlags = flags;
    EXPECT_FALSE(leaf->FitLine(120.0, LineAlignment::kJustify, &scale, &shift, &lineFlags));
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(leaf->fLayout->fGlyphs[i].GetX(), before[i].GetX()) << i;
    globals.fInRebuildPass = 1;
    EXPECT_TRUE(leaf->FitLine(120.0, LineAlignment::kJustify, &scale, &shift, &lineFlags));
    EXPECT_NEAR(SetWidth(leaf, shift), 120.0, kTolerance);
    globals.fInRebuildPass = 0;
    EXPECT_TRUE(TakeAssertions().empty());
}

// On a layout grid each full-width character takes half its grid spacing on each side from the
// natural aki; at the line's edges that half leaves the line (the start moves back, the end gives
// it back), so the grid spacing stands only between characters. Without a grid-spacing array
// there is nothing to give back.
TEST_F(JapaneseLineFit, TheLayoutGridsSpacingLeavesTheLineAtItsEdges) {
    constexpr double kAmount = 3.0;  // the paragraph's character-spacing amount
    globals.fTextOption3 = 1;
    globals.fJapaneseOption9 = kAmount;
    Context_BaseText* leaf = Leaf(u"\u6F22\u5B57\u6F22\u5B57");  // 漢字漢字
    uint32_t lineFlags = flags;
    leaf->ApplyMojikumi(&lineFlags, nullptr, nullptr);
    ASSERT_TRUE(leaf->fLayout->fUseGrid);
    const std::vector<float>& grid = leaf->fLayout->fGridSpacing;
    ASSERT_GE(grid.size(), 4u);
    EXPECT_NEAR(grid[0], kAmount, kTolerance);  // a full-width kanji: its advance in em times the amount
    EXPECT_NEAR(leaf->fWidth, 4 * (10.0 + kAmount), kTolerance);

    double lead = 0.0, trail = 0.0;
    int32_t trailing = -1;
    leaf->GetLineEdgeMetrics(&lead, &trail, nullptr, &trailing, nullptr, nullptr, true);
    EXPECT_NEAR(lead, -kAmount / 2.0, kTolerance) << "the first character's half before it leaves";
    EXPECT_NEAR(trail, -kAmount / 2.0, kTolerance) << "the last character's half after it leaves";
    EXPECT_NEAR(leaf->fWidth + lead + trail, 4 * 10.0 + 3 * kAmount, kTolerance);
    EXPECT_EQ(trailing, 0);

    // A grid in use whose spacing array is gone: the edges give back nothing, and nothing fails.
    leaf->fLayout->fGridSpacing.clear();
    leaf->GetLineEdgeMetrics(&lead, &trail, nullptr, &trailing, nullptr, nullptr, false);
    EXPECT_EQ(lead, 0.0);
    EXPECT_NEAR(trail, 0.0, kTolerance);
    EXPECT_TRUE(TakeAssertions().empty());
}

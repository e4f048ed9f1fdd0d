// Paragraph rules of a real story rebuilt by the loaded module's composer: the rule data on each
// line's first wax run, placed across the frame area at the rule's height (cut by the page's text
// wraps) or across each segment's text, with the paints of the paragraph or of its text.

#include "IWaxAdornments.h"
#include "IWaxRun.h"
#include "attributes/AttributeSet.h"
#include "layout/RebuildRequest.h"
#include "layout/WaxAdornments.h"
#include "layout/WaxLine.h"

#include "support/HostDocumentFixture.h"
#include "support/ModuleRebuild.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double kColumnLeft = 50.0;  // the fixture frame's first column: 50 to 190, from y 100
constexpr double kMeasure = 140.0;
constexpr double kBaseline = 112.0;

struct ParagraphRules : tqtest::HostDocumentFixture {
    std::vector<host::attributes::AttributeSet*> owned;
    host::WaxLineRef line;
    tqtest::LoadedModule module;

    void TearDown() override {
        line = host::WaxLineRef();
        chain->lines.clear();
        module.Unload();
        for (auto* a : owned) a->Release();
        HostDocumentFixture::TearDown();
    }
    IVXUnknown* Attributes(const host::attributes::TextAttributes& values) {
        owned.push_back(host::attributes::AttributeSet::Create(values, doc.GetDataBase()));
        return static_cast<IDrawingStyleAttributes*>(owned.back());
    }
    // "Ruled." as one line in the first column, with rules above and below offset 6.
    void SetRuled(const host::attributes::RuleValues& rule) {
        host::attributes::TextAttributes values;
        values.ligatures = false;
        values.ruleAbove = rule;
        values.ruleBelow = rule;
        IVXUnknown* run = Attributes(values);
        story.SetText(u"Ruled.\r", run, run);
        chain->lines.clear();
        line = host::WaxLineRef(new host::WaxLine());
        line->textStart = 0;
        line->characters = 7;
        line->parcelKey = FirstKey();
        line->segments.push_back({kMeasure, kColumnLeft, 7, 0.0, 0.0});
        line->y = kBaseline;
        chain->lines.push_back(line);
    }
    static host::attributes::RuleValues Rule() {
        host::attributes::RuleValues rule;
        rule.on = true;
        rule.kind = 1;  // per line
        rule.offset = 6.0;
        rule.weight = 2.0;
        rule.swatch = 5;
        rule.gapSwatch = 6;
        return rule;
    }
    // Through the loaded module's composer.
    void Rebuild() { ASSERT_TRUE(module.Rebuild(doc, *chain, *line)); }
    std::vector<host::RuleStroke> Strokes(bool above) const {
        IWaxRun* first = line->runs.At(0);
        for (int32_t i = 0; first && i < first->GetAdornmentCount(); ++i) {
            IVXUnknown* data = nullptr;
            if (first->GetAdornment(i, nullptr, &data) == (above ? kRuleAboveAdornmentClass : kRuleBelowAdornmentClass))
                return *host::RuleStrokesOf(data);
        }
        return {};
    }
};

// Where a per-line rule goes, against the text wraps of the page at its height.
TEST_F(ParagraphRules, APerLineRuleSpansTheFrameAreaThatTheWrapsLeaveAtItsHeight) {
    struct Case {
        const char* what;
        std::vector<host::TextWrap> wraps;
        double aboveX, aboveLength, belowX, belowLength;
    };
    const std::vector<Case> cases{
        {"no wrap", {}, 0.0, kMeasure, 0.0, kMeasure},
        // A wrap over the column's first 30 points at the rule above's height (y 106) only.
        {"cut left", {{host::Rect{104, 0, 108, 80}, 0.0}}, 30.0, 110.0, 0.0, kMeasure},
        // A wrap cutting the middle at the rule below's height (118): first left to last right.
        {"cut middle", {{host::Rect{117, 100, 119, 120}, 0.0}}, 0.0, kMeasure, 0.0, kMeasure},
        // A wrap over the whole column from its top to below the rule above: no band up to the
        // parcel's top has tiles, so the whole parcel's width.
        {"covered", {{host::Rect{0, 0, 108, 400}, 0.0}}, 0.0, kMeasure, 0.0, kMeasure},
        // A wrap over the column's right part from the top down to the rule below: the first band
        // with tiles going up from the rule's height.
        {"right", {{host::Rect{0, 150, 130, 400}, 0.0}}, 0.0, 100.0, 0.0, 100.0},
    };
    for (const Case& c : cases) {
        SetRuled(Rule());
        page.wraps = c.wraps;
        Rebuild();
        const std::vector<host::RuleStroke> above = Strokes(true), below = Strokes(false);
        ASSERT_EQ(above.size(), 1u) << c.what;
        ASSERT_EQ(below.size(), 1u) << c.what;
        EXPECT_DOUBLE_EQ(above[0].y, -6.0) << c.what;
        EXPECT_DOUBLE_EQ(below[0].y, 6.0) << c.what;
        EXPECT_NEAR(above[0].x, c.aboveX, 1e-9) << c.what;
        EXPECT_NEAR(above[0].length, c.aboveLength, 1e-9) << c.what;
        EXPECT_NEAR(below[0].x, c.belowX, 1e-9) << c.what;
        EXPECT_NEAR(below[0].length, c.belowLength, 1e-9) << c.what;
    }
    page.wraps.clear();
}

TEST_F(ParagraphRules, IndentsNarrowTheRuleAndItsPaintsReachTheHost) {
    host::attributes::RuleValues rule = Rule();
    rule.leftIndent = 8.0;
    rule.rightIndent = 12.0;
    rule.tint = 40;
    rule.strokeType = 2;
    SetRuled(rule);
    Rebuild();
    const std::vector<host::RuleStroke> above = Strokes(true);
    ASSERT_EQ(above.size(), 1u);
    EXPECT_DOUBLE_EQ(above[0].x, 8.0);
    EXPECT_DOUBLE_EQ(above[0].length, kMeasure - 20.0);
    EXPECT_DOUBLE_EQ(above[0].weight, 2.0);
    EXPECT_EQ(above[0].swatch, 5u);
    EXPECT_EQ(above[0].tint, 40);
    EXPECT_EQ(above[0].gapSwatch, 6u);
    EXPECT_EQ(above[0].stroke & 0xFFFFFFFFu, 2u);
    EXPECT_EQ(above[0].stroke >> 32, 1u);  // on
}

// A rule paint without a swatch takes the text's rule paint: at the paragraph's start for the
// rule above, at its last text character for the rule below.
TEST_F(ParagraphRules, APaintWithoutASwatchTakesTheTextsPaintAtTheRulesEnd) {
    host::attributes::RuleValues rule = Rule();
    rule.swatch = 0;
    SetRuled(rule);
    host::attributes::TextAttributes first, last;
    first.ligatures = last.ligatures = false;
    first.tint = 30.0;
    last.tint = 70.0;
    story.SetCharacterAttributes(0, 1, Attributes(first));
    story.SetCharacterAttributes(5, 1, Attributes(last));
    Rebuild();
    const std::vector<host::RuleStroke> above = Strokes(true), below = Strokes(false);
    ASSERT_EQ(above.size(), 1u);
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(above[0].tint, 30);
    EXPECT_EQ(below[0].tint, 70);
    // The gap paint had its swatch: it stays the paragraph's.
    EXPECT_EQ(above[0].gapSwatch, 6u);
}

TEST_F(ParagraphRules, TheStorysLastEmptyParagraphTakesNoRule) {
    SetRuled(Rule());
    IVXUnknown* run = Attributes([] {
        host::attributes::TextAttributes values;
        values.ruleAbove = Rule();
        values.ruleBelow = Rule();
        return values;
    }());
    story.SetText(u"Ruled.\r\r", run, run);
    line->textStart = 7;
    line->characters = 1;
    line->segments[0].characters = 1;
    Rebuild();
    ASSERT_GE(line->runs.Count(), 1);
    EXPECT_EQ(line->runs.At(0)->GetAdornmentCount(), 0);
}

// An empty paragraph that is not the story's last is one line, its first and its last: it takes
// both rules, each across the frame at its offset, the paint without a swatch from its one
// character (not from the paragraph after it).
TEST_F(ParagraphRules, AnEmptyParagraphsOneLineTakesBothRules) {
    SetRuled(Rule());
    host::attributes::RuleValues rule = Rule();
    rule.swatch = 0;
    auto values = [&](double tint) {
        host::attributes::TextAttributes v;
        v.ruleAbove = rule;
        v.ruleBelow = rule;
        v.tint = tint;
        return v;
    };
    IVXUnknown* own = Attributes(values(70.0));
    story.SetText(u"\rRuled.\r", own, own);
    story.SetCharacterAttributes(1, 7, Attributes(values(30.0)));
    line->characters = 1;
    line->segments[0].characters = 1;
    Rebuild();
    const std::vector<host::RuleStroke> above = Strokes(true), below = Strokes(false);
    ASSERT_EQ(above.size(), 1u);
    ASSERT_EQ(below.size(), 1u);
    EXPECT_DOUBLE_EQ(above[0].y, -6.0);
    EXPECT_DOUBLE_EQ(below[0].y, 6.0);
    EXPECT_NEAR(below[0].x, 0.0, 1e-9);
    EXPECT_NEAR(below[0].length, kMeasure, 1e-9);
    EXPECT_EQ(above[0].tint, 70);
    EXPECT_EQ(below[0].tint, 70);
}

// A rule per segment on a centred line of two segments: one rule data, one stroke for each
// segment, across the segment's text (the root's width); text centred over the line meets at the
// gap between the segments, the first segment's pushed to its end, the last one's from its start.
// A later segment's left is kept from the line's start.
TEST_F(ParagraphRules, APerSegmentRuleOnTwoSegmentsIsOneRuleDataAcrossEachSegmentsText) {
    host::attributes::RuleValues rule = Rule();
    rule.kind = 2;
    host::attributes::TextAttributes values;
    values.ligatures = false;
    values.alignment = 1;
    values.ruleAbove = rule;
    IVXUnknown* run = Attributes(values);
    SetRuled(rule);
    story.SetText(u"Ruled. Split.\r", run, run);
    line->characters = 14;
    line->segments = {{60.0, kColumnLeft, 7, 0.0, 0.0}, {50.0, 90.0, 7, 0.0, 0.0}};
    Rebuild();
    const std::vector<host::RuleStroke> above = Strokes(true);
    ASSERT_EQ(above.size(), 2u);
    for (const host::RuleStroke& s : above) {
        EXPECT_DOUBLE_EQ(s.y, -6.0);
        EXPECT_GT(s.length, 10.0);
    }
    EXPECT_NEAR(above[0].x + above[0].length, 60.0, 1e-6);
    EXPECT_LT(above[0].length, 60.0);
    EXPECT_NEAR(above[1].x, 90.0, 1e-6);
    EXPECT_LT(above[1].length, 50.0);
    EXPECT_TRUE(Strokes(false).empty());
}

// A per-segment rule on text aligned towards or away from the spine follows the side of the page
// the parcel lies on: on a single page towards the spine is right, elsewhere left.
TEST_F(ParagraphRules, APerSegmentRuleOnSpineAlignedTextFollowsThePageSide) {
    struct Case {
        const char* what;
        int32_t alignment;  // the host's: 8 towards the spine, 9 away from it
        host::PageSide side;
        bool right;
    };
    const std::vector<Case> cases{
        {"towards, single page", 8, host::PageSide::kSingle, true},
        {"away, single page", 9, host::PageSide::kSingle, false},
        {"towards, right page", 8, host::PageSide::kRight, false},
        {"away, right page", 9, host::PageSide::kRight, true},
    };
    for (const Case& c : cases) {
        host::attributes::RuleValues rule = Rule();
        rule.kind = 2;
        host::attributes::TextAttributes values;
        values.ligatures = false;
        values.alignment = c.alignment;
        values.ruleAbove = rule;
        IVXUnknown* run = Attributes(values);
        SetRuled(rule);
        story.SetText(u"Ruled.\r", run, run);
        page.side = c.side;
        Rebuild();
        const std::vector<host::RuleStroke> above = Strokes(true);
        ASSERT_EQ(above.size(), 1u) << c.what;
        EXPECT_LT(above[0].length, kMeasure) << c.what;
        if (c.right) EXPECT_NEAR(above[0].x + above[0].length, kMeasure, 1e-6) << c.what;
        else EXPECT_NEAR(above[0].x, 0.0, 1e-6) << c.what;
    }
    page.side = host::PageSide::kRight;
}

// On the paragraph's first line a per-segment rule starts where the text does: after the start
// indent and the first-line indent, then its own indent.
TEST_F(ParagraphRules, APerSegmentRuleOnTheFirstLineStartsAfterItsIndents) {
    host::attributes::RuleValues rule = Rule();
    rule.kind = 2;
    rule.leftIndent = 3.0;
    host::attributes::TextAttributes values;
    values.ligatures = false;
    values.leftIndent = 10.0;
    values.firstLineIndent = 5.0;
    values.ruleAbove = rule;
    IVXUnknown* run = Attributes(values);
    SetRuled(rule);
    story.SetText(u"Ruled.\r", run, run);
    Rebuild();
    const std::vector<host::RuleStroke> above = Strokes(true);
    ASSERT_EQ(above.size(), 1u);
    EXPECT_NEAR(above[0].x, 10.0 + 5.0 + 3.0, 1e-6);
    EXPECT_GT(above[0].length, 10.0);
    EXPECT_LT(above[0].length, kMeasure - 15.0);
}

}  // namespace

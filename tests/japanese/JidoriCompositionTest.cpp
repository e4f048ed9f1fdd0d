// Jidori groups in a real story composed by both Japanese composers through the stand-in host: a
// heading set to the width of five grid characters whatever its length, read back from the wax
// runs' glyph positions.
#include "IWaxRun.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"

#include "support/JapaneseStoryFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 0.000488;

struct JidoriComposition : tqtest::JapaneseStoryFixture {
    void SetUp() override {
        JapaneseStoryFixture::SetUp();
        // Grid characters of 10 at scale 1 with a character spacing of 2: five take 58.
        doc.textOptions.gridCellSize = 10.0;
        doc.textOptions.gridCharacterSpacing = 2.0;
        doc.textOptions.gridHorizontalScale = 1.0;
    }
    // A heading of `count` characters set jidori 5, then two characters of body text.
    void SetHeading(int32_t count) {
        std::u16string text(static_cast<size_t>(count), u'\u898B');
        text += u"\u672C\u6587\r";
        SetParagraph(text);
        host::attributes::TextAttributes v = Mincho();
        v.jidori = 5;
        story.SetCharacterAttributes(0, count, Make(v));
    }
};

TEST_F(JidoriComposition, AHeadingTakesTheWidthOfItsGridCharacters) {
    struct Case {
        int32_t count;
        double groupWidth;  // the group's width
        double spacingAfter;  // half the character spacing after it
    };
    const Case cases[] = {
        {3, 58.0, 1.0},  // shorter: filled out to the target
        {5, 58.0, 1.0},  // 50 of text and the gaps between them
        {7, 70.0, 0.0},  // longer: keeps its own width and loses the edge spacing
    };
    for (bool single : {false, true}) {
        for (const Case& c : cases) {
            SetHeading(c.count);
            ASSERT_TRUE(Flow(single).complete) << c.count;
            ASSERT_EQ(chain->lines.size(), 1u) << c.count;
            const std::vector<double> x = GlyphStarts();
            ASSERT_GE(x.size(), static_cast<size_t>(c.count) + 2);
            EXPECT_NEAR(x[static_cast<size_t>(c.count)] - x[0], c.groupWidth + c.spacingAfter, kTolerance)
                << c.count << " characters, single " << single;
            // The characters are spread over the group evenly.
            if (c.count > 1 && c.groupWidth > 10.0 * c.count) {
                const double step = x[1] - x[0];
                EXPECT_NEAR(x[static_cast<size_t>(c.count - 1)] - x[0], step * (c.count - 1), kTolerance);
            }
            ExpectOnlyKnownSeams();
        }
    }
}

TEST_F(JidoriComposition, ATabInTheGroupMeasuresAsAnEmSpace) {
    SetParagraph(u"\u898B\t\u51FA\u672C\r");
    host::attributes::TextAttributes v = Mincho();
    v.jidori = 5;
    story.SetCharacterAttributes(0, 3, Make(v));
    ASSERT_TRUE(Flow(false).complete);
    const std::vector<double> x = GlyphStarts();
    ASSERT_GE(x.size(), 4u);
    EXPECT_NEAR(x[3] - x[0], 59.0, kTolerance) << "three cells of the group, tab among them, fill the target";
    ExpectOnlyKnownSeams();
}

}  // namespace

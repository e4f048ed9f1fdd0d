// Lines aligned towards or away from the spine, set by the loaded libtq.so: the page's side turns
// them to the right or the left.

#include "support/LoadedStoryFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr double kTolerance = 0.000488;

class SpineAlignment : public tqtest::LoadedStoryFixture {};

// Two kanji (20 points) in a frame 200 wide; the host's alignments 8 (towards the spine) and 9
// (away from it).
TEST_F(SpineAlignment, ThePageSideTurnsTheAlignmentToRightOrLeft) {
    struct Case {
        int32_t alignment;
        bool leftPage;
        double x;
    };
    const Case cases[] = {{8, true, 180.0}, {9, true, 0.0}, {8, false, 0.0}, {9, false, 180.0}};
    for (const Case& c : cases) {
        for (const char* composer : {"TQ Composer", "TQ Composer J", "TQ Single J"}) {
            SCOPED_TRACE(std::string(composer) + ", alignment " + std::to_string(c.alignment) +
                         OnPage(c.leftPage));
            host::Story& s = StoryOnPage(c.leftPage);
            host::attributes::TextAttributes v = Mincho();
            v.alignment = c.alignment;
            IVXUnknown* style = Make(v);
            s.SetText(u"\u672C\u6587\r", style, style);
            ASSERT_TRUE(FlowWith(doc, s, composer).complete);
            const auto& lines = doc.GetChain(s)->lines;
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NEAR(ToDouble(lines[0]->runs.At(0)->GetX()), c.x, kTolerance);
            s.SetText(u"", nullptr, nullptr);
            ExpectNoAssertions(composer);
        }
    }
}

}  // namespace

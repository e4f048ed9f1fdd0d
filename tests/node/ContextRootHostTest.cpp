// The root over a paragraph of the stand-in host, read through the host bridge: the break table's
// candidates come from the root's own text leaves, shaped by the glyph layout in a monospaced
// face, so every width is a count of characters.

#include "node/MonoStoryFixture.h"

#include "composer/BreakNode.h"
#include "composer/RunMetrics.h"
#include "composer/TQTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using RootOverAHostStory = MonoHostStory;

}  // namespace

TEST_F(RootOverAHostStory, CandidatesFollowTheSpacesAndEndAtTheParagraphEnd) {
    std::vector<double> widths;
    const auto candidates = Candidates(u"ab cde fg\r", &widths);
    EXPECT_EQ(candidates, (std::vector<std::string>{"3:0", "7:0", "10:128"}));
    ASSERT_EQ(widths.size(), 3u);
    // One advance per character: "ab " and "cde " are 3 and 4 advances of the face.
    EXPECT_GT(widths[0], 0.0);
    EXPECT_NEAR(widths[1] / widths[0], 7.0 / 3.0, 0.05);
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message << " " << a.file << ":" << a.line;
}

TEST_F(RootOverAHostStory, CandidatesOfShortParagraphs) {
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a no-break space joins its words", u"ab\u00A0cd ef\r", {"6:0", "9:128"}},
        {"a word too short to hyphenate ends at the paragraph end", u"abcd\r", {"5:128"}},
        {"a long word breaks at the hyphenator's point", u"abcdefgh\r", {"5:33", "9:128"}},
        {"a forced line end", u"ab\ncd\r", {"3:64"}},
        {"two spaces break once, after both", u"ab  cd\r", {"4:0", "7:128"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Candidates(c.text, nullptr), c.expected) << c.name;
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(RootOverAHostStory, ParagraphsOfNothingOrOfBadTextEndWithoutHarm) {
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"only the paragraph end", u"\r", {"1:128"}},
        {"no text at all (the host ends every story with a paragraph end)", u"", {"1:128"}},
        {"a lone high surrogate", u"a\xD800" u" b\r", {"3:0", "5:128"}},
        {"a lone low surrogate", u"\xDC00\r", {"2:128"}},
        {"only ignorables", u"\u200B\uFEFF\r", {"3:128"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Candidates(c.text, nullptr), c.expected) << c.name;
    EXPECT_TRUE(TakeAssertions().empty());
}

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

struct RootOverAHostStory : MonoHostStory {
    // The candidates of the paragraph at 0: "offset:type" with each offset from the paragraph
    // start, and the width of the text up to each (relative widths summed).
    std::vector<std::string> Candidates(const std::u16string& text, std::vector<double>* widths) {
        std::vector<std::string> out;
        WithRoot(text, [&](Context_Root& root, TQ_Composer&) {
            int32_t at = 0;
            double width = 0.0;
            for (int guard = 0; guard < 100; ++guard) {
                BreakNode node;
                RunMetrics metrics;
                double maximum = 1.0;
                if (!root.NextBreak(&node, &metrics, &maximum, TQTable::kNoCharacterLimit, nullptr)) break;
                at += node.fOffset;
                width += node.fWidth;
                out.push_back(std::to_string(at) + ":" + std::to_string(node.fBreakType));
                if (widths) widths->push_back(width);
                if (node.fBreakType >= BreakType::kLineEnd) break;
            }
        });
        return out;
    }
};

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
        {"a word without a break ends at the paragraph end", u"abcdefgh\r", {"9:128"}},
        {"a forced line end", u"ab\ncd\r", {"3:64"}},
        {"two spaces break once, after both", u"ab  cd\r", {"4:0", "7:128"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Candidates(c.text, nullptr), c.expected) << c.name;
    // Long enough words ask for the hyphenation scan, which comes with its own issue.
    for (const auto& a : TakeAssertions()) {
        if (a.message != "Context_BaseText::HyphenateRange: not built yet") ADD_FAILURE() << a.message;
    }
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
    for (const auto& a : TakeAssertions()) {
        if (a.message != "Context_BaseText::HyphenateRange: not built yet") ADD_FAILURE() << a.message;
    }
}

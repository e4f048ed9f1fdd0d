// The root over a paragraph of the stand-in host, read through the host bridge: the break table's
// candidates come from the root's own text leaves, shaped by the glyph layout in a monospaced
// face, so every width is a count of characters.

#include "znte/HostFixture.h"

#include "IComposeAttributes.h"
#include "attributes/AttributeSet.h"
#include "composer/BreakNode.h"
#include "composer/RunMetrics.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "layout/ComposeRequest.h"
#include "node/ContextRoot.h"
#include "znte/ZNTEComposeHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RootOverAHostStory : b1test::HostFixture {
    void SetUp() override {
        HostFixture::SetUp();
        host::attributes::TextAttributes values;
        values.fontFamily = "DejaVu Sans Mono";
        values.pointSize = 10.0;
        mono = host::attributes::AttributeSet::Create(values);
    }
    void TearDown() override {
        story.SetText(u"", &body, &body);
        mono->Release();
        HostFixture::TearDown();
    }
    // The candidates of the paragraph at 0: "offset:type" with each offset from the paragraph
    // start, and the width of the text up to each (relative widths summed).
    std::vector<std::string> Candidates(const std::u16string& text, std::vector<double>* widths) {
        IVXUnknown* style = static_cast<IDrawingStyleAttributes*>(mono);
        story.SetText(text, style, style);
        host::ComposeRequest request(doc, *chain, 0);
        ZNTE_RecomposeHelper helper(&request);
        TQ_Composer composer;
        composer.SetupForRecompose(&helper, 0);
        Context_Root root(&composer);
        root.BeginParagraph(0, static_cast<uint32_t>(helper.GetTextRangeStart()),
                            static_cast<uint32_t>(helper.GetTextLength()), true, nullptr, false);
        std::vector<std::string> out;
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
        composer.Reset();
        return out;
    }

    host::attributes::AttributeSet* mono = nullptr;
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

// Ruby groups in a real story composed by both Japanese composers through the stand-in host:
// a group never breaks, a ruby longer than its base widens the base by the fitted base spacing
// (read back from the wax runs' glyph positions), an empty ruby sets as plain text.
#include "IWaxRun.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"

#include "support/JapaneseStoryFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 0.000488;

struct RubyComposition : tqtest::JapaneseStoryFixture {
    // Ruby over [pos, pos + count).
    void AddRuby(int32_t pos, int32_t count, const std::u16string& ruby, int32_t overhang = 1,
                 int32_t baseSpacing = 0) {
        host::attributes::TextAttributes v = Mincho();
        v.hasRuby = true;
        v.rubyText = ruby;
        v.rubyOverhang = overhang;
        v.rubyBaseSpacing = baseSpacing;
        v.rubyAutoScale = false;
        story.SetCharacterAttributes(pos, count, Make(v));
    }
};

// 20 characters in a 140-point column: a plain paragraph breaks after 14; a ruby over characters
// 12 to 15 keeps them on one line.
TEST_F(RubyComposition, NoBreakFallsInsideARubyGroup) {
    const std::u16string text = u"\u65E5\u672C\u8A9E\u306E\u7D44\u7248\u3067\u306F\u6587\u5B57\u3092\u4E26"
                                u"\u6771\u4EAC\u90FD\u5E81\u3078\u884C\u304F\u3002\r";
    for (bool single : {false, true}) {
        SetParagraph(text);
        AddRuby(12, 4, u"\u3068\u3046\u304D\u3087\u3046\u3068\u3061\u3087\u3046");
        const host::FlowResult flow = Flow(single);
        ASSERT_TRUE(flow.complete) << single;
        ASSERT_GE(chain->lines.size(), 2u) << single;
        for (const auto& line : chain->lines) {
            const int32_t start = line->textStart;
            EXPECT_FALSE(start > 12 && start < 16) << "a line starts inside the group at " << start << ", single "
                                                   << single;
            EXPECT_LE(ToDouble(line->runs.At(line->runs.Count() - 1)->GetX()), 140.0 + 50.0 + 100.0);
        }
        EXPECT_EQ(chain->lines[1]->textStart, 12) << "the group moves to the next line whole";
        ExpectOnlyKnownSeams();
    }
}

// A ruby of four kana (20 points at half size) over one kanji (10 points), no overhang, spacing
// at both ends: the kanji gets 5 before and 5 after; a ruby no longer than its base, none.
TEST_F(RubyComposition, ALongerRubyWidensItsBaseByTheBaseSpacing) {
    const std::u16string text = u"\u6587\u5B57\u3092\u8AAD\u3080\r";
    SetParagraph(text);
    ASSERT_TRUE(Flow(false).complete);
    const std::vector<double> plain = GlyphStarts();
    TakeAssertions();

    for (bool single : {false, true}) {
        SetParagraph(text);
        AddRuby(1, 1, u"\u3082\u3058\u3082\u3058", 0, 1);
        ASSERT_TRUE(Flow(single).complete);
        const std::vector<double> ruby = GlyphStarts();
        ASSERT_EQ(ruby.size(), plain.size());
        EXPECT_NEAR(ruby[0], plain[0], kTolerance);
        EXPECT_NEAR(ruby[1] - ruby[0], plain[1] - plain[0] + 5.0, kTolerance) << "spacing before the base";
        EXPECT_NEAR(ruby[2] - ruby[1], plain[2] - plain[1] + 5.0, kTolerance) << "the base and its spacing after";
        EXPECT_NEAR(ruby[3] - ruby[2], plain[3] - plain[2], kTolerance);
        ExpectOnlyKnownSeams();

        SetParagraph(text);
        AddRuby(0, 2, u"\u3082\u3058", 0, 1);  // 10 over 20
        ASSERT_TRUE(Flow(single).complete);
        const std::vector<double> shorter = GlyphStarts();
        ASSERT_EQ(shorter.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i) EXPECT_NEAR(shorter[i], plain[i], kTolerance) << i;
        ExpectOnlyKnownSeams();
    }
}

TEST_F(RubyComposition, AnEmptyRubySetsAsPlainText) {
    const std::u16string text = u"\u6587\u5B57\u3092\u8AAD\u3080\r";
    SetParagraph(text);
    ASSERT_TRUE(Flow(false).complete);
    const std::vector<double> plain = GlyphStarts();
    for (const std::u16string& empty : {std::u16string(), std::u16string(u"\u200B\uFEFF")}) {
        SetParagraph(text);
        AddRuby(1, 2, empty, 0, 1);
        ASSERT_TRUE(Flow(false).complete);
        const std::vector<double> got = GlyphStarts();
        ASSERT_EQ(got.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i) EXPECT_NEAR(got[i], plain[i], kTolerance) << i;
    }
    ExpectOnlyKnownSeams();
}

}  // namespace

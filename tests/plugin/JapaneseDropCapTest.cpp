// Japanese drop caps whose first characters are a group, set by the Japanese composers of the
// loaded libtq.so: a tate-chu-yoko date opening a vertical paragraph, ruby over the first
// characters of a horizontal one.

#include "support/LoadedStoryFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double kTolerance = 0.000488;
constexpr uint32_t kDropCapRun = 433;  // the flag word of a drop cap's runs

class JapaneseDropCap : public tqtest::LoadedStoryFixture {
protected:
    // The text with a drop cap of `characters` over two lines; `group` styles its first
    // `groupLength` characters.
    void SetParagraph(const std::u16string& text, int16_t characters, const host::attributes::TextAttributes& group,
                      int32_t groupLength) {
        host::attributes::TextAttributes paragraph = Mincho();
        paragraph.dropCapCharacters = characters;
        paragraph.dropCapLines = 2;
        IVXUnknown* style = Make(paragraph);
        story->SetText(text, style, style);
        host::attributes::TextAttributes g = group;
        g.dropCapCharacters = characters;
        g.dropCapLines = 2;
        story->SetCharacterAttributes(0, groupLength, Make(g));
    }
};

TEST_F(JapaneseDropCap, AVerticalDropCapOpensWithATateChuYokoDate) {
    // "12 gatsu no asa ...": a drop cap of the month, its digits set tate-chu-yoko.
    frame.vertical = true;
    const std::u16string text = u"12\u6708\u306E\u671D\u3001\u96EA\u304C\u964D\u308A\u3001\u5C71\u3082"
                                u"\u91CC\u3082\u767D\u304F\u306A\u3063\u305F\u3002\u98A8\u306F\u306A\u304F\u3001"
                                u"\u9759\u304B\u3060\u3063\u305F\u3002\r";
    host::attributes::TextAttributes date = Mincho();
    date.skipGridSpacing = true;  // tate-chu-yoko
    for (const char* composer : kComposers) {
        SCOPED_TRACE(composer);
        SetParagraph(text, 3, date, 2);
        const host::FlowResult flow = Flow(composer);
        ASSERT_TRUE(flow.complete);
        ASSERT_GE(Lines().size(), 3u);
        const host::WaxLine& first = *Lines()[0];
        ASSERT_GE(first.runs.Count(), 3);
        IWaxRun* group = first.runs.At(0);
        ASSERT_EQ(group->GetRunClass(), kWaxTateChuYokoClass) << "the drop cap opens with the date's group";
        InterfacePtr<IWaxRunCollection> children(group, IID_IWAXRUNCOLLECTION);
        ASSERT_TRUE(children);
        ASSERT_EQ(children->Count(), 1);
        IWaxRun* digits = children->GetRun(0);
        IWaxRun* month = first.runs.At(1);  // the drop cap's third character
        EXPECT_EQ(FlagsOf(digits) & kDropCapRun, kDropCapRun);
        EXPECT_EQ(FlagsOf(month) & kDropCapRun, kDropCapRun);
        EXPECT_FALSE(digits->IsVertical()) << "the digits are set as horizontal text";
        const auto* digitGlyphs = host::GlyphsOf(digits);
        const auto* monthGlyphs = host::GlyphsOf(month);
        ASSERT_TRUE(digitGlyphs && monthGlyphs);
        ASSERT_EQ(digitGlyphs->size(), 2u);
        ASSERT_EQ(monthGlyphs->size(), 1u);
        // Both at the drop cap's size: the two half-width digits make one em of the month.
        const double em = (*monthGlyphs)[0].advance;
        EXPECT_GT(em, 20.0);
        EXPECT_NEAR((*digitGlyphs)[0].advance + (*digitGlyphs)[1].advance, em, kTolerance);
        // The month stands one em along the line after the group, moved across it by the drop
        // cap's baseline offset d from where an upright run of its size stands (half an em before
        // the baseline). The digits inside the turned group are centred by that offset: d / 2
        // across the line and none of it along the group's own baseline.
        EXPECT_NEAR(ToDouble(month->GetX()), em, kTolerance) << "the centring ends with the group";
        const double d = ToDouble(month->GetY()) + em / 2.0;
        EXPECT_GT(d, 0.0);
        EXPECT_NEAR(ToDouble(digits->GetX()), -d / 2.0, kTolerance);
        EXPECT_LT(std::abs(ToDouble(digits->GetY())), em / 2.0) << "the drop cap's offset is taken back";
        // The lines beside the drop cap start after it.
        EXPECT_NEAR(Lines()[1]->Segment(0).left, first.Segment(0).left + 2.0 * em, kTolerance);
        ExpectNoAssertions(composer);
    }
}

TEST_F(JapaneseDropCap, AHorizontalDropCapOpensWithRuby) {
    // "Tokyo ni yuki ga ...": ruby of ten kana over the drop cap's two kanji, no overhang, the
    // base spaced out to the ruby's length.
    const std::u16string text = u"\u6771\u4EAC\u306B\u96EA\u304C\u964D\u308A\u3001\u8857\u306F\u767D\u304F"
                                u"\u306A\u3063\u305F\u3002\u98A8\u306F\u306A\u304F\u3001\u9759\u304B\u3060\u3063"
                                u"\u305F\u3002\r";
    host::attributes::TextAttributes ruby = Mincho();
    ruby.hasRuby = true;
    ruby.rubyText = u"\u3068\u3046\u304D\u3087\u3046\u3068\u3046\u304D\u3087\u3046";
    ruby.rubyOverhang = 0;
    ruby.rubyBaseSpacing = 1;
    ruby.rubyAutoScale = false;
    for (const char* composer : kComposers) {
        SCOPED_TRACE(composer);
        // The drop cap without ruby: its characters' advance at the drop cap's size.
        SetParagraph(text, 2, Mincho(), 2);
        ASSERT_TRUE(Flow(composer).complete);
        ASSERT_GE(Lines().size(), 2u);
        const auto* plain = host::GlyphsOf(Lines()[0]->runs.At(0));
        ASSERT_TRUE(plain && plain->size() == 2u);
        const double em = (*plain)[0].advance;
        EXPECT_GT(em, 20.0);
        ExpectNoAssertions(composer);

        SetParagraph(text, 2, ruby, 2);
        ASSERT_TRUE(Flow(composer).complete);
        ASSERT_GE(Lines().size(), 3u);
        const host::WaxLine& first = *Lines()[0];
        IWaxRun* base = first.runs.At(0);
        EXPECT_EQ(FlagsOf(base) & kDropCapRun, kDropCapRun);
        const auto* glyphs = host::GlyphsOf(base);
        ASSERT_TRUE(glyphs && glyphs->size() == 2u);
        // Ten kana at half the drop cap's size make the base 5 ems long; the text after the drop
        // cap and the line beside it start there.
        const double rubyLength = 10 * em / 2.0;
        EXPECT_NEAR((*glyphs)[0].advance + (*glyphs)[1].advance, rubyLength, kTolerance);
        ASSERT_GE(first.runs.Count(), 2);
        EXPECT_NEAR(ToDouble(first.runs.At(1)->GetX()), rubyLength, kTolerance);
        EXPECT_NEAR(Lines()[1]->Segment(0).left, first.Segment(0).left + rubyLength, kTolerance);
        ExpectNoAssertions(composer);
    }
}

}  // namespace

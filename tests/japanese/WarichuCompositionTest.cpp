// Warichu notes in a real story composed by both Japanese composers through the stand-in host:
// the lines' pieces (small lines stacked at one x) and the notes' glyphs at the reduced size.
#include "IWaxRun.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"

#include "support/JapaneseStoryFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 0.000488;

struct WarichuComposition : tqtest::JapaneseStoryFixture {
    // `before` characters of body text, a note of `note` kana, then four of body text; the
    // column holds fourteen characters of 10.
    void SetNote(int32_t before, int32_t note) {
        std::u16string text(static_cast<size_t>(before), u'\u672C');
        text += std::u16string(static_cast<size_t>(note), u'\u3042');
        text += u"\u6587\u6587\u6587\u6587\r";
        SetParagraph(text);
        host::attributes::TextAttributes v = Mincho();
        v.warichu = true;
        story.SetCharacterAttributes(before, note, Make(v));
    }
};

TEST_F(WarichuComposition, ANoteSplitOverTwoLinesGivesEachLineItsStackedPieces) {
    for (bool single : {false, true}) {
        SetNote(10, 30);
        ASSERT_TRUE(Flow(single).complete) << single;
        ASSERT_GE(chain->lines.size(), 2u) << single;
        uint32_t total = 0;
        int linesWithStackedPieces = 0;
        for (const auto& line : chain->lines) {
            uint32_t inPieces = 0;
            bool stacked = false;
            // The first piece's left is the line's start; every later one is an offset from it.
            auto x = [&](size_t s) { return s == 0 ? 0.0 : line->segments[s].left; };
            for (size_t s = 0; s < line->segments.size(); ++s) {
                inPieces += line->segments[s].characters;
                if (s > 0 && x(s) == x(s - 1)) stacked = true;
            }
            EXPECT_EQ(inPieces, line->characters) << "every character of the line in one piece, single " << single;
            total += line->characters;

            if (stacked) ++linesWithStackedPieces;
        }
        EXPECT_EQ(total, 45u) << single;
        EXPECT_EQ(linesWithStackedPieces, 2) << "the note's two parts each stack their small lines, single " << single;
        ExpectOnlyKnownSeams();
    }
}

TEST_F(WarichuComposition, SmallLinesOfKanaTakeTheirAdvancesAtTheScaledSize) {
    SetNote(2, 8);
    ASSERT_TRUE(Flow(false).complete);
    ASSERT_EQ(chain->lines.size(), 1u);
    // The glyph advances of the line in text order, through the note's groups.
    std::vector<double> advances;
    std::function<void(IWaxRun*)> collect = [&](IWaxRun* run) {
        if (const std::vector<host::WaxGlyph>* glyphs = host::GlyphsOf(run)) {
            for (const host::WaxGlyph& g : *glyphs) advances.push_back(g.advance);
            return;
        }
        InterfacePtr<IWaxRunCollection> children(run, IID_IWAXRUNCOLLECTION);
        for (int32_t i = 0; children && i < children->Count(); ++i) collect(children->GetRun(i));
    };
    for (int32_t r = 0; r < chain->lines[0]->runs.Count(); ++r) collect(chain->lines[0]->runs.At(r));
    ASSERT_GE(advances.size(), 14u);
    // Full-width kana are an em: 5 at half of 10.
    for (size_t i = 2; i < 10; ++i) EXPECT_NEAR(advances[i], 5.0, kTolerance) << i;
    EXPECT_NEAR(advances[0], 10.0, kTolerance);
    ExpectOnlyKnownSeams();
}

}  // namespace

// A page number in vertical text, set by the loaded libtq.so: whether it joins an automatic
// tate-chu-yoko group depends on what its text is, as the host reports it. Arabic digits join as
// digits; Roman numerals are not digits and stay in the column unless any character may join.

#include "support/LoadedStoryFixture.h"

#include "ICalculatedText.h"

namespace {

class CalculatedTateChuYoko : public tqtest::LoadedStoryFixture {
protected:
    // "Page <number> of the book" on page 1 ("1", or "i" in lower Roman numerals), with groups
    // of up to three half-width characters set upright.
    bool PageNumberStandsUpright(int32_t pageNumberKind, bool anyCharacters) {
        frame.vertical = true;
        host::attributes::TextAttributes v = Mincho();
        v.verticalCount = 3;
        v.verticalFlag = anyCharacters;
        v.pageNumberKind = pageNumberKind;
        IVXUnknown* style = Make(v);
        story->SetText(u"\u7B2C\u0018\u9801\r", style, style);
        EXPECT_TRUE(Flow("TQ Composer J").complete);
        EXPECT_EQ(Lines().size(), 1u);
        if (Lines().empty()) return false;
        const host::WaxLine& line = *Lines()[0];
        for (int32_t r = 0; r < line.runs.Count(); ++r)
            if (line.runs.At(r)->GetRunClass() == kWaxTateChuYokoClass) return true;
        return false;
    }
};

TEST_F(CalculatedTateChuYoko, ARomanPageNumberJoinsOnlyWhenAnyCharacterMay) {
    struct Case {
        int32_t kind;
        bool anyCharacters;
        bool upright;
    };
    for (Case c : {Case{kPageNumberArabic, false, true}, Case{kPageNumberLowerRoman, false, false},
                   Case{kPageNumberLowerRoman, true, true}}) {
        EXPECT_EQ(PageNumberStandsUpright(c.kind, c.anyCharacters), c.upright)
            << "kind " << c.kind << (c.anyCharacters ? ", any characters" : "");
    }
    ExpectNoAssertions("TQ Composer J");
}

}  // namespace

// Hyphenation over libhyphen with Debian's patterns: points, qualities, minimums, spelling changes.

#include "hyphenation/Hyphenator.h"
#include "hyphenation/Languages.h"

#include <gtest/gtest.h>

#include <hyphen.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using host::hyphenation::FindLanguage;
using host::hyphenation::Hyphenator;

// Joins the positions with commas, as in "2,6", and gives an empty string when there are no
// points.
std::string Positions(const std::vector<host::hyphenation::HyphenPoint>& points) {
    std::string out;
    for (const auto& p : points) out += (out.empty() ? "" : ",") + std::to_string(p.position);
    return out;
}

// libhyphen's own points for a word (read here without the host), as a list of positions.
std::string LibhyphenPositions(const std::string& file, const std::string& word, int left, int right) {
    // A dictionary that does not load gives "?", which no list of positions can equal, so the
    // comparison fails instead of matching two empty lists.
    HyphenDict* dict = hnj_hyphen_load(file.c_str());
    if (!dict) return "?";
    // libhyphen asks for five bytes more than the word is long.
    std::vector<char> hyphens(word.size() + 5);
    // These three stay null unless the library meets a break that changes the spelling; it then
    // allocates arrays that the caller has to free.
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    hnj_hyphen_hyphenate2(dict, word.c_str(), static_cast<int>(word.size()), hyphens.data(), nullptr, &rep, &pos, &cut);
    std::string out;
    const int n = static_cast<int>(word.size());  // ASCII words only
    for (int i = 0; i + 1 < n; ++i) {
        // An odd digit allows a break after its letter and an even one forbids it. The digit at
        // index i thus belongs to position i + 1, the number of letters before the break.
        if ((hyphens[i] - '0') & 1) {
            const int p = i + 1;
            if (p >= left && n - p >= right) out += (out.empty() ? "" : ",") + std::to_string(p);
        }
    }
    // Each replacement string is an allocation of its own, so the entries are freed before the
    // array that holds them. Entries without a replacement are null, which free accepts.
    if (rep) {
        for (std::size_t i = 0; i < word.size(); ++i) free(rep[i]);
        free(rep);
    }
    free(pos);
    free(cut);
    hnj_hyphen_free(dict);
    return out;
}

// A word with the fewest letters that may stand before and after a break.
struct WordCase {
    const char* language;
    std::u16string word;
    int left;
    int right;
    const char* expected;  // positions; "lib" compares with libhyphen directly
};

// Names the case in test lists: the word (its ASCII letters) and the two minimums.
void PrintTo(const WordCase& c, std::ostream* os) {
    for (char16_t u : c.word) *os << (u < 0x80 ? static_cast<char>(u) : '_');
    *os << ' ' << c.left << ' ' << c.right;
}

class Hyphenation : public ::testing::TestWithParam<WordCase> {};

TEST_P(Hyphenation, GivesThePatternPointsWithinTheMinimums) {
    const WordCase& c = GetParam();
    const auto* language = FindLanguage(c.language);
    ASSERT_TRUE(language);
    auto hyphenator = Hyphenator::ForLanguage(*language);
    ASSERT_TRUE(hyphenator);
    const auto points = hyphenator->Hyphenate(c.word, c.left, c.right);
    if (std::string(c.expected) == "lib") {
        // Copying each UTF-16 unit into one byte works for ASCII words, which is all that "lib"
        // cases may use. The lower-casing repeats what the host does itself before it looks up
        // patterns.
        std::string ascii(c.word.begin(), c.word.end());
        for (auto& ch : ascii) ch = static_cast<char>(std::tolower(ch));
        EXPECT_EQ(Positions(points), LibhyphenPositions(hyphenator->PatternFile(), ascii, c.left, c.right));
    } else {
        EXPECT_EQ(Positions(points), c.expected);
    }
    for (const auto& p : points) {
        EXPECT_GE(p.quality, 1);
        EXPECT_LE(p.quality, 100);
        EXPECT_EQ(p.first + p.second, c.word) << "a standard point keeps the spelling";
    }
}

// The minimums filter a fixed set of points. Silbentrennung has 14 letters and breaks at 3, 6 and
// 10; with 4 and 5 as minimums, 3 is too near the start and 10 leaves just 4 letters, so 6
// remains.
INSTANTIATE_TEST_SUITE_P(
    EnglishAndGerman, Hyphenation,
    ::testing::Values(WordCase{"English: USA", u"hyphenation", 2, 3, "2,6"},
                      WordCase{"English: USA", u"hyphenation", 3, 3, "6"},
                      WordCase{"English: USA", u"computer", 2, 3, "3"},
                      WordCase{"English: USA", u"Example", 2, 2, "2,4"},  // capital lower-cased first
                      WordCase{"English: USA", u"typesetting", 2, 3, "lib"},
                      WordCase{"English: USA", u"composition", 2, 3, "lib"},
                      WordCase{"German: 2006 Reform", u"Silbentrennung", 2, 2, "3,6,10"},
                      WordCase{"German: 2006 Reform", u"Silbentrennung", 4, 5, "6"},
                      WordCase{"German: 2006 Reform", u"Donaudampfschiff", 2, 2, "2,5,10"},
                      WordCase{"German: 2006 Reform", u"\u00C4rger", 2, 2, "2"},  // Latin-1 patterns
                      WordCase{"German: 2006 Reform", u"m\u00FCssen", 2, 2, "3"}));

// The word has seven letters but its parts have eight, since the shortened double consonant is
// written out at the break. Callers must therefore set first and second, and not cut the word at
// position, which counts letters of the original spelling.
TEST(Hyphenation, ChangedSpellingGivesBothParts) {
    const auto* hungarian = FindLanguage("Hungarian");
    ASSERT_TRUE(hungarian);
    auto hyphenator = Hyphenator::ForLanguage(*hungarian);
    ASSERT_TRUE(hyphenator);
    EXPECT_TRUE(hyphenator->ChangesSpelling());
    const auto points = hyphenator->Hyphenate(u"asszony", 2, 2);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].position, 2);
    EXPECT_EQ(points[0].first, u"asz");
    EXPECT_EQ(points[0].second, u"szony");
    // A capital on the changed letters stays a capital.
    const auto capital = hyphenator->Hyphenate(u"Asszony", 2, 2);
    ASSERT_EQ(capital.size(), 1u);
    EXPECT_EQ(capital[0].first, u"Asz");

    auto english = Hyphenator::ForLanguage(*FindLanguage("English: USA"));
    ASSERT_TRUE(english);
    EXPECT_FALSE(english->ChangesSpelling());
}

// Odd values from 1 to 9 map evenly onto 80 to 100, five more for each step of two: 5 gives 80 + 2
// * 5 = 90. Even values do not occur at a break.
TEST(Hyphenation, QualityOfPatternValues) {
    EXPECT_EQ(Hyphenator::QualityOfPatternValue(1), 80);
    EXPECT_EQ(Hyphenator::QualityOfPatternValue(3), 85);
    EXPECT_EQ(Hyphenator::QualityOfPatternValue(5), 90);
    EXPECT_EQ(Hyphenator::QualityOfPatternValue(7), 95);
    EXPECT_EQ(Hyphenator::QualityOfPatternValue(9), 100);
}

TEST(Hyphenation, BadWordsHaveNoPoints) {
    auto german = Hyphenator::ForLanguage(*FindLanguage("German: 2006 Reform"));
    ASSERT_TRUE(german);
    EXPECT_TRUE(german->Hyphenate(u"", 2, 2).empty());
    // A single letter cannot leave two on either side.
    EXPECT_TRUE(german->Hyphenate(u"a", 2, 2).empty());
    EXPECT_TRUE(german->Hyphenate(u"Silben\u0416trennung", 2, 2).empty());  // not in the Latin-1 file
    EXPECT_TRUE(german->Hyphenate(std::u16string(1000, u'a'), 2, 2).empty());
    // The surrogate is followed by an ordinary letter, so it forms no pair. The closing 0 ends the
    // string when the array is converted for the call.
    const char16_t lone[] = {u'S', u'i', 0xD800, u'l', u'b', u'e', u'n', 0};
    EXPECT_TRUE(german->Hyphenate(lone, 2, 2).empty());
    // The language itself is known, so a null hyphenator stands for missing patterns and callers
    // have to check for it.
    EXPECT_FALSE(Hyphenator::ForLanguage(*FindLanguage("Turkish")));  // no patterns installed
}

TEST(Languages, IdsCarryTheCodeInTheLowByte) {
    EXPECT_EQ(FindLanguage("Turkish")->Code(), host::hyphenation::kLanguageTurkish);
    // The two kinds of English share a code but differ in their full ids, so comparing codes alone
    // cannot tell them apart.
    EXPECT_EQ(FindLanguage("English: UK")->Code(), FindLanguage("English: USA")->Code());
    EXPECT_NE(FindLanguage("English: UK")->id, FindLanguage("English: USA")->id);
    // OpenType language tags are four characters long, so a three-letter one is padded with a
    // space.
    EXPECT_EQ(std::string(FindLanguage("German: 2006 Reform")->otLanguage), "DEU ");
    for (const auto& l : host::hyphenation::AllLanguages()) {
        // Comparing addresses also proves the ids unique: with a duplicate, one of the two entries
        // would find the other.
        EXPECT_EQ(FindLanguage(l.id), &l);
        EXPECT_EQ(l.hyphen, u"-");
    }
}

}  // namespace

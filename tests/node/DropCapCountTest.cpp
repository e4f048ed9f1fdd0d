// Which characters a drop cap takes, over a fake paragraph text.

#include "TEComposerKind.h"
#include "node/DropCapCount.h"
#include "node/DropCapSize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kStart = 300;

class Text final : public DropCapCharacters {
public:
    explicit Text(std::u32string text) : fText(std::move(text)) {}
    uint32_t CharAt(uint32_t p) override { return p >= kStart && p - kStart < fText.size() ? fText[p - kStart] : 0; }
    bool IsReportedObject(uint32_t p) override { return p == reportedObject; }
    uint16_t ComplexScriptProperty(uint32_t c) override { return c >= 0x0900 && c <= 0x097F ? 10 : 0; }
    int32_t CountToClusterEnd(uint32_t p) override {
        clusterAsked.push_back(p);
        return clusterRest;
    }
    void Measure(uint32_t c, uint32_t p, bool first) override {
        measured += static_cast<char32_t>(c);
        if (first) firstMeasured = p;
    }

    uint32_t reportedObject = 0xFFFFFFFF;
    int32_t clusterRest = 0;
    std::vector<uint32_t> clusterAsked;
    std::u32string measured;
    uint32_t firstMeasured = 0;

private:
    std::u32string fText;
};

struct Row {
    const char* name;
    std::u32string text;
    uint32_t asked;
    uint32_t charCount, extraChars;
    std::u32string measured;
};

TEST(DropCapCount, TakesTheAskedCharactersAndWhatFollowsThem) {
    const Row rows[] = {
        // Both counted, only A measured; B stays outside.
        {"TwoOfASpaceB", U"A B", 2, 2, 0, U"A"},
        // The space after the one asked for is taken too, and every space after it.
        {"OneOfASpaceB", U"A B", 1, 2, 1, U"A"},
        {"Spaces", U"A   B", 1, 4, 3, U"A"},
        // A combining mark and then a space join.
        {"Mark", U"T\u0301 x", 1, 3, 2, U"T\u0301"},
        // Ignorables are taken without counting (so beyond the count asked); the ink is W's.
        {"ZeroWidthSpaceFirst", U"\u200BW", 1, 2, 1, U"W"},
        {"OnlyIgnorables", U"\u200B\u000D", 1, 0, 0, U""},
        {"ParagraphEnd", U"AB\u000DC", 3, 2, 0, U"AB"},
        // Tabs and spaces are counted but not measured; an ideographic space is measured.
        {"Tab", U"\u0008A", 2, 2, 0, U"A"},
        {"IdeographicSpace", U"\u3000A", 2, 2, 0, U"\u3000A"},
        // A drop cap asked to reach past a story without a paragraph end stops at its end.
        {"PastTheText", U"AB", 4, 2, 0, U"AB"},
        {"EmptyText", U"", 1, 0, 0, U""},
    };
    for (const Row& r : rows) {
        Text text(r.text);
        const DropCapCount count = CountDropCapCharacters(text, kStart, r.asked, TE::kStandardComposer);
        EXPECT_EQ(count.start, kStart) << r.name;
        EXPECT_EQ(count.charCount, r.charCount) << r.name;
        EXPECT_EQ(count.extraChars, r.extraChars) << r.name;
        EXPECT_EQ(text.measured, r.measured) << r.name;
    }
}

TEST(DropCapCount, ObjectsTheHandlerReportsAreTakenUncounted) {
    Text reported(U"\uFFFCW");
    reported.reportedObject = kStart;
    DropCapCount count = CountDropCapCharacters(reported, kStart, 1, TE::kStandardComposer);
    EXPECT_EQ(count.charCount, 2u);
    EXPECT_EQ(reported.measured, U"W");
    EXPECT_EQ(reported.firstMeasured, kStart + 1);

    // Any other object is a counted character (without ink of its own).
    Text other(U"\uFFFCW");
    count = CountDropCapCharacters(other, kStart, 1, TE::kStandardComposer);
    EXPECT_EQ(count.charCount, 1u);
    EXPECT_EQ(other.measured, U"\uFFFC");
}

TEST(DropCapCount, TheFirstDecidingCharacterGivesTheScript) {
    struct ScriptRow {
        std::u32string text;
        uint32_t kind;
        int32_t scriptClass;
    };
    const ScriptRow rows[] = {
        {U"A", TE::kStandardComposer, kDropCapLatin},
        {U"A\u05D1", TE::kStandardComposer, kDropCapHebrew},  // a Latin letter decides nothing
        {U"\u05D1A", TE::kStandardComposer, kDropCapHebrew},
        {U"\u0637", TE::kStandardComposer, kDropCapArabic},
        {U"1\u0637", TE::kStandardComposer, kDropCapArabic},  // a digit decides nothing
        {U"\u65E5", TE::kStandardComposer, kDropCapLatin},
        {U"\u65E5", TE::kJapaneseComposer, kDropCapCJK},
        {U"\u3042", TE::kJapaneseComposer, kDropCapCJK},
        {U"\uFF71", TE::kJapaneseComposer, kDropCapCJK},  // halfwidth katakana
        {U"\u0915", TE::kStandardComposer, kDropCapLatin},
        {U"\u0915", TE::kComplexScriptComposer, 10},
    };
    for (const ScriptRow& r : rows) {
        Text text(r.text);
        EXPECT_EQ(CountDropCapCharacters(text, kStart, 2, r.kind).scriptClass, r.scriptClass)
            << std::hex << static_cast<uint32_t>(r.text[0]) << " kind " << r.kind;
    }
}

TEST(DropCapCount, AComplexScriptDropCapEndsAtItsClusterEnd) {
    // KA, virama (a mark, taken), SSA, vowel sign I: the cluster iterator is asked once, at SSA,
    // and its two characters are taken; after the cluster the drop cap looks at marks no more.
    Text text(U"\u0915\u094D\u0937\u093F\u0301x");
    text.clusterRest = 2;
    const DropCapCount count = CountDropCapCharacters(text, kStart, 1, TE::kComplexScriptComposer);
    ASSERT_EQ(text.clusterAsked.size(), 1u);
    EXPECT_EQ(text.clusterAsked[0], kStart + 2);
    EXPECT_EQ(count.charCount, 4u);
    EXPECT_EQ(count.extraChars, 3u);

    // The standard composer does not ask for clusters.
    Text standard(U"\u0915\u094D\u0937");
    EXPECT_EQ(CountDropCapCharacters(standard, kStart, 1, TE::kStandardComposer).charCount, 2u);
    EXPECT_TRUE(standard.clusterAsked.empty());
}

}  // namespace

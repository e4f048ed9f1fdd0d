// The text leaf's hyphenation over paragraphs of the stand-in host, whose hyphenation service is
// libhyphen with Debian's patterns: the points of the scan, and the line edges spelled as the
// hyphenator spells the word at the break (Hungarian changes letters there).

#include "node/MonoStoryFixture.h"

#include "composer/BreakNode.h"
#include "composer/LineRecord.h"
#include "composer/RunMetrics.h"
#include "composer/TQTable.h"
#include "node/ContextBaseText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct HyphenationOverAHostStory : MonoHostStory {
    // Mode 1 asks the request's default service; from mode 2 on each language's own patterns.
    void SetLanguage(const char* language, int32_t mode = 1) {
        host::attributes::TextAttributes values;
        values.fontFamily = "DejaVu Sans Mono";
        values.pointSize = 10.0;
        values.language = language;
        values.hyphenationMode = mode;
        mono->Release();
        mono = host::attributes::AttributeSet::Create(values);
    }

    // A leaf filled for a line of the paragraph from `start`, at most maxChars long: its text and
    // the characters it appended.
    std::u16string FillLine(const std::u16string& text, uint32_t start, int32_t maxChars, int32_t* appended,
                            uint32_t flags = 0) {
        std::u16string out;
        WithRoot(text, [&](Context_Root& root, TQ_Composer& composer) {
            Context_BaseText leaf(&root, start);
            LineRecord* record = new LineRecord();
            record->fSettings = &composer;
            record->SetSegmentCount(1);
            record->Segments()[0].width = 1000.0;
            bool stop = false;
            leaf.Fill(record, start, &flags, maxChars, &stop, nullptr);
            for (int64_t i = 0; i < leaf.fText.CodePointCount(); ++i) out += static_cast<char16_t>(leaf.fText[i]);
            int32_t runs = 0;
            for (const TextRun& r : leaf.fRuns) runs += r.fCharCount;
            EXPECT_EQ(runs, leaf.fText.CodePointCount()) << "the runs cover the text";
            if (appended) *appended = leaf.fAppendedCount;
            taken = leaf.GetCharCount();
            LineRecord::Release(record);
        });
        return out;
    }
    uint32_t taken = 0;  // the story's characters the last filled leaf took
};

}  // namespace

TEST_F(HyphenationOverAHostStory, PointsOfEnglishAndGermanWordsAreTheHyphenatorsWithinTheMinimums) {
    // "typesetting": ty-pe-set-ting, of which the minimums of 2 before and 2 after keep all three.
    EXPECT_EQ(Candidates(u"typesetting\r", nullptr), (std::vector<std::string>{"4:33", "7:33", "12:128"}));
    SetLanguage("German: 2006 Reform");
    EXPECT_EQ(Candidates(u"Silbentrennung\r", nullptr), (std::vector<std::string>{"3:33", "6:33", "10:33", "15:128"}));
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
}

TEST_F(HyphenationOverAHostStory, AHungarianWordIsSplitWhereItsChangedSpellingsMeetTheText) {
    SetLanguage("Hungarian", 2);
    // asz-szonnyal meets the text after "as", asszony-nyal after "asszon"; hosz-szú after "hos".
    const std::vector<std::string> c = Candidates(u"asszonnyal hossz\u00FA\r", nullptr);
    EXPECT_EQ(c, (std::vector<std::string>{"2:33", "6:33", "11:0", "14:33", "18:128"}));
}

TEST_F(HyphenationOverAHostStory, ALineEndsAndStartsWithTheHungarianSpellingAtTheBreak) {
    SetLanguage("Hungarian", 2);
    const std::u16string text = u"asszonnyal hossz\u00FA\r";
    int32_t appended = -1;
    EXPECT_EQ(FillLine(text, 0, 6, &appended), u"asszony-");
    EXPECT_EQ(appended, 2);
    EXPECT_EQ(taken, 6u) << "the leaf still covers six characters of the story";
    EXPECT_EQ(FillLine(text, 0, 2, &appended), u"asz-");
    EXPECT_EQ(appended, 2);
    EXPECT_EQ(FillLine(text, 11, 3, &appended), u"hosz-");
    // The next lines start with the second parts as the hyphenator spells them.
    EXPECT_EQ(FillLine(text, 6, 4, nullptr), u"nyal");
    EXPECT_EQ(FillLine(text, 2, 8, nullptr), u"szonnyal");
    EXPECT_EQ(FillLine(text, 14, 3, nullptr), u"sz\u00FA");
}

TEST_F(HyphenationOverAHostStory, ALineEndWithoutAPointAddsTheHyphenOnlyOnAHyphenatedLine) {
    const std::u16string text = u"typesetting\r";
    int32_t appended = -1;
    // After "typ" there is no point: the text stays, unless the host marks the line hyphenated.
    EXPECT_EQ(FillLine(text, 0, 3, &appended), u"typ");
    EXPECT_EQ(appended, 0);
    EXPECT_EQ(FillLine(text, 0, 3, &appended, LineFlags::kRebuildHyphenation), u"typ-");
    EXPECT_EQ(appended, 1);
    // At a point the line ends with the first part and the hyphen.
    EXPECT_EQ(FillLine(text, 0, 4, &appended), u"type-");
    EXPECT_EQ(appended, 1);
    // Before a space nothing changes.
    EXPECT_EQ(FillLine(u"type setting\r", 0, 4, &appended), u"type");
    EXPECT_EQ(appended, 0);
}

#include "support/AssertionCapture.h"
#include "support/ContextFakes.h"

#include "composer/TQGlobals.h"
#include "node/TextRunCache.h"
#include "shaping/TQCharUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RunCache : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        settings.fRecomposeHelper = &request;
    }
    void Bind(uint32_t start = 0, uint32_t limit = 0) {
        cache.Init(&settings, start, limit, static_cast<uint32_t>(request.story.text.size()));
    }
    // Reads the paragraph as a leaf does: chunk after chunk from `start`.
    std::u16string ReadAll(uint32_t start, std::vector<TextRun>* runs) {
        TE::UTF16String text;
        uint32_t position = start;
        while (int32_t n = cache.FetchText(position, &text, runs, 1000)) position += static_cast<uint32_t>(n);
        return std::u16string(text.Data(), static_cast<size_t>(text.UnitCount()));
    }
    // The runs of a leaf that takes up to `count` characters from the position.
    std::vector<TextRun> Fetch(uint32_t position, int32_t count) {
        TE::UTF16String text;
        std::vector<TextRun> runs;
        cache.FetchText(position, &text, &runs, count);
        return runs;
    }
    static std::string Counts(const std::vector<TextRun>& runs) {
        std::string s;
        for (const TextRun& r : runs) s += (s.empty() ? "" : " ") + std::to_string(r.fCharCount);
        return s;
    }

    tqfake::StoryRequest request;
    TQ_Globals settings;
    TextRunCache cache{&settings};
    tqfake::SettableStyle plain;
    tqfake::SettableStyle bold;
};

// Swaps every style for one of its own and marks the runs drop-cap scaled.
class SwapStyle : public ComposeStyleFilter {
public:
    explicit SwapStyle(TE::IDrawingStyle* to) : fTo(to) {}
    TE::IDrawingStyle* FilterStyle(TE::IDrawingStyle*) override { return fTo; }
    void FilterRunFlags(TextRun* run) override { run->fFlags |= TextRun::kDropCapScaled; }
    TE::IDrawingStyle* fTo;
};

// Replaces one character by another, and logs the order in which filters ran.
class Replace : public TextcharFilter {
public:
    Replace(uint32_t from, uint32_t to, std::string* log, char name) : fFrom(from), fTo(to), fLog(log), fName(name) {}
    uint32_t FilterChar(uint32_t, uint32_t c) override {
        if (fLog) *fLog += fName;
        return c == fFrom ? fTo : c;
    }
    uint32_t fFrom, fTo;
    std::string* fLog;
    char fName;
};

}  // namespace

TEST_F(RunCache, AParagraphReadsAsTheHostsCharactersAndRunsAcrossChunks) {
    request.story.Add(U"ab", &plain);
    request.story.Add(U"cde", &bold);
    request.story.Add(U"f\U0001F600g", &bold);  // a supplementary character counts once
    request.story.Add(U"h\r", &plain);
    Bind();
    std::vector<TextRun> runs;
    EXPECT_EQ(ReadAll(0, &runs), u"abcdef\U0001F600gh\r");
    // One run per chunk: a whole chunk is copied as it is.
    EXPECT_EQ(Counts(runs), "2 3 3 2");
    EXPECT_EQ(runs[0].fStyle, &plain);
    EXPECT_EQ(runs[1].fStyle, &bold);
    EXPECT_EQ(request.story.appends, 4);  // one bulk append per chunk

    // From inside a chunk, the rest of that chunk.
    std::vector<TextRun> tail;
    TE::UTF16String text;
    EXPECT_EQ(cache.FetchText(3, &text, &tail, 10), 2);
    EXPECT_EQ(Counts(tail), "2");
    uint32_t offset = 99;
    // The chunk before stays: its run is found, not built again from the position.
    const int calls = request.story.chunkCalls;
    EXPECT_EQ(cache.RunAt(7, &offset)->fStyle, &bold);
    EXPECT_EQ(offset, 2u);
    EXPECT_EQ(request.story.chunkCalls, calls);
    EXPECT_EQ(cache.CharAt(6, false), 0x1F600u);
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(RunCache, StyleAndCharacterFiltersApplyUntilTheyArePopped) {
    request.story.Add(U"a b", &plain);
    Bind();
    EXPECT_EQ(cache.RunAt(0, nullptr)->fStyle, &plain);

    SwapStyle swap(&bold);
    cache.PushStyleFilter(&swap);
    std::string order;
    Replace space(U' ', 0x00A0, &order, '1');
    Replace letter(U'a', U'A', &order, '2');
    cache.PushCharFilter(&space);
    cache.PushCharFilter(&letter);
    // The runs read earlier are built again with the filtered style.
    TextRun* run = cache.RunAt(0, nullptr);
    EXPECT_EQ(run->fStyle, &bold);
    EXPECT_EQ(run->fFlags & TextRun::kDropCapScaled, TextRun::kDropCapScaled);
    EXPECT_EQ(cache.CharAt(1, false), 0x00A0u);
    EXPECT_EQ(order, "12");  // in push order
    std::vector<TextRun> runs;
    EXPECT_EQ(ReadAll(0, &runs), u"A\u00A0b");
    EXPECT_EQ(request.story.appends, 0);  // character by character through the filters

    EXPECT_EQ(cache.PopCharFilter(), &letter);
    EXPECT_EQ(cache.PopCharFilter(), &space);
    EXPECT_EQ(cache.PopStyleFilter(), &swap);
    EXPECT_EQ(cache.RunAt(0, nullptr)->fStyle, &plain);
    EXPECT_EQ(cache.CharAt(1, false), uint32_t(U' '));
    EXPECT_TRUE(TakeAssertions().empty());
    // Popping an empty stack says so and gives nothing.
    EXPECT_EQ(cache.PopStyleFilter(), nullptr);
    EXPECT_EQ(TakeAssertions().size(), 1u);
}

TEST_F(RunCache, WhereThereIsNoTextARunHasNoStyleAndTheOffsetIsWritten) {
    request.story.Add(U"abc", &plain);
    Bind();
    uint32_t offset = 77;
    TextRun* run = cache.RunAt(3, &offset);
    EXPECT_EQ(run->fStyle, nullptr);
    EXPECT_EQ(run->fCharCount, 0);
    EXPECT_EQ(offset, 0u);
    TE::UTF16String text;
    std::vector<TextRun> runs;
    EXPECT_EQ(cache.FetchText(3, &text, &runs, 5), 0);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(cache.CharAt(3, false), 0u);

    // A chunk without a style adds neither characters nor runs.
    request.story.Add(U"xyz", nullptr);
    Bind();
    EXPECT_EQ(cache.FetchText(3, &text, &runs, 5), 0);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(cache.RunAt(4, &offset)->fStyle, nullptr);

    // Without a scanner nothing is read.
    settings.fRecomposeHelper = nullptr;
    Bind();
    EXPECT_EQ(cache.CharAt(0, true), 0u);
    EXPECT_EQ(cache.RunAt(0, &offset)->fStyle, nullptr);
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(RunCache, VisibleCharactersSkipAndCountTheIgnorables) {
    // U+200B, U+FEFF and U+00AD are ignorable; so is a variation selector.
    request.story.Add(U"\u200Ba\u200B\uFEFFb\u00AD\uFE0F", &plain);
    Bind();
    struct Case {
        const char* name;
        bool next;
        uint32_t position;
        bool inclusive;
        bool skip;
        uint32_t expected;
        uint32_t skipped;
    };
    const Case cases[] = {
        {"next, inclusive, skipping", true, 2, true, true, U'b', 2},
        {"next, not skipping", true, 1, false, false, 0x200B, 0},
        {"next past the end", true, 5, false, true, 0, 1},
        {"previous, skipping", false, 4, false, true, U'a', 2},
        {"previous from the first character", false, 0, false, true, 0, 0},
        {"previous at the first character, inclusive", false, 0, true, true, 0, 1},
        {"previous, inclusive on a visible character", false, 4, true, true, U'b', 0},
    };
    for (const Case& c : cases) {
        uint32_t skipped = 99;
        const uint32_t got = c.next ? cache.NextVisibleChar(c.position, c.inclusive, c.skip, &skipped, false)
                                    : cache.PrevVisibleChar(c.position, c.inclusive, c.skip, &skipped, false);
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(skipped, c.skipped) << c.name;
        for (uint32_t cp : {0x200Bu, 0xFEFFu, 0x00ADu, 0xFE0Fu}) EXPECT_TRUE(TQ_CharUtils::IgnoreThisCharacter(cp));
    }
}

TEST_F(RunCache, RangeLimitsHideTheCharactersOutsideThem) {
    request.story.Add(U"abcdef", &plain);
    Bind();
    cache.SetLimits(2, 4);
    EXPECT_EQ(cache.CharAt(1, false), 0u);
    EXPECT_EQ(cache.CharAt(1, true), uint32_t(U'b'));
    EXPECT_EQ(cache.CharAt(2, false), uint32_t(U'c'));
    EXPECT_EQ(cache.CharAt(4, false), 0u);
    EXPECT_EQ(cache.NextVisibleChar(3, false, true, nullptr, false), 0u);
    // A run that begins at the lower limit says so.
    EXPECT_EQ(cache.RunAt(2, nullptr)->fFlags & TextRun::kStartsAtLowerLimit, TextRun::kStartsAtLowerLimit);
    cache.RemoveLimits();
    EXPECT_EQ(cache.CharAt(4, false), uint32_t(U'e'));
}

TEST_F(RunCache, TheLastCharacterAfterTheLimitTakesTheStyleBeforeIt) {
    request.story.Add(U"abc", &plain);
    request.story.Add(U"\r", &bold);
    Bind(0, 1);
    uint32_t offset = 9;
    TextRun* run = cache.RunAt(3, &offset);
    EXPECT_EQ(run->fStyle, &plain);
    EXPECT_EQ(run->fCharCount, 1);
    EXPECT_EQ(run->fFlags & TextRun::kLastCharBeyondLimit, TextRun::kLastCharBeyondLimit);
    EXPECT_EQ(offset, 0u);
}

TEST_F(RunCache, ThreeChunksStayAroundThePositionAndTheFarthestIsRecycled) {
    request.story.Add(U"aa", &plain);
    request.story.Add(U"bb", &bold);
    request.story.Add(U"cc", &plain);
    request.story.Add(U"dd", &bold);
    Bind();
    for (uint32_t p : {0u, 2u, 4u}) cache.RunAt(p, nullptr);
    EXPECT_EQ(request.story.chunkCalls, 3);
    // Back and forth over the three: the host is not asked again.
    for (uint32_t p : {1u, 3u, 5u, 0u, 4u}) cache.RunAt(p, nullptr);
    EXPECT_EQ(request.story.chunkCalls, 3);
    // A fourth chunk drops the earliest; going back to it asks again.
    EXPECT_EQ(cache.RunAt(6, nullptr)->fStyle, &bold);
    EXPECT_EQ(request.story.chunkCalls, 4);
    cache.RunAt(3, nullptr);
    EXPECT_EQ(request.story.chunkCalls, 4);
    EXPECT_EQ(cache.RunAt(0, nullptr)->fStyle, &plain);
    EXPECT_EQ(request.story.chunkCalls, 5);
    // Going back before the earliest shifts the arrays the other way: the latest goes.
    cache.RunAt(2, nullptr);
    EXPECT_EQ(request.story.chunkCalls, 5);
    // A reset forgets them all.
    cache.Reset();
    cache.RunAt(2, nullptr);
    EXPECT_EQ(request.story.chunkCalls, 6);
}

TEST_F(RunCache, JapaneseVerticalTextSetsShortDigitGroupsTateChuYoko) {
    settings.fComposerKind = 1;
    settings.fVertical = 1;
    settings.fVerticalValue1 = 2;
    struct Case {
        const char* name;
        std::u32string text;
        bool anyCharacters;
        const char* runs;    // character counts of the chunk's runs (upright ideographs split too)
        const char* marked;  // 1 for runs with the tate-chu-yoko flag
    };
    const Case cases[] = {
        {"two digits", U"\u6F22" U"12\u5B57", false, "1 2 1", "010"},
        {"three digits", U"\u6F22" U"123\u5B57", false, "1 3 1", "000"},
        {"letters without the switch", U"\u6F22" U"ab\u5B57", false, "1 2 1", "000"},
        {"letters with the switch", U"\u6F22" U"ab\u5B57", true, "1 2 1", "010"},
        {"an ignorable does not count", U"\u6F22" U"1\u200B" U"2\u5B57", false, "1 3 1", "010"},
        {"a long group leaves its tail alone", U"\u6F22" U"1234", false, "1 4", "00"},
    };
    for (const Case& c : cases) {
        tqfake::StoryRequest story;
        story.story.Add(c.text, &plain);
        settings.fRecomposeHelper = &story;
        settings.fVerticalOption2 = c.anyCharacters ? 1 : 0;
        cache.Init(&settings, 0, 0, static_cast<uint32_t>(story.story.text.size()));
        const std::vector<TextRun> runs = Fetch(0, 100);
        std::string marked;
        for (const TextRun& r : runs) marked += (r.fFlags & TextRun::kTateChuYoko) ? '1' : '0';
        EXPECT_EQ(Counts(runs), c.runs) << c.name;
        EXPECT_EQ(marked, c.marked) << c.name;
    }
    settings.fRecomposeHelper = &request;
}

TEST_F(RunCache, TabsLeaveATateChuYokoRunAndACarriageReturnEndsWarichu) {
    settings.fComposerKind = 1;
    settings.fVertical = 1;
    plain.settableVertical.tateChuYoko = true;
    request.story.Add(U"1\t2", &plain);
    bold.settableWarichu.warichu = true;
    request.story.Add(U"ab\rc", &bold);
    Bind();
    const std::vector<TextRun> runs = Fetch(0, 100);
    ASSERT_EQ(Counts(runs), "1 1 1");
    EXPECT_EQ(runs[0].fFlags & TextRun::kTateChuYoko, TextRun::kTateChuYoko);
    EXPECT_EQ(runs[1].fFlags & TextRun::kTateChuYoko, 0u);
    EXPECT_EQ(runs[2].fFlags & TextRun::kTateChuYoko, TextRun::kTateChuYoko);

    // Horizontal Japanese: the warichu stops at its CR; the rest is ordinary text.
    settings.fVertical = 0;
    Bind();
    const std::vector<TextRun> warichu = Fetch(3, 100);
    ASSERT_EQ(Counts(warichu), "2 2");
    EXPECT_EQ(warichu[0].fFlags & TextRun::kWarichu, TextRun::kWarichu);
    EXPECT_EQ(warichu[1].fFlags & TextRun::kWarichu, 0u);
    EXPECT_NE(warichu[1].fStyle, &bold);  // a clone with warichu switched off
    TE::IWarichuStyle* facet = warichu[1].fStyle->GetWarichuStyle();
    EXPECT_FALSE(facet->IsWarichu());
}

TEST_F(RunCache, APartOfAChunkTakesThePiecesOfItsRunsAndKeepsTheirOrientations) {
    // Vertical Japanese: ideographs stand upright, the Latin letters between them do not, so the
    // one chunk holds three runs of 5.
    settings.fComposerKind = 1;
    settings.fVertical = 1;
    request.story.Add(U"\u6F22\u5B57\u6F22\u5B57\u6F22abcde\u6F22\u5B57\u6F22\u5B57\u6F22", &plain);
    Bind();
    TE::UTF16String text;
    std::vector<TextRun> runs;
    EXPECT_EQ(cache.FetchText(3, &text, &runs, 12), 12);
    ASSERT_EQ(Counts(runs), "2 5 5");
    EXPECT_EQ(runs[0].fFlags & TextRun::kUpright, TextRun::kUpright);
    EXPECT_EQ(runs[1].fFlags & (TextRun::kUpright | TextRun::kUprightRoman), 0u);

    // Equal styles whose roman orientation differs stay apart in a leaf: with the style's
    // upright-roman switch the letters carry 0x40 and the ideographs 0x08 only.
    plain.settableVertical.uprightRoman = true;
    Bind();
    const std::vector<TextRun> roman = Fetch(4, 2);
    ASSERT_EQ(Counts(roman), "1 1");
    EXPECT_EQ(roman[0].fFlags & TextRun::kUprightRoman, 0u);
    EXPECT_EQ(roman[1].fFlags & TextRun::kUprightRoman, TextRun::kUprightRoman);
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(RunCache, HalfWidthsTheFontLacksAreMadeByScalingTheirCharactersAlone) {
    settings.fComposerKind = 1;
    constexpr uint32_t kHalfWidths = 0x68776964;  // 'hwid'
    plain.settableComposition.features = {kHalfWidths};
    plain.pointSize = 12.0;
    plain.settableInstance.advance = 12.0;  // full-width digits: half widths take a scale of 0.5
    request.story.Add(U"ab1c", &plain);
    Bind();
    const std::vector<TextRun> runs = Fetch(0, 10);
    ASSERT_EQ(Counts(runs), "2 1 1");
    EXPECT_EQ(runs[0].fStyle, &plain);
    EXPECT_NE(runs[1].fStyle, &plain);
    EXPECT_DOUBLE_EQ(runs[1].fStyle->GetHorizontalScale(), 0.5);
    EXPECT_EQ(runs[2].fStyle, &plain);
}

TEST_F(RunCache, AnyOrderOfQueriesAgreesWithTheStory) {
    // Random stories of chunks in three styles, asked in random order: every answer must agree
    // with the story itself, however the chunk arrays were recycled before it.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    tqfake::SettableStyle styles[3];
    for (int story = 0; story < 200; ++story) {
        tqfake::StoryRequest request;
        const uint32_t chunks = next(6);
        for (uint32_t c = 0; c < chunks; ++c) {
            std::u32string text;
            // Letters, digits and ideographs, so that Japanese stories split their runs.
            const char32_t alphabet[] = {U'a', U'b', U'1', U'2', U'3', U' ', 0x6F22, 0x5B57, 0x200B};
            for (uint32_t i = 1 + next(6); i > 0; --i) text += alphabet[next(9)];
            request.story.Add(text, &styles[next(3)]);
        }
        settings.fRecomposeHelper = &request;
        // Every third story is vertical Japanese: orientation and automatic tate-chu-yoko split runs.
        settings.fComposerKind = story % 3 == 0 ? 1 : 0;
        settings.fVertical = story % 3 == 0 ? 1 : 0;
        settings.fVerticalValue1 = 2;
        const auto length = static_cast<uint32_t>(request.story.text.size());
        // No position lies after the limit here: the text's last character has a test of its own.
        cache.Init(&settings, 0, length, length);
        // Every other story is read character by character, through a filter that changes nothing.
        Replace same(0, 0, nullptr, ' ');
        if (story % 2) cache.PushCharFilter(&same);
        for (int query = 0; query < 40; ++query) {
            const uint32_t p = next(length + 3);
            const bool inside = p < length;
            uint32_t offset = 99;
            TextRun* run = cache.RunAt(p, &offset);
            ASSERT_EQ(run->fStyle, inside ? request.story.StyleAt(static_cast<int32_t>(p)) : nullptr) << story << " " << p;
            if (inside) {
                ASSERT_LT(static_cast<int32_t>(offset), run->fCharCount);
            } else {
                ASSERT_EQ(offset, 0u);
            }
            ASSERT_EQ(cache.CharAt(p, false), inside ? request.story.text[p] : 0u);

            TE::UTF16String text;
            std::vector<TextRun> runs;
            const int32_t n = cache.FetchText(p, &text, &runs, static_cast<int32_t>(1 + next(8)));
            ASSERT_EQ(text.CodePointCount(), n);
            int32_t covered = 0;
            for (const TextRun& r : runs) {
                for (int32_t i = 0; i < r.fCharCount; ++i) {
                    ASSERT_EQ(r.fStyle, request.story.StyleAt(static_cast<int32_t>(p) + covered + i));
                    ASSERT_EQ(text[covered + i], request.story.text[p + static_cast<uint32_t>(covered + i)]);
                }
                covered += r.fCharCount;
            }
            ASSERT_EQ(covered, n);
            ASSERT_EQ(n > 0, inside);
        }
        if (story % 2) cache.PopCharFilter();
    }
    settings.fRecomposeHelper = &request;
    settings.fComposerKind = 0;
    settings.fVertical = 0;
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(RunCache, ATateChuYokoGroupCountsTheCharactersBeforeItsChunk) {
    settings.fComposerKind = 1;
    settings.fVertical = 1;
    settings.fVerticalValue1 = 2;
    struct Case {
        const char* name;
        std::u32string before;  // a chunk in another style
        std::u32string chunk;
        bool marked;            // the chunk's digit is set tate-chu-yoko
    };
    const Case cases[] = {
        {"one digit before: two in all", U"\u6F22" U"1", U"2\u5B57", true},
        {"two digits before: three in all", U"\u6F22" U"12", U"3\u5B57", false},
        {"the character at position 0 is not looked at", U"12", U"3\u5B57", true},
        {"an ideograph before ends the group", U"\u6F22", U"2\u5B57", true},
    };
    for (const Case& c : cases) {
        tqfake::StoryRequest story;
        story.story.Add(c.before, &bold);
        story.story.Add(c.chunk, &plain);
        settings.fRecomposeHelper = &story;
        cache.Init(&settings, 0, 0, static_cast<uint32_t>(story.story.text.size()));
        const auto position = static_cast<uint32_t>(c.before.size());
        TextRun* run = cache.RunAt(position, nullptr);
        EXPECT_EQ((run->fFlags & TextRun::kTateChuYoko) != 0, c.marked) << c.name;
        EXPECT_EQ(run->fCharCount, 1) << c.name;
    }
    settings.fRecomposeHelper = &request;
}

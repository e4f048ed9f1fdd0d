// The rebuild composer over a story behind fake host interfaces: which segments of a wax line it
// refills and writes, the line flags it hands the builder, the one-character paragraph, and what
// it leaves behind in the calculated-text utilities.
#include "composer/TQRebuildComposer.h"

#include "TEWaxBuilder.h"
#include "composer/TQComposer.h"

#include "support/AssertionCapture.h"
#include "support/ContextFakes.h"
#include "support/TEFakeWaxLine.h"
#include "support/TEFakes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Records the line protocol: Begin's flags, each segment begun, the empty line, the line's end.
class LineBuilder : public tqfake::WaxBuilder {
public:
    struct Segment {
        int32_t index;
        bool last;
    };
    // Hands back no line, and the one-character test still expects RebuildLine to return true, so
    // success there must not depend on this result.
    TE::IWaxLine* WriteEmptyParagraphLine(LineRecord*) override {
        emptyLines += 1;
        return nullptr;
    }
    // A missing flags pointer is stored as 0, so the count of entries shows how often a line was
    // begun, while a 0 entry alone does not tell null from empty flags.
    void Begin(TE::IWaxLine*, const uint32_t* flags) override { beginFlags.push_back(flags ? *flags : 0); }
    int32_t End() override {
        ends += 1;
        return 0;
    }
    // The index is kept as the composer passes it, so a test can check both which segments were
    // begun and which one was marked as the last.
    void BeginSegment(int32_t segment, double, double, bool last) override { segments.push_back({segment, last}); }
    void FinishLine(TE::IWaxLine*, LineRecord*, bool) override { finishedLines += 1; }
    void UpdateRunsForParcel(TE::IWaxLine*, const uint32_t* key) override { parcels.push_back(key ? *key : 0); }

    std::vector<uint32_t> beginFlags;
    std::vector<Segment> segments;
    std::vector<uint32_t> parcels;
    int emptyLines = 0, ends = 0, finishedLines = 0;
};

// Keeps each composer pointer it is handed, in call order. The composer in Rebuild is a local, so
// after that call a kept pointer may only be compared with null, not followed.
struct Utils : tqfake::CalculatedTextUtils {
    void SetContext(TQ_Composer*, TQ_RebuildComposer* composer) override { contexts.push_back(composer); }
    std::vector<TQ_RebuildComposer*> contexts;
};

// A rebuild request for one line of a story.
class StoryRebuild : public tqfake::RebuildHelper {
public:
    // The accessors point into this object's own members, so a test sets up story, wax and builder
    // before Rebuild and reads the results from the same members afterwards.
    TE::IComposeScanner* GetComposeScanner() override { return &story; }
    TE::ICalculatedTextUtils* GetCalculatedTextUtils() override { return &utils; }
    TE::IWaxLine* GetWaxLine() override { return noLine ? nullptr : &wax; }
    TE::IWaxLine* GetAdjacentWaxLine() override { return nullptr; }
    TE::IWaxBuilder* GetWaxBuilder(TQ_RebuildComposer*) override { return &builder; }
    int32_t GetRebuildStart() override { return rebuildStart; }
    int32_t GetParagraphStart() override { return paragraphStart; }
    int32_t GetParagraphLength() override { return paragraphLength; }
    // The range and the text are both the whole story, so they grow with each story.Add, while
    // paragraphLength has to be set by hand to match.
    int32_t GetTextRangeLength() override { return static_cast<int32_t>(story.text.size()); }
    int32_t GetTextLength() override { return static_cast<int32_t>(story.text.size()); }

    tqfake::StoryScanner story;
    tqfake::MemoryWaxLine wax;
    LineBuilder builder;
    Utils utils;
    int32_t rebuildStart = 0, paragraphStart = 0, paragraphLength = 0;
    bool noLine = false;
};

class RebuildComposer : public AssertionCapture {
protected:
    // The base SetUp runs first so that assertions are being captured before anything else
    // happens. The story has 9 characters with its closing return, at positions 0 to 8, which is
    // why paragraphLength is 9.
    void SetUp() override {
        AssertionCapture::SetUp();
        request.story.Add(U"abc defg\r", &style);
        request.paragraphLength = 9;
    }
    // The line's segments by their character counts, each 100 wide.
    void Segments(const std::vector<uint32_t>& counts) {
        request.wax.segmentCount = static_cast<int32_t>(counts.size());
        request.wax.flagE = counts.size() > 1;
        uint32_t total = 0;
        for (size_t i = 0; i < counts.size(); ++i) {
            request.wax.SetSegmentWidth(100.0, static_cast<int32_t>(i));
            // For three segments the left edges come out as 20, 110 and 220.
            request.wax.SetSegmentLeft(i == 0 ? 20.0 : 110.0 * i, static_cast<int32_t>(i));
            request.wax.SetSegmentCharCount(counts[i], static_cast<int32_t>(i));
            total += counts[i];
        }
        // The total must agree with the counts: {4, 5, 0} gives 9, which is the whole default
        // paragraph, and {2} gives a line that stops short of its end.
        request.wax.charCount = total;
    }
    // The composer lives only for this call, so what its destructor does is already visible in the
    // request when a test looks. An assertion not listed in alsoWaiting fails the test; a listed
    // one that does not turn up is no failure.
    bool Rebuild(uint32_t kind) {
        ParagraphComposer composer(kind, 0);
        const bool rebuilt = composer.RebuildLine(&request);
        for (const auto& a : TakeAssertions())
            if (!alsoWaiting.count(a.message)) ADD_FAILURE() << a.message;
        return rebuilt;
    }

    tqfake::DrawingStyle style;
    StoryRebuild request;
    // What the issues of the Japanese composer and of hyphenation bring.
    std::set<std::string> alsoWaiting;
};

TEST_F(RebuildComposer, AOneCharacterParagraphIsWrittenAsAnEmptyLineOutsideTheJapaneseComposer) {
    request.story.Add(U"\r", &style);
    // The second return sits at position 9, right after the first paragraph's 9 characters, and
    // forms a paragraph of its own.
    request.paragraphStart = request.rebuildStart = 9;
    request.paragraphLength = 1;
    Segments({1});
    for (const uint32_t kind : {0u, 3u}) {
        // The recorder only adds up, so each kind starts with a fresh one; otherwise the second
        // pass would count two empty lines.
        request.builder = LineBuilder();
        EXPECT_TRUE(Rebuild(kind));
        EXPECT_EQ(request.builder.emptyLines, 1) << "kind " << kind;
        EXPECT_TRUE(request.builder.beginFlags.empty()) << "nothing is refilled";
    }
    request.builder = LineBuilder();
    alsoWaiting = {"Context_BaseText::ApplyMojikumi: not built yet", "Context_BaseText::FitLineJapanese: not built yet",
                   "TQ_GlyphLayout::ApplyMojikumiToRuns: not built yet"};
    EXPECT_TRUE(Rebuild(1));
    EXPECT_EQ(request.builder.emptyLines, 0);
    ASSERT_EQ(request.builder.segments.size(), 1u) << "the Japanese composer sets the line";
}

TEST_F(RebuildComposer, OnlySegmentsWithCharactersAreWrittenAndTheFlagsCountThem) {
    // The 4 and 5 characters are "abc " and "defg" with its return. The third segment is empty, so
    // the count is 2 and the last flag belongs to index 1, not to index 2.
    Segments({4, 5, 0});
    request.wax.flagD = true;
    ASSERT_TRUE(Rebuild(0));
    ASSERT_EQ(request.builder.beginFlags.size(), 1u);
    const uint32_t flags = request.builder.beginFlags[0];
    EXPECT_EQ(LineFlags::SegmentCount(flags), 2u);
    EXPECT_TRUE(flags & LineFlags::kFirstLine);
    EXPECT_TRUE(flags & LineFlags::kLastLine) << "the line ends the paragraph";
    ASSERT_EQ(request.builder.segments.size(), 2u);
    EXPECT_EQ(request.builder.segments[0].index, 0);
    EXPECT_FALSE(request.builder.segments[0].last);
    EXPECT_EQ(request.builder.segments[1].index, 1);
    EXPECT_TRUE(request.builder.segments[1].last);
    EXPECT_EQ(request.builder.ends, 1);
    EXPECT_EQ(request.builder.finishedLines, 1);
    // Two segments are written, yet the runs are updated for a parcel once.
    EXPECT_EQ(request.builder.parcels.size(), 1u);
}

TEST_F(RebuildComposer, ALaterLineOfTheParagraphIsNeitherFirstNorLast) {
    // Position 4 is the "d", so the two characters are "de". The line starts after paragraph start
    // 0 and ends at 6, before the paragraph's end at 9, which rules out both flags.
    request.rebuildStart = 4;
    Segments({2});
    alsoWaiting = {"Context_BaseText::ApplyLineStartHyphenation: not built yet",
                   "Context_BaseText::ApplyLineEndHyphenation: not built yet"};
    ASSERT_TRUE(Rebuild(0));
    ASSERT_EQ(request.builder.beginFlags.size(), 1u);
    EXPECT_FALSE(request.builder.beginFlags[0] & LineFlags::kFirstLine);
    EXPECT_FALSE(request.builder.beginFlags[0] & LineFlags::kLastLine);
}

TEST_F(RebuildComposer, TheCalculatedTextUtilitiesForgetTheComposerWhenItGoes) {
    Segments({9});
    ASSERT_TRUE(Rebuild(0));
    // One entry comes from attaching the composer and one, null, from its going away. Without the
    // second, the utilities would keep a pointer to a destroyed local.
    ASSERT_EQ(request.utils.contexts.size(), 2u);
    EXPECT_NE(request.utils.contexts[0], nullptr);
    EXPECT_EQ(request.utils.contexts[1], nullptr);
}

TEST_F(RebuildComposer, ARequestWithoutAWaxLineIsDeclinedAndSaysSo) {
    request.noLine = true;
    // The composer is called directly because Rebuild would report the expected assertion as a
    // test failure.
    ParagraphComposer composer(0, 0);
    EXPECT_FALSE(composer.RebuildLine(&request));
    const auto assertions = TakeAssertions();
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_EQ(assertions[0].message, "TQ_RebuildComposer::RebuildLine: the request has no wax line or wax builder");
}

}  // namespace

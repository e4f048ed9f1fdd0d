/*
 * Drives whole Recompose calls with scripted line breaks and a recording host, and checks which
 * composer object does the work, which mode is chosen, and when a paragraph's node table is
 * stored, copied or removed. The script supplies the breaks, a policy that takes each of them
 * builds the nodes, and the host records the lines added. Several tests compose one paragraph
 * twice and compare the script's call counter: an unchanged count means the nodes were copied from
 * the stored table, a higher one that they were measured again.
 */
#include "support/AssertionCapture.h"
#include "support/EngineFakes.h"

#include "InterfacePtr.h"
#include "ZNThreading.h"
#include "core/Session.h"
#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "composer/TQTableMasterCache.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class ComposeDriver : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        // The breaks lie at 4, 9 and 10, the last one ending the paragraph. Together with the
        // start node they give four nodes, 0 to 3, and a compose that takes them all adds three
        // lines.
        source.breaks = {{4, 0, 0, 40.0}, {9, 0, 0, 90.0}, {10, BreakType::kParagraphEnd, 0, 100.0}};
        helper.styled.story = UIDRef(nullptr, 5);
        // Only a pointer is kept, so a test may edit the breaks between two composes and the next
        // compose reads the edited script.
        policies.script = &source;
    }
    void TearDown() override {
        // The cached composer is reached through static functions and belongs to no fixture, so it
        // must be deleted here or the next test would inherit it. The session and the fakes are
        // still alive at this point, since members are destroyed only after TearDown.
        TQ_Composer::DeleteCachedComposer();
        AssertionCapture::TearDown();
    }

    // The member pointer holds the reference that the query returned, so callers get a plain
    // pointer and must not release it.
    ITQTableMasterCache* Cache() {
        fCache.reset(QueryMasterCache());
        return fCache.get();
    }
    // Tables are looked up by story and character range: a paragraph that starts at 0 and has 10
    // characters is found under (0, 10). Null means that no table is stored for it.
    TQTable* Stored(const tqfake::RecordingRecomposeHelper& h) {
        return Cache()->Find(h.styled.story, RangeData(h.paragraphStart, h.paragraphStart + h.paragraphLength));
    }

    // The order of the members matters: they are destroyed from last to first, so the cache
    // reference is let go before the factory and the session that it came from.
    host::SessionScope session;
    tqfake::MasterCacheFactoryScope masterCacheFactory;
    tqtest::StoryResolverScope resolver = tqfake::InstallStoryResolver();
    tqfake::PolicyLog policies;
    tqfake::BreakScript source;
    tqfake::RecordingRecomposeHelper helper;
    InterfacePtr<ITQTableMasterCache> fCache;
};

}  // namespace

// Each case checks the mode together with the exact questions put to the host, so a needless
// question fails the test just as a wrong mode does. Two characters settle the mode without any
// question, although the host would have asked for single lines.
TEST_F(ComposeDriver, ModeChoiceAsksOnlyWhatItNeeds) {
    struct Case {
        const char* name;
        uint32_t kind;
        uint32_t singleLine;
        int32_t length;
        bool singleLineRequest;
        bool attribute;
        RecomposeMode mode;
        // The host calls expected, in order; an empty log means that the mode was settled without
        // asking the host.
        Log log;
    };
    // The lengths sit on both sides of the two limits: 2 is short and 3 is not; 8000 still
    // composes as a paragraph, while 8001 is forced to single lines without asking
    // RequiresSingleLineMode. The attribute is asked for only with kind 1, and only after the host
    // has not requested single lines.
    const std::vector<Case> cases = {
        {"single-line composer", 0, 1, 10, true, true, RecomposeMode::SingleLineComposer, {}},
        {"two characters", 0, 0, 2, true, true, RecomposeMode::ShortParagraph, {}},
        {"three characters", 0, 0, 3, false, false, RecomposeMode::Paragraph,
         {"RequiresSingleLineMode 0 3", "QueryCancelAfterItems false"}},
        {"8000 characters", 0, 0, 8000, false, false, RecomposeMode::Paragraph,
         {"RequiresSingleLineMode 0 8000", "QueryCancelAfterItems false"}},
        {"8001 characters", 0, 0, 8001, false, false, RecomposeMode::ForcedSingleLine,
         {"QueryCancelAfterItems true"}},
        {"single-line request", 1, 0, 10, true, true, RecomposeMode::ForcedSingleLine,
         {"RequiresSingleLineMode 0 10", "QueryCancelAfterItems true"}},
        {"Japanese single-line attribute", 1, 0, 10, false, true, RecomposeMode::ForcedSingleLine,
         {"RequiresSingleLineMode 0 10", "HasSingleLineAttribute", "QueryCancelAfterItems true"}},
        {"attribute outside the Japanese composer", 0, 0, 10, false, true, RecomposeMode::Paragraph,
         {"RequiresSingleLineMode 0 10", "QueryCancelAfterItems false"}},
    };
    for (const Case& c : cases) {
        tqfake::RecordingRecomposeHelper h;
        h.styled.story = UIDRef(nullptr, 9);
        h.paragraphLength = c.length;
        h.requiresSingleLine = c.singleLineRequest;
        h.singleLineAttribute = c.attribute;
        // The policy log is shared by all cases, so it is emptied to let the size check below
        // prove that this case chose its mode exactly once.
        policies.modes.clear();
        tqfake::TakeEveryBreakComposer composer(c.kind, c.singleLine, policies);
        EXPECT_TRUE(composer.Recompose(&h)) << c.name;
        ASSERT_EQ(policies.modes.size(), 1u) << c.name;
        EXPECT_EQ(policies.modes[0], c.mode) << c.name;
        EXPECT_EQ(h.log, c.log) << c.name;
    }
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(ComposeDriver, DeclinedRequestsComposeNothing) {
    tqfake::TakeEveryBreakComposer paragraph(0, 0, policies);
    tqfake::TakeEveryBreakComposer single(0, 1, policies);
    // The host cancels.
    helper.cancel = true;
    EXPECT_FALSE(paragraph.Recompose(&helper));
    helper.cancel = false;
    // The host moves a compose start inside the paragraph.
    helper.composeStart = 4;
    // The request starts at 4 but the host answers 5; this mismatch is what declines it. Equal
    // values, as in the test of the stored paragraph, let a compose from inside the paragraph go
    // ahead.
    helper.adjustedComposeStart = 5;
    EXPECT_FALSE(paragraph.Recompose(&helper));
    EXPECT_TRUE(policies.modes.empty());
    // The host's line is continued, the style avoids a hyphen across parcels, and the host lets
    // its lines stand.
    helper.composeStart = 4;
    helper.canSkip = true;
    helper.styled.style.hyphenationFacet.avoidAcrossParcels = true;
    tqfake::MemoryWaxLine continued;
    continued.flagF = true;  // the host's line ends with a hyphen that stands across parcels
    helper.currentLine = &continued;
    EXPECT_FALSE(single.Recompose(&helper));
    // Declining has to come before any work: no break is measured, no line is added and the styled
    // text is never begun.
    EXPECT_EQ(source.nextBreakCalls, 0);
    EXPECT_TRUE(helper.added.empty());
    EXPECT_EQ(helper.styled.begun, 0);
    // Without the skip the same request composes.
    helper.canSkip = false;
    EXPECT_TRUE(single.Recompose(&helper));
    EXPECT_FALSE(helper.added.empty());
}

TEST_F(ComposeDriver, ARequestWithoutAScannerComposesNothing) {
    class NoScanner : public tqfake::RecordingRecomposeHelper {
    public:
        TE::IComposeScanner* GetComposeScanner() override { return nullptr; }
    } bare;
    EXPECT_FALSE(tqfake::TakeEveryBreakComposer(0, 0, policies).Recompose(&bare));
    EXPECT_FALSE(tqfake::TakeEveryBreakComposer(0, 1, policies).Recompose(&bare));
    EXPECT_EQ(source.nextBreakCalls, 0);
    EXPECT_EQ(TakeAssertions().size(), 2u);
    // The early return must not leave the cached composer marked busy, or later composes on the
    // main thread could not use it.
    EXPECT_FALSE(TQ_Composer::IsCachedComposerBusy());
}

TEST_F(ComposeDriver, TheCachedComposerServesTheMainThreadWhenIdle) {
    tqfake::TakeEveryBreakComposer composer(0, 0, policies);
    EXPECT_TRUE(ZNThreading::IsMainThreadDomain());
    ASSERT_TRUE(composer.Recompose(&helper));
    TQ_Composer* cached = TQ_Composer::GetCachedComposer();
    ASSERT_EQ(policies.composers.size(), 1u);
    EXPECT_EQ(policies.composers[0], cached);
    EXPECT_FALSE(TQ_Composer::IsCachedComposerBusy());

    // Setting the flag by hand imitates a compose in progress, so the same request has to be
    // served by a different composer object.
    TQ_Composer::SetCachedComposerBusy(true);
    ASSERT_TRUE(composer.Recompose(&helper));
    ASSERT_EQ(policies.composers.size(), 2u);
    EXPECT_NE(policies.composers[1], cached);
    TQ_Composer::SetCachedComposerBusy(false);

    // Another thread builds its own composer, and reaches the same session's cache.
    std::thread other([&] {
        tqfake::RecordingRecomposeHelper h;
        h.styled.story = UIDRef(nullptr, 77);
        tqfake::TakeEveryBreakComposer threaded(0, 0, policies);
        EXPECT_TRUE(threaded.Recompose(&h));
    });
    // Joining first makes the thread's writes to the shared policy log visible here, so the log
    // can be read without a race.
    other.join();
    ASSERT_EQ(policies.composers.size(), 3u);
    EXPECT_NE(policies.composers[2], cached);
    EXPECT_NE(Cache()->Find(UIDRef(nullptr, 77), RangeData(0, 10)), nullptr);
}

TEST_F(ComposeDriver, ANestedRecomposeGetsItsOwnComposer) {
    tqfake::RecordingRecomposeHelper nested;
    nested.styled.story = UIDRef(nullptr, 6);
    bool nestedResult = false;
    policies.configure = [&](tqfake::TakeEveryBreakPolicy& p) {
        // Only the outer compose gets the callback, as one mode is logged when it is configured
        // and two when the nested one is. Without this test the nested compose would start another
        // in turn, without end.
        if (policies.modes.size() == 1) {
            p.onFirstBreak = [&](TQ_Composer*) { nestedResult = tqfake::TakeEveryBreakComposer(0, 0, policies).Recompose(&nested); };
        }
    };
    ASSERT_TRUE(tqfake::TakeEveryBreakComposer(0, 0, policies).Recompose(&helper));
    ASSERT_TRUE(nestedResult);
    ASSERT_EQ(policies.modes.size(), 2u);
    TQ_Composer* cached = TQ_Composer::GetCachedComposer();
    // The outer compose reached its first break first; the nested one ran inside it.
    ASSERT_EQ(policies.composers.size(), 2u);
    EXPECT_EQ(policies.composers[0], cached);
    EXPECT_NE(policies.composers[1], cached);
    EXPECT_FALSE(TQ_Composer::IsCachedComposerBusy());
}

TEST_F(ComposeDriver, AWholeParagraphIsStoredAndItsNodesCopiedNextTime) {
    tqfake::TakeEveryBreakComposer composer(0, 0, policies);
    ASSERT_TRUE(composer.Recompose(&helper));
    TQTable* stored = Stored(helper);
    ASSERT_NE(stored, nullptr);
    // The start node plus one node for each of the three breaks; the start node adds no line,
    // hence three lines below.
    EXPECT_EQ(stored->NodeCount(), 4);
    EXPECT_EQ(helper.added.size(), 3u);
    // Taken after the first compose, so any later rise of the counter comes from the second one.
    const int measured = source.nextBreakCalls;

    ASSERT_TRUE(composer.Recompose(&helper));
    EXPECT_EQ(source.nextBreakCalls, measured);  // copied, not measured
    EXPECT_EQ(Stored(helper), stored);            // nothing new stored
    EXPECT_EQ(helper.added.size(), 6u);

    // Single-line breaking neither stores nor removes.
    ASSERT_TRUE(tqfake::TakeEveryBreakComposer(0, 1, policies).Recompose(&helper));
    EXPECT_EQ(Stored(helper), stored);

    // A compose from inside the paragraph removes the story's tables.
    helper.composeStart = helper.adjustedComposeStart = 4;
    ASSERT_TRUE(composer.Recompose(&helper));
    EXPECT_EQ(Stored(helper), nullptr);
    for (auto& a : TakeAssertions()) ADD_FAILURE() << a.message << " " << a.file << ":" << a.line;
}

TEST_F(ComposeDriver, AStoredTableIsNotReusedWhenItsPathNeedsMeasuring) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    // Each entry spoils one thing that copying nodes depends on; the second compose must then
    // measure again rather than copy.
    const Case cases[] = {
        {"indent-to-here node", [this] { source.breaks[1].breakType = BreakType::kIndentToHere; }},
        {"value record on the path", [this] { source.breaks[1].flags = BreakFlag::kZeroInlineValue; }},
        {"nested line styles", [this] { helper.styled.style.compositionFacet.nested = {{3, 1}}; }},
    };
    for (const Case& c : cases) {
        // Undoes what the previous case changed. The cache is cleared as well, because every case
        // uses the same story and range and would otherwise find the table of the case before.
        source.breaks = {{4, 0, 0, 40.0}, {9, 0, 0, 90.0}, {10, BreakType::kParagraphEnd, 0, 100.0}};
        helper.styled.style.compositionFacet.nested.clear();
        Cache()->Clear();
        c.spoil();
        ASSERT_TRUE(tqfake::TakeEveryBreakComposer(0, 0, policies).Recompose(&helper)) << c.name;
        const int measured = source.nextBreakCalls;
        ASSERT_TRUE(tqfake::TakeEveryBreakComposer(0, 0, policies).Recompose(&helper)) << c.name;
        EXPECT_GT(source.nextBreakCalls, measured) << c.name;
    }
    // Drop-cap items on the start record of the stored table.
    source.breaks = {{4, 0, 0, 40.0}, {10, BreakType::kParagraphEnd, 0, 100.0}};
    helper.styled.style.compositionFacet.nested.clear();
    Cache()->Clear();
    ASSERT_TRUE(tqfake::TakeEveryBreakComposer(0, 0, policies).Recompose(&helper));
    TQTable* stored = Stored(helper);
    ASSERT_NE(stored, nullptr);
    // The script is left plain here and the stored table itself is changed, so the value on the
    // start record is the only reason for the second compose to measure again.
    LineRecord::AddPositionValue(stored->Node(0).fLineRecord, 30.0, 2);
    const int measured = source.nextBreakCalls;
    ASSERT_TRUE(tqfake::TakeEveryBreakComposer(0, 0, policies).Recompose(&helper));
    EXPECT_GT(source.nextBreakCalls, measured);
    EXPECT_NE(Stored(helper), nullptr);
}

TEST_F(ComposeDriver, APolicyThatStepsBackLeavesNothingStored) {
    // Stepping back at node 2 without going on leaves a path that covers 4 of the 10 characters,
    // and such a partial result must not be stored as the paragraph's table.
    policies.configure = [](tqfake::TakeEveryBreakPolicy& p) { p.stepBackAt = 2; };
    ASSERT_TRUE(tqfake::TakeEveryBreakComposer(0, 0, policies).Recompose(&helper));
    EXPECT_EQ(Stored(helper), nullptr);
    // The path ends at node 1: one line.
    ASSERT_EQ(helper.added.size(), 1u);
    EXPECT_EQ(helper.addedChars[0], 4u);
}

TEST_F(ComposeDriver, AStepBackWhileCopyingCountsEachNodeOnce) {
    source.breaks[1].breakType = BreakType::kTab;  // node 2
    std::vector<int32_t> tabs;
    policies.configure = [&tabs](tqfake::TakeEveryBreakPolicy& p) {
        p.stepBackAt = 2;
        // Going on after the step back makes node 2 a second time, so its tab could enter the
        // break index twice.
        p.stepBackContinues = true;
        p.onFinish = [&tabs](TQ_Composer* composer) {
            const TQTable& table = *composer->CurrentTable();
            // Counts over the whole table, from node 0 to the last. A tab left behind by the step
            // back would give 2 instead of 1.
            tabs.push_back(table.fBreakIndex.CountBetween(0, table.NodeCount() - 1, nullptr, 0));
        };
    };
    tqfake::TakeEveryBreakComposer composer(0, 0, policies);
    ASSERT_TRUE(composer.Recompose(&helper));
    ASSERT_NE(Stored(helper), nullptr);
    const int measured = source.nextBreakCalls;
    ASSERT_TRUE(composer.Recompose(&helper));
    EXPECT_EQ(source.nextBreakCalls, measured);  // copied
    // One entry per compose: the first measured its nodes and the second copied them, and both
    // must count the tab once.
    EXPECT_EQ(tabs, (std::vector<int32_t>{1, 1}));
}

TEST_F(ComposeDriver, CopyingBeyondTheCachedTableMeasuresInstead) {
    ASSERT_TRUE(tqfake::TakeEveryBreakComposer(0, 0, policies).Recompose(&helper));
    TQTable* stored = Stored(helper);
    ASSERT_NE(stored, nullptr);
    // The stored table lost its last nodes, but its path still looks whole.
    stored->TruncateNodes(2);
    // Node 1 is made the end of the path and linked to the start node, so the check made before
    // copying accepts the table. The compose then copies the break at 4, finds no node 2 and has
    // to measure the breaks at 9 and 10.
    stored->fFirstLineEnd = 1;
    stored->Node(1).fLink = 0;
    const int measured = source.nextBreakCalls;
    ASSERT_TRUE(tqfake::TakeEveryBreakComposer(0, 0, policies).Recompose(&helper));
    auto asserted = TakeAssertions();
    ASSERT_EQ(asserted.size(), 1u);
    // Finding the text at position 0 tests that the message begins with it; whatever follows is
    // left open.
    EXPECT_EQ(asserted[0].message.rfind("Accessing a cached node beyond table size!", 0), 0u);
    EXPECT_EQ(asserted[0].file, "components/tq/composer/TQComposer");
    EXPECT_EQ(asserted[0].line, 639);
    EXPECT_GT(source.nextBreakCalls, measured);
    // The measured rest continues from the copied break: the paragraph still ends at 10.
    EXPECT_EQ(helper.added.size(), 3u + 3u);
}

TEST_F(ComposeDriver, TheComplexScriptComposerHandsOnItsMappingKind) {
    TQ_Globals::Services services;
    // The instance is only an int holding 7 behind a cast pointer. It must never be used as a real
    // shaping instance, and its deleter casts back so that the int is deleted under its own type.
    services.makeShapingInstance = [] {
        return std::shared_ptr<NQQeltoInstanceTE>(reinterpret_cast<NQQeltoInstanceTE*>(new int(7)),
                                                  [](NQQeltoInstanceTE* p) { delete reinterpret_cast<int*>(p); });
    };
    services.mappingKind = [](const NQQeltoInstanceTE& i) {
        return static_cast<uint32_t>(*reinterpret_cast<const int*>(&i));
    };
    std::optional<tqtest::ServicesScope> installed(std::in_place, services);
    ASSERT_TRUE(tqfake::TakeEveryBreakComposer(3, 0, policies).Recompose(&helper));
    EXPECT_EQ(helper.shaperId, 7u);
    ASSERT_TRUE(tqfake::TakeEveryBreakComposer(0, 0, policies).Recompose(&helper));
    // The services are still installed here, so the different value comes from the composer's kind
    // and not from a lacking instance.
    EXPECT_EQ(helper.shaperId, 0xFFFFFFFFu);
    // Replacing the value destroys the old scope before the new one is built, so the two never
    // overlap. The empty services have no function to make an instance.
    installed.emplace(TQ_Globals::Services{});
    ASSERT_TRUE(tqfake::TakeEveryBreakComposer(3, 0, policies).Recompose(&helper));
    EXPECT_EQ(helper.shaperId, 0u);  // no instance: no substitution log
}

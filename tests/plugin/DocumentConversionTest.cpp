// Saving and opening documents with the module's strands, and the conversion of documents saved
// with older data of the module: which steps run for which version, the stop given to a
// right-indent tab, and the styles whose tabs get one.

#include "support/LoadedModuleFixture.h"

#include "IStrand.h"
#include "InterfacePtr.h"
#include "VXImplementationIDs.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "core/Session.h"
#include "layout/DocumentFile.h"
#include "layout/Lifecycle.h"
#include "plugin/TQPhase2Conversion.h"
#include "plugin/TQTableStrand.h"
#include "plugins/Module.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

TabStop Stop(double position, const char16_t* leader = nullptr, int32_t alignment = TabStop::kLeft) {
    TabStop stop;
    stop.SetPosition(position);
    stop.SetAlignment(alignment);
    if (leader) {
        const WideString text(leader);
        stop.SetLeader(&text);
    }
    return stop;
}

}  // namespace

TEST(RightIndentTabs, TheNewStopLiesTwelvePointsPastTheLineOrTheLastStop) {
    const struct {
        std::vector<TabStop> stops;
        double extent;
        double expected;
    } cases[] = {
        {{Stop(20.0), Stop(80.0, u".")}, 100.0, 112.0},
        {{Stop(100.0, u".")}, 100.0, 112.0},
        {{}, 100.0, 112.0},
        {{Stop(150.0, u"-")}, 100.0, 162.0},
        {{}, 0.0, 12.0},
    };
    for (const auto& c : cases) {
        const TabStop stop = TQPhase2Conversion::RightIndentStop(c.stops, c.extent);
        EXPECT_DOUBLE_EQ(static_cast<double>(stop.GetPosition()), c.expected);
        EXPECT_EQ(stop.GetLeaderLength(), 0);
    }
    // A copy of the last stop otherwise; a default stop without any.
    EXPECT_EQ(TQPhase2Conversion::RightIndentStop({Stop(80.0, u".", TabStop::kRight)}, 10.0).GetAlignment(),
              TabStop::kRight);
    EXPECT_EQ(TQPhase2Conversion::RightIndentStop({}, 10.0).GetAlignChar(), TabStop::tl_DefaultAlignChar);
}

TEST(RightIndentTabs, StylesBasedOnAStyleWithALeaderAreExtendedAndLoopsEnd) {
    using Style = TQPhase2Conversion::StyleInfo;
    const std::vector<Style> styles = {
        {-1, true, 3},   // 0 the root style, with a leader of its own: never listed
        {0, false, 1},   // 1 own last stop with a leader
        {1, false, -1},  // 2 based on 1
        {4, false, -1},  // 3 based on 4, which comes later
        {2, false, 0},   // 4 based on 2; its own last stop has no leader
        {6, false, -1},  // 5 and 6 based on each other
        {5, false, -1},
        {0, false, 0},   // 7 based on the root only
    };
    EXPECT_EQ(TQPhase2Conversion::StylesToExtend(styles),
              (std::vector<bool>{false, true, true, true, true, false, false, false}));
}

namespace {

class Documents : public tqtest::LoadedModuleFixture {
protected:
    void SetUp() override {
        LoadedModuleFixture::SetUp();
        path = "/tmp/tq-document-" + std::to_string(getpid()) + ".tqd";
    }
    void TearDown() override {
        std::remove(path.c_str());
        LoadedModuleFixture::TearDown();
    }
    static VXUID StrandUID(host::Story& story) {
        InterfacePtr<IVXUnknown> strand(story.QueryStrand(kTQTableStrandClass, IID_IBOSS));
        return GetUIDRef(strand.get()).GetUID();
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const auto& a : TakeAssertions()) out.push_back(a.message);
        return out;
    }

    std::string path;
};

}  // namespace

TEST_F(Documents, SavedAndOpenedTheStrandKeepsItsUid) {
    VXUID storyUID = 0, strandUID = 0;
    {
        host::Document document;
        host::Story& story = document.NewStory();
        story.SetText(u"One paragraph.\rAnother.\r", nullptr, nullptr);
        storyUID = story.GetUID();
        strandUID = StrandUID(story);
        ASSERT_NE(strandUID, kInvalidUID);
        ASSERT_TRUE(host::SaveDocument(document, path));
    }
    host::TakeCommandLog();
    std::string error;
    auto opened = host::OpenDocument(path, &error);
    ASSERT_TRUE(opened) << error;
    ASSERT_EQ(opened->GetStories().size(), 1u);
    host::Story& story = *opened->GetStories()[0];
    EXPECT_EQ(story.GetUID(), storyUID);
    EXPECT_EQ(story.GetText(), u"One paragraph.\rAnother.\r");
    EXPECT_EQ(StrandUID(story), strandUID);
    // Both strand interfaces are the read object's.
    InterfacePtr<IVXUnknown> attributes(story.QueryStrand(kTQTableStrandClass, IID_IATTRIBUTESTRAND));
    EXPECT_EQ(GetUIDRef(attributes.get()).GetUID(), strandUID);
    // A current document is no new story and needs no conversion.
    EXPECT_TRUE(host::TakeCommandLog().empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Documents, AnOlderFileIsConvertedWhenItIsOpened) {
    {
        host::Document document;
        document.NewStory().SetText(u"Old text.\r", nullptr, nullptr);
        host::SaveOptions older;
        older.moduleVersion = DataVersion{3, 9};
        older.omitTableStrands = true;
        ASSERT_TRUE(host::SaveDocument(document, path, older));
    }
    host::TakeCommandLog();
    auto opened = host::OpenDocument(path);
    ASSERT_TRUE(opened);
    // The story of an old version gets the table strand it lacked.
    EXPECT_NE(StrandUID(*opened->GetStories()[0]), kInvalidUID);
    const auto log = host::TakeCommandLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].classData, kTQTableStrandClass);
    const host::ConversionRecord conversion = host::LastConversion();
    EXPECT_TRUE(conversion.hadVersion);
    EXPECT_EQ(conversion.progressSteps, std::vector<int32_t>{685});
    EXPECT_EQ(conversion.converted, std::vector<VXClassID>{kLegacyDropCapClass});
    EXPECT_EQ(Messages(), std::vector<std::string>{"TQPhase2Conversion::ConvertRightIndentTabs: not built yet"});
}

TEST_F(Documents, TheStepsThatRunDependOnTheSavedVersion) {
    const std::string tabs = "TQPhase2Conversion::ConvertRightIndentTabs: not built yet";
    const struct {
        const char* what;
        std::optional<DataVersion> saved;
        DataVersion target;
        bool stories, root, rightIndentTabs;
    } cases[] = {
        {"no module data", std::nullopt, {6, 1}, true, false, true},
        {"3.9", DataVersion{3, 9}, {6, 1}, true, false, true},
        {"4.0", DataVersion{4, 0}, {6, 1}, false, true, true},
        {"4.2", DataVersion{4, 2}, {6, 1}, false, true, true},
        {"4.3", DataVersion{4, 3}, {6, 1}, false, false, true},
        {"6.0", DataVersion{6, 0}, {6, 1}, false, false, true},
        {"6.1", DataVersion{6, 1}, {6, 1}, false, false, false},
        {"another target", DataVersion{3, 9}, {7, 0}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::Document document;
        host::Story& story = document.NewStory();
        // As an old story: without the table strand.
        story.AddStrand(kTQTableStrandClass, nullptr);
        const int updates = host::DocumentUpdateCount();
        const host::ConversionRecord record = host::ConvertDocument(document, c.saved ? &*c.saved : nullptr, c.target);
        const bool ran = c.target == DataVersion{6, 1};
        EXPECT_EQ(record.progressSteps, ran ? std::vector<int32_t>{685} : std::vector<int32_t>{});
        EXPECT_EQ(record.converted.size(), c.stories ? 1u : 0u);
        EXPECT_EQ(StrandUID(story) != kInvalidUID, c.stories);
        EXPECT_EQ(host::DocumentUpdateCount() - updates, c.root ? 1 : 0);
        EXPECT_EQ(Messages(), c.rightIndentTabs ? std::vector<std::string>{tabs} : std::vector<std::string>{});
    }
}

// Reading a strand says its story may have changed as a whole; the module writes nothing of its
// own.
TEST(TableStrandStream, ReadingResetsTheStorysTableAndWritingWritesNothing) {
    host::SessionScope session;
    TQTable& table = *TQ_Composer::GetCachedComposer()->CurrentTable();
    table.fNodes.resize(2);
    // Strands made without a boss have the null reference: a table of story 5 keyed by it.
    table.fKey.fStory = UIDRef(nullptr, 5);
    table.fKey.fStrandUID = 0;
    TQTableStrand strand(nullptr);
    TQTableAttrStrand attributes(nullptr);

    host::MemoryStream out;
    TQTableStrand::ReadWrite(&strand, &out, kTQTableStrandImpl);
    TQTableAttrStrand::SecondStream(&attributes, &out);
    EXPECT_TRUE(out.Bytes().empty());
    EXPECT_FALSE(table.fKey.fStory.IsNull());

    host::MemoryStream in{std::string()};
    TQTableStrand::ReadWrite(&strand, &in, kTQTableStrandImpl);
    EXPECT_TRUE(table.fKey.fStory.IsNull());
    EXPECT_EQ(table.NodeCount(), 0);
    TQ_Composer::DeleteCachedComposer();
}

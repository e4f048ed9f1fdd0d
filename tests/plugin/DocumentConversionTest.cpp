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
#include "layout/ParagraphStyles.h"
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
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Documents, TheStepsThatRunDependOnTheSavedVersion) {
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
        const int tabWalks = host::WaxUpdateModeCount();
        const host::ConversionRecord record = host::ConvertDocument(document, c.saved ? &*c.saved : nullptr, c.target);
        const bool ran = c.target == DataVersion{6, 1};
        EXPECT_EQ(record.progressSteps, ran ? std::vector<int32_t>{685} : std::vector<int32_t>{});
        EXPECT_EQ(record.converted.size(), c.stories ? 1u : 0u);
        EXPECT_EQ(StrandUID(story) != kInvalidUID, c.stories);
        EXPECT_EQ(host::DocumentUpdateCount() - updates, c.root ? 1 : 0);
        EXPECT_EQ(host::WaxUpdateModeCount() - tabWalks, c.rightIndentTabs ? 1 : 0);
        EXPECT_TRUE(Messages().empty());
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

namespace {

TabStopTable Table(std::initializer_list<TabStop> stops) {
    TabStopTable table;
    for (const TabStop& s : stops) table.Insert(s);
    return table;
}

// The stops in force at pos, as "position[leader]" words.
std::string StopsAt(host::Story& story, int32_t pos) {
    const host::RunSpan run = story.GetClassRun(kTabStopAttributeClass, pos);
    InterfacePtr<ITabStopAttribute> stops(run.attributes, IID_ITABSTOPATTRIBUTE);
    if (!stops) return "none";
    std::string out;
    for (int32_t i = 0; i < stops->GetTabStops().Length(); ++i) {
        const TabStop& s = stops->GetTabStops().At(i);
        out += (out.empty() ? "" : " ") + std::to_string(static_cast<int>(static_cast<double>(s.GetPosition())));
        if (s.GetLeaderLength() > 0) out += "[" + WideString(s.GetLeader(), 1).ToUTF8() + "]";
    }
    return out;
}

}  // namespace

// Paragraphs "A\bB" in styles of a document saved at 6.0, each set on one line whose extent is
// 100: those whose styles (or own attributes) end on a stop with a leader get a stop at 112 past
// their stops; the others keep theirs.
TEST_F(Documents, RightIndentTabsOfStylesEndingOnALeaderGetAStop) {
    host::Document document;
    InterfacePtr<IVXUnknown> dotted(host::NewTabStopAttribute(Table({Stop(20.0), Stop(80.0, u".")})));
    InterfacePtr<IVXUnknown> plain(host::NewTabStopAttribute(Table({Stop(100.0)})));
    const int32_t root = document.AddParagraphStyle({-1, true, host::ObjectRef(dotted.get())});
    const int32_t leader = document.AddParagraphStyle({root, false, host::ObjectRef(dotted.get())});
    const int32_t basedOnLeader = document.AddParagraphStyle({leader, false, host::ObjectRef()});
    const int32_t without = document.AddParagraphStyle({root, false, host::ObjectRef(plain.get())});
    host::Story& story = document.NewStory();
    story.SetText(u"A\bB\rA\bB\rA\bB\rA\bB\rA\bB\r", nullptr, nullptr);
    const int32_t styles[] = {leader, basedOnLeader, without, root, without};
    host::TextChain* chain = document.GetChain(story);
    host::Page& page = document.NewPage(host::PageSide::kRight);
    host::Frame& frame = document.NewFrame(page, host::Rect{0, 0, 500, 300});
    document.AddToChain(story, frame);
    for (int32_t p = 0; p < 5; ++p) {
        document.SetParagraphStyle(story, p * 4, 4, styles[p]);
        auto* line = new host::WaxLine();
        line->textStart = p * 4;
        line->characters = 4;
        line->parcelKey = frame.GetParcels()[0].key;
        line->SetSegmentCount(2);
        line->SetSegmentLeft(10.0, 0);
        line->SetSegmentWidth(30.0, 0);
        line->SetSegmentLeft(60.0, 1);
        line->SetSegmentWidth(50.0, 1);  // extent 60 - 10 + 50 = 100
        chain->lines.emplace_back(line);
    }
    // The last paragraph's own stops end on a leader.
    story.SetClassAttribute(kTabStopAttributeClass, 16, 4, dotted.get());

    const DataVersion saved{6, 0};
    host::ConvertDocument(document, &saved, {6, 1});
    EXPECT_EQ(StopsAt(story, 1), "20 80[.] 112");
    EXPECT_EQ(StopsAt(story, 5), "20 80[.] 112");
    EXPECT_EQ(StopsAt(story, 9), "none");  // its style ends on a stop without a leader
    EXPECT_EQ(StopsAt(story, 13), "none");  // the root style is never extended
    EXPECT_EQ(StopsAt(story, 17), "20 80[.] 112");
    EXPECT_TRUE(Messages().empty());
}

// The module's strands and responders through the loaded libtq.so in the stand-in host: a new
// story gets the table strand, its edits reach the session's master cache, a cut and a paste
// carry the strand's paste piece, and a closed document takes only its own tables along.

#include "support/LoadedModuleFixture.h"

#include "IStrand.h"
#include "InterfacePtr.h"
#include "VXImplementationIDs.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "composer/TQTableMasterCache.h"
#include "core/Session.h"
#include "layout/Document.h"
#include "layout/Lifecycle.h"
#include "plugin/TQResponders.h"
#include "plugin/TQTableNotify.h"
#include "plugins/Module.h"
#include "text/Strands.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class StoryLifecycle : public tqtest::LoadedModuleFixture {
protected:
    void SetUp() override {
        LoadedModuleFixture::SetUp();
        cache.reset(QueryMasterCache());
        ASSERT_TRUE(cache);
        host::TakeDirtyMarks();
    }
    void TearDown() override {
        // The hand-made tables go while their composer lives.
        if (cache) cache->Clear();
        cache.reset();
        documents.clear();
        LoadedModuleFixture::TearDown();
    }

    // A story of paragraphs "aaaa", "bbbb", "cccc", "dddd" (5 characters each with the end mark).
    host::Story& NewStory(host::Document& document) {
        host::Story& story = document.NewStory();
        story.SetText(u"aaaa\rbbbb\rcccc\rdddd\r", nullptr, nullptr);
        return story;
    }
    host::Document& NewDocument() { return *documents.emplace_back(std::make_unique<host::Document>()); }

    UIDRef StrandOf(host::Story& story) {
        InterfacePtr<IVXUnknown> strand(story.QueryStrand(kTQTableStrandClass, IID_ISTRAND));
        return GetUIDRef(strand.get());
    }
    // Stores a table for each paragraph of the story, keyed as a compose would key it.
    void StoreParagraphTables(host::Story& story) {
        const UIDRef ref(story.GetDataBase(), story.GetUID());
        for (int32_t s = 0; s < story.GetLength(); s += 5) {
            auto* table = new TQTable(&composer, false);
            table->fKey.fStory = ref;
            table->fKey.fStrandUID = StrandOf(story).GetUID();
            table->fStartIndex = s;
            cache->Store(ref, RangeData(s, s + 5), table);
        }
    }
    // The ranges under which the story has a table, as "s-e" words.
    std::string Stored(host::Story& story) {
        const UIDRef ref(story.GetDataBase(), story.GetUID());
        std::string out;
        for (int32_t s = 0; s < story.GetLength() + 10; ++s)
            for (int32_t e = s + 1; e <= s + 12; ++e)
                if (cache->Find(ref, RangeData(s, e))) out += (out.empty() ? "" : " ") + std::to_string(s) + "-" + std::to_string(e);
        return out;
    }

    TQ_Composer composer;  // owns the hand-made tables' composer slot
    InterfacePtr<ITQTableMasterCache> cache;
    std::vector<std::unique_ptr<host::Document>> documents;
};

}  // namespace

TEST_F(StoryLifecycle, ANewStoryGetsOneTableStrandThroughTheAddStrandCommand) {
    host::Document& document = NewDocument();
    host::Story& story = document.NewStory();
    const auto log = host::TakeCommandLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].command, kAddStrandCmdBoss);
    EXPECT_EQ(log[0].classData, kTQTableStrandClass);
    EXPECT_EQ(log[0].item, UIDRef(story.GetDataBase(), story.GetUID()));
    EXPECT_EQ(log[0].error, 0);

    int strands = 0;
    for (const auto& [id, ref] : story.GetStrands()) strands += id == kTQTableStrandClass;
    EXPECT_EQ(strands, 1);
    // Both module strands are one persistent object of the story's document.
    InterfacePtr<IVXUnknown> strand(story.QueryStrand(kTQTableStrandClass, IID_ISTRAND));
    InterfacePtr<IVXUnknown> attributes(story.QueryStrand(kTQTableStrandClass, IID_IATTRIBUTESTRAND));
    ASSERT_TRUE(strand && attributes);
    EXPECT_EQ(GetUIDRef(strand.get()), GetUIDRef(attributes.get()));
    EXPECT_EQ(GetUIDRef(strand.get()).GetDataBase(), story.GetDataBase());
    EXPECT_NE(GetUIDRef(strand.get()).GetUID(), story.GetUID());
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(StoryLifecycle, EditsMoveAndDropTheStorysCachedTables) {
    host::Document& document = NewDocument();
    host::Story& story = NewStory(document);
    host::Story& other = NewStory(document);
    const UIDRef strand = StrandOf(story);

    // The story's text anew, with a table for each of its paragraphs.
    auto fresh = [&] {
        story.SetText(u"aaaa\rbbbb\rcccc\rdddd\r", nullptr, nullptr);
        StoreParagraphTables(story);
        host::TakeDirtyMarks();
    };
    fresh();
    StoreParagraphTables(other);
    story.Insert(6, u"xyz");  // into paragraph 2
    EXPECT_EQ(Stored(story), "0-5 13-18 18-23");
    EXPECT_EQ(Stored(other), "0-5 5-10 10-15 15-20");
    const auto marks = host::TakeDirtyMarks();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].object, strand);
    EXPECT_EQ(marks[0].implementation, kTQTableStrandImpl);

    fresh();
    story.Delete(9, 1);  // the end mark of 2: paragraphs 2 and 3 join
    EXPECT_EQ(Stored(story), "0-5 14-19");

    fresh();
    story.SetCharacterAttributes(11, 2, nullptr);
    EXPECT_EQ(Stored(story), "0-5 5-10 15-20");
    const auto attributeMarks = host::TakeDirtyMarks();
    ASSERT_FALSE(attributeMarks.empty());
    EXPECT_EQ(attributeMarks.back().implementation, kTQTableAttrStrandImpl);

    fresh();
    story.SetText(story.GetText(), nullptr, nullptr);  // the text replaced as a whole
    EXPECT_EQ(Stored(story), "");
    EXPECT_EQ(Stored(other), "");  // a story reset drops the document's tables
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(StoryLifecycle, ACutHandsOutThePastePieceAndAPasteGivesItBack) {
    host::Document& document = NewDocument();
    host::Story& story = NewStory(document);
    StoreParagraphTables(story);

    host::Clipping clipping = story.Cut(1, 2);  // from paragraph 1
    EXPECT_EQ(story.GetText(), u"aa\rbbbb\rcccc\rdddd\r");
    EXPECT_EQ(Stored(story), "3-8 8-13 13-18");
    ASSERT_EQ(clipping.pieces.size(), 1u);
    EXPECT_EQ(clipping.pieces[0].first, kTQTableStrandClass);
    auto* piece = static_cast<IStrandPastePiece*>(clipping.pieces[0].second.get());
    EXPECT_EQ(piece->GetStrandClass(), kTQTableStrandClass);
    EXPECT_EQ(piece->BelongsToSourceDocument(), 0);
    EXPECT_EQ(piece->GetSource(), StrandOf(story));
    EXPECT_EQ(piece->GetLength(), 2u);

    story.Paste(14, clipping);  // into paragraph 4
    EXPECT_EQ(story.GetText(), u"aa\rbbbb\rcccc\rdaaddd\r");
    EXPECT_EQ(Stored(story), "3-8 8-13");
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(StoryLifecycle, AClosedDocumentTakesOnlyItsOwnTables) {
    host::Document& first = NewDocument();
    host::Story& a = NewStory(first);
    auto second = std::make_unique<host::Document>();
    host::Story& b = NewStory(*second);
    StoreParagraphTables(a);
    StoreParagraphTables(b);
    second.reset();
    EXPECT_EQ(Stored(a), "0-5 5-10 10-15 15-20");
    EXPECT_EQ(static_cast<TQTableMasterCache*>(cache.get())->TableCount(), 4u);
    EXPECT_TRUE(TakeAssertions().empty());
}

// --- The responders of the module's sources, on the main-thread composer ------------------------

namespace {

class ClosedSignal final : public ISignalManager, public IDocumentSignal {
public:
    explicit ClosedSignal(const UIDRef& document) : fDocument(document) {}
    IVXUnknown* QueryInterface(VXInterfaceID iid) override {
        if (iid == IID_IDOCUMENTSIGNAL) return static_cast<IDocumentSignal*>(this);
        return iid == IID_ISIGNALMANAGER ? static_cast<ISignalManager*>(this) : nullptr;
    }
    void AddRef() override {}
    void Release() override {}
    VXServiceID GetSignal() const override { return kCloseDocResponderService; }
    void AddProgressSteps(int32_t) override {}
    UIDRef GetDocument() const override { return fDocument; }

private:
    UIDRef fDocument;
};

}  // namespace

TEST(Responders, ClosingUnbindsTheMainThreadTableAndShutDownDeletesTheComposer) {
    IDataBase* const database = reinterpret_cast<IDataBase*>(0x1000);
    TQTable& table = *TQ_Composer::GetCachedComposer()->CurrentTable();
    table.fNodes.resize(3);
    table.fKey.fStory = UIDRef(database, 5);
    table.fKey.fStrandUID = 6;

    TQCloseDocResponder responder(nullptr);
    ClosedSignal other(UIDRef(reinterpret_cast<IDataBase*>(0x2000), 1));
    responder.Respond(&other);
    EXPECT_FALSE(table.fKey.fStory.IsNull());
    ClosedSignal mine(UIDRef(database, 1));
    responder.Respond(&mine);
    EXPECT_TRUE(table.fKey.fStory.IsNull());
    EXPECT_EQ(table.NodeCount(), 0);

    TQStartupShutdown service(nullptr);
    service.Startup();
    service.Shutdown();
    EXPECT_EQ(TQ_Composer::ExistingCachedComposer(), nullptr);
    // A document closed after shut-down makes no composer again.
    responder.Respond(&mine);
    EXPECT_EQ(TQ_Composer::ExistingCachedComposer(), nullptr);
}

TEST(Responders, TheNewStoryServiceNamesItselfAndRegistersNothing) {
    TQNewStoryRespService service(nullptr);
    VXString name;
    service.GetName(&name);
    EXPECT_EQ(name.UTF8(), "TQNewStoryRespService");
    EXPECT_EQ(service.GetServiceID(), 515u);
    EXPECT_EQ(service.IsDefaultServiceProvider(), 0);
    EXPECT_EQ(service.Register(), 0);
    EXPECT_EQ(service.GetInterfaceCount(), 2);
}

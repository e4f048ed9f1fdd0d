// The story binding of break tables as the module installs it when it loads: no resolver of the
// tests' own, a real story in a real frame and real compose requests. The root's candidates come
// from scripted contexts, so that the test knows how many breaks were measured.

#include "IDataBase.h"
#include "InterfacePtr.h"
#include "RangeData.h"
#include "VXComposeIDs.h"
#include "VXPreferences.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "composer/TQTableMasterCache.h"
#include "layout/ComposeRequest.h"
#include "plugin/ParagraphComposerImpl.h"
#include "plugin/TQResponders.h"

#include "support/EngineFakes.h"
#include "support/HostDocumentFixture.h"
#include "support/ModuleLoadStep.h"

#include <gtest/gtest.h>

namespace {

struct StoryBinding : tqtest::HostDocumentFixture {
    void SetUp() override {
        HostDocumentFixture::SetUp();
        // The story was made before the module loaded: it gets the strand the module's new-story
        // responder gives every later story.
        InterfacePtr<ITextModel> text(doc.GetDataBase()->Instantiate(story.GetUID(), IID_ITEXTMODEL));
        ASSERT_EQ(AddTQTableStrandCmd(text.get()), 0);
        // The first paragraph, "First paragraph here.\r", broken after each word.
        source.breaks = {{6, 0, 0, 30.0}, {16, 0, 0, 80.0}, {22, BreakType::kParagraphEnd, 0, 110.0}};
    }
    void TearDown() override {
        TQ_Composer::DeleteCachedComposer();
        HostDocumentFixture::TearDown();
    }
    void Compose(int32_t composeStart) {
        host::ComposeRequest request(doc, *chain, composeStart);
        composer.Recompose(&request);
    }

    tqtest::ModuleLoadStep module;
    tqfake::BreakScript source;
    tqfake::ScriptedHostComposer composer{source};
};

TEST_F(StoryBinding, TheSecondComposeOfAParagraphFindsTheTableTheFirstStored) {
    ASSERT_TRUE(module.loaded);
    InterfacePtr<IVXUnknown> root(doc.GetDataBase()->Instantiate(doc.GetDataBase()->GetRootUID(), IID_IBOSS));
    InterfacePtr<IComposePreference> preference(
        static_cast<IComposePreference*>(QueryPreferences(IID_ICOMPOSEPREFERENCE, root.get())));
    ASSERT_TRUE(preference);
    preference->SetValue(1);
    Compose(0);
    // The main thread's composer keeps the settings of the paragraph it composed last.
    ASSERT_NE(TQ_Composer::ExistingCachedComposer(), nullptr);
    const int seenPreference = TQ_Composer::ExistingCachedComposer()->fDocumentPreference;
    InterfacePtr<ITQTableMasterCache> cache(QueryMasterCache());
    ASSERT_TRUE(cache);
    const UIDRef storyRef(doc.GetDataBase(), story.GetUID());
    const RangeData paragraph(0, 22);
    TQTable* stored = cache->Find(storyRef, paragraph);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->NodeCount(), 4);
    // The key names the story and its table strand.
    EXPECT_TRUE(stored->fKey.fStory == storyRef);
    InterfacePtr<IVXUnknown> strand(story.QueryStrand(kTQTableStrandClass, IID_IBOSS));
    ASSERT_TRUE(strand);
    EXPECT_NE(stored->fKey.fStrandUID, 0u);
    EXPECT_EQ(stored->fKey.fStrandUID, GetUIDRef(strand.get()).GetUID());
    EXPECT_EQ(seenPreference, 1);  // the document's own value

    // The second compose copies the stored nodes instead of measuring them again.
    const int measured = source.nextBreakCalls;
    Compose(0);
    EXPECT_EQ(source.nextBreakCalls, measured);
    EXPECT_EQ(cache->Find(storyRef, paragraph), stored);

    // A compose from inside the paragraph removes the story's tables.
    Compose(6);
    EXPECT_EQ(cache->Find(storyRef, paragraph), nullptr);
    for (auto& a : TakeAssertions()) ADD_FAILURE() << a.message << " " << a.file << ":" << a.line;
}

TEST_F(StoryBinding, WithoutTheDocumentsPreferenceTheComposerReadsZero) {
    Compose(0);
    ASSERT_NE(TQ_Composer::ExistingCachedComposer(), nullptr);
    EXPECT_EQ(TQ_Composer::ExistingCachedComposer()->fDocumentPreference, 0);
}

}  // namespace

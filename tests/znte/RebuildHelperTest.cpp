// The rebuild helper over a real rebuild request for lines of a story in a frame, the empty
// paragraph line its wax builder writes, and the rebuild road through the loaded module.

#include "support/HostDocumentFixture.h"

#include "IParagraphComposer.h"
#include "IRebuildRequest.h"
#include "TEComposeScanner.h"
#include "TEDrawingStyle.h"
#include "attributes/AttributeSet.h"
#include "composer/LineRecord.h"
#include "composer/TQGlobals.h"
#include "layout/Composers.h"
#include "layout/RebuildRequest.h"
#include "layout/WaxRun.h"
#include "plugins/Module.h"
#include "znte/ZNTERebuildHelper.h"

#include <gtest/gtest.h>

namespace {

// Puts two paragraphs in a story with one line already set for each, then asks a rebuild helper
// about one of those lines or about a fresh one. A request names the line, the helper is built
// over the request, and its line adapters, scanner and wax builder all work from that. The chain
// owns the two set lines, so first and second are borrowed pointers whose reference counts show
// what a helper holds. The last test goes in through a composer from the loaded module instead of
// making a helper itself.
struct RebuildHelper : tqtest::HostDocumentFixture {
    host::WaxLine* first = nullptr;
    host::WaxLine* second = nullptr;

    // The base call comes first because it makes the document, story and chain used below.
    void SetUp() override {
        HostDocumentFixture::SetUp();
        auto* attributes = host::attributes::AttributeSet::Create({}, doc.GetDataBase());
        IVXUnknown* run = static_cast<IDrawingStyleAttributes*>(attributes);
        // The paragraphs have 22 and 12 characters, each including its closing return, which gives
        // the starts and counts of the lines below.
        story.SetText(u"First paragraph here.\rSecond one.\r", run, run);
        // Gives up the reference from Create once the story has been handed the attributes.
        attributes->Release();
        // Two lines set before: the first paragraph, and the second in the second column.
        for (auto [start, count, key] : {std::tuple{0, 22u, FirstKey()}, {22, 12u, SecondKey()}}) {
            host::WaxLineRef line(new host::WaxLine());
            line->textStart = start;
            line->characters = count;
            line->parcelKey = key;
            // A recognisable value, so that a helper answering with the line's own id too early
            // would be noticed.
            line->shaperId = 7;
            chain->lines.push_back(line);
        }
        first = chain->lines[0].get();
        second = chain->lines[1].get();
    }
};

TEST_F(RebuildHelper, AnswersForTheLineItsParagraphAndItsParcel) {
    host::RebuildRequest request(doc, *chain, *second);
    ZNTE_RebuildHelper helper(&request);
    EXPECT_EQ(helper.GetRebuildStart(), 22);
    EXPECT_EQ(helper.GetParagraphStart(), 22);
    EXPECT_EQ(helper.GetParagraphLength(), 12);
    EXPECT_EQ(helper.GetParcelId(), frame.GetUID());
    TE::Rect bounds;
    helper.GetLineInfo(bounds);
    // These are the edges of the second column, where the line's parcel key puts it.
    EXPECT_DOUBLE_EQ(bounds.left, 210.0);
    EXPECT_DOUBLE_EQ(bounds.right, 350.0);
    EXPECT_DOUBLE_EQ(helper.GetParcelMeasure(), 12.0);
    EXPECT_TRUE(helper.GetParcelFlag());
    EXPECT_EQ(helper.GetPageSide(frame.GetUID()), 2u);
    EXPECT_EQ(helper.GetShaperId(), 0xFFFFFFFFu);  // until the composer object stores the line's
    TE::IDrawingStyle* style = helper.GetComposeScanner()->GetDrawingStyle(22, 0, 0);
    ASSERT_NE(style, nullptr);
    EXPECT_DOUBLE_EQ(style->GetPointSize(), 12.0);
    // With no argument to go by, the helper hands out its own builder, the one GetBuilder gives.
    EXPECT_EQ(helper.GetWaxBuilder(nullptr), &helper.GetBuilder());
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(RebuildHelper, TheRebuiltLineIsHeldOnceAndTheLineBeforeOnlyWhenThereIsOne) {
    // One count serves for both lines, since SetUp leaves each held in the same way.
    const int refs = second->RefCount();
    {
        host::RebuildRequest request(doc, *chain, *second);
        ZNTE_RebuildHelper helper(&request);
        TE::IWaxLine* line = helper.GetWaxLine();
        EXPECT_EQ(helper.GetWaxLine(), line);
        EXPECT_EQ(ZNTE_GetHostWaxLine(line), second);
        // Two calls add only one reference, and the request adds none of its own.
        EXPECT_EQ(second->RefCount(), refs + 1);
        TE::IWaxLine* before = helper.GetAdjacentWaxLine();
        ASSERT_NE(before, nullptr);
        EXPECT_EQ(ZNTE_GetHostWaxLine(before), first);
        EXPECT_EQ(first->RefCount(), refs + 1);
    }
    // Leaving the block destroys the helper, which gives back its references to both lines.
    EXPECT_EQ(second->RefCount(), refs);
    EXPECT_EQ(first->RefCount(), refs);
    // The story's first line has none before it: no adapter over nothing is handed out.
    host::RebuildRequest request(doc, *chain, *first);
    ZNTE_RebuildHelper helper(&request);
    EXPECT_EQ(helper.GetAdjacentWaxLine(), nullptr);
    // The second call checks that the null answer stays null.
    EXPECT_EQ(helper.GetAdjacentWaxLine(), nullptr);
}

TEST_F(RebuildHelper, ForgetsTheRebuildComposerWhenTheEngineIsDone) {
    host::RebuildRequest request(doc, *chain, *first);
    ZNTE_RebuildHelper helper(&request);
    // A made-up address that must never be dereferenced: the calls below may only store, compare
    // or clear it.
    auto* composer = reinterpret_cast<TQ_RebuildComposer*>(0x20);
    helper.GetCalculatedTextUtils()->SetContext(nullptr, composer);
    TQ_Globals settings;
    helper.GetBuilder().SetComposer(composer, &settings);
    // The composer was stored in two places, the text utilities and the builder. Both must be
    // cleared, or one would keep a pointer to a composer that is gone.
    helper.ForgetComposer();
    auto* utils = static_cast<ZNTE_CalculatedTextUtils*>(helper.GetCalculatedTextUtils());
    EXPECT_EQ(utils->GetRebuildContext(), nullptr);
    EXPECT_EQ(helper.GetBuilder().GetComposer(), nullptr);
}

TEST_F(RebuildHelper, AOneCharacterParagraphIsWrittenAsItsEmptyLine) {
    // Right aligned in a segment 200 wide after a left indent of 10, then the same right to left.
    for (bool rightToLeft : {false, true}) {
        // A fresh line outside the chain, so the runs found later can only come from this builder.
        host::WaxLineRef fresh(new host::WaxLine());
        fresh->textStart = 22;
        fresh->characters = 1;
        fresh->parcelKey = SecondKey();
        host::RebuildRequest request(doc, *chain, *fresh);
        ZNTE_RebuildHelper helper(&request);
        TQ_Globals settings;
        settings.fLastLineAlignment = 2;
        settings.fLeftIndent = 10.0;
        ZNTE_WaxBuilder& builder = helper.GetBuilder();
        // No composer is needed for an empty line; the settings are enough.
        builder.SetComposer(nullptr, &settings);
        LineRecord record;
        record.fSettings = &settings;
        record.SetSegmentCount(1);
        record.Segments()[0].width = 200.0;
        record.fRightToLeft = rightToLeft ? 1 : 0;
        // Marks the paragraph's last line, the one fLastLineAlignment speaks of.
        record.fLastLine = 1;
        EXPECT_EQ(builder.WriteEmptyParagraphLine(&record), helper.GetWaxLine());
        ASSERT_EQ(fresh->runs.Count(), 1);
        EXPECT_TRUE(fresh->runs.finished);
        const double space = helper.GetComposeScanner()->GetDrawingStyle(22, 0, 0)->GetSpaceWidth();
        EXPECT_GT(space, 0.0);
        IWaxRun* run = fresh->runs.At(0);
        // The right edge is 10 + 200 = 210. Left to right the run starts on that edge; right to
        // left it starts one space width before it, so that it ends there.
        EXPECT_DOUBLE_EQ(ToDouble(run->GetX()), rightToLeft ? 210.0 - space : 210.0);
        const auto& glyphs = *host::GlyphsOf(run);
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_EQ(glyphs[0].glyph, 0xFFFFFFFFu);
        // The glyph stores its advance as a float, so the double is narrowed before the
        // comparison.
        EXPECT_FLOAT_EQ(glyphs[0].advance, static_cast<float>(space));
        EXPECT_EQ(fresh->reversed.size(), rightToLeft ? 1u : 0u);
    }
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(RebuildHelper, TheLoadedModulesComposersHandTheRequestToTheEnginesRebuildEntry) {
    std::string error;
    // Loaded before the composer is asked for by name, since the module supplies it.
    auto module = host::Module::Load(TQ_MODULE_PATH, &error);
    ASSERT_TRUE(module) << error;
    InterfacePtr<IParagraphComposer> composer(host::CreateComposer("TQ Composer"));
    ASSERT_TRUE(composer);
    const int refs = first->RefCount();
    {
        host::RebuildRequest request(doc, *chain, *first);
        EXPECT_EQ(composer->Rebuild(&request), 1);
        // The request lives on the stack, so a reference kept by the composer would outlast it.
        EXPECT_EQ(request.RefCount(), 1);
    }
    EXPECT_EQ(first->RefCount(), refs);
    // Reports each assertion with its message instead of only saying that there were some.
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
    // The composer's code lives in the module, so it is released while the module is still loaded.
    composer.reset();
}

}  // namespace

// A recompose request for a real story in a real frame, handed to a composer object: it reaches
// the engine's entry through the recompose helper, and the answers the engine gets are those of
// the story and the frame. The engine's line-breaking stages are stood in for by a policy that
// records what it is told and asks for the bands of its first line as frame fitting does.

#include "TERecomposeHelper.h"
#include "TEComposeScanner.h"
#include "TEDrawingStyle.h"
#include "TERecords.h"
#include "attributes/AttributeSet.h"
#include "composer/CompositionPolicy.h"
#include "composer/CompositionStages.h"
#include "layout/ComposeRequest.h"
#include "plugin/ParagraphComposerImpl.h"

#include "support/GlobalScopes.h"
#include "support/HostDocumentFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using tqtest::HostDocumentFixture;

struct Seen {
    int calls = 0;
    int32_t start = -1, length = -1, composeStart = -1;
    uint32_t key = 0, lineCount = 0;
    double measure = 0.0;
    TE::Rect parcel;
    uint32_t bandKey = 0;
    double bandY = 0.0;
    int retries = 0;
    std::vector<TE::Rect> bands;
    double pointSize = 0.0;
};

class RecordingPolicy final : public CompositionPolicy {
public:
    explicit RecordingPolicy(Seen& seen) : fSeen(seen) {}
    void Init(TE::IRecomposeHelper* helper) override {
        ++fSeen.calls;
        fSeen.start = helper->GetParagraphStart();
        fSeen.length = helper->GetParagraphLength();
        fSeen.composeStart = helper->GetComposeStart();
        helper->GetParcelKey(&fSeen.key);
        fSeen.measure = helper->GetParcelMeasure(fSeen.key);
        fSeen.lineCount = helper->GetLineCount();
        helper->GetLineInfo(fSeen.parcel, fSeen.key);
        if (TE::IDrawingStyle* style = helper->GetComposeScanner()->GetDrawingStyle(fSeen.start, 0, 0))
            fSeen.pointSize = style->GetPointSize();
        // The band query for the first line, asked again until it answers true.
        uint32_t kind = 0;
        double y = helper->GetComposeStartOffset();
        fSeen.bandKey = fSeen.key;
        bool mark = false, side = false;
        double left = 0, right = 0;
        while (!helper->GetLineBands(80, 9, kind == 0 ? 14.0 : 9.0, 0, 0, 0, 14, 0, 5, 0, true,
                                     &fSeen.bandKey, &y, &kind, fSeen.bands, &mark, &side, &left,
                                     &right) &&
               fSeen.retries < 8)
            ++fSeen.retries;
        fSeen.bandY = y;
    }
    void Begin(TQ_Composer*, int32_t*, bool) override {}
    bool AddBreak(TQ_Composer*, int32_t*) override { return false; }
    void Finish(TQ_Composer*, int32_t, int32_t) override {}
    void End(TQ_Composer*) override {}
    bool HasPendingLine() override { return false; }
    double GetRemainingWidth(TQ_Composer*) override { return 0.0; }

private:
    Seen& fSeen;
};

class RecordingStages final : public CompositionStages {
public:
    std::unique_ptr<CompositionPolicy> MakePolicy(RecomposeMode) override {
        return std::make_unique<RecordingPolicy>(seen);
    }
    LineRecord* CreateAt(LineRecord*, const RunMetrics*, double, uint32_t, bool) override { return nullptr; }
    void CreateForGrid(LineRecord*) override {}
    void FinalizeBreaks(TQTable&, uint32_t, int32_t) override {}
    void EmitLines(TQTable&, TE::IRecomposeHelper*) override {}
    Seen seen;
};

struct RecomposeRoad : HostDocumentFixture {
    RecordingStages stages;
    tqtest::StagesScope installed{&stages};
};

TEST_F(RecomposeRoad, ARequestReachesTheEngineWithTheAnswersOfTheStoryAndFrame) {
    page.wraps.push_back({host::Rect{100, 50, 120, 100}, 0.0});  // the first column's top left
    host::attributes::TextAttributes values;
    values.pointSize = 10.5;
    auto* attributes = host::attributes::AttributeSet::Create(values, doc.GetDataBase());
    IVXUnknown* run = static_cast<IDrawingStyleAttributes*>(attributes);
    story.SetText(u"First paragraph here.\rSecond one.\r", run, run);
    attributes->Release();
    ParagraphComposerImpl composer(nullptr);
    host::ComposeRequest request(doc, *chain, 0);
    composer.Recompose(&request);
    const Seen& seen = stages.seen;
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.start, 0);
    EXPECT_EQ(seen.length, 22);
    EXPECT_EQ(seen.composeStart, 0);
    EXPECT_EQ(seen.key, FirstKey());
    EXPECT_DOUBLE_EQ(seen.measure, 12.0);
    EXPECT_EQ(seen.lineCount, static_cast<uint32_t>(story.GetLength()));
    EXPECT_DOUBLE_EQ(seen.parcel.left, 50.0);
    EXPECT_DOUBLE_EQ(seen.parcel.right, 190.0);
    EXPECT_DOUBLE_EQ(seen.pointSize, 10.5);  // the story's own attributes, through the scanner
    // The first line stands on the parcel's top with its ascent, beside the wrap.
    EXPECT_EQ(seen.retries, 1);
    EXPECT_EQ(seen.bandKey, FirstKey());
    EXPECT_DOUBLE_EQ(seen.bandY, 109.0);
    ASSERT_EQ(seen.bands.size(), 1u);
    EXPECT_DOUBLE_EQ(seen.bands[0].left, 100.0);
    EXPECT_DOUBLE_EQ(seen.bands[0].right, 190.0);
}

TEST_F(RecomposeRoad, EachComposerHandsItsRequestsToTheEngine) {
    ParagraphComposer_J japanese(nullptr);
    ParagraphComposer_Qelto complex(nullptr);
    for (ParagraphComposerImpl* composer : {static_cast<ParagraphComposerImpl*>(&japanese),
                                            static_cast<ParagraphComposerImpl*>(&complex)}) {
        host::ComposeRequest request(doc, *chain, 22);
        composer->Recompose(&request);
    }
    EXPECT_EQ(stages.seen.calls, 2);
    EXPECT_EQ(stages.seen.start, 22);
    EXPECT_EQ(stages.seen.length, 12);
}

}  // namespace

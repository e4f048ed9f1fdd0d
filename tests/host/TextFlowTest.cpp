// The host's text flow over a story in a chain of frames, driven by a composer that sets lines
// of a fixed number of characters through the recompose helper: it asks the band query as the
// engine does (again until the answer is true), and sets each line where the host puts it.

#include "CVXUnknown.h"
#include "IParagraphComposer.h"
#include "IRebuildRequest.h"
#include "IWaxLine.h"
#include "ShapedGlyph.h"
#include "TEComposeScanner.h"
#include "attributes/AttributeSet.h"
#include "fonts/FontFace.h"
#include "render/WaxRenderer.h"
#include "znte/ZNTEDrawingStyle.h"
#include "znte/ZNTERebuildHelper.h"
#include "TERecords.h"
#include "core/Session.h"
#include "layout/TextFlow.h"
#include "znte/ZNTEComposeHelpers.h"

#include "support/AssertionCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

class FixedComposer final : public CVXUnknown<IParagraphComposer> {
public:
    FixedComposer(int32_t perLine, bool singleLine)
        : CVXUnknown<IParagraphComposer>(nullptr), fPerLine(perLine), fSingle(singleLine) {}

    bool Recompose(IComposeRequest* request) override {
        ZNTE_RecomposeHelper helper(request);
        int32_t pos = helper.GetComposeStart();
        const int32_t end = helper.GetParagraphStart() + helper.GetParagraphLength();
        uint32_t key = 0;
        helper.GetParcelKey(&key);
        double y = helper.GetComposeStartOffset();
        const auto* current = static_cast<const host::WaxLine*>(request->GetCurrentWaxLine());
        currentStarts.push_back(current ? current->textStart : -1);
        EXPECT_EQ(helper.GetCurrentWaxLine() != nullptr, current != nullptr);
        previousStarts.push_back(helper.GetPreviousLineStart());
        bool any = false;
        while (pos < end) {
            uint32_t kind = 0;
            std::vector<TE::Rect> bands;
            bool mark = false, side = false;
            double left = 0, right = 0, lineY = y;  // below the line before
            int asks = 0;
            // A line of leading 12 and ascent 9, whose height metric is its leading.
            while (!helper.GetLineBands(50, 12, kind == 1 ? 9.0 : 12.0, 0, 0, 0, 12, 0, 0, 0, true,
                                        &key, &lineY, &kind, bands, &mark, &side, &left, &right))
                ++asks;
            maxRetries = std::max(maxRetries, asks);
            TE::IWaxLine* line = helper.NewWaxLine();
            const auto n = static_cast<uint32_t>(std::min(fPerLine, end - pos));
            line->SetParcelKey(key);
            line->SetLineRealB(bands.front().bottom);
            line->SetLineHeightA(12.0);
            line->SetSegmentCount(static_cast<int32_t>(bands.size()));
            line->SetSegmentLeft(bands.front().left, 0);
            line->SetSegmentWidth(bands.front().right - bands.front().left, 0);
            line->SetSegmentCharCount(n, 0);
            line->SetLastLine(pos + static_cast<int32_t>(n) >= end);
            helper.AddWaxLine(line, n, false, 0, 0, 0);
            y = bands.front().bottom;
            pos += static_cast<int32_t>(n);
            any = true;
            if (fSingle || n == 0) break;
        }
        return any;
    }
    bool16 Rebuild(IRebuildRequest* request) override {
        ::IWaxLine* before = request->GetAdjacentWaxLine();
        rebuilt.emplace_back(request->GetRebuildStart(), before ? before->GetTextPosition(0) : -1);
        if (text) WriteRuns(request);
        return 1;
    }
    // Writes the line's characters as the glyphs of its style's font through the wax builder,
    // as a leaf context does: one glyph per character, the paragraph end as the line end.
    void WriteRuns(IRebuildRequest* request) {
        ZNTE_RebuildHelper helper(request);
        TE::IWaxLine* line = helper.GetWaxLine();
        const int32_t start = helper.GetRebuildStart();
        TE::IDrawingStyle* style = helper.GetComposeScanner()->GetDrawingStyle(start, 0, 0);
        auto* set = host::attributes::AttributeSet::From(ZNTE_HostStyleOf(style));
        auto face = set ? set->Face() : nullptr;
        if (!face) return;
        std::vector<ShapedGlyph> glyphs;
        float x = 0.0f;
        const auto n = static_cast<int32_t>(line->GetCharCount());
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t glyph = face->GlyphForChar((*text)[static_cast<size_t>(start + i)]);
            glyphs.push_back({glyph, x, 0.0f});
            x += static_cast<float>(face->Advance(glyph, false) * style->GetPointSize());
        }
        glyphs.push_back({0, x, 0.0f});
        TE::IWaxBuilder* builder = helper.GetWaxBuilder(nullptr);
        const uint32_t flags = 1u << 6;
        builder->Begin(line, &flags);
        builder->BeginSegment(0, 1.0, 0.0, true);
        builder->SetGlyphs(nullptr, 0.0, glyphs.data(), nullptr, true);
        builder->SetDrawingStyle(style, false, false);
        for (int32_t i = 0; i < n; ++i) {
            if ((*text)[static_cast<size_t>(start + i)] == u'\r') builder->WriteLineEnd();
            else builder->WriteGlyph();
        }
        builder->FinishRun();
        builder->ClearGlyphs();
        builder->EndSegment();
        builder->End();
    }
    uint32_t RebuildPreview(IRebuildRequest*, const AttributeBossList*, uint16_t) override { return 0; }
    int32_t GetValue() const override { return -1; }
    void SetValue(int32_t) override {}

    int maxRetries = 0;
    // Per request, the start of its current line (-1: none).
    std::vector<int32_t> currentStarts;
    std::vector<int32_t> previousStarts;
    // Each line rebuilt: its start and the start of the line before it (-1 for none).
    std::vector<std::pair<int32_t, int32_t>> rebuilt;
    // The story's text, when the rebuild writes the lines' runs.
    const std::u16string* text = nullptr;

private:
    int32_t fPerLine;
    bool fSingle;
};

struct TextFlow : AssertionCapture {
    host::SessionScope session;
    host::Document doc{"flow"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kLeft);
    // Two columns of 100 points, 50 points high: four lines each (first baseline on the ascent).
    host::Frame& frame = doc.NewFrame(page, host::Rect{0, 0, 50, 220}, 2, 20.0);
    host::TextChain* chain = nullptr;
    void SetUp() override {
        AssertionCapture::SetUp();
        doc.AddToChain(story, frame);
        chain = doc.GetChain(story);
        // 10 + 25 + 1 characters: paragraphs of 1, 3 and 1 lines of 10.
        story.SetText(u"123456789\r" u"abcdefghijklmnopqrstuvwx\r" u"\r", nullptr, nullptr);
    }
};

TEST_F(TextFlow, AParagraphComposerSetsEachParagraphInOneRequest) {
    FixedComposer composer(10, false);
    host::FlowResult result = host::FlowStory(doc, story, &composer);
    EXPECT_TRUE(result.complete);
    EXPECT_FALSE(result.overset);
    EXPECT_EQ(result.requests, 3);
    EXPECT_EQ(result.paragraphs, 3);
    ASSERT_EQ(chain->lines.size(), 5u);
    std::vector<int32_t> starts;
    for (const auto& line : chain->lines) starts.push_back(line->textStart);
    EXPECT_EQ(starts, (std::vector<int32_t>{0, 10, 20, 30, 35}));
    // The first line stands on the first column's top with its ascent; the others a leading
    // below, and the fifth moves on to the second column.
    EXPECT_DOUBLE_EQ(chain->lines[0]->y, 9.0);
    EXPECT_DOUBLE_EQ(chain->lines[1]->y, 21.0);
    EXPECT_EQ(chain->lines[3]->parcelKey, frame.GetParcels()[0].key);
    EXPECT_EQ(chain->lines[4]->parcelKey, frame.GetParcels()[1].key);
    EXPECT_DOUBLE_EQ(chain->lines[4]->y, 9.0);
    EXPECT_DOUBLE_EQ(chain->lines[4]->Segment(0).left, 120.0);
    EXPECT_GE(composer.maxRetries, 1);
    EXPECT_LE(composer.maxRetries, 2);
    // Each request's current line is the line that ends at its compose start.
    EXPECT_EQ(composer.currentStarts, (std::vector<int32_t>{-1, 0, 30}));
    // Every new line is rebuilt once, as before drawing, knowing the line before it.
    EXPECT_EQ(result.rebuilds, 5);
    EXPECT_EQ(composer.rebuilt, (std::vector<std::pair<int32_t, int32_t>>{
                                    {0, -1}, {10, 0}, {20, 10}, {30, 20}, {35, 30}}));
}

TEST_F(TextFlow, TheRebuiltLinesRunsAreWhatTheFrameShows) {
    InterfacePtr<IDrawingStyleAttributes> attributes(
        host::attributes::AttributeSet::Create({}, doc.GetDataBase()));
    story.SetText(u"123456789\r" u"abcdefghijklmnopqrstuvwx\r" u"\r", attributes.get(),
                  attributes.get());
    FixedComposer composer(10, false);
    composer.text = &story.GetText();
    host::FlowResult result = host::FlowStory(doc, story, &composer);
    ASSERT_EQ(result.rebuilds, 5);
    for (const auto& line : chain->lines) {
        ASSERT_EQ(line->runs.Count(), 1);
        EXPECT_TRUE(line->runs.finished);
    }
    const std::string png = (std::filesystem::temp_directory_path() / "tq-flow-frame.png").string();
    const host::RenderResult picture = host::RenderFramePNG(doc, frame, png);
    if (!std::getenv("TQ_KEEP_PICTURES")) std::filesystem::remove(png);
    ASSERT_TRUE(picture.ok) << picture.error;
    EXPECT_EQ(picture.lines, 5);
    EXPECT_EQ(picture.glyphs, 33);  // every character but the three paragraph ends
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(TextFlow, ASingleLineComposerGoesLineByLineFromTheLinesAlreadySet) {
    FixedComposer composer(10, true);
    host::ComposeSettings lineByLine;
    lineByLine.singleLine = true;
    host::FlowResult result = host::FlowStory(doc, story, &composer, lineByLine);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.requests, 5);
    ASSERT_EQ(chain->lines.size(), 5u);
    EXPECT_TRUE(chain->lines[2]->composedSingleLine);
    // Each request starts below the line before it and knows where that line began.
    EXPECT_EQ(composer.previousStarts, (std::vector<int32_t>{0, 0, 10, 20, 30}));
    EXPECT_DOUBLE_EQ(chain->lines[2]->y, 33.0);
    EXPECT_EQ(composer.currentStarts, (std::vector<int32_t>{-1, 0, 10, 20, 30}));
    // Setting the text again from inside the second paragraph keeps the lines before it; the
    // first request goes on from the last line kept, the others from the new lines.
    host::WaxLine* kept = chain->lines[0].get();
    composer.previousStarts.clear();
    composer.currentStarts.clear();
    result = host::FlowStory(doc, story, &composer, lineByLine, 25);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(composer.previousStarts.front(), 10);
    EXPECT_EQ(composer.currentStarts, (std::vector<int32_t>{10, 20, 30}));
    ASSERT_EQ(chain->lines.size(), 5u);
    EXPECT_EQ(chain->lines[0].get(), kept);
    for (const auto& line : chain->lines) EXPECT_FALSE(line->damaged);
}

TEST_F(TextFlow, TextThatDoesNotFitIsOverset) {
    story.SetText(std::u16string(200, u'x'), nullptr, nullptr);
    FixedComposer composer(10, false);
    host::FlowResult result = host::FlowStory(doc, story, &composer);
    EXPECT_TRUE(result.overset);
    EXPECT_TRUE(chain->overset);
    EXPECT_EQ(result.requests, 1);
}

TEST_F(TextFlow, AComposerThatSetsNothingEndsTheFlow) {
    FixedComposer composer(0, false);  // sets lines of no characters: never gets on
    host::FlowResult result = host::FlowStory(doc, story, &composer);
    EXPECT_FALSE(result.complete);
    EXPECT_LE(result.requests, story.GetLength() + 1);
    EXPECT_EQ(host::FlowStory(doc, story, nullptr).requests, 0);
}

}  // namespace

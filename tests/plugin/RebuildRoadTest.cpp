// Lines of a real story in a real frame rebuilt by a composer object: the engine refills each
// line's text, shapes it, fits it into its segment and writes it into the host line's wax runs.
// What the runs hold is compared with the glyph layout of the line and with the story's text.

#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "composer/LineRecord.h"
#include "composer/TQRebuildComposer.h"
#include "fonts/FontFace.h"
#include "layout/RebuildRequest.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"
#include "node/ContextRoot.h"
#include "plugin/ParagraphComposerImpl.h"
#include "render/WaxRenderer.h"
#include "shaping/TQGlyphLayout.h"
#include "znte/ZNTERebuildHelper.h"

#include "support/HostDocumentFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kWidthTolerance = 0.000488;
constexpr uint32_t kNoGlyph = 0xFFFFFFFF;
constexpr double kMeasure = 140.0;     // the frame's column width
constexpr double kColumnLeft = 50.0;   // and its first column's left and top
constexpr double kColumnTop = 100.0;

// One written glyph: its id and its pen x on the line.
struct PenGlyph {
    uint32_t glyph;
    double x;
};

struct RebuildRoad : tqtest::HostDocumentFixture {
    host::attributes::AttributeSet* attributes = nullptr;

    void TearDown() override {
        if (attributes) attributes->Release();
        HostDocumentFixture::TearDown();
    }

    // The story: one paragraph in DejaVu Sans 12 with the alignment (4: justified, last line
    // left), without ligatures, so that each glyph stands for its character.
    void SetParagraph(const std::u16string& text, int32_t alignment, double leftIndent = 0.0) {
        host::attributes::TextAttributes values;
        values.alignment = alignment;
        values.leftIndent = leftIndent;
        values.ligatures = false;
        // Unhyphenated (no word is long enough), so that a line's characters are its glyphs and
        // its end is read by count.
        values.minimumWordLength = 10000;
        attributes = host::attributes::AttributeSet::Create(values, doc.GetDataBase());
        IVXUnknown* run = static_cast<IDrawingStyleAttributes*>(attributes);
        story.SetText(text, run, run);
        chain->lines.clear();
    }

    // A host line of the characters [start, start + count) in the first column.
    host::WaxLine* AddLine(int32_t start, uint32_t count, double width = kMeasure) {
        host::WaxLineRef line(new host::WaxLine());
        line->textStart = start;
        line->characters = count;
        line->parcelKey = FirstKey();
        line->segments.push_back({width, kColumnLeft, count, 0.0, 0.0});
        line->y = kColumnTop + 12.0 + 14.4 * static_cast<double>(chain->lines.size());
        chain->lines.push_back(line);
        return line.get();
    }

    // The glyph records the engine's layout gives the line's text, refilled as a rebuild does.
    std::vector<ShapedGlyph> LayoutOf(host::WaxLine& line) {
        host::RebuildRequest request(doc, *chain, line);
        ZNTE_RebuildHelper helper(&request);
        TQ_RebuildComposer settings;
        settings.fBidiRequest = helper.GetParagraphStart();
        settings.Setup(&helper, 0);
        LineRecord* record = LineRecord::CreateFromWaxLine(&settings, helper.GetWaxLine(), line.textStart, 1);
        std::vector<ShapedGlyph> glyphs;
        {
            Context_Root root(&settings, &settings);
            uint32_t flags = (1u << LineFlags::kSegmentCountShift) | LineFlags::kFirstLine;
            const uint32_t rangeEnd = static_cast<uint32_t>(helper.GetTextRangeStart() + helper.GetTextRangeLength());
            root.RefillForLine(static_cast<uint32_t>(line.textStart), static_cast<uint32_t>(helper.GetTextRangeStart()),
                               rangeEnd, record, &flags, static_cast<int32_t>(line.characters));
            if (ComposeContext* leaf = root.FirstLeaf(); leaf && leaf->GetGlyphLayout())
                glyphs = leaf->GetGlyphLayout()->fGlyphs;
            root.Reset();
        }
        LineRecord::Release(record);
        settings.Reset();
        return glyphs;
    }

    bool Rebuild(host::WaxLine& line) {
        ParagraphComposerImpl composer(nullptr);
        host::RebuildRequest request(doc, *chain, line);
        return composer.Rebuild(&request) != 0;
    }

    // Every glyph of the line's runs in order, at its pen x from the line's start.
    static std::vector<PenGlyph> Written(const host::WaxLine& line) {
        std::vector<PenGlyph> out;
        for (int32_t r = 0; r < line.runs.Count(); ++r) {
            IWaxRun* run = line.runs.At(r);
            double x = ToDouble(run->GetX());
            for (const host::WaxGlyph& g : *host::GlyphsOf(run)) {
                out.push_back({g.glyph, x});
                x += g.advance;
            }
        }
        return out;
    }

    // The line's text as its runs' clusters give it back through the font.
    std::u16string Recovered(const host::WaxLine& line) const {
        std::u16string text;
        const auto face = attributes->Face();
        for (int32_t r = 0; r < line.runs.Count(); ++r) {
            IWaxRun* run = line.runs.At(r);
            const auto& glyphs = *host::GlyphsOf(run);
            std::vector<host::WaxCluster> clusters = *host::ClustersOf(run);
            // A run that keeps no clusters has one glyph per cluster.
            if (clusters.empty())
                for (size_t g = 0; g < glyphs.size(); ++g) clusters.push_back({0.0, static_cast<int32_t>(g), 1});
            for (const host::WaxCluster& cluster : clusters) {
                if (cluster.count < 1) continue;
                const uint32_t id = glyphs[static_cast<size_t>(cluster.first)].glyph;
                text += id == kNoGlyph ? u'\r' : static_cast<char16_t>(face->CharForGlyph(id));
            }
        }
        return text;
    }

    // The end of the line's last visible glyph.
    static double VisibleEnd(const host::WaxLine& line, const std::u16string& text) {
        const std::vector<PenGlyph> glyphs = Written(line);
        size_t n = text.size();
        while (n > 0 && (text[n - 1] == u' ' || text[n - 1] == u'\r')) --n;
        const double end = n < glyphs.size() ? glyphs[n].x : 0.0;
        return end;
    }
};

TEST_F(RebuildRoad, AnUnjustifiedLineIsWrittenAsItsGlyphLayoutAndGivesBackItsText) {
    const std::u16string text = u"Wax runs, as laid out.\r";
    SetParagraph(text, 0);
    host::WaxLine* line = AddLine(0, static_cast<uint32_t>(text.size()));
    const std::vector<ShapedGlyph> layout = LayoutOf(*line);
    ASSERT_EQ(layout.size(), text.size() + 1);
    ASSERT_TRUE(Rebuild(*line));

    const std::vector<PenGlyph> written = Written(*line);
    ASSERT_EQ(written.size(), text.size());
    for (size_t i = 0; i < written.size(); ++i) {
        // The paragraph end is written without a glyph.
        EXPECT_EQ(written[i].glyph, i + 1 == written.size() ? kNoGlyph : layout[i].glyph) << i;
        EXPECT_NEAR(written[i].x, layout[i].GetX() - layout[0].GetX(), 1e-4) << i;
    }
    EXPECT_EQ(Recovered(*line), text);
    EXPECT_TRUE(TakeAssertions().empty());
}

// A rebuilt line places the text after a tab at the next stop: with no stops of its own the
// paragraph takes the default interval (36 pt), measured from the column's left edge.
TEST_F(RebuildRoad, TheTextAfterATabStartsAtTheNextDefaultStop) {
    const std::u16string text = u"ab\tcd\tef\r";
    SetParagraph(text, 0);
    host::WaxLine* line = AddLine(0, static_cast<uint32_t>(text.size()));
    ASSERT_TRUE(Rebuild(*line));
    const std::vector<PenGlyph> written = Written(*line);
    ASSERT_EQ(written.size(), text.size());
    EXPECT_NEAR(written[3].x, 36.0, kWidthTolerance);  // 'c'
    EXPECT_NEAR(written[6].x, 72.0, kWidthTolerance);  // 'e'
    EXPECT_EQ(Recovered(*line), u"ab cd ef\r");  // a tab is drawn with the font's space glyph
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
}

TEST_F(RebuildRoad, AJustifiedParagraphFillsTheMeasureOnEveryLineButTheLast) {
    const std::u16string text =
        u"Justified lines fill the measure of their column exactly: the word spaces stretch first, "
        u"then the letters and the glyphs within their ranges, while the last line of the paragraph "
        u"keeps its natural spacing.\r";
    SetParagraph(text, 4);
    // Breaks at the last space that keeps each line's words within the measure, from the
    // natural widths of one line holding the whole paragraph.
    host::WaxLine* whole = AddLine(0, static_cast<uint32_t>(text.size()), 100000.0);
    const std::vector<ShapedGlyph> natural = LayoutOf(*whole);
    ASSERT_EQ(natural.size(), text.size() + 1);
    chain->lines.clear();
    std::vector<int32_t> starts{0};
    for (int32_t s = 0, last = -1, i = 0; i < static_cast<int32_t>(text.size()); ++i) {
        if (text[static_cast<size_t>(i)] != u' ') continue;
        if (natural[static_cast<size_t>(i)].GetX() - natural[static_cast<size_t>(s)].GetX() > kMeasure && last > s) {
            s = last + 1;
            starts.push_back(s);
        }
        last = i;
    }
    ASSERT_GE(starts.size(), 3u);
    std::vector<host::WaxLine*> lines;
    for (size_t k = 0; k < starts.size(); ++k) {
        const int32_t end = k + 1 < starts.size() ? starts[k + 1] : static_cast<int32_t>(text.size());
        lines.push_back(AddLine(starts[k], static_cast<uint32_t>(end - starts[k])));
    }

    std::u16string recovered;
    for (size_t k = 0; k < lines.size(); ++k) {
        host::WaxLine& line = *lines[k];
        ASSERT_TRUE(Rebuild(line));
        const std::u16string lineText = text.substr(static_cast<size_t>(line.textStart), line.characters);
        const double end = VisibleEnd(line, lineText);
        if (k + 1 < lines.size()) {
            EXPECT_NEAR(end, kMeasure, kWidthTolerance) << "line " << k;
        } else {
            EXPECT_LT(end, kMeasure - 1.0) << "the last line keeps its natural width";
        }
        recovered += Recovered(line);
    }
    EXPECT_EQ(recovered, text);

    // The frame's picture (kept with TQ_KEEP_PICTURES set).
    const std::string png = (std::filesystem::temp_directory_path() / "tq-justified-rebuild.png").string();
    const host::RenderResult picture = host::RenderFramePNG(doc, frame, png);
    ASSERT_TRUE(picture.ok) << picture.error;
    EXPECT_EQ(picture.lines, static_cast<int>(lines.size()));
    EXPECT_GT(picture.glyphs, 100);
    if (!std::getenv("TQ_KEEP_PICTURES")) std::filesystem::remove(png);
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
}

TEST_F(RebuildRoad, ALineThatNeedsFarMoreThanItsWordSpacingRangeFillsItsMeasureWithTheWorstGrade) {
    const std::u16string text = u"Spread out before the rest of the paragraph.\r";
    SetParagraph(text, 4);
    host::WaxLine* spread = AddLine(0, 11);  // "Spread out ": two word spaces for some 80 points
    AddLine(11, static_cast<uint32_t>(text.size()) - 11);
    ASSERT_TRUE(Rebuild(*spread));
    EXPECT_NEAR(VisibleEnd(*spread, text.substr(0, 11)), kMeasure, kWidthTolerance);
    EXPECT_EQ(spread->justificationGrade, 100);
    EXPECT_EQ(Recovered(*spread), text.substr(0, 11));
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(RebuildRoad, AParagraphComposedThroughTheHostAndRebuiltFillsEveryLineButTheLast) {
    const std::u16string text =
        u"A paragraph that the composer breaks into lines and the host then asks to rebuild, line by "
        u"line, before it draws them: every line but the last fills the measure of its column.\r";
    SetParagraph(text, 4);
    ParagraphComposerImpl composer(nullptr);
    const host::FlowResult flow = host::FlowStory(doc, story, &composer);
    ASSERT_TRUE(flow.complete);
    ASSERT_GE(chain->lines.size(), 3u);
    EXPECT_EQ(flow.rebuilds, static_cast<int>(chain->lines.size()));
    std::u16string recovered;
    for (size_t k = 0; k < chain->lines.size(); ++k) {
        const host::WaxLine& line = *chain->lines[k];
        const std::u16string lineText = text.substr(static_cast<size_t>(line.textStart), line.characters);
        const double end = VisibleEnd(line, lineText);
        if (k + 1 < chain->lines.size()) {
            EXPECT_NEAR(end, line.Segment(0).width, kWidthTolerance) << "line " << k;
        }
        recovered += Recovered(line);
    }
    EXPECT_EQ(recovered, text);
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
}

}  // namespace

// A line after an indent-to-here character starts at the position the line before hands on; its
// tab stops are still measured from the column's left edge.
TEST_F(RebuildRoad, ATabOnALineAfterAnIndentToHereReachesTheStopFromTheColumnEdge) {
    // The position handed on counts from the column's edge, a left indent included.
    for (const double leftIndent : {0.0, 10.0}) {
        SCOPED_TRACE(leftIndent);
        const std::u16string text = u"ab\u0007cd e\tij\r";
        SetParagraph(text, 0, leftIndent);
        host::WaxLine* first = AddLine(0, 6);
        host::WaxLine* second = AddLine(6, static_cast<uint32_t>(text.size()) - 6);
        first->indentToHere = second->indentToHere = 20.0;
        ASSERT_TRUE(Rebuild(*second));
        const std::vector<PenGlyph> written = Written(*second);
        ASSERT_EQ(written.size(), 5u);
        EXPECT_NEAR(written[0].x, 20.0, kWidthTolerance);  // 'e' at the indent-to-here position
        EXPECT_NEAR(written[2].x, 36.0, kWidthTolerance);  // 'i' at the first default stop
        attributes->Release();
        attributes = nullptr;
    }
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
}

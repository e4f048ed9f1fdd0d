// The paragraph shade and box of a real story through the loaded libtq.so: composed and rebuilt
// by the host's flow, each line gives its pieces (per line across the frame area, per segment
// across the text a wrap leaves it) to the adornment its paragraph's first line holds.

#include "support/LoadedModuleFixture.h"

#include "IParagraphComposer.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/RebuildRequest.h"
#include "layout/ParagraphAdornments.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using host::AdornmentKind;
using host::attributes::AttributeSet;
using host::attributes::TextAttributes;

constexpr double kLeft = 40.0;  // the frame: 40 to 340, from y 20
constexpr double kMeasure = 300.0;
constexpr double kTolerance = 1e-6;

const char16_t kShaded[] =
    u"A shaded paragraph runs across the frame line by line, each line adding its band of shade "
    u"to the one its first line holds, so that the shade reads as one block.\r";
const char16_t kBoxed[] =
    u"A boxed paragraph set right: every segment of its lines adds the width of its own text, "
    u"and where the page's rectangle cuts a line in two each piece of it adds its own piece.\r";

struct ParagraphAdornments : tqtest::LoadedModuleFixture {
    host::Document doc{"adorned"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Frame& frame = doc.NewFrame(page, host::Rect{20, kLeft, 400, kLeft + kMeasure}, 1, 0.0);
    std::vector<AttributeSet*> owned;

    void SetUp() override {
        LoadedModuleFixture::SetUp();
        doc.AddToChain(story, frame);
    }
    void TearDown() override {
        story.SetText(u"", nullptr, nullptr);
        doc.GetChain(story)->lines.clear();
        for (AttributeSet* a : owned) a->Release();
        LoadedModuleFixture::TearDown();
    }
    IVXUnknown* Style(const TextAttributes& values) {
        owned.push_back(AttributeSet::Create(values, doc.GetDataBase()));
        return static_cast<IDrawingStyleAttributes*>(owned.back());
    }
    std::vector<host::WaxLineRef> Compose(const char* composerName = "TQ Composer") {
        InterfacePtr<IParagraphComposer> composer(host::CreateComposer(composerName));
        doc.GetChain(story)->lines.clear();
        EXPECT_TRUE(host::FlowStory(doc, story, composer.get()).complete);
        return doc.GetChain(story)->lines;
    }
    static std::vector<host::AdornmentPiece> Pieces(const host::WaxLine& line, AdornmentKind kind) {
        std::vector<host::AdornmentPiece> out;
        for (const host::GivenPiece& g : host::PiecesGivenBy(line))
            if (g.kind == kind) out.push_back(g.piece);
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.left < b.left; });
        return out;
    }
};

TEST_F(ParagraphAdornments, ShadedLinesSpanTheFrameAndBoxedSegmentsTheirText) {
    TextAttributes shaded, boxed;
    shaded.hyphenationMode = boxed.hyphenationMode = 0;
    shaded.shade.on = true;  // per line
    boxed.box.on = true;
    boxed.box.mode = 1;  // per segment
    boxed.alignment = 2;  // right
    const std::u16string text = std::u16string(kShaded) + kBoxed;
    story.SetText(text, Style(shaded), Style(shaded));
    const int32_t second = static_cast<int32_t>(std::u16string(kShaded).size());
    story.SetParagraphAttributes(second, static_cast<int32_t>(text.size()) - second, Style(boxed));
    story.SetCharacterAttributes(second, static_cast<int32_t>(text.size()) - second, Style(boxed));
    // A rectangle cutting the middle of the frame at the boxed paragraph's height.
    page.wraps = {{host::Rect{90, 170, 130, 210}, 0.0}};

    const std::vector<host::WaxLineRef> lines = Compose();
    ASSERT_GE(lines.size(), 6u);
    const host::WaxLine* shadeHolder = nullptr;
    const host::WaxLine* boxHolder = nullptr;
    size_t cut = 0;
    for (const host::WaxLineRef& line : lines) {
        SCOPED_TRACE(testing::Message() << "line from " << line->textStart);
        if (line->textStart < second) {
            if (!shadeHolder) shadeHolder = line.get();
            const std::vector<host::AdornmentPiece> shade = Pieces(*line, AdornmentKind::kShade);
            ASSERT_EQ(shade.size(), 1u);
            EXPECT_NEAR(shade[0].left, kLeft, kTolerance);
            EXPECT_NEAR(shade[0].length, kMeasure, kTolerance);
            EXPECT_NEAR(shade[0].baseline, line->y, kTolerance);
            EXPECT_EQ(line->adornments.setting[0], shadeHolder->adornments.id);
            EXPECT_TRUE(Pieces(*line, AdornmentKind::kBox).empty());
            continue;
        }
        if (!boxHolder) boxHolder = line.get();
        EXPECT_EQ(line->adornments.setting[1], boxHolder->adornments.id);
        EXPECT_EQ(line->adornments.setting[0], 0u);
        const std::vector<host::AdornmentPiece> box = Pieces(*line, AdornmentKind::kBox);
        size_t filled = 0;
        for (int32_t s = 0; s < line->GetSegmentCount(); ++s) filled += line->Segment(s).characters > 0;
        ASSERT_EQ(box.size(), filled);
        cut += filled > 1;
        // Each piece is its segment's text, set against the segment's right end (the segments
        // after the first start from the first one's left).
        for (size_t s = 0; s < box.size(); ++s) {
            const host::WaxSegment& segment = line->Segment(static_cast<int32_t>(s));
            const double start = line->Segment(0).left + (s > 0 ? segment.left : 0.0);
            // The text as set: its natural width, or the segment's when it was squeezed in.
            EXPECT_NEAR(box[s].length, std::min(segment.textWidth, segment.width), kTolerance) << "segment " << s;
            EXPECT_NEAR(box[s].left + box[s].length, start + segment.width, kTolerance) << "segment " << s;
        }
    }
    EXPECT_GE(cut, 1u) << "no boxed line is cut by the rectangle";
    ASSERT_NE(shadeHolder, nullptr);
    ASSERT_NE(boxHolder, nullptr);
    // The holders are the paragraphs' first lines; the shade above is not continued below.
    EXPECT_EQ(shadeHolder->textStart, 0);
    EXPECT_EQ(boxHolder->textStart, second);
    page.wraps.clear();
}

// A line cut by the rectangle, set again after its paragraph's shade changed: the shade's mode
// decides whether the line gives one piece (the frame area) or one per segment; switched off,
// the line's setting is cleared and its value is still the paragraph's; the box, off, has 0.
TEST_F(ParagraphAdornments, ALineSetAgainFollowsItsParagraphsShade) {
    TextAttributes values;
    values.hyphenationMode = 0;
    values.shade.on = true;
    values.shade.color = 0x80A0C0FF;
    IVXUnknown* style = Style(values);
    story.SetText(kBoxed, style, style);
    page.wraps = {{host::Rect{20, 170, 60, 210}, 0.0}};
    const std::vector<host::WaxLineRef> lines = Compose();
    ASSERT_GE(lines.size(), 2u);
    host::WaxLine& line = *lines[0];
    ASSERT_EQ(line.GetSegmentCount(), 2);

    InterfacePtr<IParagraphComposer> composer(host::CreateComposer("TQ Composer"));
    auto rebuild = [&](bool on, int32_t mode) {
        owned.back()->Values().shade.on = on;
        owned.back()->Values().shade.mode = mode;
        host::RebuildRequest request(doc, *doc.GetChain(story), line);
        line.runs.Clear();
        EXPECT_NE(composer->Rebuild(&request), 0);
        return Pieces(line, AdornmentKind::kShade);
    };
    std::vector<host::AdornmentPiece> pieces = rebuild(true, 0);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0].length, kMeasure, kTolerance);
    pieces = rebuild(true, 1);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[0].left, kLeft, kTolerance);  // left aligned: each segment's start
    EXPECT_NEAR(pieces[1].left, 210.0, kTolerance);
    EXPECT_EQ(line.adornments.setting[0], line.adornments.id);

    line.adornments.value[1] = 5;
    EXPECT_TRUE(rebuild(false, 1).empty());
    EXPECT_EQ(line.adornments.setting[0], 0u);
    EXPECT_EQ(line.adornments.value[0], 0x80A0C0FFu);
    EXPECT_EQ(line.adornments.value[1], 0u);
    page.wraps.clear();
}

// Japanese lines start from the extent the aki pass found: the piece takes it, negated, and is
// moved along the line by it.
TEST_F(ParagraphAdornments, AJapaneseLinesPieceTakesItsFirstExtentNegated) {
    TextAttributes values;
    values.fontFamily = "IPAMincho";
    values.fontStyle = "Regular";
    values.shade.on = true;
    IVXUnknown* style = Style(values);
    story.SetText(u"「春の便り」川沿いの桜が満開になりました。朝の光の中で花びらが静かに舞い、子供たちは笑いながら走っていきます。\r",
                  style, style);
    const std::vector<host::WaxLineRef> lines = Compose("TQ Composer J");
    ASSERT_GE(lines.size(), 2u);
    for (const host::WaxLineRef& line : lines) {
        const std::vector<host::AdornmentPiece> shade = Pieces(*line, AdornmentKind::kShade);
        ASSERT_EQ(shade.size(), 1u);
        EXPECT_LT(shade[0].extent, 0.0);
        EXPECT_NEAR(shade[0].left, kLeft + shade[0].extent, kTolerance);
        EXPECT_NEAR(shade[0].length, kMeasure, kTolerance);
    }
}

}  // namespace

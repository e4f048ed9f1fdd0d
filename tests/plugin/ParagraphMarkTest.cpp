// The paragraph end through the loaded module: its glyph record has no glyph but keeps the font's
// return-glyph advance, and that advance takes no room in the line. The text is aligned by its
// visible width, and the invisible record gives way at the segment's end rather than push the
// run past it.

#include "IParagraphComposer.h"
#include "IWaxRun.h"
#include "attributes/AttributeSet.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"

#include "support/LoadedModuleFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace {

// Glyph id carried by the paragraph end's record; the loop below uses it to tell the mark from
// visible glyphs.
constexpr uint32_t kNoGlyph = 0xFFFFFFFF;
constexpr double kMeasure = 200.0;

struct Case {
    const char* composer;
    const char16_t* text;
    bool rightToLeft;
};

class ParagraphMark : public tqtest::LoadedModuleFixture, public ::testing::WithParamInterface<Case> {
protected:
    // The story lets go of its text before the base fixture is torn down.
    void TearDown() override {
        story.SetText(u"", nullptr, nullptr);
        LoadedModuleFixture::TearDown();
    }

    host::Document doc{"mark"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
};

TEST_P(ParagraphMark, ItsAdvanceTakesNoRoomInTheAlignedLine) {
    const Case& c = GetParam();
    // Top 36, left 36, bottom 336, right 236: a column exactly kMeasure wide. The left edge of 36
    // does not enter the expectations, as run positions are compared from the column's start.
    host::Frame& frame = doc.NewFrame(page, host::Rect{36, 36, 336, 36 + kMeasure}, 1, 0.0);
    doc.AddToChain(story, frame);
    InterfacePtr<IParagraphComposer> composer(host::CreateComposer(c.composer));
    ASSERT_TRUE(composer);
    host::ComposeSettings settings;
    // Turns single-line setting on for "TQ Single" and off for the other three names.
    settings.singleLine = std::string(c.composer).find("Single") != std::string::npos;
    struct Alignment {
        int value;
        double freeShare;  // the share of the free space before the text
    };
    // Left, centre and right. For a text 60 wide the free space is 140, so the ink has to start at
    // 0, 70 and 140. Had the mark's advance been counted as text, the last two would shift left.
    for (const Alignment a : {Alignment{0, 0.0}, Alignment{1, 0.5}, Alignment{2, 1.0}}) {
        SCOPED_TRACE("alignment " + std::to_string(a.value));
        host::attributes::TextAttributes values;
        values.alignment = a.value;
        values.rightToLeft = c.rightToLeft;
        InterfacePtr<IDrawingStyleAttributes> style(host::attributes::AttributeSet::Create(values, doc.GetDataBase()));
        story.SetText(c.text, style.get(), style.get());
        doc.GetChain(story)->lines.clear();
        ASSERT_TRUE(host::FlowStory(doc, story, composer.get(), settings).complete);
        EXPECT_TRUE(TakeAssertions().empty());
        const auto& lines = doc.GetChain(story)->lines;
        ASSERT_EQ(lines.size(), 1u);
        const host::WaxLine& line = *lines[0];

        // The starting values are chosen so that the first visible glyph replaces inkStart, and a
        // markAdvance still at -1 afterwards means no record for the paragraph end was found.
        double inkStart = std::numeric_limits<double>::max(), inkEnd = 0.0, runEnd = 0.0, markAdvance = -1.0;
        for (int32_t r = 0; r < line.runs.Count(); ++r) {
            IWaxRun* run = line.runs.At(r);
            // Walks the run's glyphs from its own x, adding up advances. The mark is left out of
            // the ink bounds but still moves x, so runEnd includes the room it takes.
            double x = ToDouble(run->GetX());
            for (const host::WaxGlyph& g : *host::GlyphsOf(run)) {
                if (g.glyph == kNoGlyph) {
                    markAdvance = g.advance;
                } else {
                    inkStart = std::min(inkStart, x);
                    inkEnd = std::max(inkEnd, x + g.advance);
                }
                x += g.advance;
            }
            runEnd = std::max(runEnd, x);
        }
        const double textWidth = line.segments[0].textWidth;
        ASSERT_GT(textWidth, 0.0);
        EXPECT_NEAR(inkEnd - inkStart, textWidth, 0.01) << "the measure holds the visible text only";
        EXPECT_NEAR(inkStart, (kMeasure - textWidth) * a.freeShare, 0.01);
        EXPECT_GE(markAdvance, 0.0) << "the paragraph end is written as a record without a glyph";
        // Right-aligned text already reaches the segment's end, leaving the mark no space, so its
        // advance may shrink to 0 there. With the other alignments free space follows the text and
        // the advance must survive.
        if (a.value != 2) {
            EXPECT_GT(markAdvance, 0.0) << "where it fits it keeps the font's advance";
        }
        EXPECT_LE(runEnd, kMeasure + 0.01) << "the record never pushes the run past the segment";
    }
}

// The same checks run for each composer; the Qelto case uses Hebrew text with the paragraph set
// right to left.
INSTANTIATE_TEST_SUITE_P(
    Composers, ParagraphMark,
    ::testing::Values(Case{"TQ Composer", u"Hello world\r", false}, Case{"TQ Single", u"Hello world\r", false},
                      Case{"TQ Composer J", u"Hello world\r", false},
                      Case{"TQ Composer Qelto", u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\r", true}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // GoogleTest allows no spaces in a parameter name, so they are dropped: "TQ Composer J"
        // becomes "TQComposerJ". The names must also stay distinct, so a second case for the same
        // composer would need something more in its name.
        std::string name;
        for (const char* p = info.param.composer; *p; ++p)
            if (*p != ' ') name += *p;
        return name;
    });

}  // namespace

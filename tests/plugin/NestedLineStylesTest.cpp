// Nested line styles through the loaded libtq.so: a paragraph style's list of character styles by
// lines, applied by the composers line by line and read back from the host's wax lines.

#include "support/HarfBuzzShape.h"
#include "support/LoadedModuleFixture.h"

#include "IParagraphComposer.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "fonts/FontFace.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using host::attributes::AttributeSet;
using host::attributes::TextAttributes;

// Width of the frame in points. Rect takes top, left, bottom, right, so the frame is 180 wide and
// 600 high, which leaves height for the lines of the paragraph.
constexpr double kMeasure = 180.0;
constexpr double kWidthTolerance = 0.01;

// One paragraph, long enough that at this measure some lines remain after the nested list is used
// up. The tests need at least five lines for the plain list and four for the repeating one.
const char16_t kText[] =
    u"Nested line styles set the first lines of a paragraph in styles of their own, line by line, "
    u"while the composer decides which words fall into which line; once a line is committed the "
    u"text after it is measured again in the style that follows, until the list runs out and the "
    u"paragraph goes on in its own style for the lines that remain to be set.\r";

// The style names of one line's runs and the width its text takes in that font, shaped by
// HarfBuzz (trailing spaces and the paragraph end left out).
struct LineLook {
    // Neighbouring runs with the same font style are folded into one entry, so a line set wholly
    // in one style holds exactly one name, and a change inside the line shows as a second one.
    std::vector<std::string> styles;
    double textWidth = 0.0;
    double measure = 0.0;
};

// The width is shaped apart from the composer, so a line measured in the wrong style is caught
// even when its runs carry the right one.
double ShapedWidth(const AttributeSet& style, const std::u16string& text) {
    return tqtest::ShapeText(style, text).Width();
}

struct NestedStyles : tqtest::LoadedModuleFixture {
    void SetUp() override {
        LoadedModuleFixture::SetUp();
        doc.AddToChain(story, frame);
        bold = doc.AddCharacterStyle({[](TextAttributes& v) { v.fontStyle = "Bold"; }, true});
        italic = doc.AddCharacterStyle({[](TextAttributes& v) { v.fontStyle = "Italic"; }, true});
    }
    // The story's text and the chain's lines go first, then the fixture's own reference to the
    // paragraph attributes, and the base fixture is torn down last, after the things the composers
    // produced have been dropped.
    void TearDown() override {
        story.SetText(u"", nullptr, nullptr);
        doc.GetChain(story)->lines.clear();
        if (paragraph) paragraph->Release();
        LoadedModuleFixture::TearDown();
    }
    // Each pair is a character style id and a number of lines. Id 0 marks a repeat entry, whose
    // number says how many of the entries before it are cycled through.
    void SetParagraph(std::vector<std::pair<uint32_t, uint32_t>> nested) {
        TextAttributes values;
        values.fontFamily = "DejaVu Serif";
        values.hyphenationMode = 0;
        values.nestedStyles = std::move(nested);
        // The fixture owns one reference to the current set, so the previous one is released
        // before the pointer is overwritten; TearDown releases the last.
        if (paragraph) paragraph->Release();
        paragraph = AttributeSet::Create(values, doc.GetDataBase());
        IVXUnknown* run = static_cast<IDrawingStyleAttributes*>(paragraph);
        story.SetText(kText, run, run);
    }
    std::vector<LineLook> Compose(const char* composerName) {
        InterfacePtr<IParagraphComposer> composer(host::CreateComposer(composerName));
        // Starting from an empty chain means the lines read below all come from this run, also
        // when the same paragraph is composed a second time.
        doc.GetChain(story)->lines.clear();
        host::ComposeSettings settings;
        settings.singleLine = std::string(composerName) == "TQ Single";
        EXPECT_TRUE(host::FlowStory(doc, story, composer.get(), settings).complete);
        std::vector<LineLook> out;
        const std::u16string text = kText;
        for (const host::WaxLineRef& line : doc.GetChain(story)->lines) {
            LineLook look;
            look.measure = line->Segment(0).width;
            // Ends up as the style of the line's last run, and the whole line is then measured in
            // it. That width is meaningful only for a line in a single style, which the callers
            // check through the styles list.
            const AttributeSet* style = nullptr;
            for (int32_t r = 0; r < line->runs.Count(); ++r) {
                InterfacePtr<IDrawingStyleAttributes> runStyle(line->runs.At(r)->QueryStyle());
                const AttributeSet* set = AttributeSet::From(runStyle.get());
                if (!set) continue;
                style = set;
                if (look.styles.empty() || look.styles.back() != set->Values().fontStyle)
                    look.styles.push_back(set->Values().fontStyle);
            }
            // The story holds exactly kText, so a line's textStart and character count index
            // straight into this copy. Trailing spaces are cut because they may hang past the
            // measure without the line being too wide.
            std::u16string lineText = text.substr(static_cast<size_t>(line->textStart), line->characters);
            while (!lineText.empty() && (lineText.back() == u' ' || lineText.back() == u'\r')) lineText.pop_back();
            if (style) look.textWidth = ShapedWidth(*style, lineText);
            out.push_back(std::move(look));
        }
        return out;
    }

    host::Document doc{"nested"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Frame& frame = doc.NewFrame(page, host::Rect{0, 0, 600, kMeasure}, 1, 0.0);
    AttributeSet* paragraph = nullptr;
    uint32_t bold = 0, italic = 0;
};

TEST_F(NestedStyles, EachLineIsSetInItsEntrysStyleAndFitsTheMeasure) {
    SetParagraph({{bold, 1}, {italic, 2}});
    for (const char* composer : {"TQ Composer", "TQ Single"}) {
        SCOPED_TRACE(composer);
        const std::vector<LineLook> lines = Compose(composer);
        ASSERT_GE(lines.size(), 5u);
        for (size_t k = 0; k < lines.size(); ++k) {
            // DejaVu Serif calls its regular face Book, so this is the name expected where no
            // nested style applies.
            const std::string want = k == 0 ? "Bold" : k < 3 ? "Italic" : "Book";
            EXPECT_EQ(lines[k].styles, std::vector<std::string>{want}) << "line " << k;
            EXPECT_LE(lines[k].textWidth, lines[k].measure + kWidthTolerance) << "line " << k;
        }
        // Composed again, the paragraph keeps its lines and styles.
        const std::vector<LineLook> again = Compose(composer);
        // Must stop the test on a mismatch, since the loop below indexes both vectors by the same
        // k.
        ASSERT_EQ(again.size(), lines.size());
        for (size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(again[k].styles, lines[k].styles) << "line " << k;
            EXPECT_DOUBLE_EQ(again[k].textWidth, lines[k].textWidth) << "line " << k;
        }
    }
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
}

TEST_F(NestedStyles, ARepeatEntryAlternatesTheStyles) {
    SetParagraph({{bold, 1}, {italic, 1}, {0, 2}});
    const std::vector<LineLook> lines = Compose("TQ Composer");
    // With four lines the pair is seen through one full repetition; two lines would pass without
    // the repeat entry doing anything.
    ASSERT_GE(lines.size(), 4u);
    for (size_t k = 0; k < lines.size(); ++k)
        EXPECT_EQ(lines[k].styles, std::vector<std::string>{k % 2 == 0 ? "Bold" : "Italic"}) << "line " << k;
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
}

}  // namespace

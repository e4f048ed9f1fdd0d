// Bullets and numbering through the loaded libtq.so: a hanging bullet or number starts the first
// line, whose text starts where the paragraph's later lines do, its glyphs drawn with the line as
// text adornments of the line's first run, and the host's utilities keep the numbers following
// their lists as paragraphs come and go.

#include "support/HarfBuzzShape.h"
#include "support/LoadedModuleFixture.h"

#include "IComposeAttributes.h"
#include "IParagraphComposer.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "attributes/AttributeSet.h"
#include "ITextAdornmentData.h"
#include "layout/BulletText.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"
#include "text/ComposeScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using host::attributes::AttributeSet;
using host::attributes::TextAttributes;

constexpr double kIndent = 24.0;

const char16_t kItem[] = u"An item long enough to take a second line in the narrow column.\r";

struct Bullets : tqtest::LoadedModuleFixture {
    void SetUp() override {
        LoadedModuleFixture::SetUp();
        doc.AddToChain(story, frame);
    }
    void TearDown() override {
        story.SetText(u"", nullptr, nullptr);
        doc.GetChain(story)->lines.clear();
        for (AttributeSet* set : made) set->Release();
        LoadedModuleFixture::TearDown();
    }
    IVXUnknown* Style(int32_t type, int32_t level = 0) {
        TextAttributes values;
        values.leftIndent = kIndent * (level + 1);
        values.firstLineIndent = -kIndent;
        values.bulletNumberType = type;
        values.numberingLevel = level;
        values.hyphenationMode = 0;
        made.push_back(AttributeSet::Create(values, doc.GetDataBase()));
        return static_cast<IDrawingStyleAttributes*>(made.back());
    }
    // Paragraphs of the item text, each in its style.
    void SetParagraphs(const std::vector<IVXUnknown*>& styles) {
        std::u16string text;
        for (size_t k = 0; k < styles.size(); ++k) text += kItem;
        story.SetText(text, styles.front(), styles.front());
        const int32_t length = static_cast<int32_t>(std::u16string(kItem).size());
        for (size_t k = 0; k < styles.size(); ++k) {
            story.SetParagraphAttributes(static_cast<int32_t>(k) * length, length, styles[k]);
            story.SetCharacterAttributes(static_cast<int32_t>(k) * length, length, styles[k]);
        }
    }
    void Flow() {
        InterfacePtr<IParagraphComposer> composer(host::CreateComposer("TQ Composer"));
        doc.GetChain(story)->lines.clear();
        ASSERT_TRUE(host::FlowStory(doc, story, composer.get()).complete);
    }
    // The page x at which the line's first run starts.
    static double TextStart(const host::WaxLine& line) {
        return line.Segment(0).left + (line.runs.Count() > 0 ? line.runs.At(0)->GetX().Value() : 0.0);
    }
    // The generated text of each paragraph, as the host's utilities give it.
    std::vector<std::u16string> Numbers() {
        InterfacePtr<IBulletNumberUtils> utils(static_cast<IBulletNumberUtils*>(UtilsBoss::QueryUtils(IID_IBULLETNUMBERUTILS)));
        host::ComposeScanner* scanner = new host::ComposeScanner(story);
        std::vector<std::u16string> out;
        for (int32_t p = 0; p < story.GetLength(); p = story.GetParagraph(p).start + story.GetParagraph(p).length)
            {
            const WideString text = utils->GetBulletNumberText(scanner->AsUnknown(), p, 0, 0);
            out.emplace_back(text.Units(), text.UnitCount());
        }
        scanner->Release();
        return out;
    }

    void ExpectNoAssertions() {
        for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
    }

    host::Document doc{"bullets"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Frame& frame = doc.NewFrame(page, host::Rect{0, 0, 2000, 220}, 1, 0.0);
    std::vector<AttributeSet*> made;
};

TEST_F(Bullets, TheFirstLinesTextStartsWhereTheLaterLinesDo) {
    for (int32_t type : {1, 2}) {
        SCOPED_TRACE(type == 1 ? "bullets" : "numbers 1. to 10.");
        SetParagraphs(std::vector<IVXUnknown*>(10, Style(type)));
        Flow();
        const std::vector<host::WaxLineRef>& lines = doc.GetChain(story)->lines;
        int paragraphsSeen = 0;
        for (size_t k = 0; k + 1 < lines.size(); ++k) {
            const host::WaxLine& first = *lines[k];
            if (story.GetParagraph(first.textStart).start != first.textStart) continue;
            const host::WaxLine& second = *lines[k + 1];
            ASSERT_EQ(story.GetParagraph(second.textStart).start, first.textStart) << "a one-line item at " << k;
            ++paragraphsSeen;
            EXPECT_NEAR(TextStart(second), frame.GetParcels()[0].bounds.left + kIndent, 0.001);
            EXPECT_NEAR(TextStart(first), TextStart(second), 0.001) << "paragraph " << paragraphsSeen;
        }
        EXPECT_EQ(paragraphsSeen, 10);
    }
    ExpectNoAssertions();
}

// Each run of a first line's bullet or number text hangs on the line's first run: the first at the
// frame's left (where the hanging indent puts it), each next one where the one before it ends,
// with HarfBuzz's glyphs and advances for the visible characters. No other line carries any.
TEST_F(Bullets, TheBulletTextIsDrawnOnTheFirstLinesFirstRunWithItsShapedGlyphs) {
    for (int32_t type : {1, 2}) {
        SCOPED_TRACE(type == 1 ? "bullets" : "numbers");
        SetParagraphs(std::vector<IVXUnknown*>(3, Style(type)));
        Flow();
        const std::vector<std::u16string> texts = Numbers();
        const std::vector<host::WaxLineRef>& lines = doc.GetChain(story)->lines;
        int32_t paragraph = 0;
        for (const host::WaxLineRef& line : lines) {
            for (int32_t i = 1; i < line->runs.Count(); ++i)
                EXPECT_TRUE(host::TextAdornmentsOf(line->runs.At(i)).empty());
            IWaxRun* first = line->runs.At(0);
            ASSERT_NE(first, nullptr);
            const std::vector<IWaxRun*> texts0 = host::TextAdornmentsOf(first);
            if (story.GetParagraph(line->textStart).start != line->textStart) {
                EXPECT_TRUE(texts0.empty()) << "a later line at " << line->textStart;
                continue;
            }
            SCOPED_TRACE(paragraph);
            ASSERT_FALSE(texts0.empty());
            // One adornment per styled run: a bullet sits in a run of its own before the tab.
            EXPECT_EQ(texts0.size(), type == 1 ? 2u : 1u);
            for (int32_t i = 0; i < first->GetAdornmentCount(); ++i) {
                uint32_t value = 0;
                IVXUnknown* data = nullptr;
                if (first->GetAdornment(i, &value, &data) != kBNTextAdornmentKey) continue;
                EXPECT_EQ(value, kBNTextAdornmentValue);
                InterfacePtr<ITextAdornmentData> text(data, IID_IADORNMENTDATA);
                ASSERT_TRUE(text);
                EXPECT_EQ(text->GetDataVersion(), 1);
                EXPECT_EQ(host::TextAdornmentCarrierOf(data), first);
                EXPECT_EQ(host::TextAdornmentLineOf(data), static_cast<IWaxLine*>(line.get()));
            }
            const double left = line->Segment(0).left + ToDouble(first->GetX());
            EXPECT_NEAR(left + ToDouble(texts0[0]->GetX()), frame.GetParcels()[0].bounds.left, 0.001);
            double pen = ToDouble(texts0[0]->GetX());
            std::vector<uint32_t> glyphs;
            std::vector<double> advances;
            for (IWaxRun* run : texts0) {
                EXPECT_NEAR(ToDouble(run->GetX()), pen, 0.001);
                EXPECT_DOUBLE_EQ(ToDouble(run->GetY()), -ToDouble(first->GetY()));
                for (const host::WaxGlyph& g : *host::GlyphsOf(run)) {
                    glyphs.push_back(g.glyph);
                    advances.push_back(g.advance);
                    pen += g.advance;
                }
            }
            // Shaped without its tab, whose width the tab stop sets.
            std::u16string visible = texts[static_cast<size_t>(paragraph)];
            ASSERT_EQ(visible.back(), u'\t');
            visible.pop_back();
            InterfacePtr<IDrawingStyleAttributes> runStyle(texts0[0]->QueryStyle());
            ASSERT_TRUE(runStyle);
            InterfacePtr<IDrawingStyleAttributes> lastStyle(texts0.back()->QueryStyle());
            const tqtest::ShapedText shaped = tqtest::ShapeText(*AttributeSet::From(type == 1 ? runStyle.get() : lastStyle.get()), visible);
            ASSERT_EQ(glyphs.size(), shaped.glyphs.size() + 1);
            for (size_t k = 0; k < shaped.glyphs.size(); ++k) {
                EXPECT_EQ(glyphs[k], shaped.glyphs[k]) << k;
                EXPECT_NEAR(advances[k], shaped.advances[k], 0.01) << k;
            }
            ++paragraph;
        }
        EXPECT_EQ(paragraph, 3);
    }
    ExpectNoAssertions();
}

// From right to left (Hebrew through the complex-script composer), the number hangs after the
// right end of the first line's runs, in the start indent, its last run ending at the frame's
// right edge.
TEST_F(Bullets, RightToLeftTheNumberHangsAfterTheRightEndOfTheLinesRuns) {
    TextAttributes values;
    values.fontFamily = "FreeSans";
    values.fontStyle = "Regular";
    values.rightToLeft = true;
    values.language = "Hebrew";
    values.alignment = 2;
    values.rightIndent = kIndent;
    values.firstLineIndent = -kIndent;
    values.bulletNumberType = 2;
    values.hyphenationMode = 0;
    made.push_back(AttributeSet::Create(values, doc.GetDataBase()));
    IVXUnknown* style = static_cast<IDrawingStyleAttributes*>(made.back());
    story.SetText(u"\u05E4\u05E1\u05E7\u05D4 \u05E9\u05E0\u05D9\u05D9\u05D4 \u05E7\u05E6\u05E8\u05D4.\r", style,
                  style);
    InterfacePtr<IParagraphComposer> composer(host::CreateComposer("TQ Composer Qelto"));
    ASSERT_TRUE(composer);
    ASSERT_TRUE(host::FlowStory(doc, story, composer.get()).complete);
    const host::WaxLine& line = *doc.GetChain(story)->lines.front();
    IWaxRun* first = line.runs.At(0);
    ASSERT_NE(first, nullptr);
    const std::vector<IWaxRun*> texts = host::TextAdornmentsOf(first);
    ASSERT_FALSE(texts.empty());
    double runsEnd = 0.0;
    for (int32_t i = 0; i < line.runs.Count(); ++i) {
        IWaxRun* run = line.runs.At(i);
        InterfacePtr<IWaxGlyphData> data(run, IID_IWAXGLYPHDATA);
        runsEnd = std::max(runsEnd, ToDouble(run->GetX()) + (data ? ToDouble(data->GetTotalWidth()) : 0.0));
    }
    const double origin = line.Segment(0).left + ToDouble(first->GetX());
    IWaxRun* last = texts.back();
    InterfacePtr<IWaxGlyphData> lastData(last, IID_IWAXGLYPHDATA);
    const double end = origin + ToDouble(last->GetX()) + ToDouble(lastData->GetTotalWidth());
    EXPECT_NEAR(end, frame.GetParcels()[0].bounds.right, 0.01);
    EXPECT_GE(origin + ToDouble(texts.front()->GetX()), line.Segment(0).left + runsEnd - 0.01);
    ExpectNoAssertions();
}

TEST_F(Bullets, NumbersFollowTheirListAndLevelAsParagraphsComeAndGo) {
    IVXUnknown* top = Style(2);
    IVXUnknown* inner = Style(2, 1);
    SetParagraphs({top, top, inner, inner, top});
    Flow();
    EXPECT_EQ(Numbers(), (std::vector<std::u16string>{u"1.\t", u"2.\t", u"1.\t", u"2.\t", u"3.\t"}));

    // A new top-level paragraph at the start, then the second inner one goes.
    story.Insert(0, kItem);
    story.SetParagraphAttributes(0, 1, top);
    Flow();
    EXPECT_EQ(Numbers(), (std::vector<std::u16string>{u"1.\t", u"2.\t", u"3.\t", u"1.\t", u"2.\t", u"4.\t"}));
    const int32_t length = static_cast<int32_t>(std::u16string(kItem).size());
    story.Delete(4 * length, length);
    Flow();
    EXPECT_EQ(Numbers(), (std::vector<std::u16string>{u"1.\t", u"2.\t", u"3.\t", u"1.\t", u"4.\t"}));
    ExpectNoAssertions();
}

}  // namespace

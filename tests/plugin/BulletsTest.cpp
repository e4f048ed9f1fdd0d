// Bullets and numbering through the loaded libtq.so: a hanging bullet or number starts the first
// line, whose text starts where the paragraph's later lines do, and the host's utilities keep the
// numbers following their lists as paragraphs come and go.

#include "support/LoadedModuleFixture.h"

#include "IComposeAttributes.h"
#include "IParagraphComposer.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "attributes/AttributeSet.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "text/ComposeScanner.h"

#include <gtest/gtest.h>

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

    // Writing the bullet's or number's own glyphs into the line is not built yet: that alone may
    // be reported.
    void ExpectOnlyTheBulletDrawingSeam() {
        for (const auto& a : TakeAssertions())
            if (a.message != "ZNTE_WaxBuilder::AddRunAdornments: not built yet") ADD_FAILURE() << a.message;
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
    ExpectOnlyTheBulletDrawingSeam();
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
    ExpectOnlyTheBulletDrawingSeam();
}

}  // namespace

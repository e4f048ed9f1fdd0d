// The complex-script composers through the loaded module: the module installs the paragraph's
// shaping instance over the session's engine at load, its composers set Arabic and Hebrew text
// through it, and every engine they made goes back to the engine's owner.
#include "support/LoadedModuleFixture.h"

#include "IFontServices.h"
#include "IParagraphComposer.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "NQQeltoEngine.h"
#include "VXObjectModel.h"
#include "attributes/AttributeSet.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint32_t LiveEngines() {
    InterfacePtr<IFontServices> fonts(static_cast<IFontServices*>(
        GetExecutionContextSession()->QueryInterface(IID_IFONTSERVICES)));
    NQQeltoEngineOwner* owner = fonts ? fonts->GetQeltoEngineOwner() : nullptr;
    return owner ? owner->GetEngineFactory()->GetLiveEngineCount() : 0;
}

class ComplexScript : public tqtest::LoadedModuleFixture {
protected:
    // The story in the font, right to left, in a column 150 points wide; answers the flow.
    host::FlowResult Compose(const std::u16string& text, const char* font, const char* composerName, uint32_t alignment) {
        host::Document doc{"complex"};
        host::Story& story = doc.NewStory();
        host::Page& page = doc.NewPage(host::PageSide::kRight);
        host::Frame& frame = doc.NewFrame(page, host::Rect{0, 0, 600, 150}, 1, 0.0);
        doc.AddToChain(story, frame);
        host::attributes::TextAttributes values;
        values.fontFamily = font;
        values.pointSize = 12.0;
        values.alignment = alignment;
        values.rightToLeft = rightToLeft;
        auto* style = host::attributes::AttributeSet::Create(values, doc.GetDataBase());
        IVXUnknown* attributes = static_cast<IDrawingStyleAttributes*>(style);
        story.SetText(text, attributes, attributes);
        InterfacePtr<IParagraphComposer> composer(host::CreateComposer(composerName));
        const host::FlowResult flow = host::FlowStory(doc, story, composer.get(), {}, 0);
        characters = 0;
        lines = doc.GetChain(story)->lines.size();
        written.clear();
        for (const host::WaxLineRef& line : doc.GetChain(story)->lines) {
            characters += line->characters;
            for (int32_t r = 0; r < line->runs.Count(); ++r) {
                IWaxRun* run = line->runs.At(r);
                written.push_back({0xFFFFFFFF, line->textStart, run->GetX().Value()});
                for (const host::WaxGlyph& g : *host::GlyphsOf(run)) written.push_back({g.glyph, line->textStart, g.advance});
            }
        }
        length = story.GetLength();
        story.SetText(u"", nullptr, nullptr);
        style->Release();
        return flow;
    }
    // Each line's runs as written: a run's x, then its glyphs and their advances.
    struct Written {
        uint32_t glyph;
        int32_t lineStart;
        double value;
        bool operator==(const Written&) const = default;
    };
    std::vector<Written> written;
    bool rightToLeft = true;
    size_t lines = 0;
    int64_t characters = 0;
    int64_t length = 0;
};

TEST_F(ComplexScript, BothComposersSetArabicAndHebrewAndGiveEveryEngineBack) {
    const std::u16string arabic =
        u"\u0643\u062A\u0628 \u0627\u0644\u0637\u0627\u0644\u0628 \u0627\u0644\u062F\u0631\u0633 \u0641\u064A "
        u"\u0627\u0644\u0645\u062F\u0631\u0633\u0629 \u0648\u0642\u0631\u0623 \u0627\u0644\u0643\u062A\u0627\u0628 "
        u"\u0645\u0639 \u0623\u0635\u062F\u0642\u0627\u0626\u0647 \u0628\u0639\u062F \u0627\u0644\u0638\u0647\u0631 "
        u"\u062B\u0645 \u0639\u0627\u062F \u0625\u0644\u0649 \u0627\u0644\u0628\u064A\u062A 2026.\r";
    const std::u16string hebrew =
        u"\u05D4\u05E1\u05E4\u05E8 \u05E0\u05DE\u05E6\u05D0 \u05E2\u05DC \u05D4\u05E9\u05D5\u05DC\u05D7\u05DF "
        u"\u05DC\u05D9\u05D3 TQ 3.5 \u05D5\u05D4\u05D5\u05D0 \u05DE\u05DE\u05EA\u05D9\u05DF \u05DC\u05E7\u05D5\u05E8\u05D0 "
        u"\u05D7\u05D3\u05E9 \u05E9\u05D9\u05D1\u05D5\u05D0 \u05DE\u05D7\u05E8 \u05D1\u05D1\u05D5\u05E7\u05E8.\r";
    struct Case {
        const std::u16string* text;
        const char* font;
    };
    for (const Case& c : {Case{&arabic, "Noto Sans Arabic"}, Case{&hebrew, "Noto Sans Hebrew"}}) {
        for (const char* name : {"TQ Composer Qelto", "TQ Single Qelto"}) {
            for (uint32_t alignment : {0u, 3u}) {
                const host::FlowResult flow = Compose(*c.text, c.font, name, alignment);
                EXPECT_TRUE(flow.complete) << name << " " << c.font;
                EXPECT_GT(lines, 1u) << name << " " << c.font;
                EXPECT_EQ(characters, length) << name << " " << c.font;  // the story's text, every character once
                for (auto& a : TakeAssertions()) {
                    if (a.message.find("not built yet") == std::string::npos) ADD_FAILURE() << a.message;
                }
                // The paragraph's instance lives with its composition and goes with it.
                EXPECT_LE(LiveEngines(), 1u);
            }
        }
    }
    // Thai: a vowel that shaping splits gives a run more glyphs than characters, and the runs the
    // pass hands back count glyphs; laid out again for the line, they count characters again.
    rightToLeft = false;
    const std::u16string thai = u"\u0E22\u0E48\u0E2D\u0E2B\u0E19\u0E49\u0E32\u0E19\u0E35\u0E49\u0E40\u0E02"
                                u"\u0E35\u0E22\u0E19\u0E40\u0E1B\u0E47\u0E19\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17"
                                u"\u0E22 \u0E2A\u0E23\u0E30\u0E2D\u0E33\u0E43\u0E19\u0E04\u0E33\u0E27\u0E48\u0E32"
                                u"\u0E19\u0E49\u0E33\u0E41\u0E25\u0E30\u0E17\u0E33 \u0E0B\u0E36\u0E48\u0E07\u0E01"
                                u"\u0E32\u0E23\u0E08\u0E31\u0E14\u0E23\u0E39\u0E1B\u0E08\u0E30\u0E41\u0E22\u0E01\r";
    for (const char* name : {"TQ Composer Qelto", "TQ Single Qelto"}) {
        const host::FlowResult flow = Compose(thai, "Garuda", name, 0);
        EXPECT_TRUE(flow.complete) << name;
        EXPECT_EQ(characters, length) << name;
        for (auto& a : TakeAssertions()) {
            if (a.message.find("not built yet") == std::string::npos) ADD_FAILURE() << a.message;
        }
    }
    module.reset();  // the composers and their settings go with the module
    EXPECT_EQ(LiveEngines(), 0u);
}

// The levels of a paragraph are kept for its next lines; a paragraph edited in place (same start,
// same length, other directions) is set as if it had never been set before.
TEST_F(ComplexScript, AnEditedParagraphIsSetLikeAFreshOne) {
    const std::u16string hebrew =
        u"\u05D4\u05E1\u05E4\u05E8 \u05E0\u05DE\u05E6\u05D0 \u05E2\u05DC \u05D4\u05E9\u05D5\u05DC\u05D7\u05DF "
        u"\u05DC\u05D9\u05D3 TQ 3.5 \u05D5\u05D4\u05D5\u05D0 \u05DE\u05DE\u05EA\u05D9\u05DF \u05DC\u05E7\u05D5\u05E8\u05D0 "
        u"\u05D7\u05D3\u05E9 \u05E9\u05D9\u05D1\u05D5\u05D0 \u05DE\u05D7\u05E8 \u05D1\u05D1\u05D5\u05E7\u05E8.\r";
    std::u16string edited = hebrew;
    edited.replace(0, 4, u"Book");  // the first word turns left to right: every level after it may move
    const std::u16string other = u"abc def ghi jkl mno pqr stu vwx yz 12 34 56 78 90 abc def ghi jkl.\r";
    for (const char* name : {"TQ Composer Qelto", "TQ Single Qelto"}) {
        Compose(other, "Noto Sans Hebrew", name, 0);
        Compose(edited, "Noto Sans Hebrew", name, 0);
        const std::vector<Written> fresh = written;
        ASSERT_GT(lines, 1u) << name;
        Compose(hebrew, "Noto Sans Hebrew", name, 0);
        const std::vector<Written> original = written;
        Compose(edited, "Noto Sans Hebrew", name, 0);
        EXPECT_TRUE(written == fresh) << name;
        // The unedited paragraph composed again is set as it was.
        Compose(hebrew, "Noto Sans Hebrew", name, 0);
        EXPECT_TRUE(written == original) << name;
        for (auto& a : TakeAssertions()) {
            if (a.message.find("not built yet") == std::string::npos) ADD_FAILURE() << a.message;
        }
    }
}

}  // namespace

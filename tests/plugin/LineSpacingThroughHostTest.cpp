// Where the loaded module's composers put consecutive lines through the stand-in host: a Japanese
// line is handed to the band query at its top (the previous baseline moved by the leading less
// its em box) and stands its em box below that, a Latin line at the previous baseline and its
// leading below; either way baselines stand a leading apart, inside a paragraph, across
// paragraphs and when the story is set again from inside a paragraph, whichever part of the em
// box the Japanese characters align on.

#include "IParagraphComposer.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"

#include "support/LoadedModuleFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// 行と行の間は、段落の中でも段落をまたいでも、同じ行送りで並ぶ。和文の行は仮想ボディの下端に
// 立ち、次の行はその行送りだけ下に置かれる。¶ 一行ずつ組む組版でも、段落全体を見渡す組版でも、
// 行の位置は変わらない。途中から組み直しても、前の行から同じ間隔で続く。¶ Western words too.¶
const std::u16string kText =
    u"\u884C\u3068\u884C\u306E\u9593\u306F\u3001\u6BB5\u843D\u306E\u4E2D\u3067\u3082\u6BB5\u843D"
    u"\u3092\u307E\u305F\u3044\u3067\u3082\u3001\u540C\u3058\u884C\u9001\u308A\u3067\u4E26\u3076"
    u"\u3002\u548C\u6587\u306E\u884C\u306F\u4EEE\u60F3\u30DC\u30C7\u30A3\u306E\u4E0B\u7AEF\u306B"
    u"\u7ACB\u3061\u3001\u6B21\u306E\u884C\u306F\u305D\u306E\u884C\u9001\u308A\u3060\u3051\u4E0B"
    u"\u306B\u7F6E\u304B\u308C\u308B\u3002\r"
    u"\u4E00\u884C\u305A\u3064\u7D44\u3080\u7D44\u7248\u3067\u3082\u3001\u6BB5\u843D\u5168\u4F53"
    u"\u3092\u898B\u6E21\u3059\u7D44\u7248\u3067\u3082\u3001\u884C\u306E\u4F4D\u7F6E\u306F\u5909"
    u"\u308F\u3089\u306A\u3044\u3002\u9014\u4E2D\u304B\u3089\u7D44\u307F\u76F4\u3057\u3066\u3082"
    u"\u3001\u524D\u306E\u884C\u304B\u3089\u540C\u3058\u9593\u9694\u3067\u7D9A\u304F\u3002\r"
    u"Western words set in the same story keep the same spacing.\r";
constexpr int32_t kSecondParagraph = 67;

class LineSpacingThroughHost : public tqtest::LoadedModuleFixture {
protected:
    void TearDown() override {
        for (auto& d : fDocuments) d->story->SetText(u"", nullptr, nullptr);
        fDocuments.clear();
        LoadedModuleFixture::TearDown();
    }

    struct Doc {
        host::Document document{"line spacing"};
        host::Story* story = nullptr;
    };

    // A story of kText in one column 120 points wide, in the font, size, leading and character
    // alignment given.
    Doc& NewStory(const char* font, double size, double leading, int32_t characterAlignment) {
        auto d = std::make_unique<Doc>();
        host::Page& page = d->document.NewPage(host::PageSide::kRight);
        host::Frame& frame = d->document.NewFrame(page, host::Rect{0, 0, 2000, 120}, 1, 0.0);
        d->story = &d->document.NewStory();
        d->document.AddToChain(*d->story, frame);
        host::attributes::TextAttributes v;
        v.fontFamily = font;
        v.fontStyle = "Regular";
        v.pointSize = size;
        v.autoLeading = false;
        v.leading = leading;
        v.characterAlignmentMode = characterAlignment;
        v.alignment = 4;
        v.minimumWordLength = 10000;  // no hyphenation
        InterfacePtr<IDrawingStyleAttributes> style(
            host::attributes::AttributeSet::Create(v, d->document.GetDataBase()));
        d->story->SetText(kText, style.get(), style.get());
        fDocuments.push_back(std::move(d));
        return *fDocuments.back();
    }

    // The baselines of the story's lines once the composer has set it from `from` on.
    static std::vector<double> Baselines(Doc& d, const std::string& composerName, int32_t from = 0) {
        InterfacePtr<IParagraphComposer> composer(host::CreateComposer(composerName));
        EXPECT_TRUE(composer) << composerName;
        std::vector<double> out;
        if (!composer) return out;
        host::ComposeSettings settings;
        settings.singleLine = composerName.find("Single") != std::string::npos;
        const host::FlowResult flow = host::FlowStory(d.document, *d.story, composer.get(), settings, from);
        EXPECT_TRUE(flow.complete) << composerName;
        for (const host::WaxLineRef& line : d.document.GetChain(*d.story)->lines) out.push_back(line->y);
        return out;
    }

private:
    std::vector<std::unique_ptr<Doc>> fDocuments;
};

// Leadings above, at and below the em box: the Japanese first-baseline offset is then positive,
// nothing or negative. Character alignment modes 1 and 5 hand the next line the previous line's
// leading in their own way (at a compose start from the host's line), mode 4 only its own.
TEST_F(LineSpacingThroughHost, ConsecutiveBaselinesAreTheLeadingApartByEveryComposer) {
    struct Case {
        const char* font;
        double size, leading;
    };
    for (const Case c : {Case{"IPAMincho", 9.0, 15.0}, Case{"IPAGothic", 10.0, 10.0}, Case{"IPAMincho", 10.0, 8.0}}) {
        for (const int32_t mode : {0, 1, 2, 3, 4, 5}) {
            for (const char* composer : {"TQ Composer J", "TQ Single J", "TQ Composer", "TQ Single"}) {
                std::ostringstream out;
                out << composer << ", " << c.font << " " << c.size << "/" << c.leading << ", character alignment "
                    << mode;
                const std::string what = out.str();
                Doc& d = NewStory(c.font, c.size, c.leading, mode);
                const std::vector<double> first = Baselines(d, composer);
                ASSERT_GT(first.size(), 6u) << what;
                for (std::size_t k = 1; k < first.size(); ++k)
                    EXPECT_NEAR(first[k] - first[k - 1], c.leading, 1e-6) << what << ": line " << k;
                // Set again from inside the second paragraph: the lines kept and the new ones stand
                // where they stood.
                EXPECT_EQ(Baselines(d, composer, kSecondParagraph + 20), first) << what;
                for (const auto& a : TakeAssertions())
                    if (a.message.find("not built yet") == std::string::npos)
                        ADD_FAILURE() << what << ": " << a.message;
            }
        }
    }
}

}  // namespace

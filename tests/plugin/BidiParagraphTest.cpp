// A long paragraph of mixed directions (Arabic, Hebrew, Latin, digits) set by both complex-script
// composers through the loaded module: its lines, their reversed stretches and their glyphs are
// the ones recorded from resolving the paragraph's levels anew for every line; and a paragraph
// edited in place, in its text or its attributes, is set as the same text set for the first time.
#include "support/LoadedModuleFixture.h"

#include "IParagraphComposer.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"

#include "support/ListingDigest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* kComposers[] = {"TQ Composer Qelto", "TQ Single Qelto"};

std::u16string MixedParagraph(size_t length) {
    const std::u16string words[] = {
        u"\u062A\u0643\u062A\u0628 \u0647\u0630\u0647 \u0627\u0644\u0641\u0642\u0631\u0629 ",
        u"TQ 3.5 layout ",
        u"\u05D4\u05E1\u05E4\u05E8 \u05E0\u05DE\u05E6\u05D0 ",
        u"(1234) ",
        u"\u0628\u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u0644\u0627 \u0628\u063A\u064A\u0631\u0647\u0627, ",
        u"words \u0661\u0662\u0663 and more. ",
    };
    std::u16string text;
    for (size_t i = 0; text.size() + 1 < length; ++i) text += words[(i * 5 + i / 6) % 6];
    text.resize(length - 1);
    text += u'\r';
    return text;
}

using tqtest::ListingDigest;

struct BidiParagraph : tqtest::LoadedModuleFixture {
    host::attributes::TextAttributes Style() const {
        host::attributes::TextAttributes v;
        v.fontFamily = "Noto Sans Arabic";
        v.pointSize = 10.0;
        v.rightToLeft = true;
        v.alignment = 4;
        return v;
    }
    // Every line as written: its start, characters, reversed stretches, then each run's x and
    // its glyphs with their advances.
    static std::string Listing(host::Document& doc, host::Story& story) {
        std::string out;
        char buffer[96];
        for (const host::WaxLineRef& line : doc.GetChain(story)->lines) {
            std::snprintf(buffer, sizeof buffer, "line %d %u:", line->textStart, line->characters);
            out += buffer;
            for (const auto& [count, at] : line->reversed) {
                std::snprintf(buffer, sizeof buffer, " r%d@%d", count, at);
                out += buffer;
            }
            for (int32_t r = 0; r < line->runs.Count(); ++r) {
                IWaxRun* run = line->runs.At(r);
                std::snprintf(buffer, sizeof buffer, "\n  x %.4f:", run->GetX().Value());
                out += buffer;
                if (const std::vector<host::WaxGlyph>* glyphs = host::GlyphsOf(run)) {
                    for (const host::WaxGlyph& g : *glyphs) {
                        std::snprintf(buffer, sizeof buffer, " %u/%.4f", g.glyph, g.advance);
                        out += buffer;
                    }
                }
            }
            out += "\n";
        }
        return out;
    }
    using Edit = std::function<void(host::Story&)>;
    IVXUnknown* Make(host::Document& doc, const host::attributes::TextAttributes& v) {
        owned.push_back(host::attributes::AttributeSet::Create(v, doc.GetDataBase()));
        return static_cast<IDrawingStyleAttributes*>(owned.back());
    }
    // The text set in a new document, `before` applied first; `after` changes the story once it
    // is set, and it is set again.
    std::string Compose(const std::u16string& text, const char* composerName, const Edit& before = nullptr,
                        const Edit& after = nullptr) {
        host::Document doc{"bidi"};
        host::Story& story = doc.NewStory();
        host::Page& page = doc.NewPage(host::PageSide::kRight);
        host::Frame& frame = doc.NewFrame(page, host::Rect{0, 0, 1e6, 300}, 1, 0.0);
        doc.AddToChain(story, frame);
        IVXUnknown* attributes = Make(doc, Style());
        story.SetText(text, attributes, attributes);
        forcedDirection = Make(doc, Forced());
        if (before) before(story);
        InterfacePtr<IParagraphComposer> composer(host::CreateComposer(composerName));
        std::string out = host::FlowStory(doc, story, composer.get(), {}, 0).complete ? "" : "incomplete\n";
        if (after) {
            after(story);
            doc.GetChain(story)->lines.clear();
            out = host::FlowStory(doc, story, composer.get(), {}, 0).complete ? "" : "incomplete\n";
        }
        out += Listing(doc, story);
        story.SetText(u"", nullptr, nullptr);
        for (auto* a : owned) a->Release();
        owned.clear();
        TakeAssertions();
        return out;
    }
    host::attributes::TextAttributes Forced() const {
        host::attributes::TextAttributes v = Style();
        v.characterDirection = 2;
        return v;
    }
    std::vector<host::attributes::AttributeSet*> owned;
    IVXUnknown* forcedDirection = nullptr;  // the document's style of a stretch forced right to left
};

TEST_F(BidiParagraph, ALongMixedParagraphSetsTheRecordedLines) {
    const std::u16string text = MixedParagraph(3000);
    const uint64_t recorded[] = {0xECEDD4836F3DEB40ull, 0xECEDD4836F3DEB40ull};
    for (int k = 0; k < 2; ++k) {
        const std::string listing = Compose(text, kComposers[k]);
        EXPECT_EQ(ListingDigest(listing), recorded[k]) << kComposers[k] << "\n" << listing.substr(0, 4000);
    }
}

TEST_F(BidiParagraph, AParagraphEditedInPlaceIsSetLikeAFreshOne) {
    const std::u16string text = MixedParagraph(600);
    // A Latin word between Latin and Arabic turns Arabic (the paragraph keeps its start and its
    // length): it leaves the left-to-right stretch before it, which the line orders apart.
    const std::u16string word = u"\u062A\u0643\u062A\u0628\u0647\u0630";
    const size_t at = text.find(u"layout \u062A");
    ASSERT_NE(at, std::u16string::npos);
    std::u16string edited = text;
    edited.replace(at, word.size(), word);
    const int32_t position = static_cast<int32_t>(at);
    const auto editText = [position, word](host::Story& story) {
        story.Delete(position, static_cast<int32_t>(word.size()));
        story.Insert(position, word);
    };
    // The same word forced right to left by its attributes.
    const auto forceStretch = [this, position, word](host::Story& story) {
        story.SetCharacterAttributes(position, static_cast<int32_t>(word.size()), forcedDirection);
    };
    // Recorded from resolving every line's paragraph anew; a composer that kept levels across
    // the edit would set the old directions.
    const uint64_t recorded[][2] = {{0x59F971477EFD7568ull, 0x01CC938A5C83F129ull}, {0x59F971477EFD7568ull, 0x01CC938A5C83F129ull}};
    for (int k = 0; k < 2; ++k) {
        const char* name = kComposers[k];
        const std::string inPlace = Compose(text, name, nullptr, editText);
        EXPECT_EQ(ListingDigest(inPlace), recorded[k][0]) << name << ": text edited\n" << inPlace;
        EXPECT_EQ(inPlace, Compose(edited, name)) << name << ": text edited";
        const std::string restyled = Compose(text, name, nullptr, forceStretch);
        EXPECT_EQ(ListingDigest(restyled), recorded[k][1]) << name << ": attributes changed\n" << restyled;
        EXPECT_EQ(restyled, Compose(text, name, forceStretch)) << name << ": attributes changed";
        EXPECT_NE(restyled, Compose(text, name)) << name << ": the forced direction reorders the line";
    }
}

}  // namespace

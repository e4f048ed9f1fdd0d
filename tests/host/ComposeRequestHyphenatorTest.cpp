// The hyphenator a compose or rebuild request lends its composer when it names no language: that
// of the language of the paragraph the request is for, made once per language.

#include "support/HostDocumentFixture.h"

#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "hyphenation/HostLanguages.h"
#include "layout/RebuildRequest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RequestHyphenator : tqtest::HostDocumentFixture {
    void TearDown() override {
        story.SetText(u"", nullptr, nullptr);
        for (auto* style : styles) style->Release();
        HostDocumentFixture::TearDown();
    }
    // Gives the paragraph at pos paragraph attributes in the language.
    void SetLanguage(int32_t pos, const char* language) {
        host::attributes::TextAttributes values;
        values.language = language;
        styles.push_back(host::attributes::AttributeSet::Create(values, doc.GetDataBase()));
        story.SetParagraphAttributes(pos, 1, static_cast<IDrawingStyleAttributes*>(styles.back()));
    }
    std::vector<host::attributes::AttributeSet*> styles;
};

TEST_F(RequestHyphenator, TheDefaultHyphenatorIsThatOfTheParagraphsLanguage) {
    // Paragraphs in German, Hungarian, English, of no language, of a language the host does not
    // know, and one whose attribute object is no attribute set (it names no language).
    story.SetText(u"Wort\rsz\u00F3\rword\rxx\ryy\rzz\r", &body, &body);
    const struct {
        int32_t start;
        const char* language;  // of the paragraph's attributes, null: none
        const char* hyphenatesIn;
    } kCases[] = {{0, "German: 2006 Reform", "German: 2006 Reform"},
                  {5, "Hungarian", "Hungarian"},
                  {9, "English: USA", "English: USA"},
                  {14, "[No Language]", "[No Language]"},
                  {17, "Klingon", "English: USA"},
                  {20, nullptr, "English: USA"}};
    for (const auto& c : kCases)
        if (c.language) SetLanguage(c.start, c.language);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.start);
        InterfacePtr<IHostLanguage> language(host::hyphenation::QueryLanguage(c.hyphenatesIn));
        ASSERT_TRUE(language);
        host::ComposeRequest request(doc, *chain, c.start);
        IHyphenator* byDefault = request.GetHyphenator(nullptr);
        ASSERT_TRUE(byDefault);
        // One hyphenator per language: the default one is the language's own.
        EXPECT_EQ(byDefault, request.GetHyphenator(language.get()));
        int32_t value = -1;
        EXPECT_EQ(request.GetAlternateHyphenator(nullptr, &value), byDefault);
        EXPECT_EQ(value, 0);
    }
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(RequestHyphenator, ARebuildRequestHyphenatesInTheLanguageOfItsLinesParagraph) {
    story.SetText(u"Wort\rword\r", &body, &body);
    SetLanguage(0, "German: 2006 Reform");
    auto& lines = chain->lines;
    for (const int32_t start : {0, 5}) {
        lines.emplace_back(new host::WaxLine());
        lines.back()->textStart = start;
        lines.back()->characters = 5;
    }
    InterfacePtr<IHostLanguage> german(host::hyphenation::QueryLanguage("German: 2006 Reform"));
    InterfacePtr<IHostLanguage> english(host::hyphenation::QueryLanguage("English: USA"));
    host::RebuildRequest first(doc, *chain, *lines[0]), second(doc, *chain, *lines[1]);
    EXPECT_EQ(first.GetHyphenator(nullptr), first.GetHyphenator(german.get()));
    EXPECT_EQ(second.GetHyphenator(nullptr), second.GetHyphenator(english.get()));
    EXPECT_NE(first.GetHyphenator(nullptr), first.GetHyphenator(english.get()));
}

}  // namespace

// The composition utilities: string classification, font-based translation with a real font,
// classified strings, the first-baseline offset, and the assertions of calculated text; and the
// utilities on the host's utilities boss through the loaded libtq.so.

#include "support/AssertionCapture.h"

#include "ICompositionUtils.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "composer/LineRecord.h"
#include "core/Session.h"
#include "fonts/FontLibrary.h"
#include "fonts/HostFonts.h"
#include "layout/Document.h"
#include "plugin/CompositionUtils.h"
#include "plugins/Module.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Utilities : public AssertionCapture {
protected:
    IHostFont* DejaVu() {
        if (!fFont) fFont.reset(host::fonts::HostFont::Create(host::fonts::FontLibrary::Instance().Find("DejaVu Sans", "Book")));
        return fFont.get();
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const auto& a : TakeAssertions()) out.push_back(a.message + " @" + std::to_string(a.line));
        return out;
    }

    host::SessionScope fSession;
    CompositionUtils utils{nullptr};
    InterfacePtr<IHostFont> fFont;
};

// A style that names its page-number kind.
class PageNumberStyle final : public IPageNumberKind {
public:
    explicit PageNumberStyle(int32_t kind) : fKind(kind) {}
    IVXUnknown* QueryInterface(VXInterfaceID iid) override { return iid == IID_IPAGENUMBERKIND ? this : nullptr; }
    void AddRef() override {}
    void Release() override {}
    int32_t GetPageNumberKind() const override { return fKind; }

private:
    int32_t fKind;
};

}  // namespace

TEST_F(Utilities, ClassifyStringByScript) {
    const struct {
        std::u16string text;
        uint32_t bits;
    } cases[] = {
        {u"12", 1}, {u"a1", 3}, {u"\u4E2Da1", 4}, {u"\U00020000a", 4}, {u"", 0},
        {u"a1 b", 7},  // the space ends the walk with what came before
        {u"!", 2},     // punctuation
        {u"\u00E91", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(utils.ClassifyString(WideString(c.text)), c.bits) << WideString(c.text).ToUTF8();
}

TEST_F(Utilities, TranslateWithFontChangesOnlyTheCharactersTheFontCannotShow) {
    ASSERT_TRUE(DejaVu());
    // U+E001 is missing from the font: it takes the character of the same index of the platform
    // string as the font shows it; the letters around it stay.
    WideString text(u"A\uE001B");
    EXPECT_EQ(utils.TranslateWithFont(DejaVu(), VXString("xyz"), text), 1);
    EXPECT_EQ(text.ToUTF8(), "AyB");

    // Pairs are counted by code point: a character above U+FFFF (missing, not translated) does
    // not shift the translation of the next one.
    WideString wide(u"\U0001F600\uE001");
    EXPECT_EQ(utils.TranslateWithFont(DejaVu(), VXString("xyz"), wide), 1);
    EXPECT_EQ(wide, WideString(u"\U0001F600y"));

    WideString shown(u"Plain text");
    EXPECT_EQ(utils.TranslateWithFont(DejaVu(), VXString("Other text"), shown), 0);
    EXPECT_EQ(shown.ToUTF8(), "Plain text");
    EXPECT_EQ(utils.TranslateWithFont(nullptr, VXString("x"), text), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Utilities, TheTranslatorReadsBytesThroughTheFontAndThePlatformCodePage) {
    ASSERT_TRUE(DejaVu());
    EXPECT_EQ(FZFontBasedTranslator::ToPlatformBytes(VXString("a\xE2\x82\xAC\xE4\xB8\xAD")), std::string("a\x80?"));
    std::u16string out;
    const uint8_t bytes[] = {'a', 0x80};
    ASSERT_TRUE(FZFontBasedTranslator::Instance().CharToTextChar(DejaVu(), bytes, 2, &out));
    EXPECT_EQ(out, u"a\u20AC");  // no symbol map: the code page's euro sign
    EXPECT_FALSE(FZFontBasedTranslator::Instance().CharToTextChar(nullptr, bytes, 2, &out));
}

TEST_F(Utilities, NewClassifiedStringKeepsItsClassificationInAFieldOfItsOwn) {
    std::unique_ptr<ClassifiedString> empty(utils.NewClassifiedString(VXString(""), DejaVu()));
    EXPECT_EQ(empty->text, WideString(u"\uFEFF"));
    EXPECT_EQ(empty->classification, 0u);
    std::unique_ptr<ClassifiedString> digits(utils.NewClassifiedString(VXString("12"), DejaVu()));
    EXPECT_EQ(digits->text.ToUTF8(), "12");
    EXPECT_EQ(digits->classification, 1u);
}

TEST_F(Utilities, FirstBaselineOffsetIsTheEngines) {
    double out = -1.0;
    utils.ComputeFirstBaselineOffset(&out, 10.0, 1, 14.0, 2.0, 0, 12.0, 1.0);
    EXPECT_EQ(out, ComputeFirstBaselineOffset(10.0, 1, 14.0, 2.0, 0, 12.0, 1.0));
    utils.ComputeFirstBaselineOffset(nullptr, 10.0, 1, 14.0, 2.0, 0, 12.0, 1.0);
}

TEST_F(Utilities, CalculatedTextAssertsAndGivesNothingWhereItCannot) {
    host::Document document;
    host::Page& page = document.NewPage(host::PageSide::kRight);
    host::Frame& frame = document.NewFrame(page, host::Rect{0, 0, 100, 100});
    const UIDRef frameRef(document.GetDataBase(), frame.GetUID());
    const uint32_t page24 = kTextChar_PageNumber, unknown = 7;

    EXPECT_EQ(utils.NewCalculatedText(UIDRef(document.GetDataBase(), 999), &page24, nullptr, 0), nullptr);
    EXPECT_EQ(utils.NewCalculatedText(frameRef, &unknown, nullptr, 0), nullptr);
    PageNumberStyle kind5(5);
    EXPECT_EQ(utils.NewCalculatedText(frameRef, &page24, &kind5, 0), nullptr);
    EXPECT_EQ(utils.NewCalculatedText(nullptr, 0, &page24, nullptr), nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "forFrame.ExistsInDB() @267",
                              "CompositionUtils::NewCalculatedText: Unknown TE::kTextChar. @304",
                              "kTextChar_PageNumber::kDataPosition not defined for this method signature. @290",
                              "model != nil @207",
                          }));

    // A null output answers true; the page number itself comes from calculated text.
    PageNumberStyle kind0(0);
    EXPECT_EQ(utils.GetCalculatedText(frameRef, &page24, &kind0, nullptr, 0), 1);
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("CalculatedText::NewText: not built yet", 0), 0u);
}

TEST(UtilitiesOfTheLoadedModule, AnswerOnTheUtilitiesBoss) {
    host::SessionScope session;
    auto module = host::Module::Load(TQ_MODULE_PATH);
    ASSERT_TRUE(module);
    InterfacePtr<ICompositionUtils> utils(static_cast<ICompositionUtils*>(UtilsBoss::QueryUtils(IID_ICOMPOSITIONUTILS)));
    ASSERT_TRUE(utils);
    EXPECT_EQ(utils->ClassifyString(WideString(u"a1")), 3u);
    std::vector<FeatureValue> features{{1, 1}};
    host::SetAssertionsPrinted(false);
    utils->GetSubstitutionFeatures(features, nullptr, 0, 0, 0);
    EXPECT_TRUE(features.empty());  // the feature selection is not in this build yet, and says so
    const auto assertions = host::TakeAssertions();
    host::SetAssertionsPrinted(true);
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_EQ(assertions[0].message, "TQ_GlyphLayout::SelectSubstitutionFeatures: not built yet");
}

// The composition utilities: string classification, font-based translation with a real font,
// classified strings, the first-baseline offset, and the assertions of calculated text; and the
// utilities on the host's utilities boss through the loaded libtq.so.

#include "support/AssertionCapture.h"
#include "support/LoadedModuleFixture.h"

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
#include "attributes/AttributeSet.h"
#include "ITextAttributes.h"
#include "znte/ZNTECalculatedText.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>
#include <hb-ot.h>
#include <hb.h>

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
    PageNumberStyle kind5(5), kindMinus1(-1);
    EXPECT_EQ(utils.NewCalculatedText(frameRef, &page24, &kind5, 0), nullptr);
    // A kind the style does state but no page text knows is not taken for an unstated one.
    EXPECT_EQ(utils.NewCalculatedText(frameRef, &page24, &kindMinus1, 0), nullptr);
    EXPECT_EQ(utils.NewCalculatedText(nullptr, 0, &page24, nullptr), nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "forFrame.ExistsInDB() @267",
                              "CompositionUtils::NewCalculatedText: Unknown TE::kTextChar. @304",
                              "kTextChar_PageNumber::kDataPosition not defined for this method signature. @290",
                              "kTextChar_PageNumber::kDataPosition not defined for this method signature. @290",
                              "model != nil @207",
                          }));

    // A null output answers true; the page number itself is calculated text's, as a line shows it.
    PageNumberStyle kind0(0);
    EXPECT_EQ(utils.GetCalculatedText(frameRef, &page24, &kind0, nullptr, 0), 1);
    std::unique_ptr<WideString> text(utils.NewCalculatedText(frameRef, &page24, &kind0, 0));
    const CalculatedTextContext context;
    std::unique_ptr<WideString> engine(CalculatedText::PageNumberText(context, false, frameRef, nullptr));
    ASSERT_TRUE(text && engine);
    EXPECT_EQ(text->ToUTF8(), engine->ToUTF8());
    EXPECT_EQ(text->ToUTF8(), "1");
    EXPECT_TRUE(Messages().empty());
}

namespace {

// The utilities as the loaded module installs them on the utilities boss.
class UtilitiesOfTheLoadedModule : public tqtest::LoadedModuleFixture {
protected:
    void SetUp() override {
        LoadedModuleFixture::SetUp();
        utils.reset(static_cast<ICompositionUtils*>(UtilsBoss::QueryUtils(IID_ICOMPOSITIONUTILS)));
        ASSERT_TRUE(utils);
    }
    void TearDown() override {
        utils.reset();
        LoadedModuleFixture::TearDown();
    }
    InterfacePtr<ICompositionUtils> utils;
};

}  // namespace

TEST_F(UtilitiesOfTheLoadedModule, AnswerOnTheUtilitiesBoss) {
    EXPECT_EQ(utils->ClassifyString(WideString(u"a1")), 3u);
    std::vector<FeatureValue> features{{1, 1}};
    utils->GetSubstitutionFeatures(features, nullptr, 0, 0, 0);
    EXPECT_TRUE(features.empty());  // no style, nothing to select
    // A style with ligatures on selects them, once, on (all bits set); one with them off does not.
    host::attributes::TextAttributes values;
    InterfacePtr<IDrawingStyleAttributes> style(host::attributes::AttributeSet::Create(values));
    utils->GetSubstitutionFeatures(features, style.get(), 0, 0, 0);
    const uint32_t liga = 'l' | ('i' << 8) | ('g' << 16) | (static_cast<uint32_t>('a') << 24);
    EXPECT_EQ(std::count(features.begin(), features.end(), FeatureValue{liga, 0xFFFFFFFFu}), 1);
    values.ligatures = false;
    InterfacePtr<IDrawingStyleAttributes> plain(host::attributes::AttributeSet::Create(values));
    utils->GetSubstitutionFeatures(features, plain.get(), 0, 0, 0);
    EXPECT_EQ(std::count_if(features.begin(), features.end(), [&](const FeatureValue& f) { return f.tag == liga; }), 0);
    EXPECT_TRUE(TakeAssertions().empty());
}

// A footnote's own text shows its footnote's number, found through the host's footnote
// utilities where the story lists no reference at the position; other stories show the host's
// text for no footnote.
TEST_F(UtilitiesOfTheLoadedModule, FootnoteNumberOfAFootnotesOwnText) {
    host::Document doc;
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Story& body = doc.NewStory();
    body.SetText(u"Body.\r", nullptr, nullptr);
    host::CalculatedObject& note = doc.NewFootnote(body, 4, u"7", u"vii");
    host::Story& noteText = doc.NewStory();
    noteText.SetText(u"\u0004 The note.\r", nullptr, nullptr);
    host::Frame& bodyFrame = doc.NewFrame(page, host::Rect{0, 0, 100, 100});
    host::Frame& noteFrame = doc.NewFrame(page, host::Rect{0, 200, 100, 250});
    doc.AddToChain(body, bodyFrame);
    doc.AddToChain(noteText, noteFrame);
    note.textStory = noteText.GetUID();
    host::attributes::TextAttributes values;
    InterfacePtr<IDrawingStyleAttributes> style(host::attributes::AttributeSet::Create(values, doc.GetDataBase()));
    auto text = [](WideString* s) {
        std::unique_ptr<WideString> owned(s);
        return owned ? owned->ToUTF8() : std::string("(null)");
    };
    const uint32_t four = kTextChar_FootnoteNumber;
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<ITextModel> noteModel(static_cast<ITextModel*>(db->Instantiate(noteText.GetUID(), IID_ITEXTMODEL)));
    InterfacePtr<ITextModel> bodyModel(static_cast<ITextModel*>(db->Instantiate(body.GetUID(), IID_ITEXTMODEL)));
    ASSERT_TRUE(noteModel && bodyModel);

    EXPECT_EQ(text(utils->NewCalculatedText(UIDRef(db, noteFrame.GetUID()), &four, style.get(), 0)), "7");
    EXPECT_EQ(text(utils->NewCalculatedText(noteModel.get(), 0, &four, style.get())), "7");
    // The reference itself is listed in its story.
    EXPECT_EQ(text(utils->NewCalculatedText(bodyModel.get(), 4, &four, style.get())), "7");
    EXPECT_EQ(text(utils->NewCalculatedText(bodyModel.get(), 0, &four, style.get())), "#");
    EXPECT_EQ(text(utils->NewCalculatedText(UIDRef(db, bodyFrame.GetUID()), &four, style.get(), 0)), "#");
    EXPECT_TRUE(TakeAssertions().empty());
}

namespace {

// Whether the font's substitution or positioning features hold the tag for Latin text, as
// HarfBuzz reads the font's tables.
bool FontHasFeature(const std::string& path, int index, const char* tag) {
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
    const hb_tag_t scripts[] = {HB_TAG('l', 'a', 't', 'n'), HB_TAG('D', 'F', 'L', 'T'), HB_TAG_NONE};
    const hb_tag_t features[] = {hb_tag_from_string(tag, 4), HB_TAG_NONE};
    bool found = false;
    for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        hb_set_t* lookups = hb_set_create();
        hb_ot_layout_collect_lookups(face, table, scripts, nullptr, features, lookups);
        found = found || !hb_set_is_empty(lookups);
        hb_set_destroy(lookups);
    }
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return found;
}

}  // namespace

// Small caps, all small caps and all caps select the font's own forms only where the font has
// them; without small-cap forms ligatures are left out too.
TEST_F(UtilitiesOfTheLoadedModule, SubstitutionFeaturesFollowTheFontsOwnTables) {
    auto has = [](const std::vector<FeatureValue>& features, const char* tag) {
        const uint32_t t = static_cast<uint32_t>(tag[0]) | static_cast<uint32_t>(tag[1]) << 8 |
                           static_cast<uint32_t>(tag[2]) << 16 | static_cast<uint32_t>(tag[3]) << 24;
        return std::any_of(features.begin(), features.end(), [t](const FeatureValue& f) { return f.tag == t; });
    };
    const struct {
        const char* family;
        const char* style;
    } fonts[] = {{"DejaVu Sans", "Book"}, {"FreeSerif", "Regular"}, {"DejaVu Serif", "Book"}};
    int checked = 0;
    for (const auto& font : fonts) {
        auto face = host::fonts::FontLibrary::Instance().Find(font.family, font.style);
        if (!face || face->Family() != font.family) continue;
        ++checked;
        SCOPED_TRACE(font.family);
        const bool smcp = FontHasFeature(face->Path(), face->Index(), "smcp");
        const bool c2sc = FontHasFeature(face->Path(), face->Index(), "c2sc");
        const bool caseForms = FontHasFeature(face->Path(), face->Index(), "case");
        for (int32_t capitalization : {1, 2, 3}) {
            SCOPED_TRACE(capitalization);
            host::attributes::TextAttributes values;
            values.fontFamily = font.family;
            values.fontStyle = font.style;
            values.capitalization = capitalization;
            InterfacePtr<IDrawingStyleAttributes> style(host::attributes::AttributeSet::Create(values));
            std::vector<FeatureValue> features;
            utils->GetSubstitutionFeatures(features, style.get(), 0, 0, 0);
            EXPECT_EQ(has(features, "smcp"), capitalization != 2 && smcp);
            EXPECT_EQ(has(features, "c2sc"), capitalization == 3 && c2sc);
            EXPECT_EQ(has(features, "case"), capitalization == 2 && caseForms);
            const bool smallCapForms = capitalization == 2 || smcp || (capitalization == 3 && c2sc);
            EXPECT_EQ(has(features, "liga"), smallCapForms);
        }
    }
    EXPECT_GT(checked, 0);
}

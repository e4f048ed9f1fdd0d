// Bidi levels of the complex-script pass: the classes a layout resolves its own levels from, and
// the paragraph's levels a layout takes for its stretch of text.
#include "support/AssertionCapture.h"
#include "support/FakeQeltoEngine.h"
#include "support/GlobalScopes.h"
#include "support/TEFakes.h"

#include "composer/TQGlobals.h"
#include "node/TextRun.h"
#include "shaping/NQQeltoInstance.h"
#include "shaping/TQGlyphLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The classes the resolver was handed last, and whether it resolves.
std::vector<int16_t> gClasses;
bool gResolves = true;

bool FakeClass(uint32_t c, TE::ILanguage*, uint16_t* cls) {
    if (c >= 0x05D0 && c <= 0x05EA) *cls = 4;  // Hebrew letters: R
    else if (c >= '0' && c <= '9') *cls = 9;   // EN
    else if (c == '?') return false;           // a lookup that fails
    else *cls = 1;
    return true;
}

bool FakeResolve(uint8_t, const int16_t* classes, uint8_t* levels, int16_t*, int32_t n, const uint16_t*) {
    gClasses.assign(classes, classes + n);
    if (!gResolves) {
        for (int32_t i = 0; i < n; ++i) levels[i] = 0xAB;  // what a failed resolver may leave
        return false;
    }
    for (int32_t i = 0; i < n; ++i) levels[i] = classes[i] == 4 ? 1 : 0;
    return true;
}

class CodedLanguage final : public tqfake::Language {
public:
    uint8_t GetLanguageCode() override { return code; }
    uint8_t code = 0;
};

class BidiStyle final : public tqfake::DrawingStyle {
public:
    class YV final : public tqfake::DrawingStyleYV {
    public:
        uint32_t GetDigitType() override { return digits; }
        uint32_t GetCharacterDirection() override { return direction; }
        uint32_t digits = 1, direction = 0;
    };
    class Hyphenation final : public tqfake::HyphenationStyle {
    public:
        TE::ILanguage* GetLanguage() override { return &coded; }
        CodedLanguage coded;
    };
    TE::IDrawingStyleYV* GetDrawingStyleYV() override { return &yvFacet; }
    TE::IHyphenationStyle* GetHyphenationStyle() override { return &hyphenationFacet; }
    YV yvFacet;
    Hyphenation hyphenationFacet;
};

class BidiLevels : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        gResolves = true;
        globals.fComposerKind = TE::kComplexScriptComposer;
        globals.fShapingInstance = std::make_shared<NQQeltoInstanceTE>(&owner, nullptr);
        layout.fGlobals = &globals;
        layout.fYVData = std::make_unique<TQ_GlyphLayoutYVData>();
    }
    static TQ_Globals::Services Fakes() {
        TQ_Globals::Services s = TQ_Globals::GetServices();
        s.characterClass = &FakeClass;
        s.resolveDirections = &FakeResolve;
        s.languageCode = nullptr;
        return s;
    }
    // Shapes `text` (the driver's sentinel added) as the layout of paragraph position `start`;
    // answers the levels the engine was handed.
    std::vector<uint8_t> Shape(const std::u16string& text, uint32_t start) {
        layout.fText = TE::UTF16String(std::u16string_view(text + u" "));
        std::vector<TextRun> runs(1, TextRun(&style));
        runs[0].fCharCount = static_cast<int32_t>(layout.fText.CodePointCount());
        TE::UTF16String source{std::u16string_view(text)};
        layout.ShapeBidi(&globals, source, runs, start, nullptr, nullptr, nullptr);
        return owner.last->levels;
    }

    tqfake::QeltoEngineOwner owner;
    TQ_Globals globals;
    BidiStyle style;
    TQ_GlyphLayout layout;
};

// The classes by the style's direction and digit settings and the language: forced directions
// override every character, Arabic digits turn European numbers into Arabic ones, and the
// separators are paragraph separators whatever came before.
TEST_F(BidiLevels, ClassesByDirectionDigitsAndLanguage) {
    tqtest::ServicesScope services(Fakes());
    struct Row {
        uint32_t direction, digits;
        uint8_t language;
        std::u16string text;
        std::vector<int16_t> classes;
    };
    const Row rows[] = {
        {0, 1, 0, u"a1\u05D0\t", {1, 9, 4, 16, 1}},
        {0, 1, 1, u"1", {12, 1}},
        {0, 1, 16, u"1", {12, 1}},
        {0, 1, 35, u"1", {9, 1}},
        {0, 3, 0, u"1", {12, 1}},
        {0, 4, 0, u"1", {12, 1}},
        {0, 2, 1, u"1", {9, 1}},
        {1, 3, 0, u"\u05D01\t", {1, 1, 16, 1}},
        {2, 1, 0, u"a1\r", {4, 4, 16, 4}},
        {0, 1, 0, u"?\x07\x08\x16\x17", {1, 16, 16, 16, 16, 1}},
    };
    for (const Row& row : rows) {
        style.yvFacet.direction = row.direction;
        style.yvFacet.digits = row.digits;
        style.hyphenationFacet.coded.code = row.language;
        layout.fText = TE::UTF16String(std::u16string_view(row.text + u" "));
        std::vector<uint8_t> levels(row.classes.size(), 0);
        EXPECT_TRUE(layout.ResolveBidiLevels(0, &style, levels.data()));
        EXPECT_EQ(gClasses, row.classes) << "direction " << row.direction << " digits " << row.digits << " language "
                                         << int(row.language);
    }
}

// A layout with levels of its own resolves them; when the resolution fails the engine still gets
// defined levels: the paragraph's.
TEST_F(BidiLevels, OwnLevelsAndAFailedResolution) {
    tqtest::ServicesScope services(Fakes());
    layout.fYVData->ownLevels = 1;
    EXPECT_EQ(Shape(u"a\u05D0b", 0), (std::vector<uint8_t>{0, 1, 0}));
    gResolves = false;
    globals.fRightToLeft = 1;
    layout.fYVData->ownLevels = 1;
    EXPECT_EQ(Shape(u"a\u05D0b", 0), (std::vector<uint8_t>{1, 1, 1}));
    // The sentinel is gone from the text again.
    EXPECT_EQ(layout.fText.CodePointCount(), 3);
}

// The paragraph's levels are copied for the stretch when its level buffer covers the stretch
// without its trailing spaces; every other character takes the paragraph's level.
TEST_F(BidiLevels, CopiesOfTheParagraphsLevels) {
    struct Row {
        const char* name;
        int32_t rangeStart, rangeCount;
        uint32_t start;
        std::u16string text;
        uint8_t rtl;
        std::vector<uint8_t> expected;
    };
    const Row rows[] = {
        {"covered", 10, 8, 12, u"abc", 0, {2, 3, 4}},
        {"trailing spaces at the paragraph level", 10, 8, 12, u"ab  ", 1, {2, 3, 1, 1}},
        {"a buffer that starts after the stretch", 13, 8, 12, u"ab", 1, {1, 1}},
        {"a buffer that ends inside the stretch", 10, 3, 12, u"ab", 0, {0, 0}},
        {"no buffer", -1, 0, 0, u"ab", 1, {1, 1}},
    };
    for (const Row& row : rows) {
        globals.fRightToLeft = row.rtl;
        globals.fBidiStart = row.rangeStart;
        ASSERT_EQ(globals.fBidiLevels.Resize(row.rangeCount + 1), 0);
        for (int32_t i = 0; i <= row.rangeCount; ++i) globals.fBidiLevels[i] = static_cast<uint8_t>(i);
        EXPECT_EQ(Shape(row.text, row.start), row.expected) << row.name;
    }
}

}  // namespace

// Languages, hyphenation, the Japanese tables, pair kerning and edge alignment through the
// adapters, over the stand-in host's objects.

#include "znte/ZNTEDrawingStyle.h"
#include "znte/ZNTELanguage.h"

#include "InterfacePtr.h"
#include "ShapedGlyph.h"
#include "TEUTF16String.h"
#include "attributes/AttributeSet.h"
#include "core/DataBase.h"
#include "core/Session.h"
#include "fonts/KerningServices.h"
#include "hyphenation/HostLanguages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using host::attributes::AttributeSet;
using host::attributes::TextAttributes;

// Each test reaches an adapter either through a drawing style built over an attribute set, or
// through a hyphenation service built straight over host hyphenators. The fixture's session and
// database are made before a test body runs and outlive the objects it creates. Text goes to
// hyphenation as a string with a start and an exclusive end in code points, and the parts that
// come back are turned into standard UTF-16 strings to be compared. Kerning and edge alignment
// take the style together with glyph ids from that style's own font instance.
std::u16string ToU16(const TE::UTF16String& s) { return std::u16string(s.Data(), s.Data() + s.UnitCount()); }

// The cast is unchecked: it relies on the style's language being a ZNTE_Language, and it gives
// access to the adapter's own calls. Nothing is owned by the result, so the style has to stay
// alive while it is used.
ZNTE_Language* LanguageOf(ZNTE_DrawingStyle& style) {
    return static_cast<ZNTE_Language*>(style.GetHyphenationStyle()->GetLanguage());
}

class LanguageAdapters : public ::testing::Test {
protected:
    // Everything but the language keeps its default, so differences between two styles come from
    // the language name alone. The name need not be known to the host.
    std::unique_ptr<ZNTE_DrawingStyle> Style(const char* language) {
        TextAttributes v;
        v.language = language;
        return std::make_unique<ZNTE_DrawingStyle>(AttributeSet::Create(v, &fDocument), false);
    }
    // A service over the language's hyphenator (and an alternate one), as a compose helper
    // makes one; the hyphenators live as long as the service.
    struct OwnedService {
        // Members are destroyed in reverse order, so the service declared last goes first, before
        // the hyphenators whose raw pointers it was given.
        InterfacePtr<IHyphenator> a;
        InterfacePtr<IHyphenator> b;
        std::unique_ptr<ZNTE_HyphenationService> service;
        // Lets a test write Service(...)->Call() on a temporary. The service then dies at the end
        // of that statement, so a word obtained this way must not be kept.
        ZNTE_HyphenationService* operator->() const { return service.get(); }
    };
    // Without the alternate flag the second pointer stays null, which is how the service knows
    // that it has no alternate hyphenator. With it, both hyphenators are separate objects for the
    // same language.
    static OwnedService Service(const char* language, bool alternate = false) {
        OwnedService s;
        // The lookup result is dereferenced at once, so the name must be one the host knows,
        // unlike in Style.
        const auto& info = *host::hyphenation::FindLanguage(language);
        s.a.reset(host::hyphenation::CreateHyphenator(info));
        if (alternate) s.b.reset(host::hyphenation::CreateHyphenator(info));
        s.service = std::make_unique<ZNTE_HyphenationService>(s.a.get(), s.b.get());
        return s;
    }
    // Declared before the document so that the session exists when the document is made and is
    // still there when it is destroyed.
    host::SessionScope fSession;
    host::DataBase fDocument;
};

TEST_F(LanguageAdapters, LanguagesAnswerTheirHostValues) {
    auto english = Style("English: USA");
    ZNTE_Language* en = LanguageOf(*english);
    EXPECT_EQ(ToU16(en->GetName()), u"English: USA");
    EXPECT_EQ(en->GetLanguageCode(), 2);
    ASSERT_TRUE(en->GetOpenTypeLanguage());
    // An OpenType tag is four bytes, padded with spaces and without a terminator, so the length is
    // given explicitly.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(en->GetOpenTypeLanguage()), 4), "ENG ");
    TE::UTF16String hyphen;
    // Text already in the string shows that the answer replaces it: appending would give "x-"
    // instead of "-".
    hyphen.AppendCodePoint(U'x');
    en->GetLanguageString(hyphen);
    EXPECT_EQ(ToU16(hyphen), u"-");
    EXPECT_TRUE(en->GetLanguageFlag());       // no forced breaks in words without points
    EXPECT_FALSE(en->IsLanguageAvailable());  // English patterns keep the spelling
    EXPECT_FALSE(en->HasDottedCapitalI());

    auto hungarian = Style("Hungarian");
    EXPECT_TRUE(LanguageOf(*hungarian)->IsLanguageAvailable());  // spelling changes at a break

    struct DottedCase {
        const char* name;
        bool dotted;
    } cases[] = {{"Turkish", true}, {"Azerbaijani", true}, {"German: 2006 Reform", false}};
    for (const auto& c : cases) {
        auto style = Style(c.name);
        EXPECT_EQ(LanguageOf(*style)->HasDottedCapitalI(), c.dotted) << c.name;
    }
    // A language the host does not know leaves the language without host: neutral answers.
    auto unknown = Style("Klingon");
    // The style and its language object still exist for an unknown name, so callers get an ID of 0
    // and an empty name instead of a null language.
    EXPECT_EQ(LanguageOf(*unknown)->GetID(), 0);
    EXPECT_TRUE(LanguageOf(*unknown)->GetName().IsEmpty());
}

struct WordCase {
    const char* language;
    std::u16string word;
    // Fewest characters a break must leave after it. With 5, the break at 10 in the 14 letters of
    // Silbentrennung leaves only 4 and is dropped.
    std::uint16_t beforeLast;
    // Fewest characters that must stand before a break. Raising it from 2 to 3 drops the break
    // after "hy" and keeps the one at 6.
    std::uint16_t afterFirst;
    // Expected breaks, counted in code points from the start of the word.
    std::vector<int> positions;
};

TEST_F(LanguageAdapters, HyphenationOfWordsWithTheMinimums) {
    const WordCase cases[] = {
        {"English: USA", u"hyphenation", 3, 2, {2, 6}},
        {"English: USA", u"hyphenation", 3, 3, {6}},
        {"German: 2006 Reform", u"Silbentrennung", 2, 2, {3, 6, 10}},
        {"German: 2006 Reform", u"Silbentrennung", 5, 4, {6}},
    };
    for (const WordCase& c : cases) {
        auto service = Service(c.language);
        TE::UTF16String text(c.word);
        // The word is read but not released here; it belongs to the service, which therefore has
        // to outlive the checks below.
        TE::IHyphenatedWord* word = service->Hyphenate({&text, 0, text.CodePointCount()}, 1, c.beforeLast, c.afterFirst, 0);
        ASSERT_TRUE(word) << c.language;
        // Value A is the number of breaks. It must match before the loop uses k as a break index.
        ASSERT_EQ(word->GetWordValueA(), static_cast<std::int32_t>(c.positions.size()));
        for (std::size_t k = 0; k < c.positions.size(); ++k) {
            const auto ki = static_cast<std::int32_t>(k);
            EXPECT_EQ(word->GetWordValueB(ki), c.positions[k]);
            EXPECT_GE(word->GetWordValueC(ki), 80);
            TE::UTF16String first, second;
            word->GetStrings(static_cast<std::uint32_t>(k), &first, &second);
            // The two parts join to the original word, so neither contains an added hyphen and the
            // spelling is unchanged at the break.
            EXPECT_EQ(ToU16(first) + ToU16(second), c.word);
            EXPECT_EQ(first.CodePointCount(), c.positions[k]);
        }
    }
}

TEST_F(LanguageAdapters, ChangedSpellingGivesBothPartsThroughTheAlternateHyphenator) {
    auto service = Service("Hungarian", true);
    EXPECT_TRUE(service->HasAlternateHyphenator());
    auto style = Style("Hungarian");
    TE::UTF16String text(u"asszony");
    // The plain word has seven letters but its parts have eight, asz and szony, so they cannot be
    // found by cutting the text at an offset.
    TE::IHyphenatedWord* word = service->HyphenateAlternate({&text, 0, 7}, LanguageOf(*style), 2, 2);
    ASSERT_TRUE(word);
    ASSERT_EQ(word->GetWordValueA(), 1);
    TE::UTF16String first, second;
    // Either output may be null, and asking for the parts one at a time gives the same break's
    // strings.
    word->GetStrings(0, &first, nullptr);
    word->GetStrings(0, nullptr, &second);
    EXPECT_EQ(ToU16(first), u"asz");
    EXPECT_EQ(ToU16(second), u"szony");
    EXPECT_FALSE(Service("English: USA")->HasAlternateHyphenator());
    // The missing alternate hyphenator alone decides the null answer; the null language does no
    // harm here.
    EXPECT_EQ(Service("English: USA")->HyphenateAlternate({&text, 0, 7}, nullptr, 2, 2), nullptr);
}

TEST_F(LanguageAdapters, AWordStaysValidUntilTheNextSuccessfulCall) {
    auto service = Service("English: USA");
    TE::UTF16String first(u"hyphenation"), second(u"computer"), none(u"xq");
    TE::IHyphenatedWord* a = service->Hyphenate({&first, 0, 11}, 1, 3, 2, 0);
    ASSERT_TRUE(a);
    // No break is found, so the answer is null and the service keeps the word it gave before.
    EXPECT_EQ(service->Hyphenate({&none, 0, 2}, 1, 3, 2, 0), nullptr);
    EXPECT_EQ(a->GetWordValueA(), 2);  // still the first word
    // This call succeeds and ends the life of the first word, so only b is read from here on.
    TE::IHyphenatedWord* b = service->Hyphenate({&second, 0, 8}, 1, 3, 2, 0);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetWordValueA(), 1);
}

TEST_F(LanguageAdapters, WordRangesHandedToTheHost) {
    // A range ending in a surrogate pair ends two units past the pair's first unit.
    TE::UTF16String text(u"ab\U0001D400c");
    VXWordRange r = ZNTE_HyphenationService::HostRange({&text, 0, 3});
    EXPECT_EQ(r.first, text.Data());
    // Three code points take four units here: one each for a and b, two for the surrogate pair.
    EXPECT_EQ(r.pastLast, text.Data() + 4);
    EXPECT_EQ(r.count, 3);  // code points: the text is not fixed-width
    // An empty range does not step back before its start: end = start, count 0.
    r = ZNTE_HyphenationService::HostRange({&text, 2, 2});
    EXPECT_EQ(r.first, text.Data() + 2);
    EXPECT_EQ(r.pastLast, r.first);
    EXPECT_EQ(r.count, 0);
    TE::UTF16String empty;
    r = ZNTE_HyphenationService::HostRange({&empty, 0, 0});
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.pastLast, r.first);
    // Out of range: clamped to the text.
    TE::UTF16String plain(u"word");
    // The end of 99 becomes 4, the length of the text, and the count follows the clamped range: 4
    // - 1 = 3.
    r = ZNTE_HyphenationService::HostRange({&plain, 1, 99});
    EXPECT_EQ(r.pastLast, plain.Data() + 4);
    EXPECT_EQ(r.count, 3);
    auto service = Service("English: USA");
    // An empty range gives null, the same answer as a word without breaks, so callers need only
    // one check.
    EXPECT_EQ(service->Hyphenate({&empty, 0, 0}, 1, 2, 2, 0), nullptr);
}

TEST_F(LanguageAdapters, MojikumiAndKinsokuTablesOfTheParagraph) {
    auto style = Style("Japanese");
    TE::IMojikumiStyle* facet = style->GetMojikumiStyle();
    TE::IMojikumiTable* table = facet->GetMojikumiTable();
    TE::IKinsokuTable* kinsoku = facet->GetKinsokuTable();
    ASSERT_TRUE(table && kinsoku);
    // Asking again gives the same table object, so the pointer can be compared and held while the
    // style lives.
    EXPECT_EQ(table, facet->GetMojikumiTable());

    // Opening bracket after an ideograph: half an em before it, shrinkable to nothing.
    AkiTriple aki;
    // The first class is the character whose aki is asked for and the second is its neighbour:
    // here the bracket, 1, after the ideograph, 12.
    table->GetAkiBefore(1, 12, 10.0, false, &aki);
    EXPECT_DOUBLE_EQ(aki.min, 0.0);
    // Half an em at size 10 is 5.
    EXPECT_DOUBLE_EQ(aki.opt, 5.0);
    EXPECT_DOUBLE_EQ(aki.max, 5.0);
    // Ideograph before a full stop: no aki; the full stop keeps its half em after it.
    table->GetAkiAfter(12, 6, 10.0, false, &aki);
    EXPECT_DOUBLE_EQ(aki.opt, 0.0);
    table->GetAkiAfter(6, 12, 10.0, false, &aki);
    // The minimum is the full half em, so unlike the space before the bracket this one cannot
    // shrink.
    EXPECT_DOUBLE_EQ(aki.min, 5.0);
    // A class above 35 reaches the host as 36, which has no aki.
    table->GetAkiBefore(40, 12, 10.0, false, &aki);
    EXPECT_DOUBLE_EQ(aki.opt, 0.0);
    // A null output is accepted; reaching the next statement is the check.
    table->GetAkiBefore(1, 12, 10.0, false, nullptr);

    bool isExplicit = false;
    EXPECT_EQ(table->GetCharClass(0x300C, false, kinsoku, 0, style->GetFont(), &isExplicit), 1);
    EXPECT_TRUE(isExplicit);
    // The kinsoku table, the font and the explicit flag are all optional when a class is asked
    // for.
    EXPECT_EQ(table->GetCharClass(0x3042, false, nullptr, 0, nullptr, nullptr), 11);
    EXPECT_TRUE(table->UsesPunctuationTrim(0));
    // Neither answer is 9, so this value shows whether an output was written.
    double before = 9.0, after = 9.0;
    EXPECT_TRUE(table->GetPunctuationTrim(0x3001, false, 0, nullptr, &before, &after));
    EXPECT_DOUBLE_EQ(after, -0.5);
    before = after = 9.0;
    // An ideograph has no trim: the answer is false and both outputs keep what the caller put
    // there.
    EXPECT_FALSE(table->GetPunctuationTrim(0x65E5, false, 0, nullptr, &before, &after));
    EXPECT_DOUBLE_EQ(before, 9.0);
    EXPECT_DOUBLE_EQ(after, 9.0);

    // Kinsoku: a small kana or a closing bracket may not start a line.
    EXPECT_TRUE(kinsoku->IsLineStartProhibited(0x3063));
    EXPECT_TRUE(kinsoku->IsLineStartProhibited(0x300D));
    // The full-size kana is the contrast to the small one above: the rule goes by character, not
    // by script.
    EXPECT_FALSE(kinsoku->IsLineStartProhibited(0x3042));
    EXPECT_TRUE(kinsoku->IsLineEndProhibited(0x300C));
    EXPECT_TRUE(kinsoku->IsHangingCharacter(0x3002));
    EXPECT_TRUE(kinsoku->IsInseparable(0x2015));
}

TEST_F(LanguageAdapters, AParagraphWithoutTablesAsksItsHostOnce) {
    TextAttributes v;
    v.useMojikumiTable = false;
    // The raw pointer is kept so that the values can be changed after the style has been built
    // over them.
    auto* set = AttributeSet::Create(v, &fDocument);
    ZNTE_DrawingStyle style(set, false);
    TE::IMojikumiStyle* facet = style.GetMojikumiStyle();
    EXPECT_EQ(facet->GetMojikumiTable(), nullptr);
    set->Values().useMojikumiTable = true;  // not seen: the null answer is kept
    EXPECT_EQ(facet->GetMojikumiTable(), nullptr);
    // The kinsoku table does not depend on the mojikumi setting, so it is still given.
    EXPECT_TRUE(facet->GetKinsokuTable());
}

TEST_F(LanguageAdapters, PairKerningAndEdgeAlignment) {
    ZNTE_DrawingStyle style(AttributeSet::Create({}, &fDocument), false);
    TE::IFontInstance* instance = style.GetFontInstance(false);
    const std::uint32_t A = instance->GetGlyphForChar(U'A'), V = instance->GetGlyphForChar(U'V');
    const std::uint32_t period = instance->GetGlyphForChar(U'.'), x = instance->GetGlyphForChar(U'x');

    InterfacePtr<IPairKerningService> kerningService(host::fonts::CreatePairKerningService());
    ZNTE_PairKerning kerning(kerningService.get());
    // Both start away from zero, so the 0.0 expected in second proves that it was written.
    double kern = 1.0, second = 1.0;
    ASSERT_TRUE(kerning.GetPairKerning(false, &style, A, &style, V, &kern, &second, nullptr, nullptr, 0, 0));
    EXPECT_LT(kern, 0.0);
    EXPECT_DOUBLE_EQ(second, 0.0);
    kern = 7.0;
    // A pair without kerning answers false and leaves kern alone, so callers must test the result
    // before using the amount. The second output may be null.
    EXPECT_FALSE(kerning.GetPairKerning(false, &style, x, &style, x, &kern, nullptr, nullptr, nullptr, 0, 0));
    EXPECT_DOUBLE_EQ(kern, 7.0);

    // Kerning a run moves the pen positions after the kerned pair, the end record too.
    const double advance = instance->GetGlyphWidth(A);
    // The third record is no glyph but the pen position after the last one.
    std::vector<ShapedGlyph> run = {{A, 0.0f, 0.0f}, {V, float(advance), 0.0f},
                                    {0, float(advance + instance->GetGlyphWidth(V)), 0.0f}};
    const float end = run[2].x;
    // The count is 2 although three records are passed: the call also moves the record after the
    // counted glyphs, so the array needs one entry more than the count.
    ASSERT_TRUE(kerning.KernRun(false, &style, run.data(), 2, nullptr, 0, 0));
    EXPECT_LT(run[1].x, advance);
    EXPECT_LT(run[2].x, end);

    // Edge amounts: side 1 is asked for the line start, side 0 for the line end.
    InterfacePtr<IEdgeAlignmentService> edgeService(host::fonts::CreateEdgeAlignmentService());
    ZNTE_EdgeAlignment edges(edgeService.get());
    const double periodWidth = instance->GetGlyphWidth(period);
    // A full stop may hang 0.7 of its own width past the line end, but nothing at the line start;
    // a letter hangs nowhere.
    EXPECT_NEAR(edges.GetSide0Amount(&style, 12.0, period), 0.7 * periodWidth, 1e-9);
    EXPECT_DOUBLE_EQ(edges.GetSide1Amount(&style, 12.0, period), 0.0);
    EXPECT_DOUBLE_EQ(edges.GetSide0Amount(&style, 12.0, x), 0.0);
    EXPECT_DOUBLE_EQ(edges.GetSide0Amount(nullptr, 12.0, period), 0.0);
}

TEST_F(LanguageAdapters, DemeritsOfTheJustificationFacet) {
    ZNTE_DrawingStyle style(AttributeSet::Create({}, &fDocument), false);
    TE::IJustificationStyle* j = style.GetJustificationStyle();
    // Fitness classes at most one apart cost nothing; further apart costs 100 at size 12, however
    // far, and grows with the size, so 1 to 5 at 24 costs 200. A previous class of 0 costs
    // nothing, and a size of -1 counts like 12.
    struct FitnessCase {
        std::uint32_t previous, current;
        double size, demerits;
    } fitness[] = {{3, 3, 12.0, 0.0}, {3, 4, 12.0, 0.0}, {2, 4, 12.0, 100.0}, {1, 5, 24.0, 200.0},
                   {5, 1, 12.0, 100.0}, {0, 5, 12.0, 0.0}, {3, 5, -1.0, 100.0}};
    for (const auto& c : fitness)
        EXPECT_DOUBLE_EQ(j->GetPairValue(c.previous, c.current, c.size), c.demerits) << c.previous << "->" << c.current;
    // The cost is 10 times the square of the unfilled share of the line: 50 of 100 gives 10 * 0.5
    // * 0.5 = 2.5. An overfull line, an available width of zero and a width that is not a number
    // all give 0.
    struct RagCase {
        double width, available, demerits;
    } rag[] = {{100.0, 100.0, 0.0}, {50.0, 100.0, 2.5}, {0.0, 100.0, 10.0}, {120.0, 100.0, 0.0},
               {50.0, 0.0, 0.0}, {std::nan(""), 100.0, 0.0}};
    for (const auto& c : rag) EXPECT_DOUBLE_EQ(j->GetJustificationValue(c.width, c.available), c.demerits);
}

}  // namespace

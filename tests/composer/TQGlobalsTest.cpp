/*
 * Checks how a composer gathers its paragraph settings from the host before it sets a line. A fake
 * helper supplies style, text and options; setup copies them into plain fields, depending on the
 * composer kind, and the tests read those fields or count the helper's logged calls. Tables, flags
 * and hyphenation services are fetched on first use and kept for the request, while bidi levels
 * are also reused across requests and composers as long as the paragraph stays the same. Tests
 * that replace host services do it through a scope object that has to stay alive during the calls.
 */
#include "support/EngineFakes.h"
#include "support/TEFakeWaxLine.h"

#include "composer/TQGlobals.h"
#include "node/TextRun.h"

#include "InterfacePtr.h"
#include "TEFeatureTag.h"
#include "VXPreferences.h"
#include "core/DataBase.h"
#include "core/Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class Settings : public ::testing::Test {
protected:
    // Starts every request the same way: clear the old settings, name the position for the bidi
    // pass, then read the host. The helper's log is not cleared, so counts run on across requests.
    void SetUpFor(uint32_t kind) {
        settings.Reset();
        settings.fBidiRequest = helper.composeStart;
        settings.SetupForRecompose(&helper, kind);
    }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(helper.log.begin(), helper.log.end(), entry)); }

    tqfake::RecordingRecomposeHelper helper;
    TQ_LinebreakGlobals settings;
    // Refers into helper, so it has to be declared after it. A change made through it takes effect
    // at the next SetUpFor.
    tqfake::SettingsStyle::Composition& composition = helper.styled.style.compositionFacet;
};

// Lets two separate objects carry the same name, which shows whether a cache compares names or
// addresses.
class NamedLanguage : public tqfake::Language {
public:
    explicit NamedLanguage(std::u16string n) : name(std::move(n)) {}
    TE::UTF16String GetName() override { return TE::UTF16String(name); }
    std::u16string name;
};

// The two sides give different amounts, so a mix-up of the sides is visible.
class FixedEdges : public tqfake::EdgeAlignment {
public:
    double GetSide0Amount(TE::IDrawingStyle*, double, uint32_t) override { return 1.5; }
    double GetSide1Amount(TE::IDrawingStyle*, double, uint32_t) override { return 2.5; }
};

}  // namespace

TEST_F(Settings, AlignmentPairAndParagraphEndRule) {
    // style alignment -> lines, last line, whether the paragraph-end rule applies
    const uint32_t cases[][4] = {{0, 0, 0, 1}, {1, 1, 1, 1}, {2, 2, 2, 1}, {3, 3, 3, 0}, {4, 3, 0, 0},
                                 {5, 3, 1, 0}, {6, 3, 2, 0}, {7, 7, 7, 1}, {8, 8, 8, 1}, {9, 3, 0, 0}};
    // The rule is set for every row but kept only where the lines' alignment is not 3, so
    // alignments 3 to 6 and 9 end with 0.
    composition.endRule = 2;
    for (const auto& c : cases) {
        composition.alignment = c[0];
        SetUpFor(0);
        EXPECT_EQ(settings.fAlignment, c[1]) << c[0];
        EXPECT_EQ(settings.fLastLineAlignment, c[2]) << c[0];
        EXPECT_EQ(settings.fParagraphEndRule, c[3] ? 2u : 0u) << c[0];
    }
}

TEST_F(Settings, WordSpacingInverseAndJustificationRanges) {
    auto& justification = helper.styled.style.justificationFacet;
    // At 0.001 the inverse is not taken and 1.0 is used instead of 1000; at 0.002 it is 1 / 0.002
    // = 500.
    justification.word[1] = 0.001;
    SetUpFor(0);
    EXPECT_EQ(settings.fWordSpacingInverse, 1.0);
    justification.word[1] = 0.002;
    SetUpFor(0);
    EXPECT_DOUBLE_EQ(settings.fWordSpacingInverse, 500.0);

    justification.word[0] = 0.8;
    justification.word[1] = 1.0;
    justification.word[2] = 1.5;
    justification.letter[0] = -0.05;
    justification.letter[2] = 0.1;
    justification.method = 3;
    SetUpFor(0);
    const JustificationRanges& r = settings.fJustificationRanges;
    // The ranges are distances from the desired value, not the limits themselves: 1.5 - 1.0 = 0.5
    // for growing words and 1.0 - 0.8 = 0.2 for shrinking them. The letter limits follow in the
    // same order.
    EXPECT_DOUBLE_EQ(r[0], 0.5);
    EXPECT_DOUBLE_EQ(r[1], 0.2);
    EXPECT_DOUBLE_EQ(r[2], 0.1);
    EXPECT_DOUBLE_EQ(r[3], 0.05);
    EXPECT_DOUBLE_EQ(r[4], 0.0);
    // The method is translated on the way in: the style's 3 is stored as 5.
    EXPECT_EQ(settings.fJustificationMethod, 5u);
}

TEST_F(Settings, IndentsStylePositionAndBullets) {
    composition.left = 10.0;
    composition.right = 5.0;
    composition.firstLine = -20.0;
    composition.rightToLeft = true;
    helper.styled.style.bnFacet.type = 1;
    SetUpFor(0);
    EXPECT_EQ(settings.fFirstLineIndent, -10.0);  // only the complex-script composer reads the direction
    EXPECT_EQ(settings.fRightToLeft, 0);
    EXPECT_EQ(settings.fBNType, 1u);
    SetUpFor(3);
    EXPECT_EQ(settings.fFirstLineIndent, -5.0);
    EXPECT_EQ(settings.fRightToLeft, 1);

    // A request at the last character of the text takes the style one character back; one inside
    // the paragraph has no bullet.
    helper.composeStart = 9;
    // Drops the positions asked for by the earlier requests, so that the first entry belongs to
    // this one.
    helper.styled.stylePositions.clear();
    SetUpFor(0);
    ASSERT_FALSE(helper.styled.stylePositions.empty());
    EXPECT_EQ(helper.styled.stylePositions.front(), 8);
    // The style still asks for bullet type 1, so the 0 comes from the start position alone.
    EXPECT_EQ(settings.fBNType, 0u);
}

TEST_F(Settings, EdgeAlignmentAndTextOptions) {
    helper.options.tableId = 12;
    helper.options.baseSize = 10.0;
    helper.options.option3 = true;
    SetUpFor(0);
    EXPECT_EQ(settings.fEdgeTableId, 12u);
    EXPECT_EQ(settings.fEdgeAlignmentOff, 0);
    EXPECT_EQ(settings.fEdgeBaseSize, 10.0);
    EXPECT_EQ(settings.fTextOption3, 1);
    // A paragraph that ignores edge alignment gets no table, the base size 12.0 and option 3 off,
    // whatever the text options say.
    composition.ignoresEdgeAlignment = true;
    SetUpFor(0);
    EXPECT_EQ(settings.fEdgeTableId, 0u);
    EXPECT_EQ(settings.fEdgeAlignmentOff, 1);
    EXPECT_EQ(settings.fEdgeBaseSize, 12.0);
    EXPECT_EQ(settings.fTextOption3, 0);
    composition.ignoresEdgeAlignment = false;
    // This table id switches the alignment off by itself, as the paragraph no longer ignores it.
    helper.options.tableId = 547;
    SetUpFor(0);
    EXPECT_EQ(settings.fEdgeAlignmentOff, 1);

    // Edge amounts: never asked for a character without a glyph or while switched off.
    FixedEdges edges;
    helper.edges = &edges;
    helper.options.tableId = 12;
    SetUpFor(0);
    // Empties the log after setup, so the check for no calls covers only the request for the
    // missing glyph.
    helper.log.clear();
    EXPECT_EQ(settings.GetEdgeAmount(nullptr, 0xFFFFFFFF, true), 0.0);
    EXPECT_TRUE(helper.log.empty());
    EXPECT_EQ(settings.GetEdgeAmount(nullptr, 7, true), 2.5);
    EXPECT_EQ(settings.GetSide0EdgeAmount(nullptr, 7), 1.5);
    // Switching off one end makes the side 0 amount 0 before the host is asked, so the log still
    // holds just the two lookups made above.
    settings.fEdgeOffEnd = 1;
    EXPECT_EQ(settings.GetSide0EdgeAmount(nullptr, 7), 0.0);
    EXPECT_EQ(Count("GetEdgeAlignment 12"), 2);
    // With no edge alignment object from the host the amount is 0 as well.
    helper.edges = nullptr;
    EXPECT_EQ(settings.GetEdgeAmount(nullptr, 7, true), 0.0);
}

TEST_F(Settings, MissingTextOptionsAndHyphenationFacetLeaveNothingOfThePreviousRequest) {
    helper.options.tableId = 12;
    helper.options.baseSize = 10.0;
    helper.options.option3 = true;
    auto& hyphenation = helper.styled.style.hyphenationFacet;
    hyphenation.mode = 1;
    SetUpFor(0);
    // These checks make sure the first request left values that differ from the defaults, or the
    // second half could pass without resetting anything.
    ASSERT_EQ(settings.fEdgeAlignmentOff, 0);
    ASSERT_EQ(settings.fJustifySplitLines, 0);
    ASSERT_EQ(settings.fHyphenMaxEdge, 3);

    // A helper whose text options are missing and whose every style lacks the hyphenation facet,
    // while the rest still works.
    class Bare : public tqfake::RecordingRecomposeHelper {
    public:
        class NoHyphenation : public tqfake::SettingsStyle {
        public:
            TE::IHyphenationStyle* GetHyphenationStyle() override { return nullptr; }
        };
        class Scanner : public tqfake::StyledScanner {
        public:
            TE::IDrawingStyle* GetDrawingStyle(int32_t, int32_t, int32_t) override { return &bare; }
            NoHyphenation bare;
        };
        TE::ITextOptions* GetTextOptions() override { return nullptr; }
        TE::IComposeScanner* GetComposeScanner() override { return &scanner; }
        Scanner scanner;
    } bare;
    settings.Reset();
    // Set up by hand because SetUpFor works on the fixture's own helper. The same settings object
    // is used again so that leftovers would show.
    settings.SetupForRecompose(&bare, 0);
    EXPECT_EQ(settings.fEdgeTableId, 0u);
    EXPECT_EQ(settings.fEdgeAlignmentOff, 1);
    EXPECT_EQ(settings.fEdgeBaseSize, 12.0);
    EXPECT_EQ(settings.fTextOption3, 0);
    EXPECT_EQ(settings.fJustifySplitLines, 1);
    EXPECT_EQ(settings.fHyphenationMode, 0u);
    EXPECT_EQ(settings.fHyphenMaxEdge, 0);
}

TEST_F(Settings, JapaneseSettingsOnlyForTheJapaneseComposer) {
    auto& style = helper.styled.style;
    style.gridFacet.count = 3;
    style.gridFacet.on = true;
    style.gridFacet.mode = 4;
    style.mojikumiFacet.gridAlignment = 3;
    style.mojikumiFacet.hangingMode = 2;
    style.mojikumiFacet.ideographicSpace = true;
    helper.options.real[0] = 1.5;
    // All the Japanese values are set in the style before this, so the zeros below come from the
    // kind and not from missing input.
    SetUpFor(0);
    EXPECT_EQ(settings.fGridValue, 0);
    EXPECT_EQ(settings.fGridOn, 0);
    EXPECT_EQ(settings.fGridAlignment, 0u);
    EXPECT_EQ(settings.fHangingMode, 0u);
    EXPECT_EQ(settings.fJapaneseOption8, 0.0);
    EXPECT_EQ(settings.fGridSetting3, 4u);  // the grid facet's mode is read for every kind
    EXPECT_EQ(settings.fGridFree, 0);       // a grid count with the grid on
    SetUpFor(1);
    EXPECT_EQ(settings.fGridValue, 3);
    EXPECT_EQ(settings.fGridOn, 1);
    EXPECT_EQ(settings.fGridAlignment, 3u);
    EXPECT_EQ(settings.fHangingMode, 2u);
    EXPECT_EQ(settings.fIdeographicSpaceIsSpace, 1);
    EXPECT_EQ(settings.fJapaneseOption8, 1.5);
    EXPECT_EQ(settings.fParcelMeasure, style.leading);  // the parcel gives no measure
}

TEST_F(Settings, CachedLookupsAreAskedOncePerRequest) {
    SetUpFor(0);
    // Turned on only after setup has finished, yet the getter sees it: the flag is fetched at the
    // first question, not during setup. The second question uses the kept answer.
    helper.paragraphFlag = true;
    EXPECT_TRUE(settings.GetCachedParagraphFlag());
    EXPECT_TRUE(settings.GetCachedParagraphFlag());
    EXPECT_EQ(Count("GetParagraphFlag"), 1);
    SetUpFor(0);
    EXPECT_TRUE(settings.GetCachedParagraphFlag());
    // A new request drops the kept flag, so the running count goes from 1 to 2.
    EXPECT_EQ(Count("GetParagraphFlag"), 2);

    auto& mojikumi = helper.styled.style.mojikumiFacet;
    EXPECT_EQ(settings.GetMojikumiTable(), &mojikumi.table);
    EXPECT_EQ(settings.GetKinsokuTable(), &mojikumi.kinsoku);
    settings.GetMojikumiTable();
    settings.GetKinsokuTable();
    // One query for each of the two tables; the repeated calls add none.
    EXPECT_EQ(mojikumi.tableQueries, 2);
    settings.Reset();
    EXPECT_EQ(settings.GetMojikumiTable(), nullptr);  // nothing cached survives the request

    // The rebuild road has no paragraph flag: false, without a call through a missing helper.
    TQ_Globals rebuild;
    tqfake::RebuildHelper rebuildHelper;
    // Only the rebuild helper is set here, so the flag getter has to notice the missing recompose
    // helper before it calls anything.
    rebuild.fRebuildHelper = &rebuildHelper;
    EXPECT_FALSE(rebuild.GetCachedParagraphFlag());
    TQ_Globals none;
    EXPECT_FALSE(none.GetCachedParagraphFlag());
}

TEST_F(Settings, HyphenationServicesAreCachedByLanguageName) {
    SetUpFor(0);
    NamedLanguage en(u"en"), en2(u"en"), de(u"de");
    settings.GetCachedByString(&en);
    // A different object with the same name finds the kept service, so the count stays 1.
    settings.GetCachedByString(&en2);
    EXPECT_EQ(Count("GetHyphenationServiceForLanguage"), 1);
    settings.GetCachedByString(&de);
    EXPECT_EQ(Count("GetHyphenationServiceForLanguage"), 2);
    // Without a language the default service is asked for, which is logged under another name than
    // the lookups by language.
    settings.GetCachedByString(nullptr);
    EXPECT_EQ(Count("GetHyphenationService"), 1);
    // After a request ends the name stays but the service is asked for again.
    SetUpFor(0);
    // The name still matches, but the service was dropped by the reset, so matching the name alone
    // must not count as a hit.
    settings.GetCachedByString(&de);
    EXPECT_EQ(Count("GetHyphenationServiceForLanguage"), 3);
    // Hyphenation mode 1 always takes the default service and leaves the cache alone.
    helper.styled.style.hyphenationFacet.mode = 1;
    SetUpFor(0);
    settings.GetCachedByString(&de);
    settings.GetCachedByString(&de);
    // One call came from the null language and two from mode 1, which asks each time.
    EXPECT_EQ(Count("GetHyphenationService"), 3);
    EXPECT_EQ(Count("GetHyphenationServiceForLanguage"), 3);
}

TEST_F(Settings, AlignmentOfSplitLineSegments) {
    struct Case {
        bool justifySplit;
        bool rightToLeft;
        uint32_t alignment;
        uint32_t expected[3];
    };
    const Case cases[] = {
        {false, false, 1, {2, 1, 0}}, {true, false, 1, {2, 3, 0}}, {false, true, 1, {0, 1, 2}},
        {true, true, 1, {0, 3, 2}},   {true, false, 0, {3, 3, 0}}, {true, true, 0, {0, 3, 3}},
        {true, false, 2, {2, 3, 3}},  {true, true, 2, {3, 3, 2}},  {false, false, 2, {2, 2, 2}},
        {true, false, 3, {3, 3, 3}},
    };
    for (const Case& c : cases) {
        // Written straight into the fields, since the answer depends only on these two and the
        // arguments. For alignment 1 the outer segments turn to 2 and 0, mirrored for right to
        // left, and the middle one keeps 1, or gets 3 when split lines are justified.
        settings.fJustifySplitLines = c.justifySplit;
        settings.fRightToLeft = c.rightToLeft;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(settings.AlignmentForItem(3, i, c.alignment), c.expected[i])
                << c.justifySplit << c.rightToLeft << " alignment " << c.alignment << " segment " << i;
        }
        // A line of one segment is not split, so it keeps the paragraph's alignment whatever the
        // two flags are.
        EXPECT_EQ(settings.AlignmentForItem(1, 0, c.alignment), c.alignment);
    }
}

TEST_F(Settings, FullWidthFormsAreLeftToAFontWithFwidWhenTheParagraphAsksForIt) {
    class FwidStyle : public tqfake::SettingsStyle {
    public:
        TE::IFont* GetFont() override { return &font; }
        tqfake::Font font;
    } style;
    const uint32_t fwid = TE::FeatureTag("fwid"), dflt = TE::FeatureTag("dflt");
    settings.fFullWidthForms = 0;
    EXPECT_FALSE(settings.UseFullWidthForms(&style));
    settings.fFullWidthForms = 1;
    EXPECT_TRUE(settings.UseFullWidthForms(nullptr));
    EXPECT_TRUE(settings.UseFullWidthForms(&style));
    // The paragraph now asks for the feature, but that is not enough: the font must support it
    // before the composer may leave the work to it.
    style.compositionFacet.features = {fwid};
    EXPECT_TRUE(settings.UseFullWidthForms(&style));  // the font lacks it
    // Only 'fwid' asked for any script in the default language system counts: the high-byte-first
    // tag, or the language passed as the script, finds nothing.
    const uint32_t highFirst = ('f' << 24) | ('w' << 16) | ('i' << 8) | 'd';
    // Each entry is wrong in one part only, in the order feature, script, language, so each part
    // of the lookup is checked by itself.
    for (tqfake::Font::FeatureSupport wrong : {tqfake::Font::FeatureSupport{highFirst, 0, dflt},
                                               tqfake::Font::FeatureSupport{fwid, dflt, 0},
                                               tqfake::Font::FeatureSupport{fwid, 0, 0}}) {
        style.font.supportedFeatures = {wrong};
        EXPECT_TRUE(settings.UseFullWidthForms(&style)) << wrong.feature << " " << wrong.script;
    }
    style.font.supportedFeatures = {{fwid, 0, dflt}};
    EXPECT_FALSE(settings.UseFullWidthForms(&style));  // the font does the work
    // The font still supports the right tag here, so only the byte order in the paragraph's list
    // makes the answer true again.
    style.compositionFacet.features = {highFirst};
    EXPECT_TRUE(settings.UseFullWidthForms(&style));  // the paragraph's list holds memory-order tags
}

namespace {

// Host bidi services for the test: class 9 for digits, 1 otherwise; levels 0 for all.
bool TestClass(uint32_t c, TE::ILanguage*, uint16_t* cls) {
    *cls = (c >= '0' && c <= '9') ? 9 : 1;
    return true;
}
// Counts over the whole test program, so tests compare it with a value saved beforehand.
int gResolved = 0;
// Leaves the output array untouched and sets only the levels.
bool TestResolve(uint8_t, const int16_t*, uint8_t* levels, int16_t*, int32_t n, const uint16_t*) {
    ++gResolved;
    for (int32_t i = 0; i < n; ++i) levels[i] = 0;
    return true;
}

}  // namespace

TEST_F(Settings, BidiPassOfTheComplexScriptComposer) {
    TQ_Globals::Services services;
    services.characterClass = &TestClass;
    services.resolveDirections = &TestResolve;
    const tqtest::ServicesScope installed(services);
    // Mixes letters and digits with control characters. The service gives the controls class 1
    // like letters, so the 16 expected for them is put in by the composer.
    helper.styled.text = {'a', '1', 0x09, 'b', 0x0D, '2', 0x07, 0x16, 0x17, 0x08};
    helper.paragraphLength = 10;
    auto& yv = helper.styled.style.yvFacet;
    // With this digit setting the class 9 that the service returns for digits becomes 12.
    yv.digits = 3;
    SetUpFor(3);
    EXPECT_EQ(settings.fBidiStart, 0);
    const int16_t expected[] = {1, 12, 16, 1, 16, 12, 16, 16, 16, 16};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(settings.fBidiClasses[i], expected[i]) << i;
    // A direction override gives every character its class, the controls keep theirs.
    yv.direction = 2;
    SetUpFor(3);
    const int16_t overridden[] = {4, 4, 16, 4, 16, 4, 16, 16, 16, 16};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(settings.fBidiClasses[i], overridden[i]) << i;
    // The same request again reuses the levels.
    const int resolved = gResolved;
    // No Reset comes before this setup: the request is the same, so the levels already held are
    // used and the resolver is not called.
    settings.fBidiRequest = 0;
    settings.SetupForRecompose(&helper, 3);
    EXPECT_EQ(gResolved, resolved);

    // Chunks that give out before the paragraph ends, and a paragraph the buffers cannot take,
    // leave the paragraph in its own direction without writing past a buffer.
    helper.styled.text.resize(4);
    // Only 4 characters are left while the paragraph still claims 10. The start of -1 marks that
    // there are no levels to use.
    SetUpFor(3);
    EXPECT_EQ(settings.fBidiStart, -1);
    // A length close to the largest 32-bit integer, which must be refused before anything is sized
    // or filled from it. The count at the end shows that the resolver was not called for either
    // case.
    helper.paragraphLength = 0x7FFFFFF0;
    SetUpFor(3);
    EXPECT_EQ(settings.fBidiStart, -1);
    EXPECT_EQ(gResolved, resolved);
}

namespace {

// Levels that show what they were resolved from: the class, plus one in a right-to-left paragraph.
int gLevelsResolved = 0;
// The output array gets the negated class, so a test can tell whether it was restored along with
// the levels. A digit of class 9 gives level 9, or 10 from right to left, and output -9.
bool LevelsFromClasses(uint8_t rightToLeft, const int16_t* classes, uint8_t* levels, int16_t* out, int32_t n,
                       const uint16_t*) {
    ++gLevelsResolved;
    for (int32_t i = 0; i < n; ++i) {
        levels[i] = static_cast<uint8_t>(classes[i] + rightToLeft);
        out[i] = static_cast<int16_t>(-classes[i]);
    }
    return true;
}

}  // namespace

// Every line of a paragraph sets the settings up again (after a Reset, or in a new composer for
// each rebuilt line): the paragraph is resolved once while its text stays as it was.
TEST_F(Settings, LevelsAreResolvedOncePerParagraphText) {
    TQ_Globals::Services services;
    services.characterClass = &TestClass;
    services.resolveDirections = &LevelsFromClasses;
    const tqtest::ServicesScope installed(services);
    helper.styled.text = {'a', '1', ' ', 'b', '2', 0x0D};
    helper.paragraphLength = 6;
    // Copies the six levels out, because the next setup may change the buffer they are in.
    const auto levels = [](const TQ_Globals& g) { return std::vector<uint8_t>(g.fBidiLevels.Data(), g.fBidiLevels.Data() + 6); };

    SetUpFor(3);
    ASSERT_EQ(settings.fBidiStart, 0);
    const std::vector<uint8_t> first = levels(settings);
    EXPECT_EQ(first, (std::vector<uint8_t>{1, 9, 1, 1, 9, 16}));
    EXPECT_EQ(gLevelsResolved, 1);
    helper.composeStart = 3;  // the second line
    // This setup begins with a Reset, so equal levels without another call mean the result is kept
    // outside the request's own state.
    SetUpFor(3);
    EXPECT_EQ(gLevelsResolved, 1);
    EXPECT_EQ(levels(settings), first);
    // The resolver's second output has to come back too, not only the levels: position 1 is a
    // digit, so it is -9.
    EXPECT_EQ(settings.fBidiResolverOut[1], -9);
    {
        TQ_LinebreakGlobals another;  // a composer of its own, as a rebuilt line has
        // A new object has not been through SetUpFor, so the request position is given by hand.
        another.fBidiRequest = 0;
        another.SetupForRecompose(&helper, 3);
        EXPECT_EQ(gLevelsResolved, 1);
        EXPECT_EQ(another.fBidiStart, 0);
        EXPECT_EQ(levels(another), first);
    }

    // An edit at the same place and length, another paragraph direction, and another resolver
    // are each resolved anew.
    helper.styled.text[3] = '7';
    // Neither the start nor the length changed, so only a comparison of the content can notice the
    // edit. Position 3 turns from 1 to 9.
    SetUpFor(3);
    EXPECT_EQ(gLevelsResolved, 2);
    EXPECT_EQ(levels(settings), (std::vector<uint8_t>{1, 9, 1, 9, 9, 16}));
    composition.rightToLeft = true;
    // The characters are the same, but every level goes up by one with the direction, so the
    // direction must take part in the comparison.
    SetUpFor(3);
    EXPECT_EQ(gLevelsResolved, 3);
    EXPECT_EQ(levels(settings), (std::vector<uint8_t>{2, 10, 2, 10, 10, 17}));
    services.resolveDirections = &TestResolve;
    {
        const tqtest::ServicesScope other(services);
        const int before = gResolved;
        // Text and direction match the last request; only the resolver differs. Old levels would
        // still read 2, 10 and so on, while this resolver gives 0 everywhere.
        SetUpFor(3);
        EXPECT_EQ(gResolved, before + 1);
        EXPECT_EQ(levels(settings), std::vector<uint8_t>(6, 0));
    }
}

TEST_F(Settings, SplitRunsByFullWidthClass) {
    TQ_Globals::Services services;
    // Counts everything from U+3000 up as full width, which takes in the two kana below.
    services.isFullWidth = [](uint32_t c, int32_t, bool, bool) { return c >= 0x3000; };
    const tqtest::ServicesScope installed(services);
    tqfake::SettingsStyle style;
    std::vector<TextRun> runs = {TextRun(&style)};
    // Marks the run as still to be decided. The split replaces this flag: the kana run gets
    // kUpright and the Latin runs get none.
    runs[0].fFlags = TextRun::kUprightRoman;
    // One run over five characters becomes three, of 2, 2 and 1, because the class changes before
    // and after the kana.
    settings.SplitRunsByClass(runs, TE::UTF16String(u"ab\u3042\u3044c"), true, false, true);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].fCharCount, 2);
    EXPECT_EQ(runs[1].fCharCount, 2);
    EXPECT_EQ(runs[2].fCharCount, 1);
    EXPECT_EQ(runs[0].fFlags, 0u);
    EXPECT_EQ(runs[1].fFlags, TextRun::kUpright);
    EXPECT_EQ(runs[2].fFlags, 0u);

    // Two runs over one character: the bullet run alone; over no text nothing is read.
    std::vector<TextRun> two = {TextRun(&style), TextRun(&style)};
    settings.SplitRunsByClass(two, TE::UTF16String(u"x"), true, false, true);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].fCharCount, 1);
    std::vector<TextRun> empty = {TextRun(&style), TextRun(&style)};
    // An empty string has no first character to classify, so this has to end before any is read;
    // one run still remains.
    settings.SplitRunsByClass(empty, TE::UTF16String(), true, false, true);
    EXPECT_EQ(empty.size(), 1u);
}

TEST_F(Settings, TheDocumentsComposePreference) {
    host::SessionScope session;
    const auto resolver = tqfake::InstallStoryResolver();
    host::DataBase database;
    helper.styled.story = UIDRef(&database, 5);
    // The database has no stored preference yet, so the setting reads 0.
    SetUpFor(0);
    EXPECT_EQ(settings.fDocumentPreference, 0);
    InterfacePtr<IComposePreference> preference(
        static_cast<IComposePreference*>(database.QueryPreferences(IID_ICOMPOSEPREFERENCE)));
    // Stops the test here if the preference could not be had, since the next line uses the
    // pointer.
    ASSERT_TRUE(preference);
    preference->SetValue(1);
    // The value is copied during setup, so a change in the document needs a new request to be
    // seen.
    SetUpFor(0);
    EXPECT_EQ(settings.fDocumentPreference, 1);
    helper.styled.story = UIDRef();  // a story the bridge cannot name has no document
    SetUpFor(0);
    EXPECT_EQ(settings.fDocumentPreference, 0);
}

namespace {
// Supplies a wax line whose carried state the test can choose before the settings are made.
class CarriedLineRebuild : public tqfake::RebuildHelper {
public:
    TE::IWaxLine* GetWaxLine() override { return &line; }
    tqfake::MemoryWaxLine line;
};
// Starts at a value that neither expected mode uses, so a call that was not made can be told from
// one that set 0 or 1.
uint32_t gEngineMode = 99;
}  // namespace

TEST(SettingsOfARebuild, TheShapingInstanceTakesItsModeFromTheRebuiltLine) {
    // A rebuild composer is new for every line, so its instance is always made by this Setup.
    TQ_Globals::Services services;
    // The settings only pass the instance around, so a heap integer stands in for it. The deleter
    // casts it back to the type it was created with, which delete requires.
    services.makeShapingInstance = [] {
        return std::shared_ptr<NQQeltoInstanceTE>(reinterpret_cast<NQQeltoInstanceTE*>(new int(0)),
                                                  [](NQQeltoInstanceTE* p) { delete reinterpret_cast<int*>(p); });
    };
    services.setEngineMode = [](NQQeltoInstanceTE&, uint32_t mode) { gEngineMode = mode; };
    const tqtest::ServicesScope installed(services);
    for (const uint8_t carried : {uint8_t{1}, uint8_t{0}}) {
        CarriedLineRebuild helper;
        helper.line.carriedState = carried;
        // Made anew for each pass so that no instance from the pass before is reused and the mode
        // has to be set again.
        TQ_Globals settings;
        gEngineMode = 99;
        settings.Setup(&helper, 3);
        ASSERT_TRUE(settings.fShapingInstance);
        // The mode is the inverse of the line's carried state: 1 gives 0, and 0 gives 1.
        EXPECT_EQ(gEngineMode, carried ? 0u : 1u) << int(carried);
    }
    // The recompose road leaves the mode alone.
    tqfake::RecordingRecomposeHelper recompose;
    TQ_LinebreakGlobals settings;
    gEngineMode = 99;
    // Uses the same kind as the rebuild above, so the untouched 99 is due to the road taken and
    // not to the kind.
    settings.SetupForRecompose(&recompose, 3);
    EXPECT_EQ(gEngineMode, 99u);
}

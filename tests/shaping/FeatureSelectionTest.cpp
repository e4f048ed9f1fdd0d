// The feature-range list's merge modes, the selection of substitution and positioning features,
// and the Arabic joining forms.

#include "shaping/LayoutFixture.h"

#include "shaping/FeatureRangeList.h"

namespace {

using layouttest::LayoutOverHost;
using layouttest::TextAttributes;

constexpr uint32_t Tag(const char (&s)[5]) { return FeatureRangeList::Tag(s); }
constexpr uint32_t kOn = FeatureRangeList::kEngineSelected;

struct Entry {
    uint32_t tag;
    int64_t start, end;
    friend bool operator==(const Entry&, const Entry&) = default;
};

std::vector<Entry> Entries(const FeatureRangeList& list) {
    std::vector<Entry> out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back({list.TagAt(i), list.StartAt(i), list.EndAt(i)});
    return out;
}

std::vector<Entry> EntriesOf(const FeatureRangeList& list, uint32_t tag) {
    std::vector<Entry> out;
    for (const Entry& e : Entries(list))
        if (e.tag == tag) out.push_back(e);
    return out;
}

TEST(FeatureRangeList, TagsHoldTheirCharactersInMemoryOrder) {
    const uint32_t liga = Tag("liga");
    const auto* bytes = reinterpret_cast<const unsigned char*>(&liga);
    EXPECT_EQ(std::string(bytes, bytes + 4), "liga");
}

// Two runs of glyphs 0..4 and 5..9 added in each mode: mode 1 stores one past the run and runs on,
// mode 2 runs on inclusively, mode 0 keeps the two apart.
TEST(FeatureRangeList, EachMergeModeOverTwoRuns) {
    struct Case {
        int32_t mode;
        std::vector<Entry> expected;
    };
    const uint32_t kern = Tag("kern");
    const Case cases[] = {{FeatureRangeList::kContinueOnePast, {{kern, 0, 10}}},
                          {FeatureRangeList::kContinueInclusive, {{kern, 0, 9}}},
                          {FeatureRangeList::kKeepApart, {{kern, 0, 4}, {kern, 5, 9}}}};
    for (const Case& c : cases) {
        FeatureRangeList list;
        list.Add(kern, 0, 4, c.mode, kOn);
        if (c.mode == FeatureRangeList::kContinueOnePast) {
            EXPECT_EQ(list.EndAt(0), 5);
        }
        list.Add(kern, 5, 9, c.mode, kOn);
        EXPECT_EQ(Entries(list), c.expected) << c.mode;
    }
    // Another value, or a gap, starts an entry of its own; an empty range adds nothing.
    FeatureRangeList list;
    list.Add(kern, 0, 4, FeatureRangeList::kContinueInclusive, kOn);
    list.Add(kern, 5, 9, FeatureRangeList::kContinueInclusive, 1);
    list.Add(kern, 12, 13, FeatureRangeList::kContinueInclusive, kOn);
    list.Add(kern, 3, 2, FeatureRangeList::kKeepApart, kOn);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Find(kern, 1), 1);
    EXPECT_EQ(list.Find(Tag("liga"), 0), -1);
}

TEST(FeatureRangeList, SortedInsertionsKeepStartsAscending) {
    FeatureRangeList list;
    const uint32_t a = Tag("init"), b = Tag("fina"), apf = Tag("_APF");
    list.Add(apf, 0, 9, FeatureRangeList::kKeepApart, kOn);
    list.Add(Tag("liga"), 0, 9, FeatureRangeList::kKeepApart, kOn);
    list.SetAt(0, &a, 2, 2, kOn);  // another start: moved to its place
    int32_t hint = 0;
    list.InsertSorted(&hint, &b, 5, 5, kOn);
    EXPECT_EQ(hint, 2);
    EXPECT_EQ(Entries(list), (std::vector<Entry>{{Tag("liga"), 0, 9}, {a, 2, 2}, {b, 5, 5}}));
    list.SetAt(2, &a, 5, 6, kOn);  // same start: in place
    EXPECT_EQ(Entries(list).back(), (Entry{a, 5, 6}));
}

TEST_F(LayoutOverHost, LigaturesRunOnAcrossRunsUnlessTheBoundaryIsKerned) {
    const uint32_t liga = Tag("liga");
    for (double kerning : {0.0, 0.1}) {
        TextAttributes first = Serif();
        first.kerning = kerning;
        TextAttributes second = Serif();
        second.pointSize = 13.0;
        TE::IDrawingStyle* a = Style(first);
        TE::IDrawingStyle* b = Style(second);
        FeatureRangeList list;
        TQ_GlyphLayout::SelectSubstitutionFeatures(&globals, false, 0, 3, a, a, &list, false, false);
        TQ_GlyphLayout::SelectSubstitutionFeatures(&globals, false, 3, 4, b, a, &list, false, false);
        const auto entries = EntriesOf(list, liga);
        const std::vector<Entry> together{{liga, 0, 6}}, apart{{liga, 0, 2}, {liga, 3, 6}};
        EXPECT_EQ(entries, kerning == 0.0 ? together : apart);
    }
    // On the retry of a rebuilt line only tate-chu-yoko runs keep their ligatures.
    TE::IDrawingStyle* style = Style(Serif());
    globals.fInRebuildPass = 1;
    FeatureRangeList list;
    TQ_GlyphLayout::SelectSubstitutionFeatures(&globals, false, 0, 3, style, style, &list, false, false);
    EXPECT_FALSE(list.Contains(liga));
    TQ_GlyphLayout::SelectSubstitutionFeatures(&globals, false, 0, 3, style, style, &list, false, true);
    EXPECT_TRUE(list.Contains(liga));
    globals.fInRebuildPass = 0;
}

TEST_F(LayoutOverHost, AllCapsAsksForCaseInEachSelection) {
    TextAttributes v = Serif();
    v.capitalization = 2;
    v.kerningMethod = 15972;
    TE::IDrawingStyle* style = Style(v);
    const uint32_t tag = Tag("case");
    const uint32_t dflt = Tag("dflt");
    const bool supported = style->GetFont()->SupportsFeature(&tag, nullptr, &dflt);
    FeatureRangeList substitution;
    TQ_GlyphLayout::SelectSubstitutionFeatures(&globals, false, 0, 2, style, style, &substitution, false, false);
    EXPECT_EQ(substitution.Contains(tag), supported);

    // Positioning asks for it always, and for "cpsp" without asking the font under font kerning.
    std::vector<ShapedGlyph> glyphs(2);
    double pen[2] = {20.0, 0.0};
    glyphs[1].x = 10.0f;
    FeatureRangeList positioning;
    bool fontKerning = false;
    TQ_GlyphLayout::SelectRunFeaturesAndTrack(&layout, glyphs.data(), 2, 0, 0, false, style, false, &fontKerning,
                                              TQ_GlyphLayout::kNoGlyph, nullptr, false, false, &positioning, pen);
    EXPECT_TRUE(positioning.Contains(tag));
    EXPECT_TRUE(positioning.Contains(Tag("cpsp")));
    EXPECT_TRUE(fontKerning);
    EXPECT_EQ(EntriesOf(positioning, Tag("kern")), (std::vector<Entry>{{Tag("kern"), 0, 2}}));
}

// Joining forms by each letter's joining type: dual-joining letters take all four forms, a
// right-joining letter (alef, dal, reh, waw) ends the join, and letters of other scripts join
// nothing.
TEST_F(LayoutOverHost, ArabicJoiningFollowsTheJoiningTypes) {
    const uint32_t isol = Tag("isol"), init = Tag("init"), medi = Tag("medi"), fina = Tag("fina");
    struct Case {
        std::u16string text;
        std::vector<Entry> forms;
    };
    const Case cases[] = {
        {u" \u0628 ", {{isol, 1, 1}}},                                         // a lone beh
        {u"\u0628\u062A\u062B", {{init, 0, 0}, {medi, 1, 1}, {fina, 2, 2}}},   // beh teh theh
        {u"\u0628\u062A\u062B\u062C", {{init, 0, 0}, {medi, 1, 2}, {fina, 3, 3}}},
        {u"\u0628\u0627\u062A", {{init, 0, 0}, {fina, 1, 1}, {isol, 2, 2}}},   // beh alef teh
        {u"\u0628\u062F", {{init, 0, 0}, {fina, 1, 1}}},                       // beh dal
        {u"a\u0628b", {{isol, 1, 1}}},                                         // Latin beside it
        {u"\u0628\u200D\u062A", {{init, 0, 0}, {fina, 2, 2}}},                 // through a joiner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forms.size());
        layout.fText = TE::UTF16String(std::u16string_view(c.text));
        FeatureRangeList list;
        list.Add(Tag("_APF"), 0, static_cast<int32_t>(c.text.size()) - 1, FeatureRangeList::kKeepApart, kOn);
        layout.ApplyArabicJoining(&list, 0);
        EXPECT_EQ(Entries(list), c.forms);
    }
}

}  // namespace

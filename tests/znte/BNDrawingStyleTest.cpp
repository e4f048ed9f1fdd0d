// Bullets-and-numbering drawing styles over the host's attribute objects: the runs that set the
// generated text, the features they leave out, the bullet font and glyph, and the text itself.
#include "znte/ZNTEBNDrawingStyle.h"

#include "IComposeScanner.h"
#include "IDataBase.h"
#include "attributes/AttributeSet.h"
#include "core/Session.h"
#include "fonts/HostFonts.h"
#include "layout/Document.h"
#include "node/TextRun.h"
#include "support/AssertionCapture.h"
#include "znte/ZNTEComposeScanner.h"
#include "znte/ZNTEDrawingStyle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::attributes::AttributeSet;
using host::attributes::TextAttributes;

// The first character goes into the lowest byte, so "liga" becomes 0x6167696C. The feature lists
// below are filled and compared with tags in this byte order.
constexpr uint32_t Tag(const char (&t)[5]) {
    return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
           uint32_t(uint8_t(t[3])) << 24;
}

// Counts references and answers its own interface, for the test's host objects.
template <class I>
struct Counted : I {
    // Starts at one for the test's own hold. Release only counts and never deletes, so these
    // objects can live on the stack or as members, and a test can read the balance afterwards.
    int refs = 1;
    // Answers the interface's default ID and IID_IBOSS, adding a reference for the caller. Any
    // other ID gives null and leaves the count alone.
    IVXUnknown* QueryInterface(VXInterfaceID iid) override {
        if (iid != I::kDefaultIID && iid != IID_IBOSS) return nullptr;
        ++refs;
        return this;
    }
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
};

// An attribute of the generated text that sets the point size when it applies itself.
struct SizeAttribute : Counted<IApplyAttribute> {
    int16_t on = 1;
    int32_t kind = 1;
    double size = 20.0;
    int16_t GetSwitch() const override { return on; }
    int32_t GetKind() const override { return kind; }
    // Writes straight into the target's values, so the effect shows in the host attributes of the
    // run. Without a composition, or with a target that is no AttributeSet, nothing changes.
    void ApplyTo(ICompositionAttributes* composition, IVXUnknown* target) override {
        if (AttributeSet* a = AttributeSet::From(target); a && composition) a->Values().pointSize = size;
    }
};

struct GeneratedTextAttributes : Counted<IAttributeSource> {
    std::vector<SizeAttribute*> attributes;
    int32_t askedAt = -1;
    // Hands over every attribute whatever its switch or kind, so leaving some out is up to the
    // code that receives the list. The position is kept so that a test can check where it was
    // asked.
    void FillGeneratedTextAttributes(int32_t position, AttributeBossList& out) override {
        askedAt = position;
        for (SizeAttribute* a : attributes) out.Add(1, a);
    }
};

struct TextModel : Counted<ITextModel> {
    GeneratedTextAttributes source;
    int32_t GetLength() const override { return 0; }
    // The source is reached only through the paragraph attribute strand; every other strand is
    // absent. The reference goes to the source, not to the model.
    IVXUnknown* QueryStrand(VXClassID strandClass, VXInterfaceID iid) override {
        return strandClass == kParagraphAttributeStrandClass ? source.QueryInterface(iid) : nullptr;
    }
    uint32_t* GetKey(uint32_t* out) const override { return out; }
    void InsertOwnedItem(const OwnedItemInfo&) override {}
};

// A story of paragraphs, each with its own attribute object; characters take their paragraph's.
struct HostScanner final : Counted<::IComposeScanner> {
    TextModel model;
    // The text model is a separate object with its own count, so its ID is passed on before the
    // scanner's own interfaces are tried.
    IVXUnknown* QueryInterface(VXInterfaceID iid) override {
        if (iid == IID_ITEXTMODEL) return model.QueryInterface(iid);
        return Counted<::IComposeScanner>::QueryInterface(iid);
    }
    std::u16string text;
    std::vector<std::pair<int32_t, AttributeSet*>> paragraphs;  // start, attributes

    // Gives back one reference for each attribute object that AddParagraph created.
    ~HostScanner() {
        for (auto& p : paragraphs) p.second->Release();
    }
    // A paragraph starts where the text ends so far, and its closing return counts as a character:
    // "one", "two", "plain" and "again" start at 0, 4, 8 and 14. The tests' positions depend on
    // this.
    void AddParagraph(const std::u16string& body, const TextAttributes& values, IDataBase* database = nullptr) {
        paragraphs.push_back({static_cast<int32_t>(text.size()), AttributeSet::Create(values, database)});
        text += body + u"\r";
    }
    // Paragraphs are stored in rising order of their start, so the last one starting at or before
    // the position owns it: with starts 0, 4 and 8, position 5 belongs to the second. Negative
    // positions and those at or past the end of the text have no style.
    IVXUnknown* GetDrawingStyle(int32_t pos, int32_t, int32_t) override {
        if (pos < 0 || pos >= static_cast<int32_t>(text.size())) return nullptr;
        AttributeSet* found = nullptr;
        for (auto& p : paragraphs)
            if (p.first <= pos) found = p.second;
        return found ? found->AsUnknown() : nullptr;
    }
    IVXUnknown* GetRunDrawingStyle(int32_t pos, int32_t a) override { return GetDrawingStyle(pos, a, 0); }
    // The chunk reaches from the position to the end of the whole story, across paragraph ends. A
    // position outside the text gives an empty chunk and a count of 0. The pointers lead into the
    // text itself, so adding a paragraph can invalidate them.
    TextChunk GetTextChunk(int32_t pos, bool, int32_t* count) override {
        TextChunk chunk;
        const int32_t n = pos >= 0 && pos < static_cast<int32_t>(text.size()) ? static_cast<int32_t>(text.size()) - pos : 0;
        if (n) {
            chunk.begin = text.data() + pos;
            chunk.end = chunk.begin + n;
        }
        if (count) *count = n;
        return chunk;
    }
    void BeginParagraph() override {}
    void EndParagraph() override {}
    void PrepareAccess() override {}
    void GetStyleRuns(std::vector<LineStyleRunData>&, int32_t, uint64_t) override {}
    IVXUnknown* GetAttributeRun(int32_t, int32_t, VXClassID, int32_t*, int32_t) override { return nullptr; }
};

struct KeepsValues : Counted<IBoolAttribute> {
    bool16 value = 0;
    // Replaces the inherited check so that this attribute is found under the font values ID alone;
    // even IID_IBOSS is refused.
    IVXUnknown* QueryInterface(VXInterfaceID iid) override {
        if (iid != IID_IFONTVALUESATTRIBUTE) return nullptr;
        ++refs;
        return this;
    }
    bool16 Get() const override { return value; }
};

// A document whose root answers the style manager; its character style 7 sets the point size.
struct StyleDocument : IDataBase {
    struct Manager : Counted<IStyleManager> {
        bool hasOwnAttributes = true;
        KeepsValues keeps;
        // Style 7 is the only one that changes the target; other ids leave it as it was.
        void ApplyCharStyle(IVXUnknown* target, const VXCharStyleRecord& style, int32_t) override {
            if (AttributeSet* a = AttributeSet::From(target); a && style.id == 7) a->Values().pointSize = 9.0;
        }
        // Each call makes a new list and keeps no pointer to it. Its single entry has the value 0,
        // meaning the font's value list is not kept. Clearing hasOwnAttributes gives null instead,
        // for the case of a missing list.
        AttributeBossList* NewStyleAttributes(const VXCharStyleRecord&) override {
            if (!hasOwnAttributes) return nullptr;
            auto* list = new AttributeBossList;
            list->Add(kFontValuesAttributeClass, &keeps);
            return list;
        }
    } manager;
    VXUID GetRootUID() const override { return 1; }
    IVXUnknown* Instantiate(VXUID uid, VXInterfaceID iid) override {
        return uid == 1 ? manager.QueryInterface(iid) : nullptr;
    }
    IVXUnknown* NewObject(VXClassID, VXInterfaceID) override { return nullptr; }
};

// Five features, of which 'aalt', 'fwid' and 'nlck' are the ones that generated text must not
// carry.
TextAttributes Numbered() {
    TextAttributes v;
    v.bulletNumberType = 2;
    v.features = {{Tag("aalt"), 1}, {Tag("liga"), 1}, {Tag("fwid"), 1}, {Tag("nlck"), 1}, {Tag("kern"), 1}};
    return v;
}

// Representation 2 takes the value as a glyph number, 0x33; the others used here store the
// character U+2022. The bullet's font values differ from the paragraph's empty list, so a test can
// tell which of them a run received.
TextAttributes Bulleted(int32_t representation) {
    TextAttributes v;
    v.bulletNumberType = 1;
    v.bulletRepresentation = representation;
    v.bulletValue = representation == 2 ? 0x33 : 0x2022;
    v.bulletFontStyle = "Bold";
    v.bulletFontValues = {0x10000, 0x20000};
    return v;
}

class BNDrawingStyle : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        scanner = new HostScanner;
    }
    // The adapter works over the scanner, so it is deleted first. A test that never called
    // Scanner() leaves it null, which delete accepts.
    void TearDown() override {
        delete adapter;
        delete scanner;
        AssertionCapture::TearDown();
    }
    // Made on first use and then kept for the whole test, so each build and text request goes
    // through the same adapter, also after more paragraphs are added.
    ZNTE_ComposeScanner& Scanner() {
        if (!adapter) adapter = new ZNTE_ComposeScanner(scanner);
        return *adapter;
    }
    // Null when the position has no style. TextAt uses the result unchecked, so it must be given a
    // position inside the text.
    TE::IBNDrawingStyle* FacetAt(int32_t pos) {
        TE::IDrawingStyle* style = Scanner().GetDrawingStyle(pos, 0, 0);
        return style ? style->GetBNDrawingStyle() : nullptr;
    }
    std::u16string TextAt(int32_t pos) {
        TE::UTF16String out;
        FacetAt(pos)->GetBNText(out, &Scanner(), static_cast<uint32_t>(pos));
        return std::u16string(out.Units().begin(), out.Units().end());
    }
    // Goes from the run's engine style back to the host attributes behind it, where the tests read
    // what the build has set.
    static AttributeSet* HostOf(const TextRun& run) { return AttributeSet::From(ZNTE_HostStyleOf(run.fStyle)); }

    host::SessionScope session;
    host::Document document{"styles"};  // the stand-in's own character styles
    HostScanner* scanner = nullptr;
    ZNTE_ComposeScanner* adapter = nullptr;
};

}  // namespace

TEST_F(BNDrawingStyle, NumberingGivesOneRunWithoutTheExcludedFeatures) {
    scanner->AddParagraph(u"one", Numbered());
    scanner->AddParagraph(u"two", Numbered());
    scanner->AddParagraph(u"plain", TextAttributes{});
    scanner->AddParagraph(u"again", Numbered());
    TE::IBNDrawingStyle* bn = FacetAt(0);
    ASSERT_NE(bn, nullptr);
    EXPECT_EQ(bn->GetBNType(), 2u);
    std::vector<TextRun> runs;
    bn->BuildBNDrawingStyles(&Scanner(), 0, runs);
    ASSERT_EQ(runs.size(), 1u);
    AttributeSet* host = HostOf(runs[0]);
    ASSERT_NE(host, nullptr);
    const auto& features = host->Values().features;
    ASSERT_EQ(features.size(), 2u);  // 'liga' and 'kern' stay
    EXPECT_EQ(features[0].first, Tag("liga"));
    EXPECT_EQ(features[1].first, Tag("kern"));
    EXPECT_FALSE(host->Values().useMojikumiTable);
    // The paragraph's own attributes are untouched: the runs use clones.
    EXPECT_EQ(AttributeSet::From(scanner->GetDrawingStyle(0, 0, 0))->Values().features.size(), 5u);

    // The number counts the numbered paragraphs in a row up to the position: the second, starting
    // at 4, is 2, while the plain one at 8 has no text at all.
    EXPECT_EQ(TextAt(0), u"1.\t");
    EXPECT_EQ(TextAt(4), u"2.\t");
    EXPECT_EQ(TextAt(8), u"");
    EXPECT_EQ(TextAt(14), u"1.\t");  // a plain paragraph ends the list
    EXPECT_EQ(FacetAt(8)->GetBNType(), 0u);
}

TEST_F(BNDrawingStyle, BulletsGiveTheBulletFontRunThenThePlainOne) {
    TextAttributes values = Bulleted(1);
    // The paragraph stores a family ID, not a name. The check below stops the test if the host has
    // no such font, as the run's family could not be compared then.
    values.bulletFontFamily = host::fonts::FontFamilies()->GetFamilyIDByName(VXString("DejaVu Serif"));
    ASSERT_NE(values.bulletFontFamily, 0u);
    scanner->AddParagraph(u"item", values);
    std::vector<TextRun> runs;
    FacetAt(0)->BuildBNDrawingStyles(&Scanner(), 0, runs);
    ASSERT_EQ(runs.size(), 2u);
    AttributeSet* bullet = HostOf(runs[0]);
    AttributeSet* rest = HostOf(runs[1]);
    ASSERT_TRUE(bullet && rest);
    EXPECT_EQ(bullet->Values().fontFamily, "DejaVu Serif");
    EXPECT_EQ(bullet->Values().fontStyle, "Bold");
    EXPECT_EQ(bullet->Values().fontValues, (std::vector<uint32_t>{0x10000, 0x20000}));
    // The second run keeps the paragraph's own family and its empty value list; the bullet font
    // must not spill over into it.
    EXPECT_EQ(rest->Values().fontFamily, "DejaVu Sans");
    EXPECT_TRUE(rest->Values().fontValues.empty());
    EXPECT_EQ(TextAt(0), u"\u2022\t");
}

TEST_F(BNDrawingStyle, ABulletGlyphIsSetThroughThePlaceholder) {
    scanner->AddParagraph(u"item", Bulleted(2));
    std::vector<TextRun> runs;
    FacetAt(0)->BuildBNDrawingStyles(&Scanner(), 0, runs);
    ASSERT_EQ(runs.size(), 2u);
    // The glyph number travels on the style of the first run, while the text holds only U+001A in
    // its place, followed by the tab.
    EXPECT_EQ(runs[0].fStyle->GetSpecialGlyph(), 0x33u);
    EXPECT_EQ(TextAt(0), u"\u001A\t");

    // Without a bullet representation the text is set in one run.
    scanner->AddParagraph(u"none", Bulleted(0));
    // Emptied so that the count covers this build alone. Position 6 is the second character of
    // "none", which starts at 5, so a position within a paragraph serves as well as its start.
    runs.clear();
    FacetAt(6)->BuildBNDrawingStyles(&Scanner(), 6, runs);
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(BNDrawingStyle, CharacterStyleAndAMissingStyleList) {
    // Hides the fixture's document of the same name, so that the style manager is the hand-made
    // one and its list can be withheld.
    StyleDocument document;
    TextAttributes values = Bulleted(1);
    values.bulletCharStyle = 7;
    scanner->AddParagraph(u"item", values, &document);
    std::vector<TextRun> runs;
    FacetAt(0)->BuildBNDrawingStyles(&Scanner(), 0, runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(HostOf(runs[0])->Values().pointSize, 9.0);
    EXPECT_TRUE(TakeAssertions().empty());

    // A style whose list is missing is reported, and the build goes on.
    values.fontValues = {5};
    scanner->AddParagraph(u"more", values, &document);
    // From here the manager still applies style 7 but has no list to give. Both runs are expected
    // all the same, with one assertion.
    document.manager.hasOwnAttributes = false;
    runs.clear();
    FacetAt(5)->BuildBNDrawingStyles(&Scanner(), 5, runs);
    EXPECT_EQ(runs.size(), 2u);
    auto asserted = TakeAssertions();
    ASSERT_EQ(asserted.size(), 1u);
    EXPECT_EQ(asserted[0].message, "charStyleAttrs");
    EXPECT_EQ(asserted[0].file, "components/tq/znte/ZNTEDrawingStyle");
    EXPECT_EQ(asserted[0].line, 574);

    // A style that does not keep the font's value list empties it.
    document.manager.hasOwnAttributes = true;
    runs.clear();
    FacetAt(5)->BuildBNDrawingStyles(&Scanner(), 5, runs);
    ASSERT_EQ(runs.size(), 2u);
    // Looks at the second run because its list came from the paragraph as {5}; being empty now
    // shows that the style's value 0 took effect.
    EXPECT_TRUE(HostOf(runs[1])->Values().fontValues.empty());
}

TEST_F(BNDrawingStyle, NoStyleAtThePositionGivesNoRuns) {
    scanner->AddParagraph(u"item", Bulleted(1));
    // Taken at a valid position, so the empty results below come from the arguments alone: 999
    // lies past the five characters of the text, and the null scanner gives neither runs nor text.
    TE::IBNDrawingStyle* bn = FacetAt(0);
    std::vector<TextRun> runs;
    bn->BuildBNDrawingStyles(&Scanner(), 999, runs);
    EXPECT_TRUE(runs.empty());
    bn->BuildBNDrawingStyles(nullptr, 0, runs);
    EXPECT_TRUE(runs.empty());
    TE::UTF16String out;
    bn->GetBNText(out, nullptr, 0);
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(BNDrawingStyle, AttributesOfTheGeneratedTextApplyThemselves) {
    scanner->AddParagraph(u"one", Numbered());
    // Only the first has both the switch on and kind 1. The others follow it in the list with
    // sizes 30 and 40, so either one, if applied, would overwrite the expected 20.
    SizeAttribute applies, paragraphKind, switchedOff;
    paragraphKind.kind = 2;
    paragraphKind.size = 30.0;
    switchedOff.on = 0;
    switchedOff.size = 40.0;
    scanner->model.source.attributes = {&applies, &paragraphKind, &switchedOff};
    std::vector<TextRun> runs;
    FacetAt(0)->BuildBNDrawingStyles(&Scanner(), 0, runs);
    ASSERT_EQ(runs.size(), 1u);
    // The field starts at -1, so 0 proves that the source was asked, and for the paragraph's
    // position.
    EXPECT_EQ(scanner->model.source.askedAt, 0);
    EXPECT_EQ(HostOf(runs[0])->Values().pointSize, 20.0);
    EXPECT_EQ(applies.refs, 1);  // the list let go of its references
}

TEST_F(BNDrawingStyle, TheDocumentsCharacterStylesApplyThroughItsRootsStyleManager) {
    // The flag says whether the style keeps the font's value list: true leaves the paragraph's {5}
    // in place, false empties it. The differing sizes show which style was applied.
    const uint32_t keeps = document.AddCharacterStyle({[](TextAttributes& v) { v.pointSize = 9.0; }, true});
    const uint32_t drops = document.AddCharacterStyle({[](TextAttributes& v) { v.pointSize = 11.0; }, false});
    TextAttributes values = Bulleted(1);
    values.fontValues = {5};
    values.numberCharStyle = drops;  // not the one a bullet takes
    values.bulletCharStyle = keeps;
    scanner->AddParagraph(u"item", values, document.GetDataBase());
    values.bulletCharStyle = drops;
    scanner->AddParagraph(u"more", values, document.GetDataBase());
    values.bulletCharStyle = 99;  // no such style
    scanner->AddParagraph(u"last", values, document.GetDataBase());

    std::vector<TextRun> runs;
    FacetAt(0)->BuildBNDrawingStyles(&Scanner(), 0, runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(HostOf(runs[0])->Values().pointSize, 9.0);
    // The character style reaches the plain run too, not just the bullet.
    EXPECT_EQ(HostOf(runs[1])->Values().pointSize, 9.0);
    EXPECT_EQ(HostOf(runs[1])->Values().fontValues, (std::vector<uint32_t>{5}));

    runs.clear();
    FacetAt(5)->BuildBNDrawingStyles(&Scanner(), 5, runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(HostOf(runs[1])->Values().pointSize, 11.0);
    EXPECT_TRUE(HostOf(runs[1])->Values().fontValues.empty());
    EXPECT_TRUE(TakeAssertions().empty());

    // An id the document does not know changes nothing and has no attribute list of its own.
    runs.clear();
    FacetAt(10)->BuildBNDrawingStyles(&Scanner(), 10, runs);
    ASSERT_EQ(runs.size(), 2u);
    // The size stays as the paragraph had it, and so does {5}: a missing list is reported but,
    // unlike a style that does not keep the values, it empties nothing.
    EXPECT_EQ(HostOf(runs[1])->Values().pointSize, values.pointSize);
    EXPECT_EQ(HostOf(runs[1])->Values().fontValues, (std::vector<uint32_t>{5}));
    auto asserted = TakeAssertions();
    ASSERT_EQ(asserted.size(), 1u);
    EXPECT_EQ(asserted[0].message, "charStyleAttrs");
}

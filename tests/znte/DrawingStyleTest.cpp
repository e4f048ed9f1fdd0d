// The drawing style adapter over the stand-in host's attribute objects.

#include "znte/ZNTEDrawingStyle.h"
#include "znte/ZNTEJapaneseFacets.h"

#include "IFontServices.h"

#include "ShapedGlyph.h"
#include "TEFeatureTag.h"
#include "TEUTF16String.h"
#include "composer/TQGlobals.h"
#include "attributes/AttributeSet.h"
#include "core/DataBase.h"
#include "core/Session.h"
#include "support/AssertionCapture.h"
#include "support/TEFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using host::attributes::AttributeSet;
using host::attributes::TextAttributes;

// Gives each test a session and a document. Styles made by Style() are locals of the test body, so
// they are destroyed before fDocument and fSession, which go in reverse order of declaration.
class DrawingStyle : public AssertionCapture {
protected:
    // A style over a new attribute object of the document (the style adopts the reference).
    std::unique_ptr<ZNTE_DrawingStyle> Style(const TextAttributes& values = {}, bool inDocument = true) {
        // With inDocument false the attribute object has no database, so whatever needs the
        // document, such as finding a font family by name, has nothing to look in.
        AttributeSet* set = AttributeSet::Create(values, inDocument ? &fDocument : nullptr);
        // A plain pointer with no reference of its own. It points to the set of the latest Style()
        // call and is good only while some adapter still holds that set, so a test that makes
        // several styles must not use it for an earlier one.
        last = set;
        // The false means the reference from Create passes to the style, so nobody else releases
        // it. Passing true, as the borrowed adapters below do, makes the adapter take and give
        // back a reference of its own.
        return std::make_unique<ZNTE_DrawingStyle>(set, false);
    }
    host::SessionScope fSession;
    host::DataBase fDocument;
    AttributeSet* last = nullptr;
};

// Sets host values that differ from what the engine should see, then reads each facet back.
// Several values are translated on the way and not just copied: alignment 9 comes back as 8, digit
// type 18 as 19, and the tab stops come back in another order.
TEST_F(DrawingStyle, EveryFacetAnswersFromTheAttributeObject) {
    TextAttributes v;
    v.pointSize = 10.0;
    v.leftIndent = 12.0;
    v.alignment = 9;  // away from the spine
    v.kerning = 100000000.0;
    v.kerningMethod = 15972;
    v.wordSpacingMin = 0.75;
    v.afterFirst = 3;
    v.language = "German: 2006 Reform";
    v.digitType = 18;
    v.jidori = 2;
    v.uprightRun = true;
    v.warichu = true;
    v.warichuScale = 0.4;
    v.hasRuby = true;
    v.rubyText = u"\u3075\u308A";
    v.kentenKind = 3;
    v.akiBefore = 0.0;
    v.dropCapCharacters = 1;
    v.dropCapLines = 3;
    // The options add up to 0x409, but GetDropCap answers 0x401: bit 0x8 does not reach the
    // engine, while 0x1 and 0x400 do.
    v.dropCapOptions = 0x1 | 0x8 | 0x400;
    // Given out of order on purpose. After sorting, index 0 is the stop at 36.0 with its
    // four-character leader. A search after 40.0 finds the one at 72.0, and a search after 100.0
    // runs past both and gets a default stop instead of a failure.
    v.tabStops = {{72.0, 2, U'.', u""}, {36.0, 3, U',', u"...."}};
    auto style = Style(v);

    TE::ICompositionStyle* c = style->GetCompositionStyle();
    ASSERT_TRUE(c);
    EXPECT_DOUBLE_EQ(c->GetLeftIndent(), 12.0);
    EXPECT_EQ(c->GetAlignment(), 8u);
    EXPECT_TRUE(c->IsAutoKerning());
    EXPECT_TRUE(c->IsKerningMethod15972());
    std::int32_t chars = 0, lines = 0;
    EXPECT_EQ(c->GetDropCap(&chars, &lines), 0x401u);
    EXPECT_EQ(chars, 1);
    EXPECT_EQ(lines, 3);
    // Both out parameters may be null; the returned flags are the same.
    EXPECT_EQ(c->GetDropCap(nullptr, nullptr), 0x401u);
    ASSERT_EQ(c->GetTabStopCount(), 2);
    EXPECT_DOUBLE_EQ(c->GetTabStop(0).position, 36.0);  // sorted by position
    EXPECT_EQ(c->GetTabStop(0).alignment, 3u);
    EXPECT_EQ(c->GetTabStop(0).leaderLength, 4);
    EXPECT_DOUBLE_EQ(c->GetTabStopAfter(40.0).position, 72.0);
    EXPECT_TRUE(c->GetTabStopAfter(100.0).isDefault);
    // No rule above was set, and mode 2 is the answer for a rule that is off. A rule that is on
    // answers its own mode, as ParagraphRulesAndFeatures checks.
    EXPECT_EQ(c->GetParagraphRuleMode(true), 2u);
    // The list is handed out by reference, so two calls must give the same address and not two
    // temporary copies.
    EXPECT_EQ(&c->GetNestedLineStyles(), &c->GetNestedLineStyles());

    double lo = 0, des = 0, hi = 0;
    style->GetJustificationStyle()->GetWordSpacing(&lo, &des, &hi);
    EXPECT_DOUBLE_EQ(lo, 0.75);
    EXPECT_DOUBLE_EQ(des, 1.0);
    style->GetJustificationStyle()->GetWordSpacing(nullptr, nullptr, nullptr);
    // With desired word spacing at 1.0, a word space is exactly as wide as the font's space: 1.0
    // times GetSpaceWidth().
    EXPECT_NEAR(style->GetJustificationStyle()->GetWordSpaceWidth(), style->GetSpaceWidth(), 1e-9);

    TE::IHyphenationStyle* h = style->GetHyphenationStyle();
    EXPECT_EQ(h->GetAfterFirst(), 3);
    ASSERT_TRUE(h->GetLanguage());
    EXPECT_EQ(h->GetLanguage()->GetLanguageCode(), 4);
    EXPECT_EQ(h->GetLanguage(), h->GetLanguage());

    EXPECT_EQ(style->GetDrawingStyleYV()->GetDigitType(), 19u);
    EXPECT_EQ(style->GetGridRelatedStyle()->GetJidori(), 2);
    EXPECT_TRUE(style->GetVerticalRelatedStyle()->IsUprightRun());
    EXPECT_TRUE(style->GetWarichuStyle()->IsWarichu());
    EXPECT_DOUBLE_EQ(style->GetWarichuStyle()->GetWarichuScale(), 0.4);
    EXPECT_TRUE(style->GetKentenRubyStyle()->HasRuby());
    EXPECT_EQ(style->GetKentenRubyStyle()->GetRubyString().CodePointCount(), 2);
    EXPECT_FALSE(style->GetKentenRubyStyle()->HasNoKenten());
    // An aki of 0.0 is a real setting and must stay distinct from one that was not set, which
    // answers -1.0 as the after side does here.
    EXPECT_DOUBLE_EQ(style->GetMojikumiStyle()->GetAkiBefore(), 0.0);
    EXPECT_DOUBLE_EQ(style->GetMojikumiStyle()->GetAkiAfter(), -1.0);
    ASSERT_TRUE(style->GetMojikumiStyle()->GetMojikumiTable());
    ASSERT_TRUE(style->GetMojikumiStyle()->GetKinsokuTable());
    // A facet is bound once: the same object every time.
    EXPECT_EQ(style->GetCompositionStyle(), c);
    EXPECT_TRUE(style->GetBNDrawingStyle());
}

// An attribute object that lacks an interface still yields a facet object, and that facet answers
// with neutral values. Callers can therefore use a facet of a non-null style without asking
// whether the host supports it.
TEST_F(DrawingStyle, MissingHostFacetsGiveNeutralAnswers) {
    auto style = Style();
    // The interfaces are removed before the first facet is fetched. A facet is bound once and then
    // kept, so removing them after a getter had run would no longer test the missing case.
    for (VXInterfaceID iid : {IID_ICOMPOSITIONATTRIBUTES, IID_IJUSTIFICATIONATTRIBUTES, IID_IHYPHENATIONATTRIBUTES,
                              IID_ISCRIPTATTRIBUTES, IID_IGRIDATTRIBUTES, IID_IVERTICALATTRIBUTES,
                              IID_IWARICHUATTRIBUTES, IID_IKENTENATTRIBUTES, IID_IRUBYATTRIBUTES,
                              IID_IMOJIKUMIATTRIBUTES})
        last->OmitFacet(iid);
    TE::ICompositionStyle* c = style->GetCompositionStyle();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetKerningMethod(), 0u);
    EXPECT_FALSE(c->IsAutoKerning());
    EXPECT_EQ(c->GetTabStopCount(), 0);
    EXPECT_EQ(c->GetFeature(0, nullptr), nullptr);
    EXPECT_TRUE(c->GetNestedLineStyles().empty());
    EXPECT_EQ(c->GetParagraphRuleMode(false), 2u);
    // The outputs start at 1 and the ones below at 7, so that a neutral answer can be told from a
    // variable that happened to be zero already.
    double a = 1, b = 1, d = 1, e = 1;
    EXPECT_FALSE(c->GetRuleGeometry(true, &a, &b, &d, &e));
    double lo = 7, des = 7, hi = 7;
    style->GetJustificationStyle()->GetGlyphScaling(&lo, &des, &hi);
    EXPECT_EQ(des, 0.0);
    EXPECT_FALSE(style->GetJustificationStyle()->AllowsLigatures(false));
    EXPECT_EQ(style->GetJustificationStyle()->GetPairValue(1, 5, 12.0), 0.0);
    // Even without the host interface the language is an object and not null. What marks it as
    // absent is its empty name, its null OpenType language and its answer that it is not
    // available.
    TE::ILanguage* language = style->GetHyphenationStyle()->GetLanguage();
    ASSERT_TRUE(language);
    EXPECT_TRUE(language->GetName().IsEmpty());
    EXPECT_EQ(language->GetOpenTypeLanguage(), nullptr);
    EXPECT_FALSE(language->IsLanguageAvailable());
    EXPECT_EQ(style->GetGridRelatedStyle()->GetJidori(), 0);
    EXPECT_FALSE(style->GetVerticalRelatedStyle()->IsUprightRun());
    EXPECT_DOUBLE_EQ(style->GetVerticalRelatedStyle()->GetUprightOffsetA(), 0.0);
    EXPECT_FALSE(style->GetWarichuStyle()->IsWarichu());
    EXPECT_FALSE(style->GetKentenRubyStyle()->HasRuby());
    EXPECT_TRUE(style->GetKentenRubyStyle()->HasNoKenten());
    EXPECT_FALSE(style->GetKentenRubyStyle()->GetRubyFont()->GetFontHandle());
    EXPECT_EQ(style->GetMojikumiStyle()->GetMojikumiTable(), nullptr);
    // The same -1.0 as for an aki that was not set, so a missing interface and an unset value look
    // alike to the engine.
    EXPECT_DOUBLE_EQ(style->GetMojikumiStyle()->GetAkiBefore(), -1.0);
    // ComputeTsume has two outputs with different neutral answers: the matrix keeps what the
    // caller put in, here 3.0 in m[4], while the amount is overwritten, from 5.0 to 0.0.
    TE::Matrix m;
    m[4] = 3.0;
    double amount = 5.0;
    style->GetMojikumiStyle()->ComputeTsume(m, false, &amount, 1.0, nullptr);
    EXPECT_DOUBLE_EQ(m[4], 3.0);
    EXPECT_DOUBLE_EQ(amount, 0.0);
    EXPECT_EQ(style->GetDrawingStyleYV()->GetDigitType(), 0u);
    // A missing interface is an ordinary state of the host object, so none of the calls above may
    // raise an assertion.
    EXPECT_TRUE(TakeAssertions().empty());
}

// Here there is no attribute object at all, which differs from one without interfaces: the facet
// getters checked here answer null instead of a neutral facet, so callers must check the pointer.
// Sizes answer 0.0.
TEST_F(DrawingStyle, ANullStyleAnswersNull) {
    ZNTE_DrawingStyle style(nullptr, true);
    EXPECT_EQ(style.Clone(), nullptr);
    EXPECT_EQ(style.CloneWithFont(nullptr), nullptr);
    EXPECT_EQ(style.GetCompositionStyle(), nullptr);
    EXPECT_EQ(style.GetKentenRubyStyle(), nullptr);
    EXPECT_EQ(style.GetMojikumiStyle(), nullptr);
    EXPECT_EQ(style.GetBNDrawingStyle(), nullptr);
    EXPECT_EQ(style.GetFont(), nullptr);
    EXPECT_EQ(style.GetFontInstance(false), nullptr);
    EXPECT_EQ(style.GetPointSize(), 0.0);
}

// Equality goes by the attribute object behind the adapters. Two adapters over one object are
// equal in both directions, while a fresh clone is unequal to its parent even before anything in
// it has changed, because it has attributes of its own.
TEST_F(DrawingStyle, EqualsClonesAndTheirLifetime) {
    auto style = Style();
    ZNTE_DrawingStyle borrowed(last, true);  // a second adapter over the same object
    EXPECT_TRUE(style->Equals(&borrowed));
    EXPECT_TRUE(borrowed.Equals(style.get()));
    TE::IDrawingStyle* a = style->Clone();
    TE::IDrawingStyle* b = style->Clone();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a->Equals(style.get()));
    // The parent keeps count of the styles derived from it. The test holds a and b as plain
    // pointers and does not release them, so they must not be used once the parent is gone.
    EXPECT_EQ(style->DerivedCount(), 2u);
    // A clone goes its own way: changing it leaves the parent as it was.
    a->SetPointSize(30.0);
    EXPECT_DOUBLE_EQ(a->GetPointSize(), 30.0);
    EXPECT_DOUBLE_EQ(style->GetPointSize(), 12.0);
    // The attribute object lives as long as any adapter holds it.
    const int refs = last->RefCount();
    { ZNTE_DrawingStyle another(last, true); }
    EXPECT_EQ(last->RefCount(), refs);
}

// An adapter fetched from GetFontInstance is tied to the size in force at that moment. A size
// setter empties it, and callers must call GetFontInstance again before they measure.
TEST_F(DrawingStyle, SizeSettersDropTheFontInstancesAndLeadingDoesNot) {
    auto style = Style();
    TE::IFontInstance* h = style->GetFontInstance(false);
    ASSERT_TRUE(h);
    const double at12 = h->GetGlyphWidth(style->GetSpaceGlyph());
    style->SetLeading(30.0);
    // The answer is 1.2 times the point size of 12.0; the 30.0 just set does not show while
    // leading is automatic.
    EXPECT_DOUBLE_EQ(style->GetLeading(), 14.4);  // auto leading stays in force
    EXPECT_DOUBLE_EQ(style->GetFontInstance(false)->GetGlyphWidth(style->GetSpaceGlyph()), at12);
    style->SetPointSize(24.0);
    // Dropped: until it is fetched again the adapter measures nothing. Fetched again, the adapter
    // is the same object over a new host instance at the new size.
    EXPECT_EQ(h->GetGlyphWidth(style->GetSpaceGlyph()), 0.0);
    EXPECT_EQ(style->GetFontInstance(false), h);
    EXPECT_NEAR(h->GetGlyphWidth(style->GetSpaceGlyph()), 2.0 * at12, 1e-9);
    // At 24 points the space is twice at12 wide, and half the horizontal scale brings it back to
    // at12. The instance is fetched again in the next line because this setter drops it too.
    style->SetHorizontalScale(0.5);
    EXPECT_NEAR(style->GetFontInstance(false)->GetGlyphWidth(style->GetSpaceGlyph()), at12, 1e-9);
    TE::Matrix m;
    style->GetFontMatrix(m);
    // The matrix holds the scaled size across, 24.0 * 0.5 = 12.0, and the unscaled size down,
    // 24.0.
    EXPECT_DOUBLE_EQ(m[0], 12.0);
    EXPECT_DOUBLE_EQ(m[3], 24.0);
}

// Cloning is avoided where nothing would change: a null handle, or the handle the style already
// has, returns the style itself and adds no derived style. Callers must therefore compare the
// result with the original before treating it as a separate object to modify.
TEST_F(DrawingStyle, CloneWithFont) {
    auto style = Style();
    TE::IFont* own = style->GetFont();
    ASSERT_TRUE(own && own->GetFontHandle());
    EXPECT_EQ(style->CloneWithFont(nullptr), style.get());
    EXPECT_EQ(style->CloneWithFont(own->GetFontHandle()), style.get());
    EXPECT_EQ(style->DerivedCount(), 0u);

    TextAttributes ipa;
    ipa.fontFamily = "IPAGothic";
    ipa.fontStyle = "Regular";
    auto other = Style(ipa);
    const TE::FontHandle ipaHandle = other->GetFont()->GetFontHandle();
    TE::IDrawingStyle* clone = style->CloneWithFont(ipaHandle);
    ASSERT_NE(clone, style.get());
    EXPECT_EQ(clone->GetFont()->GetFontHandle(), ipaHandle);
    EXPECT_EQ(clone->GetFontScript(), 1);
    EXPECT_EQ(style->DerivedCount(), 1u);
    // Checked before the failing case, so that the one record counted below is known to come from
    // the style outside a document.
    EXPECT_TRUE(TakeAssertions().empty());

    // Without the document's font-family list the font cannot be named: the style itself, with an
    // assertion, and no clone.
    auto loose = Style({}, false);
    EXPECT_EQ(loose->CloneWithFont(ipaHandle), loose.get());
    EXPECT_EQ(loose->DerivedCount(), 0u);
    auto records = TakeAssertions();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "ZNTE_DrawingStyle::CloneWithFont: no font services or font-family list");
}

TEST_F(DrawingStyle, MetricsOfTheRunFromItsFont) {
    TextAttributes v;
    v.fontFamily = "IPAGothic";
    v.fontStyle = "Regular";
    v.pointSize = 10.0;
    auto style = Style(v);
    EXPECT_EQ(style->GetFontScript(), 1);
    EXPECT_DOUBLE_EQ(style->GetEmSize(false), 10.0);
    // The em box spans the full 10.0 point size, while the ICF box checked next lies inside it,
    // between 8.0 and 10.0 for this font.
    EXPECT_NEAR(style->GetEmBoxEnd(false, false) - style->GetEmBoxStart(false, false), 10.0, 1e-9);
    EXPECT_LT(style->GetIcfBoxEnd(false, false) - style->GetIcfBoxStart(false, false), 10.0);
    EXPECT_GT(style->GetIcfBoxEnd(false, false) - style->GetIcfBoxStart(false, false), 8.0);
    EXPECT_NE(style->GetSpaceGlyph(), 0u);
    EXPECT_GT(style->GetBreakCharWidth(), 0.0);
    // A family that is not installed is set in the host's default font, never in nothing.
    TextAttributes missing;
    missing.fontFamily = "No Such Family";
    auto fallback = Style(missing);
    ASSERT_TRUE(fallback->GetFont()->GetFontHandle());
    EXPECT_GT(fallback->GetSpaceWidth(), 0.0);
    // NaN sizes measure nothing rather than anything.
    auto nan = Style();
    nan->SetPointSize(std::nan(""));
    EXPECT_EQ(nan->GetEmSize(false), 0.0);
    EXPECT_EQ(nan->GetFontInstance(false)->GetGlyphWidth(nan->GetSpaceGlyph()), 0.0);
}

// Each comparison is made across two separate attribute objects with equal values, so these
// answers depend on the values, unlike Equals of the style itself.
TEST_F(DrawingStyle, KentenRubyComparisonsAndRubyFont) {
    TextAttributes v;
    v.kentenKind = 2;
    v.hasRuby = true;
    v.rubyFontFamily = "IPAMincho";
    auto a = Style(v);
    auto b = Style(v);
    TE::IKentenRubyStyle* ka = a->GetKentenRubyStyle();
    TE::IKentenRubyStyle* kb = b->GetKentenRubyStyle();
    EXPECT_TRUE(ka->EqualsKentenKind(ka));
    EXPECT_TRUE(ka->EqualsKentenKind(kb));
    EXPECT_TRUE(ka->EqualsKenten(kb));
    EXPECT_TRUE(ka->EqualsRuby(kb));
    EXPECT_FALSE(ka->EqualsKentenKind(nullptr));
    // Facets without a kenten interface are of one kind: none.
    ZNTE_KentenRubyStyle none, alsoNone;
    EXPECT_TRUE(none.EqualsKentenKind(&alsoNone));
    // Null counts as having no kenten, so it equals a facet without the interface but differs from
    // ka, whose kind is 2. The next two lines check that the answer is the same from either side.
    EXPECT_TRUE(none.EqualsKentenKind(nullptr));
    EXPECT_FALSE(none.EqualsKentenKind(ka));
    EXPECT_FALSE(ka->EqualsKentenKind(&none));
    TE::IFont* ruby = ka->GetRubyFont();
    ASSERT_TRUE(ruby->GetFontHandle());
    // The ruby font is made once and kept; a second call gives the same adapter.
    EXPECT_EQ(ruby, ka->GetRubyFont());
    EXPECT_NE(ruby->GetFontHandle(), a->GetFont()->GetFontHandle());
}

// Each case names the run's family, the ruby settings and the font expected. The first three
// resolve through the document to the family and style asked for; the last three cannot, and end
// at the run's own DejaVu Serif Book.
TEST_F(DrawingStyle, RubyFontFromTheRubyFamilyOrTheRunsOwn) {
    struct Case {
        const char* name;
        std::string runFamily;
        std::string rubyFamily;  // empty: the run's family
        std::string rubyStyle;
        bool inDocument;
        const char* family;  // the ruby font's family and style
        const char* style;
    };
    const Case cases[] = {
        {"ruby family", "DejaVu Sans", "IPAMincho", "Regular", true, "IPAMincho", "Regular"},
        {"style in the family's own spelling", "IPAGothic", "DejaVu Sans", "bold", true, "DejaVu Sans", "Bold"},
        {"run's family in the ruby style", "DejaVu Serif", "", "Bold", true, "DejaVu Serif", "Bold"},
        // Without a ruby font the ruby would not be set at all: the run's own font sets it.
        {"style the family lacks", "DejaVu Serif", "IPAMincho", "Heavy", true, "DejaVu Serif", "Book"},
        {"family not installed", "DejaVu Serif", "No Such Family", "Regular", true, "DejaVu Serif", "Book"},
        {"run outside a document", "DejaVu Serif", "IPAMincho", "Regular", false, "DejaVu Serif", "Book"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextAttributes v;
        v.fontFamily = c.runFamily;
        v.hasRuby = true;
        v.rubyFontFamily = c.rubyFamily;
        v.rubyFontStyle = c.rubyStyle;
        auto style = Style(v, c.inDocument);
        // The cast relies on the bridge handing out its own ZNTE_Font. The named style stays alive
        // to the end of the loop body, so the host font is read while its owner exists.
        IHostFont* font = static_cast<ZNTE_Font*>(style->GetKentenRubyStyle()->GetRubyFont())->Host();
        ASSERT_TRUE(font);
        EXPECT_EQ(font->GetFamilyName().UTF8(), c.family);
        EXPECT_EQ(font->GetStyleName().UTF8(), c.style);
    }
    // Falling back to the run's font is an expected outcome here and stays silent, unlike
    // CloneWithFont, which asserts when it cannot name the font.
    EXPECT_TRUE(TakeAssertions().empty());
}

// A family that is one font, in a database of its own: the ruby font is that font, found by the
// name the session builds, whatever style the ruby settings name.
class SingleFontFamily final : public IFontFamily, public IFontNameRecord {
public:
    // Both family ids get the IFontFamily side of the object and the name record id gets the
    // other. The casts choose which base the pointer comes from, since the class inherits from two
    // interfaces.
    IVXUnknown* QueryInterface(VXInterfaceID iid) override {
        if (iid == IID_IFONTFAMILY || iid == IID_ISINGLEFONTFAMILY) return Counted(static_cast<IFontFamily*>(this));
        if (iid == IID_IFONTNAMERECORD) return Counted(static_cast<IFontNameRecord*>(this));
        return nullptr;
    }
    void AddRef() override { ++refs; }
    // Counts down without deleting, because the object lives on the test's stack. The count serves
    // to check that references are balanced.
    void Release() override { --refs; }
    VXString GetFamilyName() const override { return VXString("DejaVu Serif"); }
    // With no styles, no match from FindStyle and null from QueryFont, this family cannot supply a
    // font by style. The name record, which says DejaVu Serif Italic, is the way left to reach
    // one.
    std::int32_t GetStyleCount() const override { return 0; }
    std::int32_t FindStyle(const VXString&) const override { return -1; }
    VXString GetStyleName(std::int32_t) const override { return VXString(); }
    IHostFont* QueryFont(const VXString&, std::int32_t, VXReal) override { return nullptr; }
    VXString GetFontFamilyName() const override { return VXString("DejaVu Serif"); }
    VXString GetFontStyleName() const override { return VXString("Italic"); }
    int refs = 0;

private:
    template <class I>
    IVXUnknown* Counted(I* answer) {
        // Each interface handed out carries a reference that the receiver must release.
        ++refs;
        return answer;
    }
};

class SingleFontDataBase final : public IDataBase {
public:
    explicit SingleFontDataBase(SingleFontFamily& family) : fFamily(family) {}
    VXUID GetRootUID() const override { return 1; }
    // Ignores the UID, so whatever object is asked for, the answer comes from the one family, or
    // is null when the family lacks the interface.
    IVXUnknown* Instantiate(VXUID, VXInterfaceID iid) override { return fFamily.QueryInterface(iid); }
    IVXUnknown* NewObject(VXClassID, VXInterfaceID) override { return nullptr; }

private:
    SingleFontFamily& fFamily;
};

// The settings ask for IPAMincho Bold, yet the result must be DejaVu Serif Italic. The family and
// the database are declared before the style because the style's attribute set uses them.
TEST_F(DrawingStyle, RubyFontOfAFamilyThatIsOneFont) {
    SingleFontFamily family;
    SingleFontDataBase database(family);
    TextAttributes v;
    v.hasRuby = true;
    v.rubyFontFamily = "IPAMincho";
    v.rubyFontStyle = "Bold";
    {
        ZNTE_DrawingStyle style(AttributeSet::Create(v, &database), false);
        IHostFont* font = static_cast<ZNTE_Font*>(style.GetKentenRubyStyle()->GetRubyFont())->Host();
        ASSERT_TRUE(font);
        EXPECT_EQ(font->GetFamilyName().UTF8(), "DejaVu Serif");
        EXPECT_EQ(font->GetStyleName().UTF8(), "Italic");
    }
    // Read after the inner scope has destroyed the style. Zero shows that each reference taken
    // while resolving the font was given back.
    EXPECT_EQ(family.refs, 0);
}

}  // namespace

namespace {

// These tests read composition values that need no document, so the attribute sets are created
// without a database.
class CompositionFacet : public ::testing::Test {
protected:
    host::SessionScope fSession;
};

TEST_F(CompositionFacet, AutomaticKerningWithinItsTolerance) {
    struct Case {
        double kerning;
        bool automatic;
    } cases[] = {{100000000.0, true}, {100000000.0 + 5e-9, true}, {100000000.0 - 1.0, false}, {0.0, false}};
    for (const Case& c : cases) {
        TextAttributes v;
        v.kerning = c.kerning;
        ZNTE_DrawingStyle style(AttributeSet::Create(v), false);
        EXPECT_EQ(style.GetCompositionStyle()->IsAutoKerning(), c.automatic) << c.kerning;
    }
}

// The facet compares counts, not contents. Changing an entry in place from 2 to 5 lines goes
// unnoticed while the count is 1; adding a second entry makes the next call copy the whole list,
// and only then does the 5 appear.
TEST_F(CompositionFacet, NestedLineStylesAreCopiedWhenTheirCountChanges) {
    TextAttributes v;
    v.nestedStyles = {{7, 2}};
    AttributeSet* set = AttributeSet::Create(v);
    ZNTE_DrawingStyle style(set, false);
    TE::ICompositionStyle* c = style.GetCompositionStyle();
    const auto& styles = c->GetNestedLineStyles();
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0].style, 7u);
    EXPECT_EQ(styles[0].lines, 2);
    set->Values().nestedStyles[0].second = 5;  // same count: the copy stays
    EXPECT_EQ(c->GetNestedLineStyles()[0].lines, 2);
    set->Values().nestedStyles.push_back({0, 1});  // a new count: copied again
    // This call does the copying. It refills the same vector, which is why the reference taken
    // earlier now shows two entries.
    EXPECT_EQ(&c->GetNestedLineStyles(), &styles);
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0].lines, 5);
}

TEST_F(CompositionFacet, ParagraphRulesAndFeatures) {
    TextAttributes v;
    v.ruleBelow.on = true;
    v.ruleBelow.kind = 2;
    v.ruleBelow.weight = 0.5;
    v.ruleBelow.offset = 3.0;
    v.ruleBelow.strokeType = 3;
    v.ruleBelow.color = 0xFF0000FF;
    v.ruleBelow.swatch = 7;
    v.ruleBelow.tint = 40;
    v.tint = 60.0;
    // The tag is packed with its first letter in the lowest byte, so the letter l ends up in bits
    // 0 to 7 and a in bits 24 to 31.
    const std::uint32_t liga = 'l' | ('i' << 8) | ('g' << 16) | (std::uint32_t('a') << 24);
    v.features = {{liga, 1}};
    ZNTE_DrawingStyle style(AttributeSet::Create(v), false);
    TE::ICompositionStyle* c = style.GetCompositionStyle();
    EXPECT_EQ(c->GetParagraphRuleMode(false), 1u);
    EXPECT_EQ(c->GetParagraphRuleMode(true), 2u);
    double a = 0, b = 0, cc = 0, d = 0;
    EXPECT_TRUE(c->GetRuleGeometry(false, &a, &b, &cc, &d));
    // The third output is the rule's offset and the fourth its weight.
    EXPECT_DOUBLE_EQ(cc, 3.0);
    EXPECT_DOUBLE_EQ(d, 0.5);
    EXPECT_FALSE(c->GetRuleGeometry(true, nullptr, nullptr, nullptr, nullptr));
    // The stroke: type and on switch in the 8-byte value, both paints field by field.
    std::uint64_t stroke = 0;
    TE::RuleInfo paint, gap;
    double weight = 0.0;
    // The low 32 bits hold the stroke type, 3, and bit 32 says the rule is on, giving 0x100000003.
    // The 1 must be 64 bits wide before the shift, since shifting a 32-bit value by 32 is
    // undefined.
    EXPECT_EQ(c->GetRuleStrokeInfo(stroke, false, &paint, &weight, &gap), 3u | (std::uint64_t{1} << 32));
    // The colour travels as a number in a double, which holds any 32-bit value exactly. The swatch
    // and the tint go in the two integer fields.
    EXPECT_DOUBLE_EQ(paint.real, static_cast<double>(0xFF0000FF));
    EXPECT_EQ(paint.value32, 7u);
    EXPECT_EQ(paint.value16, 40);
    // The gap was given no tint, and answers 100.
    EXPECT_EQ(gap.value16, 100);
    EXPECT_DOUBLE_EQ(weight, 0.5);
    c->GetRuleStrokeInfo(stroke, false, nullptr, nullptr, nullptr);
    // The run's own paint: the text's (which 0) in opaque black, in the run's tint.
    TE::RuleInfo run;
    style.GetRuleInfo(run, 0);
    EXPECT_DOUBLE_EQ(run.real, static_cast<double>(0x000000FF));
    EXPECT_EQ(run.value16, 60);
    style.GetRuleInfo(run, 1);
    // The same variable is reused, so 0.0 also shows that the colour 255 from the previous call
    // was overwritten.
    EXPECT_DOUBLE_EQ(run.real, 0.0);
    std::uint32_t value = 0;
    ASSERT_EQ(c->GetFeatureCount(), 1);
    EXPECT_EQ(*c->GetFeature(0, &value), liga);
    EXPECT_EQ(value, 1u);
    EXPECT_TRUE(c->HasFeature(liga));
    // An index past the single feature answers null instead of reading beyond the list.
    EXPECT_EQ(c->GetFeature(5, &value), nullptr);
}

// The hyphenation facet asks the host for its language again for as long as the host has given
// none, and keeps the first one it gives.
TEST_F(DrawingStyle, TheLanguageIsAskedForAgainUntilTheHostGivesOne) {
    TextAttributes v;
    v.language = "no such language";
    auto style = Style(v);
    TE::ILanguage* language = style->GetHyphenationStyle()->GetLanguage();
    ASSERT_TRUE(language);
    EXPECT_TRUE(language->GetName().IsEmpty());
    // Edits the live attribute object behind the style. The empty adapter picks up the new name
    // through the next GetLanguage call.
    last->Values().language = "German: 2006 Reform";
    EXPECT_EQ(style->GetHyphenationStyle()->GetLanguage(), language);  // the same embedded adapter
    EXPECT_FALSE(language->GetName().IsEmpty());
    last->Values().language = "English: USA";
    // A copy of the name, taken before the facet is asked again, so the comparison is with the
    // earlier text and not with the adapter itself.
    const TE::UTF16String german = language->GetName();
    EXPECT_TRUE(style->GetHyphenationStyle()->GetLanguage()->GetName() == german);  // kept
}

// With the full-width switch on, the engine leaves full-width forms to the font when the run's
// own features ask for 'fwid' and its font has it.
TEST_F(DrawingStyle, FullWidthFormsAreTheFontsWhenTheRunAsksForFwidAndTheFontHasIt) {
    const std::uint32_t fwid = TE::FeatureTag("fwid");
    // The run's own composition facet over the host attributes, with a font of the test's choice.
    class OverFont : public tqfake::DrawingStyle {
    public:
        // Keeps a reference to the real style, which must outlive this object; each use below
        // declares the real style first.
        explicit OverFont(ZNTE_DrawingStyle& real) : fReal(real) {}
        TE::ICompositionStyle* GetCompositionStyle() override { return fReal.GetCompositionStyle(); }
        TE::IFont* GetFont() override { return font ? font : fReal.GetFont(); }
        TE::IFont* font = nullptr;

    private:
        ZNTE_DrawingStyle& fReal;
    };
    tqfake::Font withFwid;
    withFwid.supportedFeatures = {{fwid, 0, TE::FeatureTag("dflt")}};
    TQ_Globals settings;
    settings.fFullWidthForms = 1;

    TextAttributes asking;
    asking.fontFamily = "IPAGothic";
    asking.features = {{fwid, 1}};
    auto real = Style(asking);
    OverFont style(*real);
    ASSERT_NE(real->GetFont(), nullptr);
    // The four checks vary one condition at a time. The engine makes the forms itself when the
    // switch is on and either the run does not ask for the feature or the font lacks it; here the
    // run asks but the font cannot deliver.
    EXPECT_TRUE(settings.UseFullWidthForms(&style));  // the installed Japanese font has no 'fwid'
    style.font = &withFwid;
    EXPECT_FALSE(settings.UseFullWidthForms(&style));
    settings.fFullWidthForms = 0;
    EXPECT_FALSE(settings.UseFullWidthForms(&style));

    settings.fFullWidthForms = 1;
    auto plain = Style();
    OverFont notAsking(*plain);
    notAsking.font = &withFwid;
    // The font has the feature, but this run's features do not ask for it, so the engine still
    // makes the forms.
    EXPECT_TRUE(settings.UseFullWidthForms(&notAsking));
}

}  // namespace

/*
 * Puts the host's font interfaces over the font library's faces, turning em-based, y-up
 * measurements into sizes and y-down coordinates where the interfaces expect them. A font is found
 * by name or handle in FontLibrary and wrapped by HostFont::Create; QueryFontInstance then goes
 * from that font back to its face through the handle and joins it with a matrix. The font-family
 * list gives out numeric ids that QueryFontFamily later turns back into family objects, so both
 * must work on the same list. The services, the family list and the tsume metrics are created on
 * first use and shared by the whole process.
 */
#include "fonts/HostFonts.h"
#include "shaping/QeltoEngine.h"

#include "core/DataBase.h"

#include <unicode/utf16.h>

#include <array>
#include <cmath>
#include <map>
#include <mutex>

namespace host::fonts {
namespace {

std::array<double, 6> ToArray(const VXMatrix& m) {
    std::array<double, 6> a{};
    for (int i = 0; i < 6; ++i) a[static_cast<std::size_t>(i)] = m[i].Value();
    return a;
}

// A null pointer becomes tag 0, so optional script and language arguments can be passed straight
// through.
std::uint32_t FaceTag(const std::uint32_t* memoryOrder) {
    return memoryOrder ? TagFromMemoryOrder(*memoryOrder) : 0;
}

// Passes an outline on to the host's callbacks, which take their values by reference and y
// downward: the instance gives the outline y-up (as the font draws it), so y is negated after the
// instance matrix, and the outline is then moved to the origin.
class CallbackSink final : public OutlineSink {
public:
    CallbackSink(IOutlineCallbacks* out, double x, double y) : fOut(out), fX(x), fY(y) {}
    void BeginOutline() override { fOut->BeginOutline(); }
    void EndOutline() override { fOut->EndOutline(); }
    void MoveTo(double x, double y) override {
        VXReal rx(X(x)), ry(Y(y));
        fOut->MoveTo(rx, ry);
    }
    void LineTo(double x, double y) override {
        VXReal rx(X(x)), ry(Y(y));
        fOut->LineTo(rx, ry);
    }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
        VXReal a(X(x1)), b(Y(y1)), c(X(x2)), d(Y(y2)), e(X(x3)), f(Y(y3));
        fOut->CurveTo(a, b, c, d, e, f);
    }
    void ClosePath() override { fOut->ClosePath(); }

private:
    double X(double x) const { return fX + x; }
    // With the origin at y = 100, a point 30 above the baseline comes out at 70.
    double Y(double y) const { return fY - y; }
    IOutlineCallbacks* fOut;
    double fX, fY;
};

}  // namespace

// --- HostFont ------------------------------------------------------------------------------------

HostFont::HostFont(std::shared_ptr<FontFace> face) : fFace(std::move(face)) {}

// Callers pass the result of a library lookup straight in, so a failed lookup reaches them as a
// null font without a check of their own.
IHostFont* HostFont::Create(std::shared_ptr<FontFace> face) { return face ? new HostFont(std::move(face)) : nullptr; }

// Goes through the handle instead of casting to HostFont, so it does not depend on which class
// implements the font.
std::shared_ptr<FontFace> HostFont::FaceOf(const IHostFont* font) {
    if (!font) return nullptr;
    return FontLibrary::Instance().FromHandle(font->GetFontHandle());
}

std::int32_t HostFont::GetFontTechnology(std::int32_t which) const { return fFace->GlyphKindOf(which); }
std::int32_t HostFont::GetFontFormat() const { return fFace->Format(); }
// The handle is the bare address of the face and holds no share in it; FontLibrary::FromHandle is
// what turns it back into a shared pointer.
VXFontHandle HostFont::GetFontHandle() const { return fFace.get(); }
// Null goes together with a length of 0 from GetDesignVectorLength.
const std::int32_t* HostFont::GetDesignVector() const {
    return fFace->DesignVector().empty() ? nullptr : fFace->DesignVector().data();
}
std::int32_t HostFont::GetDesignVectorLength() const { return static_cast<std::int32_t>(fFace->DesignVector().size()); }
bool16 HostFont::IsVariableFont() const { return fFace->IsVariable() ? 1 : 0; }
bool16 HostFont::HasVerticalMetrics() const { return fFace->HasVerticalMetrics() ? 1 : 0; }
bool16 HostFont::IsLegacyFont() const { return 0; }
// Glyph 0 is .notdef in OpenType fonts.
std::uint32_t HostFont::GetMissingGlyph() const { return 0; }
// The face's metrics are fractions of the em, so the size is a plain factor: an ascent of 0.88 at
// size 10 gives 8.8. The same holds for the three methods that follow.
VXReal HostFont::GetAscent(VXReal size) const { return fFace->Ascent() * size.Value(); }
VXReal HostFont::GetDescent(VXReal size) const { return fFace->Descent() * size.Value(); }
VXReal HostFont::GetCapHeight(VXReal size) const { return fFace->CapHeight() * size.Value(); }
VXReal HostFont::GetXHeight(VXReal size) const { return fFace->XHeight() * size.Value(); }

VXReal HostFont::GetEmExtent(VXReal size, bool16 vertical) const {
    double low = 0.0, high = 0.0;
    fFace->EmBox(vertical != 0, &low, &high);
    return (high - low) * size.Value();
}

// Gives the extent above the baseline in `a` and the extent below it in `b`, the latter as a
// positive number: an em box from -0.12 to 0.88 at size 10 gives 8.8 and 1.2. `face` selects the
// ideographic face box instead of the em box. Either pointer may be null.
void HostFont::GetExtentPair(VXReal size, bool16 face, VXReal* a, VXReal* b) const {
    double low = 0.0, high = 0.0;
    if (face) fFace->IdeographicFace(false, &low, &high);
    else fFace->EmBox(false, &low, &high);
    if (a) *a = high * size.Value();
    if (b) *b = -low * size.Value();
}

// In em units, with y negated for the host: a top of 0.9 and a bottom of -0.2 become -0.9 and 0.2,
// so the top stays the smaller value.
VXRect HostFont::GetBounds() const {
    const Box b = fFace->Bounds();
    return VXRect(b.left, -b.top, b.right, -b.bottom);
}

// The distance from the ascent up to the top of the em box, in em: a box top of 0.88 and an ascent
// of 0.80 give 0.08. It is negative when the ascent rises above the box.
VXReal HostFont::GetEmOffsetRatio() const {
    double low = 0.0, high = 0.0;
    fFace->EmBox(false, &low, &high);
    return high - fFace->Ascent();
}

void HostFont::ApplyFontLigatures(VXGlyphRecord*, std::int32_t*, std::uint8_t*, bool16) const {
    // OpenType fonts form their ligatures through PositionGlyphs; nothing to do here.
}

// Only the feature is required; a missing script or language is asked for as tag 0.
bool16 HostFont::SupportsFeature(const std::uint32_t* feature, const std::uint32_t* script,
                                 const std::uint32_t* language) const {
    if (!feature) return 0;
    return fFace->SupportsFeature(FaceTag(feature), FaceTag(script), FaceTag(language)) ? 1 : 0;
}

std::int32_t HostFont::GetFontValue(std::int32_t selector) const {
    switch (selector) {
    case 0: return fFace->UnitsPerEm();
    case 1: return static_cast<std::int32_t>(fFace->GlyphCount());
    case 2: return fFace->WritingScript();
    default: return 0;
    }
}

// Takes each byte as a code point from 0 to 255, with no multi-byte decoding. The vector is newly
// allocated and kept nowhere here; null input gives an empty vector, not a null pointer.
std::vector<std::uint32_t>* HostFont::MapBytesToGlyphs(const std::uint8_t* bytes, std::int32_t count, bool16,
                                                       std::int32_t) const {
    auto* out = new std::vector<std::uint32_t>();
    for (std::int32_t i = 0; bytes && i < count; ++i) out->push_back(fFace->GlyphForChar(bytes[i]));
    return out;
}

// Gives one entry per code point, with its start index in the low 32 bits and its length in UTF-16
// units in the high 32. The letter A followed by a surrogate pair gives (0, 1) and (1, 2), the
// second stored as 0x200000001. A negative offset starts at 0.
std::vector<std::uint64_t>* HostFont::GetCharacterSegmentation(const char16_t* text, std::int32_t length,
                                                              std::int32_t offset) const {
    auto* out = new std::vector<std::uint64_t>();
    for (std::int32_t i = offset < 0 ? 0 : offset; text && i < length;) {
        const std::int32_t at = i;
        UChar32 c;
        // Moves i past the whole code point, which also ends the loop; an unpaired surrogate
        // counts as one unit.
        U16_NEXT(reinterpret_cast<const UChar*>(text), i, length, c);
        const std::uint64_t units = static_cast<std::uint64_t>(i - at);
        out->push_back(static_cast<std::uint64_t>(static_cast<std::uint32_t>(at)) | (units << 32));
    }
    return out;
}

VXReal HostFont::GetVerticalShift(std::uint32_t glyph) const { return fFace->VerticalShift(glyph); }
VXString HostFont::GetFamilyName() const { return VXString(fFace->Family()); }
VXString HostFont::GetStyleName() const { return VXString(fFace->Style()); }
std::int32_t HostFont::GetWritingScript() const { return fFace->WritingScript(); }
VXReal HostFont::GetPairKerning(std::uint32_t left, std::uint32_t right, bool16 vertical) const {
    return fFace->PairKerning(left, right, vertical != 0);
}
std::uint32_t HostFont::GetCharForGlyph(std::uint32_t glyph) const { return fFace->CharForGlyph(glyph); }
std::uint32_t HostFont::GetGlyphForChar(std::uint32_t codePoint) const { return fFace->GlyphForChar(codePoint); }

// --- HostFontInstance ------------------------------------------------------------------------------

HostFontInstance::HostFontInstance(std::shared_ptr<FontFace> face, const VXMatrix& matrix, bool vertical)
    : fInstance(std::move(face), ToArray(matrix), vertical) {}

VXReal HostFontInstance::GetGlyphWidth(std::uint32_t glyph) const { return fInstance.GlyphWidth(glyph); }

void HostFontInstance::GetAdvances(VXGlyphRecord* records, std::int32_t count) const {
    if (!records || count <= 0) return;
    // The casts between the two record types, here and in MapCharsToGlyphs and PositionGlyphs,
    // need identical layouts. This checks the size only, so a change to the fields of one type has
    // to be made in the other at the same place.
    static_assert(sizeof(VXGlyphRecord) == sizeof(GlyphRecord));
    fInstance.Advances(reinterpret_cast<GlyphRecord*>(records), static_cast<std::size_t>(count));
}

// For vertical text the box is measured from an origin at the middle of the horizontal advance and
// at the vertical origin's height. With an advance of 1, ink from 0.1 to 0.9 across and -0.1 to
// 0.8 up, an origin at 0.88 and both sizes 10, the result is left -4, top 0.8, right 4, bottom
// 9.8.
VXRect HostFontInstance::GetGlyphBounds(std::uint32_t glyph) const {
    const FontFace& face = *fInstance.Face();
    const Box ink = face.GlyphBox(glyph);
    const double xs = fInstance.XSize(), ys = fInstance.YSize();
    if (!fInstance.IsVertical()) return VXRect(ink.left * xs, -ink.top * ys, ink.right * xs, -ink.bottom * ys);
    const double origin = face.VerticalOrigin(glyph);
    const double centre = face.Advance(glyph, false) / 2.0;
    return VXRect((ink.left - centre) * xs, (origin - ink.top) * ys, (ink.right - centre) * xs,
                  (origin - ink.bottom) * ys);
}

std::uint32_t HostFontInstance::GetGlyphForChar(std::uint32_t codePoint) const {
    return fInstance.GlyphForChar(codePoint);
}

std::int32_t HostFontInstance::MapCharsToGlyphs(VXGlyphRecord* records, std::int32_t count, const char16_t* text,
                                                std::int32_t length, std::int32_t offset) const {
    // Negative numbers must be stopped before the casts to size_t, where they would turn into huge
    // counts.
    if (count <= 0 || length <= 0 || offset < 0) return 0;
    return static_cast<std::int32_t>(fInstance.MapCharsToGlyphs(reinterpret_cast<GlyphRecord*>(records),
                                                                static_cast<std::size_t>(count), text,
                                                                static_cast<std::size_t>(length),
                                                                static_cast<std::size_t>(offset)));
}

std::vector<std::uint32_t>* HostFontInstance::GetGlyphValues(std::uint32_t a, std::uint32_t b) const {
    return new std::vector<std::uint32_t>(fInstance.GlyphAlternates(a, b));
}

// The ranges come as a flat array of pairs: feature i covers ranges[2 * i] to ranges[2 * i + 1].
// If any of the three feature arrays is null, the glyphs are positioned with no features. Tags,
// script and language go on in the order they arrive in, without the FaceTag conversion that
// SupportsFeature makes.
bool16 HostFontInstance::PositionGlyphs(VXGlyphRecord* records, std::int32_t* count, std::int32_t* secondCount,
                                        std::int32_t featureCount, const std::uint32_t* tags,
                                        const std::uint32_t* values, const std::int64_t* ranges,
                                        std::uint8_t* charFlags, std::uint32_t mode, const std::uint32_t* script,
                                        const std::uint32_t* language, VXReal* penX, VXReal* penY) const {
    std::vector<FeatureRange> features;
    for (std::int32_t i = 0; tags && values && ranges && i < featureCount; ++i)
        features.push_back({tags[i], values[i], ranges[2 * i], ranges[2 * i + 1]});
    // The instance works on a local pen, which starts at 0 for a missing coordinate. The caller's
    // pen and second count are written only on success, so a failed call leaves them as they were.
    double pen[2] = {penX ? penX->Value() : 0.0, penY ? penY->Value() : 0.0};
    const bool ok = fInstance.PositionGlyphs(reinterpret_cast<GlyphRecord*>(records), count, features.data(),
                                             features.size(), charFlags, mode, script ? *script : 0,
                                             language ? *language : 0, pen);
    if (ok) {
        if (secondCount) *secondCount = *count;
        if (penX) *penX = pen[0];
        if (penY) *penY = pen[1];
    }
    return ok ? 1 : 0;
}

void HostFontInstance::WalkOutline(IOutlineCallbacks* sink, std::uint32_t glyph, VXReal x, VXReal y,
                                   std::int32_t) const {
    if (!sink) return;
    CallbackSink forward(sink, x.Value(), y.Value());
    // The position is given to the sink and not to this call, because the sink negates the y
    // values it receives and adds the position afterwards.
    fInstance.Outline(glyph, 0.0, 0.0, forward);
}

bool16 HostFontInstance::PrefersDefaultLanguage() const { return 1; }
bool16 HostFontInstance::IsVertical() const { return fInstance.IsVertical() ? 1 : 0; }
// The six values come back in the order in which ToArray took them from the matrix.
VXMatrix HostFontInstance::GetMatrix() const {
    const auto& m = fInstance.Matrix();
    return VXMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
}

// --- services -----------------------------------------------------------------------------------------

namespace {

class FontServicesImpl final : public HostObject<IFontServices> {
public:
    IHostFont* QueryFontFromHandle(VXFontHandle handle, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                   void*) override {
        return HostFont::Create(FontLibrary::Instance().FromHandle(handle));
    }
    // Reads the form that FontNameOf writes, splitting at the first tab: "Foo\tBold" asks for
    // family Foo in style Bold, and plain "Foo" for its Regular style.
    IHostFont* QueryFontByName(const VXString& name, std::int32_t, std::int32_t, VXReal, std::int32_t) override {
        const std::string& full = name.UTF8();
        const std::size_t tab = full.find('\t');
        if (tab == std::string::npos) return QueryFont(VXString(full), VXString("Regular"));
        return QueryFont(VXString(full.substr(0, tab)), VXString(full.substr(tab + 1)));
    }
    IHostFont* QueryFont(const VXString& family, const VXString& style) override {
        return HostFont::Create(FontLibrary::Instance().Find(family.UTF8(), style.UTF8()));
    }
    // Any mode other than kFontInstanceVertical gives a horizontal instance. The instance holds
    // its own share of the face, so it does not need the font object to stay alive.
    IHostFontInstance* QueryFontInstance(IHostFont* font, const VXMatrix& matrix, std::int32_t mode) override {
        auto face = HostFont::FaceOf(font);
        if (!face) return nullptr;
        return new HostFontInstance(std::move(face), matrix, mode == kFontInstanceVertical);
    }
    void Enter() override { ++fDepth; }
    void Leave() override {
        if (fDepth > 0) --fDepth;
    }
    NQQeltoEngineOwner* GetQeltoEngineOwner() override { return shaping::QeltoEngineOwner(); }
    IVXUnknown* GetQeltoSecondObject() override { return this; }

private:
    int fDepth = 0;
};

// A family of styles: the faces fontconfig lists under its name, read when first asked.
class FontFamilyImpl final : public HostObject<IFontFamily> {
public:
    explicit FontFamilyImpl(std::string name) : fName(std::move(name)) {}

    VXString GetFamilyName() const override { return VXString(fName); }
    std::int32_t GetStyleCount() const override { return static_cast<std::int32_t>(Styles().size()); }
    // The index is the one GetStyleName takes; -1 means that no style matches under SameStyleName.
    std::int32_t FindStyle(const VXString& style) const override {
        const auto& styles = Styles();
        for (std::size_t i = 0; i < styles.size(); ++i)
            if (SameStyleName(styles[i], style.UTF8())) return static_cast<std::int32_t>(i);
        return -1;
    }
    VXString GetStyleName(std::int32_t index) const override {
        const auto& styles = Styles();
        if (index < 0 || static_cast<std::size_t>(index) >= styles.size()) return VXString();
        return VXString(styles[static_cast<std::size_t>(index)]);
    }
    // Asks the library directly, so the style list is neither read nor consulted here.
    IHostFont* QueryFont(const VXString& style, std::int32_t, VXReal) override {
        return HostFont::Create(FontLibrary::Instance().Find(fName, style.UTF8()));
    }

private:
    // The list is read once, even when several threads ask together, and never changes afterwards.
    // That keeps style indices stable and lets the reference be used without a lock; styles that
    // appear later are not picked up by this object.
    const std::vector<std::string>& Styles() const {
        std::call_once(fRead, [this] { fStyles = FontLibrary::Instance().StyleNames(fName); });
        return fStyles;
    }

    std::string fName;
    mutable std::once_flag fRead;
    mutable std::vector<std::string> fStyles;
};

// Family ids are uids of the shared range of every document's database, so that a document's
// database instantiates a family id as the family's object.
class FontFamilyListImpl final : public HostObject<IFontFamilyList> {
public:
    // Takes no lock itself: GetFamilyIDByName locks fMutex, which is not recursive.
    std::uint32_t GetFamilyID(IHostFont* font, std::int32_t, std::int32_t) override {
        return font ? GetFamilyIDByName(font->GetFamilyName()) : 0;
    }
    // An id is the shared base plus the family's place in fFamilies: the first family asked for
    // gets the base, the second the base plus 1. Asking again for the same name returns the same
    // id, and 0 stands for no family. The name isn't checked against the installed fonts.
    std::uint32_t GetFamilyIDByName(const VXString& family) override {
        if (family.IsEmpty()) return 0;
        // Lookup and insertion happen under one lock; otherwise two threads could give one id to
        // two families or two ids to one name.
        std::lock_guard lock(fMutex);
        auto it = fIds.find(family.UTF8());
        if (it != fIds.end()) return it->second;
        const std::uint32_t id = DataBase::kSharedUIDBase + static_cast<std::uint32_t>(fFamilies.size());
        fIds[family.UTF8()] = id;
        fFamilies.push_back(new FontFamilyImpl(family.UTF8()));  // the list keeps the first reference
        return id;
    }
    VXString GetFamilyName(std::uint32_t familyID) const override {
        std::lock_guard lock(fMutex);
        const FontFamilyImpl* family = At(familyID);
        return family ? family->GetFamilyName() : VXString();
    }
    // The family object of an id seen through `iid` (one reference); null for an unknown id.
    IVXUnknown* QueryFamily(std::uint32_t familyID, VXInterfaceID iid) {
        std::lock_guard lock(fMutex);
        FontFamilyImpl* family = At(familyID);
        return family ? family->QueryInterface(iid) : nullptr;
    }

private:
    // Callers must hold fMutex, since fFamilies may grow and move its storage. The test against
    // the base comes first so that the unsigned subtraction cannot wrap.
    FontFamilyImpl* At(std::uint32_t familyID) const {
        if (familyID < DataBase::kSharedUIDBase || familyID - DataBase::kSharedUIDBase >= fFamilies.size())
            return nullptr;
        return fFamilies[familyID - DataBase::kSharedUIDBase];
    }

    mutable std::mutex fMutex;
    std::map<std::string, std::uint32_t> fIds;
    // Entries are only ever appended. Removing or reordering them would make ids already given out
    // point at other families.
    std::vector<FontFamilyImpl*> fFamilies;
};

class TsumeTableImpl final : public HostObject<ITsumeTable> {
public:
    explicit TsumeTableImpl(std::shared_ptr<FontFace> face) : fFace(std::move(face)) {}
    // With ink from 0.1 to 0.85, an advance of 1 and an x scale of 10, left is -1 and right is
    // -1.5. Ink that reaches past the origin or the advance gives a positive value on that side.
    bool16 GetSideBearings(const VXMatrix& matrix, std::uint32_t glyph, VXReal* left, VXReal* right) const override {
        const Box ink = fFace->GlyphBox(glyph);
        // A glyph without ink, such as a space, has no side bearings to narrow; the outputs stay
        // unwritten.
        if (ink.right <= ink.left) return 0;
        const double xs = matrix.XScale().Value();
        // Narrowings: the blank beside the ink, as a negative change of the side bearing.
        if (left) *left = -ink.left * xs;
        if (right) *right = -(fFace->Advance(glyph, false) - ink.right) * xs;
        return 1;
    }
    // Measured downwards from the vertical origin: with the origin at 0.88, ink from -0.1 to 0.8,
    // a vertical advance of 1 and a y scale of 10, top is -0.8 and bottom is -0.2.
    bool16 GetVerticalSideBearings(const VXMatrix& matrix, std::uint32_t glyph, VXReal* top,
                                   VXReal* bottom) const override {
        const Box ink = fFace->GlyphBox(glyph);
        if (ink.top <= ink.bottom) return 0;
        const double ys = matrix.YScale().Value();
        const double origin = fFace->VerticalOrigin(glyph);
        if (top) *top = -(origin - ink.top) * ys;
        if (bottom) *bottom = -(fFace->Advance(glyph, true) - (origin - ink.bottom)) * ys;
        return 1;
    }

private:
    std::shared_ptr<FontFace> fFace;
};

class TsumeMetricsImpl final : public HostObject<ITsumeMetrics> {
public:
    // Null when the font is null or the library doesn't know its handle. The table shares
    // ownership of the face and so can outlive the font it was asked for.
    ITsumeTable* QueryTsumeTable(IHostFont* font, std::int32_t) override {
        auto face = HostFont::FaceOf(font);
        return face ? new TsumeTableImpl(std::move(face)) : nullptr;
    }
};

}  // namespace

IFontServices* FontServices() {
    // Initialisation of a function-local static is thread-safe, and because the object is never
    // deleted, pointers to it stay valid even while other statics are destroyed at exit.
    static FontServicesImpl* services = new FontServicesImpl();
    return services;
}

namespace {

// Returns the concrete class because QueryFontFamily needs QueryFamily, which is not an override
// of the interface.
FontFamilyListImpl* FamilyList() {
    static FontFamilyListImpl* list = new FontFamilyListImpl();
    return list;
}

}  // namespace

IFontFamilyList* FontFamilies() { return FamilyList(); }

IVXUnknown* QueryFontFamily(std::uint32_t familyID, VXInterfaceID iid) { return FamilyList()->QueryFamily(familyID, iid); }

// "Foo" with "Bold" gives "Foo\tBold", while "Foo" with "Regular" gives "Foo"; an empty family
// gives an empty name whatever the style. The glyphlet service uses this result as its lookup key,
// so a change of format must also be made where glyphlets are added.
VXString FontNameOf(const VXString& family, const VXString& style) {
    if (family.IsEmpty()) return VXString();
    return SameStyleName(style.UTF8(), "Regular") ? family : VXString(family.UTF8() + "\t" + style.UTF8());
}

ITsumeMetrics* TsumeMetrics() {
    static TsumeMetricsImpl* metrics = new TsumeMetricsImpl();
    return metrics;
}

}  // namespace host::fonts

#include "attributes/AttributeSet.h"

#include "ILanguageServices.h"
#include "InterfacePtr.h"
#include "fonts/HostFonts.h"
#include "hyphenation/HostLanguages.h"
#include "japanese/HostTables.h"
#include "layout/KentenData.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

namespace host::attributes {
namespace {

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

void Triple(double a, double b, double c, VXReal* x, VXReal* y, VXReal* z) {
    if (x) *x = a;
    if (y) *y = b;
    if (z) *z = c;
}

// The values that decide how the text of a run is shaped.
bool SameShaping(const TextAttributes& a, const TextAttributes& b) {
    return a.fontFamily == b.fontFamily && a.fontStyle == b.fontStyle && a.pointSize == b.pointSize &&
           a.horizontalScale == b.horizontalScale && a.verticalScale == b.verticalScale && a.skew == b.skew &&
           a.capitalization == b.capitalization && a.position == b.position && a.features == b.features &&
           a.ligatures == b.ligatures && a.language == b.language && a.kerningMethod == b.kerningMethod &&
           a.kerning == b.kerning && a.tracking == b.tracking && a.shapingValue == b.shapingValue &&
           a.digitType == b.digitType && a.characterDirection == b.characterDirection;
}

}  // namespace

namespace {
std::atomic<int> gLiveAttributeSets{0};
}  // namespace

AttributeSet::AttributeSet(const TextAttributes& values, IDataBase* database) : fValues(values), fDataBase(database) {
    gLiveAttributeSets.fetch_add(1, std::memory_order_relaxed);
}

AttributeSet::~AttributeSet() { gLiveAttributeSets.fetch_sub(1, std::memory_order_relaxed); }

int AttributeSet::LiveCount() { return gLiveAttributeSets.load(std::memory_order_relaxed); }

AttributeSet* AttributeSet::Create(const TextAttributes& values, IDataBase* database) {
    return new AttributeSet(values, database);
}

AttributeSet* AttributeSet::CreateForRun(IVXUnknown* paragraph, IVXUnknown* character) {
    AttributeSet* p = From(paragraph);
    AttributeSet* c = From(character);
    if (!p || !c) return nullptr;
    return Create(CombineRunAttributes(p->fValues, c->fValues), p->fDataBase ? p->fDataBase : c->fDataBase);
}

TextAttributes CombineRunAttributes(const TextAttributes& paragraph, const TextAttributes& character) {
    TextAttributes v = character;
    const TextAttributes& p = paragraph;
    v.leftIndent = p.leftIndent;
    v.rightIndent = p.rightIndent;
    v.lastLineEndIndent = p.lastLineEndIndent;
    v.firstLineIndent = p.firstLineIndent;
    v.alignment = p.alignment;
    v.singleWordAlignment = p.singleWordAlignment;
    v.rightToLeft = p.rightToLeft;
    v.paragraphEndRule = p.paragraphEndRule;
    v.paragraphOption = p.paragraphOption;
    v.ignoreEdgeAlignment = p.ignoreEdgeAlignment;
    v.compositionSwitch = p.compositionSwitch;
    v.checkStartPosition = p.checkStartPosition;
    v.dropCapCharacters = p.dropCapCharacters;
    v.dropCapLines = p.dropCapLines;
    v.dropCapOptions = p.dropCapOptions;
    v.tabStops = p.tabStops;
    v.defaultTabInterval = p.defaultTabInterval;
    v.ruleAbove = p.ruleAbove;
    v.ruleBelow = p.ruleBelow;
    v.shade = p.shade;
    v.box = p.box;
    v.nestedStyles = p.nestedStyles;
    v.wordSpacingMin = p.wordSpacingMin;
    v.wordSpacingDesired = p.wordSpacingDesired;
    v.wordSpacingMax = p.wordSpacingMax;
    v.letterSpacingMin = p.letterSpacingMin;
    v.letterSpacingDesired = p.letterSpacingDesired;
    v.letterSpacingMax = p.letterSpacingMax;
    v.glyphScalingMin = p.glyphScalingMin;
    v.glyphScalingDesired = p.glyphScalingDesired;
    v.glyphScalingMax = p.glyphScalingMax;
    v.letterSpacingLowerLimit = p.letterSpacingLowerLimit;
    v.letterSpacingUpperLimit = p.letterSpacingUpperLimit;
    v.justificationMethod = p.justificationMethod;
    v.afterFirst = p.afterFirst;
    v.beforeLast = p.beforeLast;
    v.minimumWordLength = p.minimumWordLength;
    v.hyphenationZone = p.hyphenationZone;
    v.consecutiveHyphenLimit = p.consecutiveHyphenLimit;
    v.hyphenationMode = p.hyphenationMode;
    v.hyphenatorOption = p.hyphenatorOption;
    v.hyphenateCapitalized = p.hyphenateCapitalized;
    v.hyphenWeight = p.hyphenWeight;
    v.lastWordHyphenWeight = p.lastWordHyphenWeight;
    v.avoidLastLineHyphen = p.avoidLastLineHyphen;
    v.avoidParcelEndHyphen = p.avoidParcelEndHyphen;
    v.gridCount = p.gridCount;
    v.gridOn = p.gridOn;
    v.gridMode = p.gridMode;
    v.gridSwitch = p.gridSwitch;
    v.useMojikumiTable = p.useMojikumiTable;
    v.useKinsokuTable = p.useKinsokuTable;
    v.kinsokuMode = p.kinsokuMode;
    v.hangingMode = p.hangingMode;
    v.characterAlignmentMode = p.characterAlignmentMode;
    v.inseparableRule = p.inseparableRule;
    v.numeralRule = p.numeralRule;
    v.ideographicSpaceBreaks = p.ideographicSpaceBreaks;
    v.forcedBreaksAnyScript = p.forcedBreaksAnyScript;
    return v;
}

AttributeSet* AttributeSet::From(IVXUnknown* object) {
    if (!object) return nullptr;
    IVXUnknown* style = object->QueryInterface(IID_IDRAWINGSTYLEATTRIBUTES);
    if (!style) return nullptr;
    auto* set = dynamic_cast<AttributeSet*>(static_cast<IDrawingStyleAttributes*>(style));
    style->Release();
    return set;
}

AttributeSet* AttributeSet::Duplicate() const {
    auto* copy = new AttributeSet(fValues, fDataBase);
    copy->fOmitted = fOmitted;
    return copy;
}

IVXUnknown* AttributeSet::Find(VXInterfaceID iid) {
    if (std::find(fOmitted.begin(), fOmitted.end(), iid) != fOmitted.end()) return nullptr;
    return HostObject::Find(iid);
}

std::shared_ptr<fonts::FontFace> AttributeSet::Face() const {
    std::lock_guard lock(fFaceMutex);
    if (fFace && fFaceFamily == fValues.fontFamily && fFaceStyle == fValues.fontStyle) return fFace;
    auto& library = fonts::FontLibrary::Instance();
    fFace = library.Find(fValues.fontFamily, fValues.fontStyle);
    if (!fFace) fFace = library.Find(fValues.fontFamily, "Regular");
    // A family that is not installed is set in the face fontconfig falls back to for it.
    if (!fFace) fFace = library.Match(fValues.fontFamily, fValues.fontStyle);
    fFaceFamily = fValues.fontFamily;
    fFaceStyle = fValues.fontStyle;
    return fFace;
}

double AttributeSet::LineScale(bool vertical) const {
    return Finite(fValues.pointSize * (vertical ? fValues.verticalScale : fValues.horizontalScale));
}

double AttributeSet::GlyphAdvance(char32_t c, double fallbackEm) {
    auto face = Face();
    const double size = LineScale(false);
    if (!face) return fallbackEm * size;
    const std::uint32_t glyph = face->GlyphForChar(c);
    if (glyph == 0) return fallbackEm * size;
    return face->Advance(glyph, false) * size;
}

// --- drawing style ---------------------------------------------------------------------------------

IHostFont* AttributeSet::QueryFont() { return fonts::HostFont::Create(Face()); }

IHostFontInstance* AttributeSet::QueryFontInstance(std::int32_t vertical) {
    auto face = Face();
    if (!face) return nullptr;
    VXMatrix m;
    GetFontMatrix(m);
    return new fonts::HostFontInstance(face, m, vertical != 0);
}

std::int32_t AttributeSet::GetFontScript() const {
    auto face = Face();
    return face ? face->WritingScript() : 0;
}

void AttributeSet::GetFontMatrix(VXMatrix& out) const {
    const double x = Finite(fValues.pointSize * fValues.horizontalScale);
    const double y = Finite(fValues.pointSize * fValues.verticalScale);
    const double shear = Finite(std::tan(fValues.skew * std::numbers::pi / 180.0));
    out = VXMatrix(x, 0.0, shear * y, y, 0.0, 0.0);
}

void AttributeSet::GetGlyphMatrix(VXMatrix& out, bool16) const {
    // A glyph's own transform in its cell, apart from its size and scales (which its font
    // instance's advances and boxes already carry): the skew alone; upright glyphs keep the
    // identity.
    const double shear = Finite(std::tan(fValues.skew * std::numbers::pi / 180.0));
    out = VXMatrix(1.0, 0.0, shear, 1.0, 0.0, 0.0);
}

VXPaintInfo AttributeSet::GetPaint(bool16 first) const {
    VXPaintInfo p;
    p.color = first ? 0x000000FF : 0;
    p.tint = static_cast<std::uint16_t>(std::clamp(Finite(fValues.tint), 0.0, 100.0));
    return p;
}

VXReal AttributeSet::GetLeading() const {
    return fValues.autoLeading ? Finite(fValues.pointSize * fValues.autoLeadingFactor) : fValues.leading;
}

std::uint32_t AttributeSet::GetSpecialGlyph() {
    if (fValues.hasPlaceholderGlyph) return fValues.placeholderGlyph;
    auto face = Face();
    return face ? face->GlyphForChar(U'\uFFFD') : 0;
}

std::uint32_t AttributeSet::GetSpaceGlyph() {
    auto face = Face();
    return face ? face->GlyphForChar(U' ') : 0;
}

VXReal AttributeSet::GetEmSize(bool16 vertical) const { return LineScale(vertical != 0); }

VXReal AttributeSet::GetEnSpaceWidth(bool16 vertical) {
    if (vertical) return LineScale(true) / 2.0;
    return GlyphAdvance(U'\u2002', 0.5);
}

VXReal AttributeSet::GetSpaceWidth() { return GlyphAdvance(U' ', 0.25); }

VXReal AttributeSet::GetBreakCharWidth() {
    const auto* language = hyphenation::FindLanguage(fValues.language);
    const char32_t hyphen = language && !language->hyphen.empty() ? language->hyphen[0] : U'-';
    return GlyphAdvance(hyphen, 0.33);
}

bool16 AttributeSet::EqualsForShaping(IDrawingStyleAttributes* other, bool16) const {
    const AttributeSet* o = From(other);
    if (!o) return 0;
    return o == this || SameShaping(fValues, o->fValues);
}

bool16 AttributeSet::EqualsForRun(IDrawingStyleAttributes* other) const {
    const AttributeSet* o = From(other);
    if (!o) return 0;
    if (o == this) return 1;
    const TextAttributes& a = fValues;
    const TextAttributes& b = o->fValues;
    return SameShaping(a, b) && a.baselineShift == b.baselineShift && a.tint == b.tint &&
           a.characterAlignment == b.characterAlignment && a.kentenKind == b.kentenKind &&
           a.hasRuby == b.hasRuby && a.uprightRun == b.uprightRun && a.warichu == b.warichu;
}

bool16 AttributeSet::EqualsForShapingRun(IDrawingStyleAttributes* other, bool16 flag) const {
    const AttributeSet* o = From(other);
    if (!o) return 0;
    return EqualsForShaping(other, flag) && fValues.baselineShift == o->fValues.baselineShift;
}

double AttributeSet::CrossLineEdge(bool ideographicFace, bool vertical, bool upper) const {
    auto face = Face();
    double low = ideographicFace ? -0.07 : -0.12, high = ideographicFace ? 0.83 : 0.88;
    if (face && ideographicFace) face->IdeographicFace(vertical, &low, &high);
    else if (face) face->EmBox(vertical, &low, &high);
    // Across a horizontal line the box scales with the vertical size, across a vertical one with
    // the horizontal size. Across a horizontal line the edges are y-down, as the runs' offsets
    // are: the start is the box's top (above the baseline, negative), the end its bottom (the depth
    // below the baseline), so that the CJK character alignment raises a run from the em-box bottom
    // the Japanese line stands on to its roman baseline.
    if (!vertical) {
        const double top = -high, bottom = -low;
        return (upper ? bottom : top) * LineScale(true);
    }
    return (upper ? high : low) * LineScale(false);
}

VXReal AttributeSet::GetEmBoxStart(bool16 vertical, bool16) { return CrossLineEdge(false, vertical != 0, false); }
VXReal AttributeSet::GetEmBoxEnd(bool16 vertical, bool16) { return CrossLineEdge(false, vertical != 0, true); }
VXReal AttributeSet::GetIcfBoxStart(bool16 vertical, bool16) { return CrossLineEdge(true, vertical != 0, false); }
VXReal AttributeSet::GetIcfBoxEnd(bool16 vertical, bool16) { return CrossLineEdge(true, vertical != 0, true); }

void AttributeSet::SwitchToSymbolFont() {
    fValues.fontFamily = fValues.symbolFontFamily;
    fValues.fontStyle = fValues.symbolFontStyle;
}

void AttributeSet::SetFontFamily(std::uint32_t familyID) {
    const VXString name = fonts::FontFamilies()->GetFamilyName(familyID);
    if (!name.IsEmpty()) fValues.fontFamily = name.UTF8();
}

std::uint32_t AttributeSet::GetFontFamily() const {
    return fonts::FontFamilies()->GetFamilyIDByName(VXString(fValues.fontFamily));
}

void AttributeSet::SetFontStyleName(const VXString& style) { fValues.fontStyle = style.UTF8(); }

void AttributeSet::SetFontValues(std::int32_t count, const std::uint32_t* values) {
    if (count <= 0 || !values) fValues.fontValues.clear();
    else fValues.fontValues.assign(values, values + count);
}

void AttributeSet::SetPlaceholderGlyph(std::uint32_t glyph) {
    fValues.hasPlaceholderGlyph = true;
    fValues.placeholderGlyph = glyph;
}

void AttributeSet::RemoveFeature(std::uint32_t tag) {
    auto& features = fValues.features;
    features.erase(std::remove_if(features.begin(), features.end(), [tag](const auto& f) { return f.first == tag; }),
                   features.end());
}

// --- bullets and numbering -------------------------------------------------------------------------

VXCharStyleRecord AttributeSet::GetCharStyle(std::int32_t kind) const {
    return {kind == 1 ? fValues.bulletCharStyle : fValues.numberCharStyle, 0};
}

std::int32_t AttributeSet::GetBulletFontValues(std::uint32_t* buffer, std::int32_t capacity) const {
    const auto count = static_cast<std::int32_t>(fValues.bulletFontValues.size());
    if (buffer && capacity > 0) std::copy_n(fValues.bulletFontValues.begin(), std::min(count, capacity), buffer);
    return count;
}

// --- composition -----------------------------------------------------------------------------------

std::uint32_t AttributeSet::GetDropCap(std::int16_t* characters, std::int16_t* lines) const {
    if (characters) *characters = fValues.dropCapCharacters;
    if (lines) *lines = fValues.dropCapLines;
    return fValues.dropCapOptions;
}

const TabStopTable& AttributeSet::GetTabStops() const {
    // Rebuilt from the values on every request, so a change of the values shows at once.
    fTabs.Clear();
    fTabs.SetDefaultTabInterval(fValues.defaultTabInterval);
    for (const TabStopValues& v : fValues.tabStops) {
        TabStop stop;
        stop.SetPosition(v.position);
        stop.SetAlignment(v.alignment);
        stop.SetAlignChar(static_cast<std::uint32_t>(v.alignChar));
        if (!v.leader.empty()) {
            const WideString leader(v.leader);
            stop.SetLeader(&leader);
        }
        fTabs.Insert(stop);
    }
    return fTabs;
}

bool16 AttributeSet::GetRuleExtents(bool16 above, VXReal* left, VXReal* right, VXReal* offset) const {
    const RuleValues& r = above ? fValues.ruleAbove : fValues.ruleBelow;
    Triple(r.leftIndent, r.rightIndent, r.offset, left, right, offset);
    return r.on ? 1 : 0;
}

bool16 AttributeSet::GetRuleKind(bool16 above, std::int32_t* kind) const {
    const RuleValues& r = above ? fValues.ruleAbove : fValues.ruleBelow;
    if (!r.on) return 0;
    if (kind) *kind = r.kind;
    return 1;
}

void AttributeSet::GetRuleStroke(bool16 above, std::int32_t* strokeType, bool16* on, VXReal* weight,
                                 std::uint64_t* color, std::uint32_t* swatch, std::uint16_t* tint,
                                 std::uint64_t* gapColor, std::uint32_t* gapSwatch, std::uint16_t* gapTint) const {
    const RuleValues& r = above ? fValues.ruleAbove : fValues.ruleBelow;
    if (strokeType) *strokeType = r.strokeType;
    if (on) *on = r.on ? 1 : 0;
    if (weight) *weight = r.weight;
    if (color) *color = r.color;
    if (swatch) *swatch = r.swatch;
    if (tint) *tint = r.tint;
    if (gapColor) *gapColor = r.gapColor;
    if (gapSwatch) *gapSwatch = r.gapSwatch;
    if (gapTint) *gapTint = r.gapTint;
}

// --- justification ---------------------------------------------------------------------------------

VXReal AttributeSet::GetWordSpaceWidth() {
    const double space = fValues.wordSpaceWidth > 0.0 ? fValues.wordSpaceWidth : GetSpaceWidth().Value();
    return Finite(space * fValues.wordSpacingDesired);
}

VXReal AttributeSet::GetTracking(bool16 vertical) const { return Finite(fValues.tracking * LineScale(vertical != 0)); }

void AttributeSet::GetWordSpacing(VXReal* minimum, VXReal* desired, VXReal* maximum) const {
    Triple(fValues.wordSpacingMin, fValues.wordSpacingDesired, fValues.wordSpacingMax, minimum, desired, maximum);
}

void AttributeSet::GetLetterSpacing(VXReal* minimum, VXReal* desired, VXReal* maximum) const {
    Triple(fValues.letterSpacingMin, fValues.letterSpacingDesired, fValues.letterSpacingMax, minimum, desired,
           maximum);
}

void AttributeSet::GetGlyphScaling(VXReal* minimum, VXReal* desired, VXReal* maximum) const {
    Triple(fValues.glyphScalingMin, fValues.glyphScalingDesired, fValues.glyphScalingMax, minimum, desired, maximum);
}

bool16 AttributeSet::GetLigaturesAllowed(bool16) const { return fValues.ligatures ? 1 : 0; }

VXReal AttributeSet::GetRagDemerits(VXReal lineWidth, VXReal availableWidth) const {
    return RagDemerits(lineWidth.Value(), availableWidth.Value());
}

VXReal AttributeSet::GetFitnessDemerits(std::int32_t previousClass, std::int32_t fitnessClass,
                                        VXReal sizeMeasure) const {
    return FitnessDemerits(previousClass, fitnessClass, sizeMeasure.Value());
}

double FitnessDemerits(std::int32_t previousClass, std::int32_t fitnessClass, double sizeMeasure) {
    // Consecutive lines whose fitness classes (1 very loose .. 5 too long, 3 normal) lie more than
    // one class apart look uneven: a fixed demerit, in the engine's hyphen-penalty unit of a
    // twelfth of the line's size.
    if (previousClass < 1 || previousClass > 5 || fitnessClass < 1 || fitnessClass > 5) return 0.0;
    if (std::abs(previousClass - fitnessClass) <= 1) return 0.0;
    const double unit = std::isfinite(sizeMeasure) && sizeMeasure > 0.0 ? sizeMeasure / 12.0 : 1.0;
    return 100.0 * unit;
}

double RagDemerits(double lineWidth, double availableWidth) {
    // An unjustified line costs the square of its shortfall, as a fraction of the measure.
    if (!std::isfinite(lineWidth) || !std::isfinite(availableWidth) || availableWidth <= 0.0) return 0.0;
    const double shortfall = std::clamp((availableWidth - lineWidth) / availableWidth, 0.0, 1.0);
    return 10.0 * shortfall * shortfall;
}

// --- hyphenation -----------------------------------------------------------------------------------

IHostLanguage* AttributeSet::QueryLanguage() { return hyphenation::QueryLanguage(fValues.language); }

// --- warichu, ruby ---------------------------------------------------------------------------------

std::int32_t AttributeSet::SwitchWarichu(bool16 value) {
    const bool was = fValues.warichu;
    fValues.warichu = value != 0;
    return was ? 1 : 0;
}

bool16 AttributeSet::GetKentenTint(VXReal* tint) const {
    if (!fValues.hasKentenTint) return 0;
    if (tint) *tint = fValues.kentenTint;
    return 1;
}

std::uint32_t AttributeSet::GetKentenFontFamily() const {
    if (fValues.kentenFontFamily.empty()) return 0;
    return fonts::FontFamilies()->GetFamilyIDByName(VXString(fValues.kentenFontFamily));
}

void AttributeSet::GetKentenPaint(std::int32_t which, VXReal* tint, std::int16_t* opacity,
                                  std::uint32_t* colour) const {
    const std::size_t i = which == 1 ? 1 : 0;
    if (tint) *tint = fValues.kentenPaintTint[i];
    if (opacity) *opacity = fValues.kentenPaintOpacity[i];
    if (colour) *colour = fValues.kentenPaintColour[i];
}

std::uint16_t AttributeSet::GetKentenCharacter() const {
    return KentenMarkCharacter(fValues.kentenKind, fValues.kentenCharacter);
}

std::uint32_t AttributeSet::GetRubyFontFamily() const {
    if (fValues.rubyFontFamily.empty()) return 0;
    return fonts::FontFamilies()->GetFamilyIDByName(VXString(fValues.rubyFontFamily));
}

VXPaintInfo AttributeSet::GetRubyPaint(bool16 first) const {
    VXPaintInfo p = GetPaint(first);
    if (fValues.hasRubyTint) p.tint = static_cast<std::uint16_t>(std::clamp(Finite(fValues.rubyTint), 0.0, 100.0));
    return p;
}

// --- mojikumi ----------------------------------------------------------------------------------------

IMojikumiTableData* AttributeSet::QueryMojikumiTable() {
    return fValues.useMojikumiTable ? japanese::QueryDefaultMojikumiTable() : nullptr;
}

IKinsokuTableData* AttributeSet::QueryKinsokuTable() {
    return fValues.useKinsokuTable ? japanese::QueryDefaultKinsokuTable() : nullptr;
}

void AttributeSet::ComputeTsume(VXMatrix& matrix, bool16 vertical, VXReal* amount, VXReal widthEm,
                                VXMatrix* outMatrix) const {
    // Tsume takes a share of the glyph's blank away: at tsume 1 half the glyph's width (the blank
    // of a half-width body), less in proportion. The amount is the change of the glyph's width in
    // points of the matrix (negative: it narrows), which the engine adds to the side bearings.
    const double t = std::clamp(Finite(fValues.tsume), 0.0, 1.0);
    const double width = std::max(0.0, Finite(widthEm.Value()));
    const double takenEm = t * width * 0.5;
    const double scale = (vertical ? matrix[3] : matrix[0]).Value();
    if (amount) *amount = -takenEm * std::fabs(Finite(scale));
    VXMatrix narrowed = matrix;
    const int along = vertical ? 5 : 4;  // shift the glyph back by half of what it loses
    narrowed.SetElement(along, matrix[along] - VXReal(takenEm / 2.0) * (vertical ? matrix[3] : matrix[0]));
    if (outMatrix) *outMatrix = narrowed;
    matrix = narrowed;
}

bool16 AttributeSet::GetMojikumiLigatures(bool16 vertical) const {
    // Upright Latin in vertical lines is set letter by letter.
    return vertical && fValues.uprightRun ? 0 : 1;
}

}  // namespace host::attributes

// --- utilities -----------------------------------------------------------------------------------

TabStop TabStopTable::GetTabStopAfter(VXReal x) const {
    for (const TabStop& stop : fStops)
        if (stop.GetPosition().Value() > x.Value()) return stop;
    TabStop stop;
    const double interval = fDefaultInterval.Value() > 0.0 ? fDefaultInterval.Value() : 36.0;
    const double at = std::isfinite(x.Value()) ? (std::floor(x.Value() / interval) + 1.0) * interval : interval;
    stop.SetPosition(at);
    stop.SetDefault(true);
    return stop;
}

void TabStopTable::Insert(const TabStop& stop) {
    auto it = std::upper_bound(fStops.begin(), fStops.end(), stop, [](const TabStop& a, const TabStop& b) {
        return a.GetPosition().Value() < b.GetPosition().Value();
    });
    fStops.insert(it, stop);
}

IVXUnknown* AttributeBossUtilities::AttrDuplicate(IVXUnknown* attributes, VXInterfaceID iid) {
    host::attributes::AttributeSet* set = host::attributes::AttributeSet::From(attributes);
    if (!set) return nullptr;
    host::attributes::AttributeSet* copy = set->Duplicate();
    IVXUnknown* result = copy->QueryInterface(iid);
    copy->Release();
    return result;
}

bool AttributeBossUtilities::SingleInterfaceEqual(IVXUnknown* a, IVXUnknown* b, VXInterfaceID iid) {
    if (a == b) return true;
    auto* x = host::attributes::AttributeSet::From(a);
    auto* y = host::attributes::AttributeSet::From(b);
    if (!x || !y) return false;
    const auto& p = x->Values();
    const auto& q = y->Values();
    switch (iid) {
    case IID_IKENTENATTRIBUTES:
        return p.kentenKind == q.kentenKind && p.kentenSize == q.kentenSize &&
               p.kentenAlignment == q.kentenAlignment && p.kentenXScale == q.kentenXScale &&
               p.kentenYScale == q.kentenYScale && p.kentenXOffset == q.kentenXOffset &&
               p.kentenYOffset == q.kentenYOffset && p.kentenOtherSide == q.kentenOtherSide &&
               p.hasKentenTint == q.hasKentenTint && p.kentenTint == q.kentenTint &&
               p.kentenFontFamily == q.kentenFontFamily && p.kentenFontStyle == q.kentenFontStyle &&
               p.kentenCharacter == q.kentenCharacter;
    case IID_IRUBYATTRIBUTES:
        return p.hasRuby == q.hasRuby && p.rubyText == q.rubyText && p.rubyFontFamily == q.rubyFontFamily &&
               p.rubyFontStyle == q.rubyFontStyle && p.rubySize == q.rubySize && p.rubyXScale == q.rubyXScale &&
               p.rubyYScale == q.rubyYScale && p.rubyAlignment == q.rubyAlignment && p.rubyType == q.rubyType &&
               p.rubyPosition == q.rubyPosition && p.rubyOverhang == q.rubyOverhang &&
               p.rubyXOffset == q.rubyXOffset && p.rubyYOffset == q.rubyYOffset;
    default:
        return p == q;
    }
}

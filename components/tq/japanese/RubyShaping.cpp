// Preparing the ruby layout from the group's style, and shaping the ruby text one code point at a
// time with the ruby font: vertical ruby takes 'vert'; half-width characters in vertical ruby may
// stand upright together as one cell, measured horizontally (with a width feature when the font
// has one); white space takes the widths of typesetting, not of the font.

#include "japanese/RubyLayout.h"

#include "ITextAttributes.h"
#include "InterfacePtr.h"
#include "ShapedGlyph.h"
#include "TEDrawingStyle.h"
#include "TEFont.h"
#include "TEJapaneseFacets.h"
#include "TELanguage.h"
#include "TEParagraphFacets.h"
#include "composer/TQGlobals.h"
#include "shaping/FeatureRangeList.h"
#include "shaping/TQCharUtils.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <utility>

namespace {

// Prepare copies the base record and style values into the layout and calls ReadSettings, which
// settles direction, size and scales before the font instances are made from them. A setting or
// font that is missing ends in a rubyCount of 0, the sign of a layout with no ruby.
// MeasureRubyText then needs those instances: it walks the text and fills the arrays of fMeasure,
// one entry per code point. For each code point GetCharAdvance picks the instance, GetGlyphIds
// finds the glyph through the features, and GetGlyphAdvance applies the mojikumi trim.
constexpr uint32_t kRuby = FeatureRangeList::Tag("ruby");
constexpr uint32_t kVert = FeatureRangeList::Tag("vert");
constexpr uint32_t kHwid = FeatureRangeList::Tag("hwid");
constexpr uint32_t kTwid = FeatureRangeList::Tag("twid");
constexpr uint32_t kQwid = FeatureRangeList::Tag("qwid");
constexpr uint32_t kDfltScript = FeatureRangeList::Tag("DFLT");

// Joiners, the invisible separator, the byte order mark, the soft hyphen and variation selectors.
// The test only feeds IsInvisible; MeasureRubyText still gives such a code point its own entry and
// its glyph's advance.
bool IsRubyIgnorable(uint32_t c) {
    return c == 0x200C || c == 0x200D || c == 0x2063 || c == 0xFEFF || c == 0x00AD || c == 0x0003 ||
           u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_VARIATION_SELECTOR);
}

// Not visible in a ruby: spaces, the tab-like controls and the ignorables.
bool IsInvisible(uint32_t c) {
    // U+200B is named because it lacks the Unicode White_Space property. U+3000 counts as
    // invisible here, although IsWhite leaves it out.
    return c == 0x0020 || c == 0x3000 || c == 0x0007 || c == 0x0008 || c == 0x200B ||
           u_isUWhiteSpace(static_cast<UChar32>(c)) || IsRubyIgnorable(c);
}

// White code points take a typesetting width instead of their glyph's.
bool IsWhite(uint32_t c) {
    // U+3000 is excluded so that the ideographic space keeps its glyph's advance and does not fall
    // into the zero default of GetCharAdvance.
    return c == 0x0007 || c == 0x0008 || c == 0x200B || (c != 0x3000 && u_isUWhiteSpace(static_cast<UChar32>(c)));
}

// Positions in this vector are code point positions, the same ones that index the arrays of
// fMeasure and fill segmentStarts.
std::vector<uint32_t> CodePoints(const TE::UTF16String& text) {
    std::vector<uint32_t> cps;
    const int64_t n = text.CodePointCount();
    cps.reserve(static_cast<size_t>(std::max<int64_t>(n, 0)));
    for (int64_t i = 0; i < n; ++i) cps.push_back(text[i]);
    return cps;
}

}  // namespace

// Nothing is returned: callers learn of a failure from rubyCount being 0. The order of the steps
// matters, because ReadSettings reads settings, rubyText, style and rubyStyle, and the matrix
// below reads the size and scales it stores.
void RubyLayout::Prepare(TQ_Globals* globals, int32_t layoutMode, TE::IDrawingStyle* runStyle,
                         const TE::UTF16String& text, const RubyBaseRecord& base, double firstSpacing,
                         bool startAki, TE::IMojikumiTable* table) {
    Clear();
    mode = layoutMode;
    settings = globals;
    rubyText = text;
    rubyCount = static_cast<int32_t>(text.CodePointCount());
    charSpacing = 0.0;
    // An empty text leaves before the base record is copied, with only the mode, settings, text
    // and zero spacing set.
    if (rubyCount == 0) return;
    baseCount = base.baseCount;
    baseWidth = base.baseWidth;
    baseNaturalWidth = base.baseNaturalWidth;
    baseTop = base.baseTop;
    baseBottom = base.baseBottom;
    before = base.before;
    after = base.after;
    hasStartAki = startAki ? 1 : 0;
    firstSpacingNeg = -firstSpacing;
    style = runStyle;
    rubyStyle = style ? style->GetKentenRubyStyle() : nullptr;
    if (!style || !rubyStyle) {
        rubyCount = 0;
        return;
    }
    ReadSettings();
    // ReadSettings clears the count when the style facet has no ruby, so no font is asked for.
    if (rubyCount == 0) return;

    rubyFont = rubyStyle->GetRubyFont();
    if (!rubyFont) {
        rubyCount = 0;
        return;
    }
    // Scale only, without skew or offset: a size of 5 with scales 0.8 and 1.0 gives 4 and 5. In
    // vertical text ReadSettings has already swapped the two scales.
    const TE::Matrix matrix{rubySize * xScale, 0.0, 0.0, rubySize * yScale, 0.0, 0.0};
    rubyInstance = rubyFont->CreateFontInstance(matrix, false);
    rubyInstanceVertical = rubyFont->CreateFontInstance(matrix, true);
    // The horizontal instance is required in both directions, since upright cells in vertical ruby
    // are measured with it. The vertical one is required only when the ruby itself is vertical.
    if (!rubyInstance || (vertical && !rubyInstanceVertical)) {
        rubyCount = 0;
        return;
    }
    rubyEm = xScale * rubySize;
    baseFont = style->GetFont();
    baseInstance = style->GetFontInstance(false);
    baseInstanceVertical = style->GetFontInstance(true);
    baseEm = style->GetHorizontalScale() * style->GetPointSize();

    // The neighbours are measured in the base font along the ruby's own direction.
    TE::IFontInstance* measure = vertical ? baseInstanceVertical : baseInstance;
    for (RubyNeighbour* n : {&before, &after}) {
        // A code point of 0 means no neighbour; its width and class then stay as the base record
        // gave them.
        if (n->codePoint == 0 || !measure) continue;
        n->width = measure->GetGlyphWidth(measure->GetGlyphForChar(n->codePoint));
        n->mojikumiClass = TQ_CharUtils::GetMojikumiClass(settings, n->codePoint, vertical != 0, style, 0xFFFFFFFF);
    }

    mojikumiTable = table;
    // Only mode 2 can get grid spacing here; otherwise charSpacing keeps the 0 set at the top. An
    // option value of 3.0 in a warichu run of scale 0.5 gives 1.5.
    if (mode == 2 && settings && settings->fTextOption3 && settings->fJapaneseOption9 != 0.0) {
        TE::IGridRelatedStyle* grid = style->GetGridRelatedStyle();
        if (grid && grid->UsesGridSpacing()) {
            TE::IWarichuStyle* warichu = style->GetWarichuStyle();
            const double factor = warichu && warichu->IsWarichu() ? warichu->GetWarichuScale() : 1.0;
            charSpacing = settings->fJapaneseOption9 * factor;
        }
    }
}

// The ruby font as the host names it, for the drawing: the ruby settings' family and style, or
// the run's own when the settings name no family.
void RubyLayout::ReadFontNames() {
    fontId = 0;
    fontName = VXString();
    IVXUnknown* host = style ? TE::HostStyleOf(style) : nullptr;
    if (!host) return;
    if (InterfacePtr<IRubyAttributes> ruby(host, IID_IRUBYATTRIBUTES); ruby) {
        fontId = ruby->GetRubyFontFamily();
        fontName = ruby->GetRubyFontStyle();
    }
    // A family of 0 means the ruby names none. The run's family and style name then replace both
    // values together, so a ruby style name is not paired with another family.
    if (fontId != 0) return;
    if (InterfacePtr<IDrawingStyleAttributes> run(host, IID_IDRAWINGSTYLEATTRIBUTES); run) {
        fontId = run->GetFontFamily();
        fontName = run->GetFontStyleName();
    }
}

// Needs style and rubyStyle to be non-null, which Prepare has checked. For the size and both
// scales a negative value means "inherit from the run", while zero is taken as given.
void RubyLayout::ReadSettings() {
    TE::IKentenRubyStyle* facet = rubyStyle;
    if (!facet->HasRuby()) {
        rubyCount = 0;
        return;
    }
    drawingValue = facet->HasRubyDrawingValue() ? facet->GetRubyDrawingValue() : style->GetDrawingValue();

    // From here on, vertical is the ruby's own direction and may be cleared below, while
    // settings->fVertical stays the direction of the text. Later tests choose between the two on
    // purpose-specific grounds, so they are not interchangeable.
    vertical = settings && settings->fVertical ? 1 : 0;
    if (vertical) {
        // Vertical ruby stays vertical when a visible code point is full width, or none is visible.
        const bool noFullWidthForms = !(settings && settings->UseFullWidthForms(style));
        bool anyVisible = false;
        bool anyFullWidth = false;
        for (uint32_t c : CodePoints(rubyText)) {
            if (IsInvisible(c)) continue;
            anyVisible = true;
            // Asked as for horizontal text: the vertical answer of IsFullWidth is true for
            // ordinary Latin letters too, so a ruby of "ABC" would never be turned to horizontal.
            if (TQ_CharUtils::IsFullWidth(c, style->GetFontScript(), false, noFullWidthForms)) {
                anyFullWidth = true;
                break;
            }
        }
        if (anyVisible && !anyFullWidth) vertical = 0;
    }

    ReadFontNames();
    rubySize = facet->GetRubySize();
    // A run of 12 points gets a ruby of 6.
    if (rubySize < 0.0) rubySize = style->GetPointSize() / 2.0;
    rubyFeature = facet->UsesRubyFeature() ? 1 : 0;
    alignment = facet->GetRubyAlignment();
    // Values beyond the last known alignment fall back to centring.
    if (alignment > kAlignEmEnds) alignment = kAlignCentre;
    xScale = facet->GetRubyXScale();
    if (xScale < 0.0) xScale = style->GetHorizontalScale();
    yScale = facet->GetRubyYScale();
    if (yScale < 0.0) yScale = style->GetVerticalScale();
    // Swapped after the run's scales are filled in, so each fallback matches its own axis first:
    // 0.8 and 1.0 become 1.0 and 0.8. The test is on the text's direction, so ruby turned back to
    // horizontal above is swapped too.
    if (settings && settings->fVertical) std::swap(xScale, yScale);
    overhangMode = facet->GetOverhangMode();
    autoScale = facet->IsAutoScale() ? 1 : 0;
    maxUpright = facet->GetMaxUprightChars();
    uprightNonDigits = facet->IsUprightNonDigits() ? 1 : 0;
    uprightWidthFeatures = facet->UsesUprightWidthFeatures() ? 1 : 0;
    minScale = facet->GetMinScale();
    edgeFlush = facet->IsEdgeFlush() ? 1 : 0;
    baseSpacingMode = facet->GetBaseSpacingMode();
}

// Advances, beforeAdjust and glyphs grow together, one entry per code point. The total rubyWidth
// is kept apart from them, because an upright cell adds one cell width and not the sum of its
// advances.
void RubyLayout::MeasureRubyText() {
    fMeasure = Measure{};
    fMeasure.valid = true;
    const size_t n = static_cast<size_t>(std::max(rubyCount, 0));
    fMeasure.advances.reserve(n);
    fMeasure.beforeAdjust.reserve(n);
    fMeasure.glyphs.reserve(n);
    // The first segment starts at 0 even without an instance. Normal and upright segments
    // alternate, and firstUpright tells which kind comes first: "12" before two kana gives starts
    // 0 and 2 with firstUpright set.
    fMeasure.segmentStarts.push_back(0);
    if (!rubyInstance) return;

    const std::vector<uint32_t> cps = CodePoints(rubyText);
    // Tests the text's direction, since a ruby of half-width characters alone has had vertical
    // cleared and may still stand upright.
    const bool detect = settings && settings->fVertical && maxUpright >= 1;
    bool armed = true;
    size_t disarmedUntil = 0;
    FeatureRangeList features;
    for (size_t i = 0; i < cps.size();) {
        // The end of an overlong run lets the search start again.
        if (!armed && i >= disarmedUntil) armed = true;
        if (detect && armed) {
            size_t k = 0;
            while (i + k < cps.size()) {
                bool notADigit = false;
                if (!TQ_CharUtils::IsHalfWidthRunChar(settings, 0, cps[i + k], style, nullptr, &notADigit)) break;
                // With non-digits barred the run ends before them, so "1A" makes a cell of "1"
                // alone and sets "A" normally.
                if (notADigit && !uprightNonDigits) break;
                ++k;
            }
            if (k >= 1 && k <= static_cast<size_t>(maxUpright)) {
                if (i == 0) fMeasure.firstUpright = 1;
                else fMeasure.segmentStarts.push_back(static_cast<uint32_t>(i));
                // With size 6 and yScale 1, "12" adds 6 however wide its digits are.
                fMeasure.rubyWidth += yScale * rubySize;  // one cell
                features.Clear();
                if (rubyFeature) features.Add(kRuby, 0, 0, FeatureRangeList::kKeepApart, 1);
                // The width features exist for two, three and four characters; a single one or a
                // longer cell keeps its plain glyphs.
                if (uprightWidthFeatures && k >= 2 && k <= 4) {
                    const uint32_t tag = k == 2 ? kHwid : k == 3 ? kTwid : kQwid;
                    if (rubyFont->SupportsFeature(&tag, &kDfltScript, nullptr))
                        features.Add(tag, 0, 0, FeatureRangeList::kKeepApart, 1);
                }
                for (size_t j = i; j < i + k; ++j) {
                    double adv = 0.0, adjust = 0.0;
                    uint32_t glyph = 0;
                    GetCharAdvance(cps[j], true, features, &adv, &glyph, &adjust);
                    fMeasure.advances.push_back(adv);
                    fMeasure.beforeAdjust.push_back(adjust);
                    fMeasure.glyphs.push_back(glyph);
                }
                i += k;
                // No start is recorded at the very end, which would open an empty segment.
                if (i < cps.size()) fMeasure.segmentStarts.push_back(static_cast<uint32_t>(i));
                continue;
            }
            if (k > static_cast<size_t>(maxUpright)) {
                // With maxUpright 2, "1234" has a run of 4. Without disarming, the walk would
                // reach "34" at index 2, find a run of 2 and wrongly stand it upright.
                armed = false;  // too long to stand upright: set normally, then look again
                disarmedUntil = i + k;
            }
        }
        features.Clear();
        if (vertical) features.Add(kVert, 0, 0, FeatureRangeList::kKeepApart, 1);
        if (rubyFeature) features.Add(kRuby, 0, 0, FeatureRangeList::kKeepApart, 1);
        double adv = 0.0, adjust = 0.0;
        uint32_t glyph = 0;
        GetCharAdvance(cps[i], false, features, &adv, &glyph, &adjust);
        fMeasure.rubyWidth += adv;
        fMeasure.advances.push_back(adv);
        fMeasure.beforeAdjust.push_back(adjust);
        fMeasure.glyphs.push_back(glyph);
        ++i;
    }
}

// The glyph of a code point in the instance, through the features when there are any.
uint32_t RubyLayout::GetGlyphIds(TE::IFontInstance* instance, uint32_t codePoint, const FeatureRangeList& features) {
    // The character's default glyph is the answer when there are no features or when positioning
    // fails. If positioning returns several glyphs, only the first is used.
    uint32_t glyph = instance->GetGlyphForChar(codePoint);
    if (features.IsEmpty()) return glyph;
    std::vector<ShapedGlyph> work(1);
    work[0].glyph = glyph;
    uint8_t charFlags = 0;
    TE::IHyphenationStyle* hyphenation = style->GetHyphenationStyle();
    TE::ILanguage* language = hyphenation ? hyphenation->GetLanguage() : nullptr;
    const uint32_t* script = language ? language->GetOpenTypeScript() : nullptr;
    const uint32_t* lang = language ? language->GetOpenTypeLanguage() : nullptr;
    if (instance->PositionGlyphs(work, features.Count(), features.Tags(), features.Values(), features.Ranges(),
                                 &charFlags, 1, script, lang, nullptr) &&
        !work.empty())
        glyph = work[0].glyph;
    return glyph;
}

// The glyph's advance in the instance of the layout's direction, with the mojikumi table's
// punctuation trim of each side.
double RubyLayout::GetGlyphAdvance(uint32_t glyph, uint32_t codePoint, double* adjust) {
    // The trims are fractions of the glyph's width: w = 10 with -0.25 on each side gives an adjust
    // of -2.5 and an advance of 5.
    double a = 0.0;
    double b = 0.0;
    if (mojikumiTable && !mojikumiTable->GetPunctuationTrim(codePoint, vertical, glyph, rubyFont, &a, &b)) {
        // A failed lookup counts as no trim, whatever it left in the two values.
        a = 0.0;
        b = 0.0;
    }
    TE::IFontInstance* instance = vertical ? rubyInstanceVertical : rubyInstance;
    const double w = instance ? instance->GetGlyphWidth(glyph) : 0.0;
    *adjust = a * w;
    return w * (1.0 + a + b);
}

void RubyLayout::GetCharAdvance(uint32_t codePoint, bool upright, const FeatureRangeList& features, double* advance,
                                uint32_t* glyph, double* adjust) {
    const bool white = IsWhite(codePoint);
    // White code points borrow the space glyph, as a font may have no glyph for U+2003. The trim
    // lookup still gets the original code point.
    const uint32_t lookup = white ? 0x20 : codePoint;
    *adjust = 0.0;
    const bool horizontalPath = !vertical || upright;
    TE::IFontInstance* instance = horizontalPath ? rubyInstance : rubyInstanceVertical;
    if (!instance) {
        *advance = 0.0;
        *glyph = 0;
        return;
    }
    *glyph = GetGlyphIds(instance, lookup, features);
    // The same sum as GetGlyphAdvance, but with the horizontal instance: that method would pick
    // the vertical one in vertical ruby.
    if (upright) {
        double a = 0.0, b = 0.0;
        if (mojikumiTable && !mojikumiTable->GetPunctuationTrim(codePoint, vertical, *glyph, rubyFont, &a, &b)) {
            a = 0.0;
            b = 0.0;
        }
        const double w = rubyInstance->GetGlyphWidth(*glyph);
        *adjust = a * w;
        *advance = w * (1.0 + a + b);
    } else {
        *advance = GetGlyphAdvance(*glyph, codePoint, adjust);
    }
    if (!white) return;

    const bool verticalMeasure = vertical && !upright;
    const double em = style->GetEmSize(verticalMeasure);
    // A figure or punctuation space is as wide as the font's '0' or '.', unless it lacks one.
    auto widthOf = [&](uint32_t c) {
        const uint32_t g = rubyInstance->GetGlyphForChar(c);
        // The fallback is the space glyph's advance computed above, so this must run after it and
        // before *advance is replaced.
        if (g == rubyFont->GetMissingGlyph()) return *advance;
        double ignored = 0.0;
        return upright ? rubyInstance->GetGlyphWidth(g) : GetGlyphAdvance(g, c, &ignored);
    };
    // The plain and no-break spaces keep the space glyph's advance. With an em of 12, U+2004 gives
    // 4, U+2009 gives 1.5 and U+200A gives 0.5.
    switch (codePoint) {
    case 0x0020: case 0x00A0: case 0x202F: break;
    case 0x2002: *advance = style->GetEnSpaceWidth(verticalMeasure); break;
    case 0x2003: *advance = em; break;
    case 0x2004: *advance = em / 3.0; break;
    case 0x2005: *advance = em * 0.25; break;
    case 0x2006: *advance = em / 6.0; break;
    case 0x2007: *advance = widthOf('0'); break;
    case 0x2008: *advance = widthOf('.'); break;
    case 0x2009: *advance = em * 0.125; break;
    case 0x200A: *advance = em / 24.0; break;
    // Controls 0x0007 and 0x0008, U+200B and other white space without a case take no width.
    default: *advance = 0.0; break;
    }
}

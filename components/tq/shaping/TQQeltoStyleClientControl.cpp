// The shaping engine's questions about a glyph layout's runs, answered from their drawing styles.
#include "shaping/TQQeltoStyleClientControl.h"

#include "NQMemory.h"
#include "ShapedGlyph.h"
#include "TEDrawingStyle.h"
#include "TEFont.h"
#include "TEInterfaceRecords.h"
#include "TELanguage.h"
#include "TEParagraphFacets.h"
#include "TERecomposeHelper.h"
#include "TETextOptions.h"
#include "composer/TQGlobals.h"
#include "node/TextRun.h"
#include "shaping/NQQeltoInstance.h"
#include "shaping/TQCharUtils.h"
#include "shaping/TQGlyphLayout.h"

#include <unicode/uchar.h>

#include <cmath>

namespace {

constexpr double kAutoKerning = 100000000.0;  // the kern value that stands for automatic kerning
// GetReplacementText upper-cases for this value alone. Another non-zero capitalization still gets
// sharp s replaced, but by a lower-case "ss".
constexpr uint32_t kCapitalizationAllCaps = 2;
constexpr int32_t kMaxArrayCount = 0x7FFFFF7E;  // growable arrays of the host text services
// Room added past the current count when an array is full: an empty array first gets 129 values,
// and the next growth, at 129, makes it 258.
constexpr int32_t kArrayGrowth = 129;

// Turns the engine's opaque handle back into the run it points at. The result is null for a null
// handle and also for a run without a style, so each caller has to allow for null.
TE::IDrawingStyle* StyleOf(const void* handle) {
    return handle ? static_cast<const TextRun*>(handle)->fStyle : nullptr;
}

TE::ICompositionStyle* CompositionOf(TE::IDrawingStyle* style) {
    return style ? style->GetCompositionStyle() : nullptr;
}

// The language hangs off the hyphenation style, so a style without that facet counts as having no
// language.
TE::ILanguage* LanguageOf(TE::IDrawingStyle* style) {
    TE::IHyphenationStyle* hyphenation = style ? style->GetHyphenationStyle() : nullptr;
    return hyphenation ? hyphenation->GetLanguage() : nullptr;
}

// The code that the style's language has among the host's languages (asked of the host through
// the installed service when there is one).
uint16_t HostLanguageCode(TE::IDrawingStyle* style) {
    TE::ILanguage* language = LanguageOf(style);
    // Answering 0 here keeps the installed service from being called with a null language.
    if (!language) return 0;
    if (auto languageCode = TQ_Globals::GetServices().languageCode) return languageCode(language);
    return language->GetLanguageCode();
}

// A missing style or facet gives 0.0, so two styles without a justification facet count as equal
// in MustShapeApart, and one without it equals one whose value is 0.
double ShapingValue(TE::IDrawingStyle* style) {
    TE::IJustificationStyle* justification = style ? style->GetJustificationStyle() : nullptr;
    return justification ? justification->GetShapingValue() : 0.0;
}

bool IsAutoKerning(TE::ICompositionStyle* composition) { return composition && composition->IsAutoKerning(); }

double KernValue(TE::ICompositionStyle* composition) { return composition ? composition->GetKerning() : 0.0; }

// Positions 1 and 2 take their sizes from the font matrix in QeltoFontAndSizes and can force runs
// apart in MustShapeApart; other positions do neither.
bool IsSuperOrSubscript(int32_t position) { return position == 1 || position == 2; }

// Widths of the fixed spaces U+2003 to U+205F that the font lacks, in em.
double FixedSpaceEm(uint32_t c) {
    // The caller multiplies these by the em size: at an em size of 12, U+2005 becomes 12 * 0.25 =
    // 3. The cases must match the list in QeltoClassifySpecialChar, since a character added there
    // alone would get width 0.
    switch (c) {
        case 0x2003: return 1.0;
        case 0x2004: return 0.333333;
        case 0x2005: return 0.25;
        case 0x2006: return 0.166666;
        case 0x2009: return 0.125;
        case 0x200A: return 0.041666;
        case 0x205F: return 0.222222;
        default: return 0.0;
    }
}

// Handed out when there is no style or font instance to ask. It is separate from the font's own
// missing glyph, which GetMissingGlyph returns.
constexpr uint32_t kNoGlyph = 0xFFFFFFFF;

}  // namespace

// Glyph and width may each be null, and they are written just for the classes that carry them; for
// the other classes they keep what the caller had in them. A null style is allowed and gives
// kNoGlyph and zero widths where a glyph or width is due.
uint32_t QeltoClassifySpecialChar(TE::IDrawingStyle* style, uint32_t c, uint32_t* glyph, float* width,
                                  QeltoClientKind kind) {
    const bool paragraph = kind == QeltoClientKind::kParagraph;
    // A space glyph with a width: the answer of the fixed spaces the engine is to draw as spaces.
    const auto space = [&](double w) {
        if (glyph) *glyph = style ? style->GetSpaceGlyph() : kNoGlyph;
        if (width) *width = static_cast<float>(w);
        return kQeltoCharSpaceGlyph;
    };
    // Writes the glyph but leaves width alone, so a caller must not take a width from this class.
    const auto fontGlyph = [&](uint32_t g) {
        if (glyph) *glyph = g;
        return kQeltoCharFontGlyph;
    };
    // Reached after LacksOwnGlyph has said no, so the font has a glyph for c that is neither its
    // missing glyph nor its space glyph.
    const auto ownGlyph = [&]() {
        TE::IFontInstance* instance = style ? style->GetFontInstance(false) : nullptr;
        return fontGlyph(instance ? instance->GetGlyphForChar(c) : kNoGlyph);
    };
    switch (c) {
        case 0x2001: return kQeltoCharFlushSpace;
        case 0x0003: case 0x00AD: case 0xFEFF: return kQeltoCharInvisible;
        case 0x2063: return paragraph ? kQeltoCharInvisible : kQeltoCharOrdinary;
        // The engine gets the text for this class from GetReplacementText, which handles the same
        // three codes through the calculated-text utilities. The two lists have to stay in step.
        case 0x0004: case 0x0018: case 0x0019: return kQeltoCharReplaced;
        case 0x0007: return kQeltoCharIndentToHere;
        case 0x0008: return kQeltoCharBackTab;
        case 0x0009: return kQeltoCharTab;
        case 0x001A: case 0xFFFD: return fontGlyph(style ? style->GetSpecialGlyph() : kNoGlyph);
        case 0x0020: return kQeltoCharSpace;
        // A no-break space is normally a space glyph with the style's space width. In a paragraph,
        // two language codes make it an ordinary space class instead. The code is read from the
        // language itself here, not through the host service as in HostLanguageCode.
        case 0x00A0: {
            if (paragraph) {
                const uint8_t code = [&] { TE::ILanguage* l = LanguageOf(style); return l ? l->GetLanguageCode() : 0; }();
                if (code == 10 || code == 35) return kQeltoCharSpace;
            }
            return space(style ? style->GetSpaceWidth() : 0.0);
        }
        // Any non-zero capitalization in a paragraph asks for replacement, which
        // GetReplacementText answers with two letters. The drop-cap client leaves the character
        // ordinary.
        case 0x00DF:
            return paragraph && style && style->GetCapitalization() != 0 ? kQeltoCharReplaced : kQeltoCharOrdinary;
        case 0x2002:
            if (!TQ_QeltoStyleClientControl::LacksOwnGlyph(style, c)) return ownGlyph();
            return space(style ? style->GetEnSpaceWidth(false) : 0.0);
        case 0x2003: case 0x2004: case 0x2005: case 0x2006: case 0x2009: case 0x200A: case 0x205F:
            if (!TQ_QeltoStyleClientControl::LacksOwnGlyph(style, c)) return ownGlyph();
            // The space glyph is stretched to the fraction of the em: at an em size of 20, U+2004
            // gets 20 * 0.333333, about 6.67.
            return space((style ? style->GetEmSize(false) : 0.0) * FixedSpaceEm(c));
        case 0x2007: case 0x2008: {
            if (!TQ_QeltoStyleClientControl::LacksOwnGlyph(style, c)) return ownGlyph();
            // A figure or punctuation space the font lacks takes the width of its digit or stop.
            TE::IFontInstance* instance = style ? style->GetFontInstance(false) : nullptr;
            TE::IFont* font = style ? style->GetFont() : nullptr;
            // U+2007 is measured by the digit zero and U+2008 by the full stop.
            const uint32_t stand = instance ? instance->GetGlyphForChar(c == 0x2007 ? 0x0030 : 0x002E) : kNoGlyph;
            if (!instance || !font || stand == font->GetMissingGlyph()) return kQeltoCharOrdinary;
            return space(instance->GetGlyphWidth(stand));
        }
        // These take no room, but they are still answered as a space glyph, with width 0.
        case 0x200B: case 0x200E: case 0x200F: return space(0.0);
        case 0x202A: case 0x202B: case 0x202C: case 0x202D: case 0x202E:
            return paragraph ? space(0.0) : kQeltoCharOrdinary;
        case 0x202F: {
            TE::IDrawingStyleYV* yv = style ? style->GetDrawingStyleYV() : nullptr;
            TE::ILanguage* language = LanguageOf(style);
            // The special width needs all of this together: the paragraph client, the
            // right-to-left facet and language code 16. Otherwise the narrow no-break space is as
            // wide as the style's space.
            if (paragraph && yv && language && language->GetLanguageCode() == 16) return space(yv->GetSpecialWidthValue());
            return space(style ? style->GetSpaceWidth() : 0.0);
        }
        case 0xFFFC:
            // The width is not set here; GetInlineObjectWidth is the question that gives it, by
            // position.
            if (glyph) *glyph = style ? style->GetSpaceGlyph() : kNoGlyph;
            return kQeltoCharInlineObject;
        default: return kQeltoCharOrdinary;
    }
}

QeltoFontHandle QeltoFontAndSizes(TE::IDrawingStyle* style, float* x, float* y) {
    // Leaves x and y untouched, so a caller that passes them must set them first or check the
    // handle.
    if (!style) return nullptr;
    double sx = 0.0;
    double sy = 0.0;
    // For superscript and subscript the matrix entries are used as they are, with no further
    // scaling. Otherwise each size is scale times point size: a horizontal scale of 1.5 at 12
    // points gives x = 18.
    if (IsSuperOrSubscript(style->GetCharacterPosition())) {
        TE::Matrix matrix;
        style->GetFontMatrix(matrix);
        sx = matrix[0];
        sy = matrix[3];
    } else {
        sx = style->GetHorizontalScale() * style->GetPointSize();
        sy = style->GetVerticalScale() * style->GetPointSize();
    }
    if (x) *x = static_cast<float>(sx);
    if (y) *y = static_cast<float>(sy);
    TE::IFont* font = style->GetFont();
    return font ? font->GetFontHandle() : nullptr;
}

uint32_t QeltoFeatureCount(TE::IDrawingStyle* style) {
    TE::ICompositionStyle* composition = CompositionOf(style);
    const int32_t n = composition ? composition->GetFeatureCount() : 0;
    // The extra one is the required-ligatures entry, so the count is never 0: three style features
    // give 4, and a missing composition or a negative count gives 1.
    return static_cast<uint32_t>(std::max(n, 0)) + 1;
}

void QeltoFeature(TE::IDrawingStyle* style, uint32_t i, uint32_t* tag, uint32_t* value) {
    // Required ligatures always lead the run's features.
    if (i == 0) {
        if (tag) *tag = kQeltoFeatureRequiredLigatures;
        if (value) *value = kQeltoFeatureEngineDecides;
        return;
    }
    TE::ICompositionStyle* composition = CompositionOf(style);
    uint32_t v = 0;
    // Entry 0 is taken, so engine index i is style feature i - 1. With three style features, 1 to
    // 3 map to 0 to 2, and index 4 is out of range and yields tag 0 and value 0.
    const uint32_t* t =
        composition && i < QeltoFeatureCount(style) ? composition->GetFeature(static_cast<int32_t>(i - 1), &v) : nullptr;
    if (tag) *tag = t ? *t : 0;
    if (value) *value = t ? v : 0;
}

void QeltoAppendDesignVector(TE::IDrawingStyle* style, QeltoFloatArray* values) {
    TE::IFont* font = style ? style->GetFont() : nullptr;
    if (!font || !values) return;
    const int32_t* vector = font->GetDesignVector();
    const int32_t n = vector ? font->GetDesignVectorLength() : 0;
    for (int32_t i = 0; i < n; ++i) {
        if (values->count >= values->capacity) {
            // Growing further would take the capacity past kMaxArrayCount. The value is dropped
            // and the loop goes on, so the array can end up with fewer values than the vector has.
            if (values->count > kMaxArrayCount - kArrayGrowth) continue;
            const int32_t capacity = values->count + kArrayGrowth;
            // An array without storage yet is allocated afresh, an existing one is resized with
            // its values kept.
            void* grown = values->data ? NQRealloc(values->data, sizeof(float) * static_cast<size_t>(capacity))
                                       : NQMalloc(sizeof(float) * static_cast<size_t>(capacity));
            if (!grown) continue;
            // Data and capacity change together, and only after the allocation has succeeded, so
            // count never passes the real capacity.
            values->data = static_cast<float*>(grown);
            values->capacity = capacity;
        }
        // Dividing by 65536 turns 16.16 fixed point into a float: 98304 becomes 1.5. Values are
        // appended after those already in the array.
        values->data[values->count++] = static_cast<float>(vector[i] / 65536.0);
    }
}

uint32_t QeltoClientAttribute(uint32_t nameSpace, uint32_t attribute, TE::IDrawingStyle* style, float* out,
                              uint32_t length) {
    auto clientAttribute = TQ_Globals::GetServices().clientAttribute;
    return clientAttribute ? clientAttribute(nameSpace, attribute, style, out, length) : 0;
}

// ----- style tests ------------------------------------------------------------------------------

bool TQ_QeltoStyleClientControl::AreStylesEqual(const void* a, const void* b) {
    TE::IDrawingStyle* sa = StyleOf(a);
    TE::IDrawingStyle* sb = StyleOf(b);
    // With a style missing, the runs are equal just when both are missing.
    if (!sa || !sb) return sa == sb;
    // Capitalization has to match too, since it decides the replacement text that
    // GetReplacementText gives for a run.
    return sa->EqualsForShaping(sb, false) && sa->GetCapitalization() == sb->GetCapitalization();
}

bool TQ_QeltoStyleClientControl::AreStylesEqualForShaping(const void* a, const void* b) {
    // Manual kerning between the runs' glyphs needs the runs shaped apart.
    TE::ICompositionStyle* composition = CompositionOf(StyleOf(a));
    // Only the first run is asked, as the manual kern in GetPairKerning also comes from the first
    // style. The test is therefore not symmetric: swapping a and b can change the answer.
    if (composition && !composition->IsAutoKerning() && composition->GetKerning() != 0.0) return false;
    return AreStylesEqual(a, b);
}

bool TQ_QeltoStyleClientControl::AreStylesEquivalent(const void* a, const void* b) {
    TE::IDrawingStyle* sa = StyleOf(a);
    TE::IDrawingStyle* sb = StyleOf(b);
    // Unlike AreStylesEqual, two missing styles are not equivalent here.
    return sa && sb && sa->EqualsForShapingRun(sb, false);
}

bool TQ_QeltoStyleClientControl::HaveSameComposition(const void* a, const void* b) {
    TE::ICompositionStyle* ca = CompositionOf(StyleOf(a));
    TE::ICompositionStyle* cb = CompositionOf(StyleOf(b));
    if (!ca || !cb) return ca == cb;
    // Both the amount and the method must agree; two runs that both lack a composition style have
    // already been answered as the same.
    return ca->GetKerning() == cb->GetKerning() && ca->GetKerningMethod() == cb->GetKerningMethod();
}

QeltoFontHandle TQ_QeltoStyleClientControl::GetFontAndSizes(const void* handle, float* x, float* y) {
    return QeltoFontAndSizes(StyleOf(handle), x, y);
}

uint16_t TQ_QeltoStyleClientControl::GetLanguage(const void* handle) { return HostLanguageCode(StyleOf(handle)); }

uint32_t TQ_QeltoStyleClientControl::GetFeatureCount(const void* handle) { return QeltoFeatureCount(StyleOf(handle)); }

void TQ_QeltoStyleClientControl::GetFeature(const void* handle, uint32_t i, uint32_t* tag, uint32_t* value) {
    QeltoFeature(StyleOf(handle), i, tag, value);
}

float TQ_QeltoStyleClientControl::GetJustificationValue(const void* handle) {
    return static_cast<float>(ShapingValue(StyleOf(handle)));
}

bool TQ_QeltoStyleClientControl::IsFontMatch(const void* handle, QeltoFontHandle font) {
    TE::ICompositionStyle* composition = CompositionOf(StyleOf(handle));
    // The font is compared only for automatic kerning with this one method; any other kerning
    // answers no, whatever the font.
    if (!composition || !composition->IsAutoKerning() || !composition->IsKerningMethod15972()) return false;
    return GetFontAndSizes(handle, nullptr, nullptr) == font;
}

bool TQ_QeltoStyleClientControl::IsCJKFullWidth(const void*, uint32_t c) { return TQ_CharUtils::IsWideChar(c); }

bool TQ_QeltoStyleClientControl::GetPairKerning(const void* a, uint32_t glyphA, const void* b, uint32_t glyphB,
                                               bool reversed, float* dx, float* dy, QeltoFontHandle fontA,
                                               QeltoFontHandle fontB) {
    // Cleared first so that every early return leaves defined values. The return value alone does
    // not tell whether dx is zero: manual kerning returns false with dx set.
    if (dx) *dx = 0.0f;
    if (dy) *dy = 0.0f;
    TE::IDrawingStyle* styleA = StyleOf(a);
    if (!styleA) return false;
    TE::ICompositionStyle* composition = CompositionOf(styleA);
    const bool automatic = IsAutoKerning(composition);
    if (!automatic) {
        // Manual kerning: the kern value in em of the first style; the engine adds it itself.
        if (dx) *dx = static_cast<float>(KernValue(composition) * styleA->GetEmSize(false));
        return false;
    }
    TE::IFont* ownFont = styleA->GetFont();
    // A font given by the engine must be the run's own, otherwise the pair gets no kerning. When
    // it matches, the style is cloned with that font for the calls below.
    if (fontA && ownFont && ownFont->GetFontHandle() != fontA) return false;
    if (fontA) styleA = styleA->CloneWithFont(fontA);

    TQ_Globals* globals = fLayout ? fLayout->fGlobals : nullptr;
    TE::IComposeHelperBase* helper = globals ? globals->ActiveHelper() : nullptr;
    // The kerning service depends on the composition's method and on the helper active at this
    // moment, so it is looked up for each pair.
    TE::IPairKerning* kerning = helper && composition ? helper->GetPairKerning(composition->GetKerningMethod()) : nullptr;
    if (!kerning || !styleA) return false;

    // No second handle means that both glyphs belong to the first run, so one style serves for the
    // pair.
    if (!b) {
        // The run's records are pen positions with the end record after them: the kerning of the
        // pair is how far it moves the second glyph from the first.
        ShapedGlyph pair[3] = {
            {reversed ? glyphB : glyphA, 0.0f, 0.0f}, {reversed ? glyphA : glyphB, 0.0f, 0.0f}, {0, 0.0f, 0.0f}};
        // The count is 2 although the array holds three records, because the end record is not a
        // glyph of the run.
        const bool kerned = kerning->KernRun(false, styleA, pair, 2, nullptr, 0, 0);
        // All positions start at 0, so if the second glyph ends at -0.5 and the first at 0, dx is
        // -0.5.
        if (dx) *dx = static_cast<float>(pair[1].GetX() - pair[0].GetX());
        if (dy) *dy = static_cast<float>(pair[1].GetY() - pair[0].GetY());
        return kerned;
    }
    TE::IDrawingStyle* styleB = StyleOf(b);
    if (styleB && fontB) styleB = styleB->CloneWithFont(fontB);
    if (!styleB) return false;
    // The styles swap together with the glyphs. With reversed set, glyph B in style B is asked as
    // the first of the pair; swapping one without the other would look a glyph up in the wrong
    // font.
    TE::IDrawingStyle* first = reversed ? styleB : styleA;
    TE::IDrawingStyle* second = reversed ? styleA : styleB;
    double kern = 0.0;
    double cross = 0.0;
    const bool kerned = kerning->GetPairKerning(false, first, reversed ? glyphB : glyphA, second,
                                                reversed ? glyphA : glyphB, &kern, &cross, nullptr,
                                                globals->fParagraphStyle, 0, 0);
    // Amounts from a call that reports no kerning are not passed on, and dx and dy stay 0.
    if (kerned) {
        if (dx) *dx = static_cast<float>(kern);
        if (dy) *dy = static_cast<float>(cross);
    }
    return kerned;
}

uint32_t TQ_QeltoStyleClientControl::GetCapitalization(const void* handle) {
    TE::IDrawingStyle* style = StyleOf(handle);
    return style ? static_cast<uint32_t>(style->GetCapitalization()) : 0;
}

uint32_t TQ_QeltoStyleClientControl::GetDiacUserOffsets(const void* handle, float* x, float* y) {
    // A style without a right-to-left facet places its marks where the font does.
    TE::IDrawingStyle* style = StyleOf(handle);
    TE::IDrawingStyleYV* yv = style ? style->GetDrawingStyleYV() : nullptr;
    if (x) *x = yv ? static_cast<float>(yv->GetDiacriticOffsetX()) : 0.0f;
    if (y) *y = yv ? static_cast<float>(yv->GetDiacriticOffsetY()) : 0.0f;
    return 0;
}

uint32_t TQ_QeltoStyleClientControl::ClassifySpecialChar(const void* handle, uint32_t c, uint32_t* glyph, float* width) {
    return QeltoClassifySpecialChar(StyleOf(handle), c, glyph, width, QeltoClientKind::kParagraph);
}

uint32_t TQ_QeltoStyleClientControl::GetReplacementText(const void* handle, uint32_t position, uint32_t* out,
                                                        int32_t capacity) {
    TE::IDrawingStyle* style = StyleOf(handle);
    // The engine counts the characters put before the layout's text; one of those has no text.
    if (!fLayout || !style || position < fPrefixCount) return 0;
    // With two characters put in front, engine position 5 is layout index 3. The test above keeps
    // this unsigned subtraction from wrapping.
    const uint32_t index = position - fPrefixCount;
    if (index >= static_cast<uint32_t>(fLayout->fText.CodePointCount())) return 0;
    const uint32_t c = fLayout->fText[index];
    const bool allCaps = static_cast<uint32_t>(style->GetCapitalization()) == kCapitalizationAllCaps;

    TE::UTF16String text;
    if (c == 0x0004 || c == 0x0018 || c == 0x0019) {
        TQ_Globals* globals = fLayout->fGlobals;
        TE::ICalculatedTextUtils* utils = globals ? globals->fCalculatedTextUtils : nullptr;
        // The globals' own utilities come first, and the active helper's are the fallback. With
        // neither, the text stays empty and the answer is 0.
        if (!utils && globals && globals->ActiveHelper()) utils = globals->ActiveHelper()->GetCalculatedTextUtils();
        if (utils) {
            TE::CalculatedTextResult result;
            // The layout's start is added to its local index, so index 3 in a layout that starts
            // at 100 is passed as 103. The addition is done in 64 bits.
            text = utils->NewCalculatedText(result, c, globals->fParcelKey,
                                            static_cast<uint64_t>(fLayout->fStartIndex) + index, style, false, false)
                       .text;
        }
    } else if (c == 0x00DF) {
        // The two letters are written out because the case mapping below works one character at a
        // time and cannot turn one into two.
        text.AppendCodePoint(allCaps ? 'S' : 's');
        text.AppendCodePoint(allCaps ? 'S' : 's');
    }
    const int64_t n = text.CodePointCount();
    // Returns the length needed without writing anything when there is no buffer or it is too
    // small: a two-letter replacement with capacity 1 returns 2. The caller must compare the
    // result with its capacity before reading the buffer.
    if (n <= 0 || n > capacity || !out) return static_cast<uint32_t>(std::max<int64_t>(n, 0));
    TE::ILanguage* language = LanguageOf(style);
    // In such a language, all caps turns a plain i into U+0130 instead of I.
    const bool dottedI = allCaps && language && language->HasDottedCapitalI();
    for (int64_t i = 0; i < n; ++i) {
        uint32_t value = text[i];
        if (allCaps) {
            // The Greek accent is removed before upper-casing. Each step maps one code point to
            // one, so the length n that was checked against the capacity still holds.
            value = dottedI && value == 'i' ? 0x0130 : static_cast<uint32_t>(u_toupper(TQ_CharUtils::StripGreekAccent(value)));
        }
        out[i] = value;
    }
    return static_cast<uint32_t>(n);
}

float TQ_QeltoStyleClientControl::GetInlineObjectWidth(const void* handle, uint32_t position) {
    TE::IDrawingStyle* style = StyleOf(handle);
    // A position among the characters put in front has no inline object and gets width 0; the test
    // also keeps the subtraction below from wrapping.
    if (!fLayout || !style || position < fPrefixCount) return 0.0f;
    // The engine's positions count code points, as the layout's indices do.
    const int32_t index = static_cast<int32_t>(position - fPrefixCount);
    return static_cast<float>(fLayout->InlineObjectWidth(index, style, false));
}

float TQ_QeltoStyleClientControl::GetSide1EdgeAmount(const void* handle, uint32_t glyph) {
    TQ_Globals* globals = fLayout ? fLayout->fGlobals : nullptr;
    // The last argument chooses the side, true here and false in GetSide0EdgeAmount. Without a
    // layout or its globals the amount is 0.
    return globals ? static_cast<float>(globals->GetEdgeAmount(StyleOf(handle), glyph, true)) : 0.0f;
}

float TQ_QeltoStyleClientControl::GetSide0EdgeAmount(const void* handle, uint32_t glyph) {
    TQ_Globals* globals = fLayout ? fLayout->fGlobals : nullptr;
    return globals ? static_cast<float>(globals->GetEdgeAmount(StyleOf(handle), glyph, false)) : 0.0f;
}

uint32_t TQ_QeltoStyleClientControl::GetClientAttribute(uint32_t nameSpace, uint32_t attribute, const void* handle,
                                                        float* out, uint32_t length) {
    return QeltoClientAttribute(nameSpace, attribute, StyleOf(handle), out, length);
}

bool TQ_QeltoStyleClientControl::MustShapeApart(uint32_t version, const void* a, const void* b) {
    // Tests run from cheapest to most detailed, and most end the question at once. A missing run
    // or style keeps the runs apart, while one and the same run never needs it.
    if (!a || !b) return true;
    if (a == b) return false;
    TE::IDrawingStyle* sa = StyleOf(a);
    TE::IDrawingStyle* sb = StyleOf(b);
    if (!sa || !sb) return true;
    if (!sa->EqualsForShapingRun(sb, false)) return true;
    if (version >= kQeltoVersionRunEquality) {
        TE::ICompositionStyle* ca = CompositionOf(sa);
        TE::ICompositionStyle* cb = CompositionOf(sb);
        // A missing composition style counts as one that allows breaks. From this version on, this
        // test and EqualsForRun settle the matter, and none of the older tests below are reached.
        if ((ca && ca->IsNoBreak()) != (cb && cb->IsNoBreak())) return true;
        return !sa->EqualsForRun(sb);
    }
    if (HostLanguageCode(sa) != HostLanguageCode(sb)) return true;
    if (version < kQeltoVersionDigits) {
        TE::IDrawingStyleYV* ya = sa->GetDrawingStyleYV();
        TE::IDrawingStyleYV* yb = sb->GetDrawingStyleYV();
        // A style without the right-to-left facet counts as digit type 1, so it matches a style
        // that has the facet with type 1.
        if ((ya ? ya->GetDigitType() : 1) != (yb ? yb->GetDigitType() : 1)) return true;
    }
    if (version < kQeltoVersionPosition) {
        if (sa->GetCapitalization() != sb->GetCapitalization()) return true;
        if (sa->GetCharacterPosition() != sb->GetCharacterPosition()) return true;
    }
    const bool sameShaping = ShapingValue(sa) == ShapingValue(sb);
    if (version < kQeltoVersionShapingValue) {
        const double kern = KernValue(CompositionOf(sa));
        // Applies to versions 0x300 to 0x5FF. The first run's manual kern keeps the runs apart,
        // while the large value that stands for automatic kerning does not.
        if (version >= kQeltoVersionPosition && kern != 0.0 && kern != kAutoKerning) return true;
        if (!sameShaping) return true;
    }
    // These two versions stop here, so a differing shaping value or character position does not
    // separate the runs.
    if (version == 0x604 || version == 0x605) return false;
    const int32_t pa = sa->GetCharacterPosition();
    const int32_t pb = sb->GetCharacterPosition();
    // Differing positions matter only if one of them is 1 or 2: positions 0 and 1 are kept apart,
    // while 0 and 3 are left to the shaping value. Below version 0x600 that value is already known
    // to be equal here.
    if (pa == pb || (!IsSuperOrSubscript(pa) && !IsSuperOrSubscript(pb))) return !sameShaping;
    return true;
}

void TQ_QeltoStyleClientControl::GetDesignVector(const void* handle, QeltoFloatArray* values) {
    QeltoAppendDesignVector(StyleOf(handle), values);
}

bool TQ_QeltoStyleClientControl::LacksOwnGlyph(TE::IDrawingStyle* style, uint32_t c) {
    TE::IFontInstance* instance = style ? style->GetFontInstance(false) : nullptr;
    TE::IFont* font = style ? style->GetFont() : nullptr;
    // With no font to ask, the character counts as lacking, which sends QeltoClassifySpecialChar
    // to its computed widths.
    if (!instance || !font) return true;
    const uint32_t g = instance->GetGlyphForChar(c);
    // The space glyph counts as lacking because its width is that of an ordinary space: a font
    // that maps U+2003 to it would otherwise draw an em space too narrow or too wide.
    return g == font->GetMissingGlyph() || g == style->GetSpaceGlyph();
}

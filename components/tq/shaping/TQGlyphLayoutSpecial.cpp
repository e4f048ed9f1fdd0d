// Widths of the characters the font does not size as they are set: fixed-width spaces, word
// spaces, tabs, calculated text and inline objects, and the records inline objects leave.
#include "shaping/TQGlyphLayout.h"

#include "TEInterfaces.h"
#include "composer/TQGlobals.h"
#include "shaping/TQGlyphLayoutRuns.h"

#include <algorithm>
#include <bit>
#include <cmath>

using namespace tq_layout;

namespace {

// Positions from the font already contain its own advance for each special character, so the
// passes here add the difference to the width wanted and shift what follows.
// ApplySpecialCharWidths moves the glyphs, while PrepareSpecialChars walks the same characters
// without moving any. Both send inline objects through MeasureInlineObject, which looks up the id
// in the owned items of the active composition and leaves run metrics and a break record at index
// + 1. Calculated text is measured by a service reached through fGlobals.
constexpr double kTolerance = 0.000488;
// Keeps a huge or broken object size from running through the line's sums; it limits width and
// height alike.
constexpr double kMaxObjectExtent = 30000.0;

// The em fractions of the fixed spaces, as stored.
constexpr double kThickSpace = 0.333333, kMidSpace = 0.25, kSixPerEm = 0.166666, kThinSpace = 0.125;
// The fractions are cut off, not exact: a hair space at an em of 24 is 0.999984 wide, not 1. Exact
// fractions would shift existing line breaks slightly.
constexpr double kHairSpace = 0.041666, kMathSpace = 0.222222;

}  // namespace

// The rebuild helper takes precedence, and an empty list there does not lead on to the recompose
// helper. The pointers are cleared first, so without globals or a helper the caller gets null and
// false.
bool TQ_GlyphLayout::OwnedItems(const OwnedItemRecord** begin, const OwnedItemRecord** end) const {
    *begin = *end = nullptr;
    if (!fGlobals) return false;
    if (fGlobals->fRebuildHelper) {
        *begin = fGlobals->fRebuildHelper->GetOwnedItemsBegin();
        *end = fGlobals->fRebuildHelper->GetOwnedItemsEnd();
    } else if (fGlobals->fRecomposeHelper) {
        *begin = fGlobals->fRecomposeHelper->GetOwnedItemsBegin();
        *end = fGlobals->fRecomposeHelper->GetOwnedItemsEnd();
    }
    return *begin && *end && *begin < *end;
}

// Returns 0 when no object sits at the index, so callers treat 0 as no object. The first matching
// item wins.
uint32_t TQ_GlyphLayout::FindInlineObjectId(int32_t index) {
    const OwnedItemRecord *begin = nullptr, *end = nullptr;
    if (!OwnedItems(&begin, &end)) return 0;
    // Expansion units before the index are not characters of the story.
    const int64_t position = int64_t{fStartIndex} - fBreakIndex.ExtraUnitsUpTo(index) + index;
    for (const OwnedItemRecord* item = begin; item != end; ++item)
        if (item->kind == OwnedItemRecord::kInlineGraphic && item->position == position) return item->id;
    return 0;
}

// Gives the width alone and, unlike MeasureInlineObject, records nothing. An index without an
// object counts as one em, and an object without a handler as 0.
double TQ_GlyphLayout::InlineObjectWidth(int32_t index, TE::IDrawingStyle* style, bool vertical) {
    if (!style) return 0.0;
    const uint32_t id = FindInlineObjectId(index);
    if (id == 0) return style->GetEmSize(vertical);
    const double reference =
        fJapanese ? style->GetEmBoxEnd(vertical, false) - style->GetEmBoxStart(vertical, false) : style->GetLeading();
    TE::IComposeHelperBase* helper = fGlobals ? fGlobals->ActiveHelper() : nullptr;
    TE::IInlineGraphicHandler* handler = helper ? helper->GetInlineGraphicHandler() : nullptr;
    double width = 0.0, height = 0.0;
    if (handler) handler->GetGeometry(id, reference, &width, &height, nullptr);
    return std::min(width, kMaxObjectExtent);
}

// Measures the object and stores what line building needs; the result is the bare width, while the
// break record also includes the space after it. An index without an object yields the em and
// leaves no records. Geometry that is not finite counts as 0.
double TQ_GlyphLayout::MeasureInlineObject(int32_t index, TE::IDrawingStyle* style, bool vertical, LineRecord* lineRecord) {
    if (!style) return 0.0;
    const uint32_t id = FindInlineObjectId(index);
    const double em = style->GetEmSize(vertical);
    if (id == 0) return em;

    TE::IJustificationStyle* justification = style->GetJustificationStyle();
    TE::ICompositionStyle* composition = style->GetCompositionStyle();
    double after = justification ? justification->GetTracking(vertical) : 0.0;
    if (composition && !composition->IsAutoKerning()) after += em * composition->GetKerning();

    const double leading = style->GetLeading();
    double reference = leading, adjustment = leading - style->GetPointSize();
    const double emBox = style->GetEmBoxEnd(vertical, false) - style->GetEmBoxStart(vertical, false);
    if (fJapanese) {
        reference = emBox;
        adjustment = leading - emBox;
    }
    TE::IComposeHelperBase* helper = fGlobals ? fGlobals->ActiveHelper() : nullptr;
    TE::IInlineGraphicHandler* handler = helper ? helper->GetInlineGraphicHandler() : nullptr;
    double w = 0.0, h = 0.0;
    const bool found = handler && handler->GetGeometry(id, reference, &w, &h, nullptr);
    if (!std::isfinite(w)) w = 0.0;
    if (!std::isfinite(h)) h = 0.0;
    // An object without width takes no tracking or kerning either, so it adds nothing to the line.
    if (w == 0.0) after = 0.0;
    // The extra leading is added to the height of a visible object and taken off again for its own
    // extent. With leading 14.4, point size 12 and height 30, the adjustment is 2.4, height
    // becomes 32.4 and own is 30 again. Otherwise the adjustment is 0 and own equals the height.
    if (h > 0.0 && w > 0.0) h += adjustment;
    else adjustment = 0.0;
    w = std::min(w, kMaxObjectExtent);
    const double height = std::clamp(h, 0.0, kMaxObjectExtent);

    if (found) {
        const bool autoLeading = style->IsAutoLeading();
        RunMetrics m;
        // With fixed leading a visible object does not open up the line: in that example the field
        // is 14.4, and 32.4 with automatic leading.
        m.Field(1) = std::max(w == 0.0 || autoLeading ? height : leading, 0.0);
        const double own = height - adjustment;
        m.Field(2) = m.Field(3) = m.Field(5) = own;
        if (!fJapanese) {
            m.Field(4) = m.Field(1);
        } else {
            const bool measured = !lineRecord || w != 0.0;
            // With fixed leading this is the smaller of the object's own extent and the leading,
            // so 30 against 14.4 gives 14.4 and 10 gives 10. An object of zero width measured for
            // a line takes the em box instead.
            if (measured && (autoLeading || own < m.Field(1))) m.Field(4) = own;
            else if (measured) m.Field(4) = m.Field(1);
            else m.Field(4) = emBox;
            if (fGlobals) fGlobals->fRunMetricsMaximum = std::max(fGlobals->fRunMetricsMaximum, m.Field(4));
        }
        fRunMetrics.Set(index + 1, m, style->GetHorizontalScale());
    }
    // An object that takes no room in the line gives back the space counted before it, but only if
    // the total covers it, so the total does not go below zero.
    if (lineRecord && w <= kTolerance && fSpaceWidthTotal >= fSpaceBeforeObject) fSpaceWidthTotal -= fSpaceBeforeObject;
    TQBreakIndex::Value record;
    record.word = id;
    record.number = w + after;
    fBreakIndex.SetValue(index + 1, record);
    return w;
}

// Without globals or a text service the width is 0. The parcel key is passed as 0 while the cached
// paragraph flag is set.
double TQ_GlyphLayout::SpecialCharWidth(uint32_t codePoint, int32_t index, TE::IDrawingStyle* style, double em) {
    if (!fGlobals) return 0.0;
    TE::ICalculatedTextUtils* utils = fGlobals->fCalculatedTextUtils;
    if (!utils) {
        TE::IComposeHelperBase* helper = fGlobals->ActiveHelper();
        utils = helper ? helper->GetCalculatedTextUtils() : nullptr;
    }
    if (!utils) return 0.0;
    const uint32_t parcelKey = fGlobals->GetCachedParagraphFlag() ? 0 : fGlobals->fParcelKey;
    // The em size travels as the bits of its double.
    return utils->GetCalculatedTextWidth(codePoint, parcelKey, fStartIndex + static_cast<uint32_t>(index), style,
                                         std::bit_cast<uint64_t>(em));
}

namespace {

// Whether the pass has anything to do for the layout's text.
bool NeedsSpecialWidths(const TQ_GlyphLayout& layout, const std::vector<TextRun>& runs) {
    if (layout.fHasTabs || layout.fHasSpecialSpaces || layout.fHasInlineObjects || layout.fHasExpansions) return true;
    TE::IDrawingStyle* style = runs.empty() ? nullptr : runs.front().fStyle;
    TE::IJustificationStyle* justification = style ? style->GetJustificationStyle() : nullptr;
    // Without any of the flags, only a word space that differs from the font's space gives the
    // pass something to do, judged by the first run's style.
    return justification && std::fabs(justification->GetWordSpaceWidth() - style->GetSpaceWidth()) >= kTolerance;
}

}  // namespace

// Keeps a running shift d that grows by the wanted width less the width already in the positions.
// With a font space of 3 and a word space of 3.5, a letter after the space moves from 8 to 8.5,
// while the space itself stays. Text and glyphs have to match one to one, and only x is changed.
void TQ_GlyphLayout::ApplySpecialCharWidths(const TE::UTF16String& text, std::vector<TextRun>& runs,
                                            LineRecord* lineRecord) {
    if (!NeedsSpecialWidths(*this, runs) || fGlyphs.empty()) return;
    // The last record marks the end of the text, so it is no character here; the loop at the end
    // moves it by the full shift.
    const int64_t count = std::min<int64_t>(text.CodePointCount(), static_cast<int64_t>(fGlyphs.size()) - 1);

    struct RunValues {
        TE::IDrawingStyle* style = nullptr;
        bool vertical = false, ruby = false;
        uint32_t sg = 0, missing = 0;
        // s is the font's space width that the positions already contain, W the word space wanted
        // and t the tracking. Without a justification style W equals s, so word spaces do not
        // change.
        double s = 0.0, em = 0.0, W = 0.0, t = 0.0;
    } v;
    size_t r = 0;
    int32_t left = 0;
    auto nextRun = [&]() {
        while (left <= 0 && r < runs.size()) {
            const TextRun& run = runs[r++];
            left = run.fCharCount;
            if (left <= 0) continue;
            // Values are reset for each run, so a run without a style cannot inherit those of the
            // run before it.
            v = RunValues{};
            v.style = run.fStyle;
            v.vertical = (run.fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0;
            v.ruby = (run.fFlags & TextRun::kRuby) != 0;
            if (!v.style) continue;
            v.sg = v.style->GetSpaceGlyph();
            v.s = v.style->GetSpaceWidth();
            v.em = v.style->GetEmSize(v.vertical);
            TE::IFont* font = v.style->GetFont();
            v.missing = font ? font->GetMissingGlyph() : 0;
            if (TE::IJustificationStyle* justification = v.style->GetJustificationStyle()) {
                v.W = justification->GetWordSpaceWidth();
                v.t = justification->GetTracking(v.vertical);
            } else {
                v.W = v.s;
            }
        }
    };
    auto digitWidth = [&](uint32_t c, double* width) {
        TE::IFontInstance* instance = v.style->GetFontInstance(v.vertical);
        if (!instance) return false;
        const uint32_t glyph = instance->GetGlyphForChar(c);
        // If the font lacks the digit or full stop, the figure or punctuation space keeps the
        // width it has.
        if (glyph == v.missing) return false;
        *width = instance->GetGlyphWidth(glyph);
        return true;
    };

    double d = 0.0;
    for (int64_t i = 0; i < count; ++i, --left) {
        nextRun();
        ShapedGlyph& record = fGlyphs[static_cast<size_t>(i)];
        // A glyph moves by the shift of the characters before it; its own change of width affects
        // only those after it.
        record.SetX(record.GetX() + d);
        if (!v.style) continue;
        const uint32_t c = text[i];
        const uint32_t g = record.glyph;
        // The em fractions apply only where the space glyph stands in for the character. If the
        // font has its own glyph for a fixed space, that glyph's advance is kept.
        const bool asSpace = g == v.sg;
        double width = 0.0;
        switch (c) {
            case 0x0020: case 0x00A0: case 0x202F: d += v.W - v.s; break;
            case 0x2002: if (asSpace) d += v.style->GetEnSpaceWidth(v.vertical) - v.s; break;
            case 0x2003: if (asSpace) d += v.em - v.s; break;
            case 0x2004: if (asSpace) d += v.em * kThickSpace - v.s; break;
            case 0x2005: if (asSpace) d += v.em * kMidSpace - v.s; break;
            case 0x2006: if (asSpace) d += v.em * kSixPerEm - v.s; break;
            case 0x2007: if (asSpace && digitWidth(0x0030, &width)) d += width - v.s; break;
            case 0x2008: if (asSpace && digitWidth(0x002E, &width)) d += width - v.s; break;
            case 0x2009: if (asSpace) d += v.em * kThinSpace - v.s; break;
            case 0x200A:
                if (asSpace) {
                    d += v.em * kHairSpace - v.s;
                } else if (g == v.missing) {
                    // The positions contain the missing glyph's width here, so that width is taken
                    // off and not s. At an em of 12 and a missing glyph 6 wide, the shift changes
                    // by 0.499992 - 6 = -5.500008.
                    record.glyph = v.sg;
                    TE::IFontInstance* horizontal = v.style->GetFontInstance(false);
                    d += v.em * kHairSpace - (horizontal ? horizontal->GetGlyphWidth(v.missing) : 0.0);
                }
                break;
            case 0x205F: if (asSpace) d += v.em * kMathSpace - v.s; break;
            // Taking off the space width leaves these characters with no width of their own in
            // this pass.
            case 0x0008: case 0x0009: d -= v.s; break;
            case 0x0004:
                if (v.ruby && lineRecord) {
                    record.glyph = v.sg;
                    break;
                }
                [[fallthrough]];
            case 0x0018: case 0x0019:
                // Calculated text is measured only when no line record is given; with one, the
                // space width stays.
                if (!lineRecord) d += SpecialCharWidth(c, static_cast<int32_t>(i), v.style, v.em) - v.s;
                break;
            case 0x2063: d -= v.t; [[fallthrough]];
            case 0xFFFC: d += MeasureInlineObject(static_cast<int32_t>(i), v.style, v.vertical, lineRecord) - v.s; break;
            case 0x00DF: case 0xFB00: case 0xFB01: case 0xFB02:
                // Capitals can turn these characters into two letters, so room for two more spaces
                // is added while no line exists. The three-letter ligatures below get three.
                if (!lineRecord && v.style->GetCapitalization() != 0) d += 2 * v.s;
                break;
            case 0xFB03: case 0xFB04:
                if (!lineRecord && v.style->GetCapitalization() != 0) d += 3 * v.s;
                break;
            default: break;
        }
    }
    // The end record, and any beyond the text, take the whole shift, so the distance to the end
    // includes every change of width.
    for (size_t k = static_cast<size_t>(count); k < fGlyphs.size(); ++k) fGlyphs[k].SetX(fGlyphs[k].GetX() + d);
}

// Walks the text as ApplySpecialCharWidths does but needs no glyphs and moves none. It notes the
// last U+0007 and has inline objects measured.
void TQ_GlyphLayout::PrepareSpecialChars(const TE::UTF16String& text, std::vector<TextRun>& runs, LineRecord* lineRecord) {
    if (!NeedsSpecialWidths(*this, runs)) return;
    size_t r = 0;
    int32_t left = 0;
    TE::IDrawingStyle* style = nullptr;
    bool vertical = false;
    for (int64_t i = 0; i < text.CodePointCount(); ++i, --left) {
        while (left <= 0 && r < runs.size()) {
            left = runs[r].fCharCount;
            style = runs[r].fStyle;
            vertical = (runs[r].fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0;
            ++r;
        }
        const uint32_t c = text[i];
        if (c == 0x0007) {
            fHasIndentToHere = 1;
            // The maximum keeps a later index that was set before this walk.
            fLastTabIndex = std::max(fLastTabIndex, static_cast<int32_t>(i));
        } else if ((c == 0x2063 || c == 0xFFFC) && style) {
            // The width returned is not needed here; the call is made for the metrics and the
            // break record it stores.
            MeasureInlineObject(static_cast<int32_t>(i), style, vertical, lineRecord);
        }
    }
}

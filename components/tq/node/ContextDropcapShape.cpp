// The drop cap's characters, their ink and their size: the count (DropCapCount) read through the
// root's run cache, each counted character's outline bounded at its style's own size, the height
// per point of size chosen by script, and the size (DropCapSize) that makes them span their lines.

#include "node/ContextDropcap.h"

#include "NQCharacterProperties.h"
#include "ShapedGlyph.h"
#include "TEComposerKind.h"
#include "TEDrawingStyle.h"
#include "TEFont.h"
#include "TEPathBoundsOutlineInfo.h"
#include "TEUTF16String.h"
#include "composer/TQGlobals.h"
#include "japanese/CJKGlyphMetrics.h"
#include "node/ContextRoot.h"
#include "node/DropCapClusterBreakIterator.h"
#include "node/DropCapCount.h"
#include "node/TextRun.h"
#include "shaping/QeltoDropCapShaper.h"
#include "shaping/TQShapingServices.h"

#include "VXAssert.h"

#include <cmath>

namespace {

// Either flag alone makes a run count as vertical, because the runs are tested with a nonzero
// mask.
constexpr uint32_t kRunVertical = TextRun::kUpright | TextRun::kUprightRoman;
constexpr uint32_t kReplacementChar = 0xFFFD;
constexpr uint32_t kSubstituteChar = 0x001A;
constexpr uint32_t kObjectReplacement = 0xFFFC;
constexpr uint32_t kHebrewBet = 0x05D1;   // its top is the height of Hebrew capitals
constexpr uint32_t kArabicTah = 0x0637;   // its top is the height of Arabic letters
constexpr uint32_t kArabicJeem = 0x062C;  // with tah, its bottom is their depth
constexpr int kClusterMode = 7;           // the host's grapheme cluster iterator mode

// The drop cap's paragraph text as the count reads it: the root's run cache within its limits.
class CacheCharacters final : public DropCapCharacters {
public:
    // Holds references and bare pointers and owns nothing, so it must not outlive the call that
    // builds it. AnalyseCharacters keeps it on the stack for one count.
    CacheCharacters(Context_Dropcap& dropCap, TextRunCache& cache, TQ_Globals* settings, uint32_t start,
                    TE::IDrawingStyle* dropStyle, bool dropVertical)
        : fDropCap(dropCap), fCache(cache), fSettings(settings), fStart(start), fDropStyle(dropStyle),
          fDropVertical(dropVertical) {}

    uint32_t CharAt(uint32_t position) override { return fCache.CharAt(position, false); }
    bool IsReportedObject(uint32_t position) override { return IsReportedInlineObject(fSettings, position); }
    // A failed lookup gives 0, so the count cannot tell a failure from a property value of 0.
    uint16_t ComplexScriptProperty(uint32_t codePoint) override {
        uint16_t value = 0;
        if (NQUDGetCharacterProperty(codePoint, kNQProperty_ScriptClass, &value, sizeof value, 0) != kNQ_OK) return 0;
        return value;
    }
    // The iterator is rebuilt on each call and given the drop cap's start, while the question is
    // asked about `position`. It reads text through the same cache as CharAt, so both see the same
    // characters.
    int32_t CountToClusterEnd(uint32_t position) override {
        TextRunCache& cache = fCache;
        DropCapClusterBreakIterator clusters(
            kClusterMode, fSettings, [&cache](uint32_t at) { return cache.CharAt(at, false); }, fStart);
        return clusters.CountToClusterEnd(position);
    }
    // The first character is measured in the drop cap's style and later ones in the style of their
    // own run. The orientation stays that of the first run for all of them. The last argument, 0
    // or 1, tells MeasureCharInk whether to start the ink box or extend it.
    void Measure(uint32_t codePoint, uint32_t position, bool first) override {
        TE::IDrawingStyle* style = fDropStyle;
        if (!first) style = fCache.RunAt(position, nullptr)->fStyle;
        fDropCap.MeasureCharInk(codePoint, style, fDropVertical, first ? 0 : 1);
    }

private:
    Context_Dropcap& fDropCap;
    TextRunCache& fCache;
    TQ_Globals* fSettings;
    uint32_t fStart;
    TE::IDrawingStyle* fDropStyle;
    bool fDropVertical;
};

// The glyph of a code point in the style's horizontal instance; false when the font has none.
bool GlyphOf(TE::IDrawingStyle* style, TE::IFontInstance* instance, TE::IFont* font, uint32_t codePoint,
             uint32_t* glyph) {
    // The two placeholder code points take the style's special glyph instead of going through the
    // font's character lookup. `*glyph` is written even when the result is false, so callers must
    // test the result before using it.
    if (!instance || !font) return false;
    *glyph = codePoint == kReplacementChar || codePoint == kSubstituteChar ? style->GetSpecialGlyph()
                                                                           : instance->GetGlyphForChar(codePoint);
    return *glyph != font->GetMissingGlyph();
}

}  // namespace

// The order matters here: the count can fill the ink box through Measure, its results are then
// stored, and ComputeSize reads both. Calling ComputeSize earlier would size the drop cap from the
// previous analysis.
void Context_Dropcap::AnalyseCharacters(uint32_t position) {
    TQ_Globals* s = Settings();
    TextRunCache& cache = Root()->RunCache();
    const TextRun* run = cache.RunAt(position, nullptr);
    TE::IDrawingStyle* dropStyle = run->fStyle;
    const bool dropVertical = (run->fFlags & kRunVertical) != 0;
    // Cleared before the count, so that a drop cap with no measurable character ends with an empty
    // box and not with old ink.
    fInkTop = fInkLeft = fInkBottom = fInkRight = 0.0;

    CacheCharacters text(*this, cache, s, position, dropStyle, dropVertical);
    const DropCapCount count =
        CountDropCapCharacters(text, position, fAskedCount, s ? s->fComposerKind : TE::kStandardComposer);
    // GetShapedCapHeights later shapes from fStart over fCharCount characters, and GetCapHeights
    // chooses by fScriptClass, so these must be set before the size is computed.
    fStart = count.start;
    fCharCount = count.charCount;
    fExtraChars = count.extraChars;
    fScriptClass = count.scriptClass;

    // The first run after the counted characters supplies the body style to compare with: with
    // position 10 and three characters, it is the run at 13.
    const TextRun* following = cache.RunAt(position + count.charCount, nullptr);
    TE::IDrawingStyle* followingStyle = following->fStyle;
    const bool followingVertical = (following->fFlags & kRunVertical) != 0;
    ComputeSize(dropStyle, followingStyle, dropVertical, followingVertical);
}

// Builds one ink box over several calls. The first character sets all four edges and gets the edge
// and spacing shifts; later ones can only extend the top and bottom and replace the right edge.
// Tops are negative above the baseline.
void Context_Dropcap::MeasureCharInk(uint32_t codePoint, TE::IDrawingStyle* style, bool vertical, int32_t notFirst) {
    // This comes before the early returns, so a first character that cannot be measured still
    // leaves a zero box.
    if (notFirst == 0) fInkTop = fInkLeft = fInkBottom = fInkRight = 0.0;
    if (fOptions == 0 || codePoint == 0 || codePoint == kObjectReplacement || !style) return;
    TE::IFont* font = style->GetFont();
    TE::IFontInstance* instance = style->GetFontInstance(false);
    uint32_t glyph = 0;
    if (!GlyphOf(style, instance, font, codePoint, &glyph)) return;

    const double identity[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    TE::PathBoundsOutlineInfo bounds(identity);
    instance->GetGlyphOutline(&bounds, glyph, 0.0, 0.0);
    double top = bounds.Top(), left = bounds.Left(), bottom = bounds.Bottom(), right = bounds.Right();
    fEmBoxLow = style->GetEmBoxStart(false, false);

    const TQ_Globals* s = Settings();
    if (vertical) {
        // Turned upright: the box across the line is the glyph's height.
        const double t = top, b = bottom, r = right;
        // With top -8, bottom 2, right 6 and fEmBoxLow -9, the turned box gets top -6, left 1,
        // bottom 0 and right 10. The old values are copied first because the assignments overwrite
        // them.
        top = -r;
        left = t - fEmBoxLow;
        bottom = 0.0;
        right = b - t;
    } else if (s && s->fRightToLeft) {
        // Mirrors the ink within the advance: with advance 10, left 1 and right 7, the result is
        // left 3 and right 9, and the ink stays 6 wide.
        const double advance = instance->GetGlyphWidth(glyph);
        const double l = left;
        left = advance - right;
        right = advance - l;
    }

    // The left edge stays that of the first character. The right edge is this character's own,
    // measured from its own origin, with no earlier advances added. Ink from -8 to 0 followed by
    // ink from -6 to 2 gives -8 to 2.
    if (notFirst != 0) {
        fInkRight = right;
        fInkTop = std::min(fInkTop, top);
        fInkBottom = std::max(fInkBottom, bottom);
        return;
    }
    fInkTop = top;
    fInkLeft = left;
    fInkBottom = bottom;
    fInkRight = right;
    TQ_Globals* settings = Settings();
    if (settings && !settings->fEdgeOffStart && !settings->fEdgeAlignmentOff && (fOptions & kDropCapAlignLeftEdge)) {
        // The edge amount lets the first character's ink hang beyond the line start.
        const double e = settings->GetEdgeAmount(style, glyph, true);
        // Only ink hanging further than the allowance is moved, and just far enough: with e = 1
        // and left -3, both edges move by 2 and left becomes -1. Moving both keeps the ink width.
        if (!vertical && fInkLeft < -e) {
            const double move = -e - fInkLeft;
            fInkLeft += move;
            fInkRight += move;
        }
    }
    if (settings && settings->fComposerKind == TE::kJapaneseComposer) {
        // The Japanese spacing trims the first glyph's start side; its ink moves with it.
        ShapedGlyph record{glyph, 0.0f, 0.0f};
        TE::UTF16String text;
        text.AppendCodePoint(codePoint);
        float gridSpacing = 0.0f;
        GlyphSpacingIter spacing(settings, &record, text.Begin(), style, 1,
                                 static_cast<float>(instance->GetGlyphWidth(glyph)), &gridSpacing);
        double before = 0.0, after = 0.0;
        spacing.ComputeSideBearings(vertical, false, &before, &after);
        if (before != 0.0) {
            fInkLeft += before;
            fInkRight += before;
        }
    }
}

// Gives the height above and the depth below the baseline at `size`. Both are zeroed first, so a
// missing style or font yields 0 for each. `vertical` matters only for CJK, whose depth stays 0.
void Context_Dropcap::GetCapHeights(TE::IDrawingStyle* style, double size, bool vertical, double* above,
                                    double* below) {
    *above = *below = 0.0;
    TE::IFont* font = style ? style->GetFont() : nullptr;
    if (!font) return;
    switch (fScriptClass) {
        case kDropCapCJK:
            *above = font->GetEmExtentAtSize(size, vertical);
            return;
        case kDropCapArabic:
            GetArabicCapHeights(style, size, above, below);
            return;
        case kDropCapHebrew: {
            TE::IFontInstance* instance = style->GetFontInstance(false);
            const double pointSize = style->GetPointSize();
            uint32_t glyph = 0;
            // The size test also guards the division below. If the glyph is missing, `*above`
            // stays 0 and the font metric further down takes over.
            if (pointSize > 0.0 && GlyphOf(style, instance, font, kHebrewBet, &glyph)) {
                // The outline comes at the style's own size and is scaled to the one asked for:
                // from 12 to 36 points k is 3, so a top of -7 becomes a height of 21.
                const double k = size / pointSize;
                const double matrix[6] = {k, 0.0, 0.0, k, 0.0, 0.0};
                TE::PathBoundsOutlineInfo bounds(matrix);
                instance->GetGlyphOutline(&bounds, glyph, 0.0, 0.0);
                *above = -bounds.Top();
            }
            if (*above <= 0.0) *above = font->GetMetricAtSizeA(size);
            return;
        }
        default:
            break;
    }
    // When shaping fails, control falls through to the capital height, which overwrites both
    // outputs, so nothing half written by the shaper survives.
    if (fScriptClass >= kDropCapComplexFirst && fScriptClass <= kDropCapComplexLast && fCharCount != 0 &&
        GetShapedCapHeights(style, size, above, below))
        return;
    *above = font->GetMetricAtSizeC(size);
    *below = 0.0;
}

bool Context_Dropcap::GetShapedCapHeights(TE::IDrawingStyle* style, double size, double* above, double* below) {
    // The shaper is made on first need and kept. If no engine owner is found it stays null, and
    // the next call tries again.
    if (!fShaper) {
        NQQeltoEngineOwner* owner = nullptr;
        IVXUnknown* second = nullptr;
        // Without an engine owner there is nothing to shape with: the capital height stands in.
        if (!TQGetQeltoEngineOwner(&owner, &second)) return false;
        fShaper = std::make_unique<QeltoDropCapShaper>(owner, second);
    }
    TE::IDrawingStyle* sized = style;
    // The size is set on a clone because the style passed in also belongs to the text; resizing it
    // directly would change that text.
    if (style->GetPointSize() != size) {
        // The clone belongs to the style and lives as long as it does.
        sized = style->Clone();
        if (!sized) return false;
        sized->SetPointSize(size);
    }
    // The source is set on each call, since the kept shaper may last have been used with another
    // style or size.
    fShaper->SetSource(Settings(), &Root()->RunCache(), sized, fStart, fCharCount);
    return fShaper->GetGlyphExtents(above, below);
}

void Context_Dropcap::GetArabicCapHeights(TE::IDrawingStyle* style, double size, double* above, double* below) {
    *above = *below = 0.0;
    TE::IFont* font = style ? style->GetFont() : nullptr;
    if (!font) return;
    TE::IFontInstance* instance = style->GetFontInstance(false);
    const double pointSize = style->GetPointSize();
    uint32_t jeem = 0, tah = 0;
    // Both letters are needed. If either is missing, neither is measured and the metrics below
    // supply height and depth together.
    if (pointSize > 0.0 && GlyphOf(style, instance, font, kArabicJeem, &jeem) &&
        GlyphOf(style, instance, font, kArabicTah, &tah)) {
        const double k = size / pointSize;
        const double matrix[6] = {k, 0.0, 0.0, k, 0.0, 0.0};
        TE::PathBoundsOutlineInfo bounds(matrix);
        instance->GetGlyphOutline(&bounds, tah, 0.0, 0.0);
        *above = -bounds.Top();
        // The same bounds object takes the second outline, so the tah's top has to be read before
        // this call.
        instance->GetGlyphOutline(&bounds, jeem, 0.0, 0.0);
        *below = bounds.Bottom();
    }
    // Tests the sum, so a height of 5 with a depth of -1 is kept, while two zeros bring in the
    // font's metrics.
    if (*above + *below <= 0.0) {
        *above = font->GetMetricAtSizeA(size);
        *below = font->GetMetricAtSizeB(size);
    }
}

// Passes the measured state to ComputeDropCapSize and copies the answer into the fields. Without
// settings or a drop style it returns early and the fields keep their earlier values.
void Context_Dropcap::ComputeSize(TE::IDrawingStyle* dropStyle, TE::IDrawingStyle* followingStyle, bool dropVertical,
                                  bool followingVertical) {
    const TQ_Globals* s = Settings();
    if (!s || !dropStyle) return;
    DropCapShape shape;
    shape.lineCount = static_cast<int32_t>(fLineCount);
    shape.options = fOptions;
    shape.scriptClass = fScriptClass;
    shape.inkTop = fInkTop;
    shape.inkLeft = fInkLeft;
    shape.inkBottom = fInkBottom;
    shape.inkRight = fInkRight;
    shape.startsWithTCY = fStartsWithTCY != 0;
    // The size computation calls back into GetCapHeights, which depends on the script class, start
    // and count held in this object as well as on the arguments.
    const DropCapCapHeights heights = [this](TE::IDrawingStyle* style, double size, bool vertical, double* above,
                                             double* below) { GetCapHeights(style, size, vertical, above, below); };
    const DropCapSize size =
        ComputeDropCapSize(*s, shape, heights, dropStyle, followingStyle, dropVertical, followingVertical);
    fMetrics = size.metrics;
    fScale = size.scale;
    fBaselineOffset = size.baselineOffset;
    fLineOffset = size.lineOffset;
    fBlockHeight = size.blockHeight;
    fTopOffset = size.topOffset;
    fExtraHeight = size.extraHeight;
    fReferenceSize = size.referenceSize;
    fSizeDiffers = size.sizeDiffers ? 1 : 0;
}

// Measures of the text leaf's break stretches: how a stretch's width changes when it begins or
// ends a line, the width of its trailing spaces and its last visible character, for the standard
// composer on characters and for the complex-script composer on glyphs.
#include "node/ContextBaseText.h"

#include "TEDrawingStyle.h"
#include "composer/TQGlobals.h"
#include "shaping/TQGlyphLayout.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace {

// Whether c trails at the end of a break stretch (its width is given back when a line ends
// there). U+0008 and U+0009 trail here too.
bool TrailsBreakStretch(uint32_t c, const TQ_Globals* settings, bool ideographicSpaceTrails) {
    switch (c) {
    case 0x0020: case 0x0007: case 0x0008: case 0x200B:
    case 0x000A: case 0x000D: case 0x0016: case 0x0017:
    case 0x0003: case 0x00AD: case 0x200C: case 0x200D: case 0x2063: case 0xFEFF: return true;
    case 0x3000: return ideographicSpaceTrails && settings && settings->fIdeographicSpaceIsSpace;
    default:
        return u_isUWhiteSpace(static_cast<UChar32>(c)) ||
               u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_VARIATION_SELECTOR);
    }
}

bool IsRightToLeftScript(uint32_t c) { return c >= 0x0590 && c <= 0x06FF; }

}  // namespace

double Context_BaseText::MeasureBreakStretch(int32_t start, int32_t end, double* startAdj, double* endAdj,
                                             double* trailingSpaceWidth, uint32_t* lastVisible) {
    TQ_Globals* settings = Settings();
    if (fComplexScript) {
        if (settings && settings->fRightToLeft)
            return MeasureComplexStretchRTL(start, end, endAdj, startAdj, trailingSpaceWidth, lastVisible);
        return MeasureComplexStretch(start, end, startAdj, endAdj, trailingSpaceWidth, lastVisible);
    }
    auto cluster = [&](int32_t i) { return WidthBetween(i, i + 1); };
    auto glyphOf = [&](int32_t i) -> uint32_t {
        const auto& glyphs = fLayout->fGlyphs;
        return i >= 0 && static_cast<size_t>(i) < glyphs.size() ? glyphs[static_cast<size_t>(i)].glyph : kNoGlyph;
    };

    // 1. The optical edge of the first character that takes room, up to the window's end.
    *startAdj = 0.0;
    if (EdgeAmountsAtStart()) {
        for (int32_t i = start; i < TextCount(); ++i) {
            if (cluster(i) == 0.0) continue;
            const TextRun* run = RunHolding(i);
            *startAdj = settings->GetEdgeAmount(run ? run->fStyle : nullptr, glyphOf(i), true);
            break;
        }
    }

    // 2. The trailing characters.
    const bool spacing = settings && settings->fTextOption3;
    const double spacingAmount = settings ? settings->fJapaneseOption9 : 0.0;
    *lastVisible = 0x20;
    *trailingSpaceWidth = 0.0;
    double spacingTotal = 0.0;
    int32_t t = 0;
    for (int32_t i = end - 1; i >= start; --i) {
        const uint32_t c = CharAt(i);
        if (!TrailsBreakStretch(c, settings, true)) {
            *lastVisible = c;
            break;
        }
        ++t;
        if (c == 0x0020) {
            *trailingSpaceWidth += cluster(i);
            if (spacing) spacingTotal += spacingAmount / 2.0;
        } else if (c == 0x3000) {
            *trailingSpaceWidth += cluster(i);
            if (spacing) spacingTotal += spacingAmount;
        }
    }
    const int32_t length = end - start;

    // 3.
    if (t == 0) {
        *endAdj = 0.0;
    } else if (t >= length) {
        *endAdj = -WidthBetween(start, end);
    } else {
        *endAdj = WidthBetween(start, end - t) - WidthBetween(start, end) - spacingTotal;
    }

    // 4. No-break spaces do not stretch with the word spaces.
    if (fLayout->fHasNoBreakSpace) {
        for (int32_t i = start; i < end; ++i)
            if (CharAt(i) == 0x00A0) *trailingSpaceWidth += cluster(i);
    }

    // 5. and 6. The tracking, kerning and optical edge of the last visible character; a stretch
    // that wholly trails has none.
    if (t >= length) return 0.0;
    const int32_t i = end - t - 1;
    const TextRun* run = RunHolding(i);
    TE::IDrawingStyle* style = run ? run->fStyle : nullptr;
    if (style) {
        // The rotation is the one of the stretch's first run.
        const size_t first = std::min(static_cast<size_t>(std::max(fRunIndex, 0)), fRuns.size() - 1);
        const bool rotated = (fRuns[first].fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0;
        if (TE::IJustificationStyle* justification = style->GetJustificationStyle())
            *endAdj -= justification->GetTracking(rotated);
        TE::ICompositionStyle* composition = style->GetCompositionStyle();
        if (composition && !composition->IsAutoKerning()) *endAdj -= style->GetEmSize(rotated) * composition->GetKerning();
    }
    if (EdgeAmountsAtEnd() && i >= 0) {
        for (int32_t k = i; k >= 0; --k) {
            const TextRun* edgeRun = RunHolding(k);
            TE::IDrawingStyle* edgeStyle = edgeRun ? edgeRun->fStyle : nullptr;
            const uint32_t glyph = glyphOf(k);
            if ((edgeStyle && glyph == edgeStyle->GetSpaceGlyph()) || !(cluster(k) > 0.0)) continue;
            *endAdj += settings->GetEdgeAmount(edgeStyle, glyph, false);
            break;
        }
    }
    return 0.0;
}

namespace {

// Glyph-level reading of a complex-script layout.
struct ComplexGlyphs {
    TQ_GlyphLayout& layout;
    const TQ_UTF16Buffer& chars;

    int32_t GlyphOf(int32_t i, uint32_t count = 0) const {
        uint32_t first = static_cast<uint32_t>(std::max(i, 0));
        if (layout.fCurrentMapping) layout.fCurrentMapping->InputToOutput(first, &count, &first);
        return static_cast<int32_t>(first);
    }
    double X(int32_t g) const {
        const auto& glyphs = layout.fGlyphs;
        if (glyphs.empty()) return 0.0;
        return glyphs[static_cast<size_t>(std::clamp<int32_t>(g, 0, static_cast<int32_t>(glyphs.size()) - 1))].GetX();
    }
    double Advance(int32_t g) const { return X(g + 1) - X(g); }
    // The engine's own advance of the glyph: its pen advance less the justification the engine
    // added after it (the engine's third value), which a line end gives back. Read as the advance
    // itself, every line ending on a visible glyph was measured short by that glyph's width.
    double EngineAdvance(int32_t g) const {
        const auto* yv = layout.fYVData.get();
        if (!yv || g < 0 || static_cast<size_t>(g) >= yv->thirdValues.size()) return Advance(g);
        return Advance(g) - yv->thirdValues[static_cast<size_t>(g)];
    }
    uint32_t CharAt(int32_t g) const { return g >= 0 && g < chars.Count() ? chars[g] : 0; }
    uint32_t GlyphId(int32_t g) const {
        const auto& glyphs = layout.fGlyphs;
        return g >= 0 && static_cast<size_t>(g) < glyphs.size() ? glyphs[static_cast<size_t>(g)].glyph : Context_BaseText::kNoGlyph;
    }
};

// Walks back over the trailing glyphs [gs, ge]; answers how many trail.
int32_t ComplexTrailing(const ComplexGlyphs& cg, int32_t gs, int32_t ge, const TQ_Globals* settings,
                        double* trailingSpaceWidth, uint32_t* lastVisible) {
    *lastVisible = 0x20;
    *trailingSpaceWidth = 0.0;
    int32_t t = 0;
    for (int32_t g = ge; g >= gs; --g) {
        const uint32_t c = cg.CharAt(g);
        if (c == 0x0020) {
            *trailingSpaceWidth += cg.Advance(g);
        } else if (!TrailsBreakStretch(c, settings, false)) {
            *lastVisible = c;
            break;
        }
        ++t;
    }
    return t;
}

// The trailing glyphs of a complex-script stretch and where its glyphs end.
struct ComplexStretch {
    int32_t gs, ge;  // the glyphs of the first and the last character
    int32_t t;       // trailing glyphs
    int32_t gEnd;    // the glyph of the end, one further on a cluster map
    bool NothingVisible() const { return gs + t >= gEnd; }
};

ComplexStretch MeasureTrailing(const ComplexGlyphs& cg, int32_t start, int32_t end, const TQ_Globals* settings,
                               double* trailingSpaceWidth, uint32_t* lastVisible) {
    ComplexStretch s{};
    s.gs = cg.GlyphOf(start);
    s.ge = cg.GlyphOf(end - 1);
    s.t = ComplexTrailing(cg, s.gs, s.ge, settings, trailingSpaceWidth, lastVisible);
    const bool clusterMap = cg.layout.fCurrentMapping && cg.layout.fCurrentMapping->GetKind() == 0;
    s.gEnd = cg.GlyphOf(end) + (clusterMap && s.t != end ? 1 : 0);
    return s;
}

}  // namespace

double Context_BaseText::MeasureComplexStretch(int32_t start, int32_t end, double* sideA, double* sideB,
                                               double* trailingSpaceWidth, uint32_t* lastVisible) {
    TQ_Globals* settings = Settings();
    const ComplexGlyphs cg{*fLayout, fOutputText};
    const ComplexStretch s = MeasureTrailing(cg, start, end, settings, trailingSpaceWidth, lastVisible);
    const int32_t gs = s.gs, ge = s.ge, t = s.t;
    *sideA = *sideB = 0.0;
    const int32_t gl = cg.GlyphOf(end - t - 1);
    if (s.NothingVisible()) {
        *sideB = -(cg.X(ge + 1) - cg.X(gs));
        return 0.0;
    }
    uint32_t lastIndex = 0, runIndex = 0;
    if (GetJoinedRunSpan(&lastIndex, &runIndex, gs, ge)) {
        const int32_t L = static_cast<int32_t>(lastIndex);
        *sideA = cg.EngineAdvance(L) - cg.Advance(L);
    }
    const int32_t L = static_cast<int32_t>(lastIndex);
    if (EdgeAmountsAtStart() && !IsRightToLeftScript(cg.CharAt(L)) && runIndex < fRuns.size())
        *sideA += settings->GetEdgeAmount(fRuns[runIndex].fStyle, cg.GlyphId(L), true);

    if (t > 0) *sideB = -(cg.X(ge + 1) - cg.X(gl + 1));
    // The run holding gl, and the span of runs joined to it from before.
    int32_t runStart = 0;
    const TextRun* run = RunAtOutput(gl, &runStart);
    int32_t edge = gl;
    if (run && !run->fUnbreakableWithNext) {
        *sideB += cg.EngineAdvance(gl) - cg.Advance(gl);
    } else if (run) {
        for (size_t r = static_cast<size_t>(run - fRuns.data());
             r > 0 && fRuns[r - 1].fUnbreakableWithNext && runStart - fRuns[r - 1].fCharCount >= gs; --r)
            runStart -= fRuns[r - 1].fCharCount;
        edge = std::max(runStart, gs);
    }
    if (EdgeAmountsAtEnd() && !IsRightToLeftScript(cg.CharAt(edge))) {
        const TextRun* edgeRun = RunAtOutput(edge, nullptr);
        *sideB += settings->GetEdgeAmount(edgeRun ? edgeRun->fStyle : nullptr, cg.GlyphId(edge), false);
    }
    return 0.0;
}

double Context_BaseText::MeasureComplexStretchRTL(int32_t start, int32_t end, double* sideA, double* sideB,
                                                  double* trailingSpaceWidth, uint32_t* lastVisible) {
    const ComplexGlyphs cg{*fLayout, fOutputText};
    const ComplexStretch s = MeasureTrailing(cg, start, end, Settings(), trailingSpaceWidth, lastVisible);
    const int32_t gs = s.gs, ge = s.ge, t = s.t;
    *sideA = *sideB = 0.0;
    const int32_t gl = cg.GlyphOf(end - t - 1, TERange::kOneFurther);
    if (s.NothingVisible()) {
        *sideA = -(cg.X(ge + 1) - cg.X(gs));
        return 0.0;
    }
    const TextRun* lastRun = RunAtOutput(gl, nullptr);
    if (lastRun && !lastRun->fUnbreakableWithNext) *sideB = cg.EngineAdvance(gl) - cg.Advance(gl);
    if (t > 0) *sideA = -(cg.X(ge + 1) - cg.X(gl + 1));
    uint32_t lastIndex = 0, runIndex = 0;
    if (GetJoinedRunSpan(&lastIndex, &runIndex, gs, ge)) {
        const int32_t L = static_cast<int32_t>(lastIndex);
        *sideA += cg.EngineAdvance(L) - cg.Advance(L);
    }
    // Right-to-left lines take no optical edge amounts.
    return 0.0;
}

/*
 * Works out how far a CJK glyph's spacing departs from its plain advance. GlyphSpacingIter visits
 * a run character by character and adds punctuation trimming, tsume, proportional side bearings
 * and the reach of a transformed glyph onto one pair of values, before and after; later steps read
 * what earlier ones left there, so their order matters. The grid spacing is computed last, from
 * the final sum. The centring functions hand down from style to font instances to plain advances,
 * where the arithmetic is done; run alignment and vertical origin shifts stand apart from this.
 */
#include "japanese/CJKGlyphMetrics.h"

#include "ShapedGlyph.h"
#include "TEDrawingStyle.h"
#include "TEFont.h"
#include "TEJapaneseFacets.h"
#include "TELanguage.h"
#include "TEParagraphFacets.h"
#include "composer/TQGlobals.h"
#include "shaping/TQCharUtils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTolerance = 0.000488;

void Transform(const TE::Matrix& m, double x, double y, double* ox, double* oy) {
    *ox = m[0] * x + m[2] * y + m[4];
    *oy = m[1] * x + m[3] * y + m[5];
}

// The font's bounds transformed by the run's font matrix.
TE::Rect FontBounds(TE::IDrawingStyle* style) {
    TE::Rect r;
    TE::IFont* font = style->GetFont();
    if (!font) return r;
    font->GetBounds(r);
    TE::Matrix m;
    style->GetFontMatrix(m);
    // All four corners are mapped, since a slant or a turn can make any of them the outermost.
    double p[8];
    Transform(m, r.left, r.top, &p[0], &p[1]);
    Transform(m, r.right, r.top, &p[2], &p[3]);
    Transform(m, r.left, r.bottom, &p[4], &p[5]);
    Transform(m, r.right, r.bottom, &p[6], &p[7]);
    TE::Rect out;
    return BoundsOfCorners(p, out);
}

bool IsCJKScript(int32_t script) { return script == 1 || script == 2 || script == 3 || script == 25; }

}  // namespace

// A surrogate pair is joined when both halves are present and the iterator is not fixed-width; a
// lone half comes back as it is. After a high half the next unit is read, so it must be readable.
uint32_t CodePointAtIterator(TE::UTF16String::Iterator it) {
    const uint32_t u = *it.fPtr;
    if (!it.fFixed && TE::UTF16String::IsHigh(u) && TE::UTF16String::IsLow(it.fPtr[1]))
        return TE::UTF16String::Decode(u, it.fPtr[1]);
    return u;
}

TE::UTF16String::Iterator NextIterator(TE::UTF16String::Iterator it) {
    const bool pair = !it.fFixed && TE::UTF16String::IsHigh(*it.fPtr) && TE::UTF16String::IsLow(it.fPtr[1]);
    it.fPtr += pair ? 2 : 1;
    return it;
}

double ComputeCharAlignmentOffset(TE::IDrawingStyle* style, bool vertical, bool forceMode2, double h, double e1,
                                  double e2) {
    if (!style) return 0.0;
    const int32_t mode = forceMode2 ? 2 : style->GetCharacterAlignment();
    if (mode == 0) return -e1;
    const double E0 = style->GetEmBoxStart(vertical, false);
    const double E1 = style->GetEmBoxEnd(vertical, false);
    double adj = 0.0;
    if (vertical) {
        if (TE::IFont* font = style->GetFont()) {
            const double f = font->GetEmExtentAtSize(style->GetPointSize() * style->GetHorizontalScale(), vertical);
            // Half the difference between the em box and the font's own em extent: a box of 12 and
            // an extent of 10 give 1.
            if (f != E1 - E0) adj = ((E1 - E0) - f) / 2.0;
        }
    }
    // Mode 1 lies midway between modes 2 and 3. With h 14, E0 -9, E1 3 and no adjustment, mode 2
    // gives -3, mode 3 gives -5 and mode 1 gives -4.
    switch (mode) {
    case 1: return -h == E0 ? 0.0 : (-h - E0 - E1) / 2.0;
    case 2: return adj - E1;
    case 3: return -h - E0 - adj;
    case 4: return -style->GetIcfBoxEnd(vertical, false) - (e1 - e2) + adj;
    case 5: return (e1 - e2) - h - style->GetIcfBoxStart(vertical, false) - adj;
    default: return 0.0;
    }
}

TE::Rect& BoundsOfCorners(const double p[8], TE::Rect& out) {
    out.left = std::min({p[0], p[2], p[4], p[6]});
    out.right = std::max({p[0], p[2], p[4], p[6]});
    out.top = std::min({p[1], p[3], p[5], p[7]});
    out.bottom = std::max({p[1], p[3], p[5], p[7]});
    return out;
}

void ComputeGlyphCentringOffset(TE::IFontInstance* horizontal, TE::IFontInstance* verticalInstance, bool vertical,
                                uint32_t glyph, const TE::Matrix& m, const TE::Rect& R, double emStart, double emEnd,
                                double offset[2], double* before, double* after) {
    offset[0] = offset[1] = 0.0;
    // Without the font instances there is nothing to centre by.
    if (!horizontal || (vertical && !verticalInstance)) return;
    const double hAdv = horizontal->GetGlyphWidth(glyph);
    const double vAdv = vertical ? verticalInstance->GetGlyphWidth(glyph) : 0.0;
    ComputeGlyphCentringOffset(hAdv, vAdv, vertical, m, R, emStart, emEnd, offset, before, after);
}

// Maps the centre of the glyph's cell through the matrix and answers the move that brings it back
// to its target. With an advance of 10, bounds from -8 to 2 and a doubling matrix in horizontal
// text, the centre (5, -3) lands on (10, -6), so the offset is (-5, 3).
void ComputeGlyphCentringOffset(double hAdv, double vAdv, bool vertical, const TE::Matrix& m, const TE::Rect& R,
                                double emStart, double emEnd, double offset[2], double* before, double* after) {
    offset[0] = offset[1] = 0.0;
    const double H = R.bottom - R.top;
    double cx = hAdv / 2.0, cy = (R.top + R.bottom) / 2.0, tx = cx, ty = cy;
    if (vertical) {
        // This reduces to R.top + vAdv / 2, the middle of a cell that hangs from the top of the
        // font's bounds.
        cy = (R.top + R.bottom) / 2.0 - (H - vAdv) / 2.0;
        tx = vAdv / 2.0;
        ty = (emStart + emEnd) / 2.0;
    }
    double mx, my;
    Transform(m, cx, cy, &mx, &my);
    offset[0] = tx - mx;
    offset[1] = ty - my;
    if (!before || !after) return;
    const double hu = vertical ? vAdv / 2.0 : hAdv / 2.0;
    const double hv = vertical ? hAdv / 2.0 : H / 2.0;
    double p[8];
    const double us[4] = {-hu, hu, -hu, hu}, vs[4] = {-hv, -hv, hv, hv};
    for (int k = 0; k < 4; ++k) {
        const double u = us[k], v = vs[k];
        // In vertical text the mapped y becomes the box's horizontal coordinate, because the left
        // and right of T are what feed before and after.
        if (vertical) {
            p[2 * k] = m[1] * u + m[3] * v + m[5];
            p[2 * k + 1] = -(m[0] * u + m[2] * v + m[4]);
        } else {
            Transform(m, u, v, &p[2 * k], &p[2 * k + 1]);
        }
    }
    // The box is compared with the untransformed half extent: an advance of 10 stretched to 15
    // reaches 2.5 further on each side.
    TE::Rect T;
    BoundsOfCorners(p, T);
    *before += -hu - T.left;
    *after += T.right - hu;
}

void ComputeGlyphBoundsOffset(TE::IDrawingStyle* style, bool vertical, uint32_t glyph, TE::Matrix* glyphMatrix,
                              double offset[2], double* before, double* after) {
    offset[0] = offset[1] = 0.0;
    if (!style) return;
    TE::Matrix g;
    style->GetGlyphMatrix(g, vertical);
    // The matrix is handed out before the early return, so a space or a missing glyph still gets
    // it, with a zero offset and unchanged extents.
    if (glyphMatrix) *glyphMatrix = g;
    if (glyph == 0xFFFFFFFF || glyph == style->GetSpaceGlyph()) return;
    const TE::Rect bounds = FontBounds(style);
    TE::IFontInstance* h = style->GetFontInstance(false);
    TE::IFontInstance* v = vertical ? style->GetFontInstance(true) : nullptr;
    const double e0 = vertical ? style->GetEmBoxStart(vertical, false) : 0.0;
    const double e1 = vertical ? style->GetEmBoxEnd(vertical, false) : 0.0;
    ComputeGlyphCentringOffset(h, v, vertical, glyph, g, bounds, e0, e1, offset, before, after);
}

void ComputeVerticalGlyphShifts(const ShapedGlyph* records, float* shifts, int32_t count, TE::IDrawingStyle* style) {
    if (count <= 0 || !records || !shifts || !style) return;
    TE::IFontInstance* h = style->GetFontInstance(false);
    TE::IFontInstance* v = style->GetFontInstance(true);
    if (!h || !v) return;
    const double top = FontBounds(style).top;
    TE::IFont* font = style->GetFont();
    const bool technology4 = font && font->GetFontTechnology(-1) == 4;
    TE::Matrix m;
    style->GetFontMatrix(m);
    for (int32_t i = 0; i < count; ++i) {
        TE::Rect hv, hh;
        v->GetGlyphMetrics(hv, records[i].glyph);
        h->GetGlyphMetrics(hh, records[i].glyph);
        // The same glyph is measured in both instances, and the difference of their tops, moved by
        // the top of the font's bounds, is added to what the caller already has in shifts.
        double shift = hv.top + top - hh.top;
        if (technology4) shift += font->GetVerticalShift(records[i].glyph) * m[3];
        shifts[i] += static_cast<float>(shift);
    }
}

bool GetPunctuationAki(TQ_Globals* settings, uint32_t c, double advance, TE::IDrawingStyle* style,
                       TE::IMojikumiTable* table, bool vertical, bool fontPositionsCJK, double* before, double* after,
                       uint32_t glyph) {
    double dummyB = 0.0, dummyA = 0.0;
    if (!before) before = &dummyB;
    if (!after) after = &dummyA;
    *before = *after = 0.0;
    if (!table || !style || !table->UsesPunctuationTrim(0)) return false;
    const int32_t script = style->GetFontScript();
    if (!IsCJKScript(script)) return false;
    const bool withGlyph = settings && settings->fTextOption6;
    double b = 0.0, a = 0.0;
    if (!table->GetPunctuationTrim(c, vertical, withGlyph ? glyph : 0xFFFFFFFF, withGlyph ? style->GetFont() : nullptr,
                                   &b, &a))
        b = a = 0.0;
    // Where the table trims nothing, the middle dot and the bullet lose a quarter of an em on each
    // side in these scripts.
    if (((c == 0x00B7 && (script == 2 || script == 25)) || (c == 0x2022 && script == 2)) && b == 0.0 && a == 0.0)
        b = a = -0.25;
    // For the full-width colon and semicolon in this script, a trim before the glyph is replaced
    // by half an em after it.
    if ((c == 0xFF1A || c == 0xFF1B) && script == 25 && b != 0.0) {
        b = 0.0;
        a = -0.5;
    }
    const double em = style->GetEmSize(vertical);
    double bb = b * em, aa = a * em;
    if (bb == 0.0 && aa == 0.0) return true;
    // The trim limit is measured against the glyph's own width, so tracking and manual kerning are
    // taken out of the advance first.
    double w = advance;
    if (TE::IJustificationStyle* j = style->GetJustificationStyle()) w -= j->GetTracking(vertical);
    if (TE::ICompositionStyle* comp = style->GetCompositionStyle())
        if (!comp->IsAutoKerning()) w -= comp->GetKerning() * em;
    if (fontPositionsCJK) return false;
    const double half = em / 2.0;
    if (w - half > kTolerance && half - (bb + w + aa) > kTolerance) {
        // The trimmed glyph would be narrower than half an em: trim only down to half an em.
        if (bb == 0.0) {
            aa = half - w;
        } else if (aa == 0.0) {
            aa = half - (bb + w);
        } else {
            // Both sides shrink in proportion. For an em of 10, a width of 8 and trims of -2.5
            // each, the glyph would end at 3; the total is cut to -3, which is -1.5 per side and
            // leaves 5.
            const double total = half - w;
            const double sum = bb + aa;
            bb = total * (bb / sum);
            aa = total * (aa / sum);
        }
    }
    *before = bb;
    *after = aa;
    return true;
}

// --- the per-glyph worker ------------------------------------------------------------------------

GlyphSpacingIter::GlyphSpacingIter(TQ_Globals* settings, ShapedGlyph* records, TE::UTF16String::Iterator text,
                                   TE::IDrawingStyle* style, uint32_t count, float lastAdvance, float* gridSpacing)
    : fText(text),
      fGlyphs(records),
      fSettings(settings),
      fStyle(style),
      fMojikumi(style ? style->GetMojikumiStyle() : nullptr),
      fTable(settings ? settings->GetMojikumiTable() : nullptr),
      fGrid(style ? style->GetGridRelatedStyle() : nullptr),
      fVerticalFacet(style ? style->GetVerticalRelatedStyle() : nullptr),
      fWarichu(style ? style->GetWarichuStyle() : nullptr),
      fGridSpacing(gridSpacing),
      fCount(count),
      fLastAdvance(lastAdvance) {}

void GlyphSpacingIter::Next() {
    // Glyph index and text move together, which requires one glyph record per code point.
    ++fIndex;
    fText = NextIterator(fText);
}

void GlyphSpacingIter::ComputeSideBearings(bool vertical, bool fontPositionsCJK, double* beforeOut, double* afterOut) {
    double before = 0.0, after = 0.0;
    *beforeOut = *afterOut = 0.0;
    if (fIndex >= fCount || !fStyle) return;
    const uint32_t c = CodePointAtIterator(fText);
    const ShapedGlyph& record = fGlyphs[fIndex];
    // The advance is the distance to the next glyph's x; the last glyph has no neighbour and uses
    // the width given to the constructor.
    const float advance = fIndex + 1 < fCount ? fGlyphs[fIndex + 1].x - record.x : fLastAdvance;
    // This return leaves the character's entry in fGridSpacing unwritten.
    if (TQ_CharUtils::IgnoreThisCharacter(c) || !(advance > 0.0f)) return;

    GetPunctuationAki(fSettings, c, advance, fStyle, fTable, vertical, fontPositionsCJK, &before, &after, record.glyph);
    TE::Matrix M;
    fStyle->GetFontMatrix(M);
    const double em = fStyle->GetEmSize(vertical);
    const double tsume = fMojikumi ? fMojikumi->GetTsume() : 0.0;
    if (fMojikumi && tsume > 0.0 && fMojikumi->UsesTsume() && em > 0.0) {
        double t = 0.0;
        fMojikumi->ComputeTsume(M, vertical, &t, advance / em, nullptr);
        before += t / 2.0;
        after += t / 2.0;
    }
    const double s = fMojikumi ? fMojikumi->GetProportionalTsume() : 0.0;
    if (s != 0.0) {
        double l = 0.0, r = 0.0;
        TE::IFont* font = fStyle->GetFont();
        TE::IFontMetricsTable* table = font ? font->GetTsumeMetricTable() : nullptr;
        if (table && record.glyph != fStyle->GetSpaceGlyph()) {
            if (vertical) table->GetVerticalSideBearings(M, record.glyph, &l, &r);
            else table->GetSideBearings(M, record.glyph, &l, &r);
        }
        l -= before;  // what trimming and tsume gave is not counted twice
        r -= after;
        // Bearings are added with their sign here: a trim of -0.5, a table bearing of -2 and an s
        // of 0.5 give -0.5 - 0.75 = -1.25. The other branch takes the magnitude, so a positive s
        // tightens whatever the sign, scaled by how much the glyph matrix stretches the x axis.
        if (fStyle->GetTransformAmount() == 0.0 && !(tsume > 0.0)) {
            before += l * s;
            after += r * s;
        } else {
            TE::Matrix G;
            fStyle->GetGlyphMatrix(G, vertical);
            const double k = std::hypot(G[0], G[1]);
            before += -std::fabs(l) * k * s;
            after += -std::fabs(r) * k * s;
        }
    }
    if (fMojikumi && fMojikumi->GetGlyphTransformValue() != 0.0) {
        // Only the growth of before and after is wanted here; the centring offset is dropped.
        double offset[2];
        ComputeGlyphBoundsOffset(fStyle, vertical, record.glyph, nullptr, offset, &before, &after);
    }
    if (fGridSpacing) {
        double value = 0.0;
        const bool paragraphVertical = fSettings && fSettings->fVertical;
        if (fGrid && fGrid->UsesGridSpacing() &&
            (!paragraphVertical || !(fVerticalFacet && fVerticalFacet->SkipsGridSpacing())) &&
            TQ_CharUtils::IsFullWidth(c, fStyle->GetFontScript(), vertical,
                                      !(fSettings && fSettings->UseFullWidthForms(fStyle))) &&
            em > 0.0) {
            const double factor = fWarichu && fWarichu->IsWarichu() ? fWarichu->GetWarichuScale() : 1.0;
            // The spacing is weighted by the width that remains: an advance of 10 trimmed by 5 in
            // an em of 10 counts half.
            value = (before + after + advance) / em * (fSettings ? fSettings->fJapaneseOption9 : 0.0) * factor;
        }
        fGridSpacing[fIndex] = static_cast<float>(value);
    }
    *beforeOut = before;
    *afterOut = after;
}

/*
 * Works out where the kenten marks of a run go and which font and paint they take, without drawing
 * anything. For each kenten adornment it combines the data's glyph entries, origin, matrix and run
 * transform into one placed mark per visible entry. Horizontal marks are placed directly in the
 * line's space; upright ones also need the base run's geometry and are given in a space turned
 * back a quarter.
 */
#include "render/KentenDrawing.h"

#include "IFontServices.h"
#include "IWaxKenten.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "fonts/FontLibrary.h"
#include "fonts/HostFonts.h"
#include "layout/KentenData.h"
#include "layout/WaxRun.h"

#include <algorithm>
#include <cmath>

namespace host {

std::shared_ptr<fonts::FontFace> KentenFace(IVXUnknown* data) {
    const KentenRecord* kenten = KentenRecordOf(data);
    IFontFamilyList* families = fonts::FontFamilies();
    if (!kenten || !families || kenten->family == 0) return nullptr;
    const std::string family = families->GetFamilyName(kenten->family).UTF8();
    auto& library = fonts::FontLibrary::Instance();
    auto face = library.Find(family, kenten->style);
    // A style the family lacks falls back to its Regular, and the result is null when that is
    // missing too.
    return face ? face : library.Find(family, "Regular");
}

KentenDrawing KentenMarksOf(IWaxRun* run, double x, double y) {
    KentenDrawing out;
    for (std::int32_t a = 0; run && a < run->GetAdornmentCount(); ++a) {
        IVXUnknown* data = nullptr;
        if (run->GetAdornment(a, nullptr, &data) != kKentenAdornmentClass) continue;
        const std::vector<WaxGlyph>* entries = GlyphsOf(data);
        std::shared_ptr<fonts::FontFace> face = KentenFace(data);
        InterfacePtr<IWaxRun> origin(data, IID_IWAXRUN);
        InterfacePtr<IWaxGlyphData> glyphData(data, IID_IWAXGLYPHDATA);
        InterfacePtr<IWaxDrawingAttributes> drawing(data, IID_IWAXDRAWINGATTRIBUTES);
        // Every part is needed to place a mark, so data lacking one adds nothing, and the loop
        // goes on to the next adornment.
        if (!entries || !face || !origin || !glyphData || !drawing) continue;
        out.font = face;
        out.colour = drawing->GetFillColor();
        out.tint = ToDouble(drawing->GetTint());
        const VXMatrix m = drawing->GetMatrix();
        const double scale = ToDouble(drawing->GetHorizontalScale());
        // The horizontal scale widens the marks only: a matrix of 6 by 6 with a scale of 0.5 gives
        // sx 3 and sy 6.
        const double sx = ToDouble(m[0]) * scale, sy = ToDouble(m[3]);
        VXMatrix t;
        VXReal runDx = 0.0, runDy = 0.0;
        glyphData->GetRunTransform(&t, &runDx, &runDy);
        const bool upright = origin->IsVertical() != 0;
        const double ox = x + ToDouble(origin->GetX());

        // In vertical text each mark stands beside the centre of its base glyph as drawn.
        const std::vector<WaxGlyph>* base = GlyphsOf(run);
        InterfacePtr<IWaxDrawingAttributes> baseDrawing(run, IID_IWAXDRAWINGATTRIBUTES);
        InterfacePtr<IWaxGlyphData> baseData(run, IID_IWAXGLYPHDATA);
        // Half the base glyph's em across the line, so 6 for a 12 point matrix at scale 1. Without
        // drawing attributes it is 0 and the centre falls on the baseline.
        const double baseHalf = baseDrawing ? ToDouble(baseDrawing->GetMatrix()[0]) *
                                                  ToDouble(baseDrawing->GetHorizontalScale()) / 2.0
                                            : 0.0;
        VXMatrix baseMatrix;
        VXReal baseDx = 0.0, baseDy = 0.0;
        if (baseData) baseData->GetRunTransform(&baseMatrix, &baseDx, &baseDy);
        // Centre of base glyph i across the line. A glyph's own transform replaces the run's, and
        // the matrix translation is subtracted because it counts y upwards while the line counts
        // it downwards. Mark i is paired with base glyph i; past the last base glyph the run's
        // transform is used.
        auto baseCentre = [&](std::size_t i) {
            double dy = ToDouble(baseDy) - ToDouble(baseMatrix[5]);
            if (base && i < base->size() && (*base)[i].hasTransform) dy = (*base)[i].dy - ToDouble((*base)[i].matrix[5]);
            return y + dy - baseHalf;
        };

        double pen = 0.0;
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const WaxGlyph& g = (*entries)[i];
            // The offset shifts this mark alone and does not move the pen: with advances of 10 and
            // offsets of 2, marks start at 2 and 12.
            const double at = pen + g.offset;
            pen += g.advance;
            const fonts::Box box = face->GlyphBox(g.glyph);
            // Entries with no glyph or no ink give no mark, but the pen has already moved past
            // them, so later marks keep their places.
            if (g.glyph == 0xFFFFFFFF || !(box.right > box.left)) continue;
            KentenMark mark;
            mark.glyph = g.glyph;
            mark.upright = upright;
            mark.sx = sx;
            mark.sy = sy;
            if (!upright) {
                mark.gx = ox + at + ToDouble(runDx) + ToDouble(t[4]);
                mark.gy = y + ToDouble(origin->GetY()) + ToDouble(runDy) - ToDouble(t[5]);
                mark.ink = {mark.gx + box.left * sx, mark.gy - box.bottom * sy, mark.gx + box.right * sx,
                            mark.gy - box.top * sy};
            } else {
                // Take y 100, a half em of 6, an origin y of -9, a mark 6 wide and no other
                // offsets. The centre is 100 - 6 - 9 - 3 = 82, so gx becomes -85 and the mark's
                // cell spans -85 to -79, centred on -82.
                const double across = face->Advance(g.glyph, false) * sx;
                const double centre =
                    baseCentre(i) + ToDouble(origin->GetY()) + ToDouble(runDy) - across / 2.0;
                const double start = ox + at;
                // Un-turned, the line's point (u, v) stands at (-v, u).
                mark.gx = -centre - across / 2.0;
                // Glyphs are drawn from their baseline, so the font's vertical origin, scaled,
                // leads from the cell's start down to it.
                mark.gy = start + face->VerticalOrigin(g.glyph) * sy;
                const double top = mark.gy - box.top * sy, bottom = mark.gy - box.bottom * sy;
                mark.ink = {top, -(mark.gx + box.left * sx), bottom, -(mark.gx + box.right * sx)};
            }
            out.marks.push_back(mark);
        }
    }
    return out;
}

}  // namespace host

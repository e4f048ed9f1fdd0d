// The Japanese side of the wax builder: the transforms that centre CJK glyphs in their em cells
// (one per glyph for tsume, turned or slanted glyphs and vertical runs of unequal advances, one for
// the whole run otherwise), the turn of an expansion's glyphs set across the run's orientation,
// and the shift across the line that aligns a closed run by its CJK character alignment.
#include "znte/ZNTEWaxBuilder.h"

#include "ITextAttributes.h"
#include "IWaxLine.h"
#include "ShapedGlyph.h"
#include "TEDrawingStyle.h"
#include "TEFont.h"
#include "TEJapaneseFacets.h"
#include "TextRunPosition.h"
#include "composer/TQGlobals.h"
#include "japanese/CJKGlyphMetrics.h"
#include "node/TextRun.h"
#include "znte/ZNTEFont.h"

#include <cmath>

namespace {

// Below this a tsume or transform value is none.
constexpr double kValueTolerance = 1e-08;
// The run flag word's mark of a run aligned by its character alignment.
constexpr std::uint32_t kAlignedRunFlag = 4;
constexpr std::uint32_t kNoGlyph = 0xFFFFFFFF;

bool IsVerticalRun(const TextRun& run) { return (run.fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0; }

// The centring of one glyph: the style's glyph matrix and the offset that centres the glyph.
void CentringOf(TE::IDrawingStyle* style, bool vertical, std::uint32_t glyph, VXMatrix* matrix, double offset[2]) {
    TE::Matrix m;
    ComputeGlyphBoundsOffset(style, vertical, glyph, &m, offset, nullptr, nullptr);
    *matrix = ZNTE_HostMatrix(m);
}

}  // namespace

void ZNTE_WaxBuilder::SetJapaneseGlyphTransforms(IWaxGlyphData* data, std::int32_t firstAppended) {
    if (!fGlyphs || fPending < 1) return;
    TE::IMojikumiStyle* mojikumi = fStyle ? fStyle->GetMojikumiStyle() : nullptr;
    const bool perGlyph = (mojikumi && (std::fabs(mojikumi->GetGlyphTransformValue()) >= kValueTolerance ||
                                        std::fabs(mojikumi->GetTsume()) >= kValueTolerance)) ||
                          (fVertical && !fEqualAdvances);
    double offset[2] = {0.0, 0.0};
    VXMatrix matrix;
    if (!perGlyph) {
        CentringOf(fStyle, fVertical, fGlyphs[0].glyph, &matrix, offset);
        data->SetRunTransform(matrix, offset[0], offset[1]);
        return;
    }
    for (std::int32_t k = 0; k < fPending; ++k) {
        CentringOf(fStyle, fVertical, fGlyphs[k].glyph, &matrix, offset);
        data->SetGlyphTransform(firstAppended + k, matrix, offset[0], offset[1]);
    }
}

void ZNTE_WaxBuilder::SetJapaneseLeaderTransform(IWaxGlyphData* data, bool vertical, std::uint32_t leaderCharacter) {
    TE::IFontInstance* instance = fStyle ? fStyle->GetFontInstance(vertical) : nullptr;
    const std::uint32_t glyph = instance ? instance->GetGlyphForChar(leaderCharacter) : kNoGlyph;
    double offset[2] = {0.0, 0.0};
    VXMatrix matrix;
    CentringOf(fStyle, vertical, glyph, &matrix, offset);
    data->SetRunTransform(matrix, offset[0], offset[1]);
}

void ZNTE_WaxBuilder::TurnExpandedGlyphs(TextRunPosition* position, std::int32_t glyphCount,
                                         std::int32_t firstGlyph) {
    std::vector<TextRun>* runs = position ? position->runs : nullptr;
    const auto inRuns = [&] {
        return runs && position->runIndex >= 0 && position->runIndex < static_cast<std::int32_t>(runs->size());
    };
    if (!inRuns() ||
        (*runs)[static_cast<std::size_t>(position->runIndex)].fCharCount - position->offset >= glyphCount)
        return;
    InterfacePtr<IWaxGlyphData> data(fRun, IID_IWAXGLYPHDATA);
    const bool vertical = fRun ? fRun->IsVertical() != 0 : fVertical;
    // A text run set across the run's orientation is turned a quarter: clockwise into a vertical
    // run, back the other way into a horizontal one.
    VXMatrix turn;
    turn.Rotate(vertical ? 90.0 : -90.0);
    std::int32_t done = 0;
    // The walk stops at the end of the runs, whatever count it was given.
    while (done < glyphCount && inRuns()) {
        TextRun& run = (*runs)[static_cast<std::size_t>(position->runIndex)];
        const std::int32_t remaining = std::max(run.fCharCount - position->offset, 0);
        if (IsVerticalRun(run) != vertical && data && run.fStyle) {
            const std::int32_t first = firstGlyph + done;
            const std::uint32_t glyph = first < data->GetGlyphCount() ? data->GetGlyph(first) : kNoGlyph;
            double offset[2] = {0.0, 0.0};
            ComputeGlyphBoundsOffset(run.fStyle, true, glyph, nullptr, offset, nullptr, nullptr);
            if (!IsVerticalRun(run)) offset[0] = -offset[0];
            for (std::int32_t k = 0; k < remaining && done + k < glyphCount; ++k)
                if (first + k < data->GetGlyphCount()) data->SetGlyphTransform(first + k, turn, offset[0], offset[1]);
        }
        done += remaining;
        position->offset = run.fCharCount;
        const std::int32_t before = position->runIndex;
        TextRunPosition::Normalize(*position);
        if (position->runIndex == before) break;
    }
}

double ZNTE_WaxBuilder::CharacterAlignmentHeight() const {
    double h = fSettings ? fSettings->fRunMetricsMaximum : 0.0;
    if ((h == 0.0 || fSeveralSegments) && fLine) h = ToDouble(fLine->GetExtentStart());
    return h;
}

void ZNTE_WaxBuilder::AlignRunToCharacterAlignment(IWaxRun* run, double h) {
    if (!run) return;
    InterfacePtr<IWaxRunFlags> flags(run, IID_IWAXRUNFLAGS);
    if (flags) flags->Set(flags->Get() | kAlignedRunFlag);
    const double s = ComputeCharAlignmentOffset(fStyle, run->IsVertical() != 0, fInDropCap, h, fExtent1, fExtent2);
    if (s != 0.0 && std::isfinite(s)) run->SetY(ToDouble(run->GetY()) + s);
}

// The bullet or number of a paragraph's first line, drawn with the line: the composer shaped its
// text into a glyph layout of its own, and each styled run of that text becomes one text
// adornment hung on the line's first wax run, holding that run's glyphs and placed against it.
// A left-to-right bullet hangs before the line's start, a right-to-left one after the right end
// of the line's runs.

#include "znte/ZNTEWaxBuilder.h"

#include "ITextAdornmentData.h"
#include "ITextAttributes.h"
#include "IWaxLine.h"
#include "ShapedGlyph.h"
#include "TEDrawingStyle.h"
#include "VXObjectModel.h"
#include "composer/LineRecord.h"
#include "composer/TQGlobals.h"
#include "japanese/CJKGlyphMetrics.h"
#include "node/TextRun.h"
#include "shaping/TQGlyphLayout.h"
#include "shaping/TQGlyphLayoutYVData.h"
#include "znte/ZNTEDrawingStyle.h"
#include "znte/ZNTEFont.h"
#include "znte/ZNTEWaxLine.h"

#include <algorithm>

namespace {

constexpr double kTolerance = 1e-08;
// The orientation flags of a text run: either makes its glyphs stand upright in vertical text.
constexpr std::uint32_t kRotatedRunFlags = TextRun::kUpright | TextRun::kUprightRoman;

double RunWidth(IWaxRun* run) {
    InterfacePtr<IWaxGlyphData> data(run, IID_IWAXGLYPHDATA);
    return data ? ToDouble(data->GetTotalWidth()) : 0.0;
}

// The shaping engine's three per-glyph arrays of the layout when it has all of them for every
// glyph (null otherwise).
struct EngineArrays {
    const std::uint32_t* a = nullptr;
    const std::uint32_t* b = nullptr;
    const std::uint32_t* c = nullptr;
};

EngineArrays EngineArraysOf(const TQ_GlyphLayout& layout, std::size_t glyphCount) {
    const TQ_GlyphLayoutYVData* yv = layout.fYVData.get();
    if (!yv || yv->firstValues.size() < glyphCount || yv->verticalOffsets.size() < glyphCount ||
        yv->thirdValues.size() < glyphCount || glyphCount == 0)
        return {};
    // The engine's words go on to the host as they are.
    return {reinterpret_cast<const std::uint32_t*>(yv->firstValues.data()),
            reinterpret_cast<const std::uint32_t*>(yv->verticalOffsets.data()),
            reinterpret_cast<const std::uint32_t*>(yv->thirdValues.data())};
}

}  // namespace

void ZNTE_WaxBuilder::AddRunAdornments(TE::IWaxLine* line, LineRecord* record, TQ_GlyphLayout* layout,
                                       const std::vector<TextRun>& runs, double offset,
                                       bool firstRunIsTateChuYoko) {
    ::IWaxLine* host = ZNTE_GetHostWaxLine(line);
    InterfacePtr<IWaxRunCollection> lineRuns(host, IID_IWAXRUNCOLLECTION);
    IWaxRun* first = lineRuns ? lineRuns->GetRun(0) : nullptr;
    if (!first || !record || !layout || layout->fGlyphs.empty()) return;
    const double y0 = ToDouble(first->GetY());
    const bool rightToLeft = RightToLeft();
    const bool vertical = fSettings && fSettings->fVertical != 0;

    // Where the line starts for the bullet: after the right end of its runs from right to left.
    double lineStart = 0.0;
    if (rightToLeft) {
        IWaxRun* rightmost = first;
        for (std::int32_t i = 1; i < lineRuns->Count(); ++i) {
            IWaxRun* run = lineRuns->GetRun(i);
            if (run && ToDouble(run->GetX()) >= ToDouble(rightmost->GetX()) - kTolerance) rightmost = run;
        }
        lineStart = ToDouble(rightmost->GetX()) - ToDouble(first->GetX()) + RunWidth(rightmost);
    } else if (record->fSegmentMark) {
        lineStart = ToDouble(first->GetX());
    }

    const std::size_t glyphCount = layout->EndIndex();
    const ShapedGlyph* glyphs = layout->fGlyphs.data();
    const double end = glyphs[glyphCount].GetX();
    const double base = vertical && firstRunIsTateChuYoko ? 0.0 : offset;
    const float* spacing =
        layout->fRecordSpacing && layout->fSpacing.size() >= glyphCount ? layout->fSpacing.data() : nullptr;
    EngineArrays engine = EngineArraysOf(*layout, glyphCount);
    const bool japanese = ComposerKind() == TE::kJapaneseComposer;

    std::size_t g = 0;
    for (std::size_t k = 0; k < runs.size() && g < glyphCount; ++k) {
        const TextRun& run = runs[k];
        // A run never reaches past the layout's glyphs, and a run without characters has
        // nothing to draw.
        const std::int32_t n =
            static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(std::max(run.fCharCount, 0)),
                                                            glyphCount - g));
        IDrawingStyleAttributes* hostStyle = ZNTE_HostStyleOf(run.fStyle);
        if (n == 0 || !run.fStyle || !hostStyle) {
            g += static_cast<std::size_t>(n);
            continue;
        }
        const ShapedGlyph* records = glyphs + g;
        const bool rotated = vertical && (run.fFlags & kRotatedRunFlags) != 0;
        double x;
        if (rightToLeft) x = base - end + records[0].GetX();
        else if (k == 0) x = -base;
        else x = records[0].GetX() - base;

        double y = run.fStyle->GetBaselineShift();
        if (japanese && run.fStyle->GetCharacterAlignment() != 0) {
            const double e1 = run.fStyle->GetEmBoxEnd(rotated, false);
            const double e2 = run.fStyle->GetIcfBoxEnd(rotated, false);
            y += ComputeCharAlignmentOffset(run.fStyle, rotated, false, record->fMetrics.Field(4), e1, e2);
        }

        InterfacePtr<ITextAdornmentData> text(static_cast<ITextAdornmentData*>(
            CreateObject(kBNTextAdornmentClass, IID_IADORNMENTDATA, GetObjectModelInstance())));
        if (!text) break;
        first->AddAdornment(kBNTextAdornmentKey, kBNTextAdornmentValue, text.get());

        if (InterfacePtr<IWaxDrawingAttributes> drawing(text, IID_IWAXDRAWINGATTRIBUTES); drawing)
            drawing->FillFromStyle(hostStyle, rotated);
        if (InterfacePtr<IWaxGlyphData> data(text, IID_IWAXGLYPHDATA); data) {
            std::vector<VXGlyphPosition> positions(static_cast<std::size_t>(n) + 1);
            for (std::int32_t i = 0; i <= n; ++i)
                positions[static_cast<std::size_t>(i)] = {records[i].glyph, records[i].x, records[i].y};
            data->AppendGlyphs(positions.data(), n, spacing ? spacing + g : nullptr);
            InterfacePtr<IWaxRunEngineData> engineData(text, IID_IWAXRUNENGINEDATA);
            if (engineData && engine.a) engineData->Receive(n, engine.a + g, engine.b + g, engine.c + g, -1, -1);
            if (japanese) {
                // Each glyph centred in its em cell, as the line's own glyphs are.
                for (std::int32_t i = 0; i < n; ++i) {
                    TE::Matrix matrix;
                    double centring[2] = {0.0, 0.0};
                    ComputeGlyphBoundsOffset(run.fStyle, rotated, records[i].glyph, &matrix, centring, nullptr,
                                             nullptr);
                    data->SetGlyphTransform(i, ZNTE_HostMatrix(matrix), centring[0], centring[1]);
                }
            }
        }
        if (InterfacePtr<ITextAdornmentOwner> owner(text, IID_ITEXTADORNMENTOWNER); owner)
            owner->SetOwner(host, first);
        if (InterfacePtr<IWaxRun> placed(text, IID_IWAXRUN); placed) {
            placed->SetX(rightToLeft ? x + lineStart : x - lineStart);
            placed->SetY(y - y0);
        }
        g += static_cast<std::size_t>(n);
    }
}

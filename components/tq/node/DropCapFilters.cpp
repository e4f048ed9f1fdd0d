/*
 * Enlarges a drop cap's styles and makes its spaces unbreakable as the run cache reads them.
 */
#include "node/DropCapFilters.h"

#include "TEDrawingStyle.h"
#include "node/TextRun.h"

TE::IDrawingStyle* DropCapScaleFilter::FilterStyle(TE::IDrawingStyle* style) {
    if (!style) return style;
    TE::IDrawingStyle* clone = style->Clone();
    if (!clone) return style;
    // The size comes from the unscaled original, so repeated calls do not compound.
    clone->SetPointSize(style->GetPointSize() * fScale);
    return clone;
}

void DropCapScaleFilter::FilterRunFlags(TextRun* run) {
    if (run) run->fFlags |= TextRun::kDropCapScaled;
}

uint32_t DropCapSpaceFilter::FilterChar(uint32_t position, uint32_t codePoint) {
    constexpr uint32_t kNoBreakSpace = 0x00A0;
    // Widened to 64 bits so the sum cannot wrap.
    if (codePoint == 0x0020 && static_cast<uint64_t>(position) < static_cast<uint64_t>(fStart) + fCount)
        return kNoBreakSpace;
    return codePoint;
}

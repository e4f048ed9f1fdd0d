// The ruby adorner and its drawing data: one host ruby data object per ruby segment, hung on the
// wax run that holds the ruby group's start. The ruby data is the host's: it is made and filled
// through the host's object model by its class and interface ids.

#include "japanese/RubyAdorner.h"

#include "ITextAttributes.h"
#include "IWaxAdornments.h"
#include "IWaxRubyData.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "TEDrawingStyle.h"
#include "TEFont.h"
#include "TEInterfaceRecords.h"
#include "TEJapaneseFacets.h"
#include "VXObjectModel.h"
#include "japanese/MarkGlyphMatrix.h"
#include "node/TextRun.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this a squeeze ratio squeezes.
constexpr double kSqueezeLimit = 0.99999999;
// An upright group stands turned across the ruby's vertical line.
constexpr double kUprightTurn = -90.0;
// A 16-bit paint value that leaves the text's.
constexpr uint16_t kNoPaintValue = 0xFFFF;
// The glyph of the end pen position's record.
constexpr uint32_t kNoGlyph = 0xFFFFFFFF;

IWaxRun* HostRun(TE::IWaxRun* run) { return reinterpret_cast<IWaxRun*>(run); }

// The characters a wax run holds: its clusters where it keeps them, else its glyphs.
int32_t WaxRunLength(IWaxRun* run) {
    InterfacePtr<IWaxGlyphData> data(run, IID_IWAXGLYPHDATA);
    if (!data) return 0;
    return data->KeepsClusters() ? data->GetClusterCount() : data->GetGlyphCount();
}

VXMatrix ToHost(const TE::Matrix& m) { return VXMatrix(m[0], m[1], m[2], m[3], m[4], m[5]); }

}  // namespace

// ----- drawing data -------------------------------------------------------------------------------

RubyDrawingData* RubyDrawingData::Create(const RubyLayout& layout) {
    if (layout.rubyCount < 1) return nullptr;
    auto* d = new RubyDrawingData;
    d->negatedBaseTop = -layout.baseTop;
    d->baseBottom = layout.baseBottom;
    d->resultFlags = layout.resultFlags;
    d->offset = layout.offset;
    d->vertical = layout.vertical;
    d->firstUpright = layout.firstUpright;
    d->uprightWidthFeatures = layout.uprightWidthFeatures;
    d->rubyCount = layout.rubyCount;
    d->rubyText.Reserve(160);
    d->rubyText = layout.rubyText;
    d->fontId = layout.fontId;
    d->rubySize = layout.rubySize;
    d->fontName = layout.fontName;
    d->drawingValue = layout.drawingValue;
    d->rubyFeature = layout.rubyFeature;
    d->xScale = layout.xScale;
    d->yScale = layout.yScale;
    d->style = layout.style;
    d->rubyStyle = layout.rubyStyle;
    d->rubyFont = layout.rubyFont;
    d->rubyInstance = layout.rubyInstance;
    d->rubyInstanceVertical = layout.rubyInstanceVertical;
    d->baseFont = layout.baseFont;
    d->advances = layout.advances;
    d->beforeAdjust = layout.beforeAdjust;
    d->glyphs = layout.glyphs;
    d->segmentStarts = layout.segmentStarts;
    d->hasUpright = layout.hasUpright;
    d->cellCount = layout.cellCount;
    d->uprightSpacing = layout.uprightSpacing;
    d->appliedScale = layout.appliedScale;
    d->segments = layout.segments;
    return d;
}

uint32_t RubyDrawingData::SegmentEnd(int32_t segment) const {
    const auto next = static_cast<size_t>(segment) + 1;
    return next < segmentStarts.size() ? segmentStarts[next] : static_cast<uint32_t>(rubyCount);
}

bool RubyDrawingData::FillAdornment(IVXUnknown* rubyData, TE::IWaxRun* waxRun, int32_t i) {
    if (rubyCount == 0 || !rubyData || !rubyStyle || !rubyFont) return false;
    InterfacePtr<IWaxRubyData> ruby(rubyData, IID_IWAXRUBYDATA);
    InterfacePtr<IWaxRun> run(rubyData, IID_IWAXRUN);
    InterfacePtr<IWaxGlyphData> glyphData(rubyData, IID_IWAXGLYPHDATA);
    InterfacePtr<IWaxDrawingAttributes> attributes(rubyData, IID_IWAXDRAWINGATTRIBUTES);
    if (!ruby || !run || !glyphData || !attributes) return false;

    const bool upright = IsUpright(i);
    baselineY = 0.0;
    xOffset = rubyStyle->GetRubyRealA();
    yOffset = rubyStyle->GetRubyRealB();

    // The text's drawing attributes at the ruby's size and scales.
    attributes->FillFromStyle(style ? static_cast<IDrawingStyleAttributes*>(TE::HostStyleOf(style)) : nullptr, 0);
    const VXMatrix M(rubySize * xScale, 0.0, 0.0, rubySize * yScale, 0.0, 0.0);
    attributes->SetMatrix(M);
    attributes->SetHorizontalScale(1.0);
    attributes->SetExtraDrawingValue(drawingValue);
    // Paint 0 is the facet's record 1, paint 1 its record 0; each value given replaces the text's.
    for (int32_t paint = 0; paint < 2; ++paint) {
        TE::RuleInfo record;
        rubyStyle->GetRubyRecord(record, paint == 0 ? 1 : 0);
        if (!(record.real < 0.0)) attributes->SetPaintReal(paint, record.real);
        if (record.value16 != kNoPaintValue) attributes->SetPaintShort(paint, static_cast<int16_t>(record.value16));
        if (record.value32 != 0) attributes->SetPaintWord(paint, record.value32);
    }

    const bool runVertical = vertical && !upright;
    run->SetVertical(runVertical ? 1 : 0);
    ruby->SetWaxRun(HostRun(waxRun));
    ruby->SetCharacterCount(rubyCount);
    ruby->SetFont(fontId, rubySize, fontName);

    const uint32_t start = segmentStarts[static_cast<size_t>(i)];
    // A segment never reads past the measure it was copied with.
    const size_t measured = std::min({glyphs.size(), advances.size(), beforeAdjust.size()});
    const uint32_t end = std::min(SegmentEnd(i), static_cast<uint32_t>(measured));
    const int32_t n = end > start ? static_cast<int32_t>(end - start) : 0;

    TE::Rect bounds;
    rubyFont->GetBounds(bounds);

    // Width features may leave an upright group wider than one em: it is squeezed into one.
    double r = 1.0;
    bool squeezed = false;
    if (upright && uprightWidthFeatures) {
        double sum = 0.0;
        for (uint32_t k = start; k < end; ++k) sum += advances[k];
        // A group of no advance has nothing to squeeze.
        if (sum > 0.0) {
            r = (bounds.right - bounds.left) * ToDouble(M[0]) / sum;
            squeezed = r < kSqueezeLimit;
        }
    }
    // The segment after an upright group starts by the spacing the group was given.
    const double extra = uprightSpacing != 0.0 && i > 0 && IsUpright(i - 1) ? uprightSpacing : 0.0;

    std::vector<VXGlyphPosition> records(static_cast<size_t>(n) + 1);
    std::vector<float> spacings(static_cast<size_t>(n));
    double pos = 0.0;
    for (uint32_t k = start; k < end; ++k) {
        const size_t j = k - start;
        const double lead = k == start ? extra : 0.0;
        records[j] = {glyphs[k], static_cast<float>(pos), 0.0f};
        spacings[j] = static_cast<float>(beforeAdjust[k] + lead);
        pos += lead + advances[k] * (squeezed ? r : 1.0);
    }
    records[static_cast<size_t>(n)] = {kNoGlyph, static_cast<float>(pos), 0.0f};
    glyphData->AppendGlyphs(records.data(), n, spacings.data());

    TE::Matrix glyphMatrix;
    double o[2] = {0.0, 0.0};
    ComputeMarkGlyphMatrix(baseFont, rubyInstance, rubyInstanceVertical, rubySize, xScale, yScale, runVertical,
                           n > 0 ? glyphs[start] : kNoGlyph, &glyphMatrix, o);
    VXMatrix M2 = ToHost(glyphMatrix);
    if (squeezed) M2.Scale(r, 1.0);
    glyphData->SetRunTransform(M2, o[0], o[1]);

    const double ys = ToDouble(M[3]);
    const double ys2 = appliedScale != 0.0 ? ys / appliedScale : ys;
    if (upright) {
        // Each glyph of an upright group is turned back across the vertical line and set in one
        // em cell of the ruby font's box.
        for (int32_t j = 0; j < n; ++j) {
            VXMatrix Mj;
            VXReal px = 0.0, py = 0.0;
            if (!glyphData->GetGlyphTransform(j, &Mj, &px, &py)) glyphData->GetRunTransform(&Mj, &px, &py);
            Mj.Rotate(kUprightTurn);
            const double dx = records[static_cast<size_t>(j)].x - records[0].x;
            const double x = ToDouble(px) + (-bounds.top * ys) - dx;
            const double y = bounds.bottom * ys2 - dx + (pos - ys2 * (bounds.bottom - bounds.top)) * 0.5;
            glyphData->SetGlyphTransform(j, Mj, x, y);
        }
    }
    ruby->SetLength(std::fabs(ys * bounds.bottom - ys * bounds.top));

    penX += offset;
    const double A = rubyFont->GetEmExtentAtSize(rubySize, runVertical);
    const double B = rubySize * rubyFont->GetEmOffsetRatio();
    double d = runVertical ? -o[1] : 0.0;
    if (rubyStyle->IsRubyKindOne()) {
        d += baseBottom + (A - B);
        if (runVertical) d += B;
    } else {
        d -= negatedBaseTop;
        if (!runVertical) d -= B;
    }
    baselineY += d;
    run->SetX(xOffset + penX);
    run->SetY(baselineY - yOffset);

    const double advance = upright ? ys * (bounds.bottom - bounds.top) : ToDouble(run->GetWidth(0));
    offset += advance;
    penX = 0.0;
    ruby->SetResultFlags(resultFlags);
    return true;
}

// ----- adorner ------------------------------------------------------------------------------------

RubyAdorner* RubyAdorner::Create(const RubyLayout& layout) {
    auto* adorner = new RubyAdorner;
    adorner->fData = RubyDrawingData::Create(layout);
    return adorner;
}

RubyAdorner::~RubyAdorner() { delete fData; }

void RubyAdorner::SetAdornedText(int32_t charOffset, int32_t, const TE::UTF16String&) {
    fPendingOffset = charOffset;
}

bool RubyAdorner::AdornWaxRun(TE::IWaxRun* waxRun, const TextRun* run, uint32_t lineStart, int32_t) {
    if (!run || !(run->fFlags & TextRun::kRuby) || (run->fFlags & TextRun::kRubyAsText) || !fData) return false;
    IWaxRun* host = HostRun(waxRun);
    if (!host || fDrawn) return false;
    fPendingOffset -= static_cast<int32_t>(lineStart);
    if (fPendingOffset < 0 || fPendingOffset > WaxRunLength(host)) return false;
    fDrawn = true;
    IObjectModel* model = GetObjectModelInstance();
    for (size_t i = 0; i < fData->segmentStarts.size(); ++i) {
        InterfacePtr<IVXUnknown> rubyData(CreateObject(kWaxRubyDataClass, IID_IWAXRUBYDATA, model));
        if (!rubyData) break;
        if (!fData->FillAdornment(rubyData.get(), waxRun, static_cast<int32_t>(i))) continue;
        InterfacePtr<IAdornmentData> data(rubyData.get(), IID_IADORNMENTDATA);
        InterfacePtr<IAdornmentValue> adornment(
            static_cast<IAdornmentValue*>(CreateObject(kRubyAdornmentClass, IID_IADORNMENTVALUE, model)));
        const uint32_t value = adornment ? adornment->GetValue() : 0;
        host->AddAdornment(kRubyAdornmentClass, value, data.get());
    }
    return true;
}

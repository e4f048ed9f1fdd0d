// The runs a drop cap writes: they stand on the drop cap's baseline, below the line's, and, when
// the drop cap is fitted to a grid, are widened across the line one after the other.

#include "znte/ZNTEWaxBuilder.h"

#include "IWaxRun.h"
#include "VXGeometry.h"

namespace {

// The flag word of a drop cap's run.
constexpr std::uint32_t kDropCapRunFlags = 433;

}  // namespace

void ZNTE_WaxBuilder::PlaceDropCapRun(IWaxRun* run) {
    if (!run) return;
    if (InterfacePtr<IWaxRunFlags> flags(run, IID_IWAXRUNFLAGS); flags) flags->Set(kDropCapRunFlags);
    run->SetY(ToDouble(run->GetY()) + fDropCapOffset);
    if (fDropCapScale != 1.0) {
        run->SetX(ToDouble(run->GetX()) + fDropCapShift);
        fDropCapShift += ScaleDropCapRun(run, fDropCapScale, fDropCapAxis);
    }
}

double ZNTE_WaxBuilder::ScaleDropCapRun(IWaxRun* run, double scale, bool axis) {
    InterfacePtr<IWaxDrawingAttributes> drawing(run, IID_IWAXDRAWINGATTRIBUTES);
    if (!drawing || scale == 1.0) return 0.0;
    VXMatrix matrix = drawing->GetMatrix();
    if (axis)
        matrix.Scale(1.0, scale);
    else
        matrix.Scale(scale, 1.0);
    drawing->SetMatrix(matrix);

    InterfacePtr<IWaxGlyphData> data(run, IID_IWAXGLYPHDATA);
    if (!data) return 0.0;
    const double k = scale - 1.0;
    double gained = 0.0;
    for (std::int32_t i = 0; i < data->GetGlyphCount(); ++i) {
        const float advance = data->GetAdvance(i);
        const auto growth = static_cast<float>(advance * k);
        data->SetAdvance(i, advance + growth);
        data->SetOffset(i, static_cast<float>(data->GetOffset(i) + data->GetOffset(i) * k));
        gained += growth;
    }
    return gained;
}

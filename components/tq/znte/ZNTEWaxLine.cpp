#include "znte/ZNTEWaxLine.h"

#include "IWaxLine.h"
#include "znte/ZNTEConvert.h"

#include <algorithm>

namespace {

constexpr bool16 ToHost(bool value) { return value ? 1 : 0; }
constexpr bool FromHost(bool16 value) { return value != 0; }

}  // namespace

ZNTE_WaxLine::ZNTE_WaxLine(::IWaxLine* host) : ZNTE_HostAdapter(host), fLine(host) {}

void ZNTE_WaxLine::SetHostLine(::IWaxLine* host) {
    fLine = host;
    SetHostInterface(host);
}

::IWaxLine* ZNTE_GetHostWaxLine(TE::IWaxLine* line) {
    auto* adapter = dynamic_cast<ZNTE_WaxLine*>(line);
    return adapter ? adapter->GetHostLine() : nullptr;
}

std::uint32_t* ZNTE_WaxLine::GetParcelKey(std::uint32_t* out) {
    if (out) *out = fLine ? fLine->GetParcelKey().Get() : 0;
    return out;
}

void ZNTE_WaxLine::SetParcelKey(std::uint32_t key) {
    if (fLine) fLine->SetParcelKey(ParcelKey(key));
}

void ZNTE_WaxLine::SetPositionValues(std::int32_t count, const double* extents,
                                     const std::uint32_t* lineCounts) {
    if (!fLine) return;
    if (count < 0 || !extents) count = 0;
    VXReal onStack[kStackPositionValues];
    std::vector<VXReal> onHeap;
    VXReal* values = onStack;
    if (count > kStackPositionValues) {
        onHeap.resize(static_cast<size_t>(count));
        values = onHeap.data();
    }
    for (std::int32_t i = 0; i < count; ++i) values[i] = VXReal(extents[i]);
    fLine->SetMultiLineItems(count, values, count > 0 ? lineCounts : nullptr);
}

void ZNTE_WaxLine::GetPositionValues(std::vector<double>& extents,
                                     std::vector<std::uint32_t>& lineCounts) {
    extents.clear();
    lineCounts.clear();
    if (!fLine) return;
    const std::int32_t n = std::max(fLine->GetMultiLineItems(nullptr, nullptr, 0), 0);
    std::vector<VXReal> values(static_cast<size_t>(n));
    lineCounts.resize(static_cast<size_t>(n));
    const std::int32_t got =
        std::clamp(fLine->GetMultiLineItems(values.data(), lineCounts.data(), n), 0, n);
    lineCounts.resize(static_cast<size_t>(got));
    for (std::int32_t i = 0; i < got; ++i) extents.push_back(ToDouble(values[static_cast<size_t>(i)]));
}

std::int32_t ZNTE_WaxLine::GetTextStart() { return fLine ? fLine->GetTextPosition(0) : 0; }
std::uint32_t ZNTE_WaxLine::GetCharCount() { return fLine ? fLine->GetCharacterCount() : 0; }

std::uint32_t ZNTE_WaxLine::GetSegmentCharCount(std::int32_t segment) {
    return fLine ? fLine->GetSegmentCharacterCount(segment) : 0;
}
void ZNTE_WaxLine::SetSegmentCharCount(std::uint32_t count, std::int32_t segment) {
    if (fLine) fLine->SetSegmentCharacterCount(count, segment);
}
double ZNTE_WaxLine::GetSegmentEndWidth(std::int32_t segment) {
    return fLine ? ToDouble(fLine->GetSegmentTextWidth(segment)) : 0.0;
}
void ZNTE_WaxLine::SetSegmentEndWidth(double width, std::int32_t segment) {
    if (fLine) fLine->SetSegmentTextWidth(VXReal(width), segment);
}
double ZNTE_WaxLine::GetSegmentEndLimit(std::int32_t segment) {
    return fLine ? ToDouble(fLine->GetSegmentJustifiedWidth(segment)) : 0.0;
}
void ZNTE_WaxLine::SetSegmentEndLimit(double width, std::int32_t segment) {
    if (fLine) fLine->SetSegmentJustifiedWidth(VXReal(width), segment);
}

double ZNTE_WaxLine::GetLineRealA() { return fLine ? ToDouble(fLine->GetTop()) : 0.0; }
double ZNTE_WaxLine::GetLineY() { return fLine ? ToDouble(fLine->GetExtentEnd()) : 0.0; }
void ZNTE_WaxLine::SetLineRealB(double y) {
    if (fLine) fLine->SetY(VXReal(y));
}
double ZNTE_WaxLine::GetLineRealC() { return fLine ? ToDouble(fLine->GetGridAllowanceA()) : 0.0; }
void ZNTE_WaxLine::SetLineRealC(double value) {
    if (fLine) fLine->SetGridAllowanceA(VXReal(value));
}
void ZNTE_WaxLine::SetGridAdjusted(bool adjusted) {
    if (fLine) fLine->SetGridAllowanceApplied(ToHost(adjusted));
}
double ZNTE_WaxLine::GetLineRealD() { return fLine ? ToDouble(fLine->GetGridAllowanceB()) : 0.0; }
void ZNTE_WaxLine::SetLineRealD(double value) {
    if (fLine) fLine->SetGridAllowanceB(VXReal(value));
}

std::int32_t ZNTE_WaxLine::GetSegmentCount() { return fLine ? fLine->GetSegmentCount() : 0; }
void ZNTE_WaxLine::SetSegmentCount(std::int32_t count) {
    if (fLine) fLine->SetSegmentCount(count);
}
double ZNTE_WaxLine::GetSegmentLeft(std::int32_t segment) {
    return fLine ? ToDouble(fLine->GetSegmentLeft(segment)) : 0.0;
}
void ZNTE_WaxLine::SetSegmentLeft(double left, std::int32_t segment) {
    if (fLine) fLine->SetSegmentLeft(VXReal(left), segment);
}
double ZNTE_WaxLine::GetLineHeightA() { return fLine ? ToDouble(fLine->GetExtentStart()) : 0.0; }
void ZNTE_WaxLine::SetLineHeightA(double height) {
    if (fLine) fLine->SetExtentStart(VXReal(height));
}
std::uint32_t ZNTE_WaxLine::GetGridAlignment() {
    return fLine ? ZNTEConvert_Range6(static_cast<int32_t>(fLine->GetAlignmentMode())) : 0;
}
void ZNTE_WaxLine::SetGridAlignment(std::uint32_t mode) {
    if (fLine) fLine->SetAlignmentMode(ZNTEConvert_Range6(static_cast<int32_t>(mode)));
}
double ZNTE_WaxLine::GetLineHeightB() { return fLine ? ToDouble(fLine->GetExtentGap()) : 0.0; }
void ZNTE_WaxLine::SetLineHeightB(double gap) {
    if (fLine) fLine->SetExtentGap(VXReal(gap));
}
double ZNTE_WaxLine::GetBaselineShift() {
    return fLine ? ToDouble(fLine->GetCharacterAlignmentOffset()) : 0.0;
}
void ZNTE_WaxLine::SetBaselineShift(double shift) {
    if (fLine) fLine->SetCharacterAlignmentOffset(VXReal(shift));
}
double ZNTE_WaxLine::GetSegmentWidth(std::int32_t segment) {
    return fLine ? ToDouble(fLine->GetSegmentWidth(segment)) : 0.0;
}
void ZNTE_WaxLine::SetSegmentWidth(double width, std::int32_t segment) {
    if (fLine) fLine->SetSegmentWidth(VXReal(width), segment);
}

void ZNTE_WaxLine::SetJustificationGrade(std::int32_t grade) {
    if (fLine) fLine->SetJustificationGrade(grade);
}
void ZNTE_WaxLine::SetBreakFlagA(bool value) {
    if (fLine) fLine->SetHyphenationWarning(ToHost(value));
}
void ZNTE_WaxLine::SetFitnessClass(std::uint32_t fitnessClass) {
    if (fLine) fLine->SetFitnessClass(ZNTEConvert_Range6(static_cast<int32_t>(fitnessClass)));
}
void ZNTE_WaxLine::SetBreakFlagB(bool value) {
    if (fLine) fLine->SetHasBreakMark(ToHost(value));
}
void ZNTE_WaxLine::SetBreakFlagC(bool value) {
    if (fLine) fLine->SetHyphenated(ToHost(value));
}
bool ZNTE_WaxLine::GetLineFlagD() { return fLine && FromHost(fLine->GetParagraphFlag()); }
void ZNTE_WaxLine::SetLineFlagD(bool value) {
    if (fLine) fLine->SetParagraphFlag(ToHost(value));
}
std::uint32_t ZNTE_WaxLine::GetGridOffsetMode() {
    return fLine ? ZNTEConvert_Range8(static_cast<int32_t>(fLine->GetGridMode())) : 0;
}
double ZNTE_WaxLine::GetGridOffset() { return fLine ? ToDouble(fLine->GetGridOffset()) : 0.0; }
void ZNTE_WaxLine::SetGridOffset(std::uint32_t mode, double offset) {
    if (fLine) fLine->SetGridAlignment(ZNTEConvert_Range8(static_cast<int32_t>(mode)), VXReal(offset));
}
void ZNTE_WaxLine::SetLineFlagE(bool value) {
    if (fLine) fLine->SetSegmentMark(ToHost(value));
}
bool ZNTE_WaxLine::GetLineFlagE() { return fLine && FromHost(fLine->GetSegmentMark()); }
void ZNTE_WaxLine::SetLineFlagF(bool value) {
    if (fLine) fLine->SetHyphenAcrossParcels(ToHost(value));
}
bool ZNTE_WaxLine::GetLineFlagF() { return fLine && FromHost(fLine->GetHyphenAcrossParcels()); }
void ZNTE_WaxLine::SetHasInlineGraphic(bool value) {
    if (fLine) fLine->SetNeedsRebuild(ToHost(value));
}
void ZNTE_WaxLine::SetLineFlagG(bool value) {
    if (fLine) fLine->SetPageSideDependent(ToHost(value));
}
void ZNTE_WaxLine::SetLineRealG(double height, std::uint32_t kind) {
    if (fLine) fLine->SetFirstBaseline(VXReal(height), ZNTEConvert_LineSetting(static_cast<int32_t>(kind)));
}
void ZNTE_WaxLine::SetLineFlagH(bool value) {
    if (fLine) fLine->SetFirstBaselineMark(ToHost(value));
}
void ZNTE_WaxLine::SetLineModeB(std::uint32_t mode) {
    if (fLine) fLine->SetLineMode(ZNTEConvert_Range6(static_cast<int32_t>(mode)));
}
double ZNTE_WaxLine::GetLineBaseline() { return fLine ? ToDouble(fLine->GetIndentToHere()) : 0.0; }
void ZNTE_WaxLine::SetLineBaseline(double position) {
    if (fLine) fLine->SetIndentToHere(VXReal(position));
}
void ZNTE_WaxLine::SetLastLine(bool value) {
    if (fLine) fLine->SetLastLineOfParagraph(ToHost(value));
}
void ZNTE_WaxLine::SetLineFlagI(bool value) {
    if (fLine) fLine->SetStartLineState(ToHost(value));
}
double ZNTE_WaxLine::GetLineRealF() { return fLine ? ToDouble(fLine->GetBulletInset()) : 0.0; }
void ZNTE_WaxLine::SetLineRealF(double inset) {
    if (fLine) fLine->SetBulletInset(VXReal(inset));
}
std::uint8_t ZNTE_WaxLine::GetCarriedState() { return fLine ? fLine->GetCarriedState() : 0; }
void ZNTE_WaxLine::SetCarriedState(std::uint8_t state) {
    if (fLine) fLine->SetCarriedState(state);
}

IVXUnknown* TE::HostWaxLineOf(TE::IWaxLine* line) { return ZNTE_GetHostInterface(line); }

#pragma once
// ZNTE_WaxLine presents one host wax line to the engine as a TE::IWaxLine. Each operation is one
// call on the host line, with every value converted on the way: host 16-bit booleans become
// booleans, host reals doubles, enumerations pass through the converters.
//
// The adapter counts no reference of its own: the compose helpers that make adapters add and
// release the host line's references. An adapter may wrap no line at all; every operation is then
// harmless: getters answer 0 (false, 0.0) and setters do nothing.

#include "TEWaxLine.h"
#include "znte/ZNTEHostAdapter.h"

class IWaxLine;

class ZNTE_WaxLine final : public TE::IWaxLine, public ZNTE_HostAdapter {
public:
    explicit ZNTE_WaxLine(::IWaxLine* host = nullptr);
    ZNTE_WaxLine(const ZNTE_WaxLine&) = delete;
    ZNTE_WaxLine& operator=(const ZNTE_WaxLine&) = delete;
    ~ZNTE_WaxLine() = default;

    ::IWaxLine* GetHostLine() const { return fLine; }
    // Wraps another host line (references are the caller's business).
    void SetHostLine(::IWaxLine* host);
    bool IsEmpty() const { return fLine == nullptr; }

    std::uint32_t* GetParcelKey(std::uint32_t* out) override;
    void SetParcelKey(std::uint32_t key) override;
    void SetPositionValues(std::int32_t count, const double* extents,
                           const std::uint32_t* lineCounts) override;
    void GetPositionValues(std::vector<double>& extents,
                           std::vector<std::uint32_t>& lineCounts) override;
    std::int32_t GetTextStart() override;
    std::uint32_t GetCharCount() override;
    std::uint32_t GetSegmentCharCount(std::int32_t segment) override;
    void SetSegmentCharCount(std::uint32_t count, std::int32_t segment) override;
    double GetSegmentEndWidth(std::int32_t segment) override;
    void SetSegmentEndWidth(double width, std::int32_t segment) override;
    double GetSegmentEndLimit(std::int32_t segment) override;
    void SetSegmentEndLimit(double width, std::int32_t segment) override;
    double GetLineRealA() override;
    double GetLineY() override;
    void SetLineRealB(double y) override;
    double GetLineRealC() override;
    void SetLineRealC(double value) override;
    void SetGridAdjusted(bool adjusted) override;
    double GetLineRealD() override;
    void SetLineRealD(double value) override;
    std::int32_t GetSegmentCount() override;
    void SetSegmentCount(std::int32_t count) override;
    double GetSegmentLeft(std::int32_t segment) override;
    void SetSegmentLeft(double left, std::int32_t segment) override;
    double GetLineHeightA() override;
    void SetLineHeightA(double height) override;
    std::uint32_t GetGridAlignment() override;
    void SetGridAlignment(std::uint32_t mode) override;
    double GetLineHeightB() override;
    void SetLineHeightB(double gap) override;
    double GetBaselineShift() override;
    void SetBaselineShift(double shift) override;
    double GetSegmentWidth(std::int32_t segment) override;
    void SetSegmentWidth(double width, std::int32_t segment) override;
    void SetJustificationGrade(std::int32_t grade) override;
    void SetBreakFlagA(bool value) override;
    void SetFitnessClass(std::uint32_t fitnessClass) override;
    void SetBreakFlagB(bool value) override;
    void SetBreakFlagC(bool value) override;
    bool GetLineFlagD() override;
    void SetLineFlagD(bool value) override;
    std::uint32_t GetGridOffsetMode() override;
    double GetGridOffset() override;
    void SetGridOffset(std::uint32_t mode, double offset) override;
    void SetLineFlagE(bool value) override;
    bool GetLineFlagE() override;
    void SetLineFlagF(bool value) override;
    bool GetLineFlagF() override;
    void SetHasInlineGraphic(bool value) override;
    void SetLineFlagG(bool value) override;
    void SetLineRealG(double height, std::uint32_t kind) override;
    void SetLineFlagH(bool value) override;
    void SetLineModeB(std::uint32_t mode) override;
    double GetLineBaseline() override;
    void SetLineBaseline(double position) override;
    void SetLastLine(bool value) override;
    void SetLineFlagI(bool value) override;
    double GetLineRealF() override;
    void SetLineRealF(double inset) override;
    std::uint8_t GetCarriedState() override;
    void SetCarriedState(std::uint8_t state) override;

    // Values up to this count are copied on the stack before they are handed to the host.
    static constexpr std::int32_t kStackPositionValues = 12;

private:
    ::IWaxLine* fLine;
};

// The host line behind an engine wax line that the module made; null for none.
::IWaxLine* ZNTE_GetHostWaxLine(TE::IWaxLine* line);

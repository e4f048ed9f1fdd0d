#pragma once
// One host wax line: its parcel, vertical metrics, segments (the horizontal pieces that the
// frame's wrap cuts a line into) and the flags that the host reads when it draws, selects and
// recomposes. Each operation is one call on the host line; a segment index (0 first) comes last.
// The adapters live in their compose helper, so there is no virtual destructor.
//
// Several values are named by their place only (A to I); the module carries them between a line
// record and the host line. The comment on each says what the engine keeps in it.

#include <cstdint>
#include <vector>

#include "TEForward.h"

class IVXUnknown;

namespace TE {

class IWaxLine {
public:
    // Key of the line's parcel; writes out and returns it.
    virtual std::uint32_t* GetParcelKey(std::uint32_t* out) = 0;
    virtual void SetParcelKey(std::uint32_t key) = 0;
    // The line's multi-line items (drop-cap extents and the line counts they reach).
    virtual void SetPositionValues(std::int32_t count, const double* extents,
                                   const std::uint32_t* lineCounts) = 0;
    virtual void GetPositionValues(std::vector<double>& extents,
                                   std::vector<std::uint32_t>& lineCounts) = 0;
    // First text position of the line.
    virtual std::int32_t GetTextStart() = 0;
    // Characters of a one-segment line (the engine's character count).
    virtual std::uint32_t GetCharCount() = 0;
    virtual std::uint32_t GetSegmentCharCount(std::int32_t segment) = 0;
    virtual void SetSegmentCharCount(std::uint32_t count, std::int32_t segment) = 0;
    // End-of-line width term of the segment's last break (the engine's segment text width).
    virtual double GetSegmentEndWidth(std::int32_t segment) = 0;
    virtual void SetSegmentEndWidth(double width, std::int32_t segment) = 0;
    // That term times a factor, at most the segment width (the segment's justified width).
    virtual double GetSegmentEndLimit(std::int32_t segment) = 0;
    virtual void SetSegmentEndLimit(double width, std::int32_t segment) = 0;
    // A real of the host line; the engine does not read it.
    virtual double GetLineRealA() = 0;
    // The line's y (the engine's extent end).
    virtual double GetLineY() = 0;
    // The line record's y.
    virtual void SetLineRealB(double y) = 0;
    // Grid allowance A of the last-line grid adjustment.
    virtual double GetLineRealC() = 0;
    virtual void SetLineRealC(double value) = 0;
    // Set after the last-line grid adjustment (the grid allowance applied).
    virtual void SetGridAdjusted(bool adjusted) = 0;
    // Grid allowance B of the last-line grid adjustment.
    virtual double GetLineRealD() = 0;
    virtual void SetLineRealD(double value) = 0;
    // Segments of the line; a reader treats an answer below 1 as 1.
    virtual std::int32_t GetSegmentCount() = 0;
    virtual void SetSegmentCount(std::int32_t count) = 0;
    // Start x of the segment.
    virtual double GetSegmentLeft(std::int32_t segment) = 0;
    virtual void SetSegmentLeft(double left, std::int32_t segment) = 0;
    // The line's height (the engine's extent start).
    virtual double GetLineHeightA() = 0;
    virtual void SetLineHeightA(double height) = 0;
    // The line's alignment mode.
    virtual std::uint32_t GetGridAlignment() = 0;
    // The line record's alignment mode.
    virtual void SetGridAlignment(std::uint32_t mode) = 0;
    // Japanese composer: the record's first real minus its fourth (the engine's extent gap).
    // With the height it gives back the line's leading.
    virtual double GetLineHeightB() = 0;
    virtual void SetLineHeightB(double gap) = 0;
    // The character-alignment offset of the line.
    virtual double GetBaselineShift() = 0;
    // The Japanese composer's character-alignment offset.
    virtual void SetBaselineShift(double shift) = 0;
    virtual double GetSegmentWidth(std::int32_t segment) = 0;
    virtual void SetSegmentWidth(double width, std::int32_t segment) = 0;
    // 25, 45, 60 or 100 for fit grades 1, 2, 3 and 4 or more.
    virtual void SetJustificationGrade(std::int32_t grade) = 0;
    // The end node carries flags 0x30000 (the engine's hyphenation warning).
    virtual void SetBreakFlagA(bool value) = 0;
    // 1 (very loose) to 5 (overfull).
    virtual void SetFitnessClass(std::uint32_t fitnessClass) = 0;
    // The line holds break-index entries of kind 2 (the engine's has-break-mark).
    virtual void SetBreakFlagB(bool value) = 0;
    // A flag bit of the end node (the engine's hyphenated line).
    virtual void SetBreakFlagC(bool value) = 0;
    // The engine's paragraph flag: the line carries paragraph-level marks.
    virtual bool GetLineFlagD() = 0;
    virtual void SetLineFlagD(bool value) = 0;
    // Grid mode of the line record.
    virtual std::uint32_t GetGridOffsetMode() = 0;
    virtual double GetGridOffset() = 0;
    // Grid mode and grid offset of the line record (the engine's grid alignment).
    virtual void SetGridOffset(std::uint32_t mode, double offset) = 0;
    // The engine's segment mark; also set by the helper's AddWaxLine when its flag is true.
    virtual void SetLineFlagE(bool value) = 0;
    virtual bool GetLineFlagE() = 0;
    // The record's end mark (the engine's hyphen across parcels).
    virtual void SetLineFlagF(bool value) = 0;
    // The end mark.
    virtual bool GetLineFlagF() = 0;
    // An inline graphic lies inside the line (the engine's needs-rebuild mark).
    virtual void SetHasInlineGraphic(bool value) = 0;
    // The line depends on the page side.
    virtual void SetLineFlagG(bool value) = 0;
    // First-baseline height and height kind (1 to 8, 10 passed as 9).
    virtual void SetLineRealG(double height, std::uint32_t kind) = 0;
    // First-baseline mark.
    virtual void SetLineFlagH(bool value) = 0;
    // A mode of the host line (1 to 5); the engine does not write it.
    virtual void SetLineModeB(std::uint32_t mode) = 0;
    // The line record's indent-to-here position (read into both of its positions).
    virtual double GetLineBaseline() = 0;
    virtual void SetLineBaseline(double position) = 0;
    // The host reads this flag as the paragraph's last line; the line emission writes its
    // grid-aligned mark here (true only when the layout grid is on).
    virtual void SetLastLine(bool value) = 0;
    // The line record's start-line state.
    virtual void SetLineFlagI(bool value) = 0;
    // The line record's bullet inset.
    virtual double GetLineRealF() = 0;
    virtual void SetLineRealF(double inset) = 0;
    // The state carried from line to line (the engine's carried flag).
    virtual std::uint8_t GetCarriedState() = 0;
    virtual void SetCarriedState(std::uint8_t state) = 0;

protected:
    ~IWaxLine() = default;
};

// The host's own wax line behind an engine line (null for a line that is no host line's), for
// the few host interfaces the engine asks of the line by id. The bridge defines it.
IVXUnknown* HostWaxLineOf(IWaxLine* line);

}  // namespace TE

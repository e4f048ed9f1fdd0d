/*
 * Stands in for a host line behind the TE::IWaxLine interface, with no font, layout or document
 * needed. Setters store into public fields and getters read the same fields, so a test can prepare
 * a line by writing fields directly, hand it to the code under test, and then inspect both the
 * fields and the call log. Values that belong to a segment go through one lookup that creates
 * segments on demand; the rest are single fields of the line. No call checks or converts its
 * input, and none has to come before another.
 */
#pragma once
// A wax line in memory: every value the engine writes is kept and answered back, and the names of
// the operations called are logged in order (for tests of the export order and of the round trip
// of a line record through a host line).

#include "TEWaxLine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tqfake {

// Some fields can be reached from one side only. The interface gives no setter here for textStart,
// charCount, realA and lineY, so a test assigns them itself. Others, such as realB,
// justificationGrade, fitnessClass and the break flags, have a setter but no getter, so a test
// reads the field.
class MemoryWaxLine final : public TE::IWaxLine {
public:
    // A new segment is all zeros, which is also what a getter answers for a segment nobody has
    // written.
    struct Segment {
        double width = 0.0;
        double left = 0.0;
        std::uint32_t charCount = 0;
        double endWidth = 0.0;
        double endLimit = 0.0;
    };

    // The key goes out through the pointer and the same pointer comes back; with null nothing is
    // written and null is returned, but the call is still logged.
    std::uint32_t* GetParcelKey(std::uint32_t* out) override {
        Log("GetParcelKey");
        if (out) *out = parcelKey;
        return out;
    }
    void SetParcelKey(std::uint32_t key) override { Log("SetParcelKey"), parcelKey = key; }
    // Replaces both lists rather than appending. A zero or negative count empties them: with -1
    // the end pointer equals the start pointer, so nothing is read. A positive count must be
    // covered by both arrays.
    void SetPositionValues(std::int32_t count, const double* extents,
                           const std::uint32_t* lineCounts) override {
        Log("SetPositionValues");
        positionExtents.assign(extents, extents + (count > 0 ? count : 0));
        positionLineCounts.assign(lineCounts, lineCounts + (count > 0 ? count : 0));
    }
    // The caller's vectors are overwritten with copies, so their earlier contents are lost and
    // later writes to the line don't reach them.
    void GetPositionValues(std::vector<double>& extents,
                           std::vector<std::uint32_t>& lineCounts) override {
        Log("GetPositionValues");
        extents = positionExtents;
        lineCounts = positionLineCounts;
    }
    // The comma operator runs Log first and then yields the field, which keeps the getter to one
    // expression; the other one-line getters work the same way.
    std::int32_t GetTextStart() override { return Log("GetTextStart"), textStart; }
    std::uint32_t GetCharCount() override { return Log("GetCharCount"), charCount; }
    std::uint32_t GetSegmentCharCount(std::int32_t i) override {
        return Log("GetSegmentCharCount"), At(i).charCount;
    }
    // Assignment binds tighter than the comma, so this logs first and then stores.
    void SetSegmentCharCount(std::uint32_t n, std::int32_t i) override {
        Log("SetSegmentCharCount"), At(i).charCount = n;
    }
    double GetSegmentEndWidth(std::int32_t i) override {
        return Log("GetSegmentEndWidth"), At(i).endWidth;
    }
    void SetSegmentEndWidth(double w, std::int32_t i) override {
        Log("SetSegmentEndWidth"), At(i).endWidth = w;
    }
    double GetSegmentEndLimit(std::int32_t i) override {
        return Log("GetSegmentEndLimit"), At(i).endLimit;
    }
    void SetSegmentEndLimit(double w, std::int32_t i) override {
        Log("SetSegmentEndLimit"), At(i).endLimit = w;
    }
    double GetLineRealA() override { return Log("GetLineRealA"), realA; }
    double GetLineY() override { return Log("GetLineY"), lineY; }
    void SetLineRealB(double v) override { Log("SetLineRealB"), realB = v; }
    double GetLineRealC() override { return Log("GetLineRealC"), realC; }
    void SetLineRealC(double v) override { Log("SetLineRealC"), realC = v; }
    void SetGridAdjusted(bool v) override { Log("SetGridAdjusted"), gridAdjusted = v; }
    double GetLineRealD() override { return Log("GetLineRealD"), realD; }
    void SetLineRealD(double v) override { Log("SetLineRealD"), realD = v; }
    std::int32_t GetSegmentCount() override { return Log("GetSegmentCount"), segmentCount; }
    // Stores the number only: the segments vector is neither grown nor cut, so the two can
    // disagree.
    void SetSegmentCount(std::int32_t n) override { Log("SetSegmentCount"), segmentCount = n; }
    double GetSegmentLeft(std::int32_t i) override { return Log("GetSegmentLeft"), At(i).left; }
    void SetSegmentLeft(double v, std::int32_t i) override { Log("SetSegmentLeft"), At(i).left = v; }
    double GetLineHeightA() override { return Log("GetLineHeightA"), heightA; }
    void SetLineHeightA(double v) override { Log("SetLineHeightA"), heightA = v; }
    std::uint32_t GetGridAlignment() override { return Log("GetGridAlignment"), gridAlignment; }
    void SetGridAlignment(std::uint32_t v) override { Log("SetGridAlignment"), gridAlignment = v; }
    double GetLineHeightB() override { return Log("GetLineHeightB"), heightB; }
    void SetLineHeightB(double v) override { Log("SetLineHeightB"), heightB = v; }
    double GetBaselineShift() override { return Log("GetBaselineShift"), baselineShift; }
    void SetBaselineShift(double v) override { Log("SetBaselineShift"), baselineShift = v; }
    double GetSegmentWidth(std::int32_t i) override { return Log("GetSegmentWidth"), At(i).width; }
    void SetSegmentWidth(double v, std::int32_t i) override {
        Log("SetSegmentWidth"), At(i).width = v;
    }
    void SetJustificationGrade(std::int32_t v) override {
        Log("SetJustificationGrade"), justificationGrade = v;
    }
    void SetBreakFlagA(bool v) override { Log("SetBreakFlagA"), breakFlagA = v; }
    void SetFitnessClass(std::uint32_t v) override { Log("SetFitnessClass"), fitnessClass = v; }
    void SetBreakFlagB(bool v) override { Log("SetBreakFlagB"), breakFlagB = v; }
    void SetBreakFlagC(bool v) override { Log("SetBreakFlagC"), breakFlagC = v; }
    bool GetLineFlagD() override { return Log("GetLineFlagD"), flagD; }
    void SetLineFlagD(bool v) override { Log("SetLineFlagD"), flagD = v; }
    std::uint32_t GetGridOffsetMode() override { return Log("GetGridOffsetMode"), gridOffsetMode; }
    double GetGridOffset() override { return Log("GetGridOffset"), gridOffset; }
    // Mode and offset are set together and leave a single log entry, though each has its own
    // getter.
    void SetGridOffset(std::uint32_t mode, double offset) override {
        Log("SetGridOffset"), gridOffsetMode = mode, gridOffset = offset;
    }
    void SetLineFlagE(bool v) override { Log("SetLineFlagE"), flagE = v; }
    bool GetLineFlagE() override { return Log("GetLineFlagE"), flagE; }
    void SetLineFlagF(bool v) override { Log("SetLineFlagF"), flagF = v; }
    bool GetLineFlagF() override { return Log("GetLineFlagF"), flagF; }
    void SetHasInlineGraphic(bool v) override {
        Log("SetHasInlineGraphic"), hasInlineGraphic = v;
    }
    void SetLineFlagG(bool v) override { Log("SetLineFlagG"), flagG = v; }
    // Value and kind arrive in one call and one log entry; both are read back from the fields.
    void SetLineRealG(double v, std::uint32_t kind) override {
        Log("SetLineRealG"), realG = v, realGKind = kind;
    }
    void SetLineFlagH(bool v) override { Log("SetLineFlagH"), flagH = v; }
    void SetLineModeB(std::uint32_t v) override { Log("SetLineModeB"), modeB = v; }
    double GetLineBaseline() override { return Log("GetLineBaseline"), baseline; }
    void SetLineBaseline(double v) override { Log("SetLineBaseline"), baseline = v; }
    void SetLastLine(bool v) override { Log("SetLastLine"), lastLine = v; }
    void SetLineFlagI(bool v) override { Log("SetLineFlagI"), flagI = v; }
    double GetLineRealF() override { return Log("GetLineRealF"), realF; }
    void SetLineRealF(double v) override { Log("SetLineRealF"), realF = v; }
    std::uint8_t GetCarriedState() override { return Log("GetCarriedState"), carriedState; }
    void SetCarriedState(std::uint8_t v) override { Log("SetCarriedState"), carriedState = v; }

    // The operations called, in order.
    std::vector<std::string> calls;
    // Filled only as far as the highest index asked for, so its size shows which segments were
    // touched and is not the line's segment count.
    std::vector<Segment> segments;
    std::vector<double> positionExtents;
    std::vector<std::uint32_t> positionLineCounts;
    std::uint32_t parcelKey = 0;
    std::int32_t textStart = 0;
    std::uint32_t charCount = 0;
    double realA = 0.0, lineY = 0.0, realB = 0.0, realC = 0.0, realD = 0.0, realF = 0.0;
    double realG = 0.0, heightA = 0.0, heightB = 0.0, baselineShift = 0.0, baseline = 0.0;
    double gridOffset = 0.0;
    // Starts at 1 while the segments vector is still empty; the first segment access creates the
    // entry.
    std::int32_t segmentCount = 1;
    std::int32_t justificationGrade = 0;
    std::uint32_t gridAlignment = 0, fitnessClass = 0, gridOffsetMode = 0, realGKind = 0,
                  modeB = 0;
    bool gridAdjusted = false, breakFlagA = false, breakFlagB = false, breakFlagC = false;
    bool flagD = false, flagE = false, flagF = false, flagG = false, flagH = false, flagI = false;
    bool hasInlineGraphic = false, lastLine = false;
    std::uint8_t carriedState = 0;

private:
    // Records the name without arguments or results, reads as well as writes. The list only grows,
    // so a test that wants one phase alone has to clear it beforehand.
    void Log(const char* name) { calls.emplace_back(name); }
    // Negative indexes fall back to segment 0, and an index past the end grows the vector: At(2)
    // on an empty line makes three zeroed segments and returns the last. Getters come through here
    // too, so a mere read can add segments. Growing may move the storage, so the reference must be
    // used before the next call.
    Segment& At(std::int32_t i) {
        std::size_t index = i > 0 ? static_cast<std::size_t>(i) : 0;
        if (segments.size() <= index) segments.resize(index + 1);
        return segments[index];
    }
};

}  // namespace tqfake

#pragma once
// The aki engine's walk over a stretch of Japanese text: one iterator that, character by
// character, finds the aki (the space a mojikumi table puts between two classes of characters)
// before and after the character, and hands it to an operator. The three operators are the
// engine's three passes: collect what a line can stretch and shrink, apply the natural aki, apply
// distributed ratios.

#include "TERecords.h"
#include "TEUTF16String.h"
#include "shaping/TQCharUtils.h"

#include <cstdint>
#include <vector>

class AkiInformation;
class TQ_Globals;
struct ShapedGlyph;
struct TextRun;
namespace TE {
class IDrawingStyle;
class IGridRelatedStyle;
class IMojikumiStyle;
class IVerticalRelatedStyle;
class IWarichuStyle;
}  // namespace TE

// The unlimited stretch of a flush space (2 to the power 1023).
inline constexpr double kUnlimitedAki = 0x1p1023;

// The facet's fixed aki: exactly -1.0 (and any value that is not a number) lets the mojikumi
// table decide; any other value, negative ones included, is a fixed aki of that many em. Answers
// whether the value is fixed, and then fills *triple with it (priority 0, not secondary).
bool FixedAkiTriple(double facetValue, double em, AkiTriple* triple);

class MojiIter;

// An operator of the aki walk. The bodies do nothing, so the base class is the null operator.
class IMojiIterOperator {
public:
    virtual void OperateAkiAfter(MojiIter&, const AkiTriple&) {}
    virtual void OperateAkiBefore(MojiIter&, const AkiTriple&) {}
    virtual void OperateInterCharacter(MojiIter&, double) {}
    virtual void OperateFlushSpace(MojiIter&, const AkiTriple&) {}
    virtual void NextMoji(MojiIter&) {}

protected:
    ~IMojiIterOperator() = default;
};

class NullMojiOperator final : public IMojiIterOperator {};

class MojiIter {
public:
    // Walks `end` characters from `offset` in run `runIndex`; glyphs (and gridSpacing, when given)
    // hold the records of those characters, text stands at the first of them.
    MojiIter(TQ_Globals* settings, const std::vector<TextRun>& runs, int32_t runIndex, int32_t offset,
             ShapedGlyph* glyphs, TE::UTF16String::Iterator text, uint32_t end, uint16_t classBefore,
             uint16_t classAfter, const float* gridSpacing);

    // Processes the current character with the operator and moves on.
    void Step(IMojiIterOperator& op);
    void Advance();
    // The run of the character n after the current one (the last run past the runs).
    const TextRun& GetRunAt(int32_t n) const;
    void SetRun(const TextRun& run);

    uint32_t Current() const { return fCurrent; }
    double Em() const { return fEm; }

    AkiTriple fBefore;
    AkiTriple fAfter;
    uint16_t fPreviousClass = 0;
    uint16_t fCurrentClass = 0;
    uint16_t fNextClass = 0;
    uint16_t fClassAfterRange = 0;
    double fSpacingUnit = 0.0;
    double fEm = 0.0;
    uint32_t fSpaceGlyph = 0;  // of the current run
    TQ_Globals* fSettings = nullptr;
    TE::IDrawingStyle* fStyle = nullptr;
    TE::IMojikumiStyle* fMojikumi = nullptr;
    TE::IGridRelatedStyle* fGrid = nullptr;
    TE::IVerticalRelatedStyle* fVerticalFacet = nullptr;
    TE::IWarichuStyle* fWarichu = nullptr;
    ShapedGlyph* fGlyphs = nullptr;
    const std::vector<TextRun>* fRuns = nullptr;
    const float* fGridSpacing = nullptr;
    uint32_t fEnd = 0;
    uint32_t fCurrent = 0;
    int32_t fRunIndex = 0;
    int32_t fLeftInRun = 0;
    bool fNoGapYet = true;
    bool fNoOtherYet = true;
    bool fSpaceSeen = false;
    bool fWideSeen = false;
    bool fVertical = false;
    bool fPreviousVertical = false;
    bool fJidori = false;
    bool fNumeralRule = false;
    bool fNumeralSeparator = false;
    bool fFixedBefore = false;
    bool fFixedAfter = false;
    double fLastSecondaryAfter = 0.0;

private:
    TE::UTF16String::Iterator fText;
    uint32_t fPreviousChar = 0;  // the character before the current one, 0 at the range start

    uint32_t CodePointAt(TE::UTF16String::Iterator it) const;
    TE::UTF16String::Iterator StepOn(TE::UTF16String::Iterator it) const;
    void AddGridSpacing(AkiTriple& triple, uint32_t codePoint) const;
    bool Ignorable(uint32_t codePoint, const TextRun& run, bool vertical, const ShapedGlyph* glyph) const;
};

// Gathers what the walked characters can stretch and shrink, by priority.
class CollectAkiInformation final : public IMojiIterOperator {
public:
    explicit CollectAkiInformation(AkiInformation* target) : fTarget(target) {}
    void OperateAkiAfter(MojiIter& it, const AkiTriple& after) override;
    void OperateAkiBefore(MojiIter& it, const AkiTriple& before) override;
    void OperateInterCharacter(MojiIter& it, double em) override;
    void OperateFlushSpace(MojiIter& it, const AkiTriple& triple) override;

private:
    void AddTriple(const AkiTriple& triple);
    AkiInformation* fTarget;
};

// Moves the glyphs by the natural aki (every optimum).
class DefaultAkiShifter final : public IMojiIterOperator {
public:
    DefaultAkiShifter(ShapedGlyph* glyph, float* spacing) : fGlyph(glyph), fSpacing(spacing) {}
    void OperateAkiAfter(MojiIter& it, const AkiTriple& after) override;
    void OperateAkiBefore(MojiIter& it, const AkiTriple& before) override;
    void NextMoji(MojiIter& it) override;
    double Offset() const { return fOffset; }

private:
    double fPending = 0.0;
    double fOffset = 0.0;
    ShapedGlyph* fGlyph;
    float* fSpacing;
};

// Moves the glyphs by distributed ratios; refuses (Violation) a line whose Western letter
// spacing leaves the paragraph's limits.
class AkiJustification final : public IMojiIterOperator {
public:
    AkiJustification(TQ_Globals* settings, const AkiInformation* ratios, ShapedGlyph* glyph, float* spacing,
                     bool checkLetterSpacing);
    void OperateAkiAfter(MojiIter& it, const AkiTriple& after) override;
    void OperateAkiBefore(MojiIter& it, const AkiTriple& before) override;
    void OperateInterCharacter(MojiIter& it, double em) override;
    void OperateFlushSpace(MojiIter& it, const AkiTriple& triple) override;
    void NextMoji(MojiIter& it) override;
    double Offset() const { return fOffset; }
    bool Violation() const { return fViolation; }

private:
    double Change(const AkiTriple& triple) const;
    double fPending = 0.0;
    double fOffset = 0.0;
    TQ_Globals* fSettings;
    const AkiInformation* fRatios;
    ShapedGlyph* fGlyph;
    float* fSpacing;
    bool fExpand;
    bool fCompress;
    bool fCheckLetterSpacing;
    bool fViolation = false;
};

// The natural aki of a character or group of class `cls` between `previous` and `next` in the
// run; with a record, what it can stretch and shrink goes into it.
void GetAkiForClassPair(TQ_Globals* settings, const TextRun& run, AkiInformation* info, uint16_t previous,
                        uint16_t cls, uint16_t next, double* akiBefore, double* akiAfter, bool withGridSpacing);
// The change of such a group's aki under distributed ratios.
void ApplyAkiRatiosForClassPair(TQ_Globals* settings, const TextRun& run, const AkiInformation* ratios,
                                uint16_t previous, uint16_t cls, uint16_t next, double* changeBefore,
                                double* changeAfter);
// Adds the paragraph's character spacing (times factor) and half the grid width to a triple.
void AddSpacingToAkiTriple(TQ_Globals* settings, AkiTriple& triple, double width, double em, double factor,
                           bool lineEdge);

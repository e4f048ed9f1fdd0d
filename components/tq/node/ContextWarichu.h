#pragma once
// A warichu note: text set in two (or more) small lines stacked inside one line of the main text,
// at a reduced size. For line breaking the note gathers its break opportunities into a line table
// and offers the whole note and each useful split of it across two main lines; the division of
// each candidate into small lines goes to the break table, from which the engine later cuts the
// main line into one piece per small line. While it fills and breaks, its styles are scaled and
// its tabs measure as ideographic spaces.

#include "composer/RunMetrics.h"
#include "node/BreakCandidateList.h"
#include "node/ComposeContext.h"

#include <cstdint>

namespace TE {
class IWarichuStyle;
}

class Context_Warichu : public ComposeContext {
public:
    // The class a note shows its neighbours.
    static constexpr uint16_t kGroupClass = 12;

    Context_Warichu(ComposeContext* parent, TE::IWarichuStyle* style, uint32_t start);

    uint32_t Fill(LineRecord* lineRecord, uint32_t start, uint32_t* lineFlags, int32_t maxChars, bool* stop,
                  uint32_t* leadingIgnorables) override;
    void ApplyMojikumi(uint32_t* lineFlags, double* maxOriginX, double* maxOriginY) override;
    bool NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t maxChars,
                   CompositionPolicy* policy) override;
    bool FitLine(double width, int32_t alignment, double* scale, double* startShift, uint32_t* lineFlags) override;
    void WriteToWax(double* origin, TE::IWaxBuilder* builder) override;
    bool GetFirstCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy,
                          bool skipIgnorables) override;
    bool GetLastCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy,
                         bool skipIgnorables) override;
    ComposeContext* CreateChildContext(uint32_t position) override;

    bool StartsHere() const { return fStartsHere != 0; }
    bool EndsHere() const { return fEndsHere != 0; }
    bool TextEndsHere() const { return fTextEndsHere != 0; }
    bool Overflowed() const { return fOverflow != 0; }

private:
    void ComputeCandidates(CompositionPolicy* policy);
    double WarichuScaleValue() const;
    uint16_t PrevLeafClass();
    uint16_t NextLeafClass();

    RunMetrics fMetrics;
    BreakCandidateList fCandidates;
    double fAkiBefore = 0.0;
    double fAkiAfter = 0.0;
    double fLineStartCorrection = 0.0;
    double fLineEndCorrection = 0.0;
    TE::IWarichuStyle* fStyle;
    uint32_t fParcelId = 0;  // the parcel of the line the note was last filled on
    uint8_t fBreaksComputed = 0;
    uint8_t fStartsHere = 0;
    uint8_t fEndsHere = 0;
    uint8_t fTextEndsHere = 0;
    uint8_t fOverflow = 0;
};

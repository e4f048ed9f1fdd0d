#pragma once
// A jidori group: text set to the width of a given number of grid characters (a heading set five
// characters wide whatever its length). The line breaker sees one unbreakable candidate of that
// width; on the line the children are justified into it. Text longer than the target keeps its
// own width. Inside the group a tab measures and breaks as an em space.

#include "node/ComposeContext.h"
#include "node/TextRunCache.h"

#include <cstdint>

// Turns tabs into em spaces while a jidori group fills and breaks.
class JidoriTabFilter : public TextcharFilter {
public:
    uint32_t FilterChar(uint32_t position, uint32_t codePoint) override;
};

class Context_Jidori : public ComposeContext {
public:
    // Below this difference a natural width still fits the target.
    static constexpr double kFitTolerance = 0.01;

    Context_Jidori(ComposeContext* parent, TE::IDrawingStyle* style, uint32_t start);

    uint32_t Fill(LineRecord* lineRecord, uint32_t start, uint32_t* lineFlags, int32_t maxChars, bool* stop,
                  uint32_t* leadingIgnorables) override;
    void ApplyMojikumi(uint32_t* lineFlags, double* maxOriginX, double* maxOriginY) override;
    bool NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t maxChars,
                   CompositionPolicy* policy) override;
    bool FitLine(double width, int32_t alignment, double* scale, double* startShift, uint32_t* lineFlags) override;
    void WriteToWax(double* origin, TE::IWaxBuilder* builder) override;
    double GetWidth(double* lineEndHang, double* lineEndHangLimit) override;
    ComposeContext* CreateChildContext(uint32_t position) override;
    void CollectJustification(int32_t alignment, uint32_t* lineFlags, AkiInformation* table) override;

    double Target() const { return fTarget; }
    // The width of the children's text: its advances and its fixed aki.
    double GetNaturalWidth();

private:
    // The class before the group is the paragraph start's (23): the line starts the paragraph.
    bool AtParagraphStart(const uint32_t* lineFlags);
    bool SpacingOn(const TextRun& run) const;

    double fWidth = 0.0;      // the target, or the natural width when the text does not fit it
    double fTarget = 0.0;     // width of count grid characters
    double fAkiBefore = 0.0;  // half the character spacing at each edge
    double fAkiAfter = 0.0;
    double fLead = 0.0;       // written before and after the children (from fitting)
    double fTrail = 0.0;
    int32_t fCount = 0;       // the jidori count
    uint8_t fWarichu = 0;     // the group's runs are warichu
    uint8_t fBreakDone = 0;
};

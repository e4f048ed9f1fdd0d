#pragma once
// The drop cap: the first child of a root whose paragraph asks for a drop cap. It sizes its
// characters from their outlines, fills its text through a scale and a space filter, yields one
// break candidate, places itself against the frame and records on the start line how far it
// reaches and for how many lines.
//
// The drop cap comes with its own issue; until then every operation but the drop-cap question
// reports itself not built and declines.

#include "node/ComposeContext.h"

#include <cstdint>

class Context_Dropcap : public ComposeContext {
public:
    Context_Dropcap(ComposeContext* parent, TE::ICompositionStyle* composition, uint32_t position);
    ~Context_Dropcap() override;

    uint32_t Fill(LineRecord* lineRecord, uint32_t start, uint32_t* lineFlags, int32_t maxChars, bool* stop,
                  uint32_t* leadingIgnorables) override;
    void ApplyMojikumi(uint32_t* lineFlags, double* maxOriginX, double* maxOriginY) override;
    bool NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t maxChars,
                   CompositionPolicy* policy) override;
    bool FitLine(double width, int32_t alignment, double* scale, double* startShift, uint32_t* lineFlags) override;
    void WriteToWax(double* origin, TE::IWaxBuilder* builder) override;
    double GetWidth(double* lineEndHang, double* lineEndHangLimit) override;
    bool IsInDropcap() override { return true; }
    ComposeContext* CreateChildContext(uint32_t position) override;
    // A drop cap takes no part in the line's justification.
    void CollectJustification(int32_t, uint32_t*, AkiInformation*) override {}

    TE::ICompositionStyle* fComposition;  // the paragraph's composition facet; not owned
    double fWriteOffset = 0.0;            // where the drop cap is written across the line
    int32_t fCharCount = 0;               // the drop cap's characters (the facet's first count)
};

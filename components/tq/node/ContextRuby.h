#pragma once
// The compose context of one ruby group: base text that carries a ruby (small annotation text set
// beside it). Its children are text leaves holding the base characters; it owns the ruby text and
// the ruby layout that measures the ruby and fits it against the base.
//
// For line breaking the group is one unbreakable unit: it gives exactly one break candidate,
// merged from its children's and widened by the base spacing the ruby needs. In the mojikumi pass
// it hands that spacing to its base characters; on a fitted line it places the ruby.

#include "TEUTF16String.h"
#include "japanese/RubyLayout.h"
#include "node/ComposeContext.h"

#include <cstdint>
#include <vector>

class Context_Ruby : public ComposeContext {
public:
    Context_Ruby(ComposeContext* parent, uint32_t start);
    ~Context_Ruby() override;

    uint32_t Fill(LineRecord* lineRecord, uint32_t start, uint32_t* lineFlags, int32_t maxChars, bool* stop,
                  uint32_t* leadingIgnorables) override;
    void ApplyMojikumi(uint32_t* lineFlags, double* maxOriginX, double* maxOriginY) override;
    bool NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t maxChars,
                   CompositionPolicy* policy) override;
    bool FitLine(double width, int32_t alignment, double* scale, double* startShift, uint32_t* lineFlags) override;
    void WriteToWax(double* origin, TE::IWaxBuilder* builder) override;
    ComposeContext* CreateChildContext(uint32_t position) override;

    // What the ruby drawing reads once the line is placed.
    const RubyLayout& Layout() const { return fLayout; }
    const TE::UTF16String& RubyText() const { return fRubyText; }
    int32_t BaseCount() const { return fBaseCount; }
    const std::vector<RubySpacing>& BaseSpacing() const { return fBaseSpacing; }

    // Mode 0 measures for breaking, 1 is the mojikumi pass, 2 places the ruby on its line.
    void LayoutRuby(int32_t mode);
    // The x of base character i from the group's start.
    double GetBaseCharX(int32_t i);

private:
    int32_t RubyCount() const { return static_cast<int32_t>(fRubyText.CodePointCount()); }
    void PrepareRubyText(TE::IDrawingStyle* style);
    void CollectNeighbours(uint32_t start, uint32_t count);
    void MeasureBaseExtent();
    RubyEdgeFlags EdgeFlags(const uint32_t* lineFlags);
    // Whether the ruby may treat the child as the line's last character.
    static bool CanOverhangContext(ComposeContext* context, const RubyNeighbour& neighbour);

    RubyLayout fLayout;
    TE::UTF16String fRubyText;
    int32_t fBaseCount = -1;          // base characters filled (-1 before the first fill)
    double fBaseWidth = 0.0;          // width as composed; in the break walk the merged width
    double fBaseNaturalWidth = 0.0;   // from the first base origin to the last natural advance's end
    double fBaseTop = 0.0;            // extent of the base across the line
    double fBaseBottom = 0.0;
    RubyNeighbour fBefore;
    RubyNeighbour fAfter;
    std::vector<RubySpacing> fBaseSpacing;  // one pair per base character
    uint8_t fBreakDone = 0;           // the group has given its one candidate
    double fStartAki = 0.0;           // aki before the group at the paragraph start
    uint32_t fRunKey = 0;             // the group's run key
    TE::IDrawingStyle* fFirstStyle = nullptr;  // style of the group's first run (borrowed)
};

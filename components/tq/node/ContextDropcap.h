#pragma once
// The drop cap: the first child of a root whose paragraph asks for a drop cap. It takes the
// paragraph's first characters, sizes them from their outlines so that they reach from the first
// line's cap height down to the baseline of the last line they span, fills its text through a
// scale and a space filter, yields one unbreakable break candidate, places itself against the
// frame and records on the start line how far it reaches and for how many lines.
//
// While a paragraph is composed the settings point to the current drop cap (fCurrentDropCap);
// line pricing, frame fitting and the line export read its width, count and metrics from there.

#include "composer/RunMetrics.h"
#include "node/ComposeContext.h"
#include "node/DropCapSize.h"

#include <cstdint>
#include <memory>

class LineRecord;
class QeltoDropCapShaper;

class Context_Dropcap : public ComposeContext {
public:
    Context_Dropcap(ComposeContext* parent, TE::ICompositionStyle* composition, uint32_t position);
    // Clears the settings' current drop cap when it is this one (and they still exist).
    ~Context_Dropcap() override;

    uint32_t Fill(LineRecord* lineRecord, uint32_t start, uint32_t* lineFlags, int32_t maxChars, bool* stop,
                  uint32_t* leadingIgnorables) override;
    void ApplyMojikumi(uint32_t* lineFlags, double* maxOriginX, double* maxOriginY) override;
    // The drop cap's one break candidate: at the end of its characters, with its width and the
    // metrics of the text after it.
    bool NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t maxChars,
                   CompositionPolicy* policy) override;
    bool FitLine(double width, int32_t alignment, double* scale, double* startShift, uint32_t* lineFlags) override;
    void WriteToWax(double* origin, TE::IWaxBuilder* builder) override;
    double GetWidth(double* lineEndHang, double* lineEndHangLimit) override;
    bool IsInDropcap() override { return true; }
    ComposeContext* CreateChildContext(uint32_t position) override;
    // A drop cap takes no part in the line's justification.
    void CollectJustification(int32_t, uint32_t*, AkiInformation*) override {}

    // Which characters the drop cap takes from the position, their script and ink, then its size.
    void AnalyseCharacters(uint32_t position);
    // Adds a character's ink, at its style's own size, to the ink box (notFirst 0 starts it).
    void MeasureCharInk(uint32_t codePoint, TE::IDrawingStyle* style, bool vertical, int32_t notFirst);
    // Heights above and below the baseline of the drop-cap characters set in the style at a size.
    void GetCapHeights(TE::IDrawingStyle* style, double size, bool vertical, double* above, double* below);
    // Arabic: the top of U+0637 and the lower bottom of U+0637 and U+062C.
    void GetArabicCapHeights(TE::IDrawingStyle* style, double size, double* above, double* below);
    // Complex scripts: how far the shaped drop-cap characters reach, set in the style at the size;
    // false when nothing could be shaped.
    bool GetShapedCapHeights(TE::IDrawingStyle* style, double size, double* above, double* below);
    void ComputeSize(TE::IDrawingStyle* dropStyle, TE::IDrawingStyle* followingStyle, bool dropVertical,
                     bool followingVertical);
    // Finds the first line and the band down to the last drop-cap line in one parcel, each wide
    // enough for the drop cap, moving the start record down or on as needed. Each out may be null.
    static void PlaceInFrame(LineRecord* startRecord, Context_Dropcap* dropCap, RunMetrics* lineMetrics, double w,
                             double extra, double* indent, double* positionX, double* baselineY);

    // Whether the left edge of the first character's ink, not its origin, meets the line start.
    bool LeftEdgeCorrectionApplies() const;
    // How far the ink of the first character lies from its origin, at the drop-cap size.
    double LeftEdgeCorrection() const;

    RunMetrics fMetrics;                   // of the reference style at its size: the first line's
    double fInkTop = 0.0, fInkLeft = 0.0;  // ink box of the characters at the drop style's own size
    double fInkBottom = 0.0, fInkRight = 0.0;
    double fBlockHeight = 0.0;     // lineCount times the line span
    double fExtraHeight = 0.0;     // what a larger auto-led drop style adds to the first line
    double fTopOffset = 0.0;       // (lineCount - 1) spans; after the break, baselineY - blockHeight
    double fBaselineY = 0.0;       // of the drop cap in the frame, found when placed
    double fPositionX = 0.0;       // of the drop cap in the frame, found when placed
    double fWidth = 0.0;           // as the lines beside it see it; 0.0 until the break is made
    double fBaselineOffset = 0.0;  // of the drop cap's baseline below the first line's
    double fLineOffset = 0.0;      // fBaselineOffset before the descent correction
    double fOriginX = 0.0, fOriginY = 0.0;  // running extent maxima handed to the wax builder
    double fEmBoxLow = 0.0;        // of the style of the last character measured
    double fReferenceSize = 0.0;   // of the text after the drop cap: the grid cell of the width rules
    double fSpaceAfter = 0.0;      // tracking and manual kerning after the last drop-cap character
    double fScale = 1.0;           // of the drop-cap characters' point size
    uint32_t fOptions = 0;         // DropCapOption bits
    int32_t fScriptClass = kDropCapLatin;
    uint32_t fCharCount = 0;       // asked for; after the analysis, the characters taken
    uint32_t fExtraChars = 0;      // taken beyond the count asked for
    uint32_t fLineCount = 0;       // lines the drop cap spans
    uint8_t fBroken = 0;           // the break candidate has been made
    uint8_t fSizeDiffers = 0;      // the reference size is not the drop style's
    uint8_t fStartsWithTCY = 0;    // the first child is a tate-chu-yoko group
    // The settings point to this drop cap as their current one. Only then does the destructor
    // reach them: a table kept in the master cache may outlive the composer it was made by.
    uint8_t fCurrent = 0;

private:
    TE::ICompositionStyle* fComposition;  // the paragraph's composition facet; not owned
    uint32_t fAskedCount = 0;             // the facet's character count
    // Made on the first complex-script measurement and reused for every later one.
    std::unique_ptr<QeltoDropCapShaper> fShaper;
};

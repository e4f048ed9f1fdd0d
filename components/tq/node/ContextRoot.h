#pragma once
// Root of the compose-context tree of one paragraph and the only context the engine talks to.
//
// It owns the paragraph's text run cache, decides which kind of child context each stretch of
// text gets, hands the break table one candidate after the other (growing its children lazily
// from the start position, which moves on with every candidate), and on the rebuild road refills
// its children for one line, fits the line into a segment and writes it through the wax builder.
// On the recompose road one root lives in each break table; on the rebuild road one lives on the
// rebuild composer's stack.

#include "node/ComposeContext.h"
#include "node/TextRunCache.h"

#include <cstdint>

class TQ_Composer;

class Context_Root : public ComposeContext {
public:
    // A start position at which no drop cap may be made lies this far before the start, where no
    // first child is ever asked for.
    static constexpr uint32_t kNoDropCapDistance = 10;
    // Fills that are not limited by the line.
    static constexpr int32_t kNoCharacterLimit = 0x7FFFFFFF;

    // Recompose road: the root of a break table owned by the composer.
    explicit Context_Root(TQ_Composer* composer);
    // Rebuild road: the rebuild composer, which is also the settings.
    Context_Root(TQ_RebuildComposer* rebuildComposer, TQ_Globals* settings);
    ~Context_Root() override;

    // Clears the run cache and deletes all children.
    void Reset();
    // Starts the break search of a (re)initialised table at `start`; `limit` is the request's text
    // range value and `textEnd` the end of its text.
    void BeginParagraph(uint32_t start, uint32_t limit, uint32_t textEnd, bool paragraphStart, LineRecord* firstLine,
                        bool extentFlag);
    // Rebuild road: rebuilds the children for exactly one line.
    void RefillForLine(uint32_t start, uint32_t limit, uint32_t textEnd, LineRecord* lineRecord, uint32_t* lineFlags,
                       int32_t maxChars);
    // Fits the refilled line into segment `segmentIndex` of the line record.
    bool ComposeLine(TE::IWaxLine* waxLine, LineRecord* lineRecord, uint32_t* lineFlags, int32_t segmentIndex,
                     double* scale, double* startShift);
    // Writes the fitted segment; origin is the pen position (x, y), whose x the leaves advance.
    void WriteLine(TE::IWaxLine* waxLine, LineRecord* lineRecord, uint32_t* lineFlags, int32_t segmentIndex,
                   double* origin, double scale, TE::IWaxBuilder* builder);
    // Appends one child at the position and fills it for the break search; answers its count.
    uint32_t AppendChildAndFill(uint32_t position);

    bool Advance(int32_t n) override;
    bool NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t maxChars,
                   CompositionPolicy* policy) override;
    ComposeContext* CreateChildContext(uint32_t position) override;
    bool MarkLineStart(bool force) override;
    bool MarkLineEnd(bool force) override;

    TextRunCache& RunCache() { return fRunCache; }
    TQ_Composer* Composer() const { return fComposer; }
    TQ_RebuildComposer* RebuildComposer() const { return fRebuildComposer; }
    // The line being positioned or fitted (null otherwise).
    LineRecord* CurrentLine() const { return fCurrentLine; }
    // The position the root was last begun or refilled with, moved on by every candidate.
    uint32_t Start() const { return fStart; }
    uint32_t DropCapStart() const { return fDropCapStart; }
    double MaxOriginX() const { return fMaxOriginX; }
    double MaxOriginY() const { return fMaxOriginY; }

private:
    friend class ComposeContext;  // reads the settings for every context

    // Makes the first child at the start and fills it for the break search (false: none made).
    bool MakeFirstSearchChild(int32_t maxChars);
    // Sets node flag 0x40000 when the nested line style holding the start has lines left.
    void MarkNestedStyleLine(BreakNode* node) const;
    // The rule of the Japanese composer.
    ComposeContext* CreateJapaneseChild(uint32_t position);
    // Stores a non-zero count of leading ignorable characters in the settings.
    void StoreLeadingIgnorables(uint32_t count) const;
    // The first-line extent of a paragraph with a bullet or number.
    void MeasureFirstLineExtent(LineRecord* firstLine, bool extentFlag);

    TextRunCache fRunCache;
    double fMaxOriginX = 0.0;  // the largest origin offsets the leaves' ApplyMojikumi reported
    double fMaxOriginY = 0.0;
    TQ_RebuildComposer* fRebuildComposer;  // rebuild road; not owned
    TQ_Composer* fComposer;                // recompose road; not owned
    TQ_Globals* fSettings;                 // the composer or the rebuild composer; not owned
    LineRecord* fCurrentLine = nullptr;    // set while positioning and composing a line
    uint32_t fStart = 0;
    uint32_t fDropCapStart = 0;            // the only position at which a drop-cap child may be made
};

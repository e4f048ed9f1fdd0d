#pragma once
// Root of the compose-context tree of one paragraph, as the break table sees it: the source of
// the paragraph's break candidates on the recompose road.
//
// The table begins a paragraph, asks for the next break, asks whether an existing break can be
// reused (Advance) and resets the root. The tree of child contexts that answers these is built
// with the compose contexts; until it stands, a root takes its candidates from the installed
// BreakSource, which is also how tests feed candidates to the engine.

#include <cstdint>

struct BreakNode;
class CompositionPolicy;
class LineRecord;
class TQ_Composer;
class TQ_Globals;
struct RunMetrics;

class Context_Root {
public:
    // Answers the break-search operations of a root.
    class BreakSource {
    public:
        virtual ~BreakSource() = default;
        virtual void BeginParagraph(Context_Root& root, uint32_t start, uint32_t limit, uint32_t textEnd,
                                    bool paragraphStart, LineRecord* firstLine, bool extentFlag) = 0;
        // The next candidate, its offset relative to the previous one.
        virtual bool NextBreak(Context_Root& root, BreakNode* node, RunMetrics* lineMetrics,
                               double* runMaximum, int32_t maxChars, CompositionPolicy* policy) = 0;
        // Whether the next n characters end at a break that can be reused as it is.
        virtual bool Advance(Context_Root& root, int32_t n) = 0;
        virtual void Reset(Context_Root& root) = 0;
        virtual uint32_t ChildCount(const Context_Root& root) const = 0;
    };
    // The source of every root (null: roots find no breaks). Must outlive the roots using it.
    static void SetBreakSource(BreakSource* source);
    static BreakSource* GetBreakSource();

    // Recompose road: the root of a break table owned by the composer.
    explicit Context_Root(TQ_Composer* composer);
    Context_Root(const Context_Root&) = delete;
    Context_Root& operator=(const Context_Root&) = delete;
    ~Context_Root();

    void BeginParagraph(uint32_t start, uint32_t limit, uint32_t textEnd, bool paragraphStart,
                        LineRecord* firstLine, bool extentFlag);
    bool NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t maxChars,
                   CompositionPolicy* policy);
    bool Advance(int32_t n);
    void Reset();
    uint32_t ChildCount() const;

    TQ_Composer* Composer() const { return fComposer; }
    TQ_Globals* Settings() const { return fSettings; }
    // The position the root was last begun with, moved on by every candidate it hands out.
    uint32_t Start() const { return fStart; }

private:
    TQ_Composer* fComposer;
    TQ_Globals* fSettings;
    uint32_t fStart = 0;
    uint32_t fDropCapStart = 0;
};

#pragma once
// One open group of runs of the wax builder: a warichu set, a warichu line or a tate-chu-yoko
// group. The runs closed while it is open are held here, with the context that wrote each and
// its line range for the context's adorners, until the group is finished into its group run.

#include "IWaxRun.h"
#include "ITextAttributes.h"
#include "InterfacePtr.h"

#include <cstdint>
#include <vector>

class ComposeContext;

struct ZNTE_WaxGroup {
    enum Kind : std::uint32_t { kWarichuSet = 1, kWarichuLine = 2, kTateChuYoko = 3 };

    // The style and line range of one run's context, for its adorners when the group finishes.
    struct StyleRecord {
        InterfacePtr<IDrawingStyleAttributes> style;  // the run's host style (a reference)
        std::uint32_t lineStart = 0;                  // the context's line start character
        std::uint32_t firstRun = 0;                   // its first and end run index
        std::uint32_t endRun = 0;
    };

    std::vector<InterfacePtr<IWaxRun>> runs;  // in the order closed
    std::vector<ComposeContext*> contexts;    // the context that wrote each run (borrowed)
    std::vector<double> lineHeights;          // a warichu set: each line's height
    std::vector<StyleRecord> records;         // one per run written by a context
    std::uint32_t kind = 0;
    InterfacePtr<IWaxRun> groupRun;           // the host group run
    double a = 0.0;                           // tate-chu-yoko offsets given at the opening
    double b = 0.0;
    double width = 0.0;                       // the runs' widths (a set: its widest line)
    double emStart = 0.0;                     // the tallest em box of the runs
    double emEnd = 0.0;
    double emHeight = 0.0;                    // (a set: the sum of its line heights)
    double startX = 0.0;                      // pen x at the opening (a line: its set's)
    InterfacePtr<IDrawingStyleAttributes> setStyle;  // a set: its first line's first style

    void AddRun(IWaxRun* run, ComposeContext* context) {
        run->AddRef();
        runs.emplace_back(run);
        contexts.push_back(context);
    }
};

#pragma once
// The stages of a compose that the line-breaking layer provides around the driver and the
// records: the two policies (total fit and greedy), frame fitting of new lines, and the turning
// of the final path into host wax lines. The layer installs its stages once for the process;
// while none are installed, the recompose entry declines every request.

#include <cstdint>
#include <memory>

namespace TE {
class IRecomposeHelper;
}
class CompositionPolicy;
class LineRecord;
class TQTable;
struct RunMetrics;

// How ParagraphComposer::Recompose breaks a paragraph.
enum class RecomposeMode : uint32_t {
    Paragraph = 1,           // total fit (ParagraphComposition)
    ShortParagraph = 2,      // at most 2 characters: greedy (SinglelineComposition)
    SingleLineComposer = 3,  // a single-line composer: greedy
    ForcedSingleLine = 4,    // greedy with its forced-single-line flag set
};

class CompositionStages {
public:
    virtual ~CompositionStages() = default;

    // ParagraphComposition for RecomposeMode::Paragraph, SinglelineComposition otherwise (with
    // its forced-single-line flag for RecomposeMode::ForcedSingleLine); both start empty.
    virtual std::unique_ptr<CompositionPolicy> MakePolicy(RecomposeMode mode) = 0;
    // The record of the line after `previous`, fitted into the frame (one reference), or null.
    virtual LineRecord* CreateAt(LineRecord* previous, const RunMetrics* metrics, double width,
                                 uint32_t mode, bool lastLine) = 0;
    // Prepares the start record of a paragraph set on the layout grid.
    virtual void CreateForGrid(LineRecord* startRecord) = 0;
    // Reverses the best path ending at node `lastIndex` into lines and settles each line.
    virtual void FinalizeBreaks(TQTable& table, uint32_t composeStart, int32_t lastIndex) = 0;
    // Writes the lines of the final path into new host wax lines.
    virtual void EmitLines(TQTable& table, TE::IRecomposeHelper* helper) = 0;

    static CompositionStages* Installed();
    // Installs the stages (null removes them); they must outlive every compose.
    static void Install(CompositionStages* stages);
};

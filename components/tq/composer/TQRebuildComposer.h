#pragma once
// The engine's side of a rebuild: one existing host wax line, composed before, gets its glyphs.
//
// The line keeps its range, segments and geometry; for each segment that holds characters the
// compose contexts are refilled with exactly those characters, fitted into the segment and
// written through the request's wax builder. A segment that does not fit is composed once more
// without the letter-spacing limits and written whatever that gives. No break table, master cache
// or policy takes part. A rebuild composer lives on the caller's stack for one request.

#include "composer/TQGlobals.h"
#include "node/TextRun.h"

#include <cstdint>
#include <memory>
#include <vector>

class AttributeBossList;
class LineRecord;
class TQ_GlyphLayout;
namespace TE {
class IRebuildHelper;
}

class TQ_RebuildComposer : public TQ_Globals {
public:
    TQ_RebuildComposer();
    ~TQ_RebuildComposer() override;

    // Rebuilds the request's wax line; false only when the request has no line or no builder.
    bool RebuildLine(TE::IRebuildHelper* helper, uint32_t composerKind);
    // Rebuilds the request's adjacent line (the existing one) into its wax line (a scratch line)
    // as it would be set with the attribute overrides, the story unchanged.
    bool RebuildLinePreview(TE::IRebuildHelper* helper, uint32_t composerKind, const AttributeBossList* overrides,
                            uint16_t flag);

    // Where the paragraph's text starts on the first line of the record: the first-line indent,
    // or after the bullet or number, whose layout and runs this composer keeps for the builder.
    double MeasureLineExtent(LineRecord* record);

    // The first line's bullet or number: its runs and its layout (null when there is none), read
    // by the wax builder when it finishes the line.
    const std::vector<TextRun>& BulletRuns() const { return fBulletRuns; }
    TQ_GlyphLayout* BulletLayout() const { return fBulletLayout.get(); }

private:
    struct Preview {
        const AttributeBossList* overrides;
        uint16_t flag;
    };
    bool Rebuild(TE::IRebuildHelper* helper, uint32_t composerKind, const Preview* preview);

    std::vector<TextRun> fBulletRuns;
    std::unique_ptr<TQ_GlyphLayout> fBulletLayout;
};

#pragma once
// The engine's writer of one existing host wax line on the rebuild road: glyph runs, tabs and
// leaders, line ends, inline objects, the Japanese groups and drop caps, and the line and segment
// adornments. The rebuild helper owns the builder (no virtual destructor).
//
// Order of use for a line: Begin; per segment BeginSegment, SetLineExtents, the contexts' glyphs,
// EndSegment, FinishSegment; End; FinishLine; UpdateRunsForParcel. A leaf context writes
// SetGlyphs (or SetShapedGlyphs), SetDrawingStyle, one operation per character, FinishRun (or
// FinishRunWithCluster), ClearGlyphs. The bool results of the character operations are true when
// writing the pending tabs finished a run.

#include <cstdint>

#include "TEForward.h"

// An inline object as the glyph layout measured it: the object's owned-item id (0 for none) and
// its advance (its width plus the run's tracking and manual kerning).
struct InlineObjectRecord {
    std::uint32_t id = 0;
    double advance = 0.0;
};

namespace TE {

class IWaxBuilder {
public:
    // Writes the one line of a paragraph that holds only its end character, instead of the whole
    // Begin ... End protocol; returns the line written.
    virtual IWaxLine* WriteEmptyParagraphLine(LineRecord* record) = 0;
    // Line adornments (paragraph rules, bullet or number text, host adornments).
    virtual void FinishLine(IWaxLine* line, LineRecord* record, bool firstRunIsTateChuYoko) = 0;
    // Segment adornments.
    virtual void FinishSegment(IWaxLine* line, LineRecord* record, double segmentWidth) = 0;
    // Lets the runs of the line update themselves for the parcel of the key (the engine's style
    // adornments).
    virtual void UpdateRunsForParcel(IWaxLine* line, const std::uint32_t* parcelKey) = 0;
    // The runs written next belong to a drop cap at the offset across the line and the scale
    // (axis false: x, true: y); (0.0, 1.0, false) ends it.
    virtual void SetDropCap(double offset, double scale, bool axis) = 0;
    // Binds the line; the flags word carries the first-line bit 15, the segment count in bits
    // 6 to 11 and the last-line bit 16.
    virtual void Begin(IWaxLine* line, const std::uint32_t* lineFlags) = 0;
    // Closes every open group, finishes the run collection and unbinds; answers 0.
    virtual std::int32_t End() = 0;
    // Opens a segment: its index, the horizontal scale the fitting chose, the pen x of its start
    // and whether it is the last segment of the line that holds characters.
    virtual void BeginSegment(std::int32_t segment, double scale, double penX,
                              bool lastSegment) = 0;
    virtual void EndSegment() = 0;
    // Starts writing a leaf context's glyph records (pen positions) and per-glyph spacing (or
    // null); the builder keeps the context for its adorners and line range. The records are
    // handed over for writing: a line end's record gets no glyph (WriteLineEnd).
    virtual void SetGlyphs(ComposeContext* context, double penX, ShapedGlyph* glyphs,
                           const float* spacing, bool endsLine) = 0;
    // The complex-script form: three per-glyph arrays of the shaping engine's data, the current
    // character-to-glyph mapping and the context's character and glyph counts.
    virtual void SetShapedGlyphs(ComposeContext* context, double penX, ShapedGlyph* glyphs,
                                 const float* spacing, bool endsLine, const std::uint32_t* a,
                                 const std::uint32_t* b, const std::uint32_t* c,
                                 TEInputOutputMapping* mapping, std::int32_t charCount,
                                 std::int32_t glyphCount) = 0;
    // Forgets the glyph cursors at the end of a leaf; answers 0.
    virtual std::int32_t ClearGlyphs() = 0;
    // With true marks the host line before U+0004, U+0018 or U+0019 of complex-script text.
    virtual void MarkSpecialCharacter(bool mark) = 0;
    // Opens a group of runs: 1 warichu set, 2 warichu line, 3 tate-chu-yoko group (a and b are
    // its offsets).
    virtual void OpenGroup(std::uint32_t kind, double akiBefore, double a, double b) = 0;
    virtual void CloseGroup(std::uint32_t kind) = 0;
    // The style of the characters that follow; a change of host style flushes the pending glyphs.
    virtual void SetDrawingStyle(IDrawingStyle* style, bool vertical, bool equalAdvances) = 0;
    // One character position written as glyphCount glyphs in one cluster (the engine's cluster
    // write; below 2 it only steps the cursor).
    virtual bool WriteExpandedCharacter(TextRunPosition* position, std::int32_t glyphCount,
                                        bool mark) = 0;
    // An inline object as a run of its own; moves the pen x.
    virtual void WriteInlineObject(const InlineObjectRecord* object) = 0;
    // U+0008.
    virtual bool WriteSpecialTab() = 0;
    // Closes the current run, lets the context adorn it, and answers the pen x.
    virtual double FinishRun() = 0;
    // The same, keeping the last n + 1 pending glyphs as one cluster (a leaf whose text ends in
    // characters added by hyphenation).
    virtual double FinishRunWithCluster(std::int32_t n) = 0;
    // One ordinary glyph (the engine's character advance).
    virtual bool WriteGlyph() = 0;
    // CR or LF: the glyph record gets no glyph.
    virtual bool WriteLineEnd() = 0;
    // U+0009.
    virtual bool WriteTab() = 0;
    // Marks the runs written next as drop-cap runs.
    virtual void SetInDropCap(bool inDropCap) = 0;
    virtual bool IsInDropCap() = 0;
    // Subtracted from the position of every run closed while set (tate-chu-yoko in a drop cap).
    virtual void SetDropCapCentring(double dx, double dy) = 0;
    // The line's two extent maxima, reference edges of the CJK character alignment (the engine's
    // origin of a segment).
    virtual void SetLineExtents(double e1, double e2) = 0;
    // Does nothing; nothing calls it.
    virtual void Reserved() = 0;

protected:
    ~IWaxBuilder() = default;
};

}  // namespace TE

#pragma once
// Tab stops and tab alignment: stateless functions that find the stop a tab reaches and work out
// how far the text after the tab moves.
//
// Two roads meet here and must agree. Line pricing estimates a tab's advance from break nodes
// alone, before any line is laid out (AlignOnCharacter); the leaf places the glyphs exactly when
// its line is composed (ApplyTabsInContext). Both measure the pen in the paragraph's tab
// coordinates from the same origin: the start of the line's segment 0 relative to the parcel's
// left edge. Frame fitting already puts the left indent, the first-line indent and the
// indent-to-here position into that start, so neither road adds them a second time.
//
// A tab segment is the text from the character after a tab up to (not including) the next
// U+0008 or U+0009, or up to the end of the leaf's text.

#include "TERecords.h"

#include <cstdint>

class LineRecord;
class TQ_Composer;
class TQ_Globals;
class TQ_GlyphLayout;
struct ShapedGlyph;
namespace TE {
class IComposeScanner;
class IWaxLine;
class UTF16String;
}  // namespace TE


// What tab placement asks of the leaf whose glyphs it moves: the text beyond the leaf's end.
class TabLeaf {
public:
    // The paragraph position of the leaf's first character.
    virtual uint32_t TabLeafStart() = 0;
    // The width from the leaf's end to the next tab in the contexts that follow, or the leaf's
    // line-end adjustment when none follows.
    virtual double GetEdgeAdjustedWidth() = 0;
    // The distance from the leaf's end to the first codePoint in the contexts that follow.
    virtual double DistanceToChar(uint32_t codePoint, bool* found) = 0;

protected:
    ~TabLeaf() = default;
};

class TabAligner {
public:
    static constexpr uint32_t kTab = 0x0009;
    static constexpr uint32_t kRightIndentTab = 0x0008;
    // A right-indent tab followed at once by another tab pushes the line this far past its end.
    static constexpr double kRightIndentOverrun = 500.0;
    static constexpr double kStopBeyondLineTolerance = 0.01;
    static constexpr double kImplicitStopTolerance = 1e-8;

    // The stop after `position` (in the caller's coordinates; `offset` turns them into tab
    // coordinates), with the implicit left stop at the paragraph's start indent.
    static TE::TabStopRecord* NextTabStop(TE::TabStopRecord* out, const TQ_Globals* settings, double position, double offset);
    static TE::TabStopRecord* NextTabStopForWaxLine(TE::TabStopRecord* out, const TQ_Globals* settings, TE::IWaxLine* waxLine,
                                          double position);

    // Line pricing: the advance of the tab at x whose segment runs from node `from` to node `to`
    // of the composer's current table, in segment `segment` of `line`; `base` is the text
    // position the nodes' offsets count from. Never negative.
    static double AlignOnCharacter(TQ_Composer* composer, uint32_t base, double x, int32_t from, int32_t to,
                                   LineRecord* line, int32_t segment);
    // The width of the characters of node's span before the alignment character, estimated by
    // character count.
    static double WidthFromAlignChar(TQ_Composer* composer, LineRecord* line, uint32_t base, int32_t node,
                                     int32_t next, uint32_t alignChar);

    // Moves the glyphs of a leaf that starts at x on the line to their tab stops.
    static void ApplyTabsInContext(TQ_GlyphLayout* layout, double x, const TE::UTF16String* text, LineRecord* line,
                                   TabLeaf* leaf);
    // A single-line run that starts at 0 (a bullet or number line): places the text after its
    // first tab.
    static void ApplyFirstTab(TQ_GlyphLayout* layout, const TQ_Globals* settings, const TE::UTF16String* text,
                              double width, double minimum, double offset, double limit, int32_t alignment);
    // Whether the line [start, end) is a character-tab line: a first line without tabs that is
    // aligned as a whole on the character of the paragraph's first stop.
    static bool IsCharacterTabLine(const LineRecord* line, const TE::UTF16String* text, uint32_t start, uint32_t end,
                                   TE::IComposeScanner* scanner);
    // The width of the tab segment [from, to) up to its last visible character; at the text's
    // end with a leaf, the whole rest plus what lies beyond the leaf.
    static double TabSegmentWidth(const TE::UTF16String* text, const ShapedGlyph* glyphs, int32_t from, int32_t to,
                                  TabLeaf* leaf);
    // The index of the first U+0008 or U+0009 at or after `from`, or the text's code-point count.
    static int32_t FindNextTab(const TQ_Globals* settings, int32_t from, const TE::UTF16String* text);
};

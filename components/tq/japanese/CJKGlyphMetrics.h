#pragma once
// Metrics of CJK glyphs in their em cells: the alignment of a run by its character alignment,
// the centring of a turned or slanted glyph, the vertical origin shifts, and the trimming of
// full-width punctuation. Lengths are points of the run; a rectangle is {top, left, bottom,
// right} with top the least y; a matrix maps (x, y) to (a x + c y + tx, b x + d y + ty).

#include "TERecords.h"
#include "TEUTF16String.h"

#include <cstdint>

class TQ_Globals;
struct ShapedGlyph;
namespace TE {
class IDrawingStyle;
class IFontInstance;
class IMojikumiTable;
class IMojikumiStyle;
class IGridRelatedStyle;
class IVerticalRelatedStyle;
class IWarichuStyle;
}  // namespace TE

// The shift across the line that aligns the run by its character alignment (mode 2 when
// forced); h, e1 and e2 are the caller's reference extent and edges.
double ComputeCharAlignmentOffset(TE::IDrawingStyle* style, bool vertical, bool forceMode2, double h, double e1,
                                  double e2);
// The glyph matrix of the run, and the offset that centres the glyph in its cell; before and
// after (both or neither) grow by how far the turned or slanted box reaches past the glyph's
// half advances.
void ComputeGlyphBoundsOffset(TE::IDrawingStyle* style, bool vertical, uint32_t glyph, TE::Matrix* glyphMatrix,
                              double offset[2], double* before, double* after);
// The centring with the font instances given; no offset and no extents without them.
void ComputeGlyphCentringOffset(TE::IFontInstance* horizontal, TE::IFontInstance* verticalInstance, bool vertical,
                                uint32_t glyph, const TE::Matrix& matrix, const TE::Rect& fontBounds, double emStart,
                                double emEnd, double offset[2], double* before, double* after);
// The same from the glyph's horizontal and vertical advances (the latter read in vertical text).
void ComputeGlyphCentringOffset(double horizontalAdvance, double verticalAdvance, bool vertical,
                                const TE::Matrix& matrix, const TE::Rect& fontBounds, double emStart, double emEnd,
                                double offset[2], double* before, double* after);
// The rectangle of four points (x, y).
TE::Rect& BoundsOfCorners(const double points[8], TE::Rect& out);
// Adds the vertical origin shifts of the glyphs to shifts[0..count).
void ComputeVerticalGlyphShifts(const ShapedGlyph* records, float* shifts, int32_t count, TE::IDrawingStyle* style);
// The trimming of a CJK punctuation glyph in points (both zero or negative); true when the
// outputs hold one.
bool GetPunctuationAki(TQ_Globals* settings, uint32_t codePoint, double advance, TE::IDrawingStyle* style,
                       TE::IMojikumiTable* table, bool vertical, bool fontPositionsCJK, double* before, double* after,
                       uint32_t glyph);

// Code point at a text iterator, and the iterator one code point on.
uint32_t CodePointAtIterator(TE::UTF16String::Iterator it);
TE::UTF16String::Iterator NextIterator(TE::UTF16String::Iterator it);

// The per-glyph worker of the CJK pass over one run: side bearings from punctuation trimming,
// tsume and the font's proportional metrics, and the grid character spacing of each character.
class GlyphSpacingIter {
public:
    GlyphSpacingIter(TQ_Globals* settings, ShapedGlyph* records, TE::UTF16String::Iterator text,
                     TE::IDrawingStyle* style, uint32_t count, float lastAdvance, float* gridSpacing);
    // The side bearings of the current character's glyph; writes its grid spacing value.
    void ComputeSideBearings(bool vertical, bool fontPositionsCJK, double* before, double* after);
    // On to the next character.
    void Next();

private:
    TE::UTF16String::Iterator fText;
    ShapedGlyph* fGlyphs;
    TQ_Globals* fSettings;
    TE::IDrawingStyle* fStyle;
    TE::IMojikumiStyle* fMojikumi;
    TE::IMojikumiTable* fTable;
    TE::IGridRelatedStyle* fGrid;
    TE::IVerticalRelatedStyle* fVerticalFacet;
    TE::IWarichuStyle* fWarichu;
    float* fGridSpacing;
    uint32_t fIndex = 0;
    uint32_t fCount;
    float fLastAdvance;
};

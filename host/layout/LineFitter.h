#pragma once
// The host's answer to where a line may stand: the band query that a composer asks for each line
// it fits into the frames of a story.
//
// A line is asked for below the line before it: y is the line's top, the previous line's
// baseline moved by the composer's own first-baseline offset (nothing for a Latin line, the
// leading less the em box for a Japanese one). The fitter answers the free horizontal bands of
// the parcel over the line's height, the band's bottom being the line's baseline, or asks the
// composer to ask again with another height kind:
// - the first line of a parcel stands on the frame's first-baseline metric (ascent unless the
//   frame says otherwise), its top on the parcel's top, and is marked as such;
// - every other line is asked with the leading kind and stands its height metric (the leading
//   of a Latin line, the em box of a Japanese one) below its top: a leading below the previous
//   baseline either way;
// - the part of a line below its baseline (leading less height metric, the Japanese lines' em
//   box below the baseline) and its character-alignment offset (for alignment modes other
//   than 0) move the box that must clear the wraps, not the band;
// - a line on the baseline grid (grid mode not 0, not a plain line) moves its baseline down to
//   the next grid line of the parcel, the parcel's top plus multiples of its measure plus the
//   grid offset;
// - a line that no band wide enough can hold moves down below the wrap that blocks it; a line
//   wider than the whole column stays where it is, on the column's free bands;
// - a line below the parcel's bottom moves to the top of the next parcel of the chain; after the
//   last parcel lines go on below it and the chain is overset.
// Each retry changes the height kind or the parcel, so a composer that asks again with what it
// is given gets a true answer within a few questions.

#include "layout/Document.h"

#include <cstdint>
#include <vector>

namespace host {

struct BandQuestion {
    double width = 0.0;   // the narrowest band the line can use
    double height = 0.0;  // the line's height for the height kind asked
    uint32_t parcelKey = 0;
    double y = 0.0;       // the line's top: the previous baseline moved by the first-baseline offset
    uint32_t heightKind = 0;
    double heightMetric = 0.0;     // the height of the line above its baseline
    double leading = 0.0;          // the line's leading: its height for height kind 0 when given
    double below = 0.0;            // the part of the line's box below its baseline
    uint32_t gridMode = 0;         // 0: off the baseline grid
    double gridOffset = 0.0;       // the grid line's offset from the grid
    uint32_t alignmentMode = 0;    // 0: the box stands on the baseline
    double charAlignOffset = 0.0;  // moves the box for alignment modes other than 0
    uint32_t lineCounter = 0;      // where the line's text starts, about
    bool plainLine = false;        // no drop cap beside it, not a first line, off the grid
};

struct BandAnswer {
    bool fits = false;  // false: ask again with parcelKey, y and heightKind as answered
    uint32_t parcelKey = 0;
    double y = 0.0;
    uint32_t heightKind = 0;
    std::vector<Rect> bands;
    bool firstBaselineMark = false;
    bool pageSideDependent = false;
    double columnLeft = 0.0;
    double columnRight = 0.0;
};

class LineFitter {
public:
    // startKey: the parcel that lines without a parcel of their own begin in (0 for the chain's
    // first parcel).
    LineFitter(const Document& document, const TextChain& chain, uint32_t startKey);

    void SetStartKey(uint32_t startKey) { fStartKey = startKey; }
    BandAnswer Ask(const BandQuestion& question);
    // Whether a line was placed below the chain's last parcel, and the line counter of the
    // first one that was.
    bool IsOverset() const { return fOverset; }
    uint32_t OversetLineCounter() const { return fOversetCounter; }

private:
    const Parcel* ResolveParcel(uint32_t key) const;

    const Document& fDocument;
    const TextChain& fChain;
    uint32_t fStartKey;
    // The line that the last false answer sent to a parcel's top, so that the retry is known
    // as that parcel's first line.
    uint32_t fPendingKey = 0;
    bool fOverset = false;
    uint32_t fOversetCounter = 0;
};

}  // namespace host

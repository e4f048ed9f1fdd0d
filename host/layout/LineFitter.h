#pragma once
// The host's answer to where a line may stand: the band query that a composer asks for each line
// it fits into the frames of a story.
//
// A line is asked for at a baseline y in a parcel with the height of one of its metrics (the
// height kind). The fitter answers the free horizontal bands of the parcel over the line's
// height, or asks the composer to ask again with another height kind:
// - the first line of a parcel stands on the frame's first-baseline metric (ascent unless the
//   frame says otherwise), its top on the parcel's top, and is marked as such;
// - every other line uses its leading;
// - a line that no band wide enough can hold moves down below the wrap that blocks it;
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
    double y = 0.0;
    uint32_t heightKind = 0;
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
    // Whether a line was placed below the chain's last parcel.
    bool IsOverset() const { return fOverset; }

private:
    const Parcel* ResolveParcel(uint32_t key) const;

    const Document& fDocument;
    const TextChain& fChain;
    uint32_t fStartKey;
    // The line that the last false answer sent to a parcel's top, so that the retry is known
    // as that parcel's first line.
    uint32_t fPendingKey = 0;
    bool fOverset = false;
};

}  // namespace host

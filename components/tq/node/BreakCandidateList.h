#pragma once
// The break candidates a leaf keeps between two requests for the next break: the pending nodes
// it hands out one by one, and the two parts of every hyphenation point of the stretch being
// split.
//
// Candidate nodes carry only the fields a break search owns (offset, widths, adjustments, spaces,
// flags, quality and type): never a line record, a link or a cost.

#include "composer/BreakNode.h"

#include <vector>

struct BreakCandidateList {
    // Copies the fields a break search owns from one node into another.
    static void CopyCandidateFields(const BreakNode& from, BreakNode* to);

    bool HasPending() const { return !fPending.empty(); }
    // Moves the next pending candidate's fields into *node.
    void TakePending(BreakNode* node);

    // Turns the hyphenation points into pending nodes that together cover the stretch the
    // template describes (its offset, widths and the adjustments of its end). With weakLast the
    // last piece, which ends where the window was cut, is a poor break.
    void Commit(const BreakNode* templateNode, bool weakLast);
    // Reverses the first and second parts in place.
    void ReverseCandidates();

    // Ready to be handed out, the next one last.
    std::vector<BreakNode> fPending;
    // Per hyphenation point, in increasing order of the point: the part of the stretch before it
    // (offset from the stretch start, its width, the hyphen's width as end adjustment) ...
    std::vector<BreakNode> fFirstParts;
    // ... and the part after it (offset from the point to the stretch end, its width).
    std::vector<BreakNode> fSecondParts;
};

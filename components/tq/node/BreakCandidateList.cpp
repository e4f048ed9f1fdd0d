/*
 * Turns the hyphenation points of a stretch of text into break nodes that are handed out one at a
 * time. The first and second parts are parallel lists, one entry per point, and Commit consumes
 * both to build the pieces between the points. It stores the pieces in reverse, so that
 * TakePending can pop them off the back in text order.
 */
#include "node/BreakCandidateList.h"

#include <algorithm>

void BreakCandidateList::CopyCandidateFields(const BreakNode& from, BreakNode* to) {
    to->fOffset = from.fOffset;
    to->fWidth = from.fWidth;
    to->fSpaceWidth = from.fSpaceWidth;
    to->fStartAdjust = from.fStartAdjust;
    to->fEndAdjust = from.fEndAdjust;
    to->fSoloAdjust = from.fSoloAdjust;
    to->fLeadingSpace = from.fLeadingSpace;
    to->fTrailingSpace = from.fTrailingSpace;
    to->fFlags = from.fFlags;
    to->fBreakQuality = from.fBreakQuality;
    to->fBreakType = from.fBreakType;
}

void BreakCandidateList::TakePending(BreakNode* node) {
    // With nothing pending, *node keeps its contents.
    if (fPending.empty()) return;
    CopyCandidateFields(fPending.back(), node);
    fPending.pop_back();
}

void BreakCandidateList::Commit(const BreakNode* templateNode, bool weakLast) {
    const BreakNode empty;
    const BreakNode& t = templateNode ? *templateNode : empty;
    const size_t n = fFirstParts.size();
    // Without points, or with lists of unequal length, the whole stretch becomes a single node,
    // and weakLast has no effect.
    if (n == 0 || fSecondParts.size() != n) {
        fFirstParts.clear();
        fSecondParts.clear();
        BreakNode node;
        CopyCandidateFields(t, &node);
        fPending.push_back(node);
        return;
    }

    // The second parts telescope: each piece between two points is the difference of the parts
    // after them; the piece before the first point is what the stretch holds beyond them.
    fPending.assign(n + 1, BreakNode{});
    auto after = [&](size_t k) -> const BreakNode& { return k < n ? fSecondParts[k] : empty; };
    // With a stretch 100 wide and second parts of 70 and 30, the pieces are 30, 40 and 30 and add
    // up to 100 again.
    for (size_t k = n; k >= 1; --k) {
        BreakNode& piece = fPending[k];
        piece.fOffset = static_cast<int16_t>(after(k - 1).fOffset - after(k).fOffset);
        piece.fWidth = after(k - 1).fWidth - after(k).fWidth;
        piece.fStartAdjust = fFirstParts[k - 1].fStartAdjust;
    }
    fPending[0].fOffset = static_cast<int16_t>(t.fOffset - fSecondParts[0].fOffset);
    fPending[0].fWidth = t.fWidth - fSecondParts[0].fWidth;
    fPending[0].fStartAdjust = t.fStartAdjust;
    fPending[0].fLeadingSpace = t.fLeadingSpace;

    // A line from the stretch start to point j measures the first part j plus its hyphen.
    double sum = 0.0;
    for (size_t j = 0; j < n; ++j) {
        BreakNode& piece = fPending[j];
        sum += piece.fWidth;
        // Corrects the running sum to the measured first part plus hyphen: a sum of 30, a first
        // part of 31 and a hyphen of 5 give 6.
        piece.fEndAdjust = fFirstParts[j].fEndAdjust + fFirstParts[j].fWidth - sum;
        piece.fBreakType = fFirstParts[j].fBreakType;
        piece.fBreakQuality = fFirstParts[j].fBreakQuality;
        // Inner pieces take only the expansion flag from the template; the last piece takes all
        // its flags.
        piece.fFlags = fFirstParts[j].fFlags | (t.fFlags & BreakFlag::kExpansions);
    }
    BreakNode& last = fPending[n];
    last.fEndAdjust = t.fEndAdjust;
    last.fSpaceWidth = t.fSpaceWidth;
    last.fTrailingSpace = t.fTrailingSpace;
    last.fBreakType = t.fBreakType;
    last.fBreakQuality = t.fBreakQuality;
    last.fFlags = t.fFlags;
    if (weakLast) {
        last.fBreakType |= BreakType::kHyphenationPoint;
        last.fBreakQuality = 25;
    }

    std::reverse(fPending.begin(), fPending.end());
    fFirstParts.clear();
    fSecondParts.clear();
}

// Both lists turn together, so an index still means the same point in each.
void BreakCandidateList::ReverseCandidates() {
    std::reverse(fFirstParts.begin(), fFirstParts.end());
    std::reverse(fSecondParts.begin(), fSecondParts.end());
}

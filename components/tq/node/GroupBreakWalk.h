#pragma once
// The break walk of an unbreakable group (ruby, jidori): the group's children are asked for
// their candidates in text order, children made and filled for the search as the walk runs past
// the last one, and every candidate merged into the first, so that the group gives one.

#include "composer/BreakNode.h"
#include "composer/RunMetrics.h"

#include <cstdint>
#include <functional>

class ComposeContext;
class CompositionPolicy;

struct GroupBreakRules {
    double secondWidthFactor = 1.0;  // how often a later candidate's second running width counts
    bool limitEndsWalk = true;       // the walk ends when maxChars is used up
    bool forcedBreaksEnd = true;     // a tab or right-indent tab ends the walk too
    bool lineEndsEnd = true;         // a line end inside the group ends the walk (a paragraph end always)
};

struct GroupCandidate {
    BreakNode node;         // the merged candidate, relative to the group's start
    RunMetrics metrics;     // merged by RunMetrics::MergeGroupPart
    double maximum = 1.0;   // the largest run maximum of the candidates
    bool found = false;     // some child gave a candidate
};

// Walks `group`'s children from `start`; later candidates add their offset and width, give their
// trailing edge width, break type and no-break-after flag.
GroupCandidate WalkGroupCandidates(ComposeContext* group, uint32_t start, int32_t maxChars,
                                   CompositionPolicy* policy, const GroupBreakRules& rules);

// The same walk handing every child candidate to `take` as it comes (relative to the last one);
// the walk goes on while `take` answers true.
using GroupCandidateVisitor = std::function<bool(const BreakNode& candidate, const RunMetrics& metrics, double maximum)>;
void WalkGroupChildren(ComposeContext* group, uint32_t start, int32_t maxChars, CompositionPolicy* policy,
                       const GroupBreakRules& rules, const GroupCandidateVisitor& take);

/*
 * Folds the break candidates of a group's children into a single one. WalkGroupChildren drives the
 * search: it asks the children already there, then makes further ones, and hands each candidate to
 * a visitor; WalkGroupCandidates is the same walk with a visitor that adds up. Each offset counts
 * from the candidate before it, so the characters left and the start of the next new child both
 * follow from the running sum.
 */
#include "node/GroupBreakWalk.h"

#include "node/ComposeContext.h"

#include <algorithm>

namespace {

bool EndsWalk(uint8_t type, const GroupBreakRules& rules) {
    // The paragraph end is tested as a bit and so counts in combination with others, while a tab
    // below must be the whole type.
    if (type & BreakType::kParagraphEndBit) return true;
    if (rules.lineEndsEnd && (type & BreakType::kLineEnd)) return true;
    return rules.forcedBreaksEnd && (type == BreakType::kTab || type == BreakType::kRightIndentTab);
}

}  // namespace

void WalkGroupChildren(ComposeContext* group, uint32_t start, int32_t maxChars, CompositionPolicy* policy,
                       const GroupBreakRules& rules, const GroupCandidateVisitor& take) {
    uint32_t index = start;
    int32_t remaining = maxChars;
    bool ended = false;
    for (size_t ci = 0; !ended; ++ci) {
        if (ci >= group->ChildCount()) {
            // This stops a walk that begins with no characters to use and no children; later on,
            // the check after the inner loop has already ended it.
            if (rules.limitEndsWalk && remaining <= 0) break;
            ComposeContext* child = group->CreateChildContext(index);
            if (!child) break;
            group->AppendChild(child);
            uint32_t flags = 0;
            child->Fill(nullptr, index, &flags, remaining, nullptr, nullptr);
        }
        ComposeContext* child = group->Child(ci);
        for (;;) {
            BreakNode b;
            RunMetrics bMetrics;
            double bMax = 1.0;
            if (!child->NextBreak(&b, &bMetrics, &bMax, remaining, policy)) break;
            remaining -= b.fOffset;
            index += static_cast<uint32_t>(std::max<int32_t>(b.fOffset, 0));
            // The visitor gets the candidate before its type is tested, so the one that ends the
            // walk is still merged.
            if (!take(b, bMetrics, bMax) || EndsWalk(b.fBreakType, rules)) {
                ended = true;
                break;
            }
            if (rules.limitEndsWalk && remaining <= 0) break;
        }
        if (rules.limitEndsWalk && remaining <= 0) break;
    }
}

GroupCandidate WalkGroupCandidates(ComposeContext* group, uint32_t start, int32_t maxChars,
                                   CompositionPolicy* policy, const GroupBreakRules& rules) {
    GroupCandidate a;
    WalkGroupChildren(group, start, maxChars, policy, rules, [&](const BreakNode& b, const RunMetrics& bMetrics, double bMax) {
        if (!a.found) {
            BreakNode::CopyWithoutLineRecord(b, &a.node);
            a.metrics = bMetrics;
            a.found = true;
        } else {
            a.node.fOffset = static_cast<int16_t>(a.node.fOffset + b.fOffset);
            a.node.fWidth += b.fWidth;
            // With a factor of 0.5, second widths of 10 and 12 give 16: the first candidate's
            // counts in full.
            a.node.fSpaceWidth += rules.secondWidthFactor * b.fSpaceWidth;
            a.node.fEndAdjust = b.fEndAdjust;
            a.node.fBreakType = b.fBreakType;
            a.node.fFlags = (a.node.fFlags & ~BreakFlag::kNoBreakHere) | (b.fFlags & BreakFlag::kNoBreakHere);
            a.metrics.MergeGroupPart(bMetrics);
        }
        a.maximum = std::max(a.maximum, bMax);
        return true;
    });
    return a;
}

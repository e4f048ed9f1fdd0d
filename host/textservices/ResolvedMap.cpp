// Queries over the resolved form of a shaping result.
#include "textservices/ResolvedMap.h"

#include <algorithm>
#include <numeric>

namespace host::textservices {
namespace {

// The half-open range a range record stands for.
void Bounds(const SLRange& r, uint32_t* begin, uint32_t* end) {
    *begin = r.start + (r.startFlag == kSLRangeOneFurther ? 1u : 0u);
    *end = r.end + (r.endFlag == kSLRangeOneFurther ? 1u : 0u);
}

// Writes the marked positions as maximal runs [a, b) into `out`.
int32_t AppendRuns(const std::vector<bool>& marked, std::vector<SLRange>& out) {
    const uint32_t n = static_cast<uint32_t>(marked.size());
    for (uint32_t i = 0; i < n;) {
        if (!marked[i]) {
            ++i;
            continue;
        }
        uint32_t j = i;
        while (j < n && marked[j]) ++j;
        // The end is already one past the run: marks at 1, 2 and 4 give [1, 3) and [4, 5).
        out.push_back({i, 0, j, 0});
        i = j;
    }
    return 0;
}

// Runs after the results are complete, so MapRanges can be given the same list as in and out.
int32_t Store(const std::vector<SLRange>& ranges, SLRangeList* out) {
    if (SLRangeList::Resize(out, static_cast<int32_t>(ranges.size())) != 0) return 5;
    std::copy(ranges.begin(), ranges.end(), out->data);
    return 0;
}

}  // namespace

// Builds the tables the queries read, so it must run after inputs and sources are set and again if
// they change. Each source list has to be ascending, because its front and back are taken as its
// extremes. For sources {0,1}, {2,3}, {2,3}, {4} over 5 inputs, firstOutput is {0,0,1,1,3},
// lastOutput is {0,0,2,2,3}, and the clusters are 0-1, 2-3 and 4.
void ResolvedMap::Finish() {
    firstOutput.assign(inputs, -1);
    lastOutput.assign(inputs, -1);
    // reach[i] is the farthest input tied to i by an output whose sources begin at i; without one
    // it is i itself.
    std::vector<uint32_t> reach(inputs);
    std::iota(reach.begin(), reach.end(), 0u);
    for (uint32_t o = 0; o < Outputs(); ++o) {
        const auto& src = sources[o];
        for (uint32_t in : src) {
            if (in >= inputs) continue;
            if (firstOutput[in] < 0 || static_cast<int32_t>(o) < firstOutput[in]) firstOutput[in] = static_cast<int32_t>(o);
            lastOutput[in] = std::max(lastOutput[in], static_cast<int32_t>(o));
        }
        if (!src.empty() && src.back() < inputs)
            reach[src.front()] = std::max(reach[src.front()], src.back());
    }
    // Clusters are the least runs of inputs that no output straddles.
    clusters.clear();
    clusterOf.assign(inputs, 0);
    for (uint32_t i = 0; i < inputs;) {
        Cluster c;
        c.firstInput = i;
        uint32_t end = reach[i];
        while (i <= end && i < inputs) {
            // The end can move while the run is walked: with reach {2, 1, 3, 3} it starts at 2,
            // becomes 3 at input 2, and inputs 0-3 form one cluster.
            end = std::max(end, reach[i]);
            clusterOf[i] = static_cast<uint32_t>(clusters.size());
            if (firstOutput[i] >= 0) {
                c.firstOutput = c.firstOutput < 0 ? firstOutput[i] : std::min(c.firstOutput, firstOutput[i]);
                c.lastOutput = std::max(c.lastOutput, lastOutput[i]);
            }
            ++i;
        }
        c.lastInput = i - 1;
        clusters.push_back(c);
    }
    // A cluster is reversed when the next (else the previous) cluster with glyphs lies before it.
    std::vector<size_t> shown;
    for (size_t k = 0; k < clusters.size(); ++k)
        if (clusters[k].firstOutput >= 0) shown.push_back(k);
    // With glyph clusters {4, 2, 0}, the cluster at input 0 has glyph 2 and its successor glyph 1,
    // so it is reversed; the last one, glyph 0, compares with glyph 1 before it and is reversed
    // too. A lone cluster with glyphs has no neighbour to compare and is left alone.
    for (size_t s = 0; s < shown.size(); ++s) {
        Cluster& c = clusters[shown[s]];
        if (s + 1 < shown.size())
            c.reversed = clusters[shown[s + 1]].firstOutput < c.firstOutput;
        else if (s > 0)
            c.reversed = clusters[shown[s - 1]].firstOutput > c.firstOutput;
    }
}

// On entry count is a number of inputs, with null or 0 read as 1; on return it is the span from
// the lowest to the highest glyph reached. That span can take in glyphs of other inputs lying
// between. If no glyph is found, count becomes 0.
void ResolvedMap::InputToOutput(uint32_t in, uint32_t* count, uint32_t* firstOut, uint16_t* flags) const {
    uint32_t n = count && *count > 0 ? *count : 1;
    // Stays one past the last glyph when in is out of range or when neither it nor a later input
    // has a glyph.
    uint32_t first = Outputs();
    uint32_t found = 0;
    uint16_t flag = 0;
    if (in < inputs) {
        int32_t lo = -1, hi = -1;
        // Compares the distance i - in, as in + n could wrap for a very large count.
        for (uint32_t i = in; i < inputs && i - in < n; ++i) {
            if (firstOutput[i] < 0) continue;
            lo = lo < 0 ? firstOutput[i] : std::min(lo, firstOutput[i]);
            hi = std::max(hi, lastOutput[i]);
        }
        // Taken from the cluster of the first input alone, even if the range runs into others.
        flag = clusters[clusterOf[in]].reversed ? 1 : 0;
        if (lo >= 0) {
            first = static_cast<uint32_t>(lo);
            found = static_cast<uint32_t>(hi - lo + 1);
        } else {
            // No glyph of its own: the place of the next input that has one.
            for (uint32_t i = in + 1; i < inputs; ++i)
                if (firstOutput[i] >= 0) {
                    first = static_cast<uint32_t>(firstOutput[i]);
                    break;
                }
        }
    }
    if (firstOut) *firstOut = first;
    if (count) *count = found;
    if (flags) *flags = flag;
}

// Mirrors InputToOutput: count goes in as glyphs and comes back as the span of inputs. If sources
// 2-3 belong to a wider cluster 2-4, mode 0 answers 2 inputs from 2 and another mode answers 3.
// Without a source, firstIn is inputs and count is 0.
void ResolvedMap::OutputToInput(uint32_t out, uint32_t* count, uint32_t* firstIn, uint32_t mode) const {
    uint32_t n = count && *count > 0 ? *count : 1;
    uint32_t lo = inputs, hi = 0;
    bool any = false;
    for (uint32_t o = out; o < Outputs() && o - out < n; ++o)
        for (uint32_t in : sources[o]) {
            if (in >= inputs) continue;
            lo = std::min(lo, in);
            hi = std::max(hi, in);
            any = true;
        }
    if (any && mode != 0) {  // other modes answer whole clusters
        lo = clusters[clusterOf[lo]].firstInput;
        hi = clusters[clusterOf[hi]].lastInput;
    }
    if (firstIn) *firstIn = any ? lo : inputs;
    if (count) *count = any ? hi - lo + 1 : 0;
}

// Maps each range of `in` by marking, through `mark`, the positions of the other side that
// its positions reach; the marks of each range become runs of their own.
template <class Mark>
int32_t MapRanges(const SLRangeList* in, SLRangeList* out, uint32_t size, Mark mark) {
    if (!in || !out) return 5;
    std::vector<SLRange> result;
    for (int32_t r = 0; r < in->count; ++r) {
        uint32_t begin, end;
        Bounds(in->data[r], &begin, &end);
        // Starts afresh for each range, so touching results of two ranges are not merged; one
        // range can still yield several runs when its marks have gaps.
        std::vector<bool> marked(size, false);
        mark(begin, end, marked);
        AppendRuns(marked, result);
    }
    return Store(result, out);
}

int32_t ResolvedMap::InputToOutputRanges(const SLRangeList* in, SLRangeList* out) const {
    // The stretch from firstOutput to lastOutput may hold glyphs of other inputs, so each
    // candidate is looked up in its source list. The binary search depends on those lists being
    // ascending. Unlike InputToOutput, this leaves such glyphs out.
    return MapRanges(in, out, Outputs(), [this](uint32_t begin, uint32_t end, std::vector<bool>& marked) {
        for (uint32_t i = begin; i < end && i < inputs; ++i)
            for (int32_t o = firstOutput[i]; o >= 0 && o <= lastOutput[i]; ++o)
                if (std::binary_search(sources[o].begin(), sources[o].end(), i)) marked[o] = true;
    });
}

int32_t ResolvedMap::OutputToInputRanges(const SLRangeList* in, SLRangeList* out) const {
    return MapRanges(in, out, inputs, [this](uint32_t begin, uint32_t end, std::vector<bool>& marked) {
        for (uint32_t o = begin; o < end && o < Outputs(); ++o)
            for (uint32_t i : sources[o])
                if (i < inputs) marked[i] = true;
    });
}

// The extent is a number of glyph positions from lowest to highest, not a drawn width, and is 0 if
// none of the inputs has a glyph.
int32_t ResolvedMap::MaxExtent(uint32_t count, uint32_t start) const {
    int32_t lo = -1, hi = -1;
    for (uint32_t i = start; i < inputs && i - start < count; ++i) {
        if (firstOutput[i] < 0) continue;
        lo = lo < 0 ? firstOutput[i] : std::min(lo, firstOutput[i]);
        hi = std::max(hi, lastOutput[i]);
    }
    return lo < 0 ? 0 : hi - lo + 1;
}

bool ResolvedMap::ClusterAt(uint32_t in, NQClusterRecord* record) const {
    if (in >= inputs || !record) return false;
    const Cluster& c = clusters[clusterOf[in]];
    record->firstInput = c.firstInput;
    record->lastInput = c.lastInput;
    // A cluster without glyphs sits at the place of the next glyph, with no width.
    uint32_t place = 0;
    // A null count asks about this one input. In a cluster without glyphs the search passes the
    // rest of the cluster and stops at the next input that has one, or gives Outputs() at the end.
    InputToOutput(in, nullptr, &place, nullptr);
    uint32_t a = c.firstOutput < 0 ? place : static_cast<uint32_t>(c.firstOutput);
    uint32_t b = c.lastOutput < 0 ? place : static_cast<uint32_t>(c.lastOutput);
    // A reversed cluster gives its ends in swapped order: glyphs 1 to 2 become outputA 2 and
    // outputB 1.
    record->outputA = c.reversed ? b : a;
    record->outputB = c.reversed ? a : b;
    return true;
}

// Steps to the neighbouring cluster in glyph order, not input order; direction 0 goes left, other
// values right. With 6 inputs and glyph clusters {4, 2, 0}, moving left from input 0 (glyph 2)
// lands on input 2 (glyph 1). At either edge, or from a cluster without glyphs, it returns false
// and leaves position unchanged.
bool ResolvedMap::VisualMove(uint32_t direction, uint32_t* position, uint32_t* percent) const {
    if (!position || inputs == 0) return false;
    std::vector<size_t> order;  // clusters with glyphs, left to right
    for (size_t k = 0; k < clusters.size(); ++k)
        if (clusters[k].firstOutput >= 0) order.push_back(k);
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return clusters[a].firstOutput < clusters[b].firstOutput;
    });
    // The clamp lets a position after the last input count as being in the last cluster.
    const size_t here = clusterOf[std::min(*position, inputs - 1)];
    auto at = std::find(order.begin(), order.end(), here);
    if (at == order.end()) return false;
    if (direction == 0) {
        if (at == order.begin()) return false;
        --at;
    } else {
        if (at + 1 == order.end()) return false;
        ++at;
    }
    *position = clusters[*at].firstInput;
    if (percent) *percent = 0;
    return true;
}

}  // namespace host::textservices

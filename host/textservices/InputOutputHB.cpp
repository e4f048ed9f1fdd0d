// The cluster map of the host text services: per glyph the first input of its cluster, as the
// shaping library reports clusters. A cluster's inputs run from its value to the next larger
// value of any glyph.
#include "NQInputOutputHB.h"

#include "textservices/ResolvedMap.h"
#include "textservices/TextArrays.h"

#include <algorithm>

using host::textservices::ResolvedMap;

// Keeps one cluster value per glyph and the number of inputs, and answers questions in both
// directions between inputs and glyphs. The stored values stay as given; the first query turns
// them into a ResolvedMap, which is cached in fResolved and does the actual work for the query
// methods. Methods that change the length or the clusters end with Changed, which drops that cache
// so that the next query builds it again. A client encoding array travels along in Copy and
// Catenate but plays no part in the mapping.
std::shared_ptr<InputOutputHB> InputOutputHB::createMapping() { return std::make_shared<InputOutputHB>(); }

// The copy starts without a resolved map and builds its own on its first query.
std::shared_ptr<InputOutputHB> InputOutputHB::clone() const {
    auto copy = createMapping();
    copy->Copy(*this);
    return copy;
}

InputOutputHB::InputOutputHB() = default;

InputOutputHB::~InputOutputHB() { ClientArray::Free(&fClientEncoding); }

// Must follow each change to fInputLength or fClusters, or queries would go on answering from the
// old map. It also ends the life of a reference obtained from Resolved.
void InputOutputHB::Changed() { fResolved.reset(); }

// A null clusters pointer gives a map without glyphs, whatever glyphCount says.
void InputOutputHB::SetGlyphClusters(uint32_t inputLength, const uint32_t* clusters, uint32_t glyphCount) {
    fInputLength = inputLength;
    fClusters.assign(clusters, clusters + (clusters ? glyphCount : 0));
    Changed();
}

// Sorts the distinct cluster values and gives each glyph the inputs from its value up to the next
// one. With 5 inputs and clusters {0, 2, 2, 4}, the glyphs get 0-1, 2-3, 2-3 and 4. Sorting makes
// the glyph order irrelevant, so right-to-left {4, 2, 2, 0} works the same way.
const ResolvedMap& InputOutputHB::Resolved() const {
    if (fResolved) return *fResolved;
    auto map = std::make_unique<ResolvedMap>();
    map->inputs = fInputLength;
    std::vector<uint32_t> values;
    // A value past the end counts as the last input; the test for zero keeps fInputLength - 1 from
    // wrapping.
    for (uint32_t v : fClusters) values.push_back(fInputLength ? std::min(v, fInputLength - 1) : 0);
    std::vector<uint32_t> starts = values;
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    map->sources.resize(values.size());
    if (fInputLength > 0) {
        for (size_t g = 0; g < values.size(); ++g) {
            // Finds an exact match, since starts holds each of these values; at is therefore safe
            // to dereference.
            auto at = std::lower_bound(starts.begin(), starts.end(), values[g]);
            // Inputs before the first cluster value belong to the first cluster.
            const uint32_t begin = at == starts.begin() ? 0 : *at;
            const uint32_t end = at + 1 == starts.end() ? fInputLength : *(at + 1);
            // Pushed in ascending order, which ResolvedMap relies on when it takes front and back
            // and searches the list.
            for (uint32_t i = begin; i < end; ++i) map->sources[g].push_back(i);
        }
    }
    map->Finish();
    fResolved = std::move(map);
    return *fResolved;
}

void InputOutputHB::InputToOutput(uint32_t in, uint32_t* count, uint32_t* firstOut, uint16_t* flags) const {
    Resolved().InputToOutput(in, count, firstOut, flags);
}

void InputOutputHB::OutputToInput(uint32_t out, uint32_t* count, uint32_t* firstIn, uint32_t mode) const {
    Resolved().OutputToInput(out, count, firstIn, mode);
}

int32_t InputOutputHB::InputToOutputRanges(const SLRangeList* in, SLRangeList* out) const {
    return Resolved().InputToOutputRanges(in, out);
}

int32_t InputOutputHB::OutputToInputRanges(const SLRangeList* in, SLRangeList* out) const {
    return Resolved().OutputToInputRanges(in, out);
}

int32_t InputOutputHB::MaxExtent(uint32_t count, uint32_t start) const { return Resolved().MaxExtent(count, start); }

bool InputOutputHB::GetClusterRecord(uint32_t in, NQClusterRecord* record) const {
    return Resolved().ClusterAt(in, record);
}

bool InputOutputHB::VisualMove(uint32_t direction, uint32_t* position, uint32_t* percent, const void*) const {
    return Resolved().VisualMove(direction, position, percent);
}

// Cluster values stay stored even if they now lie past the end; they are clamped when the map is
// next resolved.
void InputOutputHB::SetInputLength(uint32_t n) {
    fInputLength = n;
    Changed();
}

void InputOutputHB::Reset() {
    fInputLength = 0;
    fClusters.clear();
    fClientEncoding.count = 0;
    Changed();
}

// Keeps the glyphs whose inputs overlap [start, start + count) and renumbers them from 0. From 5
// inputs with clusters {0, 2, 4}, start 3 and count 2 drop the first glyph, move the second from 2
// to 0 and the third from 4 to 1. The result is gathered in kept first, so other may be this
// object.
int32_t InputOutputHB::Extract(const InputOutputHB& other, uint32_t start, uint32_t count) {
    const ResolvedMap& map = other.Resolved();
    std::vector<uint32_t> kept;
    // Held in 64 bits so that start + count cannot wrap.
    const uint64_t end = static_cast<uint64_t>(start) + count;
    for (uint32_t g = 0; g < map.Outputs(); ++g) {
        const auto& src = map.sources[g];
        if (src.empty() || src.back() < start || src.front() >= end) continue;
        kept.push_back(std::max(src.front(), start) - start);
    }
    fInputLength = static_cast<uint32_t>(std::min<uint64_t>(count, other.fInputLength > start ? other.fInputLength - start : 0));
    fClusters = std::move(kept);
    Changed();
    return 0;
}

int32_t InputOutputHB::Catenate(const InputOutputHB& other) {
    // Appending an object to itself goes through a copy, so the source array is not resized while
    // it is being read.
    if (&other == this) {
        InputOutputHB copy;
        copy.Copy(other);
        return Catenate(copy);
    }
    std::vector<uint32_t> added = other.fClusters;
    // Shifts by the old length, so this must precede the addition to fInputLength: {0, 1} over 3
    // inputs followed by {0, 1} over 2 gives {0, 1, 3, 4} over 5.
    for (uint32_t& v : added) v += fInputLength;
    const uint32_t at = fClientEncoding.count;
    // The resize can fail, so it comes before the clusters and the length change; on failure both
    // keep their values.
    if (ClientArray::Resize(&fClientEncoding, static_cast<int32_t>(at + other.fClientEncoding.count)) != 0) return 5;
    std::copy(other.fClientEncoding.entries, other.fClientEncoding.entries + other.fClientEncoding.count,
              fClientEncoding.entries + at);
    fClusters.insert(fClusters.end(), added.begin(), added.end());
    fInputLength += other.fInputLength;
    Changed();
    return 0;
}

void InputOutputHB::Copy(const InputOutputHB& other) {
    if (&other == this) return;
    fInputLength = other.fInputLength;
    fClusters = other.fClusters;
    host::textservices::CopyTextArray(fClientEncoding.count, fClientEncoding.capacity, fClientEncoding.entries,
                                      other.fClientEncoding.count, other.fClientEncoding.entries);
    Changed();
}

#pragma once
// The resolved form of a shaping result: for every output (glyph) the inputs (characters) it
// comes from, with the clusters derived from it. Both the substitution log and the cluster map
// answer their queries from it.

#include "NQInputOutputHB.h"
#include "NQSubstitutionLog.h"

#include <cstdint>
#include <vector>

namespace host::textservices {

struct ResolvedMap {
    struct Cluster {
        uint32_t firstInput = 0;
        uint32_t lastInput = 0;
        int32_t firstOutput = -1;  // -1: the cluster lost all its outputs
        int32_t lastOutput = -1;
        bool reversed = false;     // its glyphs run against the order of its neighbours
    };

    uint32_t inputs = 0;
    std::vector<std::vector<uint32_t>> sources;  // per output, its inputs in ascending order

    // Derived by Finish.
    std::vector<int32_t> firstOutput;  // per input, its least output or -1
    std::vector<int32_t> lastOutput;
    std::vector<uint32_t> clusterOf;   // per input, its cluster
    std::vector<Cluster> clusters;     // in input order

    void Finish();
    uint32_t Outputs() const { return static_cast<uint32_t>(sources.size()); }

    void InputToOutput(uint32_t in, uint32_t* count, uint32_t* firstOut, uint16_t* flags) const;
    void OutputToInput(uint32_t out, uint32_t* count, uint32_t* firstIn, uint32_t mode) const;
    int32_t InputToOutputRanges(const SLRangeList* in, SLRangeList* out) const;
    int32_t OutputToInputRanges(const SLRangeList* in, SLRangeList* out) const;
    int32_t MaxExtent(uint32_t count, uint32_t start) const;
    bool ClusterAt(uint32_t in, NQClusterRecord* record) const;
    bool VisualMove(uint32_t direction, uint32_t* position, uint32_t* percent) const;
};

}  // namespace host::textservices

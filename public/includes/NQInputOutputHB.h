#pragma once
// The host text services' cluster map of a shaping pass: each glyph (output) names the first
// character (input) of its cluster, as the shaping library reports it. Maps are shared by
// reference count.

#include "NQSubstitutionLog.h"

#include <cstdint>
#include <memory>
#include <vector>

// One cluster: its inputs first .. last and the output bounds of its glyphs (the order of the
// two bounds follows the direction in which the glyphs were set).
struct NQClusterRecord {
    uint32_t firstInput = 0;
    uint32_t lastInput = 0;
    uint32_t outputA = 0;
    uint32_t outputB = 0;
};

class VX_EXPORT InputOutputHB {
public:
    static std::shared_ptr<InputOutputHB> createMapping();
    std::shared_ptr<InputOutputHB> clone() const;

    InputOutputHB();
    ~InputOutputHB();
    InputOutputHB(const InputOutputHB&) = delete;
    InputOutputHB& operator=(const InputOutputHB&) = delete;

    // Fills the map: `inputLength` characters shaped into `glyphCount` glyphs whose cluster
    // values (the first input of each glyph's cluster) are given in glyph order. Values at or
    // past the input length count as the last input.
    void SetGlyphClusters(uint32_t inputLength, const uint32_t* clusters, uint32_t glyphCount);

    // The same queries as SubstitutionLog.
    void InputToOutput(uint32_t in, uint32_t* count, uint32_t* firstOut, uint16_t* flags) const;
    void OutputToInput(uint32_t out, uint32_t* count, uint32_t* firstIn, uint32_t mode) const;
    int32_t InputToOutputRanges(const SLRangeList* in, SLRangeList* out) const;
    int32_t OutputToInputRanges(const SLRangeList* in, SLRangeList* out) const;
    int32_t MaxExtent(uint32_t count, uint32_t start) const;
    // The cluster of input `in`; false (nothing written) past the inputs.
    bool GetClusterRecord(uint32_t in, NQClusterRecord* record) const;
    bool VisualMove(uint32_t direction, uint32_t* position, uint32_t* percent,
                    const void* reserved) const;

    uint32_t GetInputLength() const { return fInputLength; }
    uint32_t GetOutputLength() const { return static_cast<uint32_t>(fClusters.size()); }
    // Cuts or extends the inputs; added inputs join the last cluster.
    void SetInputLength(uint32_t n);
    // Drops the glyphs and inputs.
    void Reset();

    ClientArray& GetClientEncoding() { return fClientEncoding; }
    const ClientArray& GetClientEncoding() const { return fClientEncoding; }

    // This map becomes the map of the inputs [start, start + count) of `other`, with their glyphs.
    int32_t Extract(const InputOutputHB& other, uint32_t start, uint32_t count);
    // Appends `other`'s inputs and glyphs after this map's.
    int32_t Catenate(const InputOutputHB& other);
    void Copy(const InputOutputHB& other);

private:
    const host::textservices::ResolvedMap& Resolved() const;
    void Changed();

    uint32_t fInputLength = 0;
    std::vector<uint32_t> fClusters;  // per glyph, the first input of its cluster
    ClientArray fClientEncoding;
    mutable std::unique_ptr<host::textservices::ResolvedMap> fResolved;  // derived, dropped on change
};

#pragma once
// The host text services' records of how shaping turned characters (inputs) into glyphs
// (outputs). A SubstitutionLog keeps the edits made to the sequence one by one; it is a value
// (copies own their records). Positions in a record are positions in the sequence as it was
// when the record was made. Queries answer for the sequence after every record.

#include "VXAssert.h"

#include <cstdint>
#include <memory>

namespace host::textservices {
struct ResolvedMap;
}

// One range of positions [start, end); a flag of kSLRangeOneFurther moves its boundary one
// position further.
struct SLRange {
    uint32_t start = 0;
    uint32_t startFlag = 0;
    uint32_t end = 0;
    uint32_t endFlag = 0;
};
inline constexpr uint32_t kSLRangeOneFurther = 100;

// Growable arrays exchanged with the text services, allocated with NQMalloc / NQRealloc.
inline constexpr int32_t kNQArrayMaxCount = 0x7FFFFF7E;
inline constexpr int32_t kNQArrayGrowth = 128;

struct VX_EXPORT SLRangeList {
    int32_t count = 0;
    int32_t capacity = 0;
    SLRange* data = nullptr;

    // Sets the count to n, growing the storage to n + 128 records when it is too small.
    // Returns 0, or 5 (nothing changed) for n outside 0 .. kNQArrayMaxCount or a failed allocation.
    static int32_t Resize(SLRangeList* list, int32_t n);
    // Appends one record; 5 when the list cannot grow.
    static int32_t Append(SLRangeList* list, const SLRange& range);
    // Frees the storage (NQFree) and zeroes the list.
    static void Free(SLRangeList* list);
};

// Client-encoding entries: bits 4-31 a count of values, bits 0-3 the step between them.
struct VX_EXPORT ClientArray {
    uint32_t count = 0;
    uint32_t capacity = 0;
    uint32_t* entries = nullptr;

    static int32_t Resize(ClientArray* array, int32_t n);
    static void Free(ClientArray* array);
    static uint32_t MakeEntry(uint32_t count, uint32_t step) { return (count << 4) | (step & 0xF); }
    static uint32_t EntryCount(uint32_t entry) { return entry >> 4; }
    static uint32_t EntryStep(uint32_t entry) { return entry & 0xF; }
};

struct NQU16Array {
    int32_t count = 0;
    int32_t capacity = 0;
    uint16_t* data = nullptr;
};

// Record kinds of a substitution log.
enum SubstitutionKind : uint16_t {
    kSubst_Ligature = 128,    // listed positions collapse onto the first
    kSubst_OneToMany = 129,   // the value at a position is repeated n times
    kSubst_Remove = 130,      // n values at a position are removed
    kSubst_Reverse = 131,     // the n values from a position are reversed
    kSubst_Move = 132,        // n values move from one position to another
    kSubst_ManyToMany = 134,  // n values at a position become m copies of the first
    kSubst_RemoveOne = 135,   // the value at a position is removed
};

class VX_EXPORT SubstitutionLog {
public:
    SubstitutionLog();
    SubstitutionLog(const SubstitutionLog& other);
    SubstitutionLog& operator=(const SubstitutionLog& other);
    ~SubstitutionLog();

    // Recording. Positions and counts that leave the current sequence are refused (false).
    bool RecordLigature(const uint32_t* positions, uint32_t count);
    bool RecordOneToMany(uint32_t position, uint32_t n);
    bool RecordRemove(uint32_t position, uint32_t n);
    bool RecordReverse(uint32_t position, uint32_t n);
    // Moves [from, from + n) so that it starts at `to` in the result.
    bool RecordMove(uint32_t from, uint32_t to, uint32_t n);
    bool RecordManyToMany(uint32_t position, uint32_t n, uint32_t m);
    bool RecordRemoveOne(uint32_t position);

    // Queries. Positions past the inputs (outputs) answer the end of the outputs (inputs).
    // *count in: how many inputs from `in`; out: how many outputs they have.
    void InputToOutput(uint32_t in, uint32_t* count, uint32_t* firstOut, uint16_t* flags) const;
    void InputToOutputClientEncoding(uint32_t in, uint32_t* count, uint32_t* firstOut) const;
    void OutputToInput(uint32_t out, uint32_t* count, uint32_t* firstIn, uint32_t mode) const;
    // Map `in` into `out` (which may be the same list); 0, or 5 when `out` cannot grow.
    int32_t InputToOutputRanges(const SLRangeList* in, SLRangeList* out) const;
    int32_t InputToOutputRangesClientEncoding(const SLRangeList* in, SLRangeList* out) const;
    int32_t OutputToInputRanges(const SLRangeList* in, SLRangeList* out) const;
    // Number of outputs spanned by the inputs [start, start + count).
    int32_t MaxExtent(uint32_t count, uint32_t start) const;
    void GetCluster(uint32_t in, uint32_t* first, uint8_t* length) const;
    // Moves a caret inside a cluster to the cluster's first input with a percentage of the way.
    void ToClusterBase(uint32_t* position, uint32_t* percent) const;
    // Moves a caret one cluster in visual order (direction 0 left, 1 right). False at the edge.
    bool VisualMove(uint32_t direction, uint32_t* position, uint32_t* percent,
                    const void* reserved) const;

    uint32_t GetInputLength() const { return fInputLength; }
    uint32_t GetOutputLength() const { return fOutputLength; }
    // A new input length restarts the log as the identity over that many inputs.
    void SetInputLength(uint32_t n);
    void SetOutputLength(uint32_t n) { fOutputLength = n; }
    // Drops every record and both lengths.
    void Clear();
    // Drops every record; the outputs are the inputs again.
    void Reset();

    // The record words and the cluster words (room reserved for per-input cluster marks).
    int32_t GetSubsSize() const { return fSubs.count; }
    int32_t GetClustersSize() const { return fClusters.count; }
    bool ResizeSubs(uint32_t n);
    bool ResizeClusters(uint32_t n);
    uint16_t* GetSubsEntry(int32_t i);
    uint16_t* GetClustersEntry(int32_t i);
    ClientArray& GetClientEncoding() { return fClientEncoding; }
    const ClientArray& GetClientEncoding() const { return fClientEncoding; }
    // The number of records.
    uint32_t GetHeader() const { return fHeader; }

    // This log becomes the log of the inputs [start, start + count) of `other`. Only whole logs
    // can be taken (start 0, count = its input length): 0, else 1 and nothing changes.
    int32_t Extract(const SubstitutionLog& other, uint32_t start, uint32_t count);
    // Appends `other` after this log's inputs and outputs. 0, or 5 when out of memory.
    int32_t Catenate(const SubstitutionLog& other);
    void Copy(const SubstitutionLog& other) { *this = other; }

private:
    friend class SubstitutionLogIterator;
    bool Append(uint16_t kind, const uint32_t* values, uint32_t n, uint32_t newOutputLength);
    const host::textservices::ResolvedMap& Resolved() const;

    uint32_t fHeader = 0;
    uint32_t fInputLength = 0;
    uint32_t fOutputLength = 0;
    NQU16Array fSubs;      // records: kind, word count, then 32-bit values as two u16 (low first)
    NQU16Array fClusters;
    ClientArray fClientEncoding;
    mutable std::unique_ptr<host::textservices::ResolvedMap> fResolved;  // derived, dropped on change
};

// Walks the records of a log in order.
class VX_EXPORT SubstitutionLogIterator {
public:
    explicit SubstitutionLogIterator(const SubstitutionLog& log);

    // Steps to the next record; false after the last.
    bool Next();
    uint16_t Kind() const { return fKind; }
    // The record's position (the first listed one for a ligature).
    uint32_t Position() const;
    // The record's second and third numbers: the count n (components of a ligature), and for a
    // move the target position, for many-to-many the count m.
    uint32_t Count() const;
    uint32_t Target() const;
    uint32_t SecondCount() const;
    // The i-th listed position of a ligature.
    uint32_t Component(uint32_t i) const;

private:
    uint32_t Value(uint32_t i) const;

    const SubstitutionLog& fLog;
    int32_t fNext = 0;  // word index of the next record
    int32_t fAt = -1;   // word index of the current record
    uint16_t fKind = 0;
    uint16_t fValues = 0;
};

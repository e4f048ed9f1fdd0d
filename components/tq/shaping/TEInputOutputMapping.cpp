// Character-glyph mappings: the identity, the substitution-log mapping and the cluster-map
// mapping.
#include "shaping/TEInputOutputMapping.h"

#include "NQQeltoEngine.h"
#include "VXAssert.h"

#include <algorithm>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Range conversion

void VectorToSLRangeList(const TERangeVector& ranges, SLRangeList* list) {
    // A null list is ignored. Otherwise the list is sized in one step and filled by index, with
    // growth one range at a time as the fallback.
    if (!list) return;
    // The size is capped at one past kNQArrayMaxCount before the narrowing cast, so a huge vector
    // asks for too many entries instead of wrapping round to a small count.
    if (SLRangeList::Resize(list, static_cast<int32_t>(std::min<size_t>(ranges.size(), kNQArrayMaxCount + 1u))) == 0) {
        for (size_t i = 0; i < ranges.size(); ++i) {
            const TERange& r = ranges[i];
            list->data[i] = {r.start, r.startFlag, r.end, r.endFlag};
        }
        return;
    }
    // The list cannot hold them all: keep those it can grow for.
    SLRangeList::Resize(list, 0);
    // Stops at the first range that does not fit, so the list holds an unbroken leading part of
    // the vector, in order.
    for (const TERange& r : ranges)
        if (SLRangeList::Append(list, {r.start, r.startFlag, r.end, r.endFlag}) != 0) break;
}

// A negative count is taken as an empty list, and the vector then comes back empty.
void SLRangeListToVector(const SLRangeList& list, TERangeVector& ranges) {
    // The vector takes exactly the list's ranges: stale ranges left behind would be read as the
    // last range of the result.
    ranges.resize(static_cast<size_t>(std::max(list.count, 0)));
    for (size_t i = 0; i < ranges.size(); ++i) {
        const SLRange& r = list.data[i];
        ranges[i] = {r.start, r.startFlag, r.end, r.endFlag};
    }
}

namespace {

// A range list freed on every way out.
struct ScopedRangeList {
    SLRangeList list;
    ScopedRangeList() = default;
    explicit ScopedRangeList(const TERangeVector& ranges) { VectorToSLRangeList(ranges, &list); }
    ~ScopedRangeList() { SLRangeList::Free(&list); }
    // Copying is ruled out because two holders of one list would both pass it to
    // SLRangeList::Free.
    ScopedRangeList(const ScopedRangeList&) = delete;
    ScopedRangeList& operator=(const ScopedRangeList&) = delete;
};

// Lets callers pass null for each result they do not want.
template <class T>
void Put(T* out, T value) {
    if (out) *out = value;
}

// Values that a cluster does not take its value from when it has another.
bool IsSpreadSkipped(uint32_t c) {
    // The test is on the value itself. A cluster with the values 0x20, 0x41 gives 0x41 to its
    // outputs, while one with 0x20, 0x09 has nothing better and keeps its first value, 0x20.
    return c == 0x07 || c == 0x08 || c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20 || c == 0x200B;
}

// Client-encoding compaction: for each entry, its count of values is copied down, each read
// `step` values after the previous one; values after the last entry move down unchanged.
// Returns the count left.
uint32_t CompactClientEncoding(uint32_t* values, uint32_t count, const uint32_t* entries, uint32_t entryCount) {
    // Works in place. Five values a b c d e and one entry with count 2 and step 2 keep a and c,
    // move reading on to e, and then copy e down: a c e, and 3 is returned.
    if (!values) return count;
    uint32_t read = 0, write = 0;
    for (uint32_t e = 0; e < entryCount && read < count; ++e) {
        const uint32_t n = ClientArray::EntryCount(entries[e]);
        // A step of 0 is raised to 1. Reading therefore advances at least as fast as writing, and
        // no value is overwritten before it has been read.
        const uint32_t step = std::max(1u, ClientArray::EntryStep(entries[e]));
        for (uint32_t k = 0; k < n && read < count; ++k, read += step) values[write++] = values[read];
    }
    read = std::min(read, count);
    while (read < count) values[write++] = values[read++];
    return write;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Identity

TEInputOutputMapping::~TEInputOutputMapping() = default;

void TEInputOutputMapping::AssignFromEngine(NQQeltoEngine*) {}

// The count is left as the caller set it; only the position and the flag are written. The flag is
// fFlag, which RecordReverse of this class sets to 1.
void TEInputOutputMapping::InputToOutputWithFlags(uint32_t in, uint32_t*, uint32_t* firstOut, uint16_t* flags) {
    Put(firstOut, in);
    Put(flags, fFlag);
}

void TEInputOutputMapping::InputToOutput(uint32_t in, uint32_t*, uint32_t* firstOut) { Put(firstOut, in); }

void TEInputOutputMapping::InputToOutputRanges(TERangeVector&) {}

// Goes through the virtual InputToOutput, so a derived class that overrides only that one gets a
// matching client-encoding answer.
void TEInputOutputMapping::InputToOutputClientEncoding(uint32_t in, uint32_t* count, uint32_t* firstOut) {
    InputToOutput(in, count, firstOut);
}

void TEInputOutputMapping::InputToOutputRangesClientEncoding(TERangeVector& ranges) { InputToOutputRanges(ranges); }

void TEInputOutputMapping::OutputToInput(uint32_t out, uint32_t*, uint32_t* firstIn, uint32_t) { Put(firstIn, out); }

void TEInputOutputMapping::OutputToInputRanges(TERangeVector&) {}
uint32_t TEInputOutputMapping::GetInputLength() { return 0; }
uint32_t TEInputOutputMapping::GetOutputLength() { return 0; }
void TEInputOutputMapping::SetInputLength(uint32_t) {}
void TEInputOutputMapping::SetOutputLength(uint32_t) {}
void TEInputOutputMapping::Clear() {}
void TEInputOutputMapping::Reset() {}
int32_t TEInputOutputMapping::MaxExtent(uint32_t a, uint32_t) { return static_cast<int32_t>(a); }
uint32_t TEInputOutputMapping::MapCharValuesToGlyphs16(uint16_t*, uint32_t count, uint32_t, uint32_t) { return count; }

// Each input is a cluster of its own, one long. TEInputOutputHB falls back on this when it has no
// record for an input.
void TEInputOutputMapping::GetCluster(uint32_t in, uint32_t* first, uint8_t* length) {
    Put(first, in);
    // The type is spelled out because the literal 1 is an int and would clash with uint8_t when T
    // is deduced.
    Put<uint8_t>(length, 1);
}

void TEInputOutputMapping::ToClusterBase(uint32_t*, uint32_t*) {}
// The identity keeps no record of what was reversed, only that something was, and reports it
// through InputToOutputWithFlags.
void TEInputOutputMapping::RecordReverse(uint32_t, uint32_t) { fFlag = 1; }
uint32_t TEInputOutputMapping::MapCharValuesToGlyphs32(uint32_t*, uint32_t count, uint32_t, uint32_t) { return count; }
bool TEInputOutputMapping::VisualMove(uint32_t, uint32_t*, uint32_t*, const void*) { return false; }
void TEInputOutputMapping::RecordMove(uint32_t, uint32_t, uint32_t) {}
int32_t TEInputOutputMapping::GetSubsSize() { return 0; }
int32_t TEInputOutputMapping::GetClustersSize() { return 0; }
void TEInputOutputMapping::ResizeClusters(uint32_t) {}
void TEInputOutputMapping::ResizeSubs(uint32_t) {}
// Whatever the index, the answer is the address of the one member, so entries written through this
// pointer or that of GetFirstArrayEntry overwrite each other.
uint16_t* TEInputOutputMapping::GetSecondArrayEntry(int32_t) { return &fArrayEntry; }
uint16_t* TEInputOutputMapping::GetFirstArrayEntry(int32_t) { return &fArrayEntry; }
uint32_t* TEInputOutputMapping::GetClientEncodingEntry(int32_t) { return &fClientEntry; }
uint32_t TEInputOutputMapping::GetClientEncodingCount() { return 0; }
uint32_t TEInputOutputMapping::GetLogHeader() { return 0; }
int32_t TEInputOutputMapping::ResizeClientEncoding(uint32_t) { return 0; }
int32_t TEInputOutputMapping::Extract(TEInputOutputMapping&, uint32_t, uint32_t) { return 0; }
int32_t TEInputOutputMapping::Catenate(TEInputOutputMapping&) { return 0; }
int32_t TEInputOutputMapping::GetKind() { return kIdentity; }

// Shared by both real mappings for turning output ranges into input ranges. The caller supplies
// the range query; the virtual OutputToInput serves as the fallback for a single range.
template <class Query>
void TEInputOutputMapping::MapOutputRanges(TERangeVector& ranges, Query query) {
    // Question and answer are separate lists, so the query never writes over ranges it has still
    // to read, and an empty answer can be told from the ranges asked for.
    ScopedRangeList asked(ranges);
    ScopedRangeList result;
    query(&asked.list, &result.list);
    // A single range with no answer is mapped end by end instead. With several ranges an empty
    // answer stands, and the vector is emptied.
    if (result.list.count == 0 && ranges.size() == 1) {
        TERange& r = ranges[0];
        // The flag travels as the count argument both ways: it goes in as the starting value and
        // is stored back afterwards. Both variables are preset, so an OutputToInput that writes
        // nothing leaves the end as it was.
        uint32_t count = r.startFlag, first = r.start;
        OutputToInput(r.start, &count, &first, 0);
        r.start = first;
        r.startFlag = count;
        count = r.endFlag;
        first = r.end;
        OutputToInput(r.end, &count, &first, 0);
        r.end = first;
        r.endFlag = count;
        return;
    }
    SLRangeListToVector(result.list, ranges);
}

// ---------------------------------------------------------------------------------------------
// Substitution log

TESubLog::TESubLog() = default;
TESubLog::~TESubLog() = default;

// Without an engine or a log the present log is kept. AssignMappingFromEngine differs here: it
// clears the log when the engine has none.
void TESubLog::AssignFromEngine(NQQeltoEngine* engine) {
    if (engine && engine->GetSubstitutionLog()) fLog = *engine->GetSubstitutionLog();
}

void TESubLog::InputToOutputWithFlags(uint32_t in, uint32_t* count, uint32_t* firstOut, uint16_t* flags) {
    fLog.InputToOutput(in, count, firstOut, flags);
}

void TESubLog::InputToOutput(uint32_t in, uint32_t* count, uint32_t* firstOut) {
    fLog.InputToOutput(in, count, firstOut, nullptr);
}

// The same list is question and answer for the log, unlike the cluster map's version, which uses
// two. The vector then takes whatever number of ranges comes back.
void TESubLog::InputToOutputRanges(TERangeVector& ranges) {
    ScopedRangeList list(ranges);
    fLog.InputToOutputRanges(&list.list, &list.list);
    SLRangeListToVector(list.list, ranges);
}

void TESubLog::InputToOutputClientEncoding(uint32_t in, uint32_t* count, uint32_t* firstOut) {
    fLog.InputToOutputClientEncoding(in, count, firstOut);
}

void TESubLog::InputToOutputRangesClientEncoding(TERangeVector& ranges) {
    ScopedRangeList list(ranges);
    fLog.InputToOutputRangesClientEncoding(&list.list, &list.list);
    SLRangeListToVector(list.list, ranges);
}

void TESubLog::OutputToInput(uint32_t out, uint32_t* count, uint32_t* firstIn, uint32_t mode) {
    fLog.OutputToInput(out, count, firstIn, mode);
}

void TESubLog::OutputToInputRanges(TERangeVector& ranges) {
    MapOutputRanges(ranges, [this](const SLRangeList* in, SLRangeList* out) { fLog.OutputToInputRanges(in, out); });
}

uint32_t TESubLog::GetInputLength() { return fLog.GetInputLength(); }
uint32_t TESubLog::GetOutputLength() { return fLog.GetOutputLength(); }
void TESubLog::SetInputLength(uint32_t n) { fLog.SetInputLength(n); }
void TESubLog::SetOutputLength(uint32_t n) { fLog.SetOutputLength(n); }
void TESubLog::Clear() { fLog.Clear(); }
void TESubLog::Reset() { fLog.Reset(); }
int32_t TESubLog::MaxExtent(uint32_t a, uint32_t b) { return fLog.MaxExtent(a, b); }

// Replays the log's records on the values, positions counted from `start`; a record that
// leaves the values is ignored, and the values never grow past the capacity.
template <class T>
uint32_t TESubLog::Replay(T* values, uint32_t count, uint32_t capacity, uint32_t start) {
    if (!values) return count;
    // A capacity below the count is raised to it, since the array evidently holds that many values
    // already.
    capacity = std::max(capacity, count);
    // The records are replayed on a copy that can grow and shrink freely; the caller's array is
    // written once, at the end.
    std::vector<T> v(values, values + count);
    // Computed in 64 bits, so a position and count near the 32-bit limit cannot wrap round and
    // pass the test.
    auto fits = [&v](uint64_t position, uint64_t n) { return position + n <= v.size(); };
    SubstitutionLogIterator it(fLog);
    while (it.Next()) {
        // Records placed before start are skipped whole. This also keeps the subtraction on the
        // next line from going below zero.
        if (it.Position() < start) continue;
        const uint64_t p = it.Position() - start;
        const uint32_t n = it.Count();
        switch (it.Kind()) {
        // All components are checked before anything is erased, so a record is applied whole or
        // not at all. The first component keeps its value and the others go: components 2, 3 and 5
        // of a b c d e f g leave a b c e g.
        case kSubst_Ligature: {
            bool ok = n >= 2;
            for (uint32_t i = 0; ok && i < n; ++i)
                ok = it.Component(i) >= start && fits(it.Component(i) - start, 1);
            // Runs from the last component down, so that with ascending components an erase does
            // not shift those still to be erased. With n at 0, ok is already false and the wrapped
            // n - 1 is not used.
            for (uint32_t i = n - 1; ok && i >= 1; --i) v.erase(v.begin() + (it.Component(i) - start));
            break;
        }
        case kSubst_OneToMany:
            // The value is repeated for each further output: n of 3 at position 1 turns a b c into
            // a b b b c. With n of 1 nothing is inserted.
            if (n > 0 && fits(p, 1)) v.insert(v.begin() + p + 1, n - 1, v[p]);
            break;
        case kSubst_Remove:
            if (fits(p, n)) v.erase(v.begin() + p, v.begin() + p + n);
            break;
        case kSubst_Reverse:
            if (fits(p, n)) std::reverse(v.begin() + p, v.begin() + p + n);
            break;
        case kSubst_Move: {
            // A target before start becomes the end of the values, where a stretch of one or more
            // no longer fits, so the record is dropped.
            const uint64_t to = it.Target() >= start ? it.Target() - start : v.size();
            if (!fits(p, n) || !fits(to, n) || to == p) break;
            // Three reversals rotate the stretch between the two places.
            const uint64_t lo = std::min(p, to), hi = std::max(p, to) + n;
            // The cut is where the two blocks that change places meet. Moving 2 values from 1 to 3
            // in a b c d e f gives lo 1, cut 3, hi 5; the reversals make a c b d e f, then a c b e
            // d f, then a d e b c f. The moved b c now starts at the target.
            const uint64_t cut = to > p ? p + n : p;
            std::reverse(v.begin() + lo, v.begin() + cut);
            std::reverse(v.begin() + cut, v.begin() + hi);
            std::reverse(v.begin() + lo, v.begin() + hi);
            break;
        }
        case kSubst_ManyToMany: {
            const uint32_t m = it.SecondCount();
            if (n == 0 || m == 0 || !fits(p, n)) break;
            // Taken by value, because the erase that follows shifts other values into its place.
            // With n of 2 and m of 3 at position 1, a b c d becomes a b b b d.
            const T first = v[p];
            v.erase(v.begin() + p, v.begin() + p + n);
            v.insert(v.begin() + p, m, first);
            break;
        }
        case kSubst_RemoveOne:
            if (fits(p, 1)) v.erase(v.begin() + p);
            break;
        default: break;
        }
        // Trimmed after each record and not just at the end, so later records are checked against
        // the trimmed length and the final copy fits the caller's array.
        if (v.size() > capacity) v.resize(capacity);
    }
    std::copy(v.begin(), v.end(), values);
    // The new count may be smaller than the old one; array elements from it onward keep their
    // previous contents.
    return static_cast<uint32_t>(v.size());
}

// Replays the log directly. The 32-bit version first compacts by the client encoding, so the two
// expect differently laid out input when that encoding has entries.
uint32_t TESubLog::MapCharValuesToGlyphs16(uint16_t* values, uint32_t count, uint32_t capacity, uint32_t start) {
    return Replay(values, count, capacity, start);
}

void TESubLog::GetCluster(uint32_t in, uint32_t* first, uint8_t* length) { fLog.GetCluster(in, first, length); }
void TESubLog::ToClusterBase(uint32_t* position, uint32_t* percent) { fLog.ToClusterBase(position, percent); }
void TESubLog::RecordReverse(uint32_t position, uint32_t n) { fLog.RecordReverse(position, n); }

uint32_t TESubLog::MapCharValuesToGlyphs32(uint32_t* values, uint32_t count, uint32_t capacity, uint32_t start) {
    const ClientArray& encoding = fLog.GetClientEncoding();
    // Compaction has to come before the replay, as it changes the positions of the values; the
    // replay then works with the reduced count.
    count = CompactClientEncoding(values, count, encoding.entries, encoding.count);
    return Replay(values, count, capacity, start);
}

bool TESubLog::VisualMove(uint32_t direction, uint32_t* position, uint32_t* percent, const void* reserved) {
    return fLog.VisualMove(direction, position, percent, reserved);
}

void TESubLog::RecordMove(uint32_t from, uint32_t to, uint32_t n) { fLog.RecordMove(from, to, n); }
int32_t TESubLog::GetSubsSize() { return fLog.GetSubsSize(); }
int32_t TESubLog::GetClustersSize() { return fLog.GetClustersSize(); }
void TESubLog::ResizeClusters(uint32_t n) { fLog.ResizeClusters(n); }
void TESubLog::ResizeSubs(uint32_t n) { fLog.ResizeSubs(n); }
uint16_t* TESubLog::GetSecondArrayEntry(int32_t i) { return fLog.GetClustersEntry(i); }
uint16_t* TESubLog::GetFirstArrayEntry(int32_t i) { return fLog.GetSubsEntry(i); }

uint32_t* TESubLog::GetClientEncodingEntry(int32_t i) {
    ClientArray& a = fLog.GetClientEncoding();
    // The sign is tested before the cast, which would turn a negative index into a large positive
    // one. Outside the array the answer is null, unlike the identity, which always has an entry to
    // give.
    return i >= 0 && static_cast<uint32_t>(i) < a.count ? &a.entries[i] : nullptr;
}

uint32_t TESubLog::GetClientEncodingCount() { return fLog.GetClientEncoding().count; }
uint32_t TESubLog::GetLogHeader() { return fLog.GetHeader(); }

int32_t TESubLog::ResizeClientEncoding(uint32_t n) {
    // Each n from 0x80000000 up is brought to that one value before the cast, so all of them reach
    // Resize as the same negative size.
    return ClientArray::Resize(&fLog.GetClientEncoding(), static_cast<int32_t>(std::min<uint32_t>(n, 0x80000000u)));
}

int32_t TESubLog::Extract(TEInputOutputMapping& other, uint32_t start, uint32_t count) {
    // The kind is what makes the downcast below valid. A mapping of another kind is refused with 1
    // and this log stays as it was.
    if (other.GetKind() != kSubstitutionLog) return 1;
    return fLog.Extract(static_cast<TESubLog&>(other).fLog, start, count);
}

int32_t TESubLog::Catenate(TEInputOutputMapping& other) {
    if (other.GetKind() != kSubstitutionLog) return 1;
    return fLog.Catenate(static_cast<TESubLog&>(other).fLog);
}

int32_t TESubLog::GetKind() { return kSubstitutionLog; }
void TESubLog::Copy(TESubLog& other) { fLog.Copy(other.fLog); }

// ---------------------------------------------------------------------------------------------
// Cluster map

TEInputOutputHB::TEInputOutputHB() : fMap(InputOutputHB::createMapping()) {}
TEInputOutputHB::~TEInputOutputHB() = default;

void TEInputOutputHB::AssignFromEngine(NQQeltoEngine* engine) {
    // Takes what the engine returns in place of the present map. The mapping methods allow for a
    // null map and then answer like the identity or do nothing.
    if (engine) fMap = engine->GetInputOutputMap();
}

// The position comes from InputToOutput, so its adjustment for a single input applies here too; a
// second query fetches the flag alone. Without a map the flag is 0.
void TEInputOutputHB::InputToOutputWithFlags(uint32_t in, uint32_t* count, uint32_t* firstOut, uint16_t* flags) {
    InputToOutput(in, count, firstOut);
    uint16_t flag = 0;
    if (fMap) fMap->InputToOutput(in, nullptr, nullptr, &flag);
    Put(flags, flag);
}

void TEInputOutputHB::InputToOutput(uint32_t in, uint32_t* count, uint32_t* firstOut) {
    if (!fMap) {
        Put(firstOut, in);
        return;
    }
    uint32_t first = 0;
    fMap->InputToOutput(in, count, &first, nullptr);
    // With a single input, position 1 is the end of the text. If the map answers 0 for it, start
    // and end would fall on the same output, so the end is moved to 1.
    if (fMap->GetInputLength() == 1 && in == 1 && first == 0) first = 1;
    Put(firstOut, first);
}

void TEInputOutputHB::InputToOutputRanges(TERangeVector& ranges) {
    if (!fMap) return;
    ScopedRangeList asked(ranges);
    ScopedRangeList result;
    // When the map has no answer, the ranges come back empty; the single-range fallback of
    // MapOutputRanges applies only in the other direction.
    fMap->InputToOutputRanges(&asked.list, &result.list);
    SLRangeListToVector(result.list, ranges);
}

void TEInputOutputHB::OutputToInput(uint32_t out, uint32_t* count, uint32_t* firstIn, uint32_t mode) {
    if (fMap) fMap->OutputToInput(out, count, firstIn, mode);
    else Put(firstIn, out);
}

void TEInputOutputHB::OutputToInputRanges(TERangeVector& ranges) {
    if (!fMap) return;
    MapOutputRanges(ranges, [this](const SLRangeList* in, SLRangeList* out) { fMap->OutputToInputRanges(in, out); });
}

uint32_t TEInputOutputHB::GetInputLength() { return fMap ? fMap->GetInputLength() : 0; }
uint32_t TEInputOutputHB::GetOutputLength() { return fMap ? fMap->GetOutputLength() : 0; }
void TEInputOutputHB::SetInputLength(uint32_t n) { if (fMap) fMap->SetInputLength(n); }
void TEInputOutputHB::Reset() { if (fMap) fMap->Reset(); }
int32_t TEInputOutputHB::MaxExtent(uint32_t a, uint32_t b) { return fMap ? fMap->MaxExtent(a, b) : static_cast<int32_t>(a); }

// Gives every output of a cluster the cluster's first value that is not a control or space
// character (its first value when all are), reading only the `count` inputs given and writing
// only the `capacity` outputs the array holds.
template <class T>
uint32_t TEInputOutputHB::Spread(T* values, uint32_t count, uint32_t capacity, uint32_t start) {
    // With nothing to map, the values are left alone and their count is returned as the result.
    if (!values || !fMap || start >= fMap->GetInputLength()) return count;
    capacity = std::max(capacity, count);
    // Outputs are written into the same array the inputs came in, so without this copy a later
    // cluster could read values an earlier one had already replaced.
    const std::vector<T> inputs(values, values + count);
    // The map may cover more inputs than the caller gave; the lower of the two lengths keeps each
    // read inside the copy.
    const uint32_t inputLength = std::min(fMap->GetInputLength(), count);
    for (uint32_t i = start; i < inputLength;) {
        NQClusterRecord c;
        if (!fMap->GetClusterRecord(i, &c)) break;
        // A cluster running past the inputs given is cut off at the last of them, and its value is
        // chosen from those that remain.
        const uint32_t last = std::min(c.lastInput, inputLength - 1);
        T value = inputs[c.firstInput];
        for (uint32_t j = c.firstInput; j <= last; ++j)
            if (!IsSpreadSkipped(inputs[j])) {
                value = inputs[j];
                break;
            }
        // The two outputs of a record may come in either order, so they are sorted before the
        // loop.
        const uint32_t lo = std::min(c.outputA, c.outputB), hi = std::max(c.outputA, c.outputB);
        // Different outputs mean there is something to write. When they are equal the record alone
        // does not tell one output from none, so the extent of the cluster's inputs decides.
        if (c.outputA != c.outputB || fMap->MaxExtent(last - c.firstInput + 1, c.firstInput) > 0)
            for (uint32_t o = lo; o <= hi && o < capacity; ++o) values[o] = value;
        // Goes on after the cluster, and by at least one input in any case, so the loop ends even
        // if a record lies behind i.
        i = std::max(last + 1, i + 1);
    }
    // The count comes from the map's output length, held to the capacity, and not from how many
    // elements were written.
    return std::min(fMap->GetOutputLength(), capacity);
}

uint32_t TEInputOutputHB::MapCharValuesToGlyphs16(uint16_t* values, uint32_t count, uint32_t capacity, uint32_t start) {
    return Spread(values, count, capacity, start);
}

void TEInputOutputHB::GetCluster(uint32_t in, uint32_t* first, uint8_t* length) {
    NQClusterRecord c;
    if (!fMap || !fMap->GetClusterRecord(in, &c)) {
        TEInputOutputMapping::GetCluster(in, first, length);
        return;
    }
    Put(first, c.firstInput);
    // The length has only 8 bits. A cluster of 300 inputs reports 255, where a plain cast would
    // give 44.
    Put(length, static_cast<uint8_t>(std::min<uint32_t>(255, c.lastInput - c.firstInput + 1)));
}

// Turns a place inside a cluster into the cluster's first input and a percentage of the whole
// cluster. The first input covers 0 to 66 and the others share the rest up to 100. If an argument
// is null or no record is found, both values stay as they are.
void TEInputOutputHB::ToClusterBase(uint32_t* position, uint32_t* percent) {
    NQClusterRecord c;
    if (!position || !percent || !fMap || !fMap->GetClusterRecord(*position, &c)) return;
    const int64_t f = c.firstInput, l = c.lastInput, d = l - f;
    int64_t pos = *position, pct = *percent;
    // A cluster of one input has no inner places: anything below 100 goes back to 0, and 100 stays
    // as its far edge.
    if (d == 0) {
        if (pct < 100) *percent = 0;
        return;
    }
    // Two thirds of the percentage, rounded down: 50 becomes 33 and 100 becomes 66, which is also
    // where the second input begins at 0.
    if (pos == f) {
        *percent = static_cast<uint32_t>(2 * pct / 3);
        return;
    }
    // The far edge of one input is the near edge of the next, so both spellings of the same place
    // give the same result.
    if (pct == 100) {
        pct = 0;
        ++pos;
    }
    // The far edge of the last input is 100 for the cluster. Otherwise, with first input 4, last 6
    // and d of 2, position 5 at 50 gives 0 + 8 + 66 = 74, and position 6 at 50 gives 16 + 8 + 66 =
    // 90. The divisions round down.
    if (pos == l + 1) {
        *percent = 100;
        *position = static_cast<uint32_t>(f);
        return;
    }
    *percent = static_cast<uint32_t>((pos - f - 1) * 33 / d + ((33 / d) * pct) / 100 + 66);
    *position = static_cast<uint32_t>(f);
}

uint32_t TEInputOutputHB::MapCharValuesToGlyphs32(uint32_t* values, uint32_t count, uint32_t capacity, uint32_t start) {
    // Only the compaction needs this check; Spread makes its own and returns the count unchanged
    // without a map.
    if (fMap) {
        const ClientArray& encoding = fMap->GetClientEncoding();
        count = CompactClientEncoding(values, count, encoding.entries, encoding.count);
    }
    return Spread(values, count, capacity, start);
}

bool TEInputOutputHB::VisualMove(uint32_t direction, uint32_t* position, uint32_t* percent, const void* reserved) {
    return fMap && fMap->VisualMove(direction, position, percent, reserved);
}

uint32_t* TEInputOutputHB::GetClientEncodingEntry(int32_t i) {
    if (!fMap) return nullptr;
    ClientArray& a = fMap->GetClientEncoding();
    return i >= 0 && static_cast<uint32_t>(i) < a.count ? &a.entries[i] : nullptr;
}

uint32_t TEInputOutputHB::GetClientEncodingCount() { return fMap ? fMap->GetClientEncoding().count : 0; }

int32_t TEInputOutputHB::ResizeClientEncoding(uint32_t n) {
    // There is no array to resize without a map, so a nonzero code is returned.
    if (!fMap) return 5;
    return ClientArray::Resize(&fMap->GetClientEncoding(), static_cast<int32_t>(std::min<uint32_t>(n, 0x80000000u)));
}

int32_t TEInputOutputHB::Extract(TEInputOutputMapping& other, uint32_t start, uint32_t count) {
    // Checked before the downcast, as in TESubLog; the two kinds of mapping cannot be mixed.
    if (other.GetKind() != kInputOutputHB) return 1;
    auto& theirs = static_cast<TEInputOutputHB&>(other).fMap;
    if (!theirs) return 1;
    // The extraction needs a map to run on, so a missing one is first made as a clone of the
    // source, and the source itself stays separate.
    if (!fMap) fMap = theirs->clone();
    return fMap->Extract(*theirs, start, count);
}

int32_t TEInputOutputHB::Catenate(TEInputOutputMapping& other) {
    if (other.GetKind() != kInputOutputHB) return 1;
    auto& theirs = static_cast<TEInputOutputHB&>(other).fMap;
    // A source without a map has nothing to append, which counts as done, while Extract refuses
    // such a source with 1.
    if (!theirs) return 0;
    if (!fMap) {
        fMap = theirs->clone();
        return 1;
    }
    return fMap->Catenate(*theirs);
}

int32_t TEInputOutputHB::GetKind() { return kInputOutputHB; }

void TEInputOutputHB::Copy(TEInputOutputHB& other) {
    // A source without a map leaves this one unchanged. Otherwise the contents are cloned or
    // copied, so this object keeps a map of its own.
    if (!other.fMap) return;
    if (!fMap) fMap = other.fMap->clone();
    else fMap->Copy(*other.fMap);
}

// Takes over the base members and the map pointer itself, without cloning. Unlike Copy, it also
// takes over a null map.
void TEInputOutputHB::AssignState(const TEInputOutputHB& other) {
    TEInputOutputMapping::operator=(other);
    fMap = other.fMap;
}

// ---------------------------------------------------------------------------------------------

TEInputOutputMapping* AssignMappingFromEngine(TESubLog& subLog, TEInputOutputHB& hb, NQQeltoEngine* engine) {
    // Fills whichever of the caller's two mappings suits the engine and returns a pointer to it.
    // The caller keeps ownership, and the mapping not chosen is left untouched, so only the
    // returned one reflects this engine.
    if (!VX_ASSERT(engine != nullptr, "AssignMappingFromEngine: no engine")) return nullptr;
    if (engine->UsesSubstitutionLog()) {
        // The base members are reset as well as the log, so no entry or flag from earlier use of
        // the object carries over.
        subLog.fClientEntry = 0;
        subLog.fArrayEntry = 0;
        subLog.fFlag = 0;
        if (const SubstitutionLog* log = engine->GetSubstitutionLog()) subLog.fLog = *log;
        else subLog.fLog.Clear();
        return &subLog;
    }
    hb.fClientEntry = 0;
    // A null map from the engine is stored too, replacing the earlier one, and &hb is still
    // returned.
    hb.fMap = engine->GetInputOutputMap();
    return &hb;
}

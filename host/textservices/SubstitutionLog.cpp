// The substitution log of the host text services: an edit script over the input sequence,
// kept as records of u16 words (kind, number of values, then each 32-bit value as two words,
// low word first).
#include "NQSubstitutionLog.h"

#include "textservices/ResolvedMap.h"
#include "textservices/TextArrays.h"

#include <algorithm>
#include <numeric>
#include <vector>

using host::textservices::ResolvedMap;

// Keeps glyph edits as an ordered script in fSubs and answers, by replaying them, which inputs and
// outputs belong together. The Record methods check an edit against the current output length and
// hand it to Append, which writes the words and sets the new length. The queries go through
// Resolved, which walks the records with SubstitutionLogIterator and caches a ResolvedMap in
// fResolved. Code that changes the records or the input length must reset fResolved, or queries
// answer from old edits. Positions in a record refer to the outputs as they stood just before it,
// so record order matters.
SubstitutionLog::SubstitutionLog() = default;

SubstitutionLog::SubstitutionLog(const SubstitutionLog& other) { *this = other; }

SubstitutionLog& SubstitutionLog::operator=(const SubstitutionLog& other) {
    if (this == &other) return *this;
    using host::textservices::CopyTextArray;
    fHeader = other.fHeader;
    fInputLength = other.fInputLength;
    fOutputLength = other.fOutputLength;
    CopyTextArray(fSubs.count, fSubs.capacity, fSubs.data, other.fSubs.count, other.fSubs.data);
    CopyTextArray(fClusters.count, fClusters.capacity, fClusters.data, other.fClusters.count,
                  other.fClusters.data);
    CopyTextArray(fClientEncoding.count, fClientEncoding.capacity, fClientEncoding.entries,
                  other.fClientEncoding.count, other.fClientEncoding.entries);
    // The map is not copied: the next query rebuilds it from the copied records.
    fResolved.reset();
    return *this;
}

SubstitutionLog::~SubstitutionLog() {
    using host::textservices::FreeTextArray;
    FreeTextArray(fSubs.count, fSubs.capacity, fSubs.data);
    FreeTextArray(fClusters.count, fClusters.capacity, fClusters.data);
    ClientArray::Free(&fClientEncoding);
}

// Writes one record at the end of fSubs and takes the caller's new output length; on false nothing
// has changed. Two values need 2 + 2 * 2 = 6 words.
bool SubstitutionLog::Append(uint16_t kind, const uint32_t* values, uint32_t n, uint32_t newOutputLength) {
    const int32_t at = fSubs.count;
    // Computed in 64 bits so that a huge n cannot wrap before the limit check.
    const int64_t need = static_cast<int64_t>(at) + 2 + 2 * static_cast<int64_t>(n);
    if (n > 0x7FFF || need > kNQArrayMaxCount) return false;
    if (host::textservices::ResizeTextArray(fSubs.count, fSubs.capacity, fSubs.data, static_cast<int32_t>(need)) != 0)
        return false;
    fSubs.data[at] = kind;
    fSubs.data[at + 1] = static_cast<uint16_t>(n);
    for (uint32_t i = 0; i < n; ++i) {
        fSubs.data[at + 2 + 2 * i] = static_cast<uint16_t>(values[i] & 0xFFFF);
        fSubs.data[at + 3 + 2 * i] = static_cast<uint16_t>(values[i] >> 16);
    }
    ++fHeader;
    fOutputLength = newOutputLength;
    fResolved.reset();
    return true;
}

// Positions must be strictly ascending, because the replay erases components from the last to the
// first. The first position keeps the merged glyph and the others vanish: with 5 outputs,
// positions 1 and 3 leave 4.
bool SubstitutionLog::RecordLigature(const uint32_t* positions, uint32_t count) {
    if (!positions || count < 2) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (positions[i] >= fOutputLength || (i > 0 && positions[i] <= positions[i - 1])) return false;
    return Append(kSubst_Ligature, positions, count, fOutputLength - (count - 1));
}

// n is the total number of outputs that replace the one at position, so n = 1 leaves the length as
// it is.
bool SubstitutionLog::RecordOneToMany(uint32_t position, uint32_t n) {
    if (position >= fOutputLength || n == 0) return false;
    const uint32_t v[2] = {position, n};
    return Append(kSubst_OneToMany, v, 2, fOutputLength + n - 1);
}

bool SubstitutionLog::RecordRemove(uint32_t position, uint32_t n) {
    // The length test subtracts instead of adding position + n, which could wrap; the position
    // test before it keeps the subtraction from going below zero.
    if (n == 0 || position >= fOutputLength || n > fOutputLength - position) return false;
    const uint32_t v[2] = {position, n};
    return Append(kSubst_Remove, v, 2, fOutputLength - n);
}

bool SubstitutionLog::RecordReverse(uint32_t position, uint32_t n) {
    if (position >= fOutputLength || n > fOutputLength - position) return false;
    const uint32_t v[2] = {position, n};
    return Append(kSubst_Reverse, v, 2, fOutputLength);
}

// to is the index of the run's first output after the move, hence the bound of the length minus n.
// The count is stored second, where the iterator's Count looks for it.
bool SubstitutionLog::RecordMove(uint32_t from, uint32_t to, uint32_t n) {
    if (from >= fOutputLength || n > fOutputLength - from || to > fOutputLength - n) return false;
    const uint32_t v[3] = {from, n, to};
    return Append(kSubst_Move, v, 3, fOutputLength);
}

bool SubstitutionLog::RecordManyToMany(uint32_t position, uint32_t n, uint32_t m) {
    if (n == 0 || m == 0 || position >= fOutputLength || n > fOutputLength - position) return false;
    const uint32_t v[3] = {position, n, m};
    return Append(kSubst_ManyToMany, v, 3, fOutputLength - n + m);
}

bool SubstitutionLog::RecordRemoveOne(uint32_t position) {
    if (position >= fOutputLength) return false;
    return Append(kSubst_RemoveOne, &position, 1, fOutputLength - 1);
}

// Built on the first query and then reused; the reference holds only until a change to the log
// resets fResolved.
const ResolvedMap& SubstitutionLog::Resolved() const {
    if (fResolved) return *fResolved;
    auto map = std::make_unique<ResolvedMap>();
    map->inputs = fInputLength;
    auto& seq = map->sources;
    seq.resize(fInputLength);
    // Before any edit, output i comes from input i alone.
    for (uint32_t i = 0; i < fInputLength; ++i) seq[i] = {i};
    // A set union needs both lists ascending and keeps the result ascending without duplicates,
    // which is the order ResolvedMap::sources demands.
    auto merge = [](std::vector<uint32_t>& into, const std::vector<uint32_t>& from) {
        std::vector<uint32_t> both;
        std::set_union(into.begin(), into.end(), from.begin(), from.end(), std::back_inserter(both));
        into.swap(both);
    };
    // Records were checked when made, but a log built by Catenate or copied words is checked again.
    SubstitutionLogIterator it(*this);
    while (it.Next()) {
        const size_t len = seq.size();
        const uint32_t p = it.Position();
        switch (it.Kind()) {
        case kSubst_Ligature: {
            const uint32_t k = it.Count();
            bool ok = k >= 2;
            for (uint32_t i = 0; ok && i < k; ++i) ok = it.Component(i) < len;
            // Leaves the switch only: a record that does not fit is skipped and the walk goes on.
            if (!ok) break;
            // Going from the last component down keeps the lower indices valid while elements are
            // erased. Components 0 and 2 of {0} {1} {2} {3} give {0,2} {1} {3}.
            for (uint32_t i = k - 1; i >= 1; --i) {
                merge(seq[p], seq[it.Component(i)]);
                seq.erase(seq.begin() + it.Component(i));
            }
            break;
        }
        case kSubst_OneToMany:
            // The output at p stays and count - 1 copies join it, so the new glyphs share the same
            // inputs. The test for zero keeps count - 1 from wrapping.
            if (p < len && it.Count() > 0) seq.insert(seq.begin() + p, it.Count() - 1, seq[p]);
            break;
        case kSubst_Remove:
            if (p < len && it.Count() <= len - p) seq.erase(seq.begin() + p, seq.begin() + p + it.Count());
            break;
        case kSubst_Reverse:
            if (p < len && it.Count() <= len - p) std::reverse(seq.begin() + p, seq.begin() + p + it.Count());
            break;
        case kSubst_Move: {
            const uint32_t n = it.Count(), to = it.Target();
            if (p >= len || n > len - p || to > len - n) break;
            // The outputs between the run and its target slide over to fill the gap. Moving 2 from
            // 1 to 3 in A B C D E rotates B C D E into D E B C, giving A D E B C.
            if (to > p) std::rotate(seq.begin() + p, seq.begin() + p + n, seq.begin() + to + n);
            else if (to < p) std::rotate(seq.begin() + to, seq.begin() + p, seq.begin() + p + n);
            break;
        }
        case kSubst_ManyToMany: {
            const uint32_t n = it.Count(), m = it.SecondCount();
            if (p >= len || n == 0 || m == 0 || n > len - p) break;
            // Each of the m new outputs gets the union of the n old ones: {4} {5} replaced by
            // three outputs gives {4,5} three times.
            std::vector<uint32_t> all;
            for (uint32_t i = 0; i < n; ++i) merge(all, seq[p + i]);
            seq.erase(seq.begin() + p, seq.begin() + p + n);
            seq.insert(seq.begin() + p, m, all);
            break;
        }
        case kSubst_RemoveOne:
            if (p < len) seq.erase(seq.begin() + p);
            break;
        default: break;
        }
    }
    // Has to follow the replay, since the per-input tables and clusters are derived from the final
    // sources.
    map->Finish();
    fResolved = std::move(map);
    return *fResolved;
}

void SubstitutionLog::InputToOutput(uint32_t in, uint32_t* count, uint32_t* firstOut, uint16_t* flags) const {
    Resolved().InputToOutput(in, count, firstOut, flags);
}

namespace {

// The input (code point) index of a client-encoding index: each entry covers count inputs of
// step units each; past the entries, one unit is one input.
uint32_t ClientToInput(const ClientArray& encoding, uint32_t client) {
    // With entries of 2 inputs at step 1 and 3 inputs at step 2, client index 5 passes the first
    // entry, leaving 3, and lands on input 2 + 3 / 2 = 3. An index inside a character thus rounds
    // down to that character.
    uint32_t input = 0;
    for (uint32_t e = 0; e < encoding.count; ++e) {
        const uint32_t n = ClientArray::EntryCount(encoding.entries[e]);
        // A step of zero counts as one, which also keeps the division below defined.
        const uint32_t step = std::max(1u, ClientArray::EntryStep(encoding.entries[e]));
        if (client < static_cast<uint64_t>(n) * step) return input + client / step;
        // Cannot wrap: the test above has shown that n * step is at most client.
        client -= n * step;
        input += n;
    }
    return input + client;
}

}  // namespace

// Only the input index is converted; the results are still output indices.
void SubstitutionLog::InputToOutputClientEncoding(uint32_t in, uint32_t* count, uint32_t* firstOut) const {
    Resolved().InputToOutput(ClientToInput(fClientEncoding, in), count, firstOut, nullptr);
}

void SubstitutionLog::OutputToInput(uint32_t out, uint32_t* count, uint32_t* firstIn, uint32_t mode) const {
    Resolved().OutputToInput(out, count, firstIn, mode);
}

int32_t SubstitutionLog::InputToOutputRanges(const SLRangeList* in, SLRangeList* out) const {
    return Resolved().InputToOutputRanges(in, out);
}

int32_t SubstitutionLog::InputToOutputRangesClientEncoding(const SLRangeList* in, SLRangeList* out) const {
    if (!in) return 5;
    // The caller's list is const, so the conversion works on a copy.
    std::vector<SLRange> converted(in->data, in->data + in->count);
    for (SLRange& r : converted) {
        r.start = ClientToInput(fClientEncoding, r.start);
        r.end = ClientToInput(fClientEncoding, r.end);
    }
    // Borrows the vector's memory, so this list must not be passed to SLRangeList::Resize or Free.
    SLRangeList list{static_cast<int32_t>(converted.size()), static_cast<int32_t>(converted.size()), converted.data()};
    return Resolved().InputToOutputRanges(&list, out);
}

int32_t SubstitutionLog::OutputToInputRanges(const SLRangeList* in, SLRangeList* out) const {
    return Resolved().OutputToInputRanges(in, out);
}

int32_t SubstitutionLog::MaxExtent(uint32_t count, uint32_t start) const { return Resolved().MaxExtent(count, start); }

// Both results are optional. An input without a cluster answers itself with length 0.
void SubstitutionLog::GetCluster(uint32_t in, uint32_t* first, uint8_t* length) const {
    NQClusterRecord record;
    if (!Resolved().ClusterAt(in, &record)) {
        if (first) *first = in;
        if (length) *length = 0;
        return;
    }
    if (first) *first = record.firstInput;
    // Clamped because the length is one byte: a cluster of 300 inputs answers 255, where a bare
    // cast would give 44.
    if (length) *length = static_cast<uint8_t>(std::min<uint32_t>(255, record.lastInput - record.firstInput + 1));
}

void SubstitutionLog::ToClusterBase(uint32_t* position, uint32_t* percent) const {
    // The caret goes to the cluster's first input, with the share of the cluster before it.
    if (!position || !percent) return;
    NQClusterRecord record;
    // Without a cluster, position and percent stay as they were.
    if (!Resolved().ClusterAt(*position, &record)) return;
    // For position 5 at 50 percent in a cluster of inputs 4 to 7, one of four inputs lies before
    // it: 25 + 50 / 4 gives 37 percent at position 4. A percent above 100 adds nothing.
    const uint32_t length = record.lastInput - record.firstInput + 1;
    const uint32_t before = *position - record.firstInput;
    *percent = before * 100 / length + (*percent <= 100 ? *percent / length : 0);
    *position = record.firstInput;
}

bool SubstitutionLog::VisualMove(uint32_t direction, uint32_t* position, uint32_t* percent, const void*) const {
    return Resolved().VisualMove(direction, position, percent);
}

void SubstitutionLog::SetInputLength(uint32_t n) {
    // Must come before Reset, which copies it into the output length.
    fInputLength = n;
    Reset();
}

void SubstitutionLog::Clear() {
    fInputLength = 0;
    Reset();
    fClientEncoding.count = 0;
}

// Returns to the unedited state, with as many outputs as inputs. The storage stays allocated for
// the next records.
void SubstitutionLog::Reset() {
    fSubs.count = 0;
    fHeader = 0;
    fOutputLength = fInputLength;
    fResolved.reset();
}

// n counts words, not records, and neither fHeader nor fOutputLength follows. From 0x80000000 up,
// n becomes a negative count, which ResizeTextArray refuses.
bool SubstitutionLog::ResizeSubs(uint32_t n) {
    fResolved.reset();
    return host::textservices::ResizeTextArray(fSubs.count, fSubs.capacity, fSubs.data, static_cast<int32_t>(std::min<uint32_t>(n, 0x80000000u))) == 0;
}

// fResolved can stay, since the replay does not read fClusters.
bool SubstitutionLog::ResizeClusters(uint32_t n) {
    return host::textservices::ResizeTextArray(fClusters.count, fClusters.capacity, fClusters.data, static_cast<int32_t>(std::min<uint32_t>(n, 0x80000000u))) == 0;
}

// The pointer goes into the array itself, so it is lost once the array is reallocated.
uint16_t* SubstitutionLog::GetSubsEntry(int32_t i) {
    return i >= 0 && i < fSubs.count ? &fSubs.data[i] : nullptr;
}

uint16_t* SubstitutionLog::GetClustersEntry(int32_t i) {
    return i >= 0 && i < fClusters.count ? &fClusters.data[i] : nullptr;
}

// Handles the whole of the other log only; for a partial range it answers 1 and changes nothing.
int32_t SubstitutionLog::Extract(const SubstitutionLog& other, uint32_t start, uint32_t count) {
    if (start != 0 || count != other.fInputLength) return 1;
    *this = other;
    return 0;
}

int32_t SubstitutionLog::Catenate(const SubstitutionLog& other) {
    // Appending to the log being walked would keep extending the walk, so a self-join reads from a
    // copy.
    if (&other == this) {
        const SubstitutionLog copy(other);
        return Catenate(copy);
    }
    // The other log's outputs start after this log's edited outputs, not after its inputs: 5
    // inputs with one two-part ligature give 4 outputs, so the other's position 0 becomes 4.
    const uint32_t shift = fOutputLength;
    SubstitutionLogIterator it(other);
    std::vector<uint32_t> values;
    uint32_t outputs = fOutputLength + other.fOutputLength;
    while (it.Next()) {
        const uint32_t n = it.Count();
        values.clear();
        switch (it.Kind()) {
        case kSubst_Ligature:
            for (uint32_t i = 0; i < n; ++i) values.push_back(it.Component(i) + shift);
            break;
        case kSubst_Move: values = {it.Position() + shift, n, it.Target() + shift}; break;
        case kSubst_ManyToMany: values = {it.Position() + shift, n, it.SecondCount()}; break;
        case kSubst_RemoveOne: values = {it.Position() + shift}; break;
        // One-to-many, remove and reverse store a position and a count; only the position shifts.
        default: values = {it.Position() + shift, n}; break;
        }
        // The length is passed unchanged because the other log's whole output length is added
        // once, after the loop.
        if (!Append(it.Kind(), values.data(), static_cast<uint32_t>(values.size()), fOutputLength)) return 5;
    }
    const uint32_t at = fClientEncoding.count;
    if (ClientArray::Resize(&fClientEncoding, static_cast<int32_t>(at + other.fClientEncoding.count)) != 0) return 5;
    std::copy(other.fClientEncoding.entries, other.fClientEncoding.entries + other.fClientEncoding.count,
              fClientEncoding.entries + at);
    fInputLength += other.fInputLength;
    fOutputLength = outputs;
    fResolved.reset();
    return 0;
}

SubstitutionLogIterator::SubstitutionLogIterator(const SubstitutionLog& log) : fLog(log) {}

// Steps to the next record, making its values readable. A record with 2 values at word 0 moves
// fNext to word 6.
bool SubstitutionLogIterator::Next() {
    const NQU16Array& subs = fLog.fSubs;
    if (fNext + 2 > subs.count) return false;
    const int32_t values = subs.data[fNext + 1];
    if (fNext + 2 + 2 * values > subs.count) return false;  // a torn record ends the walk
    fAt = fNext;
    fKind = subs.data[fAt];
    fValues = static_cast<uint16_t>(values);
    fNext = fAt + 2 + 2 * values;
    return true;
}

// Answers 0 for an index beyond the record's values, so accessors need no checks of their own.
uint32_t SubstitutionLogIterator::Value(uint32_t i) const {
    if (fAt < 0 || i >= fValues) return 0;
    const uint16_t* w = fLog.fSubs.data + fAt + 2 + 2 * i;
    return static_cast<uint32_t>(w[0]) | (static_cast<uint32_t>(w[1]) << 16);
}

uint32_t SubstitutionLogIterator::Position() const { return Value(0); }

// A ligature stores no count, so its number of values serves; a remove-one record has a single
// value and answers 0.
uint32_t SubstitutionLogIterator::Count() const { return fKind == kSubst_Ligature ? fValues : Value(1); }

// Tied to the kind because the third value of a many-to-many record is its new output count.
uint32_t SubstitutionLogIterator::Target() const { return fKind == kSubst_Move ? Value(2) : 0; }

uint32_t SubstitutionLogIterator::SecondCount() const { return fKind == kSubst_ManyToMany ? Value(2) : 0; }

uint32_t SubstitutionLogIterator::Component(uint32_t i) const { return fKind == kSubst_Ligature ? Value(i) : 0; }

#pragma once
// The justification table of a line or a context: three priority lists of the aki (spacing
// between Japanese characters) a line can give or take: expansion, compression and secondary
// compression (shrink taken only whole). Each list holds {priority, amount} in ascending priority,
// one entry per priority; Distribute turns the amounts into ratios per priority in place.
//
// Priorities: -1 a hanging character at the line end (used first), 1 and up the mojikumi
// table's, 5 Western word spaces, 6 Western letter pairs, 11 the flush space and every table
// priority below 1, 12 one em per character (the last resort).
//
// Unlimited stretch (a flush space, 2^1023) is counted, not summed: an entry holds its finite
// amount and the number of unlimited stretches in it, so that any number of them stays finite
// and the ratio gives each flush space its equal share of the line.

#include <cstdint>
#include <vector>

struct AkiPriorityEntry {
    int16_t priority = 0;  // -1 (hanging punctuation) comes before every table priority
    double amount = 0.0;   // amount in points, or the ratio once distributed
    uint32_t unlimited = 0;  // unlimited stretches in the entry (their amount is not in `amount`)
};

class AkiPriorityList {
public:
    // Adds an amount above 0 at the priority (a priority below 1 other than -1 becomes 11); an
    // amount of 2^1023 or more counts as one unlimited stretch.
    void Add(int16_t priority, double amount);
    // Merges the other list's entries in, priority by priority (nothing remapped or dropped).
    void Merge(const AkiPriorityList& other);
    bool IsEmpty() const { return fEntries.empty(); }
    void Clear() { fEntries.clear(); }
    const std::vector<AkiPriorityEntry>& Entries() const { return fEntries; }
    std::vector<AkiPriorityEntry>& Entries() { return fEntries; }
    // The entry of the priority (remapped as Add does), or null.
    const AkiPriorityEntry* Find(int16_t priority) const;

    // The priority an entry is filed under.
    static int16_t Remap(int16_t priority) { return priority < 1 && priority != -1 ? 11 : priority; }

private:
    AkiPriorityEntry& EntryFor(int16_t priority);
    std::vector<AkiPriorityEntry> fEntries;
};

class AkiInformation {
public:
    enum List : int { kExpansion = 0, kCompression = 1, kSecondaryCompression = 2 };

    // Tolerance of every comparison of an amount with what is needed, and the overflow limit
    // beyond which shrinking past the last priority grades the line 4.
    static constexpr double kTolerance = 0.000488;
    static constexpr double kOverflow = 0.01;

    AkiInformation() = default;

    // Merges the other's three lists into this one, list by list.
    void Merge(const AkiInformation& other);
    // The value a list holds for a priority (remapped as Add does; 0 when absent). An entry with
    // unlimited stretch answers 2^1023 for each (saturating): use Share to scale it by a ratio.
    double GetExpansion(List list, int16_t priority) const;
    double GetExpansion(int16_t priority) const { return GetExpansion(kExpansion, priority); }
    double GetCompression(int16_t priority) const { return GetExpansion(kCompression, priority); }
    double GetSecondaryCompression(int16_t priority) const { return GetExpansion(kSecondaryCompression, priority); }
    // This table's amount of the priority at a ratio distributed over a merged table: finite,
    // each unlimited stretch taking ratio x 2^1023 (its share of the merged table's).
    double Share(List list, int16_t priority, double ratio) const;

    // Distributes free space (positive: the line is short; negative: too long) over the lists by
    // priority, turning amounts into ratios; a secondary entry's surplus goes to the alignment
    // (1 centred: half to *startShift, 2 end: all, 3 justified: expansion). Answers the grade: 0,
    // 3 (the last expansion priority was used) or 4 (the last compression priority was used for
    // more than 0.01).
    int32_t Distribute(double free, int32_t alignment, double* startShift);
    // Spreads `rest` (above 0) over the expansion list; grade 0 or 3.
    int32_t DistributeExpansion(double rest);

    AkiPriorityList& Expansion() { return fLists[kExpansion]; }
    AkiPriorityList& Compression() { return fLists[kCompression]; }
    AkiPriorityList& SecondaryCompression() { return fLists[kSecondaryCompression]; }
    const AkiPriorityList& ListAt(List list) const { return fLists[list]; }
    bool IsEmpty() const { return fLists[0].IsEmpty() && fLists[1].IsEmpty() && fLists[2].IsEmpty(); }

private:
    AkiPriorityList fLists[3];
};

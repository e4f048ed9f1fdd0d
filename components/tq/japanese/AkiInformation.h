#pragma once
// The justification table of a line or a context: three priority lists of the aki (spacing
// between Japanese characters) a line can give or take: expansion, compression and secondary
// compression. Each list holds {priority, amount} in ascending priority; Distribute turns the
// amounts into ratios per priority in place.
//
// The aki engine builds these; until it lands, every operation but construction reports itself
// not built and declines.

#include <cstdint>
#include <vector>

struct AkiPriorityEntry {
    int16_t priority = 0;  // -1 (hanging punctuation) comes before every table priority
    double amount = 0.0;   // amount, or ratio once distributed
};

class AkiPriorityList {
public:
    // Adds an amount above 0 at the priority (a priority below 1 other than -1 becomes 11).
    void Add(int16_t priority, double amount);
    bool IsEmpty() const { return fEntries.empty(); }
    const std::vector<AkiPriorityEntry>& Entries() const { return fEntries; }

private:
    std::vector<AkiPriorityEntry> fEntries;
};

class AkiInformation {
public:
    // Which list GetExpansion reads.
    enum List : int { kExpansion = 0, kCompression = 1, kSecondaryCompression = 2 };

    AkiInformation() = default;

    // Merges the other's three lists into this one, list by list.
    void Merge(const AkiInformation& other);
    // The value a list holds for a priority (0 when absent).
    double GetExpansion(List list, int16_t priority) const;
    // Distributes free space (positive expands, negative compresses) over the lists by priority,
    // turning amounts into ratios; surplus goes to the alignment. Answers the grade 0, 3 or 4.
    uint8_t Distribute(double free, int32_t alignment, double* startShift);

    AkiPriorityList& Expansion() { return fLists[kExpansion]; }
    AkiPriorityList& Compression() { return fLists[kCompression]; }
    AkiPriorityList& SecondaryCompression() { return fLists[kSecondaryCompression]; }
    const AkiPriorityList& ListAt(List list) const { return fLists[list]; }

private:
    AkiPriorityList fLists[3];
};

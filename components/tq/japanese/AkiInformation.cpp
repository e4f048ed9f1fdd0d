/*
 * Turns the free space of a line into one ratio per priority. Add and Merge first collect amounts
 * into lists kept sorted by priority; Distribute then walks them in ascending order, spends the
 * space and overwrites each amount with the share of it to use. After that the table holds ratios,
 * so it must not be added to, merged or distributed again. Share goes the other way, applying a
 * ratio to a table that still holds amounts.
 */
#include "japanese/AkiInformation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kUnlimited = 0x1p1023;

// The ratio that spends `need` on an entry: unlimited stretches share it equally.
double RatioFor(const AkiPriorityEntry& e, double need) {
    // Dividing in two steps avoids the product of count and 2^1023, which overflows from two
    // stretches on. A need of 30 over 3 stretches gives 10 / 2^1023, and Share multiplies that
    // back to 10 for each.
    if (e.unlimited > 0) return need / static_cast<double>(e.unlimited) / kUnlimited;
    return need / e.amount;
}

bool HasRoom(const AkiPriorityEntry& e) { return e.unlimited > 0 || e.amount > 0.0; }
// The entry can give more than `need` (plus the tolerance).
bool Exceeds(const AkiPriorityEntry& e, double need) {
    return e.unlimited > 0 || e.amount - need > AkiInformation::kTolerance;
}

}  // namespace

AkiPriorityEntry& AkiPriorityList::EntryFor(int16_t priority) {
    // Stops at the first entry not below the priority, so inserting there keeps the list sorted
    // and free of duplicates. The reference returned is valid until the next insertion.
    auto at = std::find_if(fEntries.begin(), fEntries.end(),
                           [priority](const AkiPriorityEntry& e) { return e.priority >= priority; });
    if (at != fEntries.end() && at->priority == priority) return *at;
    return *fEntries.insert(at, AkiPriorityEntry{priority, 0.0, 0});
}

void AkiPriorityList::Add(int16_t priority, double amount) {
    if (!(amount > 0.0)) return;  // also drops NaN
    AkiPriorityEntry& e = EntryFor(Remap(priority));
    if (amount >= kUnlimited) ++e.unlimited;
    else e.amount = std::min(e.amount + amount, DBL_MAX);
}

void AkiPriorityList::Merge(const AkiPriorityList& other) {
    for (const AkiPriorityEntry& o : other.fEntries) {
        AkiPriorityEntry& e = EntryFor(o.priority);
        e.amount = std::min(e.amount + o.amount, DBL_MAX);
        e.unlimited += o.unlimited;
    }
}

const AkiPriorityEntry* AkiPriorityList::Find(int16_t priority) const {
    const int16_t p = Remap(priority);
    for (const AkiPriorityEntry& e : fEntries) {
        if (e.priority == p) return &e;
        if (e.priority > p) break;
    }
    return nullptr;
}

void AkiInformation::Merge(const AkiInformation& other) {
    for (int i = 0; i < 3; ++i) fLists[i].Merge(other.fLists[i]);
}

double AkiInformation::GetExpansion(List list, int16_t priority) const {
    const AkiPriorityEntry* e = fLists[list].Find(priority);
    if (!e) return 0.0;
    if (e->unlimited == 0) return e->amount;
    // One stretch answers 2^1023 plus the finite amount; with two the product is already infinite
    // and the minimum brings it back to DBL_MAX.
    return std::min(e->amount + kUnlimited * static_cast<double>(e->unlimited), DBL_MAX);
}

double AkiInformation::Share(List list, int16_t priority, double ratio) const {
    const AkiPriorityEntry* e = fLists[list].Find(priority);
    if (!e) return 0.0;
    // An unlimited stretch's share is ratio x 2^1023, which is finite for any distributed ratio.
    return e->amount * ratio + static_cast<double>(e->unlimited) * (ratio * kUnlimited);
}

int32_t AkiInformation::DistributeExpansion(double rest) {
    std::vector<AkiPriorityEntry>& entries = fLists[kExpansion].Entries();
    if (entries.empty()) return 0;
    // The last entry is left out of the loop because it takes whatever remains. Amounts 4, 6, 5
    // with a rest of 7 become 1, 0.5, 0 and grade 0; a rest of 20 gives 1, 1, 2 and grade 3.
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        AkiPriorityEntry& e = entries[i];
        if (rest <= 0.0) {
            e.amount = 0.0;
        } else if (Exceeds(e, rest)) {
            e.amount = RatioFor(e, rest);
            rest = 0.0;
        } else {
            rest -= e.amount;
            e.amount = 1.0;
        }
    }
    AkiPriorityEntry& last = entries.back();
    int32_t grade = 0;
    if (rest > 0.0 && HasRoom(last)) {
        last.amount = RatioFor(last, rest);  // may exceed 1: the line stretches past the table
        grade = 3;
    } else {
        last.amount = 0.0;
    }
    // Ratios now: an unlimited stretch's ratio already holds its share.
    for (AkiPriorityEntry& e : entries) e.unlimited = 0;
    return grade;
}

int32_t AkiInformation::Distribute(double free, int32_t alignment, double* startShift) {
    if (free > kTolerance) {
        fLists[kCompression].Clear();
        fLists[kSecondaryCompression].Clear();
        return DistributeExpansion(free);
    }
    // A free space within the tolerance of zero also comes this way: nothing is needed, so the
    // compression ratios all become 0.
    double need = -free;
    int32_t grade = 0;
    bool expansionUsed = false;
    std::vector<AkiPriorityEntry>& comp = fLists[kCompression].Entries();
    std::vector<AkiPriorityEntry>& sec = fLists[kSecondaryCompression].Entries();
    size_t c = 0, s = 0;
    const size_t lastC = comp.empty() ? 0 : comp.size() - 1;

    auto takeCompression = [&](AkiPriorityEntry& e) {
        if (need <= kTolerance) {
            e.amount = 0.0;
        } else if (e.amount - need > kTolerance) {
            e.amount = need / e.amount;
            need = 0.0;
        } else {
            need -= e.amount;
            e.amount = 1.0;
        }
    };
    auto takeSecondary = [&](AkiPriorityEntry& e) {
        if (need <= kTolerance) {
            e.amount = 0.0;
            return;
        }
        if (e.amount - need > kTolerance) {
            // Taken whole or not at all: first spend the ordinary compression still untaken.
            if (!comp.empty() && c < lastC) {
                e.amount = 0.0;
                return;
            }
            // With a need of 3 and an entry of 5, the whole 5 is taken and 2 points are left over:
            // centred text shifts by 1, end-aligned by 2, and justified text spreads the 2 over
            // the expansion list.
            const double surplus = e.amount - need;
            e.amount = 1.0;
            need = 0.0;
            if (alignment == 1) {
                if (startShift) *startShift += surplus / 2.0;
            } else if (alignment == 2) {
                if (startShift) *startShift += surplus;
            } else if (alignment == 3) {
                grade = DistributeExpansion(surplus);
                expansionUsed = true;
            }
            return;
        }
        need -= e.amount;
        e.amount = 1.0;
    };

    while (!comp.empty() && c < lastC) {
        // On equal priority the secondary entry goes first. The last compression entry stays out
        // of this loop, since it absorbs what all the others leave.
        if (s < sec.size() && sec[s].priority <= comp[c].priority) takeSecondary(sec[s++]);
        else takeCompression(comp[c++]);
    }
    while (s < sec.size()) takeSecondary(sec[s++]);
    if (!comp.empty()) {
        AkiPriorityEntry& last = comp[lastC];
        if (need > kTolerance && last.amount > 0.0) {
            last.amount = need / last.amount;  // may exceed 1: the line shrinks past the table
            if (need > kOverflow) grade = 4;
        } else {
            last.amount = 0.0;
        }
    }
    // Unless a surplus was spread, the expansion list still holds amounts, which readers would
    // take for ratios.
    if (!expansionUsed) fLists[kExpansion].Clear();
    return grade;
}

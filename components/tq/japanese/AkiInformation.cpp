#include "japanese/AkiInformation.h"

#include "VXAssert.h"

// The aki engine's justification tables come with the Japanese spacing. Until then no list takes
// an entry, so merging an empty table and reading an absent priority answer exactly what the
// engine will; anything else says it is not built.

void AkiPriorityList::Add(int16_t, double) { VX_ASSERT(false, "AkiPriorityList::Add: not built yet"); }

void AkiInformation::Merge(const AkiInformation& other) {
    for (const AkiPriorityList& list : other.fLists) {
        if (!list.IsEmpty()) {
            VX_ASSERT(false, "AkiInformation::Merge: not built yet");
            return;
        }
    }
}

double AkiInformation::GetExpansion(List list, int16_t) const {
    if (!fLists[list].IsEmpty()) VX_ASSERT(false, "AkiInformation::GetExpansion: not built yet");
    return 0.0;
}

uint8_t AkiInformation::Distribute(double, int32_t, double*) {
    VX_ASSERT(false, "AkiInformation::Distribute: not built yet");
    return 0;
}

#include "japanese/AkiInformation.h"

#include "VXAssert.h"

// The aki engine's justification tables come with the Japanese spacing; until then each
// operation says so and leaves the tables empty.

void AkiPriorityList::Add(int16_t, double) { VX_ASSERT(false, "AkiPriorityList::Add: not built yet"); }

void AkiInformation::Merge(const AkiInformation&) { VX_ASSERT(false, "AkiInformation::Merge: not built yet"); }

double AkiInformation::GetExpansion(List, int16_t) const {
    VX_ASSERT(false, "AkiInformation::GetExpansion: not built yet");
    return 0.0;
}

uint8_t AkiInformation::Distribute(double, int32_t, double*) {
    VX_ASSERT(false, "AkiInformation::Distribute: not built yet");
    return 0;
}

// The exchanged arrays of the text services.
#include "textservices/TextArrays.h"

using namespace host::textservices;

// Gives the range list and the client array their resize, append and free operations through the
// shared array templates, answering 5 for a null list or array where there is a result to give.
int32_t SLRangeList::Resize(SLRangeList* list, int32_t n) {
    if (!list) return 5;
    return ResizeTextArray(list->count, list->capacity, list->data, n);
}

int32_t SLRangeList::Append(SLRangeList* list, const SLRange& range) {
    if (!list) return 5;
    if (Resize(list, list->count + 1) != 0) return 5;
    // Resize has already raised the count, so the new entry is the last one.
    list->data[list->count - 1] = range;
    return 0;
}

void SLRangeList::Free(SLRangeList* list) {
    if (list) FreeTextArray(list->count, list->capacity, list->data);
}

int32_t ClientArray::Resize(ClientArray* array, int32_t n) {
    if (!array) return 5;
    return ResizeTextArray(array->count, array->capacity, array->entries, n);
}

void ClientArray::Free(ClientArray* array) {
    if (array) FreeTextArray(array->count, array->capacity, array->entries);
}

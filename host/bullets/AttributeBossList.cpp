// The host's list of attribute objects.
#include "IBulletNumbering.h"

#include <cstddef>

// Keeps attribute objects with their class ids in the order added, holding one reference on each
// from Add until Clear, which the destructor runs.
AttributeBossList::~AttributeBossList() { Clear(); }

void AttributeBossList::Add(VXClassID attributeClass, IVXUnknown* attribute) {
    if (!attribute) return;
    // The list's own reference; the caller still releases its own, as NewStyleAttributes does.
    attribute->AddRef();
    fItems.push_back({attributeClass, attribute});
}

VXClassID AttributeBossList::ClassAt(int32_t i) const {
    return i >= 0 && i < Count() ? fItems[static_cast<size_t>(i)].attributeClass : 0;
}

IVXUnknown* AttributeBossList::QueryAttribute(int32_t i, VXInterfaceID iid) const {
    return i >= 0 && i < Count() ? fItems[static_cast<size_t>(i)].attribute->QueryInterface(iid) : nullptr;
}

// The first entry of the class decides: if its object lacks the interface, the answer is null even
// when a later duplicate has it.
IVXUnknown* AttributeBossList::QueryByClass(VXClassID attributeClass, VXInterfaceID iid) const {
    for (const Item& item : fItems)
        if (item.attributeClass == attributeClass) return item.attribute->QueryInterface(iid);
    return nullptr;
}

void AttributeBossList::Clear() {
    for (Item& item : fItems) item.attribute->Release();
    fItems.clear();
}

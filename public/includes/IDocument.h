#pragma once
// The root object of a document's database.

#include "IVXUnknown.h"
#include "VXInterfaceIDs.h"

class IDocument : public IVXUnknown {
protected:
    ~IDocument() = default;
};

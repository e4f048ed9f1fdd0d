#pragma once
// The root object of a document's database.

#include "IVXUnknown.h"
#include "VXInterfaceIDs.h"

class IDocument : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IDOCUMENT;

protected:
    ~IDocument() = default;
};

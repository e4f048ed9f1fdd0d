#pragma once
// The root object of a document's database.

#include "IVXUnknown.h"
#include "UIDRef.h"
#include "VXInterfaceIDs.h"

class IDocument : public IVXUnknown {
public:
    // The document's footnote options (a null reference when it has none).
    virtual UIDRef GetFootnoteOptions() const = 0;
    // The document's font-family list (an object answering 0x3E04); a null reference when the
    // document keeps none.
    virtual UIDRef GetFontFamilyList() const = 0;

protected:
    ~IDocument() = default;
};

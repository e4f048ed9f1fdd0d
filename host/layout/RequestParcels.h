#pragma once
// What a rebuild request answers about its document's parcels beyond the line's own: the parcel
// key for a line without one, and each parcel's text tiles (its free bands, cut by the page's
// text wraps), which place a paragraph rule across the frame area at its height.

#include "IWaxAdornments.h"

#include <cstdint>

namespace host {

class Document;

class RequestParcels final : public ::IRequestParcels {
public:
    // Lives inside `owner` (the request), which counts its references.
    RequestParcels(IVXUnknown* owner, const Document& document, std::uint32_t defaultKey)
        : fOwner(owner), fDocument(document), fDefaultKey(defaultKey) {}

    IVXUnknown* QueryInterface(VXInterfaceID iid) override;
    void AddRef() override { fOwner->AddRef(); }
    void Release() override { fOwner->Release(); }

    std::uint32_t GetDefaultParcelKey() const override { return fDefaultKey; }
    IVXUnknown* QueryParcel(std::uint32_t key) override;

private:
    IVXUnknown* fOwner;
    const Document& fDocument;
    std::uint32_t fDefaultKey;
};

}  // namespace host

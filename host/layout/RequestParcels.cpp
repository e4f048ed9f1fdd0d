/*
 * Answers questions about parcels by key: the lookup finds the parcel in the document and hands
 * out a tiles object that computes the parcel's free bands afresh at each call. The parcels object
 * shares its owner's reference count, while a tiles object has its own and reads the document's
 * parcel in place, so that parcel must outlive it.
 */
#include "layout/RequestParcels.h"

#include "layout/Document.h"
#include "layout/Layout.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace host {

namespace {

// A parcel's text tiles, handed out with one reference.
class ParcelTiles final : public ::IParcelTiles {
public:
    explicit ParcelTiles(const Parcel& parcel) : fParcel(parcel) {}

    IVXUnknown* QueryInterface(VXInterfaceID iid) override {
        if (iid != IID_IPARCELTILES) return nullptr;
        AddRef();
        return this;
    }
    void AddRef() override { ++fRefs; }
    void Release() override {
        if (--fRefs == 0) delete this;
    }

    std::int32_t GetTextTiles(VXReal y, VXReal height, VXReal minimumWidth, std::int32_t, std::int32_t,
                              std::int32_t, VXTextTile* tiles, std::int32_t capacity) override {
        const double top = ToDouble(y);
        const double bottom = top + std::max(0.0, ToDouble(height));
        // A NaN would pass both comparisons below, since each would be false.
        if (!std::isfinite(top) || !std::isfinite(bottom)) return 0;
        // A band outside the parcel has no tiles.
        if (bottom < fParcel.bounds.top || top > fParcel.bounds.bottom) return 0;
        const std::vector<Rect> bands = FreeBands(fParcel, top, bottom, std::max(0.0, ToDouble(minimumWidth)));
        const auto count = static_cast<std::int32_t>(bands.size());
        // The return value is the full count, even beyond capacity: with 3 bands and room for 2,
        // two are written and 3 is returned. Null tiles just gives the count.
        for (std::int32_t i = 0; tiles && i < std::min(count, capacity); ++i) {
            tiles[i].left = bands[static_cast<std::size_t>(i)].left;
            tiles[i].right = bands[static_cast<std::size_t>(i)].right;
        }
        return count;
    }

private:
    ~ParcelTiles() = default;
    const Parcel& fParcel;
    std::atomic<int> fRefs{1};
};

}  // namespace

IVXUnknown* RequestParcels::QueryInterface(VXInterfaceID iid) {
    if (iid != IID_IREQUESTPARCELS) return fOwner->QueryInterface(iid);
    AddRef();
    return this;
}

IVXUnknown* RequestParcels::QueryParcel(std::uint32_t key) {
    const Parcel* parcel = fDocument.FindParcel(key);
    return parcel ? new ParcelTiles(*parcel) : nullptr;
}

}  // namespace host

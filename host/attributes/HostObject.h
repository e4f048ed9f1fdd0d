#pragma once
// Base of the host's counted objects (attribute objects, fonts, languages, tables, services, wax
// lines, the compose scanner and the paragraph strand): one reference count for all the
// interfaces the object implements. QueryInterface of IID_IBOSS answers the object itself, as a
// boss would.

#include "IVXUnknown.h"
#include "VXInterfaceIDs.h"

#include <atomic>

namespace host {

template <class First, class... Rest>
class HostObject : public First, public Rest... {
public:
    HostObject() = default;
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;

    void AddRef() override { fRefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() override {
        if (fRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    IVXUnknown* QueryInterface(VXInterfaceID iid) override {
        IVXUnknown* found = Find(iid);
        if (!found && iid == IID_IBOSS) found = AsUnknown();
        if (found) AddRef();
        return found;
    }
    // The object as its first interface's IVXUnknown (no reference added).
    IVXUnknown* AsUnknown() { return static_cast<IVXUnknown*>(static_cast<First*>(this)); }
    int RefCount() const { return fRefCount.load(); }

protected:
    virtual ~HostObject() = default;
    // The interface for an id, without a reference; null when the object has none. The default
    // answers each interface's kDefaultIID.
    virtual IVXUnknown* Find(VXInterfaceID iid) {
        IVXUnknown* result = Match<First>(iid);
        ((result = result ? result : Match<Rest>(iid)), ...);
        return result;
    }
    template <class I>
    IVXUnknown* Match(VXInterfaceID iid) {
        if constexpr (requires { I::kDefaultIID; }) {
            if (iid == I::kDefaultIID) return static_cast<IVXUnknown*>(static_cast<I*>(this));
        }
        return nullptr;
    }

private:
    std::atomic<int> fRefCount{1};
};

}  // namespace host

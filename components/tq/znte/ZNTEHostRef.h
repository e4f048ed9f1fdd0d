#pragma once
// A counted host interface held by an adapter: Bind adopts a reference and releases the one held;
// the holder releases it when it ends.

#include "IVXUnknown.h"

#include <utility>

template <class H>
class ZNTE_HostRef {
public:
    ZNTE_HostRef() = default;
    ~ZNTE_HostRef() { Bind(nullptr); }
    ZNTE_HostRef(const ZNTE_HostRef&) = delete;
    ZNTE_HostRef& operator=(const ZNTE_HostRef&) = delete;

    void Bind(H* adopted) {
        H* old = std::exchange(fHost, adopted);
        if (old) old->Release();
    }
    H* get() const { return fHost; }
    H* operator->() const { return fHost; }
    explicit operator bool() const { return fHost != nullptr; }

private:
    H* fHost = nullptr;
};

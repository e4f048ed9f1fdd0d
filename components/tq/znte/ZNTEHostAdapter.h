#pragma once
// The common base of the adapters that present host objects to the engine, the null-safe
// unwrappers that give back the host object behind an adapter, and the deleters of the vectors
// of adapters that the compose helpers, scanners and styles own.
//
// Adapters borrow their host interfaces: the base holds them without a reference. An adapter
// that keeps a reference of its own adds and releases it itself.

#include "IVXUnknown.h"

#include <type_traits>
#include <vector>

class ZNTE_HostAdapter {
public:
    // The host object the adapter presents.
    IVXUnknown* GetHostInterface() const { return fHost; }
    // A second host interface, for adapters over two (such as the kenten and ruby facet).
    IVXUnknown* GetSecondaryHost() const { return fSecondaryHost; }

protected:
    explicit ZNTE_HostAdapter(IVXUnknown* host = nullptr, IVXUnknown* secondary = nullptr)
        : fHost(host), fSecondaryHost(secondary) {}
    ZNTE_HostAdapter(const ZNTE_HostAdapter&) = default;
    ZNTE_HostAdapter& operator=(const ZNTE_HostAdapter&) = default;
    ~ZNTE_HostAdapter() = default;

    void SetHostInterface(IVXUnknown* host) { fHost = host; }
    void SetSecondaryHost(IVXUnknown* host) { fSecondaryHost = host; }

private:
    IVXUnknown* fHost;
    IVXUnknown* fSecondaryHost;
};

// --- unwrappers: null for a null adapter (or for an engine object that is no adapter) -------

inline IVXUnknown* ZNTE_GetHostInterface(const ZNTE_HostAdapter* adapter) {
    return adapter ? adapter->GetHostInterface() : nullptr;
}
inline IVXUnknown* ZNTE_GetSecondaryHost(const ZNTE_HostAdapter* adapter) {
    return adapter ? adapter->GetSecondaryHost() : nullptr;
}

// The engine holds adapters through their TE:: interfaces; these find the adapter behind one.
template <class T>
    requires(std::is_polymorphic_v<T> && !std::is_base_of_v<ZNTE_HostAdapter, T>)
IVXUnknown* ZNTE_GetHostInterface(const T* object) {
    return ZNTE_GetHostInterface(dynamic_cast<const ZNTE_HostAdapter*>(object));
}
template <class T>
    requires(std::is_polymorphic_v<T> && !std::is_base_of_v<ZNTE_HostAdapter, T>)
IVXUnknown* ZNTE_GetSecondaryHost(const T* object) {
    return ZNTE_GetSecondaryHost(dynamic_cast<const ZNTE_HostAdapter*>(object));
}

// The host font behind a font adapter, the host compose scanner behind a scanner adapter, and
// the host request behind a recompose or rebuild helper: each is the adapter's host interface.
template <class T>
IVXUnknown* ZNTE_GetHostFont(const T* font) { return ZNTE_GetHostInterface(font); }
template <class T>
IVXUnknown* ZNTE_GetHostComposeScanner(const T* scanner) { return ZNTE_GetHostInterface(scanner); }
template <class T>
IVXUnknown* ZNTE_GetRecomposeRequest(const T* helper) { return ZNTE_GetHostInterface(helper); }
template <class T>
IVXUnknown* ZNTE_GetRebuildRequest(const T* helper) { return ZNTE_GetHostInterface(helper); }

// --- owned vectors --------------------------------------------------------------------------

// Destroys and frees every element, then frees the vector's storage and leaves it empty. The
// vector holds the adapters' own types, which are final classes: the TE:: interfaces have no
// virtual destructor.
template <class T>
void ZNTE_DeleteOwnedVector(std::vector<T*>& owned) {
    static_assert(!std::is_abstract_v<T>, "delete adapters by their own type");
    for (T* p : owned) delete p;
    std::vector<T*>().swap(owned);
}

// The same for small records that need no destructor.
template <class T>
void ZNTE_FreeOwnedVector(std::vector<T*>& owned) {
    static_assert(std::is_trivially_destructible_v<T>, "records with a destructor go through ZNTE_DeleteOwnedVector");
    ZNTE_DeleteOwnedVector(owned);
}

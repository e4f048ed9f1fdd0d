#pragma once
// Scope guard for a counted interface: releases it exactly once when the scope ends.

#include "IVXUnknown.h"

#include <type_traits>
#include <utility>

template <class T>
class InterfacePtr {
public:
    InterfacePtr() = default;
    // Adopts a pointer that already holds one reference (what QueryInterface and CreateObject give).
    explicit InterfacePtr(T* adopted) : fPtr(adopted) {}
    // Adopts what the host hands out as IVXUnknown (CreateObject, QueryPreferences,
    // UtilsBoss::QueryUtils, IDataBase::Instantiate) for the interface id it was asked for.
    template <class U = T>
        requires(!std::is_same_v<U, IVXUnknown>)
    explicit InterfacePtr(IVXUnknown* adopted) : fPtr(static_cast<T*>(adopted)) {}
    // Queries `iid` of `from`; null when `from` is null or lacks the interface.
    InterfacePtr(IVXUnknown* from, VXInterfaceID iid)
        : fPtr(from ? static_cast<T*>(from->QueryInterface(iid)) : nullptr) {}
    InterfacePtr(const InterfacePtr&) = delete;
    InterfacePtr& operator=(const InterfacePtr&) = delete;
    InterfacePtr(InterfacePtr&& other) noexcept : fPtr(std::exchange(other.fPtr, nullptr)) {}
    InterfacePtr& operator=(InterfacePtr&& other) noexcept {
        if (this != &other) reset(std::exchange(other.fPtr, nullptr));
        return *this;
    }
    ~InterfacePtr() { reset(); }

    T* get() const { return fPtr; }
    T* operator->() const { return fPtr; }
    T& operator*() const { return *fPtr; }
    explicit operator bool() const { return fPtr != nullptr; }
    operator T*() const { return fPtr; }

    // Gives up ownership of the reference without releasing it.
    T* forget() { return std::exchange(fPtr, nullptr); }
    void reset(T* adopted = nullptr) {
        if (fPtr) fPtr->Release();
        fPtr = adopted;
    }

private:
    T* fPtr = nullptr;
};

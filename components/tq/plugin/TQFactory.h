#pragma once
// The factory functions of one implementation class, as the module's registration records hand
// them to the host.

#include "publiclib/plugins/PlugIn.h"

#include <cstdint>

template <class T>
struct TQFactory {
    static IVXUnknown* Create(IVXUnknown* boss) { return new T(boss); }
    static void Destroy(IVXUnknown* object) { delete static_cast<T*>(object); }
    static std::uint32_t Size() { return sizeof(T); }

    static constexpr FactoryRecord Record(VXImplementationID id, VXReadWriteProc readWrite = nullptr,
                                          VXStreamProc secondStream = nullptr) {
        return {id, {&Create, &Destroy, &Size, readWrite, secondStream, nullptr}, nullptr};
    }
};

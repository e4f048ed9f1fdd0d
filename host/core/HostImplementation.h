#pragma once
// Registers one of the host's own implementation classes: a static
//   host::HostImplementation<Foo> kFoo{kFooImpl, "Foo"};
// makes Foo (a CVXUnknown of its interface, constructed from its boss) available to bosses whose
// class names kFooImpl.

#include "core/ObjectModel.h"

#include <cstdint>

namespace host {

template <class T>
class HostImplementation {
public:
    HostImplementation(VXImplementationID id, const char* name) {
        ObjectModel& model = ObjectModel::Instance();
        model.RegisterImplementation(kHostPlugInID, id, {&Create, &Destroy, &Size});
        model.NameImplementation(id, name);
    }

private:
    static IVXUnknown* Create(IVXUnknown* boss) { return new T(boss); }
    static void Destroy(IVXUnknown* object) { delete static_cast<T*>(object); }
    static std::uint32_t Size() { return sizeof(T); }
};

}  // namespace host

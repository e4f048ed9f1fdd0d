#pragma once
// Preferences: each document has its own, and the session holds the defaults.

#include "IVXUnknown.h"
#include "VXAssert.h"
#include "VXInterfaceIDs.h"

// The preference `iid` of the document that `object` belongs to (any interface of a persistent
// object, the document itself included), or of the session when the object belongs to no
// document or the document lacks it. Holds one reference; null when neither has it.
VX_EXPORT IVXUnknown* QueryPreferences(VXInterfaceID iid, IVXUnknown* object);
// The session's preference `iid`, holding one reference; null when it has none.
VX_EXPORT IVXUnknown* QuerySessionPreferences(VXInterfaceID iid);

// A document's compose preference: when set, line indents are measured from the edge of a text
// wrap and a bullet's own inset is ignored.
class IComposePreference : public IVXUnknown {
public:
    virtual std::uint16_t GetValue() const = 0;
    virtual void SetValue(std::uint16_t value) = 0;

protected:
    ~IComposePreference() = default;
};

#pragma once
// The host offers no script-attribute accessor of its own. A caller (a test, a tool) may offer
// one: from the first offer on, one provider of service 0x50F01 stands in the session's
// registry and answers through the accessor offered at the time of each question (namespace 0
// and no values while none is offered).

#include "IQeltoServices.h"

namespace host::shaping {

// Offers `accessor` (borrowed; null withdraws it) and answers the one offered before.
IScriptAttributeAccessor* OfferScriptAttributeAccessor(IScriptAttributeAccessor* accessor);

// Offers an accessor for a scope, and gives the earlier one back after it (also on failure).
class ScopedScriptAttributeAccessor {
public:
    explicit ScopedScriptAttributeAccessor(IScriptAttributeAccessor* accessor)
        : fEarlier(OfferScriptAttributeAccessor(accessor)) {}
    ~ScopedScriptAttributeAccessor() { OfferScriptAttributeAccessor(fEarlier); }
    ScopedScriptAttributeAccessor(const ScopedScriptAttributeAccessor&) = delete;
    ScopedScriptAttributeAccessor& operator=(const ScopedScriptAttributeAccessor&) = delete;

private:
    IScriptAttributeAccessor* fEarlier;
};

}  // namespace host::shaping

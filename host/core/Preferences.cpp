// Preferences and utilities: the document's preferences first, then the session's.

#include "VXPreferences.h"

#include "CVXUnknown.h"
#include "IDataBase.h"
#include "UtilsBoss.h"
#include "VXClassIDs.h"
#include "VXImplementationIDs.h"
#include "core/DataBase.h"
#include "core/HostImplementation.h"
#include "core/Session.h"

#include <atomic>

namespace host {
namespace {

// The session's and the document's preference classes both bind this implementation, but each boss
// makes its own object, so setting a document's value leaves the session's alone. Both start at 0.
class HostComposePreference final : public CVXUnknown<IComposePreference> {
public:
    using CVXUnknown::CVXUnknown;

    std::uint16_t GetValue() const override { return fValue; }
    void SetValue(std::uint16_t value) override { fValue = value; }

private:
    std::atomic<std::uint16_t> fValue{0};
};

HostImplementation<HostComposePreference> kComposePreferenceImpl{kHostComposePreferenceImpl,
                                                                 "HostComposePreference"};

ClassDefinition kSessionPreferencesClass{kSessionPreferencesBoss, "kSessionPreferencesBoss",
                                         {{IID_ICOMPOSEPREFERENCE, kHostComposePreferenceImpl}}};
ClassDefinition kDocumentPreferencesClass{kDocumentPreferencesBoss, "kDocumentPreferencesBoss",
                                          {{IID_ICOMPOSEPREFERENCE, kHostComposePreferenceImpl}}};
// Defined without interfaces; utilities join through AddInterface, which works before or after
// this definition runs.
ClassDefinition kUtilsClass{kUtilsBoss, "kUtilsBoss", {}};

}  // namespace
}  // namespace host

IVXUnknown* QueryPreferences(VXInterfaceID iid, IVXUnknown* object) {
    // The document's own preference comes first. An object without a host database, or a document
    // that lacks the interface, falls through to the session's preferences.
    if (auto* database = dynamic_cast<host::DataBase*>(GetDataBase(object))) {
        if (IVXUnknown* preference = database->QueryPreferences(iid)) return preference;
    }
    return QuerySessionPreferences(iid);
}

IVXUnknown* QuerySessionPreferences(VXInterfaceID iid) {
    IVXUnknown* preferences = host::SessionPreferences();
    // The boss is borrowed from the session and is not released here; the caller owns the
    // reference that the query returns.
    return preferences ? preferences->QueryInterface(iid) : nullptr;
}

IVXUnknown* UtilsBoss::QueryUtils(VXInterfaceID iid) {
    IVXUnknown* utils = host::SessionUtils();
    return utils ? utils->QueryInterface(iid) : nullptr;
}

#include "publiclib/plugins/PlugIn.h"

#include "InterfacePtr.h"
#include "VXAssert.h"
#include "VXObjectModel.h"
#include "publiclib/files/WResourceAccess.h"

namespace {

constinit FactoryRecord* gFactoryList = nullptr;

// The host's logs file the plug-in base's checks under its own source and lines, whichever
// module raises them, so reports of them from every module read alike.
constexpr const char* kPlugInSource = "public/libs/publiclib/plugins/PlugIn";
constexpr int kLoadLine = 68;
constexpr int kLoadFactoriesLine = 77;

}  // namespace

FactoryRegistration::FactoryRegistration(const FactoryRecord& record) : fRecord(record) {
    fRecord.fNext = gFactoryList;
    gFactoryList = &fRecord;
}

FactoryRegistration::~FactoryRegistration() {
    // Registrations end in the reverse of their construction, so this one is the head.
    if (gFactoryList == &fRecord) gFactoryList = fRecord.fNext;
}

bool PlugIn::Load(ISession* theSession) {
    VX_ASSERT_AT(theSession != nullptr, "PlugIn::Load - theSession != nil", kPlugInSource, kLoadLine);
    return true;
}

bool PlugIn::Shutdown() { return true; }

bool PlugIn::CanUnload() { return false; }

bool PlugIn::IsCompatible() { return true; }

void PlugIn::StartupComplete() {}

VXPluginID PlugIn::GetPluginID(VXPluginID* out) const {
    if (out) *out = fPluginID;
    return fPluginID;
}

void PlugIn::SetPluginID(VXPluginID id) { fPluginID = id; }

VXFile PlugIn::GetResourceFile() const {
    WResourceAccess access(GetGlobalResourceFileInfo());
    return access.GetResourceFile();
}

void PlugIn::LoadFactories(VXPluginID plugin, ISession* theSession) {
    VX_ASSERT_AT(theSession != nullptr, "PlugIn::LoadFactories - theSession != nil", kPlugInSource,
                 kLoadFactoriesLine);
    InterfacePtr<IFactoryRegistry> registry(GetExecutionContextSession(), IID_IFACTORYREGISTRY);
    if (!registry) return;
    for (const FactoryRecord* r = gFactoryList; r; r = r->fNext) {
        const VXFactoryProcs& f = r->fProcs;
        registry->RegisterImplementation(plugin, r->fImplementationID, f.create, f.destroy, f.size,
                                         f.readWrite, f.secondStream, f.reserved);
    }
}

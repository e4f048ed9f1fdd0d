// The module's entry: the load step, the registration of every implementation, the plug-in object
// and GetPlugIn. Everything here is initialised in the order it is defined, so it stays in one
// file.

#include "plugin/TQPlugInYV.h"
#include "plugin/TQRegistrations.h"
#include "plugin/TQThreadAttributeCacheHook.h"
#include "shaping/TQShapingServices.h"
#include "utils/TQScriptAttributeServices.h"
#include "publiclib/files/WResourceAccess.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

// The attach step: the module's own file becomes the plug-in's resource file. It may run before
// the dynamic initialisers below; the resource-file record is made on its first use, so nothing
// constructs it again afterwards.
__attribute__((constructor)) void TQModuleAttach() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&TQModuleAttach), &info) || !info.dli_fname) return;
    std::string path = info.dli_fname;
    if (char* resolved = realpath(info.dli_fname, nullptr)) {
        path = resolved;
        std::free(resolved);
    }
    WResourceAccess::SetResourceFile(VXFile(path));
}

// Registrations in initialisation order; the list they build runs the other way round.
FactoryRegistration gRow01(TQTableMasterCache_Registration());
FactoryRegistration gRow02(ParagraphComposer_J_Registration());
FactoryRegistration gRow03(TQJComposerService_Registration());
FactoryRegistration gRow04(SinglelineComposer_J_Registration());
FactoryRegistration gRow05(TQJSinglelineService_Registration());
FactoryRegistration gRow06(ParagraphComposer_Qelto_Registration());
FactoryRegistration gRow07(TQQeltoComposerService_Registration());
FactoryRegistration gRow08(SinglelineComposer_Qelto_Registration());
FactoryRegistration gRow09(TQQeltoSinglelineService_Registration());
FactoryRegistration gRow10(ParagraphComposerImpl_Registration());
FactoryRegistration gRow11(TQComposerService_Registration());
FactoryRegistration gRow12(SinglelineComposer_Registration());
FactoryRegistration gRow13(TQSinglelineService_Registration());

TQPlugInYV gTQPlugIn;

FactoryRegistration gRow14(TQCloseDocResponder_Registration());
FactoryRegistration gRow15(TQNewStoryRespService_Registration());
FactoryRegistration gRow16(TQNewStoryResponder_Registration());
FactoryRegistration gRow17(TQPhase2Conversion_Registration());
FactoryRegistration gRow18(TQStartupShutdown_Registration());
FactoryRegistration gRow19(TQTableAttrStrand_Registration());
FactoryRegistration gRow20(TQTableStrand_Registration());
FactoryRegistration gRow21(TQTable_PastePiece_Registration());
FactoryRegistration gRow22(CompositionUtils_Registration());
FactoryRegistration gRow23(BNTextAdornmentData_Registration());

// The thread-local key of the attribute-accessor cache lives from load to unload.
struct ThreadAttributeCacheKey {
    ThreadAttributeCacheKey() { TQAllocThreadAttributeCacheKey(); }
    ~ThreadAttributeCacheKey() { TQReleaseThreadAttributeCacheKey(); }
};
ThreadAttributeCacheKey gThreadAttributeCacheKey;

// The settings reach the shaping layer and the host's text services through installed entries.
const bool gShapingServices = (TQInstallShapingServices(), true);
const bool gScriptAttributeServices = (TQInstallScriptAttributeServices(), true);

}  // namespace

TQPlugInYV& GetTQPlugIn() { return gTQPlugIn; }

extern "C" __attribute__((visibility("default"))) IPlugIn* GetPlugIn() { return &gTQPlugIn; }

/*
 * Ties each composer service to the composer class it stands for, and finds composers through the
 * session's service registry. A service supplies the name and the default flag, while ComposerOf
 * supplies the class to build. ListComposers joins the two into entries, and both CreateComposer
 * and DefaultComposerName search a list made afresh on each call, so they follow what the registry
 * offers at that moment.
 */
#include "layout/Composers.h"

#include "IQ8ServiceProvider.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "VXImplementationIDs.h"
#include "VXObjectModel.h"
#include "VXServiceIDs.h"
#include "core/ObjectModel.h"

namespace host {
namespace {

ClassDefinition kServiceClasses[] = {
    {kTQComposerServiceBoss, "kTQComposerServiceBoss", {{IID_IQ8SERVICEPROVIDER, kTQComposerServiceImpl}}},
    {kTQJComposerServiceBoss, "kTQJComposerServiceBoss", {{IID_IQ8SERVICEPROVIDER, kTQJComposerServiceImpl}}},
    {kTQQeltoComposerServiceBoss, "kTQQeltoComposerServiceBoss",
     {{IID_IQ8SERVICEPROVIDER, kTQQeltoComposerServiceImpl}}},
    {kTQSinglelineServiceBoss, "kTQSinglelineServiceBoss", {{IID_IQ8SERVICEPROVIDER, kTQSinglelineServiceImpl}}},
    {kTQJSinglelineServiceBoss, "kTQJSinglelineServiceBoss",
     {{IID_IQ8SERVICEPROVIDER, kTQJSinglelineServiceImpl}}},
    {kTQQeltoSinglelineServiceBoss, "kTQQeltoSinglelineServiceBoss",
     {{IID_IQ8SERVICEPROVIDER, kTQQeltoSinglelineServiceImpl}}},
};

// CreateComposer asks for IID_IPARAGRAPHCOMPOSER on these classes, so a new composer class needs
// that interface here.
ClassDefinition kComposerClasses[] = {
    {kTQComposerBoss, "kTQComposerBoss", {{IID_IPARAGRAPHCOMPOSER, kParagraphComposerImpl}}},
    {kTQJComposerBoss, "kTQJComposerBoss", {{IID_IPARAGRAPHCOMPOSER, kParagraphComposerJImpl}}},
    {kTQQeltoComposerBoss, "kTQQeltoComposerBoss", {{IID_IPARAGRAPHCOMPOSER, kParagraphComposerQeltoImpl}}},
    {kTQSinglelineComposerBoss, "kTQSinglelineComposerBoss", {{IID_IPARAGRAPHCOMPOSER, kSinglelineComposerImpl}}},
    {kTQJSinglelineComposerBoss, "kTQJSinglelineComposerBoss",
     {{IID_IPARAGRAPHCOMPOSER, kSinglelineComposerJImpl}}},
    {kTQQeltoSinglelineComposerBoss, "kTQQeltoSinglelineComposerBoss",
     {{IID_IPARAGRAPHCOMPOSER, kSinglelineComposerQeltoImpl}}},
};

// A service added here also needs a case in ComposerOf; without one it is still listed, but with
// class 0, and cannot be created by name.
ServiceProvision kProviders[] = {
    {kComposerService, kTQComposerServiceBoss},      {kComposerService, kTQJComposerServiceBoss},
    {kComposerService, kTQQeltoComposerServiceBoss}, {kComposerService, kTQSinglelineServiceBoss},
    {kComposerService, kTQJSinglelineServiceBoss},   {kComposerService, kTQQeltoSinglelineServiceBoss},
};

// Each service's composer.
VXClassID ComposerOf(VXClassID service) {
    switch (service) {
        case kTQComposerServiceBoss: return kTQComposerBoss;
        case kTQJComposerServiceBoss: return kTQJComposerBoss;
        case kTQQeltoComposerServiceBoss: return kTQQeltoComposerBoss;
        case kTQSinglelineServiceBoss: return kTQSinglelineComposerBoss;
        case kTQJSinglelineServiceBoss: return kTQJSinglelineComposerBoss;
        case kTQQeltoSinglelineServiceBoss: return kTQQeltoSinglelineComposerBoss;
        // Zero marks a service with no known composer; CreateComposer tests for it before building
        // anything.
        default: return 0;
    }
}

}  // namespace

std::vector<ComposerEntry> ListComposers() {
    std::vector<ComposerEntry> entries;
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
    // Without a registry the list is empty, so CreateComposer gives null and DefaultComposerName
    // an empty string.
    if (!registry) return entries;
    const int32_t n = registry->GetServiceProviderCount(kComposerService);
    for (int32_t i = 0; i < n; ++i) {
        InterfacePtr<IQ8ServiceProvider> service(static_cast<IQ8ServiceProvider*>(
            registry->QueryNthServiceProvider(kComposerService, i, IID_IQ8SERVICEPROVIDER)));
        if (!service) continue;  // the module that builds it is not loaded
        VXString name;
        service->GetName(&name);
        // The class is looked up with the registry index i, not the entry's position: once a
        // provider is skipped the two differ. If provider 0 is skipped, provider 1 becomes entry
        // 0.
        entries.push_back(ComposerEntry{name.UTF8(), service->IsDefaultServiceProvider() != 0,
                                        ComposerOf(registry->GetNthServiceProviderClassID(
                                            kComposerService, i))});
    }
    return entries;
}

IParagraphComposer* CreateComposer(const std::string& name) {
    // The first entry with both the name and a composer class wins; a match with class 0 does not
    // end the search, so a later service of the same name can still serve.
    for (const ComposerEntry& entry : ListComposers())
        if (entry.name == name && entry.composerClass)
            return static_cast<IParagraphComposer*>(CreateObject(
                entry.composerClass, IID_IPARAGRAPHCOMPOSER, GetObjectModelInstance()));
    return nullptr;
}

std::string DefaultComposerName() {
    // The first service that calls itself the default decides, even if its composer class is 0.
    for (const ComposerEntry& entry : ListComposers())
        if (entry.isDefault) return entry.name;
    return {};
}

}  // namespace host

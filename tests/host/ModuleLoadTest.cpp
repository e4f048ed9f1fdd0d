/*
 * Loads the module library into a fresh session and checks what it registers, which file it
 * reports for its resources, what its objects can still do after unloading, and how a failed load
 * is reported. The fixture's session exists before a test loads anything and ends after the test's
 * local module pointer, which unloads the module when it is reset or destroyed.
 */
#include "InterfacePtr.h"
#include "VXClassIDs.h"
#include "VXImplementationIDs.h"
#include "VXObjectModel.h"
#include "core/Session.h"
#include "plugins/Module.h"

#include "support/AssertionCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class ModuleLoad : public AssertionCapture {
protected:
    host::SessionScope fSession;
};

TEST_F(ModuleLoad, TheRegistryHoldsThe23ImplementationsInTheOrderReceived) {
    std::string error;
    auto module = host::Module::Load(TQ_MODULE_PATH, &error);
    ASSERT_TRUE(module) << error;
    // Whole vectors are compared, so an added, dropped or reordered id fails.
    std::vector<VXImplementationID> ids;
    for (const auto& entry : module->Implementations()) ids.push_back(entry->id);
    EXPECT_EQ(ids, (std::vector<VXImplementationID>{
                       0x2031, 0x2023, 0x202D, 0x201B, 0x201C, 0x2024, 0x202B, 0x201D,
                       0x202C, 0x2025, 0x2003, 0x2001, 0x2004, 0x2002, 0x2048, 0x2049,
                       0x2046, 0x2047, 0x2019, 0x201A, 0x2017, 0x2018, 0x2026}));
    EXPECT_EQ(host::ObjectModel::Instance().ImplementationName(0x2026), "TQTableMasterCache");
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(ModuleLoad, TheModulesResourceFileIsItsOwnLibrary) {
    auto module = host::Module::Load(TQ_MODULE_PATH);
    ASSERT_TRUE(module);
    // realpath makes the path absolute and resolves links, so the module has to report that same
    // resolved form. The buffer comes from malloc and is freed below.
    char* expected = realpath(TQ_MODULE_PATH, nullptr);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(module->GetPlugIn()->GetResourceFile().GetPath(), expected);
    std::free(expected);
}

TEST_F(ModuleLoad, ObjectsOfTheModuleOutliveItsUnloading) {
    auto module = host::Module::Load(TQ_MODULE_PATH);
    ASSERT_TRUE(module);
    ISession* session = GetExecutionContextSession();
    // The session's master-cache slot is made from the module's factory.
    InterfacePtr<IVXUnknown> cache(session, IID_ITQTABLEMASTERCACHE);
    ASSERT_TRUE(cache);
    EXPECT_TRUE(TakeAssertions().empty());

    module.reset();  // its factories are gone, its code stays for the cache
    EXPECT_EQ(host::ObjectModel::Instance().FindImplementation(kTQTableMasterCacheImpl), nullptr);
    // The cache still answers after the unload, and its boss is the session itself, which shows
    // that it is an interface of the session's object and not a separate one.
    EXPECT_EQ(InterfacePtr<IVXUnknown>(cache, IID_IBOSS).get(),
              InterfacePtr<IVXUnknown>(session, IID_IBOSS).get());
}

TEST_F(ModuleLoad, AMissingLibraryIsReported) {
    std::string error;
    EXPECT_FALSE(host::Module::Load("/no/such/libtq.so", &error));
    EXPECT_NE(error.find("/no/such/libtq.so"), std::string::npos);
}

}  // namespace

/*
 * Drives the plug-in object linked into this test executable through the calls a host makes and
 * checks what comes back. For the factory tests a session is put on the calling thread, and its
 * registry appends each registration to a static vector; LoadFactories fills that vector, and the
 * tests then compare its ids and procs or call the procs themselves. Use must therefore run before
 * LoadFactories, and SetUp empties the vector between tests. The other tests need no session and
 * look at the plug-in's id and answers, its global resource file and its thread-local key.
 */
#include "CVXUnknown.h"
#include "IFactoryRegistry.h"
#include "InterfacePtr.h"
#include "VXImplementationIDs.h"
#include "VXObjectModel.h"
#include "ZNThreading.h"
#include "core/HostImplementation.h"
#include "core/Session.h"
#include "plugin/TQPlugInYV.h"
#include "plugin/TQThreadAttributeCacheHook.h"
#include "publiclib/files/WResourceAccess.h"
#include "publiclib/plugins/PlugIn.h"
#include "support/AssertionCapture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern "C" IPlugIn* GetPlugIn();

namespace {

struct Registered {
    VXPluginID plugin;
    VXImplementationID id;
    VXFactoryProcs procs;
};

// A registry that records what it is handed, in order.
class RecordingRegistry final : public CVXUnknown<IFactoryRegistry> {
public:
    using CVXUnknown::CVXUnknown;
    bool RegisterImplementation(VXPluginID plugin, VXImplementationID id, VXCreateProc create,
                                VXDestroyProc destroy, VXSizeProc size, VXReadWriteProc readWrite,
                                VXStreamProc secondStream, VXReservedProc reserved) override {
        // Aggregate initialisation fills the members by position, so this brace order has to
        // follow the declarations of Registered and VXFactoryProcs. Null procs are stored as they
        // come, which lets a test check which ones are absent.
        sRecords.push_back({plugin, id, {create, destroy, size, readWrite, secondStream, reserved}});
        return true;
    }
    // Static because the object model creates the registry from its class definition and the tests
    // hold no pointer to that instance. The contents outlive a session, so they have to be cleared
    // before the next test.
    static inline std::vector<Registered> sRecords;
};

constexpr VXImplementationID kRecordingRegistryImpl = 0x7DF201;
constexpr VXClassID kRecordingSessionBoss = 0x7EF201;
constexpr VXClassID kSessionWithoutRegistryBoss = 0x7EF202;
// No test uses this object by name. The session class below reaches the registry through the id,
// so both must be given the same constant.
host::HostImplementation<RecordingRegistry> kRecordingRegistry{kRecordingRegistryImpl,
                                                                "RecordingRegistry"};
host::ClassDefinition kRecordingSession{kRecordingSessionBoss,
                                        "kRecordingSessionBoss",
                                        {{IID_ISESSION, kHostSessionImpl},
                                         {IID_IFACTORYREGISTRY, kRecordingRegistryImpl}}};
// The same session without IID_IFACTORYREGISTRY, for the case where there is nowhere to register.
host::ClassDefinition kSessionWithoutRegistry{kSessionWithoutRegistryBoss,
                                              "kSessionWithoutRegistryBoss",
                                              {{IID_ISESSION, kHostSessionImpl}}};

// A session of the given class as the calling thread's execution context, for one test.
class SessionFixture : public AssertionCapture {
protected:
    // The session is made first because the context is built from its pointer. A failed
    // ASSERT_TRUE leaves just this helper, not the test that called it.
    void Use(VXClassID sessionClass) {
        fSession.reset(static_cast<ISession*>(
            CreateObject(sessionClass, IID_ISESSION, GetObjectModelInstance())));
        ASSERT_TRUE(fSession);
        fContext.emplace(fSession.get());
    }
    void SetUp() override {
        AssertionCapture::SetUp();
        RecordingRegistry::sRecords.clear();
    }
    void TearDown() override {
        // The context was built on the session's raw pointer, so it goes before the session does.
        fContext.reset();
        fSession.reset();
        AssertionCapture::TearDown();
    }

    InterfacePtr<ISession> fSession;
    std::optional<host::ScopedExecutionContext> fContext;
};

// The order the registry receives the records in: the last initialised first.
const std::vector<VXImplementationID> kRegistrationOrder = {
    0x2031, 0x2023, 0x202D, 0x201B, 0x201C, 0x2024, 0x202B, 0x201D, 0x202C, 0x2025, 0x2003, 0x2001,
    0x2004, 0x2002, 0x2048, 0x2049, 0x2046, 0x2047, 0x2019, 0x201A, 0x2017, 0x2018, 0x2026};

using PlugInFactories = SessionFixture;

TEST_F(PlugInFactories, TheRegistryReceivesThe23RecordsLastInitialisedFirst) {
    Use(kRecordingSessionBoss);
    GetPlugIn()->LoadFactories(7, fSession.get());
    EXPECT_TRUE(TakeAssertions().empty());

    const auto& records = RecordingRegistry::sRecords;
    std::vector<VXImplementationID> ids;
    for (const Registered& r : records) ids.push_back(r.id);
    // Comparing whole vectors checks count, order and duplicates at once: a missing, repeated or
    // swapped record makes them differ.
    EXPECT_EQ(ids, kRegistrationOrder);
    for (const Registered& r : records) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(r.plugin, 7u);
        EXPECT_NE(r.procs.create, nullptr);
        EXPECT_NE(r.procs.destroy, nullptr);
        EXPECT_NE(r.procs.size, nullptr);
        // Comparing two booleans tests both directions: the record with this id must have the
        // proc, and a record with another id must not.
        EXPECT_EQ(r.procs.readWrite != nullptr, r.id == kTQTableStrandImpl);
        EXPECT_EQ(r.procs.secondStream != nullptr, r.id == kTQTableAttrStrandImpl);
        EXPECT_EQ(r.procs.reserved, nullptr);
    }
}

TEST_F(PlugInFactories, ANullSessionIsReportedAndLoadStillSucceeds) {
    Use(kRecordingSessionBoss);
    IPlugIn* plugIn = GetPlugIn();
    EXPECT_TRUE(plugIn->Load(nullptr));
    plugIn->LoadFactories(7, nullptr);

    auto asserted = TakeAssertions();
    // Fatal on a wrong count, because the lines below index both entries.
    ASSERT_EQ(asserted.size(), 2u);
    EXPECT_EQ(asserted[0].message, "PlugIn::Load - theSession != nil");
    EXPECT_EQ(asserted[0].file, "public/libs/publiclib/plugins/PlugIn");
    EXPECT_EQ(asserted[0].line, 68);
    EXPECT_EQ(asserted[1].message, "PlugIn::LoadFactories - theSession != nil");
    EXPECT_EQ(asserted[1].file, "public/libs/publiclib/plugins/PlugIn");
    EXPECT_EQ(asserted[1].line, 77);
    // The factories still go to the session of the calling thread.
    EXPECT_EQ(RecordingRegistry::sRecords.size(), 23u);

    // The earlier reports have already been taken, so an empty list here speaks for this call
    // alone.
    EXPECT_TRUE(plugIn->Load(fSession.get()));
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(PlugInFactories, WithoutARegistryNothingIsRegistered) {
    Use(kSessionWithoutRegistryBoss);
    GetPlugIn()->LoadFactories(7, fSession.get());
    // A null context now covers the fixture's one until the test ends. The session is still passed
    // as an argument, so an empty registry shows that the argument by itself registers nothing.
    host::ScopedExecutionContext noSession(nullptr);
    GetPlugIn()->LoadFactories(7, fSession.get());
    EXPECT_TRUE(RecordingRegistry::sRecords.empty());
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(PlugInFactories, EveryFactoryMakesAnObjectOnItsBossAndEndsNullSafely) {
    Use(kRecordingSessionBoss);
    GetPlugIn()->LoadFactories(7, fSession.get());
    IVXUnknown* boss = fSession->QueryInterface(IID_IBOSS);
    ASSERT_NE(boss, nullptr);
    for (const Registered& r : RecordingRegistry::sRecords) {
        SCOPED_TRACE(r.id);
        // Destroying null has to be harmless, and it is tried before any object of this factory
        // exists.
        r.procs.destroy(nullptr);
        IVXUnknown* object = r.procs.create(boss);
        ASSERT_NE(object, nullptr);
        EXPECT_GE(r.procs.size(), sizeof(CVXUnknown<IVXUnknown>));
        // The new object must answer a query for its boss with the very pointer given to create.
        InterfacePtr<IVXUnknown> itsBoss(object, IID_IBOSS);
        EXPECT_EQ(itsBoss.get(), boss);
        r.procs.destroy(object);
    }
    boss->Release();
    // Every class is built: none says it is missing when it is made.
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
}

TEST(PlugInObject, KeepsItsIdAndAnswersTheHostsQuestions) {
    IPlugIn* plugIn = GetPlugIn();
    EXPECT_EQ(plugIn, &GetTQPlugIn());
    // GetPlugIn returns one shared object, so the id 42 stays set after this test. The factory
    // tests do not depend on it, as they pass their own id, 7, to LoadFactories.
    plugIn->SetPluginID(42);
    VXPluginID out = 0;
    // The id comes back both as the result and through the pointer; null is accepted when the
    // caller wants just the result.
    EXPECT_EQ(plugIn->GetPluginID(&out), 42u);
    EXPECT_EQ(out, 42u);
    EXPECT_EQ(plugIn->GetPluginID(nullptr), 42u);
    EXPECT_TRUE(plugIn->Shutdown());
    EXPECT_FALSE(plugIn->CanUnload());
    EXPECT_TRUE(plugIn->IsCompatible());
    plugIn->StartupComplete();
}

TEST(ResourceFile, IsTheFileTheModuleWasLoadedFrom) {
    // Linked into this test, the module's code lives in the test executable.
    char* self = realpath("/proc/self/exe", nullptr);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(GetPlugIn()->GetResourceFile().GetPath(), self);
    std::free(self);
}

using ResourceFileReplacement = AssertionCapture;

TEST_F(ResourceFileReplacement, AnOpenOneIsReportedAndReplacedAllTheSame) {
    // The resource file is global to the process, so a copy is kept to put back at the end;
    // otherwise later tests would see the replaced path.
    const VXFile original = GetPlugIn()->GetResourceFile();
    WResourceAccess access(GetGlobalResourceFileInfo());
    access.Open();
    WResourceAccess::SetResourceFile(VXFile("/elsewhere/resources"));
    auto asserted = TakeAssertions();
    ASSERT_EQ(asserted.size(), 1u);
    EXPECT_EQ(asserted[0].message,
              "SetResourceFile: Cannot set a  global resource file; The current one is in use/open");
    EXPECT_EQ(asserted[0].file, "public/libs/publiclib/files/WResourceAccess");
    EXPECT_EQ(asserted[0].line, 53);
    EXPECT_EQ(GetPlugIn()->GetResourceFile().GetPath(), "/elsewhere/resources");
    EXPECT_FALSE(access.IsOpen());

    WResourceAccess::SetResourceFile(original);  // closed now: no report
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST(ThreadAttributeCacheKey, IsAllocatedWhenTheModuleLoads) {
    std::uint32_t key = TQThreadAttributeCacheKey();
    ASSERT_NE(key, 0u);
    EXPECT_TRUE(ZNThreading::PublicThreadLocalSmartPointerSet(key, boost::make_shared<int>(5)));
    EXPECT_TRUE(ZNThreading::PublicThreadLocalSmartPointerGet(key));
    // Setting an empty pointer clears the slot, so the shared int does not stay behind in this
    // thread.
    EXPECT_TRUE(ZNThreading::PublicThreadLocalSmartPointerSet(key, {}));
}

}  // namespace

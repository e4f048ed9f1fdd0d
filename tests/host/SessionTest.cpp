/*
 * Exercises the host's object model through its public calls: the session, purge callbacks,
 * preferences, the utilities class, service providers and database objects. Tests that need a
 * session open a host::SessionScope first, since the session's services are reached by asking the
 * current session for an interface. Objects at namespace scope set up a small test implementation
 * and two provider classes, which the utilities and service tests then look up by ID. The purge
 * callbacks report through one shared list.
 */
#include "CVXUnknown.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IFactoryRegistry.h"
#include "IPurgeService.h"
#include "IServiceRegistry.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "VXClassIDs.h"
#include "VXObjectModel.h"
#include "VXPreferences.h"
#include "ZNThreading.h"
#include "core/DataBase.h"
#include "core/HostImplementation.h"
#include "core/Session.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Session, OnePerProcessSharedByAllThreads) {
    EXPECT_EQ(GetExecutionContextSession(), nullptr);
    {
        host::SessionScope scope;
        ISession* session = GetExecutionContextSession();
        ASSERT_NE(session, nullptr);
        // Starting again while a session runs hands back the running one.
        EXPECT_EQ(host::StartSession(), session);
        ISession* seen = nullptr;
        bool otherIsMain = true;
        // The lambda writes both locals by reference, so join() must come before the checks. Their
        // initial values are the failing ones, so a thread that wrote nothing would not pass.
        std::thread([&] {
            seen = GetExecutionContextSession();
            otherIsMain = ZNThreading::IsMainThreadDomain();
        }).join();
        EXPECT_EQ(seen, session);
        EXPECT_FALSE(otherIsMain);
        EXPECT_TRUE(ZNThreading::IsMainThreadDomain());

        InterfacePtr<ISession> itself(session, IID_ISESSION);
        EXPECT_EQ(itself.get(), session);
        EXPECT_TRUE(InterfacePtr<IFactoryRegistry>(session, IID_IFACTORYREGISTRY));
        EXPECT_TRUE(InterfacePtr<IPurgeService>(session, IID_IPURGESERVICE));
        {
            // Hides the session for this block only; the check after the block shows the same
            // pointer is back, so the session itself did not end.
            host::ScopedExecutionContext none(nullptr);
            EXPECT_EQ(GetExecutionContextSession(), nullptr);
        }
        EXPECT_EQ(GetExecutionContextSession(), session);
    }
    EXPECT_EQ(GetExecutionContextSession(), nullptr);
}

// Outlives each test, so it is cleared before every purge whose calls are compared.
std::vector<std::string> gCalls;

// The context must point to a live std::string, the label: "high" at level 2 is logged as
// "high:2".
void Callback(std::int32_t level, void* context) {
    gCalls.push_back(*static_cast<std::string*>(context) + ":" + std::to_string(level));
}

// Removes its own registration while the purge is still going through the callbacks. It finds the
// service through the current session, so it can only run while there is one.
void SelfRemovingCallback(std::int32_t, void* context) {
    gCalls.push_back("self");
    InterfacePtr<IPurgeService> service(GetExecutionContextSession(), IID_IPURGESERVICE);
    service->UnregisterPurgeCallback(&SelfRemovingCallback, context);
}

TEST(PurgeService, CallsEachRegistrationByPriorityUntilItIsRemoved) {
    host::SessionScope scope;
    InterfacePtr<IPurgeService> service(GetExecutionContextSession(), IID_IPURGESERVICE);
    ASSERT_TRUE(service);
    std::string low = "low", high = "high";
    service->RegisterPurgeCallback(&Callback, &low, 1);
    service->RegisterPurgeCallback(&Callback, &high, 5);
    service->RegisterPurgeCallback(&SelfRemovingCallback, nullptr, 3);
    // With priority 9 it would come first if it were kept.
    service->RegisterPurgeCallback(nullptr, &low, 9);  // ignored

    gCalls.clear();
    host::PurgeMemory(2);
    // Order follows priority 5, 3, 1 and not registration. "low" still runs after "self" has
    // removed itself, so removal during the walk skips nobody.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"high:2", "self", "low:2"}));

    // Function and context together pick the registration: "low" uses the same function and stays.
    service->UnregisterPurgeCallback(&Callback, &high);
    service->UnregisterPurgeCallback(&Callback, &high);  // not there any more: nothing
    gCalls.clear();
    host::PurgeMemory(0);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"low:0"}));
}

TEST(Preferences, DocumentFirstThenSession) {
    host::SessionScope scope;
    host::DataBase db;
    InterfacePtr<IDocument> document(db.Instantiate(db.GetRootUID(), IID_IDOCUMENT));
    ASSERT_TRUE(document);
    EXPECT_EQ(GetDataBase(document), &db);

    InterfacePtr<IComposePreference> fromDocument(QueryPreferences(IID_ICOMPOSEPREFERENCE, document));
    InterfacePtr<IComposePreference> fromSession(QuerySessionPreferences(IID_ICOMPOSEPREFERENCE));
    ASSERT_TRUE(fromDocument);
    ASSERT_TRUE(fromSession);
    EXPECT_NE(fromDocument.get(), fromSession.get());
    EXPECT_EQ(fromDocument->GetValue(), 0);
    fromDocument->SetValue(1);
    // A fresh query reads the 1 set above, so the value lives in the document's object; the
    // session's stays 0.
    InterfacePtr<IComposePreference> again(QueryPreferences(IID_ICOMPOSEPREFERENCE, document));
    EXPECT_EQ(again->GetValue(), 1);
    EXPECT_EQ(fromSession->GetValue(), 0);

    // An object of no document, or none at all, reads the session's.
    InterfacePtr<ISession> transient(GetExecutionContextSession(), IID_ISESSION);
    // The session object belongs to no database, which is what sends the lookup below to the
    // session's preferences.
    EXPECT_EQ(GetDataBase(transient), nullptr);
    InterfacePtr<IVXUnknown> forTransient(QueryPreferences(IID_ICOMPOSEPREFERENCE, transient));
    EXPECT_EQ(forTransient.get(), fromSession.get());
    InterfacePtr<IVXUnknown> forNull(QueryPreferences(IID_ICOMPOSEPREFERENCE, nullptr));
    EXPECT_EQ(forNull.get(), fromSession.get());
    EXPECT_EQ(QueryPreferences(0x7FFFFF, document), nullptr);
}

// No SessionScope here, so there is no session to fall back on and no utilities object to ask.
TEST(Preferences, WithoutASessionOnlyTheDocumentAnswers) {
    host::DataBase db;
    InterfacePtr<IDocument> document(db.Instantiate(db.GetRootUID(), IID_IDOCUMENT));
    EXPECT_EQ(QuerySessionPreferences(IID_ICOMPOSEPREFERENCE), nullptr);
    EXPECT_TRUE(InterfacePtr<IVXUnknown>(QueryPreferences(IID_ICOMPOSEPREFERENCE, document)));
    EXPECT_EQ(UtilsBoss::QueryUtils(IID_ICOMPOSEPREFERENCE), nullptr);
}

constexpr VXInterfaceID IID_ITESTUTILS = 0x7FF101;
host::HostImplementation<CVXUnknown<IVXUnknown>> kTestUtilsImpl{0x7DF101, "TestUtils"};
// Ties the interface to implementation 0x7DF101 on kUtilsBoss. Objects in one source file are
// constructed in the order written, so the implementation exists first.
host::InterfaceAddition kTestUtils{kUtilsBoss, IID_ITESTUTILS, 0x7DF101};

TEST(UtilsBoss, AnswersTheInterfacesAddedToTheUtilitiesClass) {
    host::SessionScope scope;
    InterfacePtr<IVXUnknown> utils(UtilsBoss::QueryUtils(IID_ITESTUTILS));
    EXPECT_TRUE(utils);
    InterfacePtr<IVXUnknown> same(UtilsBoss::QueryUtils(IID_ITESTUTILS));
    EXPECT_EQ(utils.get(), same.get());
    EXPECT_EQ(UtilsBoss::QueryUtils(0x7FFFFF), nullptr);
}

constexpr VXServiceID kTestService = 0x7FF201;
constexpr VXClassID kFirstProvider = 0x7EF201;
constexpr VXClassID kSecondProvider = 0x7EF202;
host::ClassDefinition kFirstProviderClass{kFirstProvider, "kFirstProvider", {{IID_ITESTUTILS, 0x7DF101}}};
// Has no interfaces listed, yet still counts as a provider.
host::ClassDefinition kSecondProviderClass{kSecondProvider, "kSecondProvider", {}};
host::ServiceProvision kFirstProvides{kTestService, kFirstProvider};
host::ServiceProvision kSecondProvides{kTestService, kSecondProvider};

TEST(ServiceRegistry, ListsTheProvidersOfAServiceInOrderAndKeepsOneBossEach) {
    host::SessionScope scope;
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
    ASSERT_TRUE(registry);
    EXPECT_EQ(registry->GetServiceProviderCount(kTestService), 2);
    EXPECT_EQ(registry->GetNthServiceProviderClassID(kTestService, 0), kFirstProvider);
    EXPECT_EQ(registry->GetNthServiceProviderClassID(kTestService, 1), kSecondProvider);
    // An index equal to the count and a negative one both give class ID 0.
    EXPECT_EQ(registry->GetNthServiceProviderClassID(kTestService, 2), 0u);
    EXPECT_EQ(registry->GetNthServiceProviderClassID(kTestService, -1), 0u);
    EXPECT_EQ(registry->GetServiceProviderCount(0x7FFFFF), 0);

    InterfacePtr<IVXUnknown> first(registry->QueryNthServiceProvider(kTestService, 0, IID_ITESTUTILS));
    InterfacePtr<IVXUnknown> again(registry->QueryNthServiceProvider(kTestService, 0, IID_ITESTUTILS));
    EXPECT_TRUE(first);
    EXPECT_EQ(first.get(), again.get());
    // Null because the second provider lacks the interface; the next line is null because index 2
    // is past the end.
    EXPECT_EQ(registry->QueryNthServiceProvider(kTestService, 1, IID_ITESTUTILS), nullptr);
    EXPECT_EQ(registry->QueryNthServiceProvider(kTestService, 2, IID_IBOSS), nullptr);
}

TEST(DataBase, CreatesPersistentObjectsWithTheirOwnUids) {
    host::DataBase db;
    InterfacePtr<IPersistent> a(CreateObject(&db, kDocumentBoss, IID_IPERSISTENT));
    InterfacePtr<IPersistent> b(CreateObject(&db, kDocumentBoss, IID_IPERSISTENT));
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(a->GetDataBase(), &db);
    EXPECT_EQ(GetUIDRef(a), UIDRef(&db, a->GetUID()));
    EXPECT_TRUE(GetUIDRef(nullptr).IsNull());
    EXPECT_NE(a->GetUID(), b->GetUID());
    // The root UID is already taken in a new database, so created objects get others.
    EXPECT_NE(a->GetUID(), db.GetRootUID());
    InterfacePtr<IPersistent> found(db.Instantiate(b->GetUID(), IID_IPERSISTENT));
    // Looking up the UID while b is held gives the same object, not a second copy.
    EXPECT_EQ(found.get(), b.get());
    // An unknown UID, a missing database and an unknown class each give null.
    EXPECT_EQ(db.Instantiate(0x7FFF, IID_IPERSISTENT), nullptr);
    EXPECT_EQ(CreateObject(nullptr, kDocumentBoss, IID_IPERSISTENT), nullptr);
    EXPECT_EQ(CreateObject(&db, 0x7EFFFF, IID_IPERSISTENT), nullptr);
}

}  // namespace

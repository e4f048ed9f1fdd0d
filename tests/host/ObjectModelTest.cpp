#include "CVXUnknown.h"
#include "IDataBase.h"
#include "InterfacePtr.h"
#include "VXObjectModel.h"
#include "core/Boss.h"
#include "core/HostImplementation.h"

#include "support/AssertionCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A boss stand-in that counts references and answers one interface id.
class CountingBoss final : public IVXUnknown {
public:
    IVXUnknown* QueryInterface(VXInterfaceID iid) override {
        // Logged before the test of the id, so refused requests are recorded too and an empty list
        // proves that the boss was not asked.
        asked.push_back(iid);
        if (iid != kAnswered) return nullptr;
        AddRef();
        return this;
    }
    void AddRef() override { ++refs; }
    // The count falls without deleting anything, which lets a test keep this boss on the stack.
    void Release() override { --refs; }

    static constexpr VXInterfaceID kAnswered = 0x1234;
    // Starts at one for the test's own reference, so the counts checked below include it.
    int refs = 1;
    std::vector<VXInterfaceID> asked;
};

TEST(CVXUnknown, Interface306ReturnsTheBossWithAReferenceAndOthersAreForwarded) {
    CountingBoss boss;
    CVXUnknown<IVXUnknown> impl(&boss);

    EXPECT_EQ(impl.QueryInterface(IID_IBOSS), &boss);
    EXPECT_EQ(boss.refs, 2);
    EXPECT_TRUE(boss.asked.empty());  // answered without asking the boss

    EXPECT_EQ(impl.QueryInterface(CountingBoss::kAnswered), &boss);
    // A refused request adds no reference. The count goes from 1 to 2 for IID_IBOSS, to 3 for
    // kAnswered, stays at 3 here, then reaches 4 with AddRef and 2 after two releases.
    EXPECT_EQ(impl.QueryInterface(0x9999), nullptr);
    EXPECT_EQ(boss.asked, (std::vector<VXInterfaceID>{CountingBoss::kAnswered, 0x9999}));
    EXPECT_EQ(boss.refs, 3);

    impl.AddRef();
    EXPECT_EQ(boss.refs, 4);
    impl.Release();
    impl.Release();
    EXPECT_EQ(boss.refs, 2);
}

TEST(CVXUnknown, WithoutABossEverythingIsSafe) {
    // With a null boss there is nothing to forward to, so queries give null and AddRef and Release
    // must return without touching it.
    CVXUnknown<IVXUnknown> impl(nullptr);
    EXPECT_EQ(impl.QueryInterface(IID_IBOSS), nullptr);
    EXPECT_EQ(impl.QueryInterface(CountingBoss::kAnswered), nullptr);
    impl.AddRef();
    impl.Release();
}

// Two host implementations of a test class; they log when they are made and end.
constexpr VXInterfaceID IID_ITESTA = 0x7FF001;
constexpr VXInterfaceID IID_ITESTB = 0x7FF002;
constexpr VXInterfaceID IID_IUNBUILT = 0x7FF003;
constexpr VXImplementationID kTestAImpl = 0x7DF001;
constexpr VXImplementationID kTestBImpl = 0x7DF002;
constexpr VXImplementationID kNoSuchImpl = 0x7DF0FF;
constexpr VXClassID kTestBoss = 0x7EF001;

std::vector<std::string> gLog;

class TestA final : public CVXUnknown<IVXUnknown> {
public:
    explicit TestA(IVXUnknown* boss) : CVXUnknown(boss) { gLog.push_back("make A"); }
    ~TestA() override { gLog.push_back("end A"); }
};

// B needs A: it takes A from its boss when it is made and asks for it again when it ends.
class TestB final : public CVXUnknown<IVXUnknown> {
public:
    explicit TestB(IVXUnknown* boss) : CVXUnknown(boss) {
        gLog.push_back("make B");
        // Asking here makes A while B is still being constructed, so A is finished before B
        // although B was started first.
        InterfacePtr<IVXUnknown> a(GetBoss(), IID_ITESTA);
        EXPECT_TRUE(a);
    }
    ~TestB() override {
        // The query runs while the boss is being taken apart, and the logged text tells whether A
        // could still be reached then.
        InterfacePtr<IVXUnknown> a(GetBoss(), IID_ITESTA);
        gLog.push_back(a ? "end B (A still there)" : "end B (A gone)");
    }
};

host::HostImplementation<TestA> kTestA{kTestAImpl, "TestA"};
host::HostImplementation<TestB> kTestB{kTestBImpl, "TestB"};
// B is listed before A, so the table order cannot explain the ending order that the test expects.
// The third entry names an implementation without a factory, to show that the class still works
// for its other interfaces.
host::ClassDefinition kTestClass{kTestBoss,
                                 "kTestBoss",
                                 {{IID_ITESTB, kTestBImpl},
                                  {IID_ITESTA, kTestAImpl},
                                  {IID_IUNBUILT, kNoSuchImpl}}};

TEST(Boss, MakesImplementationsOnFirstUseAndEndsThemLastFinishedFirst) {
    gLog.clear();
    IVXUnknown* b = CreateObject(kTestBoss, IID_ITESTB, GetObjectModelInstance());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"make B", "make A"}));

    IVXUnknown* boss = b->QueryInterface(IID_IBOSS);
    ASSERT_NE(boss, nullptr);
    // The boss is an object of its own, apart from the implementation that CreateObject returned.
    EXPECT_NE(boss, b);
    {
        InterfacePtr<IVXUnknown> a(boss, IID_ITESTA);
        InterfacePtr<IVXUnknown> again(b, IID_ITESTB);
        EXPECT_EQ(again.get(), b);  // made once
        EXPECT_TRUE(a);
        EXPECT_EQ(InterfacePtr<IVXUnknown>(a, IID_IBOSS).get(), boss);
    }
    EXPECT_EQ(boss->QueryInterface(0x7FFFFF), nullptr);
    EXPECT_EQ(boss->QueryInterface(IID_IUNBUILT), nullptr);  // its factory is not registered
    EXPECT_EQ(gLog.size(), 2u);

    // Two references are open here, one from CreateObject and one from the IID_IBOSS query. Those
    // of the inner scope were given back at its brace, so the next Release ends the object.
    boss->Release();
    b->Release();  // the last reference
    // A was finished inside B's making, so B ends first and still reaches A.
    EXPECT_EQ(gLog, (std::vector<std::string>{"make B", "make A", "end B (A still there)", "end A"}));
}

TEST(Boss, UnknownClassMakesNothing) {
    EXPECT_EQ(CreateObject(0x7EFFFF, IID_ITESTA, GetObjectModelInstance()), nullptr);
    EXPECT_EQ(CreateObject(kTestBoss, IID_ITESTA, nullptr), nullptr);
}

// Gives the registry a create function that is not null, so the first refusal below can only come
// from the id, which kTestA already holds.
IVXUnknown* CreateNothing(IVXUnknown*) { return nullptr; }

using FactoryRegistry = AssertionCapture;

TEST_F(FactoryRegistry, RefusesATakenIdAndAMissingCreateFunction) {
    host::ObjectModel& model = host::ObjectModel::Instance();
    EXPECT_FALSE(model.RegisterImplementation(host::kHostPlugInID, kTestAImpl, {&CreateNothing}));
    EXPECT_FALSE(model.RegisterImplementation(host::kHostPlugInID, 0x7DF0A0, {}));
    // Each refused call leaves one assertion record, in call order, and the refused id stays
    // unknown to the model.
    auto records = TakeAssertions();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].message, "FactoryRegistry: implementation 0x7DF001 is registered already");
    EXPECT_EQ(records[1].message, "FactoryRegistry: no create function for implementation 0x7DF0A0");
    EXPECT_EQ(model.FindImplementation(0x7DF0A0), nullptr);
}

TEST_F(FactoryRegistry, ForgetsAPlugInsFactoriesAndCountsItsLiveObjects) {
    host::ObjectModel& model = host::ObjectModel::Instance();
    constexpr VXPluginID kPlugIn = 0x51;
    constexpr VXImplementationID kImpl = 0x7DF0B0;
    constexpr VXClassID kClass = 0x7EF0B0;
    // The delete function casts back to the type that the create function made, so the two have to
    // be changed together.
    ASSERT_TRUE(model.RegisterImplementation(
        kPlugIn, kImpl,
        {[](IVXUnknown* boss) -> IVXUnknown* { return new CVXUnknown<IVXUnknown>(boss); },
         [](IVXUnknown* object) { delete static_cast<CVXUnknown<IVXUnknown>*>(object); }}));
    model.DefineClass({kClass, "kClass", {{IID_ITESTA, kImpl}}});

    IVXUnknown* object = CreateObject(kClass, IID_ITESTA, GetObjectModelInstance());
    ASSERT_NE(object, nullptr);
    // The return value counts the objects still alive from the removed factories, here the one
    // held in `object`.
    EXPECT_EQ(model.UnregisterPlugIn(kPlugIn), 1);
    EXPECT_EQ(model.FindImplementation(kImpl), nullptr);
    // The class definition is still there, but its implementation has no factory any more, so
    // nothing is made.
    EXPECT_EQ(CreateObject(kClass, IID_ITESTA, GetObjectModelInstance()), nullptr);
    object->Release();  // still ends through the forgotten factory
}

TEST(ObjectModel, InterfacesAddedBeforeTheDefinitionAreKept) {
    host::ObjectModel& model = host::ObjectModel::Instance();
    constexpr VXClassID kClass = 0x7EF0C0;
    // The class is not defined yet, so the model has to keep this entry until the definition
    // arrives. The merged list then holds the definition's own interfaces first and the earlier
    // addition after them.
    model.AddInterface(kClass, {IID_ITESTB, kTestBImpl});
    model.DefineClass({kClass, "kLateClass", {{IID_ITESTA, kTestAImpl}}});
    host::ClassInfo info;
    ASSERT_TRUE(model.FindClass(kClass, &info));
    EXPECT_EQ(info.name, "kLateClass");
    ASSERT_EQ(info.interfaces.size(), 2u);
    EXPECT_EQ(info.interfaces[0].iid, IID_ITESTA);
    EXPECT_EQ(info.interfaces[1].iid, IID_ITESTB);
}

}  // namespace

// Start-up and shut-down services run after a module loads and before it unloads; signals reach
// every responder of their service.

#include "CVXUnknown.h"
#include "IStartupShutdownService.h"
#include "InterfacePtr.h"
#include "VXServiceIDs.h"
#include "core/HostImplementation.h"
#include "core/Session.h"
#include "layout/Document.h"
#include "layout/Lifecycle.h"
#include "plugins/Module.h"

#include "support/AssertionCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both recording classes append here, and the tests compare the whole vector, so a repeated, extra
// or reordered event fails as well as an absent one.
std::vector<std::string> gEvents;

class RecordingService final : public CVXUnknown<IStartupShutdownService> {
public:
    using CVXUnknown::CVXUnknown;
    void Startup() override { gEvents.push_back("startup"); }
    void Shutdown() override { gEvents.push_back("shutdown"); }
};

class RecordingResponder final : public CVXUnknown<IResponder> {
public:
    using CVXUnknown::CVXUnknown;
    // One class answers both signals, so the interface that the signal offers decides the text. A
    // signal with neither interface is logged as "other", which no expected list contains.
    void Respond(ISignalManager* signal) override {
        InterfacePtr<INewStorySignal> story(signal, IID_INEWSTORYSIGNAL);
        InterfacePtr<IDocumentSignal> document(signal, IID_IDOCUMENTSIGNAL);
        // A closed document's database still answers its root object.
        InterfacePtr<IVXUnknown> root(document ? document->GetDocument().GetDataBase()->Instantiate(1, IID_IBOSS) : nullptr);
        gEvents.push_back(story ? "story " + std::to_string(story->GetStory().GetUID())
                                : document ? std::string(root ? "closed, root alive" : "closed, no root") : "other");
    }
};

constexpr VXClassID kServiceBoss = 0x7EF301;
constexpr VXClassID kResponderBoss = 0x7EF302;
host::HostImplementation<RecordingService> kService{0x7DF301, "RecordingService"};
host::HostImplementation<RecordingResponder> kResponder{0x7DF302, "RecordingResponder"};
host::ClassDefinition kServiceClass{kServiceBoss, "kRecordingServiceBoss", {{IID_ISTARTUPSHUTDOWN, 0x7DF301}}};
host::ClassDefinition kResponderClass{kResponderBoss, "kRecordingResponderBoss", {{IID_IRESPONDER, 0x7DF302}}};
// The responder boss is entered under two services, so a new story and a closed document both end
// in RecordingResponder::Respond.
host::ServiceProvision kProvides[] = {{kStartupShutdownService, kServiceBoss},
                                      {kNewStoryResponderService, kResponderBoss},
                                      {kCloseDocResponderService, kResponderBoss}};

class Lifecycle : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        gEvents.clear();
    }
    // As a member, the session starts before SetUp runs, so clearing the log there also drops
    // anything logged during the session's start.
    host::SessionScope fSession;
};

}  // namespace

TEST_F(Lifecycle, ServicesStartAfterLoadingAndShutDownBeforeUnloading) {
    auto module = host::Module::Load(TQ_MODULE_PATH);
    ASSERT_TRUE(module);
    EXPECT_EQ(gEvents, std::vector<std::string>{"startup"});
    // Giving up the module unloads it, and "shutdown" has to be in the log by the time reset
    // returns.
    module.reset();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"startup", "shutdown"}));
}

TEST_F(Lifecycle, NewStoriesAndClosedDocumentsAreSignalled) {
    VXUID uid = 0;
    {
        // The inner scope closes the document at its brace, so the closing signal is logged before
        // the check. The uid is copied out because the story cannot be asked for it afterwards.
        host::Document document;
        uid = document.NewStory().GetUID();
    }
    EXPECT_EQ(gEvents, (std::vector<std::string>{"story " + std::to_string(uid), "closed, root alive"}));
}

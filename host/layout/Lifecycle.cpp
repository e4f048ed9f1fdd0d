/*
 * Carries signals and service calls from the host to the registered providers, and runs and logs
 * commands. Both kinds of call go through ForEachProvider, which walks the session's service
 * registry and calls each provider in turn before it returns. A command is a boss whose item list
 * and class data are filled in by the caller before ProcessCommand runs it; the command reads them
 * back through its own interfaces. The log is shared state under one lock, filled by
 * ProcessCommand and emptied by TakeCommandLog.
 */
#include "layout/Lifecycle.h"

#include "CVXUnknown.h"
#include "IComposeScanner.h"
#include "IQ8ServiceProvider.h"
#include "IServiceRegistry.h"
#include "IStartupShutdownService.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "VXImplementationIDs.h"
#include "VXObjectModel.h"
#include "VXServiceIDs.h"
#include "core/Boss.h"
#include "core/HostImplementation.h"
#include "core/ObjectModel.h"
#include "layout/Document.h"

#include <mutex>

namespace host {
namespace {

// A signal manager that also answers the signal's own interface; it lives on the sender's stack
// for the time of one signal, so it counts no references.
template <class Signal>
class SignalObject : public ISignalManager, public Signal {
public:
    explicit SignalObject(VXServiceID service) : fService(service) {}
    IVXUnknown* QueryInterface(VXInterfaceID iid) override {
        // The two interfaces are separate bases, so each id must give the pointer of its own base
        // for the caller to cast back.
        if (iid == IID_ISIGNALMANAGER) return static_cast<ISignalManager*>(this);
        if (iid == Signal::kDefaultIID) return static_cast<Signal*>(this);
        return nullptr;
    }
    // Counting does nothing here, so a responder that holds a reference does not keep the signal
    // alive after Respond returns.
    void AddRef() override {}
    void Release() override {}
    VXServiceID GetSignal() const override { return fService; }
    void AddProgressSteps(int32_t) override {}

private:
    VXServiceID fService;
};

class NewStorySignal final : public SignalObject<INewStorySignal> {
public:
    // The service given to the base is what GetSignal reports; it has to match the one
    // SignalNewStory sends to, as SendSignal does not compare them.
    explicit NewStorySignal(const UIDRef& story) : SignalObject(kNewStoryResponderService), fStory(story) {}
    UIDRef GetStory() const override { return fStory; }

private:
    UIDRef fStory;
};

class DocumentSignal final : public SignalObject<IDocumentSignal> {
public:
    explicit DocumentSignal(const UIDRef& document) : SignalObject(kCloseDocResponderService), fDocument(document) {}
    UIDRef GetDocument() const override { return fDocument; }

private:
    UIDRef fDocument;
};

// Calls `call` with interface `iid` of every provider of the service.
template <class Interface, class Call>
void ForEachProvider(VXServiceID service, VXInterfaceID iid, Call call) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
    // Without a registry the call reaches nobody, and the sender is not told.
    if (!registry) return;
    // The count is read once, so a provider added by one of the calls is not reached in this
    // round.
    const int32_t count = registry->GetServiceProviderCount(service);
    for (int32_t n = 0; n < count; ++n) {
        InterfacePtr<Interface> provider(static_cast<Interface*>(registry->QueryNthServiceProvider(service, n, iid)));
        // A provider that lacks the interface is passed over and the rest are still called.
        if (provider) call(provider.get());
    }
}

// --- Commands -----------------------------------------------------------------------------------

std::mutex gCommandLock;
// Guarded by gCommandLock; hold it for every read or change.
std::vector<CommandRecord> gCommands;

// Holds one counted reference to its item, given back when the item is replaced or the list dies.
class CommandItemList final : public CVXUnknown<ICommandItemList> {
public:
    using CVXUnknown::CVXUnknown;
    ~CommandItemList() override {
        if (fItem) fItem->Release();
    }
    void SetItem(IVXUnknown* item) override {
        // The new item is counted before the old one is released, so setting the same item again
        // cannot drop its last reference.
        if (item) item->AddRef();
        if (fItem) fItem->Release();
        fItem = item;
    }
    // The pointer is lent without a new reference, so the caller must not release it.
    IVXUnknown* GetItem() const override { return fItem; }

private:
    IVXUnknown* fItem = nullptr;
};

class ClassIDData final : public CVXUnknown<IClassIDData> {
public:
    using CVXUnknown::CVXUnknown;
    void Set(VXClassID classID) override { fClass = classID; }
    VXClassID Get() const override { return fClass; }

private:
    VXClassID fClass = 0;
};

// Command 658: gives the story of the item (its text model) a new strand of the class data's
// class, in the story's document; a strand of that class the story had goes.
class AddStrandCommand final : public CVXUnknown<ICommand> {
public:
    using CVXUnknown::CVXUnknown;
    // Returns 1 when an interface, the item, its document or its story is missing, and 2 when the
    // strand cannot be made. The strand is made before the story is touched, so on any error the
    // story keeps the strands it had.
    int32_t Do() override {
        InterfacePtr<ICommandItemList> items(this, IID_ICOMMANDITEMLIST);
        InterfacePtr<IClassIDData> data(this, IID_ICLASSIDDATA);
        if (!items || !data || !items->GetItem()) return 1;
        const UIDRef ref = GetUIDRef(items->GetItem());
        Document* document = Document::Of(ref.GetDataBase());
        Story* story = document ? document->FindStory(ref.GetUID()) : nullptr;
        if (!story) return 1;
        InterfacePtr<IVXUnknown> strand(ref.GetDataBase()->NewObject(data->Get(), IID_IBOSS));
        if (!strand) return 2;
        story->AddStrand(data->Get(), strand.get());
        return 0;
    }
};

HostImplementation<CommandItemList> kItemListImpl{kHostCommandItemListImpl, "HostCommandItemList"};
HostImplementation<ClassIDData> kClassIDDataImpl{kHostClassIDDataImpl, "HostClassIDData"};
HostImplementation<AddStrandCommand> kAddStrandImpl{kHostAddStrandCommandImpl, "HostAddStrandCommand"};
// All three interfaces sit on one boss, which is how Do finds its item and class by querying
// itself. Leaving out either data interface would make Do return 1.
ClassDefinition kAddStrandCommandClass{kAddStrandCmdBoss,
                                       "kAddStrandCmdBoss",
                                       {{IID_ICOMMAND, kHostAddStrandCommandImpl},
                                        {IID_ICOMMANDITEMLIST, kHostCommandItemListImpl},
                                        {IID_ICLASSIDDATA, kHostClassIDDataImpl}}};

// --- The module's responders and services -------------------------------------------------------

ClassDefinition kNewStoryResponderClass{kTQNewStoryResponderBoss,
                                        "kTQNewStoryResponderBoss",
                                        {{IID_IQ8SERVICEPROVIDER, kTQNewStoryRespServiceImpl},
                                         {IID_IRESPONDER, kTQNewStoryResponderImpl}}};
ClassDefinition kCloseDocResponderClass{kTQCloseDocResponderBoss,
                                        "kTQCloseDocResponderBoss",
                                        {{IID_IRESPONDER, kTQCloseDocResponderImpl}}};
ClassDefinition kConversionResponderClass{kTQConversionResponderBoss,
                                          "kTQConversionResponderBoss",
                                          {{IID_IRESPONDER, kTQPhase2ConversionImpl}}};
ClassDefinition kStartupShutdownClass{kTQStartupShutdownBoss,
                                      "kTQStartupShutdownBoss",
                                      {{IID_ISTARTUPSHUTDOWN, kTQStartupShutdownImpl}}};
// Pairs each service with the class that answers it. The start-up class belongs here too, although
// it is called through IStartupShutdownService and not as a responder.
ServiceProvision kResponders[] = {
    {kNewStoryResponderService, kTQNewStoryResponderBoss},
    {kCloseDocResponderService, kTQCloseDocResponderBoss},
    {kConversionResponderService, kTQConversionResponderBoss},
    {kStartupShutdownService, kTQStartupShutdownBoss},
};

}  // namespace

// Every Respond has returned by the time this does, which is what lets the senders below keep
// their signal on the stack.
void SendSignal(VXServiceID service, ISignalManager* signal) {
    ForEachProvider<IResponder>(service, IID_IRESPONDER, [&](IResponder* responder) { responder->Respond(signal); });
}

void SignalNewStory(const UIDRef& story) {
    NewStorySignal signal(story);
    SendSignal(kNewStoryResponderService, &signal);
}

void SignalDocumentClosed(const UIDRef& document) {
    DocumentSignal signal(document);
    SendSignal(kCloseDocResponderService, &signal);
}

void StartServices() {
    ForEachProvider<IStartupShutdownService>(kStartupShutdownService, IID_ISTARTUPSHUTDOWN,
                                             [](IStartupShutdownService* service) { service->Startup(); });
}

// Services shut down in the same registry order as they started, not in reverse, so one may find
// that an earlier one has already shut down.
void ShutdownServices() {
    ForEachProvider<IStartupShutdownService>(kStartupShutdownService, IID_ISTARTUPSHUTDOWN,
                                             [](IStartupShutdownService* service) { service->Shutdown(); });
}

std::vector<CommandRecord> TakeCommandLog() {
    std::lock_guard lock(gCommandLock);
    // Taking and emptying happen under one lock, so a command logged from another thread lands
    // either in this result or in the next, never in both.
    return std::exchange(gCommands, {});
}

}  // namespace host

ICommand* CmdUtils::CreateCommand(VXClassID commandClass) {
    return static_cast<ICommand*>(CreateObject(commandClass, IID_ICOMMAND, GetObjectModelInstance()));
}

// A null command returns 1 and leaves no record; any other is logged, even when it fails.
int32_t CmdUtils::ProcessCommand(ICommand* command) {
    if (!command) return 1;
    host::CommandRecord record;
    // The record is filled before Do runs, so it shows what the command was given even if Do
    // changes it. A class that cannot be read stays 0.
    if (auto* boss = dynamic_cast<host::Boss*>(InterfacePtr<IVXUnknown>(command, IID_IBOSS).get()))
        record.command = boss->GetClassID();
    if (InterfacePtr<IClassIDData> data(command, IID_ICLASSIDDATA); data) record.classData = data->Get();
    if (InterfacePtr<ICommandItemList> items(command, IID_ICOMMANDITEMLIST); items)
        record.item = GetUIDRef(items->GetItem());
    // Do runs outside the lock, because the mutex is not recursive and a command may process
    // another one. The inner command is then logged before the outer.
    record.error = command->Do();
    std::lock_guard lock(host::gCommandLock);
    host::gCommands.push_back(record);
    return record.error;
}

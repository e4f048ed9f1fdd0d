#pragma once
// The module's answers to the host's life cycle: every new story gets the module's table strand,
// a closed document's tables go, and shut-down deletes the main-thread composer.

#include "CServiceProvider.h"
#include "IComposeScanner.h"
#include "IResponder.h"
#include "IStartupShutdownService.h"

// Names the new-story responder to the host (service 515).
class TQNewStoryRespService final : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;

    void GetName(VXString* name) override;
    VXServiceID GetServiceID() override { return kNewStoryResponderService; }
    bool16 IsDefaultServiceProvider() override { return 0; }
    // The host registers the responder by its class; the provider registers nothing itself.
    bool16 Register() override { return 0; }
    int32_t GetInterfaceCount() const override { return 2; }
};

class TQNewStoryResponder final : public CResponder {
public:
    using CResponder::CResponder;
    void Respond(ISignalManager* signalManager) override;
};

class TQCloseDocResponder final : public CResponder {
public:
    using CResponder::CResponder;
    void Respond(ISignalManager* signalManager) override;
};

class TQStartupShutdown final : public CVXUnknown<IStartupShutdownService> {
public:
    using CVXUnknown::CVXUnknown;
    void Startup() override {}
    void Shutdown() override;
};

// Adds the module's table strand (class 0x2025) to the story of the text model through the host's
// add-strand command; answers the command's error code.
int32_t AddTQTableStrandCmd(ITextModel* textModel);

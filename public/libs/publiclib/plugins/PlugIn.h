#pragma once
// The host's plug-in base, compiled into every module: the plug-in object and the module's list of
// implementation factories.

#include "IFactoryRegistry.h"
#include "IPlugIn.h"

// One implementation factory of the module.
struct FactoryRecord {
    VXImplementationID fImplementationID = 0;
    VXFactoryProcs fProcs;
    FactoryRecord* fNext = nullptr;
};

// A static FactoryRegistration puts its record in front of the module's list, so the list runs
// in the reverse of the order the registrations were initialised in.
class FactoryRegistration {
public:
    explicit FactoryRegistration(const FactoryRecord& record);
    ~FactoryRegistration();
    FactoryRegistration(const FactoryRegistration&) = delete;
    FactoryRegistration& operator=(const FactoryRegistration&) = delete;

private:
    FactoryRecord fRecord;
};

class PlugIn : public IPlugIn {
public:
    PlugIn() = default;
    ~PlugIn() override = default;

    bool Load(ISession* theSession) override;
    bool Shutdown() override;
    bool CanUnload() override;
    bool IsCompatible() override;
    void StartupComplete() override;
    VXPluginID GetPluginID(VXPluginID* out) const override;
    void SetPluginID(VXPluginID id) override;
    VXFile GetResourceFile() const override;
    void LoadFactories(VXPluginID plugin, ISession* theSession) override;

private:
    VXPluginID fPluginID = 0;
};

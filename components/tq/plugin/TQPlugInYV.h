#pragma once
// The module's plug-in object: one global object, handed to the host by GetPlugIn.

#include "publiclib/plugins/PlugIn.h"

class TQPlugInYV final : public PlugIn {
public:
    // Installs what the engine asks of the bridge at run time: the story binding of break tables.
    bool Load(ISession* theSession) override;
    // Empties the calling thread's attribute-accessor cache.
    bool Shutdown() override;
};

// The global plug-in object.
TQPlugInYV& GetTQPlugIn();

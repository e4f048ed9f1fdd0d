#pragma once
// The module's plug-in object: one global object, handed to the host by GetPlugIn.

#include "publiclib/plugins/PlugIn.h"

class TQPlugInYV final : public PlugIn {
public:
    // Empties the calling thread's attribute-accessor cache.
    bool Shutdown() override;
};

// The global plug-in object.
TQPlugInYV& GetTQPlugIn();

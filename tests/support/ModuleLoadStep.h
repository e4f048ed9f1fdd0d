#pragma once
// The module's load step as the host runs it when it loads the module (the plug-in's Load, then
// LoadFactories with the session), undone when the scope ends, also when the test fails: the
// factories leave the host's registry and the story resolver in force before comes back.

#include "ISession.h"
#include "VXObjectModel.h"
#include "composer/TQTableEdit.h"
#include "core/ObjectModel.h"
#include "plugin/TQPlugInYV.h"

namespace tqtest {

class ModuleLoadStep {
public:
    // A plug-in id of the tests' own.
    static constexpr VXPluginID kPlugInID = 0x7F;

    ModuleLoadStep() : fPrevious(TQTableEdit::SetStoryResolver(nullptr)) {
        ISession* session = GetExecutionContextSession();
        loaded = GetTQPlugIn().Load(session);
        GetTQPlugIn().LoadFactories(kPlugInID, session);
    }
    ~ModuleLoadStep() {
        host::ObjectModel::Instance().UnregisterPlugIn(kPlugInID);
        TQTableEdit::SetStoryResolver(fPrevious);
    }
    ModuleLoadStep(const ModuleLoadStep&) = delete;
    ModuleLoadStep& operator=(const ModuleLoadStep&) = delete;

    bool loaded = false;

private:
    TQTableEdit::StoryResolver fPrevious;
};

}  // namespace tqtest

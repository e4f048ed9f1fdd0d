#pragma once
// The module's libtq.so loaded into a host document test, as the host loads it, and a wax line
// rebuilt through one of the composers it registered.

#include "IParagraphComposer.h"
#include "InterfacePtr.h"
#include "layout/Composers.h"
#include "layout/RebuildRequest.h"
#include "plugins/Module.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tqtest {

class LoadedModule {
public:
    LoadedModule() {
        std::string error;
        fModule = host::Module::Load(TQ_MODULE_PATH, &error);
        EXPECT_TRUE(fModule) << error;
    }
    // Unloads it; whatever the module made must be gone by then.
    void Unload() { fModule.reset(); }

    // Rebuilds the chain's line through the named composer; false when it declined.
    bool Rebuild(host::Document& document, host::TextChain& chain, host::WaxLine& line,
                 const std::string& composerName = "TQ Composer") {
        InterfacePtr<IParagraphComposer> composer(host::CreateComposer(composerName));
        if (!composer) return false;
        host::RebuildRequest request(document, chain, line);
        return composer->Rebuild(&request) != 0;
    }

private:
    std::unique_ptr<host::Module> fModule;
};

}  // namespace tqtest

#pragma once
// A test with the module's libtq.so loaded into a session of the stand-in host, as the host loads
// it; unloaded (its shut-down services run) after the test's own tear-down.

#include "core/Session.h"
#include "layout/Lifecycle.h"
#include "plugins/Module.h"

#include "support/AssertionCapture.h"

#include <memory>
#include <string>

namespace tqtest {

class LoadedModuleFixture : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        std::string error;
        module = host::Module::Load(TQ_MODULE_PATH, &error);
        ASSERT_TRUE(module) << error;
        host::TakeCommandLog();
    }
    void TearDown() override {
        module.reset();
        AssertionCapture::TearDown();
    }

    host::SessionScope session;
    std::unique_ptr<host::Module> module;
};

}  // namespace tqtest

#pragma once
// A test with the module's libtq.so loaded into a session of the stand-in host, as the host loads
// it; unloaded (its shut-down services run) after the test's own tear-down.

#include "IParagraphComposer.h"
#include "InterfacePtr.h"
#include "core/Session.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "layout/Lifecycle.h"
#include "plugins/Module.h"

#include "support/AssertionCapture.h"

#include <gtest/gtest.h>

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

    // The story flowed afresh by the loaded composer of that name ("TQ Single J" line by line).
    static host::FlowResult FlowWith(host::Document& doc, host::Story& story, const std::string& composerName) {
        InterfacePtr<IParagraphComposer> composer(host::CreateComposer(composerName.c_str()));
        EXPECT_TRUE(composer) << composerName;
        doc.GetChain(story)->lines.clear();
        host::ComposeSettings settings;
        settings.singleLine = composerName == "TQ Single J";
        return host::FlowStory(doc, story, composer.get(), settings);
    }

    host::SessionScope session;
    std::unique_ptr<host::Module> module;
};

}  // namespace tqtest

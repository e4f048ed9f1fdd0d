#pragma once
// A story of Japanese text in IPAMincho 10 (leading 20) in one frame of a right-hand page, set
// by a composer of the loaded libtq.so; attribute objects made for its runs are released with
// it, and every assertion the composition reports fails the test.

#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "layout/Document.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"

#include "support/LoadedModuleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tqtest {

class LoadedStoryFixture : public LoadedModuleFixture {
protected:
    // The story is made once the module is loaded, so that it carries the module's strand and
    // the module hears of its edits.
    void SetUp() override {
        LoadedModuleFixture::SetUp();
        story = &doc.NewStory();
        doc.AddToChain(*story, frame);
    }
    void TearDown() override {
        if (story) story->SetText(u"", nullptr, nullptr);
        for (auto* s : made) s->Release();
        LoadedModuleFixture::TearDown();
    }
    static host::attributes::TextAttributes Mincho() {
        host::attributes::TextAttributes v;
        v.fontFamily = "IPAMincho";
        v.fontStyle = "Regular";
        v.pointSize = 10.0;
        v.autoLeading = false;
        v.leading = 20.0;
        v.alignment = 0;
        return v;
    }
    IVXUnknown* Make(const host::attributes::TextAttributes& v) {
        made.push_back(host::attributes::AttributeSet::Create(v, doc.GetDataBase()));
        return static_cast<IDrawingStyleAttributes*>(made.back());
    }
    // A further story in a frame like the first one, on the right-hand page or a left-hand one.
    host::Story& StoryOnPage(bool leftPage) {
        if (leftPage && !leftHand) leftHand = &doc.NewPage(host::PageSide::kLeft);
        host::Frame& f = doc.NewFrame(leftPage ? *leftHand : page, frame.GetBounds(), 1, 0.0);
        host::Story& s = doc.NewStory();
        doc.AddToChain(s, f);
        return s;
    }
    static std::string OnPage(bool leftPage) { return leftPage ? " on a left-hand page" : " on a right-hand page"; }
    host::FlowResult Flow(const char* composerName) { return FlowWith(doc, *story, composerName); }
    const std::vector<host::WaxLineRef>& Lines() { return doc.GetChain(*story)->lines; }
    void ExpectNoAssertions(const char* composer) {
        for (const auto& a : TakeAssertions()) ADD_FAILURE() << composer << ": " << a.message;
    }
    static uint32_t FlagsOf(IWaxRun* run) {
        InterfacePtr<IWaxRunFlags> flags(run, IID_IWAXRUNFLAGS);
        return flags ? flags->Get() : 0u;
    }

    static constexpr const char* kComposers[] = {"TQ Composer J", "TQ Single J"};

    host::Document doc{"story"};
    host::Story* story = nullptr;
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    // 200 wide and 120 high: twenty characters of 10 a line, or twelve down a vertical one.
    host::Frame& frame = doc.NewFrame(page, host::Rect{50, 100, 170, 300}, 1, 0.0);
    host::Page* leftHand = nullptr;
    std::vector<host::attributes::AttributeSet*> made;
};

}  // namespace tqtest

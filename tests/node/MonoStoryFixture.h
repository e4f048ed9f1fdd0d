#pragma once
// A paragraph of the stand-in host set in DejaVu Sans Mono 10 pt and read through the host
// bridge: every character has one advance of the face, so widths are counts of characters.

#include "support/HostDocumentFixture.h"

#include "IComposeAttributes.h"
#include "attributes/AttributeSet.h"
#include "composer/TQComposer.h"
#include "layout/ComposeRequest.h"
#include "node/ContextRoot.h"
#include "znte/ZNTEComposeHelpers.h"

#include <string>

struct MonoHostStory : tqtest::HostDocumentFixture {
    void SetUp() override {
        HostDocumentFixture::SetUp();
        host::attributes::TextAttributes values;
        values.fontFamily = "DejaVu Sans Mono";
        values.pointSize = 10.0;
        mono = host::attributes::AttributeSet::Create(values);
    }
    void TearDown() override {
        story.SetText(u"", &body, &body);
        mono->Release();
        HostDocumentFixture::TearDown();
    }
    // Sets the story's text in the face, begins a root of a recompose request at the paragraph
    // start and hands it to use(root, composer).
    template <class Use>
    void WithRoot(const std::u16string& text, Use&& use) {
        IVXUnknown* style = static_cast<IDrawingStyleAttributes*>(mono);
        story.SetText(text, style, style);
        host::ComposeRequest request(doc, *chain, 0);
        ZNTE_RecomposeHelper helper(&request);
        TQ_Composer composer;
        composer.SetupForRecompose(&helper, 0);
        {
            Context_Root root(&composer);
            root.BeginParagraph(0, static_cast<uint32_t>(helper.GetTextRangeStart()),
                                static_cast<uint32_t>(helper.GetTextLength()), true, nullptr, false);
            use(root, composer);
        }
        composer.Reset();
    }

    host::attributes::AttributeSet* mono = nullptr;
};

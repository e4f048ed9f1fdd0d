#pragma once
// A paragraph of the stand-in host set in DejaVu Sans Mono 10 pt and read through the host
// bridge: every character has one advance of the face, so widths are counts of characters.

#include "support/HostDocumentFixture.h"

#include "IComposeAttributes.h"
#include "attributes/AttributeSet.h"
#include "composer/TQComposer.h"
#include "layout/ComposeRequest.h"
#include "composer/BreakNode.h"
#include "composer/RunMetrics.h"
#include "composer/TQTable.h"
#include "node/ContextRoot.h"
#include "znte/ZNTEComposeHelpers.h"

#include <string>
#include <vector>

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
    // Sets the story's text in the face (or in `face`, when a test sets one), begins a root of a
    // recompose request of the composer kind at the paragraph start and hands it to
    // use(root, composer).
    template <class Use>
    void WithRoot(const std::u16string& text, Use&& use, uint32_t composerKind = 0) {
        IVXUnknown* style = static_cast<IDrawingStyleAttributes*>(face ? face : mono);
        story.SetText(text, style, style);
        host::ComposeRequest request(doc, *chain, 0);
        ZNTE_RecomposeHelper helper(&request);
        TQ_Composer composer;
        composer.SetupForRecompose(&helper, composerKind);
        {
            Context_Root root(&composer);
            root.BeginParagraph(0, static_cast<uint32_t>(helper.GetTextRangeStart()),
                                static_cast<uint32_t>(helper.GetTextLength()), true, nullptr, false);
            use(root, composer);
        }
        composer.Reset();
    }

    // The candidates of the paragraph at 0: "offset:type" with each offset from the paragraph
    // start, and the width of the text up to each (relative widths summed).
    std::vector<std::string> Candidates(const std::u16string& text, std::vector<double>* widths) {
        std::vector<std::string> out;
        WithRoot(text, [&](Context_Root& root, TQ_Composer&) {
            int32_t at = 0;
            double width = 0.0;
            for (int guard = 0; guard < 100; ++guard) {
                BreakNode node;
                RunMetrics metrics;
                double maximum = 1.0;
                if (!root.NextBreak(&node, &metrics, &maximum, TQTable::kNoCharacterLimit, nullptr)) break;
                at += node.fOffset;
                width += node.fWidth;
                out.push_back(std::to_string(at) + ":" + std::to_string(node.fBreakType));
                if (widths) widths->push_back(width);
                if (node.fBreakType >= BreakType::kLineEnd) break;
            }
        });
        return out;
    }

    host::attributes::AttributeSet* mono = nullptr;
    host::attributes::AttributeSet* face = nullptr;  // not owned
};

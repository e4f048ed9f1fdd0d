#pragma once
// A story of Japanese text in IPAMincho 10 in the host fixture's frame, composed through the
// host by either Japanese composer; attribute objects made for its runs are released with it.

#include "IWaxRun.h"
#include "attributes/AttributeSet.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"
#include "layout/TextFlow.h"
#include "plugin/ParagraphComposerImpl.h"

#include "support/HostDocumentFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace tqtest {

struct JapaneseStoryFixture : HostDocumentFixture {
    std::vector<host::attributes::AttributeSet*> owned;

    void TearDown() override {
        for (auto* a : owned) a->Release();
        HostDocumentFixture::TearDown();
    }
    // IPAMincho 10, ragged.
    static host::attributes::TextAttributes Mincho() {
        host::attributes::TextAttributes v;
        v.fontFamily = "IPAMincho";
        v.fontStyle = "Regular";
        v.pointSize = 10.0;
        v.alignment = 0;
        return v;
    }
    IVXUnknown* Make(const host::attributes::TextAttributes& v) {
        owned.push_back(host::attributes::AttributeSet::Create(v, doc.GetDataBase()));
        return static_cast<IDrawingStyleAttributes*>(owned.back());
    }
    void SetParagraph(const std::u16string& text) {
        IVXUnknown* run = Make(Mincho());
        story.SetText(text, run, run);
        chain->lines.clear();
    }
    // The story set by the paragraph composer, or line by line by the single-line one.
    host::FlowResult Flow(bool single) {
        std::unique_ptr<ParagraphComposerImpl> composer;
        if (single) composer = std::make_unique<SinglelineComposer_J>(nullptr);
        else composer = std::make_unique<ParagraphComposer_J>(nullptr);
        return host::FlowStory(doc, story, composer.get());
    }
    // Each character's glyph origin on its line (its pen position and the spacing before it), in
    // text order over all lines.
    std::vector<double> GlyphStarts() const {
        std::vector<double> out;
        for (const auto& line : chain->lines) {
            for (int32_t r = 0; r < line->runs.Count(); ++r) {
                IWaxRun* run = line->runs.At(r);
                double x = ToDouble(run->GetX());
                for (const host::WaxGlyph& g : *host::GlyphsOf(run)) {
                    out.push_back(x + g.offset);
                    x += g.advance;
                }
            }
        }
        return out;
    }
    // Fails on every assertion the composition or the rebuild reports.
    void ExpectOnlyKnownSeams() {
        for (const auto& a : TakeAssertions()) {
            ADD_FAILURE() << a.message;
        }
    }
};

}  // namespace tqtest

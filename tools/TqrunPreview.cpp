/*
 * Sets one already composed line of a story again with attribute overrides and prints its runs
 * before and after. The line number is checked against the story's chain first, then the settings
 * one by one, so a bad request ends before the composer is called. PreviewLine hands back a
 * scratch line while the chain keeps its own. When a picture is asked for, the two trade places
 * for the length of the drawing and then trade back.
 */
#include "TqrunPreview.h"

#include "IBulletNumbering.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "attributes/AttributeOverrides.h"
#include "attributes/AttributeSet.h"
#include "layout/Document.h"
#include "layout/Preview.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"
#include "render/WaxRenderer.h"

#include <cstdio>
#include <utility>

namespace tqrun {
namespace {

// The width is the sum of the glyph advances over the line's runs. A run without a glyph list adds
// 0, and a run whose style yields no AttributeSet still counts towards the width, though no
// bracket is printed for it.
void PrintRuns(const char* what, const host::WaxLine& line) {
    std::printf("  %s:", what);
    double width = 0.0;
    for (int32_t r = 0; r < line.runs.Count(); ++r) {
        IWaxRun* run = line.runs.At(r);
        InterfacePtr<IDrawingStyleAttributes> style(run->QueryStyle());
        const host::attributes::AttributeSet* set = host::attributes::AttributeSet::From(style.get());
        const auto* glyphs = host::GlyphsOf(run);
        double advance = 0.0;
        if (glyphs)
            for (const host::WaxGlyph& g : *glyphs) advance += g.advance;
        width += advance;
        if (set)
            std::printf(" [%s %s %.2f pt, %zu glyphs]", set->Values().fontFamily.c_str(), set->Values().fontStyle.c_str(),
                        set->Values().pointSize, glyphs ? glyphs->size() : 0);
    }
    std::printf(" width %.3f\n", width);
}

// Takes the first frame that holds a parcel with this key. A key found in no frame gives the
// chain's first frame, and a chain without frames gives null, which the caller turns into an empty
// RenderResult.
const host::Frame* FrameOf(host::TextChain& chain, uint32_t parcelKey) {
    for (const host::Frame* frame : chain.frames)
        for (const host::Parcel& parcel : frame->GetParcels())
            if (parcel.key == parcelKey) return frame;
    return chain.frames.empty() ? nullptr : chain.frames.front();
}

}  // namespace

int PreviewDocumentLine(host::Document& document, host::Story& story, IParagraphComposer* composer,
                        const PreviewSpec& spec) {
    host::TextChain* chain = document.GetChain(story);
    if (!chain || spec.line < 1 || static_cast<size_t>(spec.line) > chain->lines.size()) {
        std::fprintf(stderr, "--preview: there is no line %d (the story has %zu)\n", spec.line,
                     chain ? chain->lines.size() : 0);
        return 2;
    }
    AttributeBossList overrides;
    for (const std::string& setting : spec.settings) {
        if (!host::attributes::AddOverride(overrides, setting)) {
            std::fprintf(stderr, "--set: not an override '%s' (size=, font=, tracking=, hscale=)\n", setting.c_str());
            return 2;
        }
    }
    const size_t index = static_cast<size_t>(spec.line - 1);
    host::WaxLineRef scratch = host::PreviewLine(document, *chain, index, composer, overrides);
    if (!scratch.get()) {
        std::fprintf(stderr, "--preview: the composer declined the preview of line %d\n", spec.line);
        return 1;
    }
    std::printf("preview of line %d [%d, %d):\n", spec.line, scratch->textStart, scratch->TextEnd());
    PrintRuns("composed", *chain->lines[index]);
    PrintRuns("previewed", *scratch);
    if (!spec.png.empty()) {
        // The frame is drawn with the previewed line in the place of the line, which goes back after.
        std::swap(chain->lines[index], scratch);
        const host::Frame* frame = FrameOf(*chain, chain->lines[index]->parcelKey);
        const host::RenderResult drawn = frame ? host::RenderFramePNG(document, *frame, spec.png) : host::RenderResult{};
        // This second swap has to come before the return on a failed drawing, or the chain would
        // keep the previewed line.
        std::swap(chain->lines[index], scratch);
        if (!drawn.ok) {
            std::fprintf(stderr, "--png: %s\n", drawn.error.c_str());
            return 1;
        }
        std::printf("drew %s (%d x %d pixels, %d lines)\n", spec.png.c_str(), drawn.width, drawn.height, drawn.lines);
    }
    return 0;
}

}  // namespace tqrun

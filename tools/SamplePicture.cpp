/*
 * Sets a built-in text with a chosen composer and draws the result. The sample goes into a new
 * document with one story and one two-column frame, is flowed by the composer, and the frame is
 * then rendered to the requested files. The drawing step is a function of its own that works on
 * any document and frame passed to it. Progress goes to standard output and errors to standard
 * error.
 */
#include "SamplePicture.h"

#include "IParagraphComposer.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "layout/Composers.h"
#include "layout/TextFlow.h"
#include "render/WaxRenderer.h"

#include <cstdio>

namespace {

// Each \r ends a paragraph, so the sample has two.
constexpr char16_t kSampleText[] =
    u"Composition decides where the lines of a paragraph break, how each line is justified and "
    u"how the lines fit into the columns of a frame. A paragraph composer weighs every way of "
    u"breaking the whole paragraph and keeps the one whose lines are the most even; a single-line "
    u"composer sets one line after another.\r"
    u"Word spacing comes first, then letter spacing and glyph scaling within their ranges.\r";

// Passes the result's success on, so a caller can print and test in one expression.
bool Report(const char* kind, const std::string& path, const host::RenderResult& result) {
    if (!result.ok) {
        std::fprintf(stderr, "cannot write the %s %s: %s\n", kind, path.c_str(), result.error.c_str());
        return false;
    }
    std::printf("%s %s: %d x %d, %d lines, %d glyphs\n", kind, path.c_str(), result.width,
                result.height, result.lines, result.glyphs);
    return true;
}

}  // namespace

// Returns 2 for an unknown sample name, and 1 for a missing composer or a picture that couldn't be
// written. Both names are checked before a document is built.
int WriteSamplePicture(const SamplePicture& picture) {
    if (picture.sample != "justified" && picture.sample != "ragged") {
        std::fprintf(stderr, "unknown sample '%s' (justified or ragged)\n", picture.sample.c_str());
        return 2;
    }
    const std::string name = picture.composer.empty() ? host::DefaultComposerName() : picture.composer;
    InterfacePtr<IParagraphComposer> composer(host::CreateComposer(name));
    if (!composer) {
        std::fprintf(stderr, "no composer '%s'\n", name.c_str());
        return 1;
    }
    host::Document document("sample");
    host::Story& story = document.NewStory();
    host::Page& page = document.NewPage(host::PageSide::kRight);
    // Two columns on a small page.
    host::Frame& frame = document.NewFrame(page, host::Rect{36, 36, 336, 456}, 2, 12.0);
    document.AddToChain(story, frame);
    host::attributes::TextAttributes values;
    values.pointSize = 10.0;
    values.alignment = picture.sample == "justified" ? 4 : 0;  // justified, last line left
    InterfacePtr<IDrawingStyleAttributes> attributes(
        host::attributes::AttributeSet::Create(values, document.GetDataBase()));
    story.SetText(kSampleText, attributes.get(), attributes.get());

    // Text that couldn't be set is only reported: the pictures are still drawn and the exit code
    // depends on them alone.
    const host::FlowResult flow = host::FlowStory(document, story, composer.get());
    std::printf("%s sample set by %s: %d requests, %d lines rebuilt, %s\n", picture.sample.c_str(),
                name.c_str(), flow.requests, flow.rebuilds,
                flow.complete ? "all text set" : "text not set (see the README: what it does not do)");
    return WriteFramePictures(document, frame, picture.png, picture.pdf) ? 0 : 1;
}

bool WriteFramePictures(host::Document& document, const host::Frame& frame, const std::string& png,
                        const std::string& pdf) {
    bool ok = true;
    // Report stands before "&& ok" so that it always runs. The other way round, a failed PNG would
    // keep the PDF from being written.
    if (!png.empty()) ok = Report("PNG", png, host::RenderFramePNG(document, frame, png)) && ok;
    if (!pdf.empty()) ok = Report("PDF", pdf, host::RenderFramePDF(document, frame, pdf)) && ok;
    return ok;
}

// Composes random text through the stand-in host: any UTF-16 (lone surrogates included), random
// runs of attributes and a frame of random size, with one of the six composers. Built with
// clang's libFuzzer (TQ_BUILD_FUZZ); every input that once crashed lives in fuzz/regressions.
//
// Input layout: byte 0 the composer, bytes 1 to 4 the frame's width and height (a byte each, in
// units of 4 points, and two bytes of columns and gutter), then runs of {length, point size,
// alignment, indent} bytes while the first byte of a run is below 0x80, then the text as UTF-16.

#include "attributes/AttributeSet.h"
#include "core/HostAssert.h"
#include "core/Session.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "plugin/ParagraphComposerImpl.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Reader {
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    bool More() const { return at < size; }
};

std::unique_ptr<ParagraphComposerImpl> MakeComposer(uint8_t which) {
    switch (which % 6) {
        case 0: return std::make_unique<ParagraphComposerImpl>(nullptr);
        case 1: return std::make_unique<SinglelineComposer>(nullptr);
        case 2: return std::make_unique<ParagraphComposer_J>(nullptr);
        case 3: return std::make_unique<SinglelineComposer_J>(nullptr);
        case 4: return std::make_unique<ParagraphComposer_Qelto>(nullptr);
        default: return std::make_unique<SinglelineComposer_Qelto>(nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool quiet = (host::SetAssertionsPrinted(false), true);
    (void)quiet;
    host::SessionScope session;
    Reader in{data, size};
    const uint8_t which = in.Byte();
    const double width = 4.0 * in.Byte() - 8.0;  // zero and negative widths too
    const double height = 4.0 * in.Byte();
    const int columns = 1 + in.Byte() % 4;
    const double gutter = in.Byte() % 32;

    struct Run {
        int length;
        host::attributes::TextAttributes values;
    };
    std::vector<Run> runs;
    while (in.More() && in.data[in.at] < 0x80 && runs.size() < 16) {
        Run run;
        run.length = 1 + in.Byte();
        run.values.pointSize = in.Byte() * 0.5;  // 0 included
        run.values.alignment = in.Byte() % 9;
        run.values.firstLineIndent = static_cast<int8_t>(in.Byte());
        runs.push_back(run);
    }
    std::u16string text;
    while (in.at + 1 < in.size && text.size() < 4000) {
        text.push_back(static_cast<char16_t>(in.data[in.at] | (in.data[in.at + 1] << 8)));
        in.at += 2;
    }

    host::Document doc("fuzz");
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Frame& frame = doc.NewFrame(page, host::Rect{10, 10, 10 + height, 10 + width}, columns, gutter);
    doc.AddToChain(story, frame);
    auto* base = host::attributes::AttributeSet::Create({}, doc.GetDataBase());
    IVXUnknown* baseRun = static_cast<IDrawingStyleAttributes*>(base);
    story.SetText(text, baseRun, baseRun);
    base->Release();
    int32_t at = 0;
    for (const Run& run : runs) {
        if (at >= story.GetLength()) break;
        auto* attributes = host::attributes::AttributeSet::Create(run.values, doc.GetDataBase());
        IVXUnknown* object = static_cast<IDrawingStyleAttributes*>(attributes);
        story.SetCharacterAttributes(at, run.length, object);
        story.SetParagraphAttributes(at, run.length, object);
        attributes->Release();
        at += run.length;
    }
    std::unique_ptr<ParagraphComposerImpl> composer = MakeComposer(which);
    host::ComposeSettings settings;
    settings.singleLine = which % 2 == 1;
    host::FlowStory(doc, story, composer.get(), settings);
    host::TakeAssertions();
    return 0;
}

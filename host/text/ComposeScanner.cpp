#include "text/ComposeScanner.h"

#include "ITextAttributes.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "VXInterfaceIDs.h"

#include <unicode/utf16.h>

#include <algorithm>

namespace host {

// --- paragraph strand ----------------------------------------------------------------------

void ParagraphStrand::ApplyLineStyleRuns(const std::vector<LineStyleRunData>& runs,
                                         int32_t paragraphStart) {
    fApplied[fStory.GetParagraph(paragraphStart).start] = runs;
}

bool16 ParagraphStrand::TestPosition(int32_t pos, int32_t mode) {
    if (pos < 0 || pos >= fStory.GetLength()) return 0;
    if (mode == 1) return fStory.GetParagraph(pos).start == pos ? 1 : 0;
    return 1;
}

const std::vector<LineStyleRunData>& ParagraphStrand::LineStyleRunsAt(int32_t paragraphStart) const {
    static const std::vector<LineStyleRunData> kNone;
    auto it = fApplied.find(paragraphStart);
    return it == fApplied.end() ? kNone : it->second;
}

// --- compose scanner -----------------------------------------------------------------------

ComposeScanner::ComposeScanner(Story& story) : fStory(story) {}

IVXUnknown* ComposeScanner::StyleOf(IVXUnknown* paragraph, IVXUnknown* character) {
    for (const RunStyle& run : fRunStyles)
        if (run.paragraph == paragraph && run.character == character) return run.style.get();
    IVXUnknown* style = nullptr;
    if (attributes::AttributeSet* combined = attributes::AttributeSet::CreateForRun(paragraph, character)) {
        // The drawing style is the run object's drawing-style interface.
        style = combined->QueryInterface(IID_IDRAWINGSTYLEATTRIBUTES);
        fRunStyles.push_back(RunStyle{paragraph, character, ObjectRef(style)});
        // The run list keeps the object alive now.
        if (style) style->Release();
        combined->Release();
        return style;
    }
    // Attribute objects of another kind stand for the run as they are.
    return character ? character : paragraph;
}

IVXUnknown* ComposeScanner::GetDrawingStyle(int32_t pos, int32_t, int32_t) {
    if (pos < 0 || pos >= fStory.GetLength()) return nullptr;
    return StyleOf(fStory.GetParagraphRun(pos).attributes, fStory.GetCharacterRun(pos).attributes);
}

IVXUnknown* ComposeScanner::GetRunDrawingStyle(int32_t pos, int32_t a) {
    return GetDrawingStyle(pos, a, 0);
}

TextChunk ComposeScanner::GetTextChunk(int32_t pos, bool wantStyle, int32_t* count) {
    TextChunk chunk;
    if (pos < 0 || pos >= fStory.GetLength()) {
        if (count) *count = 0;
        return chunk;
    }
    const RunSpan run = fStory.GetCharacterRun(pos);
    const std::u16string& text = fStory.GetText();
    const int32_t end = std::min(run.start + run.length, fStory.GetLength());
    chunk.begin = text.data() + pos;
    chunk.end = text.data() + end;
    chunk.fixedWidth = std::none_of(chunk.begin, chunk.end,
                                    [](char16_t u) { return U16_IS_SURROGATE(u); });
    if (count) {
        TextIterator counter(chunk);
        *count = counter.CountLeft();
    }
    if (wantStyle) {
        chunk.style = GetDrawingStyle(pos, 0, 0);
        if (chunk.style) chunk.style->AddRef();
    }
    return chunk;
}

void ComposeScanner::GetStyleRuns(std::vector<LineStyleRunData>& out, int32_t paragraphStart,
                                  uint64_t) {
    out.clear();
    InterfacePtr<IParagraphStrand> strand(static_cast<IParagraphStrand*>(
        fStory.QueryStrand(kParagraphStrandClass, IID_IPARAGRAPHSTRAND)));
    if (auto* paragraphs = dynamic_cast<ParagraphStrand*>(strand.get()))
        out = paragraphs->LineStyleRunsAt(fStory.GetParagraph(paragraphStart).start);
}

IVXUnknown* ComposeScanner::GetAttributeRun(int32_t pos, int32_t end, VXClassID attributeClass,
                                            int32_t* runLength, int32_t) {
    const RunSpan run = fStory.GetClassRun(attributeClass, pos);
    if (runLength) *runLength = std::max(0, std::min(run.start + run.length, end) - pos);
    return run.attributes;
}

}  // namespace host

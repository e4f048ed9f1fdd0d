/*
 * Answers, for a position in a story, which text can be read in one piece and which drawing style
 * it has. The paragraph strand keeps the line style runs applied to each paragraph and finds the
 * style ids that cover a position. The scanner reaches that strand through the story, lays those
 * ids over the attributes of the paragraph and character runs, and keeps each combined style in a
 * list for reuse. Text chunks are cut where the character run or the line style stretch ends.
 */
#include "text/ComposeScanner.h"

#include "ITextAttributes.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "layout/Document.h"
#include "VXInterfaceIDs.h"

#include <unicode/utf16.h>

#include <algorithm>

namespace host {

// --- paragraph strand ----------------------------------------------------------------------

void ParagraphStrand::ApplyLineStyleRuns(const std::vector<LineStyleRunData>& runs,
                                         int32_t paragraphStart) {
    // Keyed by the paragraph's start, so any position inside the paragraph will do here. Applying
    // again replaces the earlier runs.
    AppliedRuns& applied = fApplied[fStory.GetParagraph(paragraphStart).start];
    applied.runs = runs;
    applied.ends.clear();
    applied.ends.reserve(runs.size());
    // Running totals in 64 bits, so long runs cannot overflow: lengths 3, 0, 5 give ends 3, 3, 8,
    // relative to the paragraph's start.
    int64_t end = 0;
    for (const LineStyleRunData& run : runs) applied.ends.push_back(end += run.fCharacters);
}

bool16 ParagraphStrand::TestPosition(int32_t pos, int32_t mode) {
    if (pos < 0 || pos >= fStory.GetLength()) return 0;
    // Mode 1 accepts only the first position of a paragraph; other modes accept any position in
    // the text.
    if (mode == 1) return fStory.GetParagraph(pos).start == pos ? 1 : 0;
    return 1;
}

// Needs the exact start offset: a position further inside the paragraph finds nothing and gets the
// empty list.
const std::vector<LineStyleRunData>& ParagraphStrand::LineStyleRunsAt(int32_t paragraphStart) const {
    static const std::vector<LineStyleRunData> kNone;
    auto it = fApplied.find(paragraphStart);
    return it == fApplied.end() ? kNone : it->second.runs;
}

const std::vector<uint32_t>& ParagraphStrand::LineStylesAt(int32_t pos, int32_t* stretchEnd) const {
    static const std::vector<uint32_t> kNone;
    const ParagraphSpan paragraph = fStory.GetParagraph(pos);
    const int32_t paragraphEnd = paragraph.start + paragraph.length;
    if (stretchEnd) *stretchEnd = fStory.GetLength();
    // The stretches follow each other from the paragraph's start; the last one may run on past
    // the paragraph's end, which clips it.
    auto applied = fApplied.find(paragraph.start);
    if (applied == fApplied.end()) return kNone;
    const std::vector<int64_t>& ends = applied->second.ends;
    // The first end greater than the offset marks the covering run. With ends 3, 3, 8, offset 2
    // finds run 0, offset 3 skips the empty run and finds run 2, and offset 8 finds none.
    const auto end = std::upper_bound(ends.begin(), ends.end(), int64_t{pos} - paragraph.start);
    if (end == ends.end()) return kNone;
    // For a paragraph at 10 with length 6, an end of 8 gives 18, clipped to 16. The minimum is
    // taken in 64 bits, before the cast.
    if (stretchEnd) *stretchEnd = static_cast<int32_t>(std::min<int64_t>(paragraph.start + *end, paragraphEnd));
    return applied->second.runs[static_cast<std::size_t>(end - ends.begin())].fStyles;
}

// --- compose scanner -----------------------------------------------------------------------

ComposeScanner::ComposeScanner(Story& story) : fStory(story) {}

const std::vector<uint32_t>& ComposeScanner::LineStylesAt(int32_t pos, int32_t* stretchEnd) const {
    static const std::vector<uint32_t> kNone;
    InterfacePtr<IParagraphStrand> strand(static_cast<IParagraphStrand*>(
        fStory.QueryStrand(kParagraphStrandClass, IID_IPARAGRAPHSTRAND)));
    // A strand of another class fails the cast and counts as having no line styles.
    if (auto* paragraphs = dynamic_cast<ParagraphStrand*>(strand.get())) return paragraphs->LineStylesAt(pos, stretchEnd);
    if (stretchEnd) *stretchEnd = fStory.GetLength();
    return kNone;
}

IVXUnknown* ComposeScanner::StyleOf(IVXUnknown* paragraph, IVXUnknown* character,
                                    const std::vector<uint32_t>& lineStyles) {
    // The two attribute objects are compared by address, the line styles by content and order. A
    // hit returns the style as it was first combined.
    for (const RunStyle& run : fRunStyles)
        if (run.paragraph == paragraph && run.character == character && run.lineStyles == lineStyles)
            return run.style.get();
    IVXUnknown* style = nullptr;
    if (attributes::AttributeSet* combined = attributes::AttributeSet::CreateForRun(paragraph, character)) {
        // The line styles are character styles by id, applied from the last to the first: the
        // first, the one the nested styles move on, wins over the host's own.
        if (const Document* document = Document::Of(fStory.GetDataBase())) {
            for (auto id = lineStyles.rbegin(); id != lineStyles.rend(); ++id) {
                const CharacterStyle* characterStyle = document->FindCharacterStyle(*id);
                // Ids the document does not know, and styles with nothing to apply, are skipped.
                if (characterStyle && characterStyle->apply) characterStyle->apply(combined->Values());
            }
        }
        // The drawing style is the run object's drawing-style interface.
        style = combined->QueryInterface(IID_IDRAWINGSTYLEATTRIBUTES);
        fRunStyles.push_back(RunStyle{paragraph, character, lineStyles, ObjectRef(style)});
        // The run list keeps the object alive now.
        if (style) style->Release();
        // Gives back the creation reference. The pointer returned is borrowed from the run list,
        // so callers that keep it must add their own reference.
        combined->Release();
        return style;
    }
    // Attribute objects of another kind stand for the run as they are.
    return character ? character : paragraph;
}

IVXUnknown* ComposeScanner::GetDrawingStyle(int32_t pos, int32_t, int32_t) {
    if (pos < 0 || pos >= fStory.GetLength()) return nullptr;
    return StyleOf(fStory.GetParagraphRun(pos).attributes, fStory.GetCharacterRun(pos).attributes,
                   LineStylesAt(pos, nullptr));
}

IVXUnknown* ComposeScanner::GetRunDrawingStyle(int32_t pos, int32_t a) {
    return GetDrawingStyle(pos, a, 0);
}

// The chunk points into the story's own text, so it holds only while that text is unchanged. A
// position outside the text gives an empty chunk and a count of 0.
TextChunk ComposeScanner::GetTextChunk(int32_t pos, bool wantStyle, int32_t* count) {
    TextChunk chunk;
    if (pos < 0 || pos >= fStory.GetLength()) {
        if (count) *count = 0;
        return chunk;
    }
    const RunSpan run = fStory.GetCharacterRun(pos);
    const std::u16string& text = fStory.GetText();
    // A chunk ends with its character run or with the stretch of its line styles.
    int32_t stretchEnd = 0;
    LineStylesAt(pos, &stretchEnd);
    // At least one code unit is taken from the stretch, whatever its end. At position 5, a run
    // ending at 20 and a stretch ending at 12 give a chunk of 7 units.
    const int32_t end = std::min({run.start + run.length, fStory.GetLength(), std::max(stretchEnd, pos + 1)});
    chunk.begin = text.data() + pos;
    chunk.end = text.data() + end;
    chunk.fixedWidth = !fStory.HasSurrogatesIn(pos, end);
    // Counted from the story's index: walking the chunk would make long runs quadratic.
    if (count) *count = fStory.CountCharacters(pos, end);
    if (wantStyle) {
        // GetDrawingStyle returns a borrowed pointer; the AddRef gives the chunk a reference of
        // its own.
        chunk.style = GetDrawingStyle(pos, 0, 0);
        if (chunk.style) chunk.style->AddRef();
    }
    return chunk;
}

void ComposeScanner::GetStyleRuns(std::vector<LineStyleRunData>& out, int32_t paragraphStart,
                                  uint64_t) {
    // Cleared first, so each early way out leaves an empty list and not the caller's old runs.
    out.clear();
    if (fFromParagraphStart) return;
    InterfacePtr<IParagraphStrand> strand(static_cast<IParagraphStrand*>(
        fStory.QueryStrand(kParagraphStrandClass, IID_IPARAGRAPHSTRAND)));
    if (auto* paragraphs = dynamic_cast<ParagraphStrand*>(strand.get()))
        out = paragraphs->LineStyleRunsAt(fStory.GetParagraph(paragraphStart).start);
}

IVXUnknown* ComposeScanner::GetAttributeRun(int32_t pos, int32_t end, VXClassID attributeClass,
                                            int32_t* runLength, int32_t) {
    const RunSpan run = fStory.GetClassRun(attributeClass, pos);
    // Counts from `pos`, not from the run's start: a run from 4 to 14 asked at 6 with `end` 10
    // gives 4. An `end` before `pos` gives 0.
    if (runLength) *runLength = std::max(0, std::min(run.start + run.length, end) - pos);
    return run.attributes;
}

}  // namespace host

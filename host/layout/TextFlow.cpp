#include "layout/TextFlow.h"

#include "layout/RebuildRequest.h"

#include <algorithm>

namespace host {

namespace {

// Puts the new lines in the place of the old lines they overlap, keeping text order.
void ReplaceLines(TextChain& chain, std::vector<WaxLineRef>& added) {
    const int32_t start = added.front()->textStart;
    const int32_t end = added.back()->TextEnd();
    std::erase_if(chain.lines, [&](const WaxLineRef& line) {
        return line->textStart < end && line->TextEnd() > start;
    });
    auto at = std::find_if(chain.lines.begin(), chain.lines.end(),
                           [&](const WaxLineRef& line) { return line->textStart >= start; });
    chain.lines.insert(at, added.begin(), added.end());
}

}  // namespace

FlowResult FlowStory(Document& document, Story& story, IParagraphComposer* composer,
                     const ComposeSettings& settings, int32_t from) {
    FlowResult result;
    TextChain* chain = document.GetChain(story);
    if (!chain || !composer) return result;
    int32_t pos = std::clamp(from, 0, story.GetLength());
    // The lines from the flow's start on stay until new lines take their place, but their text
    // may have changed.
    for (const WaxLineRef& line : chain->lines)
        if (line->TextEnd() > pos) line->damaged = true;
    pos = 0;
    for (const WaxLineRef& line : chain->lines)
        if (!line->damaged) pos = std::max(pos, line->TextEnd());
    chain->overset = false;
    result.composedTo = pos;
    // Every request sets at least one character, so the text's length bounds the requests.
    const int maxRequests = story.GetLength() + 1;
    while (pos < story.GetLength() && result.requests < maxRequests) {
        ComposeRequest request(document, *chain, pos, settings);
        ++result.requests;
        const bool composed = composer->Recompose(&request);
        std::vector<WaxLineRef>& added = request.AddedLines();
        if (!composed || added.empty()) break;
        const int32_t end = added.back()->TextEnd();
        if (end <= pos) break;
        ReplaceLines(*chain, added);
        // The new lines get their runs before anything draws them.
        for (const WaxLineRef& line : added) {
            RebuildRequest rebuild(document, *chain, *line, settings);
            composer->Rebuild(&rebuild);
            ++result.rebuilds;
        }
        const ParagraphSpan paragraph = story.GetParagraph(pos);
        if (end >= paragraph.start + paragraph.length) ++result.paragraphs;
        pos = end;
        result.composedTo = pos;
        if (request.IsOverset()) {
            chain->overset = true;
            result.overset = true;
            break;
        }
    }
    // Old lines that no new line replaced hold text that is no longer set.
    std::erase_if(chain->lines, [&](const WaxLineRef& line) { return line->damaged; });
    result.complete = result.composedTo >= story.GetLength();
    return result;
}

}  // namespace host

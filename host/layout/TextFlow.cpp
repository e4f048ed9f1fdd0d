#include "layout/TextFlow.h"

#include <algorithm>

namespace host {

FlowResult FlowStory(Document& document, Story& story, IParagraphComposer* composer,
                     const ComposeSettings& settings, int32_t from) {
    FlowResult result;
    TextChain* chain = document.GetChain(story);
    if (!chain || !composer) return result;
    int32_t pos = std::clamp(from, 0, story.GetLength());
    // Lines from the flow's start on are set anew.
    std::erase_if(chain->lines, [&](const WaxLineRef& line) { return line->TextEnd() > pos; });
    if (const WaxLine* last = chain->lines.empty() ? nullptr : chain->lines.back().get())
        pos = std::min(pos, last->TextEnd());
    else
        pos = 0;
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
        for (WaxLineRef& line : added) chain->lines.push_back(line);
        const int32_t end = chain->lines.back()->TextEnd();
        if (end <= pos) break;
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
    result.complete = result.composedTo >= story.GetLength();
    return result;
}

}  // namespace host

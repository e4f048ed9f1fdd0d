#pragma once
// tqrun --preview: one composed line set again as it would be with attribute overrides.

#include <string>
#include <vector>

class IParagraphComposer;
namespace host {
class Document;
class Story;
}  // namespace host

namespace tqrun {

struct PreviewSpec {
    int line = 1;                       // the line of the story's chain, from 1
    std::vector<std::string> settings;  // "size=18", "font=Family/Style", "tracking=0.05", "hscale=1.2"
    std::string png;                    // draws the line's frame with the previewed line when given
};

// Previews the line with the overrides and prints its runs as composed and as previewed; the
// story and its lines are left as they were. Answers the exit status (2 for a bad request).
int PreviewDocumentLine(host::Document& document, host::Story& story, IParagraphComposer* composer,
                        const PreviewSpec& spec);

}  // namespace tqrun

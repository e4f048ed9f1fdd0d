#pragma once
// The host's own text flow: a story in a chain of frames is set by asking a composer to
// recompose from each compose start in turn, keeping the wax lines it adds and going on where
// they end. A paragraph composer sets a whole paragraph per request; a single-line composer sets
// one line per request, so the flow goes line by line, and each request answers the composer's
// questions (current line, start-line state, previous line start) from the lines already set.

#include "IParagraphComposer.h"
#include "layout/ComposeRequest.h"
#include "layout/Document.h"

#include <cstdint>

namespace host {

struct FlowResult {
    int requests = 0;         // recompose requests made
    int rebuilds = 0;         // new lines the composer was asked to fill with their runs
    int paragraphs = 0;       // paragraphs set to their end
    int32_t composedTo = 0;   // the text position up to which lines were set
    bool complete = false;    // every character of the story is in a line
    bool overset = false;     // lines went below the chain's last parcel
};

// Sets the story's text from `from` on: the lines that hold text from there on are set again,
// each request seeing the line that ends at its compose start (kept or new) as the current line;
// the old lines stay until new lines take their place. settings.singleLine says that the
// composer sets one line per request. Every
// new line is then rebuilt by the composer (its runs written), as before drawing.
FlowResult FlowStory(Document& document, Story& story, IParagraphComposer* composer,
                     const ComposeSettings& settings = {}, int32_t from = 0);

}  // namespace host

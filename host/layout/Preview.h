#pragma once
// A preview of one line: the line set again as it would be with some attributes changed, into a
// scratch line, the story and the line itself unchanged.

#include "IBulletNumbering.h"
#include "IParagraphComposer.h"
#include "layout/Document.h"
#include "layout/WaxLine.h"

#include <cstddef>
#include <cstdint>

namespace host {

// Asks the composer to rebuild line `index` of the chain with the overrides (flag as the host's
// preview flag: non-zero tells font overrides not to keep the font's value list). The line is
// the request's adjacent line and a new scratch line of its text and parcel receives the runs.
// Null when the chain has no such line or the composer declines.
WaxLineRef PreviewLine(Document& document, TextChain& chain, std::size_t index, IParagraphComposer* composer,
                       const AttributeBossList& overrides, uint16_t flag = 0);

}  // namespace host

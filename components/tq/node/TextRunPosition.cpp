// Normalising a position in a vector of text runs.
#include "TextRunPosition.h"

#include "node/TextRun.h"

#include <cstddef>

void TextRunPosition::Normalize(TextRunPosition& p) {
    if (!p.runs) return;
    const auto count = static_cast<int32_t>(p.runs->size());
    if (p.runIndex < 0) p.runIndex = 0;  // an index before the vector is read as its start
    if (p.offset >= 0) {
        while (p.runIndex < count && p.offset >= (*p.runs)[static_cast<size_t>(p.runIndex)].fCharCount) {
            p.offset -= (*p.runs)[static_cast<size_t>(p.runIndex)].fCharCount;
            ++p.runIndex;
        }
        return;
    }
    if (p.runIndex > count) p.runIndex = count;
    while (p.runIndex > 0 && p.offset < 0) {
        --p.runIndex;
        p.offset += (*p.runs)[static_cast<size_t>(p.runIndex)].fCharCount;
    }
}

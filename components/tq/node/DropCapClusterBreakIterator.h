#pragma once
// The host's grapheme cluster iterator over the paragraph text from a drop cap's start, so that a
// drop cap in a complex script ends where the cluster of its last character ends. Index 0 is the
// first drop-cap character; the characters come from the paragraph as the run cache reads them.

#include "NQClusterBreakIterator.h"

#include <cstdint>
#include <functional>

class TQ_Globals;

// Whether an owned item of the request at the position is an inline object that the request's
// inline-graphic handler reports (such an object is no visible character of the drop cap).
bool IsReportedInlineObject(const TQ_Globals* settings, uint32_t position);

// Characters a drop cap takes without counting them (format controls, joiners, soft hyphens).
bool IsDropCapIgnorable(uint32_t codePoint);

// The characters that end a paragraph (or a drop cap before them).
inline bool IsDropCapBreak(uint32_t codePoint) {
    return codePoint == 0x000A || codePoint == 0x000D || codePoint == 0x0016 || codePoint == 0x0017;
}

class DropCapClusterBreakIterator final : public UCDBClusterBreakIterator {
public:
    // The paragraph's character at a story position, within the run cache's range limits; 0 at
    // the end of the text.
    using CharReader = std::function<uint32_t(uint32_t position)>;

    // `settings` (not owned) supplies the request's owned items and inline-graphic handler.
    DropCapClusterBreakIterator(int32_t mode, TQ_Globals* settings, CharReader readChar, uint32_t start);
    ~DropCapClusterBreakIterator() override;

    // Index < 0 is before the text (class TextStart); so is the end of the text.
    void FetchChar(NQClusterChar& record) override;

    // The cluster class of a code point at a story position; *hostClassifies (when given) tells
    // whether the host's character data decides (an ordinary character).
    uint16_t ClassifyChar(uint32_t codePoint, uint32_t position, bool* hostClassifies) const;

    // How many more characters, from the position on, the drop cap must take to end at the end of
    // the cluster that holds the position: 0 when the position starts its cluster. Characters that
    // the drop cap takes without counting add nothing.
    int32_t CountToClusterEnd(uint32_t position);

private:
    TQ_Globals* fSettings;
    CharReader fReadChar;
    uint32_t fStart;  // the story position of index 0
};

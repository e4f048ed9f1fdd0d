#pragma once
// An object that adds marks (kenten, ruby) to the text of a leaf when the leaf is written: the
// leaf tells it which stretch of its text it adorns, and hands it every wax run made of that
// stretch.

#include "TEForward.h"

#include <cstdint>

namespace TE {
class UTF16String;
}
struct TextRun;

class TextAdorner {
public:
    virtual ~TextAdorner() = default;
    // The adorned stretch: charCount characters of text from charOffset.
    virtual void SetAdornedText(int32_t charOffset, int32_t charCount, const TE::UTF16String& text) = 0;
    // Adds the marks to one host wax run made from `run`; the leaf ignores the answer.
    virtual bool AdornWaxRun(TE::IWaxRun* waxRun, const TextRun* run, uint32_t lineStart, int32_t offsetInLine) = 0;
};

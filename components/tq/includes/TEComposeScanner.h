#pragma once
// The engine reads a story's text and attributes only through the compose scanner, which hands
// out text iterators and drawing styles for positions of the story. The scanner owns every
// iterator and style it hands out; they live until the request ends.

#include <cstdint>
#include <vector>

#include "TEForward.h"

namespace TE {

class IComposeScanner {
public:
    // The paragraph's drawing style at the position (the engine passes 0, 0); null when none.
    virtual IDrawingStyle* GetDrawingStyle(std::int32_t position, std::int32_t a,
                                           std::int32_t b) = 0;
    // The drawing style of the run at the position (the engine passes 0).
    virtual IDrawingStyle* GetRunDrawingStyle(std::int32_t position, std::int32_t a) = 0;
    // An iterator over the text chunk at the position; style, when given, receives the chunk's
    // style (null when none), charCount its character count.
    virtual ITextIterator* GetTextChunk(std::int32_t position, IDrawingStyle** style,
                                        std::int32_t* charCount) = 0;
    // An iterator over the chunk at the position, without its style.
    virtual ITextIterator* GetTextIterator(std::int32_t position) = 0;
    // Called before the engine composes.
    virtual void BeginParagraph() = 0;
    // Called after the engine has composed.
    virtual void EndParagraph() = 0;
    // The paragraph's line-style runs from the paragraph start (the engine passes 0 as value).
    virtual std::vector<LineStyleRun>& GetStyleRuns(std::vector<LineStyleRun>& out,
                                                    std::int32_t paragraphStart,
                                                    std::uint64_t value) = 0;
    // The host restyles the paragraph by the runs; an empty list does nothing.
    virtual void ApplyRunRecords(const std::vector<LineStyleRun>& runs,
                                 std::int32_t paragraphStart) = 0;
    // Whether a recompose may start at this paragraph start.
    virtual bool CheckStartPosition(std::int32_t position) = 0;

protected:
    ~IComposeScanner() = default;
};

class ITextIterator {
public:
    // No current character.
    virtual bool AtEnd() = 0;
    // Fewer than one character left.
    virtual bool IsEmpty() = 0;
    // The current code point (surrogate pairs decoded).
    virtual std::uint32_t Current() = 0;
    virtual ITextIterator& Increment() = 0;
    virtual ITextIterator& Decrement() = 0;
    // n characters forward.
    virtual ITextIterator& Advance(std::uint32_t n) = 0;
    // Appends the next n characters to the string (pairs encoded) and advances past them.
    virtual void AppendTo(UTF16String& text, std::uint32_t n) = 0;

protected:
    ~ITextIterator() = default;
};

}  // namespace TE

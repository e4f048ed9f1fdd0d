#pragma once
// The host's iterator over one chunk of a story's text: a stretch of UTF-16 units that the
// compose scanner hands out for a position. The iterator steps by character: by unit, or by
// code point when the chunk holds surrogate pairs. Past either end it has no current character.

#include "VXAssert.h"
#include "WideString.h"

#include <cstdint>

// The host's logs file the iterator's check under the SDK header's own source name and line.
inline constexpr const char* kTextIteratorSource = "public/includes/textiterator";
inline constexpr int kTextIteratorCurrentLine = 134;

class IVXUnknown;

// One chunk of text: units [begin, end) of the story, whether every unit is one character (no
// surrogate pair in the chunk), and the chunk's drawing style (the attribute object in force,
// holding a reference that the receiver takes over; null when not asked for).
struct TextChunk {
    const char16_t* begin = nullptr;
    const char16_t* end = nullptr;
    bool fixedWidth = true;
    IVXUnknown* style = nullptr;
};

class TextIterator {
public:
    class Position {
    public:
        const char16_t* PtrAt() const { return fPtr; }

    private:
        friend class TextIterator;
        const char16_t* fPtr = nullptr;
    };

    TextIterator() = default;
    explicit TextIterator(const TextChunk& chunk)
        : fBegin(chunk.begin), fEnd(chunk.end), fDecodePairs(!chunk.fixedWidth) {
        fCurrent.fPtr = fBegin != fEnd ? fBegin : nullptr;
        fPastEnd = fCurrent.fPtr == nullptr;
    }

    bool AtEnd() const { return fCurrent.PtrAt() == nullptr; }
    // Characters from the current one to the chunk's end.
    int32_t CountLeft() const;
    bool DecodesPairs() const { return fDecodePairs; }

    // The current character; asserts when there is none (and answers 0).
    char32_t operator*() const;
    TextIterator& operator++();
    TextIterator& operator--();
    TextIterator& operator+=(int32_t n);

    // Appends the next n characters to the string and steps past them.
    void AppendToStringAndIncrement(WideString* text, int32_t n);

private:
    int UnitsAt(const char16_t* p) const;

    const char16_t* fBegin = nullptr;
    const char16_t* fEnd = nullptr;
    bool fDecodePairs = false;
    bool fPastEnd = false;
    Position fCurrent;
};

inline int TextIterator::UnitsAt(const char16_t* p) const {
    return fDecodePairs && p + 1 < fEnd && WideString::IsHigh(p[0]) && WideString::IsLow(p[1]) ? 2
                                                                                             : 1;
}

inline int32_t TextIterator::CountLeft() const {
    const char16_t* p = fCurrent.PtrAt();
    // Without pairs every unit is a character: no need to walk them.
    if (!fDecodePairs) return p ? static_cast<int32_t>(fEnd - p) : 0;
    int32_t n = 0;
    for (; p && p < fEnd; p += UnitsAt(p)) ++n;
    return n;
}

inline char32_t TextIterator::operator*() const {
    if (!VX_ASSERT_AT(fCurrent.PtrAt() != nullptr, "fCurrent.PtrAt() != nil", kTextIteratorSource,
                      kTextIteratorCurrentLine))
        return 0;
    const char16_t* p = fCurrent.PtrAt();
    if (UnitsAt(p) == 2)
        return static_cast<char32_t>(U16_GET_SUPPLEMENTARY(p[0], p[1]));
    return *p;
}

inline TextIterator& TextIterator::operator++() {
    const char16_t* p = fCurrent.PtrAt();
    if (!p) return *this;
    p += UnitsAt(p);
    fCurrent.fPtr = p < fEnd ? p : nullptr;
    fPastEnd = fCurrent.fPtr == nullptr;
    return *this;
}

inline TextIterator& TextIterator::operator--() {
    const char16_t* p = fCurrent.PtrAt();
    if (!p) {
        // Only from past the end is there a way back (onto the last character).
        if (!fPastEnd) return *this;
        p = fEnd;
    }
    fPastEnd = false;
    if (p <= fBegin) {
        fCurrent.fPtr = nullptr;
        return *this;
    }
    --p;
    if (fDecodePairs && p > fBegin && WideString::IsLow(p[0]) && WideString::IsHigh(p[-1])) --p;
    fCurrent.fPtr = p;
    return *this;
}

inline TextIterator& TextIterator::operator+=(int32_t n) {
    for (; n > 0 && !AtEnd(); --n) ++*this;
    for (; n < 0; ++n) --*this;
    return *this;
}

inline void TextIterator::AppendToStringAndIncrement(WideString* text, int32_t n) {
    for (; n > 0 && !AtEnd(); --n) {
        if (text) text->Append(**this);
        ++*this;
    }
}

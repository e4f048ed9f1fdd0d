#pragma once
// Small records that only the text-engine interfaces exchange. The records that the host value
// converters produce (rectangle, matrix, tab stop, owned item, aki triple) are in TERecords.h.

#include <cstdint>

#include "TEForward.h"
#include "TEUTF16String.h"

namespace TE {

// Paint of a paragraph rule or of ruby drawing: a real, a 32-bit value (0 = none given, the
// default paint then applies) and a 16-bit value, as the host style gives them.
struct RuleInfo {
    double real = 0.0;
    std::uint32_t value32 = 0;
    std::uint16_t value16 = 0;
};

// One entry of a paragraph's nested line styles: a style (0 repeats the list) for a line count.
struct NestedLineStyle {
    std::uint32_t style = 0;
    std::int32_t lines = 0;
};

// An OpenType feature tag with its value (a language's default features).
struct FeatureValue {
    std::uint32_t tag = 0;
    std::uint32_t value = 0;
};

// The text position a kerning service is told about: an opaque 8-byte position and a flag.
struct KernPosition {
    std::uint64_t position = 0;
    std::uint8_t flag = 0;
};

// A word handed to a hyphenator: code-point indices [start, end) of an engine string.
struct WordRange {
    const UTF16String* text = nullptr;
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// The text of a calculated character, its style flags (bits 1, 2 and 4) and a flag of the host's.
struct CalculatedTextResult {
    UTF16String text;
    std::uint32_t styleFlags = 0;
    bool flag = false;
};

}  // namespace TE

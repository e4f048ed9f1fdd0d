#pragma once
// The host's default mojikumi table: the character class of each character and the aki between
// classes, written from JIS X 4051 and the W3C "Requirements for Japanese Text Layout" (JLREQ).
//
// The table works on half-width bodies: full-width punctuation gives up the blank half of its
// em cell (the punctuation trim below), and the aki of the table puts back what JIS X 4051 asks for
// between each pair of classes. Every blank belongs to one side of one character, so a pair's aki
// is never counted twice: an opening bracket owns the space before it, closing brackets, commas and
// full stops own the space after them, a middle dot owns a quarter em on each side, and a Western
// character owns the space between it and Japanese text on both of its sides.

#include <cstdint>

namespace host::japanese {

// Character classes (the module's MojikumiClass numbers; 0 to 35).
enum MojikumiClassNumber : std::uint16_t {
    kClassOther = 0,
    kClassOpening = 1,         // opening brackets and quotes (JIS cl-01)
    kClassClosing = 2,         // closing brackets and quotes (cl-02)
    kClassNoLineStart = 3,     // small kana, iteration marks, prolonged sound mark (cl-09, cl-10, cl-11)
    kClassExclamation = 4,     // exclamation and question marks (cl-04)
    kClassMiddleDot = 5,       // middle dots, colons, semicolons (cl-05)
    kClassFullStop = 6,        // full stops (cl-06)
    kClassInseparable = 7,     // dashes and leaders that are not split (cl-08)
    kClassPrefix = 8,          // prefixed abbreviations: currency signs before numbers (cl-12)
    kClassPostfix = 9,         // postfixed abbreviations: percent, degree (cl-13)
    kClassIdeographicSpace = 10,  // U+3000 (cl-14)
    kClassHiragana = 11,       // (cl-15)
    kClassJapanese = 12,       // ideographs and other full-width Japanese (cl-19)
    kClassKatakana = 13,       // (cl-16)
    kClassHyphen = 14,         // hyphens and wave dashes (cl-03)
    kClassMath = 15,           // full-width mathematical symbols and operators (cl-17, cl-18)
    kClassSymbol = 16,         // other punctuation and symbols
    kClassSpace = 17,          // white space
    kClassWestern = 18,        // Western characters (cl-27)
    kClassComma = 21,          // commas (cl-07)
    kClassLineEdge = 22,       // a line start or end (never a character's class)
    kClassParagraphStart = 23, // the start of a paragraph (never a character's class)
    kClassFullWidthDigit = 24,
    kClassWesternDigit = 25,
    kClassCount = 36,
};

// The aki of one side of a character, in em: least, natural, greatest; the priority by which it
// is used when a line stretches or shrinks (smaller first); secondary: all-or-nothing shrink.
struct AkiEm {
    double min = 0.0;
    double opt = 0.0;
    double max = 0.0;
    std::int16_t priority = 0;
    bool secondary = false;
};

// Priorities of the table (JIS X 4051's order of reduction: middle dots first, then brackets and
// commas, then full stops, then the space between Japanese and Western text).
inline constexpr std::int16_t kPriorityMiddleDot = 1;
inline constexpr std::int16_t kPriorityBracket = 2;
inline constexpr std::int16_t kPriorityFullStop = 3;
inline constexpr std::int16_t kPriorityWestern = 4;

// The class of a character; `explicitClass` tells that the table lists the character itself
// (not set for classes derived from Unicode properties).
std::uint16_t CharClass(char32_t c, bool vertical, bool* explicitClass);
// The aki before a character of `cls` that follows one of `previous`, and after one of `cls` that
// precedes one of `next`. Classes above 35 have no aki.
AkiEm AkiBefore(std::uint16_t cls, std::uint16_t previous);
AkiEm AkiAfter(std::uint16_t cls, std::uint16_t next);
// The blank of a full-width punctuation glyph that the half-width body gives up, in em (both
// values zero or negative); false for a character that is not trimmed.
bool PunctuationTrim(char32_t c, bool vertical, double* before, double* after);

}  // namespace host::japanese

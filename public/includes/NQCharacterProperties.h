#pragma once
// The host text services' character properties: one property of one code point, written into
// the caller's buffer.

#include "VXAssert.h"

#include <cstdint>

// Property ids of NQUDGetCharacterProperty.
enum NQCharacterProperty : int32_t {
    kNQProperty_BidiClass = 2,     // u16, an NQBidiClass value
    kNQProperty_ScriptClass = 11,  // u16, an NQScriptClass value
};

// Bidirectional character types, numbered from 1 in the order in which the Unicode
// Bidirectional Algorithm lists them (strong, weak, neutral; each embedding and override next
// to its direction), the isolates after them.
enum NQBidiClass : int16_t {
    kNQBidi_L = 1,
    kNQBidi_LRE = 2,
    kNQBidi_LRO = 3,
    kNQBidi_R = 4,
    kNQBidi_AL = 5,
    kNQBidi_RLE = 6,
    kNQBidi_RLO = 7,
    kNQBidi_PDF = 8,
    kNQBidi_EN = 9,
    kNQBidi_ES = 10,
    kNQBidi_ET = 11,
    kNQBidi_AN = 12,
    kNQBidi_CS = 13,
    kNQBidi_NSM = 14,
    kNQBidi_BN = 15,
    kNQBidi_B = 16,
    kNQBidi_S = 17,
    kNQBidi_WS = 18,
    kNQBidi_ON = 19,
    kNQBidi_LRI = 20,
    kNQBidi_RLI = 21,
    kNQBidi_FSI = 22,
    kNQBidi_PDI = 23,
};

// The host's script classes. 1 covers every East Asian script; 4 and 5 are the two
// right-to-left alphabets; 9 to 22 are the scripts whose letters change shape or order when set
// (their glyphs come only from shaping).
enum NQScriptClass : uint16_t {
    kNQScript_Other = 0,  // common, inherited and scripts without a class of their own
    kNQScript_CJK = 1,    // Han, Hiragana, Katakana, Bopomofo, Hangul
    kNQScript_Latin = 2,
    kNQScript_Greek = 3,
    kNQScript_Arabic = 4,
    kNQScript_Hebrew = 5,
    kNQScript_Cyrillic = 6,
    kNQScript_Armenian = 7,
    kNQScript_Georgian = 8,
    kNQScript_Devanagari = 9,
    kNQScript_Bengali = 10,
    kNQScript_Gurmukhi = 11,
    kNQScript_Gujarati = 12,
    kNQScript_Oriya = 13,
    kNQScript_Tamil = 14,
    kNQScript_Telugu = 15,
    kNQScript_Kannada = 16,
    kNQScript_Malayalam = 17,
    kNQScript_Sinhala = 18,
    kNQScript_Thai = 19,
    kNQScript_Lao = 20,
    kNQScript_Khmer = 21,
    kNQScript_Myanmar = 22,
};

// Result codes of the text services.
enum NQTextServicesResult : int32_t {
    kNQ_OK = 0,
    kNQ_BadArgument = 1,        // null buffer, unknown property or algorithm, negative count
    kNQ_BufferTooSmall = 2,     // the property needs a larger result buffer
    kNQ_NotACodePoint = 3,      // above U+10FFFF
    kNQ_ServiceFailed = 4,      // the underlying character library refused
    kNQ_OutOfMemory = 5,
};

// Writes property `property` of `codePoint` into `result` (`resultSize` bytes). The language
// code is the caller's language; neither property above depends on it. Returns kNQ_OK or an
// error code, leaving `result` unwritten on error.
VX_EXPORT int32_t NQUDGetCharacterProperty(uint32_t codePoint, int32_t property, void* result,
                                           int32_t resultSize, uint16_t languageCode);

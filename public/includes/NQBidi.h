#pragma once
// The host text services' bidirectional algorithm. Directions are resolved from classes alone
// (NQBidiClass numbering), so one paragraph can be resolved from classes that the caller has
// already overridden; without the characters, bracket pairs are not resolved.

#include "NQCharacterProperties.h"

#include <cstdint>

// The algorithms NQDSResolveDirections knows.
enum NQBidiAlgorithm : int32_t {
    kNQBidiAlgorithm_Unicode = 0,  // the Unicode Bidirectional Algorithm
};

// Resolves the embedding level of each of `count` characters of one paragraph.
//   rightToLeft: the paragraph direction (0 left to right, else right to left);
//   classes: one NQBidiClass per character (values out of range count as ON);
//   levels: receives one level per character;
//   resolved: null, or receives per character the direction its level gives it (kNQBidi_L for an
//             even level, kNQBidi_R for an odd one);
//   languages: the language id of each character, or null; the Unicode algorithm ignores them;
//   algorithm: an NQBidiAlgorithm;
//   reserved1, reserved2: must be null.
// A paragraph separator (class B) ends an embedding and takes the paragraph level. Returns
// kNQ_OK, or kNQ_BadArgument (nothing written) for a null array, a negative count, an unknown
// algorithm or a reserved argument that is not null.
VX_EXPORT int32_t NQDSResolveDirections(uint8_t rightToLeft, const int16_t* classes,
                                        uint8_t* levels, int16_t* resolved, int32_t count,
                                        const uint16_t* languages, int32_t algorithm,
                                        const void* reserved1, const void* reserved2);

// Puts `count` characters with the given embedding levels into visual order (rule L2):
// visualToLogical[v] receives the logical index of the character shown at visual position v.
// Returns kNQ_OK or kNQ_BadArgument.
VX_EXPORT int32_t NQDSReorder(const uint8_t* levels, int32_t count, int32_t* visualToLogical);

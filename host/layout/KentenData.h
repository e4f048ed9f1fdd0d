#pragma once
// The host's kenten data (see IWaxKenten.h): what a composer tells it, kept for the renderer and
// for tests, beside the run-like interfaces its boss shares with the wax runs (origin, the mark
// entries with their transform, the marks' drawing attributes).

#include "IWaxKenten.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

inline constexpr VXImplementationID kHostKentenDataImpl = 0x7D2001;
inline constexpr VXImplementationID kHostKentenValueImpl = 0x7D2002;

// The 32-bit value an adornment object of the kenten class gives.
inline constexpr std::uint32_t kKentenAdornmentValue = 0x4B4E544E;  // 'KNTN'

struct KentenRecord {
    std::int32_t kind = 0;
    std::int32_t start = 0;
    std::int32_t count = 0;      // characters of the run that receive entries
    std::int32_t additions = 0;  // stretches added after the first
    std::uint32_t family = 0;
    double size = 0.0;
    std::string style;
    IWaxRun* waxRun = nullptr;
    double markLength = 0.0;
    bool fontSet = false;
    // The operations received, in order, by name (SetKenten, AddCharacters, SetFont, QueryFont,
    // SetWaxRun, SetMarkLength).
    std::vector<std::string> calls;
};

// What a kenten data object was told (null for another object).
const KentenRecord* KentenRecordOf(IVXUnknown* data);

// The mark character of a kenten kind (0 for none); kind 11 takes the settings' own character.
std::uint16_t KentenMarkCharacter(std::int32_t kind, std::uint16_t own);

}  // namespace host

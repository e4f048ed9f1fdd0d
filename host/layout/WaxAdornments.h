#pragma once
// The host's adornment objects that composers hang on wax runs (see IWaxAdornments.h): paragraph
// rule data, which keeps each stroke it is given with its geometry for the renderer, and the
// adornment objects of the two rule sides, which only give their 32-bit value.

#include "IWaxAdornments.h"

#include <cstdint>
#include <vector>

namespace host {

inline constexpr VXImplementationID kHostWaxRuleDataImpl = 0x7D0E01;
inline constexpr VXImplementationID kHostAdornmentDataImpl = 0x7D0E02;
inline constexpr VXImplementationID kHostAdornmentValueImpl = 0x7D0E03;

// One stroke of a rule and where it goes (line coordinates, y down from the baseline).
struct RuleStroke {
    bool above = false;
    std::uint32_t swatch = 0;
    double colour = 0.0;  // 0xRRGGBBAA
    double weight = 0.0;
    std::uint16_t tint = 100;
    std::uint64_t stroke = 0;  // the stroke type in the low half, the on switch above it
    std::uint32_t gapSwatch = 0;
    double gapColour = 0.0;
    std::uint16_t gapTint = 100;
    bool placed = false;  // the geometry below was given
    double x = 0.0;
    double y = 0.0;
    double length = 0.0;
};

// The strokes a rule data object was given, in order (null for another object).
const std::vector<RuleStroke>* RuleStrokesOf(IVXUnknown* data);

// The 32-bit value an adornment object of a rule side gives.
inline constexpr std::uint32_t kRuleAdornmentValue = 0x52554C45;  // 'RULE'

}  // namespace host

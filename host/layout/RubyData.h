#pragma once
// The host's ruby data (see IWaxRubyData.h): one object per ruby segment hung on a wax run. It
// keeps what the composer tells it (its wax run, the ruby's font, its origin and direction, the
// drawing attributes and the glyphs with their pen positions and matrices) for the renderer,
// and, in order, the name of each operation it was given.

#include "IWaxRubyData.h"
#include "VXGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

inline constexpr VXImplementationID kHostWaxRubyDataImpl = 0x7D2101;
inline constexpr VXImplementationID kHostRubyRunImpl = 0x7D2102;
inline constexpr VXImplementationID kHostRubyDrawingAttributesImpl = 0x7D2103;
inline constexpr VXImplementationID kHostRubyAdornmentValueImpl = 0x7D2104;

// The 32-bit value the ruby adornment object gives.
inline constexpr std::uint32_t kRubyAdornmentValue = 0x52554259;  // 'RUBY'

// A paint of the ruby that replaces the text's: colour 0xRRGGBBAA, tint in percent and swatch,
// each only when given.
struct RubyPaint {
    bool hasColour = false;
    double colour = 0.0;
    bool hasTint = false;
    std::int16_t tint = 100;
    bool hasSwatch = false;
    std::uint32_t swatch = 0;
};

struct RubyRecord {
    IWaxRun* waxRun = nullptr;
    std::int32_t characterCount = 0;
    std::uint32_t fontFamily = 0;
    double fontSize = 0.0;
    std::string fontStyle;
    double length = 0.0;
    std::uint32_t resultFlags = 0;
    // Run object: origin from the wax run's, and whether its glyphs are set vertically.
    double x = 0.0;
    double y = 0.0;
    bool vertical = false;
    // Drawing attributes: the text's, then the ruby's matrix, scale, drawing value and paints.
    VXMatrix matrix;
    double horizontalScale = 1.0;
    double pointSize = 0.0;
    std::uint64_t fillColour = 0x000000FF;
    double tint = 100.0;
    bool hasDrawingValue = false;
    double drawingValue = 0.0;
    RubyPaint paints[2];
    // Every operation given, in order (its name, as "Interface.Operation").
    std::vector<std::string> calls;
};

// What a ruby data object was told (null for another object).
const RubyRecord* RubyRecordOf(IVXUnknown* data);

}  // namespace host

#pragma once
// The host's real number: a double that checks the floating-point control word before it does
// arithmetic, so that a plug-in or library that left the floating-point unit in another mode
// (other rounding, unmasked exceptions) is reported before it yields wrong or trapping results.
//
// The control word checked is the one that governs double arithmetic on the platform:
// - x86-64: the SSE control and status register (MXCSR) with its six exception-flag bits masked
//   out, since the flags record past results and are no mode; the expected value is the
//   platform's default, 0x1F80 (all exceptions masked, round to nearest, no flush to zero);
// - other platforms: the rounding mode of <cfenv>, expected to be FE_TONEAREST.
// The check is one register read and a compare; the report is out of line.

#include "VXAssert.h"

#include <compare>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#else
#include <cfenv>
#endif

#if defined(__x86_64__) || defined(__i386__)
inline constexpr uint32_t kVXExpectedFPControlWord = 0x1F80;
inline uint32_t VXCurrentFPControlWord() { return _mm_getcsr() & ~uint32_t{0x3F}; }
#else
inline constexpr uint32_t kVXExpectedFPControlWord = FE_TONEAREST;
inline uint32_t VXCurrentFPControlWord() { return static_cast<uint32_t>(std::fegetround()); }
#endif

// Reports "Unexpected floating point control word! ..." with the actual and expected words.
VX_EXPORT void VXReportFPControlWord(uint32_t actual, uint32_t expected);

inline void VXCheckFPControlWord() {
    uint32_t actual = VXCurrentFPControlWord();
    if (__builtin_expect(actual != kVXExpectedFPControlWord, 0)) VXReportFPControlWord(actual, kVXExpectedFPControlWord);
}

class VXReal {
public:
    constexpr VXReal() = default;
    constexpr VXReal(double value) : fValue(value) {}

    constexpr double Value() const { return fValue; }
    constexpr explicit operator double() const { return fValue; }

    VXReal& operator+=(VXReal other) {
        VXCheckFPControlWord();
        fValue += other.fValue;
        return *this;
    }
    VXReal& operator-=(VXReal other) {
        VXCheckFPControlWord();
        fValue -= other.fValue;
        return *this;
    }
    VXReal& operator*=(VXReal other) {
        VXCheckFPControlWord();
        fValue *= other.fValue;
        return *this;
    }
    VXReal& operator/=(VXReal other) {
        VXCheckFPControlWord();
        fValue /= other.fValue;
        return *this;
    }
    friend VXReal operator+(VXReal a, VXReal b) { return a += b; }
    friend VXReal operator-(VXReal a, VXReal b) { return a -= b; }
    friend VXReal operator*(VXReal a, VXReal b) { return a *= b; }
    friend VXReal operator/(VXReal a, VXReal b) { return a /= b; }
    friend constexpr VXReal operator-(VXReal a) { return VXReal(-a.fValue); }

    friend constexpr bool operator==(VXReal a, VXReal b) { return a.fValue == b.fValue; }
    friend constexpr auto operator<=>(VXReal a, VXReal b) { return a.fValue <=> b.fValue; }

private:
    double fValue = 0.0;
};

// The double of a host real, for the adapters that hand host reals to the engine.
constexpr double ToDouble(VXReal r) { return r.Value(); }

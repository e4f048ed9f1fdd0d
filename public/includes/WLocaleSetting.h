#pragma once
// The host's locale: which writing system the user interface and the default composers follow.
// Only the first byte of the locale id tells the writing system: 0 Roman, 1 Japanese, 2 Chinese,
// and a byte whose two low bits are both set a complex script (right-to-left or Indic).

#include "VXAssert.h"

#include <cstdint>

using VXLocaleID = std::uint32_t;

inline constexpr VXLocaleID kLocaleEnglishUS = 0x0100;  // Roman, United States
inline constexpr VXLocaleID kLocaleGerman = 0x0300;     // Roman, Germany
inline constexpr VXLocaleID kLocaleJapanese = 0x0101;
inline constexpr VXLocaleID kLocaleChinese = 0x0102;
inline constexpr VXLocaleID kLocaleArabic = 0x0103;
inline constexpr VXLocaleID kLocaleHebrew = 0x0107;
inline constexpr VXLocaleID kLocaleHindi = 0x010B;

class VX_EXPORT WLocaleSetting {
public:
    static VXLocaleID GetLocale();
    static void SetLocale(VXLocaleID locale);
    // The first byte of the locale id in memory order.
    static uint8_t WritingSystem(VXLocaleID locale);
};

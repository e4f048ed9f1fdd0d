/*
 * Keeps one locale for the whole process in an atomic, and takes a writing system from a locale
 * id's first byte in memory.
 */
#include "WLocaleSetting.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<VXLocaleID> gLocale{kLocaleEnglishUS};
}  // namespace

VXLocaleID WLocaleSetting::GetLocale() { return gLocale; }

void WLocaleSetting::SetLocale(VXLocaleID locale) { gLocale = locale; }

uint8_t WLocaleSetting::WritingSystem(VXLocaleID locale) {
    uint8_t bytes[sizeof locale];
    std::memcpy(bytes, &locale, sizeof locale);
    return bytes[0];
}

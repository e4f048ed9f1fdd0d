#pragma once
// The host's text languages: name, 16-bit id (language code in the low byte, a regional variant in
// the high byte), OpenType script and language tags, hyphen string, hyphenation patterns, and the
// locale used to lower-case words before they are looked up.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host::hyphenation {

struct LanguageInfo {
    std::string name;             // "English: USA"
    std::uint16_t id = 0;         // (variant << 8) | code
    char otScript[5] = "DFLT";    // OpenType script tag, 4 characters
    char otLanguage[5] = "dflt";  // OpenType language-system tag, 4 characters
    std::u16string hyphen;        // what a hyphenated line ends with
    std::string patterns;         // libhyphen pattern file below the pattern folder, "" for none
    std::string locale;           // ICU locale for lower-casing ("tr" maps I to dotless i)
    // Words of this language take no forced breaks when the hyphenator finds no point in them.
    bool noForcedBreaks = false;

    std::uint8_t Code() const { return static_cast<std::uint8_t>(id & 0xFF); }
};

// Language codes the module tests by number.
inline constexpr std::uint8_t kLanguageNone = 0;
inline constexpr std::uint8_t kLanguageArabic = 1;
inline constexpr std::uint8_t kLanguageEnglish = 2;
inline constexpr std::uint8_t kLanguageGerman = 4;
inline constexpr std::uint8_t kLanguageHebrew = 10;
inline constexpr std::uint8_t kLanguageHungarian = 13;
inline constexpr std::uint8_t kLanguagePersian = 16;
inline constexpr std::uint8_t kLanguageJapanese = 20;
inline constexpr std::uint8_t kLanguageYiddish = 35;
inline constexpr std::uint8_t kLanguageTurkish = 41;
inline constexpr std::uint8_t kLanguageAzerbaijani = 45;

// Every language the host knows, "[No Language]" first.
const std::vector<LanguageInfo>& AllLanguages();
// By exact name or by id; null when unknown.
const LanguageInfo* FindLanguage(std::string_view name);
const LanguageInfo* FindLanguage(std::uint16_t id);
// The language of the host's default paragraph style.
const LanguageInfo& DefaultLanguage();

// The folder of the pattern files (where Debian installs them).
std::string PatternFolder();

}  // namespace host::hyphenation

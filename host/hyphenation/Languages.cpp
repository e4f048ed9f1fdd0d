/*
 * Holds the table of text languages and looks entries up by name or id. AllLanguages builds the
 * table on first use and never changes it afterwards, so the pointers and references handed out by
 * the lookups stay valid for the rest of the program.
 */
#include "hyphenation/Languages.h"

#include <cstring>

namespace host::hyphenation {
namespace {

// Both tags must have four characters, padded with spaces as in "ENG "; the fifth byte keeps the
// terminating zero from the member's default. The id joins variant and code: UK English is (1 <<
// 8) | 2 = 258.
LanguageInfo Make(const char* name, std::uint8_t code, std::uint8_t variant, const char* script,
                  const char* language, const char* patterns, const char* locale, bool noForcedBreaks) {
    LanguageInfo info;
    info.name = name;
    info.id = static_cast<std::uint16_t>((variant << 8) | code);
    std::memcpy(info.otScript, script, 4);
    std::memcpy(info.otLanguage, language, 4);
    info.hyphen.assign(1, u'-');
    info.patterns = patterns;
    info.locale = locale;
    info.noForcedBreaks = noForcedBreaks;
    return info;
}

}  // namespace

const std::vector<LanguageInfo>& AllLanguages() {
    static const std::vector<LanguageInfo> languages = [] {
        std::vector<LanguageInfo> v;
        v.push_back(Make("[No Language]", kLanguageNone, 0, "DFLT", "dflt", "", "", false));
        v.push_back(Make("English: USA", kLanguageEnglish, 0, "latn", "ENG ", "hyph_en_US.dic", "en_US", true));
        // Shares the pattern file of US English but has its own id and locale.
        v.push_back(Make("English: UK", kLanguageEnglish, 1, "latn", "ENG ", "hyph_en_US.dic", "en_GB", true));
        v.push_back(Make("German: 2006 Reform", kLanguageGerman, 0, "latn", "DEU ", "hyph_de_DE.dic", "de_DE", true));
        v.push_back(Make("German: Swiss 2006 Reform", kLanguageGerman, 1, "latn", "DEU ", "hyph_de_CH.dic", "de_CH",
                         true));
        v.push_back(Make("Hungarian", kLanguageHungarian, 0, "latn", "HUN ", "hyph_hu_HU.dic", "hu_HU", true));
        // An empty pattern name means the hyphenator is null and words get no points.
        v.push_back(Make("Turkish", kLanguageTurkish, 0, "latn", "TRK ", "", "tr_TR", false));
        v.push_back(Make("Azerbaijani", kLanguageAzerbaijani, 0, "latn", "AZE ", "", "az_AZ", false));
        v.push_back(Make("Arabic", kLanguageArabic, 0, "arab", "ARA ", "", "ar", false));
        v.push_back(Make("Persian", kLanguagePersian, 0, "arab", "FAR ", "", "fa", false));
        v.push_back(Make("Hebrew", kLanguageHebrew, 0, "hebr", "IWR ", "", "he", false));
        v.push_back(Make("Yiddish", kLanguageYiddish, 0, "hebr", "JII ", "", "yi", false));
        v.push_back(Make("Japanese", kLanguageJapanese, 0, "hani", "JAN ", "", "ja", false));
        return v;
    }();
    return languages;
}

const LanguageInfo* FindLanguage(std::string_view name) {
    for (const LanguageInfo& l : AllLanguages())
        if (l.name == name) return &l;
    return nullptr;
}

// Compares the whole id, variant included: 4 finds the 2006 Reform entry and 260 the Swiss one.
const LanguageInfo* FindLanguage(std::uint16_t id) {
    for (const LanguageInfo& l : AllLanguages())
        if (l.id == id) return &l;
    return nullptr;
}

// The table must keep an entry with exactly this name, because the lookup result is dereferenced
// directly.
const LanguageInfo& DefaultLanguage() { return *FindLanguage("English: USA"); }

// Has no trailing slash, since the caller adds one before the file name.
std::string PatternFolder() { return "/usr/share/hyphen"; }

}  // namespace host::hyphenation

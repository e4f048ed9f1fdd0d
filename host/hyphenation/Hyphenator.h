#pragma once
// Hyphenation of single words over libhyphen and Debian's pattern files.
//
// Points: libhyphen gives an odd pattern value at each position where the word may break. The
// host turns the value v into a point quality from 1 to 100 (higher is better): 1 -> 80, 3 -> 85,
// 5 -> 90, 7 -> 95, 9 -> 100. Higher odd values come from longer, more specific patterns (they
// override shorter ones), so they mark the more certain breaks. A quality of 0 is never given.
//
// Before lookup the word is lower-cased one code point at a time (so positions stay put), in the
// language's locale: Turkish and Azerbaijani map I to dotless i and U+0130 to i.
//
// Minimums: a point leaves at least `leftMin` characters before it and `rightMin` after it; a
// minimum of 0 takes the pattern file's own LEFTHYPHENMIN/RIGHTHYPHENMIN (2 and 2 when it has none).
//
// Spelling changes: pattern files with non-standard points (the Hungarian ones: "asszony" breaks as
// "asz-" "szony") give both parts as spelled at the break.

#include "hyphenation/Languages.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _HyphenDict;

namespace host::hyphenation {

struct HyphenPoint {
    int position = 0;     // characters of the word before the break
    int quality = 0;      // 1..100
    std::u16string first;   // the word's first part as spelled at the break (no hyphen string)
    std::u16string second;  // the second part
};

class Hyphenator {
public:
    // The hyphenator of a language's patterns, loaded once and shared; null when the language has
    // no patterns or the file cannot be read.
    static std::shared_ptr<Hyphenator> ForLanguage(const LanguageInfo& language);
    ~Hyphenator();
    Hyphenator(const Hyphenator&) = delete;
    Hyphenator& operator=(const Hyphenator&) = delete;

    // The points of one word (UTF-16). Words longer than kMaxWordLength characters, and words with
    // a character the pattern file's encoding cannot hold, have no points.
    std::vector<HyphenPoint> Hyphenate(std::u16string_view word, int leftMin, int rightMin) const;
    // Whether any pattern changes the spelling at its break.
    bool ChangesSpelling() const { return fChangesSpelling; }
    const std::string& PatternFile() const { return fFile; }

    static constexpr int kMaxWordLength = 200;
    static int QualityOfPatternValue(int value);

private:
    Hyphenator() = default;
    _HyphenDict* fDict = nullptr;
    std::string fFile;
    std::string fLocale;
    bool fChangesSpelling = false;
};

}  // namespace host::hyphenation

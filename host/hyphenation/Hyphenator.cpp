/*
 * Finds the break points of a word with libhyphen. ForLanguage loads a dictionary once and shares
 * it through a cache; Hyphenate lower-cases the word, encodes it for the dictionary, runs the
 * library and turns its digits and replacements into HyphenPoints. The work is done in code
 * points, so an index into the lower-cased copy is also an index into the original, from which the
 * unreplaced letters are taken with their case. One mutex covers the cache and the library calls.
 */
#include "hyphenation/Hyphenator.h"

#include <hyphen.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace host::hyphenation {
namespace {

// Guards the cache in ForLanguage and the hyphenation calls on the shared dictionaries.
std::mutex gMutex;

// U16_NEXT advances i itself. A surrogate pair becomes one element, so positions count code points
// and not UTF-16 units.
std::u32string ToCodePoints(std::u16string_view s) {
    std::u32string out;
    const std::int32_t n = static_cast<std::int32_t>(s.size());
    for (std::int32_t i = 0; i < n;) {
        UChar32 c;
        U16_NEXT(s.data(), i, n, c);  // a lone surrogate stays one character
        out.push_back(static_cast<char32_t>(c));
    }
    return out;
}

std::u16string ToUtf16(std::u32string_view s) {
    std::u16string out;
    for (char32_t c : s) {
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(U16_LEAD(c)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// Appends the code point in the dictionary's encoding; false when it cannot be written there.
bool Encode(char32_t c, bool utf8, std::string& out) {
    if (!utf8) {
        if (c > 0xFF) return false;
        out.push_back(static_cast<char>(c));
        return true;
    }
    if (U_IS_SURROGATE(c) || c > 0x10FFFF) return false;
    char bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    out.append(bytes, static_cast<std::size_t>(length));
    return true;
}

std::u32string Decode(const char* s, bool utf8) {
    std::u32string out;
    if (!s) return out;
    const auto* p = reinterpret_cast<const std::uint8_t*>(s);
    const std::int32_t n = static_cast<std::int32_t>(std::strlen(s));
    for (std::int32_t i = 0; i < n;) {
        if (!utf8) {
            out.push_back(p[i++]);
            continue;
        }
        UChar32 c;
        // ICU reports an ill-formed sequence as a negative value, which becomes U+FFFD so that
        // decoding can go on.
        U8_NEXT(p, i, n, c);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return out;
}

// Each code point maps to exactly one other, which keeps the word's length. The locale is matched
// by prefix, so "tr_TR" counts as Turkish.
char32_t LowerInLocale(char32_t c, const std::string& locale) {
    const bool dotless = locale.rfind("tr", 0) == 0 || locale.rfind("az", 0) == 0;
    if (dotless) {
        if (c == U'I') return U'\u0131';
        if (c == U'\u0130') return U'i';
    }
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

// A dictionary can be a chain of levels, and a replacement in any of them counts.
bool HasSpellingChanges(const HyphenDict* dict) {
    for (; dict; dict = dict->nextlevel)
        for (int i = 0; i < dict->num_states; ++i)
            if (dict->states[i].repl) return true;
    return false;
}

}  // namespace

int Hyphenator::QualityOfPatternValue(int value) {
    if (value <= 1) return 80;
    if (value >= 9) return 100;
    // The integer division comes first, so an even value shares the quality of the odd one below
    // it: 4 gives 3 / 2 = 1 step, or 85.
    return 80 + (value - 1) / 2 * 5;
}

std::shared_ptr<Hyphenator> Hyphenator::ForLanguage(const LanguageInfo& language) {
    if (language.patterns.empty()) return nullptr;
    static std::map<std::string, std::shared_ptr<Hyphenator>> cache;
    const std::string file = PatternFolder() + "/" + language.patterns;
    // Held during loading as well, so two threads asking for the same language cannot load its
    // file twice.
    std::lock_guard lock(gMutex);
    // The locale is part of the key because it decides the lower-casing: two languages that share
    // a pattern file still need separate hyphenators.
    auto key = file + "|" + language.locale;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<Hyphenator> h(new Hyphenator());
    h->fDict = hnj_hyphen_load(file.c_str());
    if (!h->fDict) {
        // A failed load is remembered too, so the file is not tried again while the process runs.
        cache[key] = nullptr;
        return nullptr;
    }
    h->fFile = file;
    h->fLocale = language.locale;
    h->fChangesSpelling = HasSpellingChanges(h->fDict);
    cache[key] = h;
    return h;
}

Hyphenator::~Hyphenator() {
    if (fDict) hnj_hyphen_free(fDict);
}

std::vector<HyphenPoint> Hyphenator::Hyphenate(std::u16string_view word, int leftMin, int rightMin) const {
    std::vector<HyphenPoint> points;
    if (!fDict) return points;
    const std::u32string original = ToCodePoints(word);
    const int n = static_cast<int>(original.size());
    if (n < 2 || n > kMaxWordLength) return points;
    if (leftMin <= 0) leftMin = fDict->lhmin > 0 ? fDict->lhmin : 2;
    if (rightMin <= 0) rightMin = fDict->rhmin > 0 ? fDict->rhmin : 2;

    std::u32string lower(original);
    for (char32_t& c : lower) c = LowerInLocale(c, fLocale);
    const bool utf8 = fDict->utf8 != 0;
    std::string encoded;
    for (char32_t c : lower)
        if (!Encode(c, utf8, encoded)) return points;

    const int bytes = static_cast<int>(encoded.size());
    // libhyphen needs room for five bytes more than the word. Filling with '0' makes unwritten
    // places read as no break.
    std::vector<char> hyphens(static_cast<std::size_t>(bytes) + 5, '0');
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    {
        std::lock_guard lock(gMutex);
        hnj_hyphen_hyphenate2(fDict, encoded.c_str(), bytes, hyphens.data(), nullptr, &rep, &pos, &cut);
    }
    // libhyphen indexes its results by character in UTF-8 files and by byte (= character) in
    // 8-bit files: index i is the break after character i.
    for (int i = 0; i + 1 < n; ++i) {
        const int value = hyphens[static_cast<std::size_t>(i)] - '0';
        // Odd digits allow a break and even ones forbid it.
        if (value < 1 || value > 9 || (value & 1) == 0) continue;
        HyphenPoint p;
        p.position = i + 1;
        p.quality = QualityOfPatternValue(value);
        if (rep && rep[i]) {
            // Non-standard point: `cut` characters from `start` are spelled `rep` ("before=after").
            const std::u32string replacement = Decode(rep[i], utf8);
            const std::size_t eq = replacement.find(U'=');
            // For "asszony" with i = 1, pos 1, cut 3 and "sz=sz", start is 1 and end is 4, giving
            // "a" + "sz" and "sz" + "ony". A replacement without '=' or with a range outside the
            // word is skipped.
            const int start = i + 1 - pos[i];
            const int end = start + cut[i];
            if (eq == std::u32string::npos || start < 0 || end > n || start > end) continue;
            std::u32string before = replacement.substr(0, eq);
            std::u32string after = replacement.substr(eq + 1);
            // Keep the capital of a capitalised original on the replaced letters.
            if (start < n && u_isupper(static_cast<UChar32>(original[start]))) {
                if (!before.empty()) before[0] = static_cast<char32_t>(u_toupper(static_cast<UChar32>(before[0])));
                else if (!after.empty()) after[0] = static_cast<char32_t>(u_toupper(static_cast<UChar32>(after[0])));
            }
            p.first = ToUtf16(original.substr(0, start) + before);
            p.second = ToUtf16(after + original.substr(end));
        } else {
            p.first = ToUtf16(original.substr(0, p.position));
            p.second = ToUtf16(original.substr(p.position));
        }
        // The minimums count letters of the original word, not of the respelled parts: the break
        // in "asszony" has 2 before it and 5 after, so a leftMin of 3 drops it although "asz" has
        // three letters.
        if (p.position < leftMin || n - p.position < rightMin) continue;
        points.push_back(std::move(p));
    }
    // The library allocates these arrays with malloc and leaves them to the caller, with one `rep`
    // entry per byte of the encoded word. Entries without a replacement are null, which free
    // accepts.
    if (rep) {
        for (int i = 0; i < bytes; ++i) free(rep[i]);
        free(rep);
    }
    free(pos);
    free(cut);
    return points;
}

}  // namespace host::hyphenation

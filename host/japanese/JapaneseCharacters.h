/*
 * Sorts characters into the classes that line breaking and spacing rules are built from. Each test
 * is a linear search of a short fixed list through In, with ranges added for small kana. The tests
 * look at a single character without its context, and they are inline so that several sources can
 * include them.
 */
#pragma once
// Character lists shared by the host's mojikumi and kinsoku tables.

#include <algorithm>
#include <initializer_list>

namespace host::japanese::chars {

inline bool In(char32_t c, std::initializer_list<char32_t> list) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

inline bool IsOpening(char32_t c) {
    return In(c, {U'\u2018', U'\u201C', U'\u3008', U'\u300A', U'\u300C', U'\u300E', U'\u3010', U'\u3014',
                  U'\u3016', U'\u3018', U'\u301A', U'\u301D', U'\uFF08', U'\uFF3B', U'\uFF5B', U'\uFF5F',
                  U'\u00AB'});
}
inline bool IsClosing(char32_t c) {
    return In(c, {U'\u2019', U'\u201D', U'\u3009', U'\u300B', U'\u300D', U'\u300F', U'\u3011', U'\u3015',
                  U'\u3017', U'\u3019', U'\u301B', U'\u301E', U'\u301F', U'\uFF09', U'\uFF3D', U'\uFF5D',
                  U'\uFF60', U'\u00BB'});
}
// The ranges add the small Katakana extensions and the half-width small kana. The second one ends
// at U+FF70, the half-width prolonged sound mark, so that mark is found here while its full-width
// form U+30FC is in the next list.
inline bool IsSmallKana(char32_t c) {
    return In(c, {U'\u3041', U'\u3043', U'\u3045', U'\u3047', U'\u3049', U'\u3063', U'\u3083', U'\u3085',
                  U'\u3087', U'\u308E', U'\u3095', U'\u3096', U'\u30A1', U'\u30A3', U'\u30A5', U'\u30A7',
                  U'\u30A9', U'\u30C3', U'\u30E3', U'\u30E5', U'\u30E7', U'\u30EE', U'\u30F5', U'\u30F6'}) ||
           (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF67 && c <= 0xFF70);
}
// Also holds the free-standing voiced sound marks U+309B and U+309C.
inline bool IsIterationOrProlonged(char32_t c) {
    return In(c, {U'\u3005', U'\u303B', U'\u309D', U'\u309E', U'\u30FD', U'\u30FE', U'\u30FC', U'\u309B',
                  U'\u309C'});
}
// Covers the wave dash and full-width tilde too. The ASCII hyphen is not listed, and the em dash
// is under IsInseparable.
inline bool IsHyphen(char32_t c) { return In(c, {U'\u2010', U'\u2013', U'\u301C', U'\u30A0', U'\uFF5E'}); }
inline bool IsExclamation(char32_t c) {
    return In(c, {U'\uFF01', U'\uFF1F', U'\u203C', U'\u2047', U'\u2048', U'\u2049'});
}
// The full-width colon and semicolon are classed with the middle dot.
inline bool IsMiddleDot(char32_t c) { return In(c, {U'\u30FB', U'\uFF1A', U'\uFF1B'}); }
// The ASCII full stop and comma are left out of these two lists, so a rule that wants them must
// add them itself.
inline bool IsFullStop(char32_t c) { return In(c, {U'\u3002', U'\uFF0E'}); }
inline bool IsComma(char32_t c) { return In(c, {U'\u3001', U'\uFF0C'}); }
inline bool IsInseparable(char32_t c) {
    return In(c, {U'\u2014', U'\u2015', U'\u2025', U'\u2026', U'\u3033', U'\u3034', U'\u3035'});
}
inline bool IsPrefix(char32_t c) {
    return In(c, {U'\u00A3', U'\u00A5', U'\u20AC', U'\u2116', U'\uFF03', U'\uFF04', U'\uFFE1', U'\uFFE5'});
}
inline bool IsPostfix(char32_t c) {
    return In(c, {U'\u00A2', U'\u00B0', U'\u2030', U'\u2032', U'\u2033', U'\u2103', U'\uFF05', U'\uFFE0'});
}
// The full-width minus U+FF0D belongs here and not to IsHyphen.
inline bool IsMath(char32_t c) {
    return In(c, {U'\uFF0B', U'\uFF0D', U'\uFF1C', U'\uFF1D', U'\uFF1E', U'\u00B1', U'\u00D7', U'\u00F7',
                  U'\u2260', U'\u2264', U'\u2265', U'\u221E', U'\u2234'});
}
// Western punctuation that closes or divides and so may not start a line either.
inline bool IsWesternNoLineStart(char32_t c) {
    return In(c, {U')', U']', U'}', U',', U'.', U':', U';', U'!', U'?'});
}

}  // namespace host::japanese::chars

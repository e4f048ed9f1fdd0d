/*
 * Wraps a std::string so that a null C string gives empty text, while size, comparison and
 * appending work on the stored bytes, with no check that these form valid UTF-8.
 */
#pragma once
// The host's string: text in UTF-8 (names of fonts, styles and the like).

#include <compare>
#include <string>
#include <string_view>
#include <utility>

class VXString {
public:
    VXString() = default;
    VXString(const char* text) : fText(text ? text : "") {}
    VXString(std::string text) : fText(std::move(text)) {}
    VXString(std::string_view text) : fText(text) {}

    const char* c_str() const { return fText.c_str(); }
    const std::string& UTF8() const { return fText; }
    // Counts bytes, not characters: U+00E9 takes two bytes in UTF-8 and adds 2.
    size_t ByteCount() const { return fText.size(); }
    bool IsEmpty() const { return fText.empty(); }
    void Clear() { fText.clear(); }
    VXString& Append(std::string_view text) {
        fText.append(text);
        return *this;
    }

    friend bool operator==(const VXString&, const VXString&) = default;
    friend auto operator<=>(const VXString& a, const VXString& b) { return a.fText <=> b.fText; }

private:
    std::string fText;
};

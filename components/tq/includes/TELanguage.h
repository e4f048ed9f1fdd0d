#pragma once
// Language, the paragraph's mojikumi and kinsoku tables, hyphenation, pair kerning and optical edge
// alignment. The adapters live in the facet or compose helper that made them (no virtual
// destructors); a pointer handed out stays valid for the whole request.

#include <cstdint>
#include <vector>

#include "TEForward.h"

namespace TE {

class ILanguage {
public:
    // The language name (keys the per-language hyphenation services); empty without a language.
    virtual UTF16String GetName() = 0;
    // The 16-bit language id, sign-extended (0 without a language).
    virtual std::int32_t GetID() = 0;
    // The low byte of the language id (0 without a language).
    virtual std::uint8_t GetLanguageCode() = 0;
    // The OpenType script tag (4 bytes), or null.
    virtual const std::uint32_t* GetOpenTypeScript() = 0;
    // The OpenType language tag (4 bytes), or null.
    virtual const std::uint32_t* GetOpenTypeLanguage() = 0;
    // The language's OpenType feature records (empty without a language).
    virtual void GetOpenTypeFeatures(std::vector<FeatureValue>& features) = 0;
    // True keeps a short word without hyphenation points free of forced breaks.
    virtual bool GetLanguageFlag() = 0;
    // Whether the language's hyphenation resource exists; the engine reads it as "the spelling
    // changes at a hyphen" (a hyphenator may give the two parts spelt apart).
    virtual bool IsLanguageAvailable() = 0;
    // All caps maps i to U+0130.
    virtual bool HasDottedCapitalI() = 0;
    // The language's hyphen text (may be empty); the output is emptied first.
    virtual void GetLanguageString(UTF16String& out) = 0;

protected:
    ~ILanguage() = default;
};

class IMojikumiTable {
public:
    // Aki before a character of the class that follows one of the previous class; classes above
    // 35 pass as 36. Null output is skipped.
    virtual void GetAkiBefore(std::uint16_t charClass, std::uint16_t previousClass, double em,
                              bool vertical, AkiTriple* out) = 0;
    // Aki after a character of the class that precedes one of the next class.
    virtual void GetAkiAfter(std::uint16_t charClass, std::uint16_t nextClass, double em,
                             bool vertical, AkiTriple* out) = 0;
    // The mojikumi class (0..35, 36 for none) of the character; explicit, when given, tells
    // whether the table names the character itself.
    virtual std::uint16_t GetCharClass(std::uint32_t codePoint, bool vertical,
                                       IKinsokuTable* kinsoku, std::uint32_t glyph, IFont* font,
                                       bool* isExplicit) = 0;
    // Whether the table gives punctuation trimming.
    virtual bool UsesPunctuationTrim(std::int32_t value) = 0;
    // Two em fractions of a punctuation character; outputs written only on true.
    virtual bool GetPunctuationTrim(std::uint32_t codePoint, bool vertical, std::uint32_t glyph,
                                    IFont* font, double* first, double* second) = 0;

protected:
    ~IMojikumiTable() = default;
};

class IKinsokuTable {
public:
    virtual bool IsLineStartProhibited(std::uint32_t codePoint) = 0;
    virtual bool IsLineEndProhibited(std::uint32_t codePoint) = 0;
    // The character may hang outside the line end.
    virtual bool IsHangingCharacter(std::uint32_t codePoint) = 0;
    // Two equal such characters are not split.
    virtual bool IsInseparable(std::uint32_t codePoint) = 0;

protected:
    ~IKinsokuTable() = default;
};

class IHyphenatedWord;

class IHyphenationService {
public:
    // Hyphenation points of the word; a is the engine's before-last count, b its after-first
    // count. The word is owned by the service and valid until its next successful call; null
    // when the hyphenator gives nothing.
    virtual IHyphenatedWord* Hyphenate(const WordRange& word, std::uint32_t mode, std::uint16_t a,
                                       std::uint16_t b, std::uint32_t option) = 0;
    virtual bool HasAlternateHyphenator() = 0;
    // The same through the alternate hyphenator; null without one.
    virtual IHyphenatedWord* HyphenateAlternate(const WordRange& word, ILanguage* language,
                                                std::uint16_t a, std::uint16_t b) = 0;

protected:
    ~IHyphenationService() = default;
};

class IHyphenatedWord {
public:
    // Number of hyphenation points.
    virtual std::int32_t GetWordValueA() = 0;
    // Position of point k in the word.
    virtual std::int32_t GetWordValueB(std::int32_t k) = 0;
    // Quality of point k (the engine clamps it to 0..100).
    virtual std::int32_t GetWordValueC(std::int32_t k) = 0;
    // The word's two parts as spelt at point k; null outputs are skipped.
    virtual void GetStrings(std::uint32_t k, UTF16String* first, UTF16String* second) = 0;

protected:
    ~IHyphenatedWord() = default;
};

class IPairKerning {
public:
    // Kerning between the left style's glyph and the right style's glyph; kern and second are
    // written only on true. paragraphStyle is the paragraph's drawing style (or null).
    virtual bool GetPairKerning(bool vertical, IDrawingStyle* leftStyle, std::uint32_t leftGlyph,
                                IDrawingStyle* rightStyle, std::uint32_t rightGlyph, double* kern,
                                double* second, const KernPosition* position,
                                IDrawingStyle* paragraphStyle, std::int32_t a,
                                std::int32_t b) = 0;
    // Kerns the records of one run in place.
    virtual bool KernRun(bool vertical, IDrawingStyle* style, ShapedGlyph* glyphs,
                         std::uint32_t count, const KernPosition* position, std::int32_t a,
                         std::int32_t b) = 0;

protected:
    ~IPairKerning() = default;
};

class IEdgeAlignment {
public:
    // Optical edge amount of the glyph at the end of a line.
    virtual double GetSide0Amount(IDrawingStyle* style, double size, std::uint32_t glyph) = 0;
    // Optical edge amount of the glyph at the start of a line.
    virtual double GetSide1Amount(IDrawingStyle* style, double size, std::uint32_t glyph) = 0;

protected:
    ~IEdgeAlignment() = default;
};

}  // namespace TE

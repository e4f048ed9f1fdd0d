#pragma once
// Composition services that the composition module offers the host outside any composition (on
// the utilities boss): calculated text for a frame or a story position, a classification of
// strings by script, font-based translation of text a font cannot show, the first-baseline
// offset, and the OpenType substitution features of a style.

#include "ICalculatedText.h"
#include "IComposeScanner.h"
#include "UIDRef.h"
#include "VXTextRecords.h"
#include "VXTextAttributeIDs.h"
#include "WideString.h"

#include <cstdint>
#include <vector>

inline constexpr VXInterfaceID IID_ICOMPOSITIONUTILS = 0x7F0116;
// A style's page-number kind (0 to 2 the page's number, 3 a text variable).
inline constexpr VXInterfaceID IID_IPAGENUMBERKIND = 0x7F0117;
// A story's frames in text order.
inline constexpr VXInterfaceID IID_ISTORYFRAMES = 0x7F0118;
// A text frame's story, and the utilities' owned items of a story.
inline constexpr VXInterfaceID IID_IFRAMETEXT = 51731;

// Font values (IHostFont::GetFontValue) that font-based translation reads: whether the font
// translates platform strings itself, the technology of its font information (6, 7 and 8 cannot
// be translated), and two switches that forbid translation.
inline constexpr int32_t kFontValueTranslatesItself = 3;
inline constexpr int32_t kFontValueInfoTechnology = 4;
inline constexpr int32_t kFontValueNoByteEncoding = 5;
inline constexpr int32_t kFontValueCIDKeyed = 6;

// Text characters that calculated text stands for.
inline constexpr uint32_t kTextChar_FootnoteNumber = 4;
inline constexpr uint32_t kTextChar_PageNumber = 24;
inline constexpr uint32_t kTextChar_SecondPageText = 25;

// Bits of ClassifyString.
inline constexpr uint32_t kClassDigits = 1;      // ASCII digits
inline constexpr uint32_t kClassLetters = 2;     // letters outside kana, hangul, bopomofo, or punctuation
inline constexpr uint32_t kClassSpaceOrCJK = 4;  // a space or a CJK character (ends the walk)

// A string with its classification beside it.
struct ClassifiedString {
    WideString text;
    uint32_t classification = 0;
};

struct FeatureValue {
    uint32_t tag = 0;
    uint32_t value = 0;
    friend bool operator==(const FeatureValue&, const FeatureValue&) = default;
};

class ICompositionUtils : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ICOMPOSITIONUTILS;

    // New strings, owned by the caller; null when there is no text.
    virtual WideString* NewCalculatedText(const UIDRef& frame, const uint32_t* textChar, IVXUnknown* style,
                                          uint32_t position) = 0;
    virtual WideString* NewCalculatedText(ITextModel* story, uint32_t position, const uint32_t* textChar,
                                          IVXUnknown* style) = 0;
    // The same into out; true when out is missing or ends up empty.
    virtual bool16 GetCalculatedText(const UIDRef& frame, const uint32_t* textChar, IVXUnknown* style,
                                     WideString* out, uint32_t position) = 0;
    virtual bool16 GetCalculatedText(ITextModel* story, uint32_t position, const uint32_t* textChar,
                                     IVXUnknown* style, WideString* out) = 0;
    virtual uint32_t ClassifyString(const WideString& text) = 0;
    // Replaces the characters the font cannot show by what the font shows for the platform
    // string's bytes; whether text changed.
    virtual bool16 TranslateWithFont(IVXUnknown* font, const VXString& platformString, WideString& text) = 0;
    virtual ClassifiedString* NewClassifiedString(const VXString& systemString, IVXUnknown* font) = 0;
    virtual void ComputeFirstBaselineOffset(double* out, double a, uint32_t p, double l, double g, uint32_t q,
                                            double d, double e) = 0;
    virtual void Reserved() = 0;
    virtual std::vector<FeatureValue>& GetSubstitutionFeatures(std::vector<FeatureValue>& out, IVXUnknown* style,
                                                               bool16 japanese, uint8_t a, uint8_t b) = 0;

protected:
    ~ICompositionUtils() = default;
};

class IPageNumberKind : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IPAGENUMBERKIND;
    virtual int32_t GetPageNumberKind() const = 0;

protected:
    ~IPageNumberKind() = default;
};

class IStoryFrames : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ISTORYFRAMES;
    // The uid of the frame whose lines hold the position; kInvalidUID (0) when none does.
    virtual uint32_t GetFrameAt(int32_t position) const = 0;
    virtual int32_t GetFrameCount() const = 0;

protected:
    ~IStoryFrames() = default;
};

class IFrameText : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IFRAMETEXT;
    virtual uint32_t GetStoryUID() const = 0;

protected:
    ~IFrameText() = default;
};

// The host's translation of 8-bit text through a font: each byte becomes the character the
// font shows for it.
class VX_EXPORT FZFontBasedTranslator {
public:
    static FZFontBasedTranslator& Instance();
    // Maps count bytes through the font's character maps into UTF-16 units (out is replaced);
    // false without a font.
    bool CharToTextChar(IVXUnknown* font, const uint8_t* bytes, int32_t count, std::u16string* out) const;
    // The string in the platform's 8-bit code page (characters it lacks become '?').
    static std::string ToPlatformBytes(const VXString& text);
};

#pragma once
// The host's languages, hyphenators, mojikumi and kinsoku tables, and its pair-kerning and
// optical edge-alignment services.

#include "IVXUnknown.h"
#include "VXReal.h"
#include "VXString.h"
#include "VXTextAttributeIDs.h"
#include "VXTextRecords.h"
#include "WideString.h"

#include <cstdint>
#include <utility>
#include <vector>

class IDrawingStyleAttributes;
class IHostFont;

class IHostLanguage : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IHOSTLANGUAGE;

    virtual WideString GetName() const = 0;
    // (variant << 8) | language code.
    virtual std::int16_t GetID() const = 0;
    // OpenType script and language-system tags, 4 bytes in memory order.
    virtual const std::uint32_t* GetOpenTypeScript() const = 0;
    virtual const std::uint32_t* GetOpenTypeLanguage() const = 0;
    // The language's own OpenType features {tag, value}.
    virtual const std::vector<std::pair<std::uint32_t, std::uint32_t>>& GetOpenTypeFeatures() const = 0;
    // True: a word without hyphenation points gets no forced breaks.
    virtual bool16 GetNoForcedBreaks() const = 0;
    // The language's spelling-change hyphenation resource: the object when its patterns change the
    // spelling at a break (counted), else null; `name` receives the pattern file's name then.
    virtual IVXUnknown* QueryHyphenationResource(VXString* name) = 0;
    // What a hyphenated line ends with.
    virtual WideString GetHyphenString() const = 0;

protected:
    ~IHostLanguage() = default;
};

// A word handed to a hyphenator: [first, pastLast) of UTF-16 units holding `count` characters.
struct VXWordRange {
    const char16_t* first = nullptr;
    const char16_t* pastLast = nullptr;
    std::int32_t count = 0;
};

// The points of one hyphenated word.
class IHyphenationResult : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IHYPHENATIONRESULT;

    virtual std::int32_t GetCount() const = 0;
    // Characters of the word before point k.
    virtual std::int32_t GetPosition(std::int32_t k) const = 0;
    // 1 to 100, higher is better (host/README.md gives the mapping from pattern values).
    virtual std::int32_t GetQuality(std::int32_t k) const = 0;
    // The two parts of the word as spelt at point k (no hyphen string added).
    virtual void GetStrings(std::uint32_t k, WideString* first, WideString* second) const = 0;

protected:
    ~IHyphenationResult() = default;
};

class IHyphenator : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IHYPHENATOR;

    // The points of a word (counted), null when it has none. mask is 0, 1, 7 or 15 (the
    // stand-in's patterns give one set of points for every mask); rightMin and leftMin are the
    // characters a point leaves after and before it (0: the pattern file's own).
    virtual IHyphenationResult* Hyphenate(const VXWordRange& word, std::uint32_t mask, std::int32_t rightMin,
                                          std::uint16_t leftMin, std::uint32_t option) = 0;
    // Through a language's patterns (the alternate hyphenator of a request).
    virtual IHyphenationResult* HyphenateInLanguage(const VXWordRange& word, IHostLanguage* language,
                                                    std::uint16_t rightMin, std::uint16_t leftMin) = 0;
    // The value a request answers with its alternate hyphenator, handed to the request's
    // hyphenator of the language before the composer uses it.
    virtual void SetAlternateValue(std::int32_t value) = 0;

protected:
    ~IHyphenator() = default;
};

class IKinsokuTableData : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IKINSOKUTABLEDATA;

    virtual bool16 IsLineStartProhibited(std::uint32_t c) const = 0;
    virtual bool16 IsLineEndProhibited(std::uint32_t c) const = 0;
    virtual bool16 IsHangingCharacter(std::uint32_t c) const = 0;
    virtual bool16 IsInseparable(std::uint32_t c) const = 0;

protected:
    ~IKinsokuTableData() = default;
};

class IMojikumiTableData : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IMOJIKUMITABLEDATA;

    // Aki in points for an em of `em`: before a character of `cls` after one of `previous`, and
    // after one of `cls` before one of `next`.
    virtual AkiData GetAkiBefore(std::uint16_t cls, std::uint16_t previous, VXReal em, bool16 vertical) const = 0;
    virtual AkiData GetAkiAfter(std::uint16_t cls, std::uint16_t next, VXReal em, bool16 vertical) const = 0;
    // Class 0 to 35 of a character; isExplicit: the table lists the character itself.
    virtual std::uint16_t GetCharClass(std::uint32_t c, bool16 vertical, IKinsokuTableData* kinsoku,
                                       std::uint32_t glyph, IHostFont* font, bool16* isExplicit) const = 0;
    virtual bool16 UsesPunctuationTrim(std::int32_t value) const = 0;
    // The blank halves of a punctuation glyph that a half-width body gives up, in em.
    virtual bool16 GetPunctuationTrim(std::uint32_t c, bool16 vertical, std::uint32_t glyph, IHostFont* font,
                                      VXReal* before, VXReal* after) const = 0;

protected:
    ~IMojikumiTableData() = default;
};

// A position in the text, told to the kerning service: 8 bytes and a 16-bit flag.
struct VXKernPosition {
    std::uint64_t position = 0;
    bool16 flag = 0;
};

class IPairKerningService : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IPAIRKERNINGSERVICE;

    // Kerning between the left style's glyph and the right style's, in points; true when the
    // pair has some. dy is the kerning along a vertical line.
    virtual bool16 GetPairKerning(bool16 vertical, IDrawingStyleAttributes* left, std::uint32_t leftGlyph,
                                  IDrawingStyleAttributes* right, std::uint32_t rightGlyph, VXReal* dx,
                                  VXReal* dy, const VXKernPosition* position, IDrawingStyleAttributes* paragraph,
                                  std::int32_t a, std::int32_t b) = 0;
    // Kerns a run's pen positions in place (count records plus the end record).
    virtual bool16 KernRun(bool16 vertical, IDrawingStyleAttributes* style, void* records, std::uint32_t count,
                           const VXKernPosition* position, std::int32_t a, std::int32_t b) = 0;

protected:
    ~IPairKerningService() = default;
};

class IEdgeAlignmentService : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IEDGEALIGNMENTSERVICE;

    // How far the glyph may hang past the line's end (side 0) or start (side 1), in points for a
    // size of `size`.
    virtual VXReal GetSide0Amount(IDrawingStyleAttributes* style, VXReal& size, std::uint32_t glyph) = 0;
    virtual VXReal GetSide1Amount(IDrawingStyleAttributes* style, VXReal& size, std::uint32_t glyph) = 0;

protected:
    ~IEdgeAlignmentService() = default;
};

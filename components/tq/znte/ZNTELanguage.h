/*
 * Adapters between the TE interfaces and host objects: TE code calls the virtual methods, and each
 * adapter keeps the host pointers behind them. The language, the two tables and the hyphenated
 * word take over a host reference, while the hyphenation, kerning and edge services borrow theirs
 * and must not outlive them. The language and the tables start empty and can be given another host
 * through Bind; the rest get their host once, in the constructor. A hyphenation result is wrapped
 * in a ZNTE_HyphenatedWord, which the service holds.
 */
#pragma once
// Languages, the paragraph's mojikumi and kinsoku tables, hyphenation, pair kerning and optical
// edge alignment over the host's objects.

#include "ILanguageServices.h"
#include "TELanguage.h"
#include "ZNTEHostAdapter.h"

// Starts without a host, and a hyphenation style hands it out even when the host supplied no
// language, so each query has to cope with a null fLanguage.
class ZNTE_Language final : public TE::ILanguage, public ZNTE_HostAdapter {
public:
    ZNTE_Language() = default;
    ~ZNTE_Language();
    // A memberwise copy would leave two adapters holding one adopted reference, which can be given
    // back only once.
    ZNTE_Language(const ZNTE_Language&) = delete;
    ZNTE_Language& operator=(const ZNTE_Language&) = delete;

    // Binds the host language (adopting the reference given; null for none), releasing the one
    // held and forgetting whether it was available.
    void Bind(IHostLanguage* adopted);
    IHostLanguage* Host() const { return fLanguage; }

    TE::UTF16String GetName() override;
    std::int32_t GetID() override;
    std::uint8_t GetLanguageCode() override;
    const std::uint32_t* GetOpenTypeScript() override;
    const std::uint32_t* GetOpenTypeLanguage() override;
    void GetOpenTypeFeatures(std::vector<TE::FeatureValue>& features) override;
    bool GetLanguageFlag() override;
    bool IsLanguageAvailable() override;
    bool HasDottedCapitalI() override;
    void GetLanguageString(TE::UTF16String& out) override;

private:
    IHostLanguage* fLanguage = nullptr;
    // Belongs to the language now bound and must go back to 0 with each Bind; a kept 2 would mark
    // the next language as not available.
    std::int32_t fState = 0;  // 0 not asked yet, 1 available, 2 not available
};

class ZNTE_KinsokuTable final : public TE::IKinsokuTable, public ZNTE_HostAdapter {
public:
    ZNTE_KinsokuTable() = default;
    ~ZNTE_KinsokuTable();
    ZNTE_KinsokuTable(const ZNTE_KinsokuTable&) = delete;
    ZNTE_KinsokuTable& operator=(const ZNTE_KinsokuTable&) = delete;
    // Takes over the caller's reference to the table, so the caller must not release it
    // afterwards.
    void Bind(IKinsokuTableData* adopted);
    IKinsokuTableData* Host() const { return fTable; }

    bool IsLineStartProhibited(std::uint32_t codePoint) override;
    bool IsLineEndProhibited(std::uint32_t codePoint) override;
    bool IsHangingCharacter(std::uint32_t codePoint) override;
    bool IsInseparable(std::uint32_t codePoint) override;

private:
    IKinsokuTableData* fTable = nullptr;
};

// GetCharClass yields the 16-bit class number that GetAkiBefore and GetAkiAfter take for a
// character and its neighbour.
class ZNTE_MojikumiTable final : public TE::IMojikumiTable, public ZNTE_HostAdapter {
public:
    ZNTE_MojikumiTable() = default;
    ~ZNTE_MojikumiTable();
    ZNTE_MojikumiTable(const ZNTE_MojikumiTable&) = delete;
    ZNTE_MojikumiTable& operator=(const ZNTE_MojikumiTable&) = delete;
    void Bind(IMojikumiTableData* adopted);
    IMojikumiTableData* Host() const { return fTable; }

    void GetAkiBefore(std::uint16_t charClass, std::uint16_t previousClass, double em, bool vertical,
                      AkiTriple* out) override;
    void GetAkiAfter(std::uint16_t charClass, std::uint16_t nextClass, double em, bool vertical,
                     AkiTriple* out) override;
    std::uint16_t GetCharClass(std::uint32_t codePoint, bool vertical, TE::IKinsokuTable* kinsoku,
                               std::uint32_t glyph, TE::IFont* font, bool* isExplicit) override;
    bool UsesPunctuationTrim(std::int32_t value) override;
    bool GetPunctuationTrim(std::uint32_t codePoint, bool vertical, std::uint32_t glyph, TE::IFont* font,
                            double* first, double* second) override;

private:
    IMojikumiTableData* fTable = nullptr;
};

// Tied to one result for its whole life: there is no Bind, so another result needs another object.
class ZNTE_HyphenatedWord final : public TE::IHyphenatedWord, public ZNTE_HostAdapter {
public:
    // Adopts the host result.
    explicit ZNTE_HyphenatedWord(IHyphenationResult* result);
    ~ZNTE_HyphenatedWord();
    ZNTE_HyphenatedWord(const ZNTE_HyphenatedWord&) = delete;
    ZNTE_HyphenatedWord& operator=(const ZNTE_HyphenatedWord&) = delete;

    // Number of points.
    std::int32_t GetWordValueA() override;
    // Position of point k.
    std::int32_t GetWordValueB(std::int32_t k) override;
    // Quality of point k.
    std::int32_t GetWordValueC(std::int32_t k) override;
    // k is unsigned here but signed in the two methods above; a -1 passed on from there would
    // arrive as 4294967295.
    void GetStrings(std::uint32_t k, TE::UTF16String* first, TE::UTF16String* second) override;

private:
    IHyphenationResult* fResult;
};

// The hyphenators are only borrowed, but the word in fWord is held here, and a copy of the service
// would share it.
class ZNTE_HyphenationService final : public TE::IHyphenationService, public ZNTE_HostAdapter {
public:
    // Borrows the hyphenators (the compose helper keeps them alive for its request); b may be null.
    ZNTE_HyphenationService(IHyphenator* a, IHyphenator* b);
    ~ZNTE_HyphenationService();
    ZNTE_HyphenationService(const ZNTE_HyphenationService&) = delete;
    ZNTE_HyphenationService& operator=(const ZNTE_HyphenationService&) = delete;

    TE::IHyphenatedWord* Hyphenate(const TE::WordRange& word, std::uint32_t mode, std::uint16_t a, std::uint16_t b,
                                   std::uint32_t option) override;
    bool HasAlternateHyphenator() override;
    TE::IHyphenatedWord* HyphenateAlternate(const TE::WordRange& word, TE::ILanguage* language, std::uint16_t a,
                                            std::uint16_t b) override;

    // The range handed to a hyphenator for code points [start, end) of the text. An empty or
    // out-of-range word gives an empty range (end = start, count 0).
    static VXWordRange HostRange(const TE::WordRange& word);

private:
    TE::IHyphenatedWord* Keep(IHyphenationResult* result);

    // The single slot for a wrapped result, null at first; no list of earlier words is kept.
    ZNTE_HyphenatedWord* fWord = nullptr;
    // Both hyphenators are lent, so do not release them here. fB can be null and needs a test
    // before use.
    IHyphenator* fA;
    IHyphenator* fB;
};

class ZNTE_PairKerning final : public TE::IPairKerning, public ZNTE_HostAdapter {
public:
    // Borrows the service.
    explicit ZNTE_PairKerning(IPairKerningService* service) : ZNTE_HostAdapter(service), fService(service) {}

    // The two glyphs may come from different styles, so each brings its own; paragraphStyle is a
    // third, separate input.
    bool GetPairKerning(bool vertical, TE::IDrawingStyle* leftStyle, std::uint32_t leftGlyph,
                        TE::IDrawingStyle* rightStyle, std::uint32_t rightGlyph, double* kern, double* second,
                        const TE::KernPosition* position, TE::IDrawingStyle* paragraphStyle, std::int32_t a,
                        std::int32_t b) override;
    // One style covers the whole run. glyphs is not const, so its count entries can be changed in
    // place.
    bool KernRun(bool vertical, TE::IDrawingStyle* style, ShapedGlyph* glyphs, std::uint32_t count,
                 const TE::KernPosition* position, std::int32_t a, std::int32_t b) override;

private:
    IPairKerningService* fService;
};

class ZNTE_EdgeAlignment final : public TE::IEdgeAlignment, public ZNTE_HostAdapter {
public:
    // Borrows the service.
    explicit ZNTE_EdgeAlignment(IEdgeAlignmentService* service) : ZNTE_HostAdapter(service), fService(service) {}

    double GetSide0Amount(TE::IDrawingStyle* style, double size, std::uint32_t glyph) override;
    double GetSide1Amount(TE::IDrawingStyle* style, double size, std::uint32_t glyph) override;

private:
    IEdgeAlignmentService* fService;
};

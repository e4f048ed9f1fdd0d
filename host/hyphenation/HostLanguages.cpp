/*
 * Wraps the language table and the pattern hyphenator in the interface objects that callers use.
 * QueryLanguage finds a LanguageInfo and puts a HostLanguage around it; InfoOf goes the other way,
 * from object to table entry. A HostHyphenator passes its own language, or one recovered through
 * InfoOf, to Result, which fetches the shared Hyphenator and wraps its points in a
 * HyphenationResult. Language and hyphenator objects hold references to a LanguageInfo and not
 * copies, so that entry must outlive them.
 */
#include "hyphenation/HostLanguages.h"

#include "attributes/HostObject.h"
#include "hyphenation/Hyphenator.h"

#include <cstring>

namespace host::hyphenation {
namespace {

// Copies the four tag bytes unchanged, so the number depends on the machine's byte order: on a
// little-endian one "latn" becomes 0x6E74616C. The tag must have at least four readable bytes.
std::uint32_t MemoryOrderTag(const char* tag) {
    std::uint32_t v = 0;
    std::memcpy(&v, tag, 4);
    return v;
}

// Marks a language whose patterns change the spelling at a break.
class HyphenationResource final : public HostObject<IVXUnknown> {
protected:
    IVXUnknown* Find(VXInterfaceID iid) override { return iid == IID_IHYPHENATIONRESOURCE ? AsUnknown() : nullptr; }
};

// The tags are converted once in the constructor because the getters return pointers to these
// members. Those pointers are good for as long as the language object lives.
class HostLanguage final : public HostObject<IHostLanguage> {
public:
    explicit HostLanguage(const LanguageInfo& info)
        : fInfo(info), fScript(MemoryOrderTag(info.otScript)), fLanguage(MemoryOrderTag(info.otLanguage)) {}

    WideString GetName() const override { return WideString::FromUTF8(fInfo.name); }
    std::int16_t GetID() const override { return static_cast<std::int16_t>(fInfo.id); }
    const std::uint32_t* GetOpenTypeScript() const override { return &fScript; }
    const std::uint32_t* GetOpenTypeLanguage() const override { return &fLanguage; }
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& GetOpenTypeFeatures() const override {
        return fFeatures;
    }
    bool16 GetNoForcedBreaks() const override { return fInfo.noForcedBreaks ? 1 : 0; }
    // Asking may load the pattern file, since the answer depends on its contents. Null means no
    // usable patterns or no spelling changes, and `name` is then left as it was.
    IVXUnknown* QueryHyphenationResource(VXString* name) override {
        auto hyphenator = Hyphenator::ForLanguage(fInfo);
        if (!hyphenator || !hyphenator->ChangesSpelling()) return nullptr;
        if (name) *name = VXString(fInfo.patterns);
        return (new HyphenationResource())->AsUnknown();
    }
    WideString GetHyphenString() const override { return WideString(fInfo.hyphen); }

    const LanguageInfo& Info() const { return fInfo; }

private:
    const LanguageInfo& fInfo;
    std::uint32_t fScript;
    std::uint32_t fLanguage;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> fFeatures;
};

// Owns the points of one word. An index out of range answers 0 or empty strings, so callers can
// probe without checking the count first.
class HyphenationResult final : public HostObject<IHyphenationResult> {
public:
    explicit HyphenationResult(std::vector<HyphenPoint> points) : fPoints(std::move(points)) {}
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(fPoints.size()); }
    std::int32_t GetPosition(std::int32_t k) const override { return Valid(k) ? fPoints[Index(k)].position : 0; }
    std::int32_t GetQuality(std::int32_t k) const override { return Valid(k) ? fPoints[Index(k)].quality : 0; }
    void GetStrings(std::uint32_t k, WideString* first, WideString* second) const override {
        const bool valid = k < fPoints.size();
        if (first) *first = valid ? WideString(fPoints[k].first) : WideString();
        if (second) *second = valid ? WideString(fPoints[k].second) : WideString();
    }

private:
    // The negative test must come before the cast, which would turn -1 into a huge index.
    bool Valid(std::int32_t k) const { return k >= 0 && static_cast<std::size_t>(k) < fPoints.size(); }
    static std::size_t Index(std::int32_t k) { return static_cast<std::size_t>(k); }
    std::vector<HyphenPoint> fPoints;
};

// A null, empty or reversed range becomes an empty word, which then yields no points.
std::u16string WordOf(const VXWordRange& word) {
    if (!word.first || !word.pastLast || word.pastLast <= word.first) return {};
    return std::u16string(word.first, word.pastLast);
}

// Gives null both for a language without patterns and for a word without points, so a result
// object holds at least one point. A minimum of 0 passes through and selects the pattern file's
// own value.
IHyphenationResult* Result(const LanguageInfo& language, const VXWordRange& word, int leftMin, int rightMin) {
    auto hyphenator = Hyphenator::ForLanguage(language);
    if (!hyphenator) return nullptr;
    std::vector<HyphenPoint> points = hyphenator->Hyphenate(WordOf(word), leftMin, rightMin);
    if (points.empty()) return nullptr;
    return new HyphenationResult(std::move(points));
}

class HostHyphenator final : public HostObject<IHyphenator> {
public:
    explicit HostHyphenator(const LanguageInfo& language) : fLanguage(language) {}
    // A mask of no kinds of points is a paragraph whose hyphenation is off: it gets none.
    IHyphenationResult* Hyphenate(const VXWordRange& word, std::uint32_t kinds, std::int32_t rightMin,
                                  std::uint16_t leftMin, std::uint32_t) override {
        if (kinds == 0) return nullptr;
        // The interface takes rightMin before leftMin, while Result takes leftMin first; both are
        // ints there, so a swap would compile unnoticed.
        return Result(fLanguage, word, leftMin, rightMin);
    }
    IHyphenationResult* HyphenateInLanguage(const VXWordRange& word, IHostLanguage* language, std::uint16_t rightMin,
                                            std::uint16_t leftMin) override {
        // A null language, or one of another implementation, has no table entry and gets no
        // points.
        const LanguageInfo* info = InfoOf(language);
        return info ? Result(*info, word, leftMin, rightMin) : nullptr;
    }
    // This host's requests always answer 0 and its patterns take no such value: the value is
    // accepted and changes nothing here.
    void SetAlternateValue(std::int32_t) override {}

private:
    const LanguageInfo& fLanguage;
};

}  // namespace

IHostLanguage* QueryLanguage(std::string_view name) {
    const LanguageInfo* info = FindLanguage(name);
    return info ? new HostLanguage(*info) : nullptr;
}

IHostLanguage* QueryLanguage(std::uint16_t id) {
    const LanguageInfo* info = FindLanguage(id);
    return info ? new HostLanguage(*info) : nullptr;
}

// The dynamic_cast is what makes foreign objects answer null; the pointer returned refers to the
// table entry and not to the language object.
const LanguageInfo* InfoOf(IHostLanguage* language) {
    auto* host = dynamic_cast<HostLanguage*>(language);
    return host ? &host->Info() : nullptr;
}

IHyphenator* CreateHyphenator(const LanguageInfo& language) { return new HostHyphenator(language); }

}  // namespace host::hyphenation

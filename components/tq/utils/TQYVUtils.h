#pragma once
// Script attributes and language codes for the shaping clients.
//
// The shaping engine asks its client for attributes by a namespace tag and an attribute tag (the
// first character in the highest byte: "CORE" is 0x434F5245). The module answers "CORE" itself;
// every other namespace goes to the host's script-attribute accessors, which are looked up at most
// once per thread and kept in that thread's AttributeAccessorCache. Language codes of host
// languages are cached for the whole process.

#include <cstdint>
#include <vector>

class IScriptAttributeAccessor;
namespace TE {
class IDrawingStyle;
class ILanguage;
}  // namespace TE

// The accessors one thread has looked up, by namespace, in the order they were first asked for.
class AttributeAccessorCache {
public:
    // Accessor values besides a real accessor: not looked up yet, and looked up and absent.
    static inline IScriptAttributeAccessor* const kNotLookedUp = nullptr;
    static IScriptAttributeAccessor* Absent() { return reinterpret_cast<IScriptAttributeAccessor*>(~uintptr_t{0}); }

    struct Entry {
        uint32_t nameSpace = 0;
        IScriptAttributeAccessor* accessor = kNotLookedUp;  // holds one reference when real
    };

    AttributeAccessorCache() = default;
    AttributeAccessorCache(const AttributeAccessorCache&) = delete;
    AttributeAccessorCache& operator=(const AttributeAccessorCache&) = delete;
    ~AttributeAccessorCache() { ReleaseAll(); }

    // The namespace's entry, appended (not looked up yet) when new.
    Entry& EntryFor(uint32_t nameSpace);
    // Releases every real accessor and marks it not looked up, so it is looked up again; absent
    // marks stay.
    void ReleaseAll();
    // The deleter of the thread's shared pointer: ReleaseAll, then the cache is freed.
    static void Destroy(AttributeAccessorCache* cache);

    const std::vector<Entry>& Entries() const { return fEntries; }

private:
    std::vector<Entry> fEntries;
};

namespace TQYVUtils {

inline constexpr uint32_t kNamespaceCore = 0x434F5245;  // "CORE": answered by the module
inline constexpr uint32_t kAttributeKern = 0x6B65726E;  // "kern": kern value, 1e8 for automatic kerning
inline constexpr uint32_t kAttributeKashidaWidth = 0x6B736877;  // "kshw"
inline constexpr uint32_t kAttributeSmallCapsScale = 0x73636663;  // "scfc"
inline constexpr uint32_t kValueProduced = 4;  // the size of the f32 written

// Attribute `attribute` of namespace `nameSpace` for the style into *out (room for `length`
// bytes). Answers 4 when a value was produced (or a known "CORE" attribute was asked without
// room), 0 otherwise; out is then left as it was.
uint32_t GetClientAttribute(uint32_t nameSpace, uint32_t attribute, TE::IDrawingStyle* style, float* out,
                            uint32_t length);
// The host language code of the language (0 for none); cached per language for the process.
uint16_t GetLanguageCode(TE::ILanguage* language);
// The calling thread's cache under the key, made when the thread has none; null without a key.
AttributeAccessorCache* GetThreadAttributeCache(uint32_t key);
// Lets go of the calling thread's accessors (plug-in shut-down).
void ClearThreadAttributeCache();

}  // namespace TQYVUtils

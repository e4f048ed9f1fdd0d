// Client attributes of the shaping engine, the per-thread accessor cache and the language codes.
#include "utils/TQYVUtils.h"

#include "IDataBase.h"
#include "IQeltoServices.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "ITextAttributes.h"
#include "UtilsBoss.h"
#include "VXAssert.h"
#include "VXObjectModel.h"
#include "VXPreferences.h"
#include "ZNThreading.h"
#include "TEDrawingStyle.h"
#include "TELanguage.h"
#include "TEParagraphFacets.h"
#include "plugin/TQThreadAttributeCacheHook.h"
#include "utils/TQHostObjects.h"

#include <array>
#include <atomic>

namespace {

constexpr float kAutoKerningValue = 1e8f;  // the kern attribute's stand-in for automatic kerning
constexpr uint32_t kCapitalizationSmallCaps = 1;

// The language codes by the low byte of the host language id: 0xFFFF until asked. Shared by
// every thread without a lock: each entry is written whole, with a value that never changes for
// its id, so a relaxed atomic is enough.
constexpr size_t kLanguageCodeEntries = 93;
constexpr size_t kUncachedLanguage = 92;  // its code is asked of the host every time
constexpr uint16_t kNotAsked = 0xFFFF;

struct LanguageCodes {
    LanguageCodes() {
        for (auto& entry : entries) entry.store(kNotAsked, std::memory_order_relaxed);
    }
    std::array<std::atomic<uint16_t>, kLanguageCodeEntries> entries;
};

std::array<std::atomic<uint16_t>, kLanguageCodeEntries>& LanguageCodeCache() {
    static LanguageCodes cache;
    return cache.entries;
}

// The small-caps size of the style's document as a factor, into *out; false when neither the
// document nor the session has text preferences.
bool SmallCapsScale(IDrawingStyleAttributes* host, float* out) {
    ITextShapingPreferences* preferences = nullptr;
    if (IDataBase* database = host ? host->GetDataBase() : nullptr) {
        if (IVXUnknown* document = database->Instantiate(database->GetRootUID(), IID_IDOCUMENT)) {
            preferences = static_cast<ITextShapingPreferences*>(document->QueryInterface(IID_ITEXTSHAPINGPREFERENCES));
            document->Release();
        }
    }
    if (!preferences) preferences = static_cast<ITextShapingPreferences*>(QuerySessionPreferences(IID_ITEXTSHAPINGPREFERENCES));
    if (!preferences) return false;
    *out = static_cast<float>(ToDouble(preferences->GetSmallCapsSize()) / 100.0);
    preferences->Release();
    return true;
}

uint32_t CoreAttribute(uint32_t attribute, TE::IDrawingStyle* style, float* out, uint32_t length) {
    // A value is written only where the caller gave room for a whole f32.
    float* room = out && length >= sizeof(float) ? out : nullptr;
    switch (attribute) {
        case TQYVUtils::kAttributeKern: {
            TE::ICompositionStyle* composition = style ? style->GetCompositionStyle() : nullptr;
            if (room && composition) {
                *room = composition->IsAutoKerning() ? kAutoKerningValue : static_cast<float>(composition->GetKerning());
            }
            return TQYVUtils::kValueProduced;
        }
        case TQYVUtils::kAttributeKashidaWidth: {
            if (out) VX_ASSERT_AT(length == sizeof(float), "len == sizeof(NQFloat)", __FILE__, 189);
            TE::IJustificationStyle* justification = style ? style->GetJustificationStyle() : nullptr;
            if (room && justification) *room = static_cast<float>(justification->GetKashidaWidth());
            return TQYVUtils::kValueProduced;
        }
        case TQYVUtils::kAttributeSmallCapsScale:
            if (room) {
                if (!style || style->GetCapitalization() != kCapitalizationSmallCaps) {
                    *room = 1.0f;
                } else if (!SmallCapsScale(TQHostStyleOf(style), room)) {
                    return 0;
                }
            }
            return TQYVUtils::kValueProduced;
        default:
            return 0;
    }
}

// The accessor of the namespace among the providers of the script-attribute service, with one
// reference; null when none answers for it.
IScriptAttributeAccessor* LookUpAccessor(uint32_t nameSpace) {
    ISession* session = GetExecutionContextSession();
    auto* registry = session ? static_cast<IServiceRegistry*>(session->QueryInterface(IID_ISERVICEREGISTRY)) : nullptr;
    if (!registry) return nullptr;
    IScriptAttributeAccessor* found = nullptr;
    for (int32_t i = 0; !found; ++i) {
        if (registry->GetNthServiceProviderClassID(kScriptAttributeAccessorService, i) == 0) break;
        auto* accessor = static_cast<IScriptAttributeAccessor*>(
            registry->QueryNthServiceProvider(kScriptAttributeAccessorService, i, IID_ISCRIPTATTRIBUTEACCESSOR));
        if (!accessor) continue;
        if (accessor->GetNamespace() == nameSpace) {
            found = accessor;
        } else {
            accessor->Release();
        }
    }
    registry->Release();
    return found;
}

}  // namespace

AttributeAccessorCache::Entry& AttributeAccessorCache::EntryFor(uint32_t nameSpace) {
    for (Entry& entry : fEntries) {
        if (entry.nameSpace == nameSpace) return entry;
    }
    return fEntries.emplace_back(Entry{nameSpace, kNotLookedUp});
}

void AttributeAccessorCache::ReleaseAll() {
    for (Entry& entry : fEntries) {
        if (entry.accessor == kNotLookedUp || entry.accessor == Absent()) continue;
        entry.accessor->Release();
        entry.accessor = kNotLookedUp;
    }
}

void AttributeAccessorCache::Destroy(AttributeAccessorCache* cache) { delete cache; }

uint32_t TQYVUtils::GetClientAttribute(uint32_t nameSpace, uint32_t attribute, TE::IDrawingStyle* style, float* out,
                                       uint32_t length) {
    if (nameSpace == kNamespaceCore) return CoreAttribute(attribute, style, out, length);

    AttributeAccessorCache* cache = GetThreadAttributeCache(TQThreadAttributeCacheKey());
    if (!cache) return 0;
    AttributeAccessorCache::Entry& entry = cache->EntryFor(nameSpace);
    if (entry.accessor == AttributeAccessorCache::kNotLookedUp) {
        // Marked absent first: a lookup that finds nothing is not repeated in this thread.
        entry.accessor = AttributeAccessorCache::Absent();
        if (IScriptAttributeAccessor* accessor = LookUpAccessor(nameSpace)) entry.accessor = accessor;
    }
    if (entry.accessor == AttributeAccessorCache::Absent()) return 0;
    return entry.accessor->GetValue(nameSpace, attribute, TQHostStyleOf(style), out, length);
}

uint16_t TQYVUtils::GetLanguageCode(TE::ILanguage* language) {
    if (!language) return 0;
    IHostLanguage* host = TQHostLanguageOf(language);
    // A language that is no host adapter has no host object to convert: it gives its own code.
    if (!host) return language->GetLanguageCode();
    const size_t i = static_cast<uint16_t>(language->GetID()) & 0xFF;
    if (!VX_ASSERT_AT(i < kLanguageCodeEntries, "kFalse", __FILE__, 331)) return 0;
    std::atomic<uint16_t>& entry = LanguageCodeCache()[i];
    const uint16_t cached = entry.load(std::memory_order_relaxed);
    if (cached != kNotAsked) return cached;

    uint16_t code = 0;
    if (auto* utils = static_cast<ILanguageCodeUtils*>(UtilsBoss::QueryUtils(IID_ILANGUAGECODEUTILS))) {
        code = utils->GetLanguageCode(host);
        utils->Release();
    }
    if (i != kUncachedLanguage) entry.store(code, std::memory_order_relaxed);
    return code;
}

AttributeAccessorCache* TQYVUtils::GetThreadAttributeCache(uint32_t key) {
    if (key == 0) return nullptr;
    boost::shared_ptr<void> held = ZNThreading::PublicThreadLocalSmartPointerGet(key);
    if (held) return static_cast<AttributeAccessorCache*>(held.get());
    auto* cache = new AttributeAccessorCache();
    boost::shared_ptr<void> pointer(cache, [](void* p) { AttributeAccessorCache::Destroy(static_cast<AttributeAccessorCache*>(p)); });
    if (!ZNThreading::PublicThreadLocalSmartPointerSet(key, pointer)) return nullptr;
    return cache;
}

void TQYVUtils::ClearThreadAttributeCache() {
    if (AttributeAccessorCache* cache = GetThreadAttributeCache(TQThreadAttributeCacheKey())) cache->ReleaseAll();
}

// Client attributes of the shaping engine: the module's own "CORE" attributes, the host's
// accessors looked up once per thread and kept until shut-down lets them go, and language codes.
#include "support/AssertionCapture.h"
#include "support/TEFakes.h"

#include "IQeltoServices.h"
#include "VXPreferences.h"
#include "core/Session.h"
#include "plugin/TQThreadAttributeCacheHook.h"
#include "shaping/ScriptAttributeAccessors.h"
#include "utils/TQYVUtils.h"
#include "znte/ZNTELanguage.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr uint32_t Tag(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
           uint32_t(uint8_t(s[3]));
}

// An accessor answering one namespace with the value 42; it counts how often it is asked for its
// namespace (that is, looked up) and its references.
class CountingAccessor final : public IScriptAttributeAccessor {
public:
    explicit CountingAccessor(uint32_t ns) : nameSpace(ns) {}
    IVXUnknown* QueryInterface(VXInterfaceID) override { return nullptr; }
    void AddRef() override { ++references; }
    void Release() override { --references; }
    uint32_t GetNamespace() const override {
        ++lookups;
        return nameSpace;
    }
    uint32_t GetValue(uint32_t, uint32_t, IDrawingStyleAttributes*, float* out, uint32_t length) override {
        if (!out || length < sizeof(float)) return 0;
        *out = 42.0f;
        return 4;
    }
    uint32_t nameSpace;
    mutable int lookups = 0;
    int references = 0;
};

// The thread-local key of the caches, for a test; released (every thread's cache with it) after.
class CacheKeyScope {
public:
    CacheKeyScope() { TQAllocThreadAttributeCacheKey(); }
    ~CacheKeyScope() { TQReleaseThreadAttributeCacheKey(); }
    CacheKeyScope(const CacheKeyScope&) = delete;
    CacheKeyScope& operator=(const CacheKeyScope&) = delete;
};

class KernedComposition final : public tqfake::CompositionStyle {
public:
    bool IsAutoKerning() override { return automatic; }
    double GetKerning() override { return automatic ? 100000000.0 : 0.025; }
    bool automatic = true;
};

class AttributeStyle final : public tqfake::DrawingStyle {
public:
    class Kashida final : public tqfake::JustificationStyle {
    public:
        double GetKashidaWidth() override { return 0.75; }
    };
    TE::ICompositionStyle* GetCompositionStyle() override { return &kerned; }
    TE::IJustificationStyle* GetJustificationStyle() override { return &kashida; }
    int32_t GetCapitalization() override { return caps; }
    KernedComposition kerned;
    Kashida kashida;
    int32_t caps = 0;
};

class ClientAttributes : public AssertionCapture {
protected:
    host::SessionScope session;
    CacheKeyScope key;
    AttributeStyle style;
};

TEST_F(ClientAttributes, TheModulesOwnAttributes) {
    const uint32_t core = TQYVUtils::kNamespaceCore;
    float v = -1.0f;
    EXPECT_EQ(TQYVUtils::GetClientAttribute(core, Tag("kern"), &style, &v, 4), 4u);
    EXPECT_FLOAT_EQ(v, 1e8f);
    style.kerned.automatic = false;
    EXPECT_EQ(TQYVUtils::GetClientAttribute(core, Tag("kern"), &style, &v, 4), 4u);
    EXPECT_FLOAT_EQ(v, 0.025f);
    EXPECT_EQ(TQYVUtils::GetClientAttribute(core, Tag("kshw"), &style, &v, 4), 4u);
    EXPECT_FLOAT_EQ(v, 0.75f);
    EXPECT_EQ(TQYVUtils::GetClientAttribute(core, Tag("scfc"), &style, &v, 4), 4u);
    EXPECT_FLOAT_EQ(v, 1.0f);
    // Small caps: the size of the text preferences (of the session, for a style of no document).
    style.caps = 1;
    EXPECT_EQ(TQYVUtils::GetClientAttribute(core, Tag("scfc"), &style, &v, 4), 4u);
    auto* preferences = static_cast<ITextShapingPreferences*>(QuerySessionPreferences(IID_ITEXTSHAPINGPREFERENCES));
    ASSERT_NE(preferences, nullptr);
    EXPECT_FLOAT_EQ(v, static_cast<float>(ToDouble(preferences->GetSmallCapsSize()) / 100.0));
    preferences->Release();
    EXPECT_EQ(TQYVUtils::GetClientAttribute(core, Tag("wxyz"), &style, &v, 4), 0u);
    EXPECT_TRUE(TakeAssertions().empty());

    // Too little room: nothing is written past it; a kashida width of the wrong size says so.
    for (uint32_t attribute : {Tag("kern"), Tag("kshw"), Tag("scfc")}) {
        alignas(float) uint16_t small[3] = {0x1111, 0x1111, 0x2222};
        EXPECT_EQ(TQYVUtils::GetClientAttribute(core, attribute, &style, reinterpret_cast<float*>(small), 2), 4u);
        EXPECT_EQ(small[0], 0x1111);
        EXPECT_EQ(small[1], 0x1111);
    }
    const auto asserted = TakeAssertions();
    ASSERT_EQ(asserted.size(), 1u);
    EXPECT_EQ(asserted[0].message, "len == sizeof(NQFloat)");
    EXPECT_EQ(asserted[0].line, 189);
}

// A namespace no provider answers is looked up once per thread and stays absent, also after the
// shut-down's clear; a namespace with a provider keeps its accessor until the clear lets it go,
// and is looked up again after it.
TEST_F(ClientAttributes, AccessorsAreLookedUpOncePerThread) {
    CountingAccessor accessor(Tag("WXYZ"));
    host::shaping::ScopedScriptAttributeAccessor offered(&accessor);
    float v = 0.0f;
    EXPECT_EQ(TQYVUtils::GetClientAttribute(Tag("ABCD"), 1, &style, &v, 4), 0u);
    EXPECT_EQ(accessor.lookups, 1);
    EXPECT_EQ(TQYVUtils::GetClientAttribute(Tag("ABCD"), 1, &style, &v, 4), 0u);
    TQClearThreadAttributeCache();
    EXPECT_EQ(TQYVUtils::GetClientAttribute(Tag("ABCD"), 1, &style, &v, 4), 0u);
    EXPECT_EQ(accessor.lookups, 1);

    EXPECT_EQ(TQYVUtils::GetClientAttribute(Tag("WXYZ"), 1, &style, &v, 4), 4u);
    EXPECT_FLOAT_EQ(v, 42.0f);
    EXPECT_EQ(TQYVUtils::GetClientAttribute(Tag("WXYZ"), 2, &style, &v, 4), 4u);
    EXPECT_EQ(accessor.lookups, 2);
    TQClearThreadAttributeCache();
    EXPECT_EQ(TQYVUtils::GetClientAttribute(Tag("WXYZ"), 1, &style, &v, 4), 4u);
    EXPECT_EQ(accessor.lookups, 3);

    // Another thread has a cache of its own.
    std::thread([&] { TQYVUtils::GetClientAttribute(Tag("WXYZ"), 1, &style, &v, 4); }).join();
    EXPECT_EQ(accessor.lookups, 4);
    ASSERT_NE(TQYVUtils::GetThreadAttributeCache(TQThreadAttributeCacheKey()), nullptr);
    EXPECT_EQ(TQYVUtils::GetThreadAttributeCache(TQThreadAttributeCacheKey())->Entries().size(), 2u);
}

class HostLanguage final : public IHostLanguage {
public:
    explicit HostLanguage(int16_t id) : fID(id) {}
    IVXUnknown* QueryInterface(VXInterfaceID) override { return nullptr; }
    void AddRef() override {}
    void Release() override {}
    WideString GetName() const override { return {}; }
    int16_t GetID() const override { return fID; }
    const uint32_t* GetOpenTypeScript() const override { return nullptr; }
    const uint32_t* GetOpenTypeLanguage() const override { return nullptr; }
    const std::vector<std::pair<uint32_t, uint32_t>>& GetOpenTypeFeatures() const override { return fFeatures; }
    bool16 GetNoForcedBreaks() const override { return 0; }
    IVXUnknown* QueryHyphenationResource(VXString*) override { return nullptr; }
    WideString GetHyphenString() const override { return {}; }

private:
    int16_t fID;
    std::vector<std::pair<uint32_t, uint32_t>> fFeatures;
};

TEST_F(ClientAttributes, LanguageCodes) {
    EXPECT_EQ(TQYVUtils::GetLanguageCode(nullptr), 0u);
    for (int16_t id : {int16_t{0x0110}, int16_t{0x0210}, int16_t{0x015C}}) {
        HostLanguage host(id);
        ZNTE_Language language;
        language.Bind(&host);
        EXPECT_EQ(TQYVUtils::GetLanguageCode(&language), static_cast<uint16_t>(id & 0xFF)) << id;
        language.Bind(nullptr);
    }
    HostLanguage beyond(0x015D);  // 93: beyond the host's languages
    ZNTE_Language language;
    language.Bind(&beyond);
    EXPECT_EQ(TQYVUtils::GetLanguageCode(&language), 0u);
    language.Bind(nullptr);
    const auto asserted = TakeAssertions();
    ASSERT_EQ(asserted.size(), 1u);
    EXPECT_EQ(asserted[0].message, "kFalse");
    EXPECT_EQ(asserted[0].line, 331);
}

}  // namespace

// The services around the shaping engine: text preferences on the session's preferences and on
// every document's root object, and the language-code utilities.

#include "IQeltoServices.h"

#include "CVXUnknown.h"
#include "ILanguageServices.h"
#include "VXClassIDs.h"
#include "core/HostImplementation.h"
#include "shaping/ScriptAttributeAccessors.h"

#include <atomic>
#include <mutex>

namespace host::shaping {
namespace {

// The two settings are separate atomics with relaxed ordering: a read gets a whole value, but
// another thread may see one setting change before the other.
class HostTextPreferences final : public CVXUnknown<ITextShapingPreferences> {
public:
    using CVXUnknown::CVXUnknown;

    bool16 GetShapingSwitch() const override { return fShaping.load(std::memory_order_relaxed); }
    // Any nonzero value is stored as 1, so GetShapingSwitch answers 0 or 1.
    void SetShapingSwitch(bool16 on) override { fShaping.store(on != 0 ? 1 : 0, std::memory_order_relaxed); }
    VXReal GetSmallCapsSize() const override { return fSmallCaps.load(std::memory_order_relaxed); }
    void SetSmallCapsSize(VXReal percent) override {
        // A size that is not a positive number keeps the one there was.
        const double value = percent.Value();
        // NaN fails the comparison and is refused like zero and negatives. The upper bound also
        // refuses infinity and 1.0e6 itself: with 70 stored, a call with 1.0e6 leaves 70.
        if (value > 0.0 && value < 1.0e6) fSmallCaps.store(value, std::memory_order_relaxed);
    }

private:
    std::atomic<bool16> fShaping{0};
    std::atomic<double> fSmallCaps{70.0};
};

class HostLanguageCodeUtils final : public CVXUnknown<ILanguageCodeUtils> {
public:
    using CVXUnknown::CVXUnknown;

    std::uint16_t GetLanguageCode(IHostLanguage* language) override {
        // Keeps the low byte of the ID, so 0x0409 gives 0x09. A result of 0 means a null language,
        // but also an ID whose low byte is zero.
        return language ? static_cast<std::uint16_t>(static_cast<std::uint16_t>(language->GetID()) & 0xFFu) : 0;
    }
};

HostImplementation<HostTextPreferences> kTextPreferencesImpl{kHostTextPreferencesImpl, "HostTextPreferences"};
HostImplementation<HostLanguageCodeUtils> kLanguageCodesImpl{kHostLanguageCodeUtilsImpl, "HostLanguageCodeUtils"};
InterfaceAddition kSessionTextPreferences{kSessionPreferencesBoss, IID_ITEXTSHAPINGPREFERENCES, kHostTextPreferencesImpl};
InterfaceAddition kDocumentTextPreferences{kDocumentBoss, IID_ITEXTSHAPINGPREFERENCES, kHostTextPreferencesImpl};
InterfaceAddition kUtilsLanguageCodes{kUtilsBoss, IID_ILANGUAGECODEUTILS, kHostLanguageCodeUtilsImpl};

}  // namespace
}  // namespace host::shaping

namespace host::shaping {
namespace {

// Borrowed, with no reference taken here: whoever offers an accessor must keep it alive until it
// is withdrawn and the calls already running in it have returned.
std::atomic<IScriptAttributeAccessor*> gOffered{nullptr};

class OfferedScriptAttributeAccessor final : public CVXUnknown<IScriptAttributeAccessor> {
public:
    using CVXUnknown::CVXUnknown;

    std::uint32_t GetNamespace() const override {
        // Loaded once into a local, so the null test and the call use the same pointer even if
        // another thread offers or withdraws in between.
        IScriptAttributeAccessor* accessor = gOffered.load();
        return accessor ? accessor->GetNamespace() : 0;
    }
    std::uint32_t GetValue(std::uint32_t nameSpace, std::uint32_t attribute, IDrawingStyleAttributes* style,
                           float* out, std::uint32_t length) override {
        IScriptAttributeAccessor* accessor = gOffered.load();
        return accessor ? accessor->GetValue(nameSpace, attribute, style, out, length) : 0;
    }
};

HostImplementation<OfferedScriptAttributeAccessor> kOfferedAccessorImpl{kHostScriptAttributeAccessorImpl,
                                                                        "HostScriptAttributeAccessor"};
ClassDefinition kOfferedAccessorClass{kHostScriptAttributeAccessorBoss, "kHostScriptAttributeAccessorBoss",
                                      {{IID_ISCRIPTATTRIBUTEACCESSOR, kHostScriptAttributeAccessorImpl}}};

}  // namespace

IScriptAttributeAccessor* OfferScriptAttributeAccessor(IScriptAttributeAccessor* accessor) {
    static std::once_flag provided;
    if (accessor != nullptr)
        std::call_once(provided, [] {
            ObjectModel::Instance().AddServiceProvider(kScriptAttributeAccessorService, kHostScriptAttributeAccessorBoss);
        });
    // One atomic step, so the pointer returned is exactly the one replaced.
    // ScopedScriptAttributeAccessor puts it back in its destructor, so nested scopes must end in
    // the reverse order of their creation.
    return gOffered.exchange(accessor);
}

}  // namespace host::shaping

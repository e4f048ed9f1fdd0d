#pragma once
// Host services around the shaping engine: the text preferences (shaping switch, small-caps size),
// the language-code utilities, and the script-attribute accessors a host may offer for
// client-attribute namespaces other than the module's own.

#include "IVXUnknown.h"
#include "VXReal.h"
#include "VXTextAttributeIDs.h"

#include <cstdint>

class IDrawingStyleAttributes;
class IHostLanguage;

inline constexpr VXInterfaceID IID_ITEXTSHAPINGPREFERENCES = 0x244;      // session and document preferences
inline constexpr VXInterfaceID IID_ILANGUAGECODEUTILS = 0x50F41;         // utilities: language codes
inline constexpr VXInterfaceID IID_ISCRIPTATTRIBUTEACCESSOR = 0x50F39;   // a provider of 0x50F01
inline constexpr VXServiceID kScriptAttributeAccessorService = 0x50F01;  // no provider by default

// Text preferences: on the session's preferences and on every document's root object.
class ITextShapingPreferences : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ITEXTSHAPINGPREFERENCES;

    // On: paragraphs of the complex-script composer use the engine's own default mode.
    virtual bool16 GetShapingSwitch() const = 0;
    virtual void SetShapingSwitch(bool16 on) = 0;
    // The size of small capitals, percent of the point size.
    virtual VXReal GetSmallCapsSize() const = 0;
    virtual void SetSmallCapsSize(VXReal percent) = 0;

protected:
    ~ITextShapingPreferences() = default;
};

class ILanguageCodeUtils : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ILANGUAGECODEUTILS;

    // The language code of a host language (the low byte of its id); 0 for null.
    virtual std::uint16_t GetLanguageCode(IHostLanguage* language) = 0;

protected:
    ~ILanguageCodeUtils() = default;
};

// Answers the client attributes of one namespace (tags hold the first character in the highest byte).
class IScriptAttributeAccessor : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ISCRIPTATTRIBUTEACCESSOR;

    virtual std::uint32_t GetNamespace() const = 0;
    // 4 when a value was written to out (length bytes of room), 0 for an attribute it does not know.
    virtual std::uint32_t GetValue(std::uint32_t nameSpace, std::uint32_t attribute, IDrawingStyleAttributes* style,
                                   float* out, std::uint32_t length) = 0;

protected:
    ~IScriptAttributeAccessor() = default;
};

// Implementations of the stand-in host's shaping services.
inline constexpr VXImplementationID kHostTextPreferencesImpl = 0x7D0A01;  // ITextShapingPreferences
inline constexpr VXImplementationID kHostLanguageCodeUtilsImpl = 0x7D0A02; // ILanguageCodeUtils
inline constexpr VXImplementationID kHostScriptAttributeAccessorImpl = 0x7D0A03; // IScriptAttributeAccessor
inline constexpr VXClassID kHostScriptAttributeAccessorBoss = 0x7E0A01;        // a provider of 0x50F01

// Translation of 8-bit text through a font: a symbol font shows each byte as the glyph its symbol
// character map gives it, named by the character of the font's Unicode map for that glyph (its
// private-use code when it has none); other fonts show the byte's character in the platform's
// code page.

#include "ICompositionUtils.h"
#include "IFontServices.h"
#include "InterfacePtr.h"
#include "fonts/FontFace.h"
#include "fonts/HostFonts.h"

#include <unicode/ucnv.h>

#include <memory>

namespace {

// The platform's 8-bit code page.
constexpr const char* kPlatformCodePage = "windows-1252";

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenPlatformConverter() {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(kPlatformCodePage, &status));
    return U_SUCCESS(status) ? std::move(converter) : nullptr;
}

char16_t DecodePlatformByte(std::uint8_t byte) {
    Converter converter = OpenPlatformConverter();
    if (!converter) return byte;
    UChar unit = 0;
    UErrorCode status = U_ZERO_ERROR;
    const char in = static_cast<char>(byte);
    ucnv_toUChars(converter.get(), &unit, 1, &in, 1, &status);
    return U_SUCCESS(status) || status == U_STRING_NOT_TERMINATED_WARNING ? unit : u'\uFFFD';
}

}  // namespace

FZFontBasedTranslator& FZFontBasedTranslator::Instance() {
    static FZFontBasedTranslator translator;
    return translator;
}

bool FZFontBasedTranslator::CharToTextChar(IVXUnknown* font, const std::uint8_t* bytes, std::int32_t count,
                                           std::u16string* out) const {
    InterfacePtr<IHostFont> hostFont(font, IID_IHOSTFONT);
    std::shared_ptr<host::fonts::FontFace> face = hostFont ? host::fonts::HostFont::FaceOf(hostFont.get()) : nullptr;
    if (!face || !out) return false;
    out->clear();
    for (std::int32_t i = 0; bytes && i < count; ++i) {
        const std::uint32_t glyph = face->GlyphForSymbolByte(bytes[i]);
        char32_t c = glyph ? face->CharForGlyph(glyph) : 0;
        if (!c) c = glyph ? 0xF000u + bytes[i] : DecodePlatformByte(bytes[i]);
        if (c > 0xFFFF) {
            out->push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out->push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out->push_back(static_cast<char16_t>(c));
        }
    }
    return true;
}

std::string FZFontBasedTranslator::ToPlatformBytes(const VXString& text) {
    const WideString wide(text);
    Converter converter = OpenPlatformConverter();
    if (!converter) return {};
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    std::string bytes(wide.UnitCount() * 2 + 1, '\0');
    status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(converter.get(), bytes.data(), static_cast<int32_t>(bytes.size()),
                                      reinterpret_cast<const UChar*>(wide.Units()),
                                      static_cast<int32_t>(wide.UnitCount()), &status);
    if (U_FAILURE(status)) return {};
    bytes.resize(static_cast<size_t>(n));
    return bytes;
}

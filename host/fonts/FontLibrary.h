#pragma once
// The host's fonts: faces found by family and style through fontconfig, opened once and shared.

#include "fonts/FontFace.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace host::fonts {

class FontLibrary {
public:
    static FontLibrary& Instance();

    // The face of the family whose style name matches (fontconfig's matching for the family; the
    // style name compared without case, "Regular", "Book", "Normal", "Roman", "Medium" and ""
    // counting as one).
    // Null when fontconfig knows no face of that family: a host never silently substitutes
    // another family for a named one.
    std::shared_ptr<FontFace> Find(const std::string& family, const std::string& style);
    // The face fontconfig's substitution and matching choose for the family and style
    // (FcConfigSubstitute, FcDefaultSubstitute, FcFontMatch): for a family that is not installed,
    // the one the configuration falls back to. Null only when fontconfig matches nothing.
    std::shared_ptr<FontFace> Match(const std::string& family, const std::string& style);
    // The style names of the faces installed under a family name (each face's own first style
    // name, sorted, one per style as SameStyleName counts them); empty for an unknown family.
    std::vector<std::string> StyleNames(const std::string& family);
    // The face of a file (opened on first use).
    std::shared_ptr<FontFace> Open(const std::string& path, int index);
    // The face behind a handle that this library gave out (FontFace addresses), null otherwise.
    std::shared_ptr<FontFace> FromHandle(const void* handle);

private:
    FontLibrary() = default;
    std::mutex fMutex;
    std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>> fFaces;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<FontFace>> fByName;
};

// Whether two style names name the same style ("Regular" and "Book" and "" are one).
bool SameStyleName(const std::string& a, const std::string& b);

}  // namespace host::fonts

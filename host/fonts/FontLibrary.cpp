/*
 * Finds faces through fontconfig and shares one face object per file path and index. Find and
 * Match each reduce a family and style to a path and index and hand these to Open, which fills the
 * face map that FromHandle searches. Find also remembers its successes by name. One mutex guards
 * both maps; it is not recursive, so Find must release it before calling Open, which takes it
 * again.
 */
#include "fonts/FontLibrary.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

namespace host::fonts {
namespace {

std::string Lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Folds the names for an upright text weight into one key: "Book" and "" both give "regular",
// while "Bold" gives "bold".
std::string NormalStyle(const std::string& style) {
    std::string s = Lower(style);
    if (s == "regular" || s == "book" || s == "normal" || s == "roman" || s == "medium" || s.empty())
        return "regular";
    return s;
}

FcConfig* Config() {
    // Loaded once, at the first call, and kept for the life of the process. It can be null, which
    // the callers check.
    static FcConfig* config = FcInitLoadConfigAndFonts();
    return config;
}

}  // namespace

bool SameStyleName(const std::string& a, const std::string& b) { return NormalStyle(a) == NormalStyle(b); }

FontLibrary& FontLibrary::Instance() {
    static FontLibrary library;
    return library;
}

std::shared_ptr<FontFace> FontLibrary::Open(const std::string& path, int index) {
    // Held while the file is opened, so two threads asking for the same face cannot create two
    // objects for it.
    std::lock_guard lock(fMutex);
    auto key = std::make_pair(path, index);
    auto it = fFaces.find(key);
    if (it != fFaces.end()) return it->second;
    auto face = FontFace::Open(path, index);
    // A failed open is not stored, so the next request tries the file again.
    if (face) fFaces[key] = face;
    return face;
}

std::shared_ptr<FontFace> FontLibrary::Find(const std::string& family, const std::string& style) {
    {
        std::lock_guard lock(fMutex);
        // The key holds the folded style, so "Book" and "Regular" share an entry. The family is
        // compared exactly as spelled.
        auto it = fByName.find({family, NormalStyle(style)});
        if (it != fByName.end()) return it->second;
    }
    FcConfig* config = Config();
    if (!config || family.empty()) return nullptr;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // FcFontList fills in only the properties named here, so anything read from the results below
    // must be in this set.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);
    std::string bestPath;
    int bestIndex = 0;
    bool exact = false;
    int bestRank = 1 << 30;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        FcChar8* styleName = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        // A face whose first (own) style name matches beats one that lists the style later, as
        // condensed faces list "Condensed Oblique" first and "Oblique" after it.
        for (int s = 0; FcPatternGetString(set->fonts[i], FC_STYLE, s, &styleName) == FcResultMatch; ++s) {
            if (!SameStyleName(reinterpret_cast<const char*>(styleName), style)) continue;
            FcChar8* familyName = nullptr;
            FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &familyName);
            const bool ownFamily = familyName && family == reinterpret_cast<const char*>(familyName);
            // The style position weighs more than the family: a match on the first style ranks 0
            // under the face's first family name and 1 under another, and a match on the second
            // style ranks 2 or 3. On a tie the face listed first stays.
            const int rank = s * 2 + (ownFamily ? 0 : 1);
            if (rank < bestRank) {
                bestRank = rank;
                // Copied into a string because fontconfig's text belongs to the set, which is
                // destroyed before the path is used.
                bestPath = reinterpret_cast<const char*>(file);
                bestIndex = index;
                exact = true;
            }
            // Later style names of this face could only rank worse.
            break;
        }
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!exact) return nullptr;
    auto face = Open(bestPath, bestIndex);
    if (face) {
        std::lock_guard lock(fMutex);
        fByName[{family, NormalStyle(style)}] = face;
    }
    return face;
}

std::shared_ptr<FontFace> FontLibrary::Match(const std::string& family, const std::string& style) {
    FcConfig* config = Config();
    if (!config) return nullptr;
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // A regular style is left to the configuration's default weight and slant.
    if (NormalStyle(style) != "regular")
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    // Both substitution steps must run before FcFontMatch: the first applies the configuration's
    // rules, such as family aliases, and the second fills in properties still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string path;
    int index = 0;
    if (match) {
        FcChar8* file = nullptr;
        // The path is copied here because the file string dies with the match pattern.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path.empty() ? nullptr : Open(path, index);
}

std::vector<std::string> FontLibrary::StyleNames(const std::string& family) {
    std::vector<std::string> styles;
    FcConfig* config = Config();
    if (!config || family.empty()) return styles;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_STYLE, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* styleName = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_STYLE, 0, &styleName) != FcResultMatch) continue;
        const std::string name = reinterpret_cast<const char*>(styleName);
        // The first spelling met stands for its style: if "Book" comes before "Regular", only
        // "Book" is listed.
        if (std::none_of(styles.begin(), styles.end(), [&](const std::string& s) { return SameStyleName(s, name); }))
            styles.push_back(name);
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::sort(styles.begin(), styles.end());
    return styles;
}

std::shared_ptr<FontFace> FontLibrary::FromHandle(const void* handle) {
    if (!handle) return nullptr;
    std::lock_guard lock(fMutex);
    // The handle is only compared with known addresses, never dereferenced, so an unknown pointer
    // simply gives null.
    for (auto& [key, face] : fFaces)
        if (face.get() == handle) return face;
    return nullptr;
}

}  // namespace host::fonts

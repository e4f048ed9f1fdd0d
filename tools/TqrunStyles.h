#pragma once
// What a tqrun document sets beyond its one paragraph style: character styles by name, nested
// line styles, and paragraphs with bullets or numbering or indents of their own.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {
class Document;
class Story;
namespace attributes {
struct TextAttributes;
}
}  // namespace host

namespace tqrun {

// What a style's keys set over the attributes it is applied to.
using StyleKeys = std::function<void(host::attributes::TextAttributes&)>;

struct CharacterStyleSpec {
    std::string name;
    StyleKeys apply;
};

// A nested line style: a character style's name for a number of lines; "repeat" goes back by
// the number of entries.
using NestedStyleSpec = std::pair<std::string, int>;

// Paragraphs [from, from + count) set apart: what is given replaces the document's style.
struct ParagraphStyleSpec {
    int from = 0, count = 1;
    StyleKeys apply;  // the paragraph style's keys, as the document's style has them
    int bullets = -1;  // 0 none, 1 bullets, 2 numbering; -1 as the document's
    int level = 0;     // the numbering level
    uint32_t list = 0;
    std::optional<std::vector<NestedStyleSpec>> nested;
};

struct TextFeatures {
    std::vector<CharacterStyleSpec> characterStyles;
    std::vector<NestedStyleSpec> nested;  // the document style's
    int bullets = 0;
    std::vector<ParagraphStyleSpec> paragraphs;
};

// Reads "characterStyles", the style's "nestedStyles" and "bullets", and "paragraphStyles";
// throws as the JSON reader does on a malformed value.
void ReadTextFeatures(const nlohmann::json& document, TextFeatures* out);

// Gives the story's paragraphs their features over the document's style `base` (the story has
// its text): the document's character styles, the nested styles, bullets and numbering.
void ApplyTextFeatures(const TextFeatures& features, const host::attributes::TextAttributes& base,
                       host::Document& document, host::Story& story);

}  // namespace tqrun

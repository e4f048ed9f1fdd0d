#pragma once
// What a tqrun document sets beyond its one paragraph style: character styles by name, nested
// line styles, and paragraphs with bullets or numbering or indents of their own.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {
class Document;
class Story;
namespace attributes {
struct TextAttributes;
struct ParagraphAdornmentValues;
}
}  // namespace host

namespace tqrun {

struct CharacterStyleSpec {
    std::string name;
    std::optional<std::string> font, fontStyle;
    std::optional<double> size;
};

// A nested line style: a character style's name for a number of lines; "repeat" goes back by
// the number of entries.
using NestedStyleSpec = std::pair<std::string, int>;

// A paragraph's shade or box ("shade", "box"): true or false, or {"color": "#D8E4F0", "perSegment": false,
// "above": 2, "below": 4}: drawn per line across the frame area or per segment across its text,
// its colour (0xRRGGBB) and how far it reaches above the first line's top and below the last
// line's baseline.
struct ParagraphAdornmentSpec {
    bool on = true;  // false: none
    bool perSegment = false;
    std::optional<unsigned> color;
    std::optional<double> above, below;
};

// A colour given as "#RRGGBB" or as a number (0xRRGGBB).
unsigned ColourOf(const nlohmann::json& value);
// Reads a "shade" or "box" value; throws as the JSON reader does on a malformed value.
ParagraphAdornmentSpec ParagraphAdornmentOf(const nlohmann::json& value);
// Sets the attributes' shade or box as the spec says.
void ApplyParagraphAdornment(const ParagraphAdornmentSpec& spec, host::attributes::ParagraphAdornmentValues* out);

// Paragraphs [from, from + count) set apart: what is given replaces the document's style.
struct ParagraphStyleSpec {
    int from = 0, count = 1;
    std::optional<double> leftIndent, firstLineIndent;
    int bullets = -1;  // 0 none, 1 bullets, 2 numbering; -1 as the document's
    int level = 0;     // the numbering level
    uint32_t list = 0;
    std::optional<std::vector<NestedStyleSpec>> nested;
    std::optional<ParagraphAdornmentSpec> shade, box;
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

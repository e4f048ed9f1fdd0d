/*
 * Reads the style features of a JSON document into plain specs and later lays them over a story's
 * paragraphs. Reading keeps a style's keys as a function that can be run again, so the specs no
 * longer need the JSON. Applying registers the character styles first, because nested styles refer
 * to them by the ids the document hands out. It then walks the story's paragraphs and gives each
 * an attribute set built from the base style, the document-wide features and the paragraph specs
 * that cover it.
 */
#include "TqrunStyles.h"

#include "TqrunDocument.h"

#include "attributes/AttributeSet.h"
#include "layout/Document.h"
#include "text/Story.h"

#include <nlohmann/json.hpp>

#include <map>
#include <stdexcept>

namespace tqrun {
namespace {

// Each entry is an array of a name and a line count, such as ["Lead", 2]. A missing element or a
// wrong type throws from at() or get().
std::vector<NestedStyleSpec> NestedOf(const nlohmann::json& list) {
    std::vector<NestedStyleSpec> out;
    for (const auto& entry : list) out.emplace_back(entry.at(0).get<std::string>(), entry.at(1).get<int>());
    return out;
}

// The numbers are those of ParagraphStyleSpec::bullets, where -1 is kept for a paragraph without
// the key; an unknown name throws instead of giving -1.
int BulletsOf(const nlohmann::json& value) {
    const std::string name = value.get<std::string>();
    if (name == "bullet" || name == "bullets") return 1;
    if (name == "number" || name == "numbers") return 2;
    if (name == "none") return 0;
    throw std::invalid_argument("bullets must be \"bullet\", \"number\" or \"none\", not \"" + name + "\"");
}

// A style's keys, read once now so that a malformed one is found with the document.
StyleKeys KeysOf(const nlohmann::json& style, void (*read)(const nlohmann::json&, host::attributes::TextAttributes*)) {
    // The values read into this set are dropped; the call is made for the exceptions it can throw.
    host::attributes::TextAttributes check;
    read(style, &check);
    // The JSON is captured by value, so the function stays usable after the parsed document is
    // gone.
    return [style, read](host::attributes::TextAttributes& values) { read(style, &values); };
}

}  // namespace

void ReadTextFeatures(const nlohmann::json& j, TextFeatures* out) {
    for (const auto& c : j.value("characterStyles", nlohmann::json::array())) {
        CharacterStyleSpec style;
        style.name = c.at("name").get<std::string>();
        style.apply = KeysOf(c, ReadCharacterStyle);
        out->characterStyles.push_back(style);
    }
    if (j.contains("style")) {
        const auto& s = j["style"];
        if (s.contains("nestedStyles")) out->nested = NestedOf(s["nestedStyles"]);
        if (s.contains("bullets")) out->bullets = BulletsOf(s["bullets"]);
    }
    for (const auto& p : j.value("paragraphStyles", nlohmann::json::array())) {
        ParagraphStyleSpec spec;
        spec.from = p.value("from", 0);
        spec.count = p.value("count", 1);
        spec.apply = KeysOf(p, ReadParagraphStyle);
        if (p.contains("bullets")) spec.bullets = BulletsOf(p["bullets"]);
        spec.level = p.value("level", 0);
        spec.list = p.value("list", 0u);
        if (p.contains("nestedStyles")) spec.nested = NestedOf(p["nestedStyles"]);
        out->paragraphs.push_back(spec);
    }
}

void ApplyTextFeatures(const TextFeatures& features, const host::attributes::TextAttributes& base,
                       host::Document& document, host::Story& story) {
    if (features.characterStyles.empty() && features.nested.empty() && features.bullets == 0 &&
        features.paragraphs.empty())
        return;
    std::map<std::string, uint32_t> ids;
    for (const CharacterStyleSpec& c : features.characterStyles) {
        ids[c.name] = document.AddCharacterStyle({c.apply});
    }
    // An entry "repeat" is written as style id 0 with its count. The word is tested before the
    // ids, so a character style of that name can't be reached from a nested style.
    auto nestedOf = [&](const std::vector<NestedStyleSpec>& list) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const auto& [name, lines] : list) {
            if (name == "repeat") {
                out.emplace_back(0, static_cast<uint32_t>(lines));
            } else if (auto it = ids.find(name); it != ids.end()) {
                out.emplace_back(it->second, static_cast<uint32_t>(lines));
            } else {
                throw std::invalid_argument("no character style is named \"" + name + "\"");
            }
        }
        return out;
    };
    host::attributes::TextAttributes values = base;
    values.nestedStyles = nestedOf(features.nested);
    values.bulletNumberType = features.bullets;

    // The starts of the paragraphs, then the paragraphs' attributes one by one.
    std::vector<std::pair<int32_t, int32_t>> paragraphs;
    for (int32_t p = 0; p < story.GetLength();) {
        const host::ParagraphSpan span = story.GetParagraph(p);
        paragraphs.emplace_back(span.start, span.length);
        p = span.start + span.length;
    }
    for (size_t k = 0; k < paragraphs.size(); ++k) {
        // Specs are laid over this copy in their order, so where two cover a paragraph the later
        // one decides what it sets. With from 1 and count 2, paragraphs 1 and 2 are taken, counted
        // from 0.
        host::attributes::TextAttributes own = values;
        for (const ParagraphStyleSpec& spec : features.paragraphs) {
            if (static_cast<int>(k) < spec.from || static_cast<int>(k) >= spec.from + spec.count) continue;
            spec.apply(own);
            if (spec.bullets >= 0) own.bulletNumberType = spec.bullets;
            // Level and list are written even when the spec's JSON left them out, as the reader
            // filled in 0; bullets and nested styles change only when given.
            own.numberingLevel = spec.level;
            own.numberingList = spec.list;
            if (spec.nested) own.nestedStyles = nestedOf(*spec.nested);
        }
        auto* attributes = host::attributes::AttributeSet::Create(own, document.GetDataBase());
        IVXUnknown* run = static_cast<IDrawingStyleAttributes*>(attributes);
        story.SetParagraphAttributes(paragraphs[k].first, paragraphs[k].second, run);
        story.SetCharacterAttributes(paragraphs[k].first, paragraphs[k].second, run);
        attributes->Release();
    }
}

}  // namespace tqrun

#include "TqrunDocument.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace tqrun {

namespace {

bool ReadFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    *out = text.str();
    return true;
}

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string Utf16(const std::string& s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        std::size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            n = 2;
        } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            n = 3;
        } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
            n = 4;
        }
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp));
        }
        i += n;
    }
    return out;
}

template <class T>
void Take(const nlohmann::json& j, const char* key, T* out) {
    if (j.contains(key) && !j[key].is_null()) *out = j[key].get<T>();
}

int AlignmentOf(const nlohmann::json& j) {
    if (j.is_number_integer()) return j.get<int>();
    const std::string name = j.get<std::string>();
    if (name == "center" || name == "centre") return 1;
    if (name == "right") return 2;
    if (name == "justify") return 4;  // justified, the last line left
    return 0;
}

void ReadMojikumi(const nlohmann::json& m, StyleSpec* style) {
    Take(m, "table", &style->mojikumiTable);
    Take(m, "kinsokuTable", &style->kinsokuTable);
    Take(m, "kinsokuMode", &style->kinsokuMode);
    Take(m, "hangingMode", &style->hangingMode);
    Take(m, "akiBefore", &style->akiBefore);
    Take(m, "akiAfter", &style->akiAfter);
    Take(m, "tsume", &style->tsume);
    Take(m, "proportionalTsume", &style->proportionalTsume);
    Take(m, "proportionalMetrics", &style->proportionalMetrics);
    Take(m, "numeralRule", &style->numeralRule);
    Take(m, "inseparableRule", &style->inseparableRule);
}

int TabAlignmentOf(const nlohmann::json& j) {
    if (j.is_number_integer()) return j.get<int>();
    const std::string name = j.get<std::string>();
    if (name == "center" || name == "centre") return 1;
    if (name == "right") return 2;
    if (name == "decimal" || name == "character") return 3;
    return 0;
}

// A stop: {"position": 120, "alignment": "decimal", "character": ",", "leader": ". "}.
TabStopSpec TabStopOf(const nlohmann::json& j) {
    TabStopSpec stop;
    Take(j, "position", &stop.position);
    if (j.contains("alignment")) stop.alignment = TabAlignmentOf(j["alignment"]);
    if (j.contains("character")) {
        const std::u16string c = Utf16(j["character"].get<std::string>());
        if (!c.empty()) stop.alignChar = c[0];
    }
    if (j.contains("leader")) stop.leader = Utf16(j["leader"].get<std::string>()).substr(0, 8);
    return stop;
}

// A rule: {"weight": 1, "offset": 4, "leftIndent": 0, "rightIndent": 0, "color": "#206090",
// "tint": 100, "stroke": "solid" | "dashed" | "dotted" | "double", "perSegment": false}.
RuleSpec RuleOf(const nlohmann::json& j) {
    RuleSpec rule;
    rule.on = true;
    Take(j, "perSegment", &rule.perSegment);
    Take(j, "weight", &rule.weight);
    Take(j, "offset", &rule.offset);
    Take(j, "leftIndent", &rule.leftIndent);
    Take(j, "rightIndent", &rule.rightIndent);
    Take(j, "tint", &rule.tint);
    if (j.contains("color")) {
        const auto& c = j["color"];
        if (c.is_number_integer()) rule.color = c.get<unsigned>();
        else if (c.is_string()) rule.color = static_cast<unsigned>(std::stoul(c.get<std::string>().substr(c.get<std::string>().rfind('#') + 1), nullptr, 16));
    }
    if (j.contains("stroke")) {
        const auto& t = j["stroke"];
        if (t.is_number_integer()) {
            rule.strokeType = t.get<int>();
        } else {
            const std::string name = t.get<std::string>();
            rule.strokeType = name == "dashed" ? 1 : name == "dotted" ? 2 : name == "double" ? 3 : 0;
        }
    }
    return rule;
}

// A drop cap: {"characters": N, "lines": N, "options": [names]}; an unknown name is an error.
void ReadDropCap(const nlohmann::json& j, StyleSpec* style) {
    Take(j, "characters", &style->dropCapCharacters);
    Take(j, "lines", &style->dropCapLines);
    static const std::pair<const char*, unsigned> kOptions[] = {
        {"alignLeftEdge", 0x1}, {"fitDescenders", 0x2}, {"gridFit", 0x100}, {"gridRoundUp", 0x200},
        {"gridRoundDown", 0x400}};
    for (const auto& name : j.value("options", nlohmann::json::array())) {
        const std::string n = name.get<std::string>();
        bool known = false;
        for (const auto& [option, bit] : kOptions) {
            if (n == option) {
                style->dropCapOptions |= bit;
                known = true;
            }
        }
        if (!known) throw std::runtime_error("unknown drop-cap option '" + n + "'");
    }
}

}  // namespace

std::u16string ParagraphsOf(const std::string& utf8, int maxParagraphs) {
    std::u16string text;
    std::istringstream in(utf8);
    std::string line, paragraph;
    int count = 0;
    auto flush = [&] {
        if (paragraph.empty()) return;
        if (maxParagraphs <= 0 || count < maxParagraphs) {
            text += Utf16(paragraph);
            text.push_back(u'\r');
            ++count;
        }
        paragraph.clear();
    };
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) {
            flush();
            continue;
        }
        const auto last = line.find_last_not_of(" \t\r");
        if (!paragraph.empty()) paragraph.push_back(' ');
        paragraph += line.substr(first, last - first + 1);
    }
    flush();
    return text;
}

bool ReadDocument(const std::string& path, DocumentSpec* out, std::string* error) {
    std::string content;
    if (!ReadFile(path, &content)) {
        *error = "cannot read '" + path + "'";
        return false;
    }
    const bool json = path.size() >= 5 && path.compare(path.size() - 5, 5, ".json") == 0;
    if (!json) {
        out->text = ParagraphsOf(content, 0);
        if (out->frames.empty()) out->frames.push_back(FrameSpec());
        return true;
    }
    try {
        const nlohmann::json j = nlohmann::json::parse(content);
        for (const auto& f : j.value("frames", nlohmann::json::array())) {
            FrameSpec frame;
            Take(f, "left", &frame.left);
            Take(f, "top", &frame.top);
            Take(f, "width", &frame.width);
            Take(f, "height", &frame.height);
            Take(f, "columns", &frame.columns);
            Take(f, "gutter", &frame.gutter);
            frame.vertical = f.value("direction", std::string()) == "vertical";
            out->frames.push_back(frame);
        }
        if (out->frames.empty()) out->frames.push_back(FrameSpec());
        for (const auto& w : j.value("wraps", nlohmann::json::array())) {
            WrapSpec wrap;
            Take(w, "left", &wrap.left);
            Take(w, "top", &wrap.top);
            Take(w, "width", &wrap.width);
            Take(w, "height", &wrap.height);
            Take(w, "standoff", &wrap.standoff);
            out->wraps.push_back(wrap);
        }
        if (j.contains("style")) {
            const auto& s = j["style"];
            Take(s, "font", &out->style.font);
            Take(s, "fontStyle", &out->style.fontStyle);
            Take(s, "size", &out->style.size);
            Take(s, "leading", &out->style.leading);
            if (s.contains("alignment")) out->style.alignment = AlignmentOf(s["alignment"]);
            Take(s, "leftIndent", &out->style.leftIndent);
            Take(s, "rightIndent", &out->style.rightIndent);
            Take(s, "firstLineIndent", &out->style.firstLineIndent);
            Take(s, "hyphenation", &out->style.hyphenation);
            Take(s, "rightToLeft", &out->style.rightToLeft);
            if (s.contains("dropCap")) ReadDropCap(s["dropCap"], &out->style);
            Take(s, "language", &out->style.language);
            Take(s, "afterFirst", &out->style.afterFirst);
            Take(s, "beforeLast", &out->style.beforeLast);
            Take(s, "minimumWordLength", &out->style.minimumWordLength);
            Take(s, "consecutiveHyphenLimit", &out->style.consecutiveHyphenLimit);
            Take(s, "hyphenationZone", &out->style.hyphenationZone);
            Take(s, "defaultTabInterval", &out->style.defaultTabInterval);
            for (const auto& t : s.value("tabStops", nlohmann::json::array())) out->style.tabStops.push_back(TabStopOf(t));
            if (s.contains("mojikumi")) ReadMojikumi(s["mojikumi"], &out->style);
            if (s.contains("ruleAbove")) out->style.ruleAbove = RuleOf(s["ruleAbove"]);
            if (s.contains("ruleBelow")) out->style.ruleBelow = RuleOf(s["ruleBelow"]);
            if (s.contains("grid")) {
                Take(s["grid"], "on", &out->style.gridOn);
                Take(s["grid"], "spacing", &out->style.gridSpacing);
            }
        }
        if (j.contains("grid")) {
            const auto& g = j["grid"];
            Take(g, "spacing", &out->grid.spacing);
            Take(g, "characterSpacing", &out->grid.characterSpacing);
            Take(g, "cellSize", &out->grid.cellSize);
            Take(g, "lineGap", &out->grid.lineGap);
        }
        ReadTextFeatures(j, &out->features);
        for (const auto& r : j.value("spans", nlohmann::json::array())) {
            SpanSpec span;
            Take(r, "start", &span.start);
            Take(r, "length", &span.length);
            if (r.contains("ruby")) span.ruby = Utf16(r["ruby"].get<std::string>());
            Take(r, "rubyUpright", &span.rubyUpright);
            Take(r, "rubyPosition", &span.rubyPosition);
            Take(r, "tateChuYoko", &span.tateChuYoko);
            Take(r, "jidori", &span.jidori);
            Take(r, "warichu", &span.warichu);
            // "kenten": KIND, or {"kind", "size", "alignment", "otherSide", "xOffset", "yOffset",
            // "character"}.
            if (r.contains("kenten") && r["kenten"].is_object()) {
                const auto& k = r["kenten"];
                Take(k, "kind", &span.kenten);
                Take(k, "size", &span.kentenSize);
                Take(k, "alignment", &span.kentenAlignment);
                Take(k, "otherSide", &span.kentenOtherSide);
                Take(k, "xOffset", &span.kentenXOffset);
                Take(k, "yOffset", &span.kentenYOffset);
                if (k.contains("character")) {
                    const std::u16string c = Utf16(k["character"].get<std::string>());
                    if (!c.empty()) span.kentenCharacter = c[0];
                    if (span.kenten == 0) span.kenten = 11;
                }
            } else {
                Take(r, "kenten", &span.kenten);
            }
            out->spans.push_back(span);
        }
        Take(j, "composer", &out->composer);
        for (const auto& g : j.value("graphics", nlohmann::json::array())) {
            GraphicSpec graphic;
            Take(g, "position", &graphic.position);
            Take(g, "width", &graphic.width);
            Take(g, "height", &graphic.height);
            Take(g, "xOffset", &graphic.xOffset);
            Take(g, "kind", &graphic.kind);
            Take(g, "image", &graphic.image);
            // A relative name is the document's neighbour.
            const std::size_t slash = path.rfind('/');
            if (!graphic.image.empty() && graphic.image[0] != '/' && slash != std::string::npos)
                graphic.image = path.substr(0, slash + 1) + graphic.image;
            out->graphics.push_back(graphic);
        }
        int paragraphs = 0;
        Take(j, "paragraphs", &paragraphs);
        if (j.contains("textFile")) {
            std::string file = j["textFile"].get<std::string>();
            // A relative name is the document's neighbour.
            const std::size_t slash = path.rfind('/');
            if (!file.empty() && file[0] != '/' && slash != std::string::npos) file = path.substr(0, slash + 1) + file;
            std::string text;
            if (!ReadFile(file, &text)) {
                *error = "cannot read the text file '" + file + "'";
                return false;
            }
            out->text = ParagraphsOf(text, paragraphs);
        } else if (j.contains("text")) {
            out->text = ParagraphsOf(j["text"].get<std::string>(), paragraphs);
        }
    } catch (const std::exception& e) {
        *error = "'" + path + "' is no document: " + e.what();
        return false;
    }
    if (out->text.empty()) {
        *error = "'" + path + "' holds no text";
        return false;
    }
    return true;
}

}  // namespace tqrun

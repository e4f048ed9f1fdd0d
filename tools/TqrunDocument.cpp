/*
 * Turns a document file into a DocumentSpec. ReadDocument loads the file, and for JSON walks its
 * sections, with small helpers that map keys and names to attribute values; plain text goes
 * straight to the paragraph splitter. Keys that aren't given leave the defaults in place, so the
 * order is always default first, then overwrite. Helpers signal malformed values by throwing, and
 * ReadDocument turns these exceptions into its error message. Text is converted from UTF-8 to
 * UTF-16 on the way.
 */
#include "TqrunDocument.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace tqrun {

namespace {

// Binary mode keeps the bytes as they are, so a \r before a line's end survives and is trimmed
// later in ParagraphsOf. On failure the output isn't touched.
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
        // These starting values stand when no branch below matches, as for a stray continuation
        // byte or a sequence cut off by the end of the string: one U+FFFD is written and one byte
        // is skipped.
        uint32_t cp = 0xFFFD;
        std::size_t n = 1;
        // The lead byte's high bits give the length, and each branch first checks that enough
        // bytes remain. For E2 82 AC the third branch gives (2 << 12) | (2 << 6) | 0x2C = 0x20AC.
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
        // Code points above U+FFFF need a surrogate pair. U+1F600 less 0x10000 is 0xF600; its
        // upper part 0x3D gives 0xD83D and its low ten bits 0x200 give 0xDE00.
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            // Four bytes can encode up to 0x1FFFFF, so values past U+10FFFF are replaced here.
            out.push_back(static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp));
        }
        i += n;
    }
    return out;
}

// Copies a key's value if there is one; a missing key and a null both keep what *out holds, which
// is how defaults survive. A value of the wrong type throws. The contains() test has to come
// first, since operator[] on a const object requires the key to exist.
template <class T>
void Take(const nlohmann::json& j, const char* key, T* out) {
    if (j.contains(key) && !j[key].is_null()) *out = j[key].get<T>();
}

using host::attributes::TextAttributes;

// A count the style gives; a negative one leaves the host's default.
void TakeCount(const nlohmann::json& j, const char* key, std::int16_t* out) {
    // Starts at -1 so that a missing key and a negative count end the same way, while 0 is a real
    // value and is stored.
    int count = -1;
    Take(j, key, &count);
    if (count >= 0) *out = static_cast<std::int16_t>(count);
}

// 0 left, 1 centre, 2 right, 4 justified with the last line left.
int AlignmentOf(const nlohmann::json& j) {
    // A number is taken as the attribute value itself, without a range check; only names are
    // mapped below.
    if (j.is_number_integer()) return j.get<int>();
    const std::string name = j.get<std::string>();
    if (name == "center" || name == "centre") return 1;
    if (name == "right") return 2;
    if (name == "justify") return 4;  // justified, the last line left
    // "left" and names not listed above end here.
    return 0;
}

// Japanese composition (the "mojikumi" object of a style): the host's default tables or none,
// the kinsoku mode (0 push in first, 1 push out first, 2 push out only, 3 strict), the hanging
// mode (0 none, 1 when needed, 2 always), a fixed aki before and after every character (em; -1
// lets the table decide), tsume and proportional tsume (0 to 1), the font's proportional
// metrics, and the numeral and inseparable rules.
void ReadMojikumi(const nlohmann::json& m, TextAttributes* v) {
    Take(m, "table", &v->useMojikumiTable);
    Take(m, "kinsokuTable", &v->useKinsokuTable);
    Take(m, "kinsokuMode", &v->kinsokuMode);
    Take(m, "hangingMode", &v->hangingMode);
    Take(m, "akiBefore", &v->akiBefore);
    Take(m, "akiAfter", &v->akiAfter);
    Take(m, "tsume", &v->tsume);
    // Has to follow the read of "tsume": the switch is derived from the final value, so a tsume of
    // 0 turns it off. If the key is missing, the value already in the attributes decides.
    v->usesTsume = v->tsume > 0.0;
    Take(m, "proportionalTsume", &v->proportionalTsume);
    Take(m, "proportionalMetrics", &v->proportionalMetrics);
    Take(m, "numeralRule", &v->numeralRule);
    Take(m, "inseparableRule", &v->inseparableRule);
}

// Numbered like paragraph alignment up to 2, but here 3 means aligned on a character, and
// "justify" isn't a name it knows, so it falls through to 0.
int TabAlignmentOf(const nlohmann::json& j) {
    if (j.is_number_integer()) return j.get<int>();
    const std::string name = j.get<std::string>();
    if (name == "center" || name == "centre") return 1;
    if (name == "right") return 2;
    if (name == "decimal" || name == "character") return 3;
    return 0;
}

// A stop: {"position": 120, "alignment": "decimal", "character": ",", "leader": ". "}; the
// leader is up to 8 characters.
host::attributes::TabStopValues TabStopOf(const nlohmann::json& j) {
    host::attributes::TabStopValues stop;
    Take(j, "position", &stop.position);
    // Only the key's presence is tested here, so a null isn't skipped as it is in Take: it reaches
    // the string conversion and throws.
    if (j.contains("alignment")) stop.alignment = TabAlignmentOf(j["alignment"]);
    if (j.contains("character")) {
        const std::u16string c = Utf16(j["character"].get<std::string>());
        // One UTF-16 unit is kept, the first; an empty string leaves the default character.
        if (!c.empty()) stop.alignChar = c[0];
    }
    // The limit counts UTF-16 units after conversion, not bytes of the JSON string.
    if (j.contains("leader")) stop.leader = Utf16(j["leader"].get<std::string>()).substr(0, 8);
    return stop;
}

// A rule: {"weight": 1, "offset": 4, "leftIndent": 0, "rightIndent": 0, "color": "#206090",
// "tint": 100, "stroke": "solid" | "dashed" | "dotted" | "double", "perSegment": false}; drawn
// per line across the frame area or per segment across its text, in its own paint.
host::attributes::RuleValues RuleOf(const nlohmann::json& j) {
    host::attributes::RuleValues rule;
    // Being named in the style is enough to turn a rule on, even with an empty object.
    rule.on = true;
    bool perSegment = false;
    Take(j, "perSegment", &perSegment);
    // 2 draws per segment, 1 per line.
    rule.kind = perSegment ? 2 : 1;
    Take(j, "weight", &rule.weight);
    Take(j, "offset", &rule.offset);
    Take(j, "leftIndent", &rule.leftIndent);
    Take(j, "rightIndent", &rule.rightIndent);
    double tint = 100.0;
    Take(j, "tint", &tint);
    // Clamped before the cast, so that a negative tint can't wrap around in the unsigned type: -5
    // becomes 0 and 150 becomes 100. Fractions are cut, so 62.5 becomes 62.
    rule.tint = static_cast<std::uint16_t>(std::clamp(tint, 0.0, 100.0));
    unsigned rgb = 0x000000;
    if (j.contains("color")) {
        const auto& c = j["color"];
        // A color may be a number or a hex string. In the string the digits start after the last
        // '#'; without one, rfind gives npos and npos + 1 is 0, so the whole string is read. Text
        // that doesn't start with a hex number makes stoul throw.
        if (c.is_number_integer()) rgb = c.get<unsigned>();
        else if (c.is_string()) rgb = static_cast<unsigned>(std::stoul(c.get<std::string>().substr(c.get<std::string>().rfind('#') + 1), nullptr, 16));
    }
    // Moves the 24 color bits up and fills the low byte with 0xFF: #206090 is stored as
    // 0x206090FF. The mask drops higher bits that a longer number would bring.
    rule.color = (static_cast<std::uint64_t>(rgb & 0xFFFFFF) << 8) | 0xFF;
    rule.swatch = 1;  // the rule's own paint
    if (j.contains("stroke")) {
        const auto& t = j["stroke"];
        if (t.is_number_integer()) {
            rule.strokeType = t.get<int>();
        } else {
            const std::string name = t.get<std::string>();
            // Names other than these three, "solid" included, give 0.
            rule.strokeType = name == "dashed" ? 1 : name == "dotted" ? 2 : name == "double" ? 3 : 0;
        }
    }
    return rule;
}

// A drop cap: {"characters": N, "lines": N, "options": [names]}; none unless both counts are
// set; an unknown option is an error.
void ReadDropCap(const nlohmann::json& j, TextAttributes* v) {
    int characters = 0, lines = 0;
    Take(j, "characters", &characters);
    Take(j, "lines", &lines);
    v->dropCapCharacters = static_cast<std::int16_t>(characters);
    v->dropCapLines = static_cast<std::int16_t>(lines);
    static const std::pair<const char*, unsigned> kOptions[] = {
        {"alignLeftEdge", 0x1}, {"fitDescenders", 0x2}, {"gridFit", 0x100}, {"gridRoundUp", 0x200},
        {"gridRoundDown", 0x400}};
    // Cleared first, so the options listed here replace those already in the attributes; a drop
    // cap without "options" has none.
    v->dropCapOptions = 0;
    // Each name adds its bit: "fitDescenders" with "gridFit" gives 0x2 | 0x100 = 0x102.
    for (const auto& name : j.value("options", nlohmann::json::array())) {
        const std::string n = name.get<std::string>();
        bool known = false;
        for (const auto& [option, bit] : kOptions) {
            if (n == option) {
                v->dropCapOptions |= bit;
                known = true;
            }
        }
        if (!known) throw std::runtime_error("unknown drop-cap option '" + n + "'");
    }
}

}  // namespace

void ReadCharacterStyle(const nlohmann::json& s, TextAttributes* v) {
    Take(s, "font", &v->fontFamily);
    Take(s, "fontStyle", &v->fontStyle);
    Take(s, "size", &v->pointSize);
}

void ReadParagraphStyle(const nlohmann::json& s, TextAttributes* v) {
    // Font keys are read from the same object, so a paragraph style needs no nested character
    // style.
    ReadCharacterStyle(s, v);
    double leading = 0.0;
    Take(s, "leading", &leading);
    // Only a positive leading switches automatic leading off; 0 or a missing key changes neither
    // field.
    if (leading > 0.0) {
        v->autoLeading = false;
        v->leading = leading;
    }
    if (s.contains("alignment")) v->alignment = AlignmentOf(s["alignment"]);
    Take(s, "leftIndent", &v->leftIndent);
    Take(s, "rightIndent", &v->rightIndent);
    Take(s, "firstLineIndent", &v->firstLineIndent);
    bool hyphenation = true;
    Take(s, "hyphenation", &hyphenation);
    // Only an explicit false has an effect: true leaves the mode the attributes already have.
    if (!hyphenation) v->hyphenationMode = 0;
    Take(s, "rightToLeft", &v->rightToLeft);
    if (s.contains("dropCap")) ReadDropCap(s["dropCap"], v);
    std::string language;
    Take(s, "language", &language);
    // An empty string counts as not given.
    if (!language.empty()) v->language = language;
    TakeCount(s, "afterFirst", &v->afterFirst);
    TakeCount(s, "beforeLast", &v->beforeLast);
    TakeCount(s, "minimumWordLength", &v->minimumWordLength);
    TakeCount(s, "consecutiveHyphenLimit", &v->consecutiveHyphenLimit);
    // The two starting values differ because a zone of 0 is valid and stored, while a tab interval
    // must be above 0 to be taken.
    double zone = -1.0, interval = 0.0;
    Take(s, "hyphenationZone", &zone);
    if (zone >= 0.0) v->hyphenationZone = zone;
    Take(s, "defaultTabInterval", &interval);
    if (interval > 0.0) v->defaultTabInterval = interval;
    // Stops are added to those already in the attributes, unlike the rules below, which are
    // replaced whole.
    for (const auto& t : s.value("tabStops", nlohmann::json::array())) v->tabStops.push_back(TabStopOf(t));
    if (s.contains("mojikumi")) ReadMojikumi(s["mojikumi"], v);
    if (s.contains("ruleAbove")) v->ruleAbove = RuleOf(s["ruleAbove"]);
    if (s.contains("ruleBelow")) v->ruleBelow = RuleOf(s["ruleBelow"]);
    if (s.contains("grid")) {
        Take(s["grid"], "on", &v->gridOn);
        Take(s["grid"], "spacing", &v->gridSpacing);
    }
}

namespace {

// A file a document names: a relative name is the document's neighbour.
std::string BesideDocument(const std::string& document, const std::string& name) {
    // From "docs/a.json" the name "b.txt" becomes "docs/b.txt"; the + 1 keeps the slash. An
    // absolute name, or a document path without a slash, leaves the name as it is. An empty name
    // stays empty, so a graphic without an image doesn't end up naming the folder.
    const std::size_t slash = document.rfind('/');
    if (name.empty() || name[0] == '/' || slash == std::string::npos) return name;
    return document.substr(0, slash + 1) + name;
}

}  // namespace

std::u16string ParagraphsOf(const std::string& utf8, int maxParagraphs) {
    std::u16string text;
    std::istringstream in(utf8);
    std::string line, paragraph;
    int count = 0;
    // Ends the paragraph collected so far. With nothing collected it does nothing, so several
    // blank lines in a row don't make empty paragraphs. Past the limit a paragraph is still
    // cleared, but not added or counted.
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
        // Lines are trimmed at both ends, including the \r of Windows line ends, so a line of
        // blanks also separates paragraphs. The lines "one ", " two", "" and "three" give "one
        // two\rthree\r".
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) {
            flush();
            continue;
        }
        const auto last = line.find_last_not_of(" \t\r");
        if (!paragraph.empty()) paragraph.push_back(' ');
        paragraph += line.substr(first, last - first + 1);
    }
    // The last paragraph usually has no blank line after it and would be lost without this call.
    flush();
    return text;
}

// Fills *out on top of what the caller put there: frames, wraps, spans and graphics are appended.
// When it returns false, the parts read before the error remain in *out.
bool ReadDocument(const std::string& path, DocumentSpec* out, std::string* error) {
    std::string content;
    if (!ReadFile(path, &content)) {
        *error = "cannot read '" + path + "'";
        return false;
    }
    // The comparison is case-sensitive. The length test comes first because size() - 5 would wrap
    // around for a shorter path.
    const bool json = path.size() >= 5 && path.compare(path.size() - 5, 5, ".json") == 0;
    if (!json) {
        out->text = ParagraphsOf(content, 0);
        // Frames set by the caller are kept; the default frame is added only when there are none.
        if (out->frames.empty()) out->frames.push_back(FrameSpec());
        return true;
    }
    // Catches what parsing and the helpers throw: syntax errors, values of the wrong type, bad
    // color strings and unknown drop-cap options.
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
        // Comes after the document's own frames are read, so the default is added only if neither
        // the caller nor the document gave one.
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
        if (j.contains("style")) ReadParagraphStyle(j["style"], &out->style);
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
            Take(r, "tateChuYoko", &span.tateChuYoko);
            Take(r, "jidori", &span.jidori);
            Take(r, "warichu", &span.warichu);
            // "kenten": KIND, or {"kind", "size", "alignment", "otherSide", "xOffset", "yOffset",
            // "character"}.
            if (r.contains("kenten") && r["kenten"].is_object()) {
                // The object form: keys that are missing keep the defaults of SpanSpec.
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
                    // Giving a character without a kind implies kind 11, the own character. It
                    // must follow the read of "kind", or an explicit kind would be overridden.
                    if (span.kenten == 0) span.kenten = 11;
                }
            } else {
                // The short form is a bare number for the kind; size, alignment and offsets stay
                // at their defaults.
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
            // Resolved here because later code knows only the name, not the folder of the
            // document.
            graphic.image = BesideDocument(path, graphic.image);
            out->graphics.push_back(graphic);
        }
        // 0 keeps all paragraphs; the limit applies to "textFile" and "text" alike.
        int paragraphs = 0;
        Take(j, "paragraphs", &paragraphs);
        // "textFile" wins when both keys are given, and "text" is then not looked at.
        if (j.contains("textFile")) {
            const std::string file = BesideDocument(path, j["textFile"].get<std::string>());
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
    // Reached only for JSON, since plain text has returned above. It catches a document without
    // either text key as well as text made only of blank lines.
    if (out->text.empty()) {
        *error = "'" + path + "' holds no text";
        return false;
    }
    return true;
}

}  // namespace tqrun

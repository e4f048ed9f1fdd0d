#include "TqrunDocument.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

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
            Take(s, "language", &out->style.language);
            for (const auto& t : s.value("tabs", nlohmann::json::array())) {
                StyleSpec::Tab tab;
                Take(t, "position", &tab.position);
                if (t.contains("alignment")) tab.alignment = AlignmentOf(t["alignment"]);
                if (t.contains("leader")) tab.leader = Utf16(t["leader"].get<std::string>());
                out->style.tabs.push_back(tab);
            }
        }
        Take(j, "composer", &out->composer);
        int paragraphs = 0;
        Take(j, "paragraphs", &paragraphs);
        if (j.contains("textFile")) {
            std::string file = j["textFile"].get<std::string>();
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

#pragma once
// The documents the command-line host composes: a small JSON document (frames, wraps, a
// paragraph style and the text or a text file to read), or plain text set with the options of
// the command line.

#include <string>
#include <vector>

namespace tqrun {

struct FrameSpec {
    double left = 72.0, top = 72.0, width = 300.0, height = 400.0;
    int columns = 1;
    double gutter = 12.0;
};

struct WrapSpec {
    double left = 0.0, top = 0.0, width = 0.0, height = 0.0, standoff = 0.0;
};

struct StyleSpec {
    std::string font = "DejaVu Sans";
    std::string fontStyle = "Book";
    double size = 12.0;
    double leading = 0.0;  // 0: the font's automatic leading
    int alignment = 0;     // 0 left, 1 centre, 2 right, 3 justified (last line left)
    double leftIndent = 0.0, rightIndent = 0.0, firstLineIndent = 0.0;
    bool hyphenation = true;
    bool rightToLeft = false;
    std::string language;  // empty: the host's default language
    struct Tab {
        double position = 0.0;
        int alignment = 0;  // 0 left, 1 centre, 2 right, 3 on a character
        std::u16string leader;
    };
    std::vector<Tab> tabs;
};

struct DocumentSpec {
    std::vector<FrameSpec> frames;  // one chain, in order; every frame on a page of its own
    std::vector<WrapSpec> wraps;    // on the first frame's page
    StyleSpec style;
    std::string composer;           // empty: the command line's or the default composer
    std::u16string text;            // paragraphs end with U+000D
};

// Reads a JSON document (a name ending in ".json") or a plain text file; false with a message
// when it cannot. A JSON document's "textFile" is read as plain text whose blank lines separate
// paragraphs (the lines of one paragraph are joined), as the licence texts are written; at most
// "paragraphs" of them are kept when given.
bool ReadDocument(const std::string& path, DocumentSpec* out, std::string* error);

// Plain text as paragraphs: blank lines end a paragraph, the lines of a paragraph are joined
// by a space; at most maxParagraphs (0: all).
std::u16string ParagraphsOf(const std::string& utf8, int maxParagraphs);

}  // namespace tqrun

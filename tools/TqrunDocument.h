#pragma once
// The documents the command-line host composes: a small JSON document (frames, wraps, a
// paragraph style and the text or a text file to read), or plain text set with the options of
// the command line.

#include "TqrunStyles.h"
#include "attributes/TextAttributes.h"

#include <string>
#include <vector>

namespace tqrun {

struct FrameSpec {
    double left = 72.0, top = 72.0, width = 300.0, height = 400.0;
    int columns = 1;
    double gutter = 12.0;
    bool vertical = false;  // "direction": "vertical": the frame's text runs vertically
};

// Japanese inline structures over a range of characters [start, start + length).
struct SpanSpec {
    int start = 0, length = 0;
    std::u16string ruby;       // ruby text over the range
    bool tateChuYoko = false;  // set upright in vertical text
    int jidori = 0;            // set to the width of this many grid characters
    bool warichu = false;      // set as a note in small lines
    // Kenten over the range: kind (0 none, 1 sesame dot ... 11 the own character), size in
    // points (negative: half the text's), alignment (0 start, 1 centre, 2 end), the other side.
    int kenten = 0;
    double kentenSize = -1.0;
    int kentenAlignment = 1;
    bool kentenOtherSide = false;
    double kentenXOffset = 0.0, kentenYOffset = 0.0;
    char16_t kentenCharacter = 0;
};

struct WrapSpec {
    double left = 0.0, top = 0.0, width = 0.0, height = 0.0, standoff = 0.0;
};

// The document's layout-grid options ("grid" at the top): whether grid spacing is on, the
// character spacing it adds (points), the cell size and the line gap.
struct GridSpec {
    bool spacing = false;
    double characterSpacing = 0.0;
    double cellSize = 12.0;
    double lineGap = 6.0;
};

// An inline graphic ("graphics" at the top): anchored at a character position of the text (with
// the graphics before it in place), its size, the x offset it is drawn from, its kind (1 on the
// baseline, 2 aligned like the characters beside it) and a PNG file drawn in its box.
struct GraphicSpec {
    int position = 0;
    double width = 0.0, height = 0.0, xOffset = 0.0;
    int kind = 1;
    std::string image;
};

struct DocumentSpec {
    std::vector<FrameSpec> frames;  // one chain, in order; every frame on a page of its own
    std::vector<WrapSpec> wraps;    // on the first frame's page
    // The document's paragraph style ("style"): the attributes its keys name, over the host's
    // defaults; every paragraph starts from it.
    host::attributes::TextAttributes style;
    GridSpec grid;
    std::string composer;           // empty: the command line's or the default composer
    std::u16string text;            // paragraphs end with U+000D
    TextFeatures features;          // character styles, nested styles, bullets and numbering
    std::vector<SpanSpec> spans;    // "spans": ranges with ruby, tate-chu-yoko, jidori, warichu, kenten
    std::vector<GraphicSpec> graphics;
};

// Reads a JSON document (a name ending in ".json") or a plain text file; false with a message
// when it cannot. A JSON document's "textFile" is read as plain text whose blank lines separate
// paragraphs (the lines of one paragraph are joined), as the licence texts are written (a relative
// name is read from the document's folder); at most
// "paragraphs" of them are kept when given.
bool ReadDocument(const std::string& path, DocumentSpec* out, std::string* error);

// The keys of a style that name attributes set them in `values`; what is not given stays as it
// is. A character style's are "font", "fontStyle" and "size"; a paragraph style has those and
// its composition, hyphenation, tab, rule, drop-cap, mojikumi and grid keys: a leading of 0 is
// the font's automatic leading, "hyphenation": false turns hyphenation off, and "grid" says
// whether the text is set on the layout grid and takes the document's grid character spacing.
// Throws as the JSON reader does on a malformed value, and on an unknown drop-cap option.
void ReadCharacterStyle(const nlohmann::json& style, host::attributes::TextAttributes* values);
void ReadParagraphStyle(const nlohmann::json& style, host::attributes::TextAttributes* values);

// Plain text as paragraphs: blank lines end a paragraph, the lines of a paragraph are joined
// by a space; at most maxParagraphs (0: all).
std::u16string ParagraphsOf(const std::string& utf8, int maxParagraphs);

}  // namespace tqrun

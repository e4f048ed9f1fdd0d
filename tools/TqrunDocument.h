#pragma once
// The documents the command-line host composes: a small JSON document (frames, wraps, a
// paragraph style and the text or a text file to read), or plain text set with the options of
// the command line.

#include "TqrunStyles.h"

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
    int rubyUpright = 0;       // most half-width ruby characters set upright together (vertical text)
    int rubyPosition = 0;      // 1: the ruby on the other side (below, left in vertical text)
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

struct TabStopSpec {
    double position = 0.0;
    int alignment = 0;         // 0 left, 1 centre, 2 right, 3 on a character
    char32_t alignChar = U'.';
    std::u16string leader;     // up to 8 characters, empty for none
};

// A paragraph rule ("ruleAbove", "ruleBelow" of a style): drawn per line across the frame area
// or per segment across its text, its weight, offset from the baseline, indents, colour
// (0xRRGGBB), tint (percent) and stroke type (0 solid, 1 dashed, 2 dotted, 3 double).
struct RuleSpec {
    bool on = false;
    bool perSegment = false;
    double weight = 1.0;
    double offset = 0.0;
    double leftIndent = 0.0, rightIndent = 0.0;
    unsigned color = 0x000000;
    double tint = 100.0;
    int strokeType = 0;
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
    // A drop cap of the first characters over lines (none unless both are set), and its option
    // bits by name: "alignLeftEdge", "fitDescenders", "gridFit", "gridRoundUp", "gridRoundDown".
    int dropCapCharacters = 0, dropCapLines = 0;
    unsigned dropCapOptions = 0;
    std::string language;      // empty: the host's default language
    int afterFirst = -1, beforeLast = -1, minimumWordLength = -1, consecutiveHyphenLimit = -1;  // -1: default
    double hyphenationZone = -1.0;
    std::vector<TabStopSpec> tabStops;
    double defaultTabInterval = 0.0;  // 0: the host's default
    // Japanese composition (the "mojikumi" object of a style): the host's default tables or
    // none, the kinsoku mode (0 push in first, 1 push out first, 2 push out only, 3 strict), the
    // hanging mode (0 none, 1 when needed, 2 always), a fixed aki before and after every
    // character (em; -1 lets the table decide), tsume and proportional tsume (0 to 1), the
    // font's proportional metrics, and the numeral and inseparable rules.
    bool mojikumiTable = true;
    bool kinsokuTable = true;
    int kinsokuMode = 0;
    int hangingMode = 0;
    double akiBefore = -1.0, akiAfter = -1.0;
    double tsume = 0.0;
    double proportionalTsume = 0.0;
    bool proportionalMetrics = false;
    bool numeralRule = true;
    bool inseparableRule = true;
    // The layout grid of the style ("grid": "on", "spacing": whether its characters take the
    // document's grid character spacing).
    bool gridOn = false;
    bool gridSpacing = true;
    RuleSpec ruleAbove, ruleBelow;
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
    StyleSpec style;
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

// Plain text as paragraphs: blank lines end a paragraph, the lines of a paragraph are joined
// by a space; at most maxParagraphs (0: all).
std::u16string ParagraphsOf(const std::string& utf8, int maxParagraphs);

}  // namespace tqrun

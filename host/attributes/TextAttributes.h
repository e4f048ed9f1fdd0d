#pragma once
// The values of one attribute object: what the paragraph and character styles of a text run set,
// over the host's defaults (host/README.md lists and explains every default).

#include "TabStop.h"
#include "VXString.h"
#include "WideString.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace host::attributes {

struct RuleValues {
    bool on = false;
    std::int32_t kind = 1;  // 1 a rule per line, 2 a rule per segment
    double weight = 1.0;
    double leftIndent = 0.0;
    double rightIndent = 0.0;
    double offset = 0.0;
    std::uint64_t color = 0x000000FF;  // opaque black, 0xRRGGBBAA
    std::uint32_t swatch = 0;
    std::uint16_t tint = 100;
    std::uint64_t gapColor = 0;
    std::uint32_t gapSwatch = 0;
    std::uint16_t gapTint = 100;
    std::int32_t strokeType = 0;

    friend bool operator==(const RuleValues&, const RuleValues&) = default;
};

// A paragraph adornment of the host's own (the shade or the box): on, per line (0) or per
// segment (1), its colour and how far it reaches above the paragraph's first line's top and
// below its last line's baseline.
struct ParagraphAdornmentValues {
    bool on = false;
    std::int32_t mode = 0;
    std::uint32_t color = 0xD0D8E8FF;  // 0xRRGGBBAA
    double above = 2.0;
    double below = 4.0;

    friend bool operator==(const ParagraphAdornmentValues&, const ParagraphAdornmentValues&) = default;
};

struct TabStopValues {
    double position = 0.0;
    std::int32_t alignment = 0;  // 0 left, 1 centre, 2 right, 3 on a character
    char32_t alignChar = U'.';
    std::u16string leader;

    friend bool operator==(const TabStopValues&, const TabStopValues&) = default;
};

struct TextAttributes {
    // Character: font and size.
    std::string fontFamily = "DejaVu Sans";
    std::string fontStyle = "Book";
    double pointSize = 12.0;
    double horizontalScale = 1.0;
    double verticalScale = 1.0;
    double skew = 0.0;                // degrees
    double baselineShift = 0.0;
    double leading = 14.4;            // used when autoLeading is off
    bool autoLeading = true;
    double autoLeadingFactor = 1.2;
    std::int32_t capitalization = 0;  // 0 none, 1 small caps, 2 all caps, 3 all small caps, 4 lower case
    std::int32_t position = 0;        // 0 normal, 1 superscript, 2 subscript, ...
    std::int32_t characterAlignment = 0;  // CJK: 0 baseline .. 5
    bool keepsMissingGlyphs = false;
    double tracking = 0.0;            // em
    std::uint32_t kerningMethod = 0x3E62;  // the font's own pair kerning
    double kerning = 100000000.0;     // automatic
    bool ligatures = true;
    bool noBreak = false;
    double tint = 100.0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> features;  // {tag (memory order), value}
    std::string symbolFontFamily = "DejaVu Sans";
    std::string symbolFontStyle = "Book";

    // Paragraph: composition.
    double leftIndent = 0.0;
    double rightIndent = 0.0;
    double lastLineEndIndent = 0.0;
    double firstLineIndent = 0.0;
    std::int32_t alignment = 0;       // 0 left, 1 centre, 2 right, 3 full, 4-6 justified, 8/9 spine
    std::int32_t singleWordAlignment = 3;
    bool rightToLeft = false;
    std::int32_t paragraphEndRule = 0;
    std::int32_t paragraphOption = 0;
    bool ignoreEdgeAlignment = false;
    bool compositionSwitch = false;
    bool checkStartPosition = false;
    std::int16_t dropCapCharacters = 0;
    std::int16_t dropCapLines = 0;
    std::uint32_t dropCapOptions = 0;
    std::vector<TabStopValues> tabStops;
    double defaultTabInterval = 36.0;
    RuleValues ruleAbove;
    RuleValues ruleBelow;
    ParagraphAdornmentValues shade;
    ParagraphAdornmentValues box;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> nestedStyles;

    // Paragraph: justification (fractions; word spacing of the space width, glyph scaling of the
    // advance).
    double wordSpacingMin = 0.8;
    double wordSpacingDesired = 1.0;
    double wordSpacingMax = 1.33;
    double letterSpacingMin = 0.0;
    double letterSpacingDesired = 0.0;
    double letterSpacingMax = 0.0;
    double glyphScalingMin = 1.0;
    double glyphScalingDesired = 1.0;
    double glyphScalingMax = 1.0;
    double letterSpacingLowerLimit = -0.05;
    double letterSpacingUpperLimit = 0.25;
    double wordSpaceWidth = 0.0;      // 0: the font's own space
    double shapingValue = 0.0;
    std::int32_t justificationMethod = 0;
    double kashidaWidth = 0.0;

    // Paragraph: hyphenation.
    std::int16_t afterFirst = 2;
    std::int16_t beforeLast = 2;
    std::int16_t minimumWordLength = 5;
    double hyphenationZone = 36.0;
    std::int16_t consecutiveHyphenLimit = 3;
    std::int32_t hyphenationMode = 1;
    std::int32_t hyphenatorOption = 0;
    bool hyphenateCapitalized = true;
    double hyphenWeight = 1.0;
    double lastWordHyphenWeight = 0.0;
    bool avoidLastLineHyphen = false;
    bool avoidParcelEndHyphen = false;
    std::string language = "English: USA";

    // Right-to-left scripts.
    std::int32_t digitType = -1;
    std::int32_t characterDirection = 0;
    double diacriticOffsetX = 0.0;
    double diacriticOffsetY = 0.0;
    double narrowSpaceWidth = 0.0;

    // Japanese: grid, vertical text, warichu.
    std::int16_t jidori = 0;
    std::int16_t gridCount = 0;
    bool gridOn = false;
    std::int32_t gridMode = 0;
    bool gridSwitch = false;
    bool scaledMetrics = false;
    bool gridSpacing = true;
    bool uprightRun = false;
    std::int16_t verticalCount = 0;
    bool verticalFlag = false;
    bool skipGridSpacing = false;
    double uprightOffsetA = 0.0;
    double uprightOffsetB = 0.0;
    bool warichu = false;
    std::int16_t warichuLines = 2;
    double warichuScale = 0.5;
    std::int32_t warichuAlignment = 0;
    std::int16_t warichuMinBefore = 2;
    std::int16_t warichuMinAfter = 2;
    double warichuLineGap = 0.0;

    // Japanese: kenten and ruby.
    std::int32_t kentenKind = 0;
    double kentenSize = -1.0;         // half the run's size
    std::int16_t kentenAlignment = 1; // centred
    double kentenXScale = -1.0;       // the run's
    double kentenYScale = -1.0;
    double kentenXOffset = 0.0;
    double kentenYOffset = 0.0;
    bool kentenOtherSide = false;
    bool hasKentenTint = false;
    double kentenTint = 100.0;
    std::string kentenFontFamily;     // empty: the run's family
    std::string kentenFontStyle;      // empty: the run's style
    double kentenPaintTint[2] = {-1.0, -1.0};
    std::int16_t kentenPaintOpacity[2] = {-1, -1};
    std::uint32_t kentenPaintColour[2] = {0, 0};
    std::uint16_t kentenCharacter = 0;  // kind 11's mark
    bool hasRuby = false;
    bool rubySwitch = false;
    double rubyXOffset = 0.0;
    double rubyYOffset = 0.0;
    double rubyXScale = -1.0;         // the run's
    double rubyYScale = -1.0;
    std::string rubyFontFamily;       // empty: the run's family
    std::string rubyFontStyle = "Regular";
    double rubySize = -1.0;           // half the run's size
    bool rubyFeature = true;
    bool rubyAutoScale = true;
    std::int16_t rubyMaxUpright = 0;
    bool rubyUprightNonDigits = false;
    bool rubyUprightWidthFeatures = true;
    bool hasRubyTint = false;
    double rubyTint = 100.0;
    std::int32_t rubyType = 0;        // 0 group ruby, 1 per-character ruby
    std::int32_t rubyAlignment = 1;
    std::int32_t rubyOverhang = 1;
    std::int32_t rubyBaseSpacing = 0;
    double rubyMinScale = 0.66;
    bool rubyEdgeFlush = false;
    std::int32_t rubyPosition = 0;    // 0 above (right in vertical text), 1 below (left)
    std::u16string rubyText;

    // Japanese: mojikumi.
    bool useMojikumiTable = true;     // the host's default tables
    bool useKinsokuTable = true;
    double akiBefore = -1.0;          // -1: the table decides
    double akiAfter = -1.0;
    double glyphTransformValue = 0.0;
    double tsume = 0.0;
    double mojikumiReal = 0.0;
    bool mojikumiFlag = false;
    bool usesTsume = false;
    double proportionalTsume = 0.0;
    bool kanaForms = false;
    bool proportionalMetrics = false;
    bool italicForms = false;
    std::int32_t kinsokuMode = 0;     // 0 push in first, 1 push out first, 2 push out only, 3 strict
    std::int32_t hangingMode = 0;     // 0 none, 1 regular, 2 force
    std::int32_t characterAlignmentMode = 0;
    bool inseparableRule = true;
    bool numeralRule = true;
    bool ideographicSpaceBreaks = false;
    bool forcedBreaksAnyScript = false;

    // Character: the font's value list and a placeholder glyph for the special character.
    std::vector<std::uint32_t> fontValues;
    bool hasPlaceholderGlyph = false;
    std::uint32_t placeholderGlyph = 0;

    // Paragraph: bullets and numbering.
    std::int32_t bulletNumberType = 0;  // 0 none, 1 bullets, 2 numbering
    std::int32_t bulletAlignment = 0;   // 0 start, 1 centre, 2 end
    std::int32_t numberAlignment = 0;
    std::uint32_t bulletCharStyle = 0;  // character style ids, 0 none
    std::uint32_t numberCharStyle = 0;
    std::int32_t bulletRepresentation = 1;  // 0 none, 1 a character, 2 a glyph of the bullet font
    std::uint32_t bulletFontFamily = 0;     // family id, 0 the text's own font
    std::string bulletFontStyle = "Book";
    std::vector<std::uint32_t> bulletFontValues;
    std::uint32_t bulletValue = 0x2022;     // the bullet character, or its glyph
    // The list a numbered paragraph counts in and its level in it (0 the top).
    std::uint32_t numberingList = 0;
    std::int32_t numberingLevel = 0;
    // Character: how a page-number character shows its page (ICalculatedText.h's kinds; 3 a text
    // variable).
    std::int32_t pageNumberKind = 0;

    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

// The values of a run whose character attributes are `character` and whose paragraph
// attributes are `paragraph`: the paragraph-level values (indents, alignment, tabs, rules, drop
// cap, nested styles, justification, hyphenation settings, grid and kinsoku settings) from the
// paragraph, everything else (font, size, spacing, language, Japanese run settings) from the
// character attributes.
TextAttributes CombineRunAttributes(const TextAttributes& paragraph, const TextAttributes& character);

}  // namespace host::attributes

#pragma once
// The ruby of one ruby group: its settings, fonts, glyphs and advances, its segments (runs of
// ordinary ruby characters and upright groups of half-width characters in vertical ruby), and the
// results of fitting it to its base.
//
// The ruby context prepares the layout in one of three modes before each use: 0 measures the
// group for line breaking (GetExtraWidth: how much the group widens), 1 is the mojikumi pass
// (ApplyMojikumi: the spacing the base characters receive when the ruby is longer), 2 places the
// ruby on a fitted line (Place: the ruby moves, spreads or shrinks; the base keeps its spacing).
// All widths run along the line (vertical in vertical text).
//
// The record is plain: the ruby drawing reads its results, the fitting works on its fields.

#include "TEForward.h"
#include "TEUTF16String.h"
#include "VXString.h"

#include <cstdint>
#include <vector>

class FeatureRangeList;
class TQ_Globals;

// The character on one side of a ruby group.
struct RubyNeighbour {
    double width = 0.0;             // advance in the base font (filled by RubyLayout::Prepare)
    uint32_t codePoint = 0;         // 0: no neighbour on this side
    uint16_t mojikumiClass = 0;     // 22 (line edge) when there is no neighbour
    uint8_t noOverhang = 0;         // the ruby may not reach over this neighbour
};

// Where the group stands on its line.
struct RubyEdgeFlags {
    uint8_t atParagraphStart = 0;  // the line starts the paragraph and the group starts the line
    uint8_t atLineStart = 0;       // the group starts the line's first piece
    uint8_t atLineEnd = 0;         // the group ends the line's last piece
    uint8_t firstOnLine = 0;       // the group holds the line's first visible character
    uint8_t lastOnLine = 0;        // the group holds the line's last visible character
};

// A run of ruby code points set one way.
struct RubySegment {
    uint32_t start = 0;   // first code point
    uint32_t length = 0;  // code points
    uint32_t flags = 0;   // kUpright: the code points stand upright as one cell
    static constexpr uint32_t kUpright = 0x1;
};

// Spacing one base character receives before and after it.
struct RubySpacing {
    double before = 0.0;
    double after = 0.0;
};

// What the ruby context hands over of its base.
struct RubyBaseRecord {
    int32_t baseCount = 0;           // base characters
    double baseWidth = 0.0;          // width as composed
    double baseNaturalWidth = 0.0;   // from the natural glyph positions
    double baseTop = 0.0;            // extent across the line
    double baseBottom = 0.0;
    RubyNeighbour before;
    RubyNeighbour after;
};

// The working values of one fit of the ruby against a target width.
struct RubyFitState {
    double offset = 0.0;           // ruby start against the group start
    double overhangBefore = 0.0;   // reach over the neighbour before
    double overhangAfter = 0.0;    // reach over the neighbour after
    double scale = 1.0;            // scale applied to the ruby
    std::vector<double>* advances = nullptr;  // the ruby advances being worked on
    double excess = 0.0;           // ruby width minus target: positive, the ruby is longer
    double target = 0.0;           // the width the ruby must fit
};

struct RubyLayout {
    // Below this two widths are one (1/2048 pt).
    static constexpr double kTolerance = 0.000488;
    // Overhang modes: 0 none (the ruby aligns over the base), 1 one ruby em, 2 half a ruby em,
    // 3 one base em, 4 half a base em, 5 none but aligned like 0 even with base spacing; any
    // other value lets each side take half the excess.
    enum OverhangMode : uint32_t { kNoOverhang = 0, kRubyEm = 1, kHalfRubyEm = 2, kBaseEm = 3, kHalfBaseEm = 4,
                                   kAlignedNoOverhang = 5 };
    // Base spacing modes: how a longer ruby's excess is spread over the base characters.
    enum BaseSpacingMode : uint32_t { kNoBaseSpacing = 0, kEnds = 1, kOneTwoOne = 2, kEqualWithEnds = 3,
                                      kBetweenOnly = 4 };
    // Alignments of a ruby over its base: 0 start, 1 centre, 2 end, 3 justified between cells,
    // 4 1-2-1 (half a share at each end), 5 equal with ends, 6 one ruby em at each end, then
    // justified.
    enum Alignment : uint32_t { kAlignStart = 0, kAlignCentre = 1, kAlignEnd = 2, kAlignJustify = 3,
                                kAlignOneTwoOne = 4, kAlignEqualEnds = 5, kAlignEmEnds = 6 };

    RubyLayout();
    ~RubyLayout();
    RubyLayout(const RubyLayout&) = delete;
    RubyLayout& operator=(const RubyLayout&) = delete;

    // --- preparation and shaping ---
    // Starts every use: clears the last results, takes the settings of the style's ruby facet,
    // the fonts and the neighbours' widths and classes. Leaves rubyCount 0 when there is no ruby.
    void Prepare(TQ_Globals* settings, int32_t mode, TE::IDrawingStyle* style, const TE::UTF16String& text,
                 const RubyBaseRecord& base, double firstSpacing, bool hasStartAki, TE::IMojikumiTable* table);
    void Clear();
    // Reads the facet's settings (the drawing style standing in where the facet says so).
    void ReadSettings();
    // The ruby font's host family id and style name (fontId, fontName).
    void ReadFontNames();
    // Shapes the ruby (once per Prepare; later fits restore that measure) and builds the segments.
    void ShapeAndSegment();
    // Sets the measured ruby without fonts: its advances, segment starts (first entry 0) and
    // whether the first segment is upright; rubyWidth is the sum of ordinary advances plus one
    // cell (yScale x rubySize) per upright group. The layout then holds that measure.
    void SetMeasuredRuby(const std::vector<double>& measured, const std::vector<uint32_t>& starts, bool uprightFirst);

    // --- fitting ---
    // Mode 1: fits the ruby to the base, producing the base spacing.
    void ApplyMojikumi(const RubyEdgeFlags& edges);
    // Mode 0: the base spacing the ruby adds to the group's width. lead, trail and third come in
    // as the room at the group's edges and go out as what the ruby adds to the three edge widths.
    double GetExtraWidth(double* lead, double* trail, double* third);
    // Mode 2: places the ruby on its fitted line (offset, resultFlags, scales, advances).
    void Place(const RubyEdgeFlags& edges, double startAki, double x0, double lastExtra, double firstBefore,
               double lastAfter);

    bool CanOverhangClass(int side, bool forbid) const;
    bool ApplyOverhang(const RubyEdgeFlags& edges, double excess, double allowance, bool spacing, double* before,
                       double* after) const;
    bool GetOverhangAmount(const RubyEdgeFlags& edges, RubyFitState* state, bool spacing) const;
    void AlignToBase(const RubyEdgeFlags& edges, RubyFitState* state) const;
    double GetAutoScale(double width) const;
    double ApplyScale(double s, RubyFitState* state);
    void DistributeSpacing(const RubyEdgeFlags& edges, RubyFitState* state);
    bool FitToBase(const RubyEdgeFlags& edges);
    double SumCharAdjustments(bool fitted) const;
    // Multiplies the scale along the line (xScale, yScale in vertical ruby).
    void MultiplyLineScale(double s);

    // --- settings ---
    uint8_t vertical = 0;               // the ruby is set vertically
    int32_t baseCount = -1;             // base characters of the group (-1 until prepared)
    int32_t rubyCount = 0;              // ruby code points; 0 = no ruby
    int32_t mode = -1;                  // 0, 1 or 2 (-1 until prepared)
    TE::UTF16String rubyText;           // the ruby text
    double rubySize = 0.0;              // ruby point size
    double drawingValue = 0.0;          // a ruby setting carried to the drawing
    uint8_t rubyFeature = 0;            // apply OpenType 'ruby' to the ruby glyphs
    double xScale = 1.0;                // ruby font scale, first diagonal element
    double yScale = 1.0;                // ruby font scale, second diagonal element
    uint8_t edgeFlush = 0;              // no base spacing at a line edge
    uint8_t autoScale = 0;              // the ruby may be scaled down to fit
    int16_t maxUpright = 0;             // most half-width characters upright together (0 none)
    uint8_t uprightNonDigits = 0;       // upright groups may hold other characters than digits
    uint8_t uprightWidthFeatures = 0;   // upright groups of 2, 3, 4 use 'hwid', 'twid', 'qwid'
    uint32_t overhangMode = 0;          // OverhangMode
    double minScale = 0.0;              // smallest automatic scale
    uint32_t baseSpacingMode = 0;       // BaseSpacingMode
    uint32_t alignment = kAlignCentre;  // Alignment

    // --- the base ---
    double baseWidth = 0.0;             // width of the base as composed
    double baseNaturalWidth = 0.0;      // width from the natural glyph positions
    double rubyWidth = 0.0;             // total ruby advance
    double firstSpacingNeg = 0.0;       // minus the first base glyph's saved spacing
    double charSpacing = 0.0;           // paragraph character spacing of the group (mode 2 only)
    uint8_t hasStartAki = 0;            // the group carries a paragraph-start aki
    uint8_t firstUpright = 0;           // the first segment is an upright group

    // --- fonts (borrowed for one request) ---
    TQ_Globals* settings = nullptr;
    TE::IDrawingStyle* style = nullptr;
    TE::IKentenRubyStyle* rubyStyle = nullptr;
    uint32_t fontId = 0;                // ruby font's host family id, for the drawing
    VXString fontName;                  // and its style name
    TE::IFont* rubyFont = nullptr;
    TE::IFontInstance* rubyInstance = nullptr;
    TE::IFontInstance* rubyInstanceVertical = nullptr;
    double rubyEm = 0.0;                // xScale x rubySize
    TE::IFont* baseFont = nullptr;
    TE::IFontInstance* baseInstance = nullptr;
    TE::IFontInstance* baseInstanceVertical = nullptr;
    double baseEm = 0.0;                // the style's horizontal scale x point size
    TE::IMojikumiTable* mojikumiTable = nullptr;

    // --- results ---
    std::vector<RubySpacing> baseSpacing;  // per base character (baseCount pairs when distributed)
    RubyNeighbour before;
    RubyNeighbour after;
    std::vector<double> advances;       // advance of each ruby code point
    std::vector<double> beforeAdjust;   // the part of each advance before its glyph
    std::vector<uint32_t> glyphs;       // glyph of each ruby code point
    std::vector<uint32_t> segmentStarts;  // start of each segment (first entry 0)
    uint8_t hasUpright = 0;             // some segment is an upright group
    int32_t cellCount = 0;              // code points, each upright group counted once
    double uprightSpacing = 0.0;        // alignment share given to upright groups
    double appliedScale = 0.0;          // scale applied by ApplyScale (0 none)
    std::vector<RubySegment> segments;
    double baseTop = 0.0;
    double baseBottom = 0.0;
    double offset = 0.0;                // ruby start against the group start
    uint32_t resultFlags = 0;           // placement stage + kNoOverhangFlag + kNoBaseSpacingFlag
    static constexpr uint32_t kNoOverhangFlag = 0x10000;
    static constexpr uint32_t kNoBaseSpacingFlag = 0x20000;

private:
    // The measure of the ruby taken once per Prepare, restored at each fit.
    struct Measure {
        bool valid = false;
        std::vector<double> advances;
        std::vector<double> beforeAdjust;
        std::vector<uint32_t> glyphs;
        std::vector<uint32_t> segmentStarts;
        uint8_t firstUpright = 0;
        double rubyWidth = 0.0;
    };
    void ShapeRubyText();
    // Shapes and measures the ruby text with the ruby font into fMeasure.
    void MeasureRubyText();
    // The advance, glyph and before-glyph part of one code point; upright: in an upright group.
    void GetCharAdvance(uint32_t codePoint, bool upright, const FeatureRangeList& features, double* advance,
                        uint32_t* glyph, double* adjust);
    uint32_t GetGlyphIds(TE::IFontInstance* instance, uint32_t codePoint, const FeatureRangeList& features);
    double GetGlyphAdvance(uint32_t glyph, uint32_t codePoint, double* adjust);
    void EdgeAlignmentRule(const RubyEdgeFlags& edges, RubyFitState* state, bool strict) const;
    void ReleaseFonts();
    Measure fMeasure;
};

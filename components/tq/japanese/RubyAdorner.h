#pragma once
// The drawing of a ruby group's ruby. When the ruby context has placed the ruby on its fitted
// line it hands a RubyAdorner to its first base leaf; when the wax builder gives the leaf the wax
// run that holds the group's start, the adorner hangs one host ruby data object per ruby segment
// (a run of ruby characters set one way, or an upright group in vertical ruby) on it, filled with
// the segment's glyphs, pen positions, matrices, font and paints. The host draws them.
//
// The adorner keeps a snapshot of the layout (RubyDrawingData): the ruby context prepares its
// layout again each time it fits the group. The snapshot borrows the styles, facet and fonts of
// the request, so it is used only within the rebuild that made it.

#include "TEUTF16String.h"
#include "VXString.h"
#include "japanese/RubyLayout.h"
#include "node/TextAdorner.h"

#include <cstdint>
#include <vector>

class IVXUnknown;

struct RubyDrawingData {
    // Null when the layout holds no ruby.
    static RubyDrawingData* Create(const RubyLayout& layout);

    // Fills one host ruby data object (rubyData) for segment i, drawn with waxRun; false when
    // there is no ruby to draw.
    bool FillAdornment(IVXUnknown* rubyData, TE::IWaxRun* waxRun, int32_t segment);
    // Segment i is an upright group: segments alternate from the first.
    bool IsUpright(int32_t segment) const { return (segment % 2 == 0) == (firstUpright != 0); }
    // Number of code points in segment i.
    uint32_t SegmentEnd(int32_t segment) const;

    // Working values of the segment being filled.
    double penX = 0.0;
    double baselineY = 0.0;
    double xOffset = 0.0;
    double yOffset = 0.0;

    double negatedBaseTop = 0.0;
    double baseBottom = 0.0;
    uint32_t resultFlags = 0;
    double offset = 0.0;                // ruby start against the group start; each segment drawn moves it on
    uint8_t vertical = 0;
    uint8_t firstUpright = 0;
    uint8_t uprightWidthFeatures = 0;
    int32_t rubyCount = 0;
    TE::UTF16String rubyText;
    uint32_t fontId = 0;
    double rubySize = 0.0;
    VXString fontName;
    double drawingValue = 0.0;
    uint8_t rubyFeature = 0;
    double xScale = 1.0;
    double yScale = 1.0;
    TE::IDrawingStyle* style = nullptr;          // borrowed, as are the facet and fonts
    TE::IKentenRubyStyle* rubyStyle = nullptr;
    TE::IFont* rubyFont = nullptr;
    TE::IFontInstance* rubyInstance = nullptr;
    TE::IFontInstance* rubyInstanceVertical = nullptr;
    TE::IFont* baseFont = nullptr;
    std::vector<double> advances;
    std::vector<double> beforeAdjust;
    std::vector<uint32_t> glyphs;
    std::vector<uint32_t> segmentStarts;
    uint8_t hasUpright = 0;
    int32_t cellCount = 0;
    double uprightSpacing = 0.0;
    double appliedScale = 0.0;
    std::vector<RubySegment> segments;
};

class RubyAdorner final : public TextAdorner {
public:
    static RubyAdorner* Create(const RubyLayout& layout);
    ~RubyAdorner() override;

    void SetAdornedText(int32_t charOffset, int32_t charCount, const TE::UTF16String& text) override;
    bool AdornWaxRun(TE::IWaxRun* waxRun, const TextRun* run, uint32_t lineStart, int32_t offsetInLine) override;

    const RubyDrawingData* DrawingData() const { return fData; }

private:
    RubyAdorner() = default;
    RubyDrawingData* fData = nullptr;
    int32_t fPendingOffset = 0;
    // The ruby has been hung on a wax run. A base whose first run is cut into several wax runs
    // (an inline graphic inside it) hands the adorner each of them; the ruby goes on the first,
    // which holds the group's start, and only there.
    bool fDrawn = false;
};

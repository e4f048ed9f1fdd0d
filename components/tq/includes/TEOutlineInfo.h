#pragma once
// Receiver of one glyph outline as path operations. A font instance hands a glyph's outline to it
// (IFontInstance::GetGlyphOutline). Coordinates are points at the instance's size, y downward.
// Receivers live on the caller's stack, so there is no virtual destructor.

namespace TE {

class IOutlineInfo {
public:
    virtual void BeginOutline() = 0;
    virtual void EndOutline() = 0;
    // Starts a subpath at the point.
    virtual void MoveTo(double x, double y) = 0;
    // Straight segment from the current point.
    virtual void LineTo(double x, double y) = 0;
    // Cubic Bezier from the current point through control points 1 and 2 to point 3.
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    // Closes the subpath; the current point returns to its start.
    virtual void ClosePath() = 0;

protected:
    ~IOutlineInfo() = default;
};

}  // namespace TE

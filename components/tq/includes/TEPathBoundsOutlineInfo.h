#pragma once
// The ink box of glyph outlines: an outline receiver that bounds the transformed path, curves by
// their extreme points rather than their control points.

#include "TEOutlineInfo.h"

#include <cstdint>

namespace TE {

// The parameters t in (0, 1), both ends excluded, at which the cubic Bezier P0..P3 turns in x or
// in y: the x values first, then the y values; at most four. Returns their count.
std::int32_t CubicBezierExtrema(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                                double y3, double t[4]);

// Bounds the outlines it receives after the matrix (a, b, c, d, tx, ty), which maps (x, y) to
// (a x + c y + tx, b x + d y + ty). Used for one glyph, or for several glyphs one after the other
// when the caller wants their common box. The box is all 0.0 until the first point arrives.
class PathBoundsOutlineInfo final : public IOutlineInfo {
public:
    explicit PathBoundsOutlineInfo(const double matrix[6]);

    void BeginOutline() override {}
    void EndOutline() override {}
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void ClosePath() override;

    // The box of the transformed outline, y downward: top and bottom are the smallest and largest
    // y, left and right the smallest and largest x.
    double Top() const { return fTop; }
    double Left() const { return fLeft; }
    double Bottom() const { return fBottom; }
    double Right() const { return fRight; }

private:
    void Transform(double x, double y, double* outX, double* outY) const;
    void Extend(double x, double y);

    double fMatrix[6];
    double fTop = 0.0, fLeft = 0.0, fBottom = 0.0, fRight = 0.0;
    double fCurrentX = 0.0, fCurrentY = 0.0;  // the current point, untransformed
    double fStartX = 0.0, fStartY = 0.0;      // the current subpath's start, untransformed
    bool fStarted = false;                    // the box holds the first MoveTo's point
    bool fIdentity = false;                   // the matrix is exactly (1, 0, 0, 1, 0, 0)
};

}  // namespace TE

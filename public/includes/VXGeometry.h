#pragma once
// The host's rectangle and 2-D transformation matrix.

#include "VXAssert.h"
#include "VXReal.h"

// An axis-aligned rectangle; top is the least y (y grows downwards on the page).
class VXRect {
public:
    constexpr VXRect() = default;
    constexpr VXRect(VXReal left, VXReal top, VXReal right, VXReal bottom)
        : fLeft(left), fTop(top), fRight(right), fBottom(bottom) {}

    constexpr VXReal Left() const { return fLeft; }
    constexpr VXReal Top() const { return fTop; }
    constexpr VXReal Right() const { return fRight; }
    constexpr VXReal Bottom() const { return fBottom; }
    void SetLeft(VXReal v) { fLeft = v; }
    void SetTop(VXReal v) { fTop = v; }
    void SetRight(VXReal v) { fRight = v; }
    void SetBottom(VXReal v) { fBottom = v; }

    friend constexpr bool operator==(const VXRect&, const VXRect&) = default;

private:
    VXReal fLeft, fTop, fRight, fBottom;
};

// An affine matrix of six elements [a b c d tx ty] (elements 0 to 5) that maps (x, y) to
// (a*x + c*y + tx, b*x + d*y + ty). Rotate, Translate and Scale append their transformation:
// the point is mapped by the matrix as it was, then by the new step. Angles are in degrees;
// a positive angle turns the x axis towards the y axis. Like VXReal, the matrix checks the
// floating-point control word before it computes.
class VX_EXPORT VXMatrix {
public:
    constexpr VXMatrix() = default;
    constexpr VXMatrix(VXReal a, VXReal b, VXReal c, VXReal d, VXReal tx, VXReal ty)
        : fE{a, b, c, d, tx, ty} {}

    // Element i (0 to 5); an index out of range reads 0 with an assertion.
    VXReal operator[](int i) const {
        if (!VX_ASSERT(i >= 0 && i < 6, "VXMatrix: element index out of range")) return 0.0;
        return fE[i];
    }
    void SetElement(int i, VXReal value) {
        if (VX_ASSERT(i >= 0 && i < 6, "VXMatrix: element index out of range")) fE[i] = value;
    }

    VXMatrix& Rotate(VXReal degrees);
    VXMatrix& Translate(VXReal tx, VXReal ty);
    VXMatrix& Scale(VXReal sx, VXReal sy);
    // The inverse; a singular matrix has none: the identity, with an assertion.
    VXMatrix Inverse() const;
    bool IsInvertible() const;

    // this, then `next`.
    VXMatrix Then(const VXMatrix& next) const;
    void Transform(VXReal& x, VXReal& y) const;

    // Lengths of the images of the unit x and y vectors (sizes for a font matrix).
    VXReal XScale() const;
    VXReal YScale() const;

    friend bool operator==(const VXMatrix&, const VXMatrix&) = default;

private:
    VXReal fE[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
};

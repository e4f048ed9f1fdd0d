/*
 * Composes, inverts and applies 2D affine matrices held as six values a, b, c, d, e, f, with x' =
 * a*x + c*y + e and y' = b*x + d*y + f. Rotate, Translate and Scale each build a simple matrix and
 * append it through Then, so they act after what the matrix already does.
 */
#include "VXGeometry.h"

#include <cmath>
#include <numbers>

namespace {

// cos and sin of an angle in degrees, exact at the multiples of 90 degrees.
void CosSin(double degrees, double& c, double& s) {
    double turns = std::fmod(degrees, 360.0);
    // Brings negative angles into range, so -90 becomes 270 and takes an exact branch.
    if (turns < 0) turns += 360.0;
    if (turns == 0.0) {
        c = 1.0, s = 0.0;
    } else if (turns == 90.0) {
        c = 0.0, s = 1.0;
    } else if (turns == 180.0) {
        c = -1.0, s = 0.0;
    } else if (turns == 270.0) {
        c = 0.0, s = -1.0;
    } else {
        double r = degrees * (std::numbers::pi / 180.0);
        c = std::cos(r), s = std::sin(r);
    }
}

}  // namespace

VXMatrix VXMatrix::Then(const VXMatrix& next) const {
    VXCheckFPControlWord();
    const double a = fE[0].Value(), b = fE[1].Value(), c = fE[2].Value(), d = fE[3].Value();
    const double e = fE[4].Value(), f = fE[5].Value();
    const double na = next.fE[0].Value(), nb = next.fE[1].Value(), nc = next.fE[2].Value();
    const double nd = next.fE[3].Value(), ne = next.fE[4].Value(), nf = next.fE[5].Value();
    // A point goes through this matrix first and `next` second: scaling by 2, then translating by
    // 10, takes x = 3 to 16.
    return VXMatrix(na * a + nc * b, nb * a + nd * b, na * c + nc * d, nb * c + nd * d,
                    na * e + nc * f + ne, nb * e + nd * f + nf);
}

VXMatrix& VXMatrix::Rotate(VXReal degrees) {
    double c, s;
    CosSin(degrees.Value(), c, s);
    return *this = Then(VXMatrix(c, s, -s, c, 0.0, 0.0));
}

VXMatrix& VXMatrix::Translate(VXReal tx, VXReal ty) { return *this = Then(VXMatrix(1.0, 0.0, 0.0, 1.0, tx, ty)); }

VXMatrix& VXMatrix::Scale(VXReal sx, VXReal sy) { return *this = Then(VXMatrix(sx, 0.0, 0.0, sy, 0.0, 0.0)); }

bool VXMatrix::IsInvertible() const {
    double det = fE[0].Value() * fE[3].Value() - fE[1].Value() * fE[2].Value();
    // Rejects a determinant that is NaN, infinite or practically zero, since Inverse divides by
    // it.
    return std::isfinite(det) && std::fabs(det) > 1e-300;
}

VXMatrix VXMatrix::Inverse() const {
    VXCheckFPControlWord();
    if (!VX_ASSERT(IsInvertible(), "VXMatrix::Inverse - the matrix is singular")) return VXMatrix();
    const double a = fE[0].Value(), b = fE[1].Value(), c = fE[2].Value(), d = fE[3].Value();
    const double e = fE[4].Value(), f = fE[5].Value();
    const double det = a * d - b * c;
    return VXMatrix(d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det);
}

void VXMatrix::Transform(VXReal& x, VXReal& y) const {
    VXCheckFPControlWord();
    const double px = x.Value(), py = y.Value();
    // Uses the saved px and py, because x is overwritten before y is computed.
    x = fE[0].Value() * px + fE[2].Value() * py + fE[4].Value();
    y = fE[1].Value() * px + fE[3].Value() * py + fE[5].Value();
}

VXReal VXMatrix::XScale() const { return std::hypot(fE[0].Value(), fE[1].Value()); }
VXReal VXMatrix::YScale() const { return std::hypot(fE[2].Value(), fE[3].Value()); }

#include "TEPathBoundsOutlineInfo.h"

#include <algorithm>
#include <cmath>

namespace TE {

namespace {

// Appends to t the roots inside (0, 1) of the derivative of one coordinate of a cubic Bezier.
// Up to a factor 3 the derivative is A t^2 + B t + C. A quadratic raised to a cubic has A = 0
// exactly (and, after rounding, nearly 0): its one turn is the root -C/B of the linear
// derivative. The roots are taken in the form q / A, C / q with q = -(B + sign(B) sqrt(D)) / 2,
// which never subtracts two nearly equal numbers, so a tiny A gives -C/B to full precision
// (its other root q / A lies far outside (0, 1)).
void AppendTurns(double p0, double p1, double p2, double p3, double* t, std::int32_t* count) {
    const double a = p3 - p0 + 3.0 * (p1 - p2);
    const double b = 2.0 * (p2 - p0) - 4.0 * (p1 - p0);
    const double c = p1 - p0;
    auto append = [&](double r) {
        if (r > 0.0 && r < 1.0) t[(*count)++] = r;
    };
    if (a == 0.0) {
        if (b != 0.0) append(-c / b);  // B = 0 too: the derivative is constant, no turn
        return;
    }
    const double d = b * b - 4.0 * a * c;
    if (d < 0.0) return;
    const double root = std::sqrt(d);
    const double q = -0.5 * (b + std::copysign(root, b));
    if (q == 0.0) {  // B = 0 and D = 0, so C = 0: a double root at t = 0
        append(0.0);
        return;
    }
    // (root - B) / (2A) first, then (-B - root) / (2A).
    const double plus = b < 0.0 ? q / a : c / q;
    const double minus = b < 0.0 ? c / q : q / a;
    append(plus);
    append(minus);
}

double Bezier(double t, double p0, double p1, double p2, double p3) {
    const double u = 1.0 - t;
    return u * u * u * p0 + 3.0 * t * u * u * p1 + 3.0 * t * t * u * p2 + t * t * t * p3;
}

}  // namespace

std::int32_t CubicBezierExtrema(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                                double y3, double t[4]) {
    std::int32_t count = 0;
    AppendTurns(x0, x1, x2, x3, t, &count);
    AppendTurns(y0, y1, y2, y3, t, &count);
    return count;
}

PathBoundsOutlineInfo::PathBoundsOutlineInfo(const double matrix[6]) {
    std::copy(matrix, matrix + 6, fMatrix);
    fIdentity = matrix[0] == 1.0 && matrix[1] == 0.0 && matrix[2] == 0.0 && matrix[3] == 1.0 && matrix[4] == 0.0 &&
                matrix[5] == 0.0;
}

void PathBoundsOutlineInfo::Transform(double x, double y, double* outX, double* outY) const {
    *outX = fMatrix[0] * x + fMatrix[2] * y + fMatrix[4];
    *outY = fMatrix[1] * x + fMatrix[3] * y + fMatrix[5];
}

void PathBoundsOutlineInfo::Extend(double x, double y) {
    fLeft = std::min(fLeft, x);
    fTop = std::min(fTop, y);
    fRight = std::max(fRight, x);
    fBottom = std::max(fBottom, y);
}

void PathBoundsOutlineInfo::MoveTo(double x, double y) {
    double px, py;
    Transform(x, y, &px, &py);
    if (!fStarted) {
        fStarted = true;
        fTop = fBottom = py;
        fLeft = fRight = px;
    } else {
        Extend(px, py);
    }
    fCurrentX = fStartX = x;
    fCurrentY = fStartY = y;
}

// A segment before any MoveTo is boxed together with the initial zeros (only a malformed
// outline has one; its first MoveTo then starts the box afresh).
void PathBoundsOutlineInfo::LineTo(double x, double y) {
    double px = x, py = y;
    if (!fIdentity) Transform(x, y, &px, &py);
    Extend(px, py);
    fCurrentX = x;
    fCurrentY = y;
}

void PathBoundsOutlineInfo::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    double p[8] = {fCurrentX, fCurrentY, x1, y1, x2, y2, x3, y3};
    if (!fIdentity)
        for (int i = 0; i < 8; i += 2) Transform(p[i], p[i + 1], &p[i], &p[i + 1]);
    Extend(p[0], p[1]);
    Extend(p[6], p[7]);
    double t[4];
    const std::int32_t n = CubicBezierExtrema(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], t);
    for (std::int32_t i = 0; i < n; ++i)
        Extend(Bezier(t[i], p[0], p[2], p[4], p[6]), Bezier(t[i], p[1], p[3], p[5], p[7]));
    fCurrentX = x3;
    fCurrentY = y3;
}

void PathBoundsOutlineInfo::ClosePath() {
    fCurrentX = fStartX;
    fCurrentY = fStartY;
}

}  // namespace TE

#pragma once
// Line2: the line a x + b y + c = 0 of the plane-geometry library, with (a, b) a unit normal.
// Signed distances are positive on the side the normal points to. A plain value.

#include "Vector2d.h"

namespace lw::plane {

class Line2
{
public:
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;

    Line2() = default;
    // Takes the coefficients as given; the caller keeps (a, b) a unit vector.
    Line2(double na, double nb, double nc) : a(na), b(nb), c(nc) {}
    // The line through both points, its normal (y2 - y1, x1 - x2) normalised: for a
    // counter-clockwise polygon's edge it points out of the polygon. Equal points give the
    // normal (1, 0) through the point.
    Line2(const Vector2d &p1, const Vector2d &p2);

    Vector2d normal() const { return {a, b}; }
    double distance(const Vector2d &p) const { return a * p.x + b * p.y + c; }
    // The foot of the perpendicular from p.
    Vector2d project(const Vector2d &p) const;
    // The same line with the normal reversed.
    Line2 operator-() const { return {-a, -b, -c}; }
};

// False (out untouched) when the lines are exactly parallel.
bool intersection(const Line2 &l1, const Line2 &l2, Vector2d &out);

} // namespace lw::plane

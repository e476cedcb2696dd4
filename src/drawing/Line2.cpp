#include "Line2.h"

namespace lw::plane {

Line2::Line2(const Vector2d &p1, const Vector2d &p2)
{
    Vector2d n(p2.y - p1.y, p1.x - p2.x);
    if (n.x == 0.0 && n.y == 0.0) {
        n = {1.0, 0.0};
    } else {
        n.norm();
    }
    a = n.x;
    b = n.y;
    c = -(a * p1.x + b * p1.y);
}

Vector2d Line2::project(const Vector2d &p) const
{
    return p - distance(p) * normal();
}

bool intersection(const Line2 &l1, const Line2 &l2, Vector2d &out)
{
    const double d = l1.a * l2.b - l1.b * l2.a;
    if (d == 0.0) {
        return false;
    }
    out = {(l1.b * l2.c - l2.b * l1.c) / d, (l2.a * l1.c - l1.a * l2.c) / d};
    return true;
}

} // namespace lw::plane

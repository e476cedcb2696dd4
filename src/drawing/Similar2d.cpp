#include "Similar2d.h"

#include <algorithm>
#include <cmath>

namespace lw::plane {

void Similar2d::transform(std::span<const Vector2d> in, std::span<Vector2d> out) const
{
    const std::size_t n = std::min(in.size(), out.size());
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = (*this)(in[i]);
    }
}

Similar2d &Similar2d::rotateRadian(double angle)
{
    Similar2d r;
    r.m11 = std::cos(angle);
    r.m12 = -std::sin(angle);
    r.m21 = std::sin(angle);
    r.m22 = std::cos(angle);
    *this = r * *this;
    return *this;
}

Similar2d &Similar2d::rotateDegree(double angle)
{
    return rotateRadian(angle * (3.141592653589793 / 180.0));
}

Similar2d Similar2d::operator~() const
{
    const double det = m11 * m22 - m21 * m12;
    Similar2d r;
    r.m11 = m22 / det;
    r.m12 = -m12 / det;
    r.m21 = -m21 / det;
    r.m22 = m11 / det;
    r.dx = -(r.m11 * dx + r.m12 * dy);
    r.dy = -(r.m21 * dx + r.m22 * dy);
    return r;
}

Similar2d operator*(const Similar2d &a, const Similar2d &b)
{
    Similar2d r;
    r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
    r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
    r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
    r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
    r.dx = a.m11 * b.dx + a.m12 * b.dy + a.dx;
    r.dy = a.m21 * b.dx + a.m22 * b.dy + a.dy;
    return r;
}

} // namespace lw::plane

#pragma once
// Similar2d: an affine map of the plane, (x, y) -> (m11 x + m12 y + dx, m21 x + m22 y + dy);
// made as the identity. A plain value; compose with `*` (A * B applies B first).

#include "Vector2d.h"

#include <span>

namespace lw::plane {

class Similar2d
{
public:
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
    double dx = 0.0;
    double dy = 0.0;

    Vector2d operator()(const Vector2d &p) const
    {
        return {m11 * p.x + m12 * p.y + dx, m21 * p.x + m22 * p.y + dy};
    }
    // Maps the points of `in` into `out`, as many as both hold.
    void transform(std::span<const Vector2d> in, std::span<Vector2d> out) const;

    // Turns the whole map (translation included) counter-clockwise by the angle after it.
    Similar2d &rotateRadian(double angle);
    Similar2d &rotateDegree(double angle);

    // The inverse map; a singular map gives infinite or NaN members, as the division does.
    Similar2d operator~() const;

    friend bool operator==(const Similar2d &, const Similar2d &) = default;
};

Similar2d operator*(const Similar2d &a, const Similar2d &b);

} // namespace lw::plane

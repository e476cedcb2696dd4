#pragma once
// Segment2d: a straight segment of the plane-geometry library, from end a to end b. A plain
// value.

#include "Vector2d.h"

namespace lw::plane {

struct Segment2d {
    Vector2d a;
    Vector2d b;

    Segment2d() = default;
    Segment2d(const Vector2d &pa, const Vector2d &pb) : a(pa), b(pb) {}

    friend bool operator==(const Segment2d &, const Segment2d &) = default;
};

inline double length(const Segment2d &s)
{
    return (s.b - s.a).length();
}

} // namespace lw::plane

#pragma once
// Vector2d: a point or a vector of the plane-geometry library (two doubles, in whatever unit the
// caller works in; the model uses points). A plain value with the usual arithmetic. The library
// lives in lw::plane because several of its free functions have short generic names (`area`,
// `length`, `distance`, `solve`).

#include <cmath>

namespace lw::plane {

struct Vector2d {
    double x = 0.0;
    double y = 0.0;

    Vector2d() = default;
    Vector2d(double ax, double ay) : x(ax), y(ay) {}

    double length() const { return std::hypot(x, y); }
    double length2() const { return x * x + y * y; }
    // Scales the vector to the given length; a zero vector stays zero.
    Vector2d &norm(double newLength = 1.0)
    {
        const double l = length();
        if (l > 0.0) {
            x *= newLength / l;
            y *= newLength / l;
        }
        return *this;
    }
    // The vector turned counter-clockwise by a right angle.
    Vector2d leftNormal() const { return {-y, x}; }

    Vector2d &operator+=(const Vector2d &v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vector2d &operator-=(const Vector2d &v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vector2d &operator*=(double d)
    {
        x *= d;
        y *= d;
        return *this;
    }
    Vector2d &operator/=(double d)
    {
        x /= d;
        y /= d;
        return *this;
    }

    friend bool operator==(const Vector2d &, const Vector2d &) = default;
};

inline Vector2d operator+(Vector2d a, const Vector2d &b)
{
    return a += b;
}
inline Vector2d operator-(Vector2d a, const Vector2d &b)
{
    return a -= b;
}
inline Vector2d operator-(const Vector2d &a)
{
    return {-a.x, -a.y};
}
inline Vector2d operator*(Vector2d a, double d)
{
    return a *= d;
}
inline Vector2d operator*(double d, Vector2d a)
{
    return a *= d;
}
inline Vector2d operator/(Vector2d a, double d)
{
    return a /= d;
}
inline double dot(const Vector2d &a, const Vector2d &b)
{
    return a.x * b.x + a.y * b.y;
}
// z of the cross product: positive when b lies counter-clockwise of a.
inline double cross(const Vector2d &a, const Vector2d &b)
{
    return a.x * b.y - a.y * b.x;
}

} // namespace lw::plane

#pragma once
// Circles of the plane-geometry library: the circle through three points, the smallest circle
// enclosing a set of points and the largest circle inside a polygon. Polygons are spans of
// vertices, closed implicitly; edge lines of a convex polygon are `Line2` values whose normals
// point out of the polygon (as `Line2` makes them from a counter-clockwise polygon's edges).
// Nothing here keeps state.

#include "Line2.h"
#include "Vector2d.h"

#include <span>

namespace lw::plane {

// The circle through three points: centre and squared radius; false for collinear points.
bool getCircle(const Vector2d &a, const Vector2d &b, const Vector2d &c, Vector2d &centre,
               double &radius2);

// The smallest circle enclosing the points: centre and squared radius. One point gives radius
// 0, two the circle on their segment, more a randomised incremental construction (the order is
// shuffled with a fixed seed, so equal input gives equal output). False for no points.
bool minCircle(std::span<const Vector2d> points, Vector2d &centre, double &radius2);

// The largest circle inside a convex polygon given by its edge lines in counter-clockwise
// order, or by its vertices: centre and radius, O(n^2). False below three edges or when the
// normals of two consecutive edges do not turn counter-clockwise (cross product below 1e-12).
bool maxCircleInConvexPolygon(std::span<const Line2> edges, Vector2d &centre, double &radius);
bool maxCircleInConvexPolygon(std::span<const Vector2d> polygon, Vector2d &centre, double &radius);

// The same in O(n log n): a heap of the circles tangent to each three consecutive edge lines,
// removing the edge of the smallest until three remain.
bool maxCircle_NlogN(std::span<const Line2> edges, Vector2d &centre, double &radius);
bool maxCircle_NlogN(std::span<const Vector2d> polygon, Vector2d &centre, double &radius);

// The largest circle inside a simple counter-clockwise polygon, convex or not, by trying every
// circle tangent to three edges, to a vertex and two edges, to two vertices and an edge, and
// through three vertices, O(n^4). False for an area that is not positive or below 1e-9 of the
// bounding box's area.
bool maxCircleInPolygonN4(std::span<const Vector2d> polygon, Vector2d &centre, double &radius);

} // namespace lw::plane

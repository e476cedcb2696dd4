#pragma once
// Plane geometry over points, segments and polygons: area, perimeter, centroids, second moments
// and principal axes, convex hulls, diameter and the distance of a point from a polygon. Polygons
// are spans of vertices, closed implicitly from the last back to the first; counter-clockwise
// order (with y up) gives a positive area. Signed distances from a `Line2` are positive on the
// side its normal points to. Nothing here keeps state; arrays belong to the caller. The model
// itself uses `convexMN` and `centerPlg` (the centre of gravity of a group of objects).

#include "Line2.h"
#include "Segment2d.h"
#include "Vector2d.h"

#include <cstddef>
#include <span>
#include <vector>

namespace lw::plane {

// Twice the signed area (shoelace sum); 0 below three vertices.
double tempArea2(std::span<const Vector2d> polygon);
double area(std::span<const Vector2d> polygon);
// Length of the closed outline; 0 below two vertices.
double perimeter(std::span<const Vector2d> polygon);

// Mean of the points; false for none.
bool centerPnt(std::span<const Vector2d> points, Vector2d &centre);
// Weighted mean; false when the weights add up to exactly 0 or do not match the points.
bool centerPnt(std::span<const Vector2d> points, std::span<const double> weights, Vector2d &centre);
// Centroid of the segments weighted by their lengths; false for total length 0.
bool centerSgm(std::span<const Segment2d> segments, Vector2d &centre);
// Centroid of the polygon's area; false (centre untouched) for at most two vertices or a signed
// area of exactly 0.
bool centerPlg(std::span<const Vector2d> polygon, Vector2d &centre);

// Turning number of the closed outline: 1 counter-clockwise, -1 clockwise; 0 below three
// vertices. Edges of zero length are passed over.
int loopNumber(std::span<const Vector2d> polygon);

// Second moments about a line: sums (or integrals) of the squared signed distances.
double momentum2pnt(std::span<const Vector2d> points, const Line2 &line);
double momentum2pnt(std::span<const Vector2d> points, std::span<const double> weights,
                    const Line2 &line);
double momentum2sgm(std::span<const Segment2d> segments, const Line2 &line);
// Of the polygon's area, signed like the area; 0 below three vertices.
double momentum2plg(std::span<const Vector2d> polygon, const Line2 &line);

// The centre (`centerPnt`, `centerSgm`, `centerPlg`) and the principal second moments about the
// axes through it: `axis1` is the direction of the axis with the larger moment `moment1`,
// `axis2` the perpendicular one with `moment2`. False when the centre cannot be found.
bool momentum2pnt(std::span<const Vector2d> points, Vector2d &centre, double &moment1,
                  double &moment2, Vector2d &axis1, Vector2d &axis2);
bool momentum2pnt(std::span<const Vector2d> points, std::span<const double> weights,
                  Vector2d &centre, double &moment1, double &moment2, Vector2d &axis1,
                  Vector2d &axis2);
bool momentum2sgm(std::span<const Segment2d> segments, Vector2d &centre, double &moment1,
                  double &moment2, Vector2d &axis1, Vector2d &axis2);
bool momentum2plg(std::span<const Vector2d> polygon, Vector2d &centre, double &moment1,
                  double &moment2, Vector2d &axis1, Vector2d &axis2);

// Eigen-decomposition of the symmetric matrix ((a, b), (b, c)): the larger eigenvalue with its
// unit eigenvector, then the smaller with the perpendicular vector. An isotropic matrix answers
// the vector (0, 1) for the larger.
void solve(double a, double b, double c, double &larger, double &smaller, Vector2d &largerAxis,
           Vector2d &smallerAxis);

// Stable merge sort of point references by x, then y, ascending. `scratch` should hold as many
// entries as `items`; a shorter one is replaced by a temporary array.
void mergeSort123(std::span<const Vector2d *> items, std::span<const Vector2d *> scratch);

// Gift-wrapping convex hull in place, O(n h): answers h, and the first h entries are then the
// hull's vertices counter-clockwise from the lowest point (the rightmost of the lowest); the
// other entries are the remaining points. Points on a hull edge are not hull vertices.
std::size_t convexMN(std::span<Vector2d> points);
// Convex hull in O(n log n), counter-clockwise from the smallest point by x then y: vertex
// indexes or copied points in `hull`; answers their count (0 for no points).
std::size_t convexNlogN(std::span<const Vector2d> points, std::vector<std::size_t> &hull);
std::size_t convexNlogN(std::span<const Vector2d> points, std::vector<Vector2d> &hull);
// Convex hull of a simple polygon (either orientation) in linear time, counter-clockwise. The
// index form starts at the lowest vertex, the point form at the hull vertex with the smallest
// input index. Fewer than four vertices come back unchanged.
std::size_t convexPolygon(std::span<const Vector2d> polygon, std::vector<std::size_t> &hull);
std::size_t convexPolygon(std::span<const Vector2d> polygon, std::vector<Vector2d> &hull);
// Largest distance between two vertices of a convex polygon (rotating calipers); 0 below two.
double convexPolygonDiameter(std::span<const Vector2d> polygon);

// Distance from the point to the nearest vertex or edge of the polygon (a segment for two
// vertices, a point for one), negative when the point lies inside a counter-clockwise polygon.
// `index` names the vertex, or the edge from vertex `index` to the next; `onEdge` says whether
// the nearest place is an edge's interior. An empty polygon answers infinity.
double distance(std::span<const Vector2d> polygon, const Vector2d &point, std::size_t &index,
                bool &onEdge);
// The same, squared (and negative inside).
double tempDist2(std::span<const Vector2d> polygon, const Vector2d &point, std::size_t &index,
                 bool &onEdge);

// How often the closed outline winds counter-clockwise around the point (0 outside).
int windingNumber(std::span<const Vector2d> polygon, const Vector2d &point);

} // namespace lw::plane

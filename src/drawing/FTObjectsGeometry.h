#pragma once
// The two forms of a design object's geometry, plain values in points and radians.
// FTOldObjectsGeometry is the form an object keeps: a rectangle and the angle by which it is
// turned about its own centre. FTNewObjectsGeometry is the form groups and multiple selections
// work in: the four turned corners, in the order (x, y), (x + w, y), (x + w, y + h), (x, y + h)
// of the unturned rectangle. Also the fitting of a turned rectangle into a new bounding box
// through its layout schema, which keeps a rectangle a rectangle under uneven scaling, and the
// list operations on geometries that FTComponentsGeometry.h applies to design objects.

#include "FTGeometry.h"

#include <QList>

#include <array>
#include <span>

namespace lw {

struct FTOldObjectsGeometry {
    FTRect rect;
    double angle = 0.0; // radians, counter-clockwise about the rect's centre
    friend bool operator==(const FTOldObjectsGeometry &, const FTOldObjectsGeometry &) = default;
};

// Corners 0 and 2 are opposite; the edges run 0-1, 1-2, 2-3, 3-0.
struct FTNewObjectsGeometry {
    std::array<FTPoint, 4> points;
    FTPoint &operator[](std::size_t i) { return points[i]; }
    const FTPoint &operator[](std::size_t i) const { return points[i]; }
    friend bool operator==(const FTNewObjectsGeometry &, const FTNewObjectsGeometry &) = default;
};

// The four corners, turned about the rect's centre unless the angle equals 0 by `anglesEqual`.
FTNewObjectsGeometry FTNewFromOldObjectsGeometry(const FTOldObjectsGeometry &old);
// The rect and angle back from four corners. Mirrored corner orders come back with a negative
// width or height. Degenerate corners may throw FTCounterClockwiseAngelsTwoAngleEqualsException.
FTOldObjectsGeometry FTOldFromNewObjectsGeometry(const FTNewObjectsGeometry &corners);
// Axis-parallel bounds of the four points.
FTRect FTOutliningRect(const FTNewObjectsGeometry &corners);
// Opposite edges of equal length by `doublesEqual`.
bool isParallelogram(const FTNewObjectsGeometry &corners);
// A parallelogram whose diagonals have equal length by `doublesEqual`.
bool isRectangle(const FTNewObjectsGeometry &corners);

// Where the circle about the rect's centre crosses the rect's four edges, edge by edge, each
// edge's points ordered from its start corner, a tangent point given twice. Stops at the first
// edge the circle misses (or crosses outside the edge): eight points when it crosses them all.
QList<FTPoint> FTPointsOfSuppressionRectAndItSelfCyrcle(const FTRect &r, double radius);
// How a rectangle sits in its bounding box: for each corner the index (0-7) of the crossing
// point it is, then the ratio that places its half-diagonal between half the box's longer side
// and half the box's diagonal. Fewer than five values when the corners are not a rectangle.
QList<double> FTSchemaOfLayoutRect(const FTNewObjectsGeometry &corners);
// The four corners of a rectangle fitted by the schema to the parallelogram's bounding box;
// empty when the schema or the parallelogram does not allow one.
QList<FTPoint> FTApplySchemaToObject(const QList<double> &schema,
                                     const FTNewObjectsGeometry &corners);

// The geometry after scaling by the factors about the centre, kept a rectangle; false (out
// untouched) when the result would be too thin (below 0.01 or a side ratio below 1e-4) or
// cannot be fitted.
bool FTGetNewObjectGeometry(const FTOldObjectsGeometry &old, double factorX, double factorY,
                            const FTPoint &centre, FTOldObjectsGeometry &out);

// Axis-parallel bounds of all turned rectangles; an empty list gives the empty rect at (0, 0).
FTRect FTBoundsOfComponents(std::span<const FTOldObjectsGeometry> geometries);
// Centroid of the convex hull of all turned corners; false and (0, 0) when the hull has fewer
// than three points or no area.
bool FTCenterOfGravity(std::span<const FTOldObjectsGeometry> geometries, FTPoint &out);

} // namespace lw

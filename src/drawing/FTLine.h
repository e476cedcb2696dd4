#pragma once
// FTLine: a straight line in normal form, a plain value. It keeps the angle of its unit normal
// (radians, as atan2 gives it, in (-pi, pi]) and its distance from the origin in points (never
// negative): the line is every point with x cos(angle) + y sin(angle) = distance, and the
// normal points from the origin towards the line. Impossible geometry (equal points, parallel
// lines, an intercept that does not exist) throws one of the nested empty exception types.

#include "FTGeometry.h"

#include <QList>

namespace lw {

class FTLine
{
public:
    struct NotAllowEqualPointsException {
    };
    struct AllowOnlyNotParallelLinesException {
    };
    struct ItIsImpossibleCalculateXException {
    };
    struct ItIsImpossibleCalculateYException {
    };

    // The line through both points; throws NotAllowEqualPointsException when they are exactly
    // equal.
    FTLine(const FTPoint &p1, const FTPoint &p2);
    // The line through the point with the given direction (radians).
    FTLine(const FTPoint &point, double directionAngle);

    double normalAngle() const { return m_angle; }
    double distance() const { return m_distance; }
    double A() const; // cos of the normal angle
    double B() const; // sin of the normal angle

    // Signed distance of the point, positive on the side away from the origin.
    double deviationOfPoint(const FTPoint &p) const;
    bool pointIsOnLine(const FTPoint &p) const;
    bool isParallelAxisOx() const; // horizontal
    bool isParallelAxisOy() const; // vertical
    // Where the line crosses the y axis; throws ItIsImpossibleCalculateYException when vertical.
    double yWhenXIsZero() const;
    // Where the line crosses the x axis; throws ItIsImpossibleCalculateXException when
    // horizontal.
    double xWhenYIsZero() const;
    // The offset along the axis the line crosses, which orders parallel lines.
    double delta() const;

private:
    // Normalises a x + b y + c = 0.
    void setCoefficients(double a, double b, double c);

    double m_angle = 0.0;
    double m_distance = 0.0;
};

// True when the sine of the angle between the normals is at most 1e-8.
bool FTLinesIsParallel(const FTLine &l1, const FTLine &l2);
// Throws FTLine::AllowOnlyNotParallelLinesException for parallel lines.
FTPoint FTPointOfSuppressionLines(const FTLine &l1, const FTLine &l2);
// On the line through the ends (within the tolerance) and inside their bounding box (exactly,
// inclusive). Throws FTLine::NotAllowEqualPointsException for equal ends.
bool FTPointLaysOnSegment(const FTPoint &p, const FTPoint &start, const FTPoint &end);
// Where the line through p1 and p2 crosses the circle: none, one (a tangent) or two points, in
// increasing x for a horizontal line and increasing y otherwise. Equal points give none.
QList<FTPoint> FTPointsOfSuppressionLineAndCircle(const FTPoint &p1, const FTPoint &p2,
                                                  const FTPoint &centre, double radius);

} // namespace lw

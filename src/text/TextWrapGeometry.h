#pragma once
// The plane geometry of text flow: segment crossing, the crossing point of two lines, distances,
// and the two limits that turn the wrapping paths meeting one line into the start and the width
// of that line. Free functions; points are single precision (coordinates are rounded to float
// where the outlines are), lengths points, angles radians in the sense of rotatePoint.
//
// A line is passed as the corners of its rectangle on the page, already turned with its frame:
// K1 start and K2 end of the first (top) edge, K4 start and K3 end of the second (bottom) edge,
// the centre (cx, cy) the frame turns about, the frame's angle, and the line's closed outline
// K1 → K2 → K3 → K4.

#include "CDDBezierPath.h"
#include "FTTextWrap.h"

#include <QPointF>

#include <vector>

namespace lw {

class CDDWrappingPath;

// What a limit function answers when no line can start in the band: the line must move down.
inline constexpr double kWrapNoRoom = 1000000.0;

// Whether segment AB meets segment EF (ends included; collinear segments only when an end of
// AB lies on EF).
bool areLinesIntersected(QPointF a, QPointF b, QPointF e, QPointF f);
// The crossing point of the infinite lines AB and EF; false (out untouched) for parallel lines
// (slopes within 0.001) or two vertical ones.
bool getLinesCrossPoint(QPointF *out, QPointF a, QPointF b, QPointF e, QPointF f);
// The perpendicular distance from P to the infinite line through A and B.
double distBetweenPointAndLine(QPointF p, QPointF a, QPointF b);
// Euclidean distance (single-precision differences, square root in double).
double getDistance(QPointF a, QPointF b);
// Whether P lies on the line through A and B, by the slope comparison within 0.02.
bool isPointOnLine(QPointF p, QPointF a, QPointF b);

// Sets the kind of every path to wrapTextInward.
void setMostSpaceWrapForPaths(std::vector<CDDWrappingPath *> paths);

// The page x where the line may start: past the farthest point where a wrapTextRight or
// wrapTextAboveBelow outline meets the line; kWrapNoRoom when an above-below outline meets both
// edges of the line or an outline covers an end corner of the line (K2 or K3). K1.x with no path.
double getLeftProposedOriginLimitX(const std::vector<CDDWrappingPath *> &paths, double k1x,
                                   double k1y, double k4x, double k4y, double k2x, double k2y,
                                   double k3x, double k3y, double centerX, double centerY,
                                   double angle, const CDDBezierPath &lineOutline);
// The usable width of the line from `startX`: up to the nearest point where a wrapTextLeft or
// wrapTextAboveBelow outline meets the line, at most `available`; 0 when an above-below outline
// meets both edges or an outline covers a start corner (K1 or K4).
double getProposedSizeLimitX(double startX, double available,
                             const std::vector<CDDWrappingPath *> &paths, double k1x, double k1y,
                             double k4x, double k4y, double k2x, double k2y, double k3x,
                             double k3y, double centerX, double centerY, double angle,
                             const CDDBezierPath &lineOutline);

} // namespace lw

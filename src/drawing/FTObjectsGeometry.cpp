#include "FTObjectsGeometry.h"

#include "FTLine.h"
#include "PolygonGeometry.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace lw {

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

double halfDiagonal(const FTRect &r)
{
    return 0.5 * std::hypot(r.size.width, r.size.height);
}

double halfLongerSide(const FTRect &r)
{
    return 0.5 * std::max(r.size.width, r.size.height);
}

} // namespace

FTNewObjectsGeometry FTNewFromOldObjectsGeometry(const FTOldObjectsGeometry &old)
{
    const double x = old.rect.origin.x;
    const double y = old.rect.origin.y;
    const double w = old.rect.size.width;
    const double h = old.rect.size.height;
    FTNewObjectsGeometry g{
        {FTPoint{x, y}, FTPoint{x + w, y}, FTPoint{x + w, y + h}, FTPoint{x, y + h}}};
    if (!anglesEqual(old.angle, 0.0)) {
        const FTPoint centre = FTCenterOfRect(old.rect);
        for (FTPoint &p : g.points) {
            p = FTRotatePoint(p, old.angle, centre);
        }
    }
    return g;
}

FTOldObjectsGeometry FTOldFromNewObjectsGeometry(const FTNewObjectsGeometry &corners)
{
    const FTRect outline = FTOutliningRect(corners);
    const FTPoint &p0 = corners[0];
    const double a1 = FTNormalizeMathAngle(FTAngleOfVector(p0, corners[1]));
    const double a2 = FTNormalizeMathAngle(FTAngleOfVector(p0, corners[2]));
    double a3 = FTNormalizeMathAngle(FTAngleOfVector(p0, corners[3]));

    double angle = 0.0;
    if (pointsEqual(p0, corners[3])) {
        angle = pointsEqual(p0, corners[1]) ? 0.0 : a1;
    } else if (pointsEqual(p0, corners[1])) {
        angle = FTNormalizeMathAngle(a3 - kFTPi / 2);
    } else {
        // Mirrored corners run clockwise; averaging both edge directions evens out rounding.
        const bool ccw = FTCounterClockwiseAngels(a1, a2, a3);
        if (a1 > a3) {
            a3 += kFTTwoPi;
        }
        angle = (a1 + a3 - (ccw ? kFTPi / 2 : 3 * kFTPi / 2)) / 2;
    }

    FTNewObjectsGeometry upright = corners;
    if (!anglesEqual(angle, 0.0)) {
        const FTPoint centre = FTCenterOfRect(outline);
        for (FTPoint &p : upright.points) {
            p = FTRotatePoint(p, -angle, centre);
        }
    }
    return {FTMakeRect(upright[0].x, upright[0].y, upright[1].x - upright[0].x,
                       upright[3].y - upright[0].y),
            angle};
}

FTRect FTOutliningRect(const FTNewObjectsGeometry &corners)
{
    double minX = kLargest;
    double minY = kLargest;
    double maxX = -kLargest;
    double maxY = -kLargest;
    for (const FTPoint &p : corners.points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return FTMakeRect(minX, minY, maxX - minX, maxY - minY);
}

bool isParallelogram(const FTNewObjectsGeometry &g)
{
    return doublesEqual(FTDistanceBetweenPoints(g[3], g[2]), FTDistanceBetweenPoints(g[1], g[0])) &&
           doublesEqual(FTDistanceBetweenPoints(g[2], g[1]), FTDistanceBetweenPoints(g[3], g[0]));
}

bool isRectangle(const FTNewObjectsGeometry &g)
{
    return isParallelogram(g) &&
           doublesEqual(FTDistanceBetweenPoints(g[3], g[1]), FTDistanceBetweenPoints(g[2], g[0]));
}

QList<FTPoint> FTPointsOfSuppressionRectAndItSelfCyrcle(const FTRect &r, double radius)
{
    QList<FTPoint> result;
    const FTPoint centre = FTCenterOfRect(r);
    const FTNewObjectsGeometry corners = FTNewFromOldObjectsGeometry({r, 0.0});
    for (std::size_t i = 0; i < 4; ++i) {
        const FTPoint &start = corners[i];
        const FTPoint &end = corners[(i + 1) % 4];
        const QList<FTPoint> crossing =
            FTPointsOfSuppressionLineAndCircle(start, end, centre, radius);
        if (crossing.isEmpty()) {
            return result;
        }
        for (const FTPoint &p : crossing) {
            if (!FTPointLaysOnSegment(p, start, end)) {
                return result;
            }
        }
        if (crossing.size() == 1) {
            result.append(crossing[0]);
            result.append(crossing[0]);
        } else if (FTDistanceBetweenPoints(start, crossing[0]) <
                   FTDistanceBetweenPoints(start, crossing[1])) {
            result.append(crossing[0]);
            result.append(crossing[1]);
        } else {
            result.append(crossing[1]);
            result.append(crossing[0]);
        }
    }
    return result;
}

QList<double> FTSchemaOfLayoutRect(const FTNewObjectsGeometry &corners)
{
    QList<double> schema;
    if (!isRectangle(corners)) {
        return schema;
    }
    const FTRect outline = FTOutliningRect(corners);
    const double r = 0.5 * FTDistanceBetweenPoints(corners[0], corners[2]);
    const double bigR = halfDiagonal(outline);
    const double m = halfLongerSide(outline);
    const double ratio = (r - m) / (bigR - m);

    const QList<FTPoint> crossing = FTPointsOfSuppressionRectAndItSelfCyrcle(outline, r);
    if (crossing.size() != 8) {
        return schema;
    }
    // The probe goes on from the previous corner's match, so the corners keep their order
    // around the box.
    std::size_t n = 0;
    for (const FTPoint &corner : corners.points) {
        while (!pointsEqual(corner, crossing[static_cast<qsizetype>(n % 8)])) {
            ++n;
            if (n > 13) {
                return schema;
            }
        }
        schema.append(static_cast<double>(n % 8));
    }
    schema.append(ratio);
    return schema;
}

QList<FTPoint> FTApplySchemaToObject(const QList<double> &schema,
                                     const FTNewObjectsGeometry &corners)
{
    QList<FTPoint> points;
    if (schema.size() != 5 || !isParallelogram(corners)) {
        return points;
    }
    const FTRect outline = FTOutliningRect(corners);
    const double bigR = halfDiagonal(outline);
    const double m = halfLongerSide(outline);
    const double r = (bigR - m) * schema[4] + m;
    const QList<FTPoint> crossing = FTPointsOfSuppressionRectAndItSelfCyrcle(outline, r);
    if (crossing.size() != 8) {
        return points;
    }
    for (qsizetype i = 0; i < 4; ++i) {
        // A schema only ever holds 0 to 7 here; anything else is refused rather than read.
        if (!(schema[i] >= 0.0 && schema[i] < 8.0)) {
            return {};
        }
        points.append(crossing[static_cast<qsizetype>(static_cast<unsigned>(schema[i]))]);
    }
    return points;
}

bool FTGetNewObjectGeometry(const FTOldObjectsGeometry &old, double factorX, double factorY,
                            const FTPoint &centre, FTOldObjectsGeometry &out)
{
    const FTNewObjectsGeometry unscaled = FTNewFromOldObjectsGeometry(old);
    FTNewObjectsGeometry scaled = unscaled;
    for (FTPoint &p : scaled.points) {
        p = FTScalePoint(p, factorX, factorY, centre);
    }

    bool ok = true;
    if (!doublesEqual(old.rect.size.width, 0.0) && !doublesEqual(old.rect.size.height, 0.0)) {
        const FTRect bounds = FTOutliningRect(scaled);
        const double w = bounds.size.width;
        const double h = bounds.size.height;
        ok = !(w < 0.01 || h < 0.01 || std::fabs(w / h) < 1e-4 || std::fabs(h / w) < 1e-4);
    }
    if (!isParallelogram(scaled)) {
        qWarning("Not isParallelogram(n)");
        return false;
    }
    if (!isRectangle(scaled)) {
        // Uneven scaling shears a turned rectangle; fit a rectangle into the new bounds instead.
        const QList<double> schema = FTSchemaOfLayoutRect(unscaled);
        if (schema.size() == 5) {
            const QList<FTPoint> points = FTApplySchemaToObject(schema, scaled);
            if (points.size() == 4) {
                for (std::size_t i = 0; i < 4; ++i) {
                    scaled[i] = points[static_cast<qsizetype>(i)];
                }
            } else {
                qWarning("points.size() == 4");
                ok = false;
            }
        } else {
            qWarning("schema.size() != 5");
            ok = false;
        }
    }
    if (!ok) {
        return false;
    }
    out = FTOldFromNewObjectsGeometry(scaled);
    return true;
}

FTRect FTBoundsOfComponents(std::span<const FTOldObjectsGeometry> geometries)
{
    // Without objects there is nothing to bound: the empty rect, not an inverted infinite one.
    if (geometries.empty()) {
        return FTRect{};
    }
    double minX = kLargest;
    double minY = kLargest;
    double maxX = -kLargest;
    double maxY = -kLargest;
    for (const FTOldObjectsGeometry &g : geometries) {
        for (const FTPoint &p : FTNewFromOldObjectsGeometry(g).points) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    return FTMakeRect(minX, minY, maxX - minX, maxY - minY);
}

bool FTCenterOfGravity(std::span<const FTOldObjectsGeometry> geometries, FTPoint &out)
{
    std::vector<plane::Vector2d> corners;
    corners.reserve(geometries.size() * 4);
    for (const FTOldObjectsGeometry &g : geometries) {
        for (const FTPoint &p : FTNewFromOldObjectsGeometry(g).points) {
            corners.emplace_back(p.x, p.y);
        }
    }
    const std::size_t hull = plane::convexMN(corners);
    out = FTPoint{0.0, 0.0};
    plane::Vector2d centre;
    const bool ok =
        plane::centerPlg(std::span<const plane::Vector2d>(corners.data(), hull), centre);
    if (ok) {
        out = FTPoint{centre.x, centre.y};
    }
    return ok;
}

} // namespace lw

#include "TextWrapGeometry.h"

#include "CDDWrappingPath.h"
#include "FTHelpers.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lw {

namespace {

QPointF toFloat(QPointF p)
{
    return {double(float(p.x())), double(float(p.y()))};
}

bool within(double v, double low, double high)
{
    return v >= low && v <= high;
}

// The line's corners and its turn, as the limit functions receive them.
struct LineBand {
    QPointF k1, k4, k2, k3;
    QPointF centre;
    double angle = 0.0;
    const CDDBezierPath *outline = nullptr;
};

QPointF turnedBack(QPointF p, const LineBand &band)
{
    if (band.angle == 0.0) {
        return p;
    }
    double x = p.x();
    double y = p.y();
    rotatePoint(&x, &y, 2.0 * std::numbers::pi - band.angle, band.centre.x(), band.centre.y());
    return {x, y};
}

enum class Walk { Done, NoRoom };

// Walks the flattened outline of one path and moves the tracked points P1 (first edge) and P2
// (second edge) to the candidates that `better` prefers. Answers NoRoom when an above-below
// outline reaches both edges or the outline covers one of `blocked`'s corners.
template <typename Better>
Walk walkOutline(const CDDWrappingPath &path, const LineBand &band, QPointF &p1, QPointF &p2,
                 Better better, QPointF blockedA, QPointF blockedB)
{
    const CDDBezierPath &outline = path.getPath();
    const bool aboveBelow = path.getWrapType() == wrapTextAboveBelow;
    bool reachedFirst = false;
    bool reachedSecond = false;
    auto segment = [&](QPointF s, QPointF t) {
        if (band.outline->containsPoint(s)) {
            reachedFirst = reachedSecond = true;
            if (better(s, p1, true)) {
                p1 = s;
            }
        }
        if (band.outline->containsPoint(t)) {
            reachedFirst = reachedSecond = true;
            if (better(t, p1, true)) {
                p1 = t;
            }
        }
        QPointF cross;
        if (areLinesIntersected(s, t, band.k1, band.k2)) {
            reachedFirst = getLinesCrossPoint(&cross, s, t, band.k1, band.k2);
            if (reachedFirst && better(cross, p1, true)) {
                p1 = cross;
            }
        }
        if (areLinesIntersected(s, t, band.k4, band.k3)) {
            reachedSecond = getLinesCrossPoint(&cross, s, t, band.k4, band.k3);
            if (reachedSecond && better(cross, p2, false)) {
                p2 = cross;
            }
        }
        return aboveBelow && reachedFirst && reachedSecond;
    };
    // Flattened with the platform path's own tolerance: one polygon per subpath, a closed
    // subpath ending on its first point.
    for (const QPolygonF &polygon : outline.qpath().toSubpathPolygons()) {
        for (qsizetype i = 1; i < polygon.size(); ++i) {
            if (segment(toFloat(polygon[i - 1]), toFloat(polygon[i]))) {
                return Walk::NoRoom;
            }
        }
    }
    if (outline.containsPoint(blockedA) || outline.containsPoint(blockedB)) {
        return Walk::NoRoom;
    }
    return Walk::Done;
}

LineBand makeBand(double k1x, double k1y, double k4x, double k4y, double k2x, double k2y,
                  double k3x, double k3y, double centerX, double centerY, double angle,
                  const CDDBezierPath &lineOutline)
{
    return {toFloat({k1x, k1y}), toFloat({k4x, k4y}), toFloat({k2x, k2y}),
            toFloat({k3x, k3y}), {centerX, centerY}, angle, &lineOutline};
}

} // namespace

bool areLinesIntersected(QPointF a, QPointF b, QPointF e, QPointF f)
{
    const double abx = float(b.x() - a.x());
    const double aby = float(b.y() - a.y());
    const double efx = float(f.x() - e.x());
    const double efy = float(f.y() - e.y());

    if (abx * efy != aby * efx) {
        const double t = ((e.y() - a.y()) * abx - aby * (e.x() - a.x())) / (aby * efx - abx * efy);
        if (t < 0.0 || t > 1.0) {
            return false;
        }
        if (abx == 0.0) {
            const double y = (1.0 - t) * e.y() + t * f.y();
            return within(y, std::min(a.y(), b.y()), std::max(a.y(), b.y()));
        }
        const double s = (e.x() + t * efx - a.x()) / abx;
        return within(s, 0.0, 1.0);
    }
    if (efx != 0.0) {
        const double u = (a.x() - e.x()) / efx;
        if (within(u, 0.0, 1.0)) {
            return e.y() + u * efy == a.y();
        }
        const double v = (b.x() - e.x()) / efx;
        if (!within(v, 0.0, 1.0)) {
            return false;
        }
        return e.y() + v * efy == b.y();
    }
    if (a.x() != e.x()) {
        return false;
    }
    const double low = std::min(e.y(), f.y());
    const double high = std::max(e.y(), f.y());
    const double abLow = std::min(a.y(), b.y());
    const double abHigh = std::max(a.y(), b.y());
    return (abLow > low && abLow < high) || (abHigh > low && abHigh < high);
}

bool getLinesCrossPoint(QPointF *out, QPointF a, QPointF b, QPointF e, QPointF f)
{
    const bool abVertical = b.x() == a.x();
    const bool efVertical = f.x() == e.x();
    if (abVertical && efVertical) {
        return false;
    }
    QPointF cross;
    if (abVertical) {
        const double m2 = (f.y() - e.y()) / (f.x() - e.x());
        const double b2 = e.y() - e.x() * m2;
        cross = QPointF(b.x(), m2 * b.x() + b2);
    } else if (efVertical) {
        const double m1 = (b.y() - a.y()) / (b.x() - a.x());
        const double b1 = a.y() - a.x() * m1;
        cross = QPointF(f.x(), b1 + m1 * f.x());
    } else {
        const double m1 = (b.y() - a.y()) / (b.x() - a.x());
        const double b1 = a.y() - a.x() * m1;
        const double m2 = (f.y() - e.y()) / (f.x() - e.x());
        const double b2 = e.y() - e.x() * m2;
        if (std::abs(m2 - m1) <= 0.001) {
            return false;
        }
        const double x = float((b1 - b2) / (m2 - m1));
        cross = QPointF(x, x * m1 + b1);
    }
    if (out) {
        *out = toFloat(cross);
    }
    return true;
}

double distBetweenPointAndLine(QPointF p, QPointF a, QPointF b)
{
    const double length = std::hypot(a.x() - b.x(), a.y() - b.y());
    if (length == 0.0) {
        return std::hypot(p.x() - a.x(), p.y() - a.y());
    }
    return std::abs((b.x() - a.x()) * (a.y() - p.y()) - (a.x() - p.x()) * (b.y() - a.y())) /
           length;
}

double getDistance(QPointF a, QPointF b)
{
    const double dx = float(b.x() - a.x());
    const double dy = float(b.y() - a.y());
    return std::sqrt(dx * dx + dy * dy);
}

bool isPointOnLine(QPointF p, QPointF a, QPointF b)
{
    return (b.y() - p.y()) / (a.y() - p.y()) - (b.x() - p.x()) / (a.x() - p.x()) <= 0.02;
}

void setMostSpaceWrapForPaths(std::vector<CDDWrappingPath *> paths)
{
    for (CDDWrappingPath *path : paths) {
        if (path) {
            path->setWrapType(wrapTextInward);
        }
    }
}

double getLeftProposedOriginLimitX(const std::vector<CDDWrappingPath *> &paths, double k1x,
                                   double k1y, double k4x, double k4y, double k2x, double k2y,
                                   double k3x, double k3y, double centerX, double centerY,
                                   double angle, const CDDBezierPath &lineOutline)
{
    const LineBand band =
        makeBand(k1x, k1y, k4x, k4y, k2x, k2y, k3x, k3y, centerX, centerY, angle, lineOutline);
    QPointF p1 = band.k1;
    QPointF p2 = band.k4;
    // The farthest point from the line's start wins; ties go to the newer point.
    auto farther = [&](QPointF candidate, QPointF current, bool firstEdge) {
        const QPointF from = firstEdge ? band.k1 : band.k4;
        return getDistance(candidate, from) >= getDistance(current, from);
    };
    double result = k1x;
    for (const CDDWrappingPath *path : paths) {
        if (path && (path->getWrapType() == wrapTextRight ||
                     path->getWrapType() == wrapTextAboveBelow)) {
            if (walkOutline(*path, band, p1, p2, farther, band.k2, band.k3) == Walk::NoRoom) {
                return kWrapNoRoom;
            }
        }
        result = std::max(turnedBack(p1, band).x(), turnedBack(p2, band).x());
    }
    return result;
}

double getProposedSizeLimitX(double startX, double available,
                             const std::vector<CDDWrappingPath *> &paths, double k1x, double k1y,
                             double k4x, double k4y, double k2x, double k2y, double k3x,
                             double k3y, double centerX, double centerY, double angle,
                             const CDDBezierPath &lineOutline)
{
    const LineBand band =
        makeBand(k1x, k1y, k4x, k4y, k2x, k2y, k3x, k3y, centerX, centerY, angle, lineOutline);
    QPointF p1 = band.k2;
    QPointF p2 = band.k3;
    // The nearest point to the line's start wins; ties go to the newer point.
    auto nearer = [&](QPointF candidate, QPointF current, bool) {
        return getDistance(candidate, band.k1) <= getDistance(current, band.k1);
    };
    double result = available;
    bool any = false;
    for (const CDDWrappingPath *path : paths) {
        if (path && (path->getWrapType() == wrapTextLeft ||
                     path->getWrapType() == wrapTextAboveBelow)) {
            if (walkOutline(*path, band, p1, p2, nearer, band.k1, band.k4) == Walk::NoRoom) {
                return 0.0;
            }
        }
        result = std::min(turnedBack(p1, band).x(), turnedBack(p2, band).x()) - startX;
        any = true;
    }
    return any ? std::min(result, available) : available;
}

} // namespace lw

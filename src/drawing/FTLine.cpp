#include "FTLine.h"

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

// Real roots of a t^2 + b t + c = 0 (a never 0 here), a double root when the discriminant is
// within the length tolerance of 0; the smaller-sign root first.
QList<double> quadraticRoots(double a, double b, double c)
{
    const double d = b * b - 4.0 * a * c;
    if (doublesEqual(d, 0.0)) {
        return {-b / (2.0 * a)};
    }
    if (d > 0.0) {
        const double root = std::sqrt(d);
        return {(-b - root) / (2.0 * a), (-b + root) / (2.0 * a)};
    }
    return {};
}

} // namespace

FTLine::FTLine(const FTPoint &p1, const FTPoint &p2)
{
    if (p1.x == p2.x && p1.y == p2.y) {
        throw NotAllowEqualPointsException();
    }
    const double a = p2.y - p1.y;
    const double b = p1.x - p2.x;
    setCoefficients(a, b, -(a * p1.x + b * p1.y));
}

FTLine::FTLine(const FTPoint &point, double directionAngle)
{
    if (anglesEqual(directionAngle, kFTPi / 2)) {
        m_angle = point.x < 0.0 ? kFTPi : 0.0;
        m_distance = std::fabs(point.x);
        return;
    }
    // 3 pi/2 goes through the tangent too; the result is vertical within the tolerance.
    const double k = std::tan(directionAngle);
    setCoefficients(-k, 1.0, k * point.x - point.y);
}

void FTLine::setCoefficients(double a, double b, double c)
{
    double m = std::hypot(a, b);
    if (!std::signbit(c)) {
        m = -m;
    }
    m_angle = std::atan2(b / m, a / m);
    m_distance = -c / m;
}

double FTLine::A() const
{
    return std::cos(m_angle);
}

double FTLine::B() const
{
    return std::sin(m_angle);
}

double FTLine::deviationOfPoint(const FTPoint &p) const
{
    return A() * p.x + B() * p.y - m_distance;
}

bool FTLine::pointIsOnLine(const FTPoint &p) const
{
    return doublesEqual(deviationOfPoint(p), 0.0);
}

bool FTLine::isParallelAxisOx() const
{
    return doublesEqual(A(), 0.0);
}

bool FTLine::isParallelAxisOy() const
{
    return doublesEqual(B(), 0.0);
}

double FTLine::yWhenXIsZero() const
{
    if (isParallelAxisOy()) {
        throw ItIsImpossibleCalculateYException();
    }
    return m_distance / B();
}

double FTLine::xWhenYIsZero() const
{
    if (isParallelAxisOx()) {
        throw ItIsImpossibleCalculateXException();
    }
    return m_distance / A();
}

double FTLine::delta() const
{
    return isParallelAxisOx() ? yWhenXIsZero() : xWhenYIsZero();
}

bool FTLinesIsParallel(const FTLine &l1, const FTLine &l2)
{
    return doublesEqual(l1.B() * l2.A(), l1.A() * l2.B());
}

FTPoint FTPointOfSuppressionLines(const FTLine &l1, const FTLine &l2)
{
    if (FTLinesIsParallel(l1, l2)) {
        throw FTLine::AllowOnlyNotParallelLinesException();
    }
    const double a1 = l1.A();
    const double b1 = l1.B();
    const double a2 = l2.A();
    const double b2 = l2.B();
    const double d1 = l1.distance();
    const double d2 = l2.distance();
    const double t = a1 * b2 - b1 * a2;
    return {(d1 * b2 - b1 * d2) / t, (a1 * d2 - a2 * d1) / t};
}

bool FTPointLaysOnSegment(const FTPoint &p, const FTPoint &start, const FTPoint &end)
{
    const FTLine line(start, end);
    return line.pointIsOnLine(p) && p.x >= std::min(start.x, end.x) &&
           p.x <= std::max(start.x, end.x) && p.y >= std::min(start.y, end.y) &&
           p.y <= std::max(start.y, end.y);
}

QList<FTPoint> FTPointsOfSuppressionLineAndCircle(const FTPoint &p1, const FTPoint &p2,
                                                  const FTPoint &centre, double radius)
{
    QList<FTPoint> points;
    if (p1.x == p2.x && p1.y == p2.y) {
        return points;
    }
    const double cx = centre.x;
    const double cy = centre.y;
    if (p1.y == p2.y) {
        const double dy = p1.y - cy;
        for (double x : quadraticRoots(1.0, -2.0 * cx, cx * cx + dy * dy - radius * radius)) {
            points.append({x, p1.y});
        }
        return points;
    }
    // x = x1 + k (y - y1): a quadratic in y.
    const double k = (p2.x - p1.x) / (p2.y - p1.y);
    const double l = k * p1.y + cx - p1.x;
    for (double y :
         quadraticRoots(k * k + 1.0, -2.0 * (k * l + cy), l * l + cy * cy - radius * radius)) {
        points.append({p1.x + k * (y - p1.y), y});
    }
    return points;
}

} // namespace lw

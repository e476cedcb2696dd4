#include "CDDBezierPath.h"

#include "CDDPen.h"

#include <QTransform>

#include <cmath>

namespace lw {

namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;

// Single precision, as path points always were; volatile so that the rounding survives -O2.
double toFloat(double v)
{
    volatile float f = static_cast<float>(v);
    return f;
}

QPointF toFloat(const QPointF &p)
{
    return {toFloat(p.x()), toFloat(p.y())};
}

bool finite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

QPointF onCircle(const QPointF &centre, double radius, double radians)
{
    return {centre.x() + radius * std::cos(radians), centre.y() + radius * std::sin(radians)};
}

} // namespace

void CDDBezierPath::begun()
{
    m_started = true;
    m_path.setFillRule(m_windingRule == EvenOddWindingRule ? Qt::OddEvenFill : Qt::WindingFill);
}

CDDBezierPath CDDBezierPath::rect(const QRectF &r)
{
    CDDBezierPath path;
    path.appendRect(r);
    return path;
}

CDDBezierPath CDDBezierPath::ovalInRect(const QRectF &r)
{
    CDDBezierPath path;
    path.appendOval(r);
    return path;
}

void CDDBezierPath::moveTo(const QPointF &p)
{
    if (finite(p)) {
        m_path.moveTo(toFloat(p));
        begun();
    }
}

void CDDBezierPath::lineTo(const QPointF &p)
{
    if (!finite(p)) {
        return;
    }
    if (isEmpty()) {
        moveTo(p);
        return;
    }
    m_path.lineTo(toFloat(p));
}

void CDDBezierPath::curveTo(const QPointF &end, const QPointF &control1, const QPointF &control2)
{
    if (!finite(end) || !finite(control1) || !finite(control2)) {
        return;
    }
    if (isEmpty()) {
        moveTo(end);
        return;
    }
    m_path.cubicTo(toFloat(control1), toFloat(control2), toFloat(end));
}

void CDDBezierPath::closePath()
{
    m_path.closeSubpath();
}

void CDDBezierPath::appendRect(const QRectF &r)
{
    moveTo(r.topLeft());
    lineTo(QPointF(r.x() + r.width(), r.y()));
    lineTo(QPointF(r.x() + r.width(), r.y() + r.height()));
    lineTo(QPointF(r.x(), r.y() + r.height()));
    closePath();
}

void CDDBezierPath::appendOval(const QRectF &r)
{
    const QPointF centre = r.center();
    const double rx = r.width() / 2.0;
    const double ry = r.height() / 2.0;
    // Four quarter curves with the usual control distance 4/3 (sqrt 2 - 1).
    const double k = 0.5522847498307936;
    moveTo(QPointF(centre.x() + rx, centre.y()));
    curveTo(QPointF(centre.x(), centre.y() + ry), QPointF(centre.x() + rx, centre.y() + k * ry),
            QPointF(centre.x() + k * rx, centre.y() + ry));
    curveTo(QPointF(centre.x() - rx, centre.y()), QPointF(centre.x() - k * rx, centre.y() + ry),
            QPointF(centre.x() - rx, centre.y() + k * ry));
    curveTo(QPointF(centre.x(), centre.y() - ry), QPointF(centre.x() - rx, centre.y() - k * ry),
            QPointF(centre.x() - k * rx, centre.y() - ry));
    curveTo(QPointF(centre.x() + rx, centre.y()), QPointF(centre.x() + k * rx, centre.y() - ry),
            QPointF(centre.x() + rx, centre.y() - k * ry));
    closePath();
}

void CDDBezierPath::appendArc(const QPointF &centre, double radius, double startDegrees,
                              double endDegrees, bool clockwise)
{
    if (!finite(centre) || !std::isfinite(radius) || !std::isfinite(startDegrees) ||
        !std::isfinite(endDegrees)) {
        return;
    }
    double sweep = clockwise ? startDegrees - endDegrees : endDegrees - startDegrees;
    if (sweep != 0.0) {
        const double turns = std::fmod(sweep, 360.0);
        sweep = turns > 0.0 ? turns : (turns < 0.0 ? turns + 360.0 : 360.0);
    }
    if (clockwise) {
        sweep = -sweep;
    }
    radius = std::fabs(radius);
    const double start = startDegrees * kDegree;
    const QPointF first = onCircle(centre, radius, start);
    if (isEmpty()) {
        moveTo(first);
    } else {
        lineTo(first);
    }
    if (sweep == 0.0) {
        return;
    }
    // At most a quarter turn per cubic keeps the curve within 0.03 % of the circle.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 90.0 - 1e-9)));
    const double step = sweep * kDegree / segments;
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    double a = start;
    for (int i = 0; i < segments; ++i) {
        const double b = (i + 1 == segments) ? start + sweep * kDegree : a + step;
        const QPointF p0 = onCircle(centre, radius, a);
        const QPointF p1 = onCircle(centre, radius, b);
        const QPointF c1(p0.x() - k * radius * std::sin(a), p0.y() + k * radius * std::cos(a));
        const QPointF c2(p1.x() + k * radius * std::sin(b), p1.y() - k * radius * std::cos(b));
        curveTo(p1, c1, c2);
        a = b;
    }
}

void CDDBezierPath::appendArcFromPoint(const QPointF &corner, const QPointF &towards, double radius)
{
    if (!hasCurrentPoint()) {
        lineTo(corner);
        return;
    }
    const QPointF p0 = currentPoint();
    const double ax = p0.x() - corner.x();
    const double ay = p0.y() - corner.y();
    const double bx = towards.x() - corner.x();
    const double by = towards.y() - corner.y();
    const double la = std::hypot(ax, ay);
    const double lb = std::hypot(bx, by);
    if (!(radius > 0.0) || !(la > 0.0) || !(lb > 0.0) || !std::isfinite(radius)) {
        lineTo(corner);
        return;
    }
    const double ux = ax / la;
    const double uy = ay / la;
    const double vx = bx / lb;
    const double vy = by / lb;
    const double cosTheta = std::clamp(ux * vx + uy * vy, -1.0, 1.0);
    const double theta = std::acos(cosTheta); // angle at the corner between the two lines
    if (theta < 1e-9 || std::fabs(kDegree * 180.0 - theta) < 1e-9) {
        lineTo(corner); // collinear: no circle touches both lines
        return;
    }
    const double tangentDistance = radius / std::tan(theta / 2.0);
    const QPointF t1(corner.x() + ux * tangentDistance, corner.y() + uy * tangentDistance);
    const QPointF t2(corner.x() + vx * tangentDistance, corner.y() + vy * tangentDistance);
    // The centre lies on the bisector, radius / sin(theta/2) from the corner.
    const double bisX = ux + vx;
    const double bisY = uy + vy;
    const double bisLength = std::hypot(bisX, bisY);
    const double centreDistance = radius / std::sin(theta / 2.0);
    const QPointF centre(corner.x() + bisX / bisLength * centreDistance,
                         corner.y() + bisY / bisLength * centreDistance);
    const double a1 = std::atan2(t1.y() - centre.y(), t1.x() - centre.x()) / kDegree;
    const double a2 = std::atan2(t2.y() - centre.y(), t2.x() - centre.x()) / kDegree;
    // The short way round: the arc never spans more than half a turn.
    double delta = a2 - a1;
    while (delta > 180.0) {
        delta -= 360.0;
    }
    while (delta < -180.0) {
        delta += 360.0;
    }
    appendArc(centre, radius, a1, a1 + delta, delta < 0.0);
}

void CDDBezierPath::appendPath(const CDDBezierPath &other)
{
    if (other.isEmpty()) {
        return;
    }
    m_path.addPath(other.m_path);
    begun();
}

void CDDBezierPath::transform(const QTransform &t)
{
    if (isEmpty()) {
        return;
    }
    m_path = t.map(m_path);
    begun();
}

bool CDDBezierPath::containsPoint(const QPointF &p) const
{
    return m_path.contains(p);
}

void CDDBezierPath::setWindingRule(WindingRule rule)
{
    m_windingRule = rule;
    if (!isEmpty()) {
        begun();
    }
}

void CDDBezierPath::setLineDash(const QList<qreal> &pattern, double phase)
{
    m_dash = pattern;
    m_dashPhase = phase;
}

void CDDBezierPath::applyPen(const CDDPen &pen)
{
    setLineDash(pen.dashPattern(), 0.0);
    m_lineWidth = pen.width;
}

QPen CDDBezierPath::qpen(const QColor &color) const
{
    QPen pen(color);
    const double width = m_lineWidth > 0.0 ? m_lineWidth : 0.0;
    pen.setWidthF(width);
    pen.setCapStyle(m_cap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(m_miterLimit);
    bool dashed = width > 0.0 && !m_dash.isEmpty();
    QList<qreal> inWidths;
    if (dashed) {
        // Qt measures dashes in pen widths; a pattern of zero length would stroke nothing.
        double total = 0.0;
        for (qreal v : m_dash) {
            inWidths.append(std::max(0.0, static_cast<double>(v)) / width);
            total += std::max(0.0, static_cast<double>(v));
        }
        if (inWidths.size() % 2 == 1) {
            inWidths += inWidths; // an odd pattern repeats with dashes and gaps swapped
        }
        dashed = total > 0.0;
    }
    if (dashed) {
        pen.setDashPattern(inWidths);
        pen.setDashOffset(m_dashPhase / width);
    } else {
        pen.setStyle(Qt::SolidLine);
    }
    return pen;
}

} // namespace lw

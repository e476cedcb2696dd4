// The figure paths of CDDDrawer: the outlines of the basic shapes and their hit test.

#include "CDDDrawer.h"

#include "FTHelpers.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

constexpr double kPi = 3.141592653589793;

// w / h for the shapes built on a circle of radius h / 2 and then stretched to the width; a
// zero height squeezes them onto their centre line instead of dividing by zero.
double stretchFactor(double w, double h)
{
    return h != 0.0 ? w / h : 0.0;
}

int clampCount(int count)
{
    return std::clamp(count, 1, CDDDrawer::kMaxFigureCount);
}

QPointF turned(QPointF p, double angle, const QPointF &centre)
{
    double px = p.x();
    double py = p.y();
    rotatePoint(&px, &py, angle, centre.x(), centre.y());
    return {px, py};
}

QPointF stretched(const QPointF &p, double cx, double factor)
{
    return {cx + (p.x() - cx) * factor, p.y()};
}

CDDBezierPath polygonPath(std::initializer_list<QPointF> vertices)
{
    CDDBezierPath path;
    bool first = true;
    for (const QPointF &p : vertices) {
        if (first) {
            path.moveTo(p);
            first = false;
        } else {
            path.lineTo(p);
        }
    }
    path.lineTo(*vertices.begin());
    path.closePath();
    return path;
}

// Maps a path built in the square of side h onto the rectangle: x -> x + px * xFactor,
// y -> y + py.
void mapFromSquare(CDDBezierPath &path, double x, double y, double xFactor)
{
    path.transform(QTransform(xFactor, 0.0, 0.0, 1.0, x, y));
}

// The arc of the two arc paths: radius, half span in degrees and the centre direction.
struct ChordArc {
    double radius;
    double halfSpan;
    double middle;
};

ChordArc chordArc(double w, double h, double radius, bool left)
{
    const double half = std::min(w, h) / 2.0;
    const double r = std::max(radius, half);
    const double ratio = r > 0.0 ? std::clamp(half / r, -1.0, 1.0) : 0.0;
    return {r, std::asin(ratio) * 180.0 / kPi, left ? 180.0 : 0.0};
}

} // namespace

CDDBezierPath CDDDrawer::PathRect(double x, double y, double w, double h) const
{
    return CDDBezierPath::rect(QRectF(x, y, w, h));
}

CDDBezierPath CDDDrawer::PathLine(double x, double y, double w, double h) const
{
    CDDBezierPath path;
    path.moveTo(QPointF(x, y));
    path.lineTo(QPointF(x + w, y + h));
    return path;
}

CDDBezierPath CDDDrawer::PathCircle(double x, double y, double w, double h, double innerRatio) const
{
    CDDBezierPath path = CDDBezierPath::ovalInRect(QRectF(x, y, w, h));
    if (innerRatio != 0.0) {
        const double k = innerRatio == 1.0 ? 0.995 : innerRatio;
        path.setWindingRule(CDDBezierPath::EvenOddWindingRule);
        const QPointF centre(x + w / 2.0, y + h / 2.0);
        path.appendOval(QRectF(centre.x() - k * w / 2.0, centre.y() - k * h / 2.0, k * w, k * h));
    }
    return path;
}

CDDBezierPath CDDDrawer::PathRoundedRectangle(double x, double y, double w, double h,
                                              double cornerRatio) const
{
    const double r = std::min(w, h) * 0.5 * cornerRatio;
    CDDBezierPath path;
    path.moveTo(QPointF(x, y + h - r));
    path.appendArcFromPoint(QPointF(x, y), QPointF(x + r, y), r);
    path.appendArcFromPoint(QPointF(x + w, y), QPointF(x + w, y + r), r);
    path.appendArcFromPoint(QPointF(x + w, y + h), QPointF(x + w - r, y + h), r);
    path.appendArcFromPoint(QPointF(x, y + h), QPointF(x, y + h - r), r);
    path.closePath();
    return path;
}

CDDBezierPath CDDDrawer::PathTriangle(double x, double y, double w, double h, int direction,
                                      int rightAngled) const
{
    const double cx = x + w / 2.0;
    const double cy = y + h / 2.0;
    const double r = x + w;
    const double b = y + h;
    QPointF p1;
    QPointF p2;
    QPointF p3;
    const bool right = rightAngled != 0;
    switch (direction) {
    case 0:
        p1 = right ? QPointF(x, y) : QPointF(cx, y);
        p2 = QPointF(x, b);
        p3 = QPointF(r, b);
        break;
    case 1:
        p1 = right ? QPointF(r, y) : QPointF(cx, b);
        p2 = right ? QPointF(r, b) : QPointF(r, y);
        p3 = right ? QPointF(x, b) : QPointF(x, y);
        break;
    case 2:
        p1 = right ? QPointF(r, y) : QPointF(x, cy);
        p2 = right ? QPointF(x, b) : QPointF(r, b);
        p3 = right ? QPointF(x, y) : QPointF(r, y);
        break;
    case 3:
        p1 = right ? QPointF(x, y) : QPointF(r, cy);
        p2 = right ? QPointF(r, y) : QPointF(x, y);
        p3 = right ? QPointF(r, b) : QPointF(x, b);
        break;
    default:
        break; // all three at (0, 0)
    }
    return polygonPath({p1, p2, p3});
}

CDDBezierPath CDDDrawer::PathPolygon(double x, double y, double w, double h, double,
                                     int count) const
{
    count = clampCount(count);
    const QPointF centre(x + w / 2.0, y + h / 2.0);
    const double factor = stretchFactor(w, h);
    QPointF vertex(centre.x(), y);
    if (count % 2 == 0 && count > 4) {
        vertex = turned(vertex, kPi / count, centre); // a side, not a corner, faces y
    }
    CDDBezierPath path;
    path.moveTo(stretched(vertex, centre.x(), factor));
    for (int i = 1; i < count; ++i) {
        vertex = turned(vertex, 2.0 * kPi / count, centre);
        path.lineTo(stretched(vertex, centre.x(), factor));
    }
    path.closePath();
    return path;
}

CDDBezierPath CDDDrawer::PathStar(double x, double y, double w, double h, double innerRatio,
                                  int count) const
{
    count = clampCount(count);
    const QPointF centre(x + w / 2.0, y + h / 2.0);
    const double factor = stretchFactor(w, h);
    const double k = innerRatio == 0.0 ? 0.005 : innerRatio;
    QPointF outer(centre.x(), y);
    QPointF inner = turned(QPointF(centre.x(), centre.y() - k * h / 2.0), kPi / count, centre);
    CDDBezierPath path;
    path.moveTo(stretched(outer, centre.x(), factor));
    path.lineTo(stretched(inner, centre.x(), factor));
    for (int i = 1; i < count; ++i) {
        outer = turned(outer, 2.0 * kPi / count, centre);
        inner = turned(inner, 2.0 * kPi / count, centre);
        path.lineTo(stretched(outer, centre.x(), factor));
        path.lineTo(stretched(inner, centre.x(), factor));
    }
    path.closePath();
    return path;
}

CDDBezierPath CDDDrawer::PathCircleSector(double x, double y, double w, double h, double innerRatio,
                                          double parts) const
{
    if (!std::isfinite(parts) || !(parts > 0.0)) {
        parts = 1.0;
    }
    const double r = std::min(w, h);
    const QPointF m(x + r, y + r);
    double endAngle = 180.0;
    double turn = -kPi / 2.0;
    if (parts != 1.0) {
        endAngle = 270.0 - 360.0 / parts;
        turn = -2.0 * kPi / parts;
    }
    CDDBezierPath path;
    path.moveTo(QPointF(x + r, y));
    path.appendArc(m, r, 270.0, endAngle, true);
    if (innerRatio != 0.0) {
        const double k = innerRatio == 1.0 ? 0.995 : innerRatio;
        const double ri = k * r;
        QPointF p = turned(QPointF(x + r, y + r - ri), turn, m);
        p.setX(m.x() + (p.x() - m.x()) * stretchFactor(w, h));
        path.lineTo(p);
        path.appendArc(m, ri, endAngle, 270.0, false);
    } else {
        path.lineTo(m);
    }
    path.lineTo(QPointF(x + r, y));
    return path;
}

CDDBezierPath CDDDrawer::PathOctagon(double x, double y, double w, double h) const
{
    return polygonPath({{x + w / 4.0, y},
                        {x + 3.0 * w / 4.0, y},
                        {x + w, y + h / 4.0},
                        {x + w, y + 3.0 * h / 4.0},
                        {x + 3.0 * w / 4.0, y + h},
                        {x + w / 4.0, y + h},
                        {x, y + 3.0 * h / 4.0},
                        {x, y + h / 4.0}});
}

CDDBezierPath CDDDrawer::PathHexagon(double x, double y, double w, double h) const
{
    const double cy = y + h / 2.0;
    return polygonPath({{x + w / 4.0, y},
                        {x + 3.0 * w / 4.0, y},
                        {x + w, cy},
                        {x + 3.0 * w / 4.0, y + h},
                        {x + w / 4.0, y + h},
                        {x, cy}});
}

CDDBezierPath CDDDrawer::PathCross(double x, double y, double w, double h) const
{
    const double x1 = x + w / 4.0;
    const double x3 = x + 3.0 * w / 4.0;
    const double y1 = y + h / 4.0;
    const double y3 = y + 3.0 * h / 4.0;
    return polygonPath({{x1, y},
                        {x3, y},
                        {x3, y1},
                        {x + w, y1},
                        {x + w, y3},
                        {x3, y3},
                        {x3, y + h},
                        {x1, y + h},
                        {x1, y3},
                        {x, y3},
                        {x, y1},
                        {x1, y1}});
}

CDDBezierPath CDDDrawer::PathArrow(double x, double y, double w, double h) const
{
    const double x3 = x + 3.0 * w / 4.0;
    return polygonPath({{x, y + h / 4.0},
                        {x3, y + h / 4.0},
                        {x3, y},
                        {x + w, y + h / 2.0},
                        {x3, y + h},
                        {x3, y + 3.0 * h / 4.0},
                        {x, y + 3.0 * h / 4.0}});
}

CDDBezierPath CDDDrawer::PathTwoWayArrow(double x, double y, double w, double h) const
{
    const double x1 = x + w / 4.0;
    const double x3 = x + 3.0 * w / 4.0;
    const double cy = y + h / 2.0;
    return polygonPath({{x, cy},
                        {x1, y},
                        {x1, y + h / 4.0},
                        {x3, y + h / 4.0},
                        {x3, y},
                        {x + w, cy},
                        {x3, y + h},
                        {x3, y + 3.0 * h / 4.0},
                        {x1, y + 3.0 * h / 4.0},
                        {x1, y + h}});
}

CDDBezierPath CDDDrawer::PathTrapezoid(double x, double y, double w, double h, double ratio) const
{
    return polygonPath(
        {{x, y}, {x + w, y}, {x + w - ratio * w / 2.0, y + h}, {x + ratio * w / 2.0, y + h}});
}

CDDBezierPath CDDDrawer::PathMoon(double x, double y, double w, double h, double ratio) const
{
    CDDBezierPath path;
    path.appendArc(QPointF(h / 2.0, h / 2.0), h / 2.0, 90.0, 270.0, false);
    const double k = ratio == 1.0 ? 0.995 : ratio;
    if (k >= 0.1) {
        const double q = 1.0 - std::pow(1.0 - k, 3.0);
        const double radius = h / (2.0 * q);
        const double alpha = std::asin(std::clamp(q, -1.0, 1.0));
        const double alphaDegrees = alpha * 180.0 / kPi;
        path.appendArc(QPointF(h / 2.0 + radius * std::cos(alpha), h / 2.0), radius,
                       180.0 + alphaDegrees, 180.0 - alphaDegrees, true);
    }
    path.closePath();
    mapFromSquare(path, x, y, 2.0 * stretchFactor(w, h));
    return path;
}

CDDBezierPath CDDDrawer::PathCloud(double x, double y, double w, double h) const
{
    const QPointF c1(h / 2.0, h / 4.0);
    const QPointF c2(3.0 * h / 4.0, h / 4.0);
    const double r = h / 4.0;
    CDDBezierPath path;
    path.moveTo(turned(QPointF(h / 2.0, 0.0), -kPi / 3.0, c1));
    path.appendArc(c1, r, 210.0, 330.0, false);
    const double start = 270.0 - std::acos(-0.09375);
    path.appendArc(c2, r, start, 30.0, false);
    path.closePath();
    mapFromSquare(path, x, y, stretchFactor(w, h));
    return path;
}

CDDBezierPath CDDDrawer::PathCallout(double x, double y, double w, double h) const
{
    CDDBezierPath path;
    path.appendArc(QPointF(h / 2.0, h / 2.0), h / 2.0, 146.0, 125.0, false);
    const QPointF first = path.qpath().elementCount() > 0
                              ? QPointF(path.qpath().elementAt(0).x, path.qpath().elementAt(0).y)
                              : QPointF();
    path.lineTo(QPointF(0.0, h));
    path.lineTo(first);
    path.closePath();
    mapFromSquare(path, x, y, stretchFactor(w, h));
    return path;
}

CDDBezierPath CDDDrawer::PathWave(double x, double y, double w, double h) const
{
    const double cx = x + w / 2.0;
    CDDBezierPath path;
    path.moveTo(QPointF(x, y + 0.099 * h));
    path.curveTo(QPointF(x + w, y + 0.099 * h), QPointF(cx - 0.15 * w, y - 0.245 * h),
                 QPointF(cx + 0.15 * w, y + 0.44 * h));
    path.lineTo(QPointF(x + w, y + h - 0.099 * h));
    path.curveTo(QPointF(x, y + h - 0.099 * h), QPointF(cx + 0.15 * w, y + h + 0.245 * h),
                 QPointF(cx - 0.15 * w, y + h - 0.44 * h));
    path.lineTo(QPointF(x, y + 0.099 * h));
    path.closePath();
    return path;
}

CDDBezierPath CDDDrawer::PathArcWithPoints(double x, double y, double w, double h, double radius,
                                           int corner) const
{
    // The corner and the directions of its two edges into the rectangle.
    QPointF c(x, y);
    QPointF d1(1.0, 0.0);
    QPointF d2(0.0, 1.0);
    switch (corner) {
    case 1:
        c = QPointF(x, y + h);
        d1 = QPointF(0.0, -1.0);
        d2 = QPointF(1.0, 0.0);
        break;
    case 2:
        c = QPointF(x + w, y + h);
        d1 = QPointF(-1.0, 0.0);
        d2 = QPointF(0.0, -1.0);
        break;
    case 3:
        c = QPointF(x + w, y);
        d1 = QPointF(0.0, 1.0);
        d2 = QPointF(-1.0, 0.0);
        break;
    default:
        break;
    }
    CDDBezierPath path;
    path.moveTo(c);
    path.lineTo(c + radius * d1);
    path.appendArcFromPoint(c, c + radius * d2, radius);
    path.lineTo(c);
    path.closePath();
    return path;
}

CDDBezierPath CDDDrawer::PathArcWithCentre(double cx, double cy, double w, double h, double radius,
                                           bool left, bool clockwise, const QRectF &rect) const
{
    const ChordArc arc = chordArc(w, h, radius, left);
    const double a0 = clockwise ? arc.middle + arc.halfSpan : arc.middle - arc.halfSpan;
    const double a1 = clockwise ? arc.middle - arc.halfSpan : arc.middle + arc.halfSpan;
    CDDBezierPath path;
    path.appendArc(QPointF(cx, cy), arc.radius, a0, a1, clockwise);
    // Back through the edges of the rectangle on the side away from the arc.
    const QPointF end = path.currentPoint();
    const double farX = left ? rect.x() + rect.width() : rect.x();
    const QPointF first(path.qpath().elementAt(0).x, path.qpath().elementAt(0).y);
    path.lineTo(QPointF(farX, end.y()));
    path.lineTo(QPointF(farX, first.y()));
    path.closePath();
    return path;
}

CDDBezierPath CDDDrawer::PathJustArcWithCentre(double cx, double cy, double w, double h,
                                               double radius, bool left, bool clockwise) const
{
    const ChordArc arc = chordArc(w, h, radius, left);
    const double a0 = clockwise ? arc.middle + arc.halfSpan : arc.middle - arc.halfSpan;
    const double a1 = clockwise ? arc.middle - arc.halfSpan : arc.middle + arc.halfSpan;
    CDDBezierPath path;
    path.appendArc(QPointF(cx, cy), arc.radius, a0, a1, clockwise);
    path.closePath();
    return path;
}

bool CDDDrawer::IsPointInPath(CDDBezierPath *path, double px, double py, double x, double y,
                              double w, double h, bool flipX, bool flipY) const
{
    if (!path) {
        return false;
    }
    if (flipX || flipY) {
        path->transform(figureTransform(x, y, w, h, 0.0, flipX, flipY));
    }
    return path->containsPoint(QPointF(px, py));
}

} // namespace lw

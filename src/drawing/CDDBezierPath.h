#pragma once
// CDDBezierPath: an outline (QPainterPath) together with the stroking attributes that travel
// with it: line width, dash pattern and phase, miter limit and winding rule. The figure paths
// of the drawing context are made of it, a `CDDPen` is applied to it, and the context strokes
// and fills it. Coordinates are points; every coordinate handed in is rounded to single
// precision first, as the stored designs' paths always were.
//
// Defaults: line width 1, no dashes, miter limit 10, flat caps, mitred joins, non-zero winding.
// Arcs take angles in degrees measured from +x towards +y; "clockwise" means decreasing angles.
// A plain value: copies are independent.

#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

class QTransform;

namespace lw {

class CDDPen;

class CDDBezierPath
{
public:
    enum WindingRule { NonZeroWindingRule = 0, EvenOddWindingRule = 1 };

    CDDBezierPath() = default;

    static CDDBezierPath rect(const QRectF &r);
    static CDDBezierPath ovalInRect(const QRectF &r);

    // Building ---------------------------------------------------------------------------------

    void moveTo(const QPointF &p);
    // Without a current point a line starts the path at its end point.
    void lineTo(const QPointF &p);
    void curveTo(const QPointF &end, const QPointF &control1, const QPointF &control2);
    void closePath();
    void appendRect(const QRectF &r);
    // A closed ellipse starting at its rightmost point.
    void appendOval(const QRectF &r);
    // An arc about `centre`; on a path with a current point a straight line leads to the arc's
    // start first. Increasing angles sweep (end - start) modulo 360 (a whole turn stays whole),
    // decreasing ones the same the other way round.
    void appendArc(const QPointF &centre, double radius, double startDegrees, double endDegrees,
                   bool clockwise);
    // The rounded corner at `corner` between the line from the current point to it and the line
    // from it to `towards`: a line to the first tangent point, then the arc of `radius` to the
    // second. A zero radius, collinear points or no current point give a line to `corner`.
    void appendArcFromPoint(const QPointF &corner, const QPointF &towards, double radius);
    void appendPath(const CDDBezierPath &other);
    // Transforms the outline in place (the stroking attributes are kept).
    void transform(const QTransform &t);

    // Queries ----------------------------------------------------------------------------------

    bool isEmpty() const { return !m_started; }
    bool hasCurrentPoint() const { return !isEmpty(); }
    QPointF currentPoint() const { return m_path.currentPosition(); }
    QRectF bounds() const { return m_path.boundingRect(); }
    // Whether the point lies inside under the winding rule (open subpaths count as closed).
    bool containsPoint(const QPointF &p) const;
    // The outline with the winding rule as its fill rule.
    const QPainterPath &qpath() const { return m_path; }

    // Stroking attributes ------------------------------------------------------------------------

    WindingRule windingRule() const { return m_windingRule; }
    void setWindingRule(WindingRule rule);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    // Dashes and gaps in points; empty for a solid line.
    const QList<qreal> &lineDash() const { return m_dash; }
    double lineDashPhase() const { return m_dashPhase; }
    void setLineDash(const QList<qreal> &pattern, double phase);
    double miterLimit() const { return m_miterLimit; }
    void setMiterLimit(double limit) { m_miterLimit = limit; }
    Qt::PenCapStyle lineCapStyle() const { return m_cap; }
    void setLineCapStyle(Qt::PenCapStyle cap) { m_cap = cap; }
    // Gives the path the pen's width and dash pattern (phase 0).
    void applyPen(const CDDPen &pen);
    // A QPen of the path's attributes in the colour (Qt measures dashes in pen widths).
    QPen qpen(const QColor &color) const;

private:
    // Marks the path as begun and keeps the outline's fill rule in step with the winding rule.
    void begun();

    QPainterPath m_path;
    bool m_started = false;
    WindingRule m_windingRule = NonZeroWindingRule;
    double m_lineWidth = 1.0;
    QList<qreal> m_dash;
    double m_dashPhase = 0.0;
    double m_miterLimit = 10.0;
    Qt::PenCapStyle m_cap = Qt::FlatCap;
};

} // namespace lw

// The path value: arcs with their sweep rules, the tangent arc that rounds a corner, and the
// stroking attributes a pen gives it.
#include "CDDBezierPath.h"
#include "CDDPen.h"
#include "DrawingTestSupport.h"

#include <QPolygonF>

#include <gtest/gtest.h>

#include <cmath>

using lw::CDDBezierPath;

namespace {

// Checks the path class by looking at the QPainterPath it builds rather than at rendered pixels.
// The arc tests flatten that path to polygons and feed the points to two helpers, one summing the
// signed turn about a centre, the other measuring the distance from the circle. Where the shape of
// the result matters, tests also read element types and coordinates directly. Angles are in
// degrees and grow from +x towards +y, and tolerances leave room for flattening and for
// single-precision coordinates.
constexpr double kPiBezierPath = 3.141592653589793;

// Total angle (degrees) the flattened path turns about `centre`, signed (+ towards +y).
double sweptAngle(const CDDBezierPath &path, const QPointF &centre)
{
    // Summing the small signed turns, instead of comparing the end angles, keeps 360 distinct from
    // 0 and 339 from -21. atan2(cross, dot) gives the signed angle of one segment, so a segment
    // must turn by less than half a circle and no point may lie on the centre.
    double total = 0.0;
    for (const QPolygonF &poly : path.qpath().toSubpathPolygons()) {
        for (int i = 1; i < poly.size(); ++i) {
            const QPointF a = poly[i - 1] - centre;
            const QPointF b = poly[i] - centre;
            total += std::atan2(a.x() * b.y() - a.y() * b.x(), a.x() * b.x() + a.y() * b.y());
        }
    }
    return total * 180.0 / kPiBezierPath;
}

// Largest distance of the flattened path's points from the circle.
double offCircle(const CDDBezierPath &path, const QPointF &centre, double radius)
{
    // Only the polygon's vertices are measured, since the chords between them dip inside the
    // circle. A path without points gives 0.
    double worst = 0.0;
    for (const QPolygonF &poly : path.qpath().toSubpathPolygons()) {
        for (const QPointF &p : poly) {
            worst = std::max(
                worst, std::fabs(std::hypot(p.x() - centre.x(), p.y() - centre.y()) - radius));
        }
    }
    return worst;
}

} // namespace

TEST(BezierPathTest, ArcSweepsFollowTheDirectionAndWrapAround)
{
    struct Case {
        double start;
        double end;
        bool clockwise;
        double sweep;
    };
    // A sweep whose sign disagrees with the direction is shifted by a turn: 146 to 125 is -21, and
    // with clockwise false becomes -21 + 360 = 339. 270 to -450 is -720, which must come out as
    // one full turn, -360, and not as 0.
    const Case cases[] = {
        {270, 180, true, -90},  // the quarter sector of a circle sector
        {146, 125, false, 339}, // the callout: nearly the whole circle
        {90, 270, false, 180},  // the moon's half circle
        {268.3353, 30, false, 121.6647},
        {0, 360, false, 360},    // a whole turn stays whole
        {270, -450, true, -360}, // more than a turn wraps
        {10, 10, false, 0},
    };
    for (const Case &c : cases) {
        CDDBezierPath path;
        path.appendArc(QPointF(50, 50), 20, c.start, c.end, c.clockwise);
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.end);
        EXPECT_NEAR(sweptAngle(path, QPointF(50, 50)), c.sweep, 0.01);
        EXPECT_LT(offCircle(path, QPointF(50, 50), 20), 0.01);
        // Even the 10 to 10 case needs this element: an arc with no sweep still puts its start
        // point on the path.
        const QPointF first(path.qpath().elementAt(0).x, path.qpath().elementAt(0).y);
        EXPECT_NEAR(first.x(), 50 + 20 * std::cos(c.start * kPiBezierPath / 180), 1e-4);
        EXPECT_NEAR(first.y(), 50 + 20 * std::sin(c.start * kPiBezierPath / 180), 1e-4);
    }
}

TEST(BezierPathTest, AnArcOnAnOpenPathStartsWithALine)
{
    CDDBezierPath path;
    path.moveTo(QPointF(0, 0));
    path.appendArc(QPointF(50, 50), 10, 0, 90, false);
    // Stops the test before elementAt(1) could read past the end.
    ASSERT_GE(path.qpath().elementCount(), 3);
    EXPECT_EQ(path.qpath().elementAt(1).type, QPainterPath::LineToElement);
    EXPECT_NEAR(path.qpath().elementAt(1).x, 60, 1e-5);
    EXPECT_NEAR(path.qpath().elementAt(1).y, 50, 1e-5);
    // 90 degrees lies towards +y, so the arc ends at (50, 50 + 10).
    EXPECT_NEAR(path.currentPoint().x(), 50, 1e-5);
    EXPECT_NEAR(path.currentPoint().y(), 60, 1e-5);
}

TEST(BezierPathTest, TangentArcRoundsACorner)
{
    struct Case {
        QPointF from;
        QPointF corner;
        QPointF towards;
        double radius;
        QPointF tangent1;
        QPointF tangent2;
        QPointF centre;
        double sweep;
    };
    const double r3 = std::sqrt(3.0);
    const Case cases[] = {
        // A right angle, both ways round.
        {{0, 10}, {0, 0}, {10, 0}, 5, {0, 5}, {5, 0}, {5, 5}, 90},
        {{10, 0}, {0, 0}, {0, 10}, 5, {5, 0}, {0, 5}, {5, 5}, -90},
        // The towards point only gives the direction.
        {{0, 100}, {0, 0}, {1, 0}, 5, {0, 5}, {5, 0}, {5, 5}, 90},
        // A corner of 120 degrees: the tangent points lie r / tan(60 deg) from it.
        {{-10, 0}, {0, 0}, {5, 5 * r3}, r3, {-1, 0}, {0.5, 0.5 * r3}, {-1, r3}, 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.towards.x() << "," << c.towards.y());
        CDDBezierPath path;
        path.moveTo(c.from);
        path.appendArcFromPoint(c.corner, c.towards, c.radius);
        const QPainterPath &q = path.qpath();
        // One move, one line and at least one curve, which QPainterPath stores as three elements.
        ASSERT_GE(q.elementCount(), 5);
        EXPECT_EQ(q.elementAt(1).type, QPainterPath::LineToElement);
        EXPECT_NEAR(q.elementAt(1).x, c.tangent1.x(), 1e-5);
        EXPECT_NEAR(q.elementAt(1).y, c.tangent1.y(), 1e-5);
        EXPECT_NEAR(path.currentPoint().x(), c.tangent2.x(), 1e-5);
        EXPECT_NEAR(path.currentPoint().y(), c.tangent2.y(), 1e-5);
        // Everything after the start point lies on the circle.
        const QPolygonF poly = q.toSubpathPolygons().front();
        for (int i = 1; i < poly.size(); ++i) {
            EXPECT_NEAR(std::hypot(poly[i].x() - c.centre.x(), poly[i].y() - c.centre.y()),
                        c.radius, 0.01);
        }
        // The arc is rebuilt without its leading line, because that line turns about the centre
        // too: in the first case (0,10) to (0,5) would add 45 degrees to the expected 90.
        CDDBezierPath arc;
        arc.moveTo(c.tangent1);
        // Curves start at element 2 and take three elements: first control, second control, end
        // point. curveTo wants the end point first, hence the order i + 2, i, i + 1.
        for (int i = 2; i < q.elementCount(); i += 3) {
            arc.curveTo(QPointF(q.elementAt(i + 2).x, q.elementAt(i + 2).y),
                        QPointF(q.elementAt(i).x, q.elementAt(i).y),
                        QPointF(q.elementAt(i + 1).x, q.elementAt(i + 1).y));
        }
        EXPECT_NEAR(sweptAngle(arc, c.centre), c.sweep, 0.5);
    }
}

TEST(BezierPathTest, DegenerateTangentArcsDrawALineToTheCorner)
{
    struct Case {
        const char *name;
        bool start;
        QPointF from;
        QPointF towards;
        double radius;
    };
    // None of these has a usable tangent circle. With the tangent points at r / tan(half the
    // corner angle), going straight on puts them on the corner itself, and turning back puts them
    // infinitely far away.
    const Case cases[] = {
        {"zero radius", true, {0, 10}, {10, 0}, 0},
        {"collinear, straight on", true, {0, 10}, {0, -10}, 5},
        {"collinear, turning back", true, {0, 10}, {0, 20}, 5},
        {"towards the corner itself", true, {0, 10}, {0, 0}, 5},
        {"no current point", false, {}, {10, 0}, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CDDBezierPath path;
        // Without the move the path is still empty, and `from` goes unused.
        if (c.start) {
            path.moveTo(c.from);
        }
        path.appendArcFromPoint(QPointF(0, 0), c.towards, c.radius);
        EXPECT_EQ(path.currentPoint(), QPointF(0, 0));
        for (int e = 0; e < path.qpath().elementCount(); ++e) {
            EXPECT_NE(path.qpath().elementAt(e).type, QPainterPath::CurveToElement);
        }
    }
}

TEST(BezierPathTest, CoordinatesAreSinglePrecisionAndNonFiniteOnesAreDropped)
{
    CDDBezierPath path;
    path.moveTo(QPointF(0.1, 1.0 / 3.0));
    // 0.1f widened to double differs from 0.1, so exact equality proves the narrowing.
    EXPECT_EQ(path.qpath().elementAt(0).x, static_cast<double>(0.1f));
    EXPECT_EQ(path.qpath().elementAt(0).y, static_cast<double>(1.0f / 3.0f));
    path.lineTo(QPointF(std::nan(""), 1));
    path.lineTo(QPointF(INFINITY, 1));
    // One bad coordinate drops the whole point although y is finite, leaving just the initial
    // move.
    EXPECT_EQ(path.qpath().elementCount(), 1);
}

TEST(BezierPathTest, PenAndWindingRule)
{
    CDDBezierPath path = CDDBezierPath::rect(QRectF(0, 0, 10, 10));
    EXPECT_EQ(path.windingRule(), CDDBezierPath::NonZeroWindingRule);
    EXPECT_EQ(path.qpath().fillRule(), Qt::WindingFill);
    EXPECT_DOUBLE_EQ(path.lineWidth(), 1.0);

    path.applyPen(lw::CDDPen(2.0, 1)); // dashes 4 and 2 widths
    EXPECT_DOUBLE_EQ(path.lineWidth(), 2.0);
    ASSERT_EQ(path.lineDash().size(), 2);
    // Path dashes are lengths, not multiples of the width: 4 * 2.0 = 8 and 2 * 2.0 = 4. qpen has
    // to divide by the width again.
    EXPECT_DOUBLE_EQ(path.lineDash()[0], 8.0);
    EXPECT_DOUBLE_EQ(path.lineDash()[1], 4.0);
    const QPen pen = path.qpen(Qt::red);
    EXPECT_DOUBLE_EQ(pen.widthF(), 2.0);
    ASSERT_EQ(pen.dashPattern().size(), 2);
    EXPECT_DOUBLE_EQ(pen.dashPattern()[0], 4.0); // Qt counts in pen widths
    EXPECT_DOUBLE_EQ(pen.dashPattern()[1], 2.0);

    // Reuses the dashed path on purpose, so a solid pen must clear the earlier pattern.
    path.applyPen(lw::CDDPen(2.0, 0));
    EXPECT_TRUE(path.lineDash().isEmpty());
    EXPECT_EQ(path.qpen(Qt::red).style(), Qt::SolidLine);

    path.setWindingRule(CDDBezierPath::EvenOddWindingRule);
    // The 0 to 10 rectangle is still in the path. (5,5) lies in both rectangles, an even count and
    // so outside, while (1,1) lies only in the outer one.
    path.appendRect(QRectF(2, 2, 6, 6));
    EXPECT_FALSE(path.containsPoint(QPointF(5, 5)));
    EXPECT_TRUE(path.containsPoint(QPointF(1, 1)));
}

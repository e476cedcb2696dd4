// The drawing context itself: construction, snapping to device pixels, the figure paths of the
// basic shapes (vertex tables) and their hit test.
#include "CDDDrawer.h"
#include "DrawingTestSupport.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <cmath>

using drawingtest::vertices;
using lw::CDDBezierPath;
using lw::CDDDrawer;

namespace {

constexpr double kPiDrawer = 3.141592653589793;

void expectVertices(const CDDBezierPath &path, const std::vector<QPointF> &expected,
                    double tolerance = 1e-4)
{
    const std::vector<QPointF> got = vertices(path);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].x(), expected[i].x(), tolerance);
        EXPECT_NEAR(got[i].y(), expected[i].y(), tolerance);
    }
}

bool endsClosed(const CDDBezierPath &path)
{
    // Qt closes a subpath by repeating its first point as a line.
    const QPainterPath &q = path.qpath();
    const int n = q.elementCount();
    return n > 1 && q.elementAt(n - 1).type == QPainterPath::LineToElement &&
           QPointF(q.elementAt(n - 1)) == QPointF(q.elementAt(0));
}

// Collects warnings while alive.
class WarningCatcher
{
public:
    WarningCatcher() { s_messages.clear(), m_previous = qInstallMessageHandler(&handler); }
    ~WarningCatcher() { qInstallMessageHandler(m_previous); }
    static QStringList messages() { return s_messages; }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg)
    {
        s_messages << msg;
    }
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST(DrawerTest, ConstructionSetsTheScaleAndOnlyTheScreenFlag)
{
    for (bool screen : {false, true}) {
        const CDDDrawer d(screen);
        EXPECT_EQ(d.mdScale, 1.0);
        EXPECT_EQ(d.mbScreenDrawing, screen);
        EXPECT_FALSE(d.mbShadowImage);
        EXPECT_FALSE(d.mbMergeRendering);
        EXPECT_FALSE(d.mbPasteboardImage);
        EXPECT_FALSE(d.mbGlyphOutlines);
        EXPECT_FALSE(d.mbExport);
        EXPECT_EQ(d.mParagraphStyle.alignment, lw::ParagraphStyle::Left);
        EXPECT_EQ(d.mParagraphStyle.lineBreakMode, lw::ParagraphStyle::TruncatingTail);
        EXPECT_EQ(d.painter(), nullptr);
    }
}

TEST(DrawerTest, WithoutAPainterNothingIsDrawnAndNothingFails)
{
    const CDDDrawer d(true);
    const lw::CDDColor red(1, 0, 0, 1);
    const lw::CDDPen pen;
    d.StrokeAndFillFigure(d.PathRect(0, 0, 10, 10), 0, 0, 10, 10, 0, &red, &pen, &red, false,
                          false);
    d.StrokeRect(0, 0, 10, 10, &red, &pen);
    d.DrawGuideLine(0, 0, 10, 10);
    d.DrawDot(0, 0, 4, 4);
    d.DrawHintBox(0, 0, QStringLiteral("hint"));
    d.DrawLoadingText(0, 0, 100, 100);
    SUCCEED();
}

TEST(DrawerTest, FocusScopeSwitchesThePainterAndBack)
{
    QImage a(4, 4, QImage::Format_ARGB32);
    QImage b(4, 4, QImage::Format_ARGB32);
    QPainter pa(&a);
    QPainter pb(&b);
    const CDDDrawer d(&pa, false);
    {
        const CDDDrawer::FocusScope scope(&d, &pb);
        EXPECT_EQ(d.painter(), &pb);
    }
    EXPECT_EQ(d.painter(), &pa);
}

TEST(DrawerTest, SnapRectRoundsToDevicePixels)
{
    struct Case {
        double scale;
        double x, y, w, h;
        double sx, sy, sw, sh;
    };
    const Case cases[] = {
        {1, 2.5, 2.4, 10, 10, 3, 2, 10, 10},
        {1, 2.4, 2.6, 10.3, 10.6, 2, 3, 10, 11}, // the far edge is whole too
        {2, 0.3, 0.2, 1, 1, 0.5, 0.5, 1.5, 1.5},
        {2, 10.3, 10.3, 20, 20, 10.5, 10.5, 20.5, 20.5},
        {0.5, 3, 1, 5, 5, 2, 0, 4, 4},
        {1, -2.6, -0.5, 1, 1, -3, 0, 1, 1},
    };
    const CDDDrawer d(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << ": " << c.x << ", " << c.y);
        CDDDrawer s(false);
        s.mdScale = c.scale;
        double x = c.x, y = c.y, w = c.w, h = c.h;
        s.SnapRect(&x, &y, &w, &h);
        EXPECT_DOUBLE_EQ(x, c.sx);
        EXPECT_DOUBLE_EQ(y, c.sy);
        EXPECT_DOUBLE_EQ(w, c.sw);
        EXPECT_DOUBLE_EQ(h, c.sh);
        float fx = c.x, fy = c.y, fw = c.w, fh = c.h;
        s.SnapRect(&fx, &fy, &fw, &fh);
        EXPECT_FLOAT_EQ(fx, c.sx);
        EXPECT_FLOAT_EQ(fw, c.sw);
    }
    // Null pointers skip their step; a width without x is left alone.
    double w = 10.3;
    double y = 2.5;
    d.SnapRect(nullptr, &y, &w, nullptr);
    EXPECT_EQ(w, 10.3);
    EXPECT_EQ(y, 3.0);
    d.SnapRect(static_cast<double *>(nullptr), nullptr, nullptr, nullptr);
}

TEST(DrawerTest, LinePositionsAndWidthsAlignToPixels)
{
    struct Case {
        double scale;
        float position, width;
        float alignedPosition, alignedWidth;
    };
    const Case cases[] = {
        {1, 10.2f, 1, 11, 1},       // odd width: another half pixel
        {1, 10.2f, 2, 10.5f, 2},    // even width
        {1, 10.2f, 2.4f, 10.5f, 2}, // rounded to whole pixels above 1
        {1, 10.7f, 0.5f, 11, 0.5f}, // below one pixel: not rounded, half more
        {2, 10.2f, 1, 10.25f, 1},   // 2 device pixels
        {2, 10.2f, -1.5f, 10.5f, 1.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.position << " " << c.width);
        CDDDrawer d(false);
        d.mdScale = c.scale;
        float p = c.position;
        float w = c.width;
        d.adjustPositionAndWidth(p, w);
        EXPECT_FLOAT_EQ(p, c.alignedPosition);
        EXPECT_FLOAT_EQ(w, c.alignedWidth);
    }
}

TEST(DrawerTest, AxisLinesOfAnUnknownAxisAreLoggedAndNotDrawn)
{
    const QImage image = drawingtest::render(20, 20, 1, [](CDDDrawer &d) {
        const WarningCatcher catcher;
        d.peAxisLine(2, 0, 1, 0, 20, 1, 0, 10, 1, Qt::black);
        EXPECT_TRUE(
            catcher.messages().contains(QStringLiteral("2 is unhandled value of type axis")));
    });
    EXPECT_TRUE(drawingtest::inkBounds(image).isEmpty());
    // The rectangle outline: four pixel-aligned lines around the rectangle.
    const QImage frame = drawingtest::render(
        30, 30, 1, [](CDDDrawer &d) { d.peStrokRect(QRectF(5, 5, 20, 10), 2, Qt::black); });
    const QRect ink = drawingtest::inkBounds(frame);
    EXPECT_NEAR(ink.left(), 4.5, 1);
    EXPECT_NEAR(ink.right(), 25.5, 1);
    EXPECT_NEAR(ink.top(), 4.5, 1);
    EXPECT_NEAR(ink.bottom(), 15.5, 1);
    EXPECT_TRUE(drawingtest::near(drawingtest::pixel(frame, 15, 10), Qt::white));
}

TEST(DrawerTest, FixedPolygonsFollowTheirVertexTables)
{
    const CDDDrawer d(false);
    const double x = 10, y = 20, w = 80, h = 40;
    struct Case {
        const char *name;
        CDDBezierPath path;
        std::vector<QPointF> expected;
    };
    const std::vector<Case> cases = {
        {"rect", d.PathRect(x, y, w, h), {{10, 20}, {90, 20}, {90, 60}, {10, 60}, {10, 20}}},
        {"octagon",
         d.PathOctagon(x, y, w, h),
         {{30, 20},
          {70, 20},
          {90, 30},
          {90, 50},
          {70, 60},
          {30, 60},
          {10, 50},
          {10, 30},
          {30, 20}}},
        {"hexagon",
         d.PathHexagon(x, y, w, h),
         {{30, 20}, {70, 20}, {90, 40}, {70, 60}, {30, 60}, {10, 40}, {30, 20}}},
        {"cross",
         d.PathCross(x, y, w, h),
         {{30, 20},
          {70, 20},
          {70, 30},
          {90, 30},
          {90, 50},
          {70, 50},
          {70, 60},
          {30, 60},
          {30, 50},
          {10, 50},
          {10, 30},
          {30, 30},
          {30, 20}}},
        {"arrow",
         d.PathArrow(x, y, w, h),
         {{10, 30}, {70, 30}, {70, 20}, {90, 40}, {70, 60}, {70, 50}, {10, 50}, {10, 30}}},
        {"two-way arrow",
         d.PathTwoWayArrow(x, y, w, h),
         {{10, 40},
          {30, 20},
          {30, 30},
          {70, 30},
          {70, 20},
          {90, 40},
          {70, 60},
          {70, 50},
          {30, 50},
          {30, 60},
          {10, 40}}},
        {"trapezoid 0.5",
         d.PathTrapezoid(x, y, w, h, 0.5),
         {{10, 20}, {90, 20}, {70, 60}, {30, 60}, {10, 20}}},
        {"line", d.PathLine(x, y, w, h), {{10, 20}, {90, 60}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectVertices(c.path, c.expected);
    }
    EXPECT_FALSE(endsClosed(d.PathLine(x, y, w, h)));
    EXPECT_TRUE(endsClosed(d.PathOctagon(x, y, w, h)));
}

TEST(DrawerTest, TrianglesByDirectionAndKind)
{
    const CDDDrawer d(false);
    const double x = 0, y = 0, w = 40, h = 20;
    struct Case {
        int direction;
        int right;
        QPointF p1, p2, p3;
    };
    const Case cases[] = {
        {0, 0, {20, 0}, {0, 20}, {40, 20}}, {0, 1, {0, 0}, {0, 20}, {40, 20}},
        {1, 0, {20, 20}, {40, 0}, {0, 0}},  {1, 1, {40, 0}, {40, 20}, {0, 20}},
        {2, 0, {0, 10}, {40, 20}, {40, 0}}, {2, 1, {40, 0}, {0, 20}, {0, 0}},
        {3, 0, {40, 10}, {0, 0}, {0, 20}},  {3, 7, {0, 0}, {40, 0}, {40, 20}},
        {4, 0, {0, 0}, {0, 0}, {0, 0}},     {-1, 1, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << "/" << c.right);
        const CDDBezierPath path = d.PathTriangle(x, y, w, h, c.direction, c.right);
        if (c.direction < 0 || c.direction > 3) {
            for (const QPointF &v : vertices(path)) {
                EXPECT_EQ(v, QPointF(0, 0)); // degenerate (Qt drops the zero-length lines)
            }
            continue;
        }
        expectVertices(path, {c.p1, c.p2, c.p3, c.p1});
    }
}

TEST(DrawerTest, RegularPolygonsFaceTheTopEdgeWithACornerOrASide)
{
    const CDDDrawer d(false);
    const double x = 0, y = 0, w = 100, h = 100;
    // 6 corners: a side parallel to x at y + h/2 - (h/2) cos(pi/6).
    auto six = vertices(d.PathPolygon(x, y, w, h, 0.3, 6));
    ASSERT_EQ(six.size(), 7u); // six vertices and the closing point
    const double top = 50 - 50 * std::cos(kPiDrawer / 6);
    EXPECT_NEAR(six[0].y(), top, 1e-4);
    EXPECT_NEAR(six[5].y(), top, 1e-4);
    for (int count : {4, 5, 3}) {
        SCOPED_TRACE(count);
        auto v = vertices(d.PathPolygon(x, y, w, h, 0, count));
        ASSERT_EQ(v.size(), static_cast<std::size_t>(count + 1));
        EXPECT_NEAR(v[0].x(), 50, 1e-4);
        EXPECT_NEAR(v[0].y(), 0, 1e-4);
        for (int i = 0; i < count; ++i) {
            EXPECT_NEAR(std::hypot(v[i].x() - 50, v[i].y() - 50), 50, 1e-3);
        }
    }
    // Stretched to the width: a square polygon in a 200 x 100 rectangle reaches x = 0 and 200.
    auto wide = vertices(d.PathPolygon(0, 0, 200, 100, 0, 4));
    EXPECT_NEAR(wide[1].x(), 200, 1e-3); // turned counter-clockwise with y up: +x side second
    EXPECT_NEAR(wide[3].x(), 0, 1e-3);
}

TEST(DrawerTest, StarsAlternateOuterAndInnerVertices)
{
    const CDDDrawer d(false);
    auto star = vertices(d.PathStar(0, 0, 100, 100, 0.5, 5));
    ASSERT_EQ(star.size(), 11u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(std::hypot(star[i].x() - 50, star[i].y() - 50), i % 2 == 0 ? 50 : 25, 1e-3);
    }
    EXPECT_NEAR(star[0].x(), 50, 1e-5);
    EXPECT_NEAR(star[0].y(), 0, 1e-5);
    // Ratio 0 uses an inner radius of 0.005 h/2.
    auto spiky = vertices(d.PathStar(0, 0, 100, 100, 0, 4));
    EXPECT_NEAR(std::hypot(spiky[1].x() - 50, spiky[1].y() - 50), 0.25, 1e-4);
}

TEST(DrawerTest, CirclesAndRings)
{
    const CDDDrawer d(false);
    const CDDBezierPath plain = d.PathCircle(0, 0, 100, 50, 0);
    EXPECT_EQ(plain.windingRule(), CDDBezierPath::NonZeroWindingRule);
    EXPECT_EQ(plain.qpath().toSubpathPolygons().size(), 1);
    EXPECT_TRUE(plain.containsPoint(QPointF(50, 25)));
    EXPECT_FALSE(plain.containsPoint(QPointF(2, 2)));

    const CDDBezierPath ring = d.PathCircle(0, 0, 100, 50, 1);
    EXPECT_EQ(ring.windingRule(), CDDBezierPath::EvenOddWindingRule);
    const auto polys = ring.qpath().toSubpathPolygons();
    ASSERT_EQ(polys.size(), 2);
    EXPECT_NEAR(polys[1].boundingRect().width(), 99.5, 1e-3);
    EXPECT_NEAR(polys[1].boundingRect().height(), 49.75, 1e-3);
    EXPECT_FALSE(ring.containsPoint(QPointF(50, 25)));
    EXPECT_TRUE(ring.containsPoint(QPointF(99.9, 25))); // ratio 1 keeps a thin ring
    const CDDBezierPath half = d.PathCircle(0, 0, 100, 50, 0.5);
    EXPECT_TRUE(half.containsPoint(QPointF(10, 25)));
    EXPECT_FALSE(half.containsPoint(QPointF(50, 25)));
}

TEST(DrawerTest, RoundedRectanglesStartOnTheLeftSide)
{
    const CDDDrawer d(false);
    const CDDBezierPath path = d.PathRoundedRectangle(0, 0, 100, 40, 0.5); // radius 10
    const QPainterPath &q = path.qpath();
    EXPECT_NEAR(q.elementAt(0).x, 0, 1e-6);
    EXPECT_NEAR(q.elementAt(0).y, 30, 1e-6);
    EXPECT_NEAR(path.bounds().width(), 100, 1e-3);
    EXPECT_NEAR(path.bounds().height(), 40, 1e-3);
    EXPECT_FALSE(path.containsPoint(QPointF(1, 1)));    // cut corner
    EXPECT_TRUE(path.containsPoint(QPointF(3.5, 3.5))); // inside the corner's arc
    EXPECT_TRUE(path.containsPoint(QPointF(50, 1)));
    const CDDBezierPath square = d.PathRoundedRectangle(0, 0, 100, 40, 0);
    EXPECT_TRUE(square.containsPoint(QPointF(0.5, 0.5)));
}

TEST(DrawerTest, CircleSectors)
{
    const CDDDrawer d(false);
    struct Case {
        double ratio;
        double parts;
        QRectF bounds;
    };
    const Case cases[] = {
        {0, 4, {0, 0, 50, 50}},  // the quarter disc filling the square (x, y, r, r)
        {0, 1, {0, 0, 50, 50}},  // parts 1: the same quarter sector
        {0, 2, {0, 0, 50, 100}}, // a half disc twice as tall as that square
        {0, 0, {0, 0, 50, 50}},  // parts that are not positive count as 1
        {0, std::nan(""), {0, 0, 50, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.parts);
        const CDDBezierPath path = d.PathCircleSector(0, 0, 80, 50, c.ratio, c.parts);
        const QRectF b = path.bounds();
        EXPECT_NEAR(b.x(), c.bounds.x(), 1e-3);
        EXPECT_NEAR(b.y(), c.bounds.y(), 1e-3);
        EXPECT_NEAR(b.width(), c.bounds.width(), 1e-3);
        EXPECT_NEAR(b.height(), c.bounds.height(), 1e-3);
        // It ends where it began, without a close element.
        const QPainterPath &q = path.qpath();
        EXPECT_EQ(QPointF(q.elementAt(q.elementCount() - 1)), QPointF(50, 0));
        EXPECT_EQ(QPointF(q.elementAt(0)), QPointF(50, 0));
    }
    // A ring sector leaves out the centre.
    const CDDBezierPath ring = d.PathCircleSector(0, 0, 50, 50, 0.5, 4);
    EXPECT_FALSE(ring.containsPoint(QPointF(45, 45)));
    EXPECT_TRUE(ring.containsPoint(QPointF(12, 30)));
}

TEST(DrawerTest, MoonsCloudsCalloutsAndWaves)
{
    const CDDDrawer d(false);
    const CDDBezierPath halfMoon = d.PathMoon(10, 10, 60, 40, 0.05);
    EXPECT_NEAR(halfMoon.bounds().x(), 10, 1e-3);
    EXPECT_NEAR(halfMoon.bounds().width(), 60, 1e-3);
    EXPECT_NEAR(halfMoon.bounds().height(), 40, 1e-3);
    EXPECT_TRUE(halfMoon.containsPoint(QPointF(60, 30)));
    // Ratio 1: a crescent of nearly zero thickness.
    const CDDBezierPath thin = d.PathMoon(10, 10, 60, 40, 1);
    EXPECT_FALSE(thin.containsPoint(QPointF(60, 30)));
    EXPECT_FALSE(thin.containsPoint(QPointF(30, 30)));
    const CDDBezierPath crescent = d.PathMoon(0, 0, 40, 40, 0.5);
    EXPECT_TRUE(crescent.containsPoint(QPointF(3, 20)));
    EXPECT_FALSE(crescent.containsPoint(QPointF(38, 20)));

    const CDDBezierPath cloud = d.PathCloud(0, 0, 100, 100);
    const QPointF start(cloud.qpath().elementAt(0));
    EXPECT_NEAR(start.x(), 50 - 25 * std::cos(kPiDrawer / 6), 1e-4); // 210 degrees on C1
    EXPECT_NEAR(start.y(), 25 - 12.5, 1e-4);
    EXPECT_TRUE(cloud.containsPoint(QPointF(50, 10)));

    const CDDBezierPath callout = d.PathCallout(0, 0, 200, 100);
    EXPECT_TRUE(callout.containsPoint(QPointF(100, 50)));
    const std::vector<QPointF> calloutPoints = vertices(callout);
    bool tip = false;
    for (const QPointF &p : calloutPoints) {
        tip = tip || (std::fabs(p.x()) < 1e-6 && std::fabs(p.y() - 100) < 1e-6);
    }
    EXPECT_TRUE(tip); // the tail's tip at the corner (x, y + h)

    const CDDBezierPath wave = d.PathWave(0, 0, 100, 100);
    expectVertices(wave, {{0, 9.9}, {100, 9.9}, {100, 90.1}, {0, 90.1}, {0, 9.9}});
}

TEST(DrawerTest, DocumentSizedParametersAreClamped)
{
    const CDDDrawer d(false);
    // A crafted side count cannot build a gigantic path.
    EXPECT_EQ(vertices(d.PathPolygon(0, 0, 10, 10, 0, 1000000000)).size(),
              static_cast<std::size_t>(CDDDrawer::kMaxFigureCount + 1));
    EXPECT_EQ(vertices(d.PathStar(0, 0, 10, 10, 0.5, -5)).size(), 3u);
    // A zero height does not divide by zero.
    for (const CDDBezierPath &p :
         {d.PathPolygon(0, 0, 10, 0, 0, 5), d.PathStar(0, 0, 10, 0, 0.5, 5),
          d.PathMoon(0, 0, 10, 0, 0.5), d.PathCloud(0, 0, 10, 0), d.PathCallout(0, 0, 10, 0)}) {
        for (const QPointF &v : vertices(p)) {
            EXPECT_TRUE(std::isfinite(v.x()) && std::isfinite(v.y()));
        }
    }
}

TEST(DrawerTest, CornerPiecesAndArcs)
{
    const CDDDrawer d(false);
    const CDDBezierPath corner = d.PathArcWithPoints(0, 0, 100, 50, 10, 0);
    EXPECT_TRUE(corner.containsPoint(QPointF(1, 1)));
    EXPECT_FALSE(corner.containsPoint(QPointF(8, 8)));
    const CDDBezierPath far = d.PathArcWithPoints(0, 0, 100, 50, 10, 2);
    EXPECT_TRUE(far.containsPoint(QPointF(99, 49)));
    const CDDBezierPath chord = d.PathJustArcWithCentre(0, 0, 40, 20, 5, false, false);
    EXPECT_NEAR(chord.bounds().height(), 20, 1e-3); // the chord is min(w, h) long
    const CDDBezierPath closed =
        d.PathArcWithCentre(0, 0, 40, 20, 5, false, false, QRectF(-20, -10, 40, 20));
    EXPECT_TRUE(closed.containsPoint(QPointF(-15, 0)));
}

TEST(DrawerTest, PointInPathMirrorsThePathInPlace)
{
    const CDDDrawer d(false);
    // The right-angled triangle (100, 0), (0, 100), (0, 0): its right angle at the top left.
    struct Case {
        bool flipX;
        bool flipY;
        QPointF inside;
        QPointF outside;
    };
    const Case cases[] = {
        {false, false, {10, 10}, {90, 90}},
        {true, false, {90, 10}, {10, 90}},
        {false, true, {10, 90}, {90, 10}},
        {true, true, {90, 90}, {10, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.flipX << c.flipY);
        for (const auto &[point, expected] : {std::pair{c.inside, true}, {c.outside, false}}) {
            CDDBezierPath path = d.PathTriangle(0, 0, 100, 100, 2, 1);
            EXPECT_EQ(
                d.IsPointInPath(&path, point.x(), point.y(), 0, 0, 100, 100, c.flipX, c.flipY),
                expected);
        }
    }
    EXPECT_FALSE(d.IsPointInPath(nullptr, 1, 1, 0, 0, 10, 10, false, false));
    CDDBezierPath unchanged = d.PathRect(5, 5, 10, 10);
    const QPainterPath before = unchanged.qpath();
    d.IsPointInPath(&unchanged, 1, 1, 0, 0, 100, 100, false, false);
    EXPECT_EQ(unchanged.qpath(), before);
    d.IsPointInPath(&unchanged, 1, 1, 0, 0, 100, 100, true, false);
    EXPECT_NEAR(unchanged.bounds().x(), 85, 1e-6); // mirrored about x = 50
}

// Drawing a shadow: the cache's resolution rule, when it is rendered again and when reused, where
// the shadow lands (offset, mirrored and turned like the object), its blur and its limits.
#include "CDDDrawer.h"
#include "CDDShadow.h"
#include "CDDShadowSubject.h"
#include "DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using drawingtest::pixel;
using drawingtest::render;
using lw::CDDColor;
using lw::CDDDrawer;
using lw::CDDShadow;
using lw::CDDShadowSubject;

namespace {

const CDDColor kBlackShadowDrawing(0, 0, 0, 1);

// A design object stand-in: a filled rectangle, or only the square of `mark` points in its top
// left corner, so that mirroring and turning show.
class FakeObject : public CDDShadowSubject
{
public:
    Geometry geometry;
    double mark = 0.0;
    int draws = 0;
    bool sawShadowFlag = false;
    const CDDColor fill{0, 0, 1, 1};

    FakeObject(double x, double y, double w, double h)
    {
        geometry.originX = x;
        geometry.originY = y;
        geometry.sizeX = w;
        geometry.sizeY = h;
        geometry.fillColor = &fill;
    }

    Geometry shadowGeometry() const override { return geometry; }

    void drawForShadow(const CDDDrawer *drawer) override
    {
        ++draws;
        sawShadowFlag = drawer->mbShadowImage;
        const double w = mark > 0 ? mark : geometry.sizeX;
        const double h = mark > 0 ? mark : geometry.sizeY;
        drawer->StrokeAndFillFigure(drawer->PathRect(geometry.originX, geometry.originY, w, h),
                                    geometry.originX, geometry.originY, w, h, 0, nullptr, nullptr,
                                    &fill, false, false);
    }
};

QImage drawShadow(CDDShadow &shadow, FakeObject &object, double width, double height,
                  double scale = 1.0)
{
    return render(
        width, height, scale, [&](CDDDrawer &d) { shadow.draw(&object, &d); }, Qt::transparent);
}

CDDShadow crispBlackShadow(double dx, double dy)
{
    return CDDShadow(dx, dy, 0, &kBlackShadowDrawing);
}

} // namespace

TEST(ShadowDrawingTest, CacheResolutionFollowsScaleAndBlur)
{
    struct Case {
        double scale;
        double blur;
        double resolution;
    };
    const Case cases[] = {
        {4, 0, 4},  {4, 10, 3}, {4, 20, 2},    {4, 30, 2},  {4, -5, 4},
        {1, 10, 1}, {2, 10, 2}, {0.5, 5, 0.5}, {8, 5, 6.5},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(CDDShadow::cacheResolution(c.scale, c.blur), c.resolution)
            << c.scale << " " << c.blur;
    }
    EXPECT_DOUBLE_EQ(CDDShadow::deviceBlurRadius(2, 7), 8); // 2 * 7 * 2 / 3.5
}

TEST(ShadowDrawingTest, TheCacheIsRenderedAgainOnlyWhenItsLookChanges)
{
    struct Step {
        const char *name;
        std::function<void(CDDShadow &, FakeObject &, double &)> change;
        bool renders;
    };
    const CDDColor otherFill(1, 0, 0, 1);
    const CDDColor red(1, 0, 0, 1);
    const std::vector<Step> steps = {
        {"nothing changed", [](CDDShadow &, FakeObject &, double &) {}, false},
        {"moved", [](CDDShadow &, FakeObject &o, double &) { o.geometry.originX += 7; }, false},
        {"offset", [](CDDShadow &s, FakeObject &, double &) { s.setShadowOffset(4, -1); }, false},
        {"angle", [](CDDShadow &s, FakeObject &, double &) { s.setAngle(1.0); }, false},
        {"distance", [](CDDShadow &s, FakeObject &, double &) { s.setDistance(6.0); }, false},
        {"object turned", [](CDDShadow &, FakeObject &o, double &) { o.geometry.angle = 0.3; },
         false},
        {"scale within 1/100", [](CDDShadow &, FakeObject &, double &s) { s = 1.004; }, false},
        {"blur", [](CDDShadow &s, FakeObject &, double &) { s.setShadowBlurRadius(3); }, true},
        {"colour", [&](CDDShadow &s, FakeObject &, double &) { s.setShadowColor(&red); }, true},
        {"size", [](CDDShadow &, FakeObject &o, double &) { o.geometry.sizeX = 30; }, true},
        {"stroke width", [](CDDShadow &, FakeObject &o, double &) { o.geometry.strokeWidth = 2; },
         true},
        {"fill colour object",
         [&](CDDShadow &, FakeObject &o, double &) { o.geometry.fillColor = &otherFill; }, true},
        {"stroke colour object",
         [&](CDDShadow &, FakeObject &o, double &) { o.geometry.strokeColor = &otherFill; }, true},
        {"owner marks it stale",
         [](CDDShadow &s, FakeObject &, double &) { s.mIsCacheValid = false; }, true},
        {"scale", [](CDDShadow &, FakeObject &, double &s) { s = 1.5; }, true},
        {"assigned", [](CDDShadow &s, FakeObject &, double &) { s = CDDShadow(s); }, true},
    };
    CDDShadow shadow(2, -2, 1, &kBlackShadowDrawing);
    FakeObject object(20, 20, 40, 20);
    double scale = 1.0;
    drawShadow(shadow, object, 100, 100, scale);
    ASSERT_EQ(shadow.cacheRenderCount(), 1);
    EXPECT_TRUE(shadow.mIsCacheValid);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const int before = shadow.cacheRenderCount();
        step.change(shadow, object, scale);
        drawShadow(shadow, object, 100, 100, scale);
        EXPECT_EQ(shadow.cacheRenderCount() - before, step.renders ? 1 : 0);
        EXPECT_TRUE(shadow.mIsCacheValid);
    }
    EXPECT_EQ(shadow.cacheParameters().mdAngle, 0.3); // recorded, never compared
}

TEST(ShadowDrawingTest, RenderingFlagsTheContextAndRestoresItsPainter)
{
    CDDShadow shadow = crispBlackShadow(3, -3);
    FakeObject object(10, 10, 20, 20);
    render(50, 50, 1, [&](CDDDrawer &d) {
        QPainter *mine = d.painter();
        shadow.draw(&object, &d);
        EXPECT_EQ(d.painter(), mine);
        EXPECT_FALSE(d.mbShadowImage);
    });
    EXPECT_EQ(object.draws, 1);
    EXPECT_TRUE(object.sawShadowFlag);
    // Nothing without an object, a context or a painter.
    CDDShadow other;
    CDDDrawer unpainted(false);
    other.draw(&object, &unpainted);
    other.draw(nullptr, &unpainted);
    render(10, 10, 1, [&](CDDDrawer &d) { other.draw(&object, nullptr); });
    EXPECT_EQ(other.cacheRenderCount(), 0);
    EXPECT_EQ(object.draws, 1);
}

TEST(ShadowDrawingTest, TheShadowLandsAtItsOffsetUnderTheObject)
{
    // Blur 0, no stroke: the shadow rectangle is the object's, moved by (5, 5) (the vertical
    // offset counts upwards) and half a point to the right.
    CDDShadow shadow = crispBlackShadow(5, -5);
    FakeObject object(30, 30, 20, 10);
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage image = drawShadow(shadow, object, 80, 60, scale);
        const auto alphaAt = [&](double x, double y) {
            return pixel(image, static_cast<int>(x * scale), static_cast<int>(y * scale)).alpha();
        };
        EXPECT_EQ(alphaAt(45, 40), 255);
        EXPECT_EQ(alphaAt(37, 36), 255);
        EXPECT_EQ(alphaAt(54, 44), 255);
        EXPECT_EQ(alphaAt(34, 40), 0);
        EXPECT_EQ(alphaAt(57, 40), 0);
        EXPECT_EQ(alphaAt(45, 33), 0);
        EXPECT_EQ(alphaAt(45, 46), 0);
        EXPECT_EQ(pixel(image, static_cast<int>(45 * scale), static_cast<int>(40 * scale)).rgb(),
                  qRgb(0, 0, 0)); // the shadow colour, not the object's
    }
}

TEST(ShadowDrawingTest, TheShadowIsMirroredAndTurnedLikeTheObjectOnce)
{
    struct Case {
        const char *name;
        double angle;
        bool flipX;
        bool flipY;
        QPoint markAt; // where the shadow of the corner square shows
    };
    const double quarter = 3.141592653589793 / 2;
    const Case cases[] = {
        {"plain", 0, false, false, {36, 36}},
        {"mirrored vertically", 0, false, true, {36, 64}},
        {"mirrored horizontally", 0, true, false, {64, 36}},
        {"mirrored both ways", 0, true, true, {64, 64}},
        {"turned a quarter", quarter, false, false, {64, 36}},
        {"mirrored vertically and turned", quarter, false, true, {36, 36}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CDDShadow shadow = crispBlackShadow(0, 0);
        FakeObject object(30, 30, 40, 40);
        object.mark = 12;
        object.geometry.angle = c.angle;
        object.geometry.flipX = c.flipX;
        object.geometry.flipY = c.flipY;
        const QImage image = drawShadow(shadow, object, 100, 100);
        EXPECT_EQ(pixel(image, c.markAt.x(), c.markAt.y()).alpha(), 255);
        int covered = 0;
        for (const QPoint &p : {QPoint(36, 36), QPoint(64, 36), QPoint(36, 64), QPoint(64, 64)}) {
            covered += pixel(image, p.x(), p.y()).alpha() > 0 ? 1 : 0;
        }
        EXPECT_EQ(covered, 1);
    }
}

TEST(ShadowDrawingTest, BlurSoftensTheEdgeAndOpacityScalesTheAlpha)
{
    CDDShadow shadow(0, 0, 10, &kBlackShadowDrawing);
    FakeObject object(50, 30, 40, 40);
    const QImage image = drawShadow(shadow, object, 140, 100);
    // Across the left edge (x = 50.5 with the half-point shift) the alpha falls off gradually.
    int previous = 256;
    int steps = 0;
    for (int x = 58; x >= 42; --x) {
        const int a = pixel(image, x, 50).alpha();
        EXPECT_LE(a, previous) << x;
        steps += (a > 5 && a < 250) ? 1 : 0;
        previous = a;
    }
    EXPECT_GE(steps, 4); // soft, not a hard edge
    EXPECT_GT(pixel(image, 70, 50).alpha(), 250);
    EXPECT_EQ(pixel(image, 30, 50).alpha(), 0);

    // A picture's image opacity multiplies the shadow colour's alpha.
    CDDShadow faint = crispBlackShadow(0, 0);
    FakeObject picture(50, 30, 40, 40);
    picture.geometry.opacity = 0.5f;
    const QImage half = drawShadow(faint, picture, 140, 100);
    EXPECT_NEAR(pixel(half, 70, 50).alpha(), 128, 2);
}

TEST(ShadowDrawingTest, CacheImagesAreCappedAndOnlyGrow)
{
    // A huge object at a high zoom: the cache is rendered at a lower resolution, within limits.
    CDDShadow shadow(3, -3, 5, &kBlackShadowDrawing);
    FakeObject huge(0, 0, 100000, 80000);
    render(10, 10, 1, [&](CDDDrawer &d) {
        d.mdScale = 4;
        shadow.draw(&huge, &d);
        shadow.draw(&huge, &d);
    });
    const QImage &cache = shadow.cacheImage();
    ASSERT_FALSE(cache.isNull());
    EXPECT_LE(cache.width(), CDDShadow::kMaxCacheSide);
    EXPECT_LE(cache.height(), CDDShadow::kMaxCacheSide);
    EXPECT_LE(static_cast<qint64>(cache.width()) * cache.height(), CDDShadow::kMaxCachePixels);
    EXPECT_EQ(shadow.cacheRenderCount(), 1); // the capped cache is reused like any other

    // A smaller requirement reuses the larger image.
    CDDShadow growing = crispBlackShadow(1, -1);
    FakeObject object(10, 10, 60, 40);
    drawShadow(growing, object, 100, 100);
    const QSize large = growing.cacheImage().size();
    object.geometry.sizeX = 20;
    object.geometry.sizeY = 10;
    drawShadow(growing, object, 100, 100);
    EXPECT_EQ(growing.cacheRenderCount(), 2);
    EXPECT_EQ(growing.cacheImage().size(), large);

    // Degenerate sizes draw nothing and do not fail.
    FakeObject empty(10, 10, -50, 0);
    CDDShadow none = crispBlackShadow(1, -1);
    const QImage nothing = drawShadow(none, empty, 20, 20);
    EXPECT_TRUE(drawingtest::inkBounds(nothing, Qt::transparent, 0).isEmpty());
}

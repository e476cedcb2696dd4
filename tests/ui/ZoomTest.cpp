// The zoom of a document window without widgets: the steps, the zoom items' rules, the fit
// modes and the geometry pass that sizes and places the canvas.

#include "CCZoomGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using lw::CCZoomGeometry;

namespace {

TEST(ZoomSteps, NextStepUpAndDown)
{
    const struct {
        double percent;
        double displayFactor;
        bool up;
        double expected;
    } cases[] = {
        {100, 1, true, 125},   {100, 1, false, 75},   {101, 1, false, 75},  {101, 1, true, 125},
        {99.6, 1, true, 125},  {99.6, 1, false, 75},  {1400, 1, true, 1400}, {1400, 1, false, 1000},
        {25, 1, false, 25},    {25, 1, true, 50},     {24, 1, true, 50},    {10, 1, false, 25},
        {2000, 1, true, 1400}, {2000, 1, false, 1400}, {126, 1, false, 100}, {124, 1, true, 150},
        // The display factor divides the canvas scale: 300 at factor 2 is 150 percent.
        {300, 2, true, 200},   {300, 2, false, 125},  {150, 1.5, true, 125},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CCZoomGeometry::zoomValueBoundaryTo(c.percent, c.displayFactor, c.up),
                  c.expected)
            << c.percent << " / " << c.displayFactor << (c.up ? " up" : " down");
    }
}

TEST(ZoomSteps, ItemsChooseAPercentOrAFitMode)
{
    const struct {
        const char *title;
        double percent;
    } titles[] = {{"150%", 150}, {"81%", 100}, {"119%", 100}, {"100%", 100}, {"80%", 80},
                  {"120%", 120}, {"21%", 21},  {"20%", 20},   {"5%", 20},    {"-50%", 20},
                  {"Fit", 20},   {"", 20},     {" 400%", 400}, {"1400%", 1400}};
    for (const auto &t : titles) {
        EXPECT_EQ(CCZoomGeometry::percentForItemTitle(QString::fromUtf8(t.title)), t.percent)
            << t.title;
    }
    const struct {
        int tag;
        bool on;
        int mode;
    } items[] = {{1, false, 1}, {2, false, 2}, {3, false, 0}, {7, false, 0},
                 {1, true, -1}, {2, true, -1}, {3, true, -1}};
    for (const auto &i : items) {
        EXPECT_EQ(CCZoomGeometry::fitModeForItem(i.tag, i.on), i.mode) << i.tag << i.on;
    }
}

TEST(ZoomSteps, TitleIsTheRoundedPercent)
{
    const struct {
        double scale;
        double factor;
        const char *title;
    } cases[] = {{1.5, 1, "150%"}, {1.994, 1, "199%"}, {1.996, 1, "200%"}, {2.0, 2, "100%"},
                 {2.7, 1.35, "200%"}, {1.0, 0.0, "0%"}, {1.0, -1.0, "0%"}};
    for (const auto &c : cases) {
        EXPECT_EQ(CCZoomGeometry::zoomTitle(c.scale, c.factor), QString::fromLatin1(c.title))
            << c.scale << " / " << c.factor;
    }
    CCZoomGeometry zoom;
    zoom.setDisplayFactor(1.5);
    EXPECT_DOUBLE_EQ(zoom.zoomForPercent(200), 3.0);
    zoom.setDisplayFactor(std::nan(""));
    EXPECT_EQ(zoom.displayFactor(), 1.0);
    EXPECT_EQ(zoom.fitSizeMode(), CCZoomGeometry::FitPage) << "a window opens fitting the page";
    EXPECT_FALSE(zoom.setFitSizeMode(CCZoomGeometry::FitPage));
    EXPECT_TRUE(zoom.setFitSizeMode(CCZoomGeometry::FitNone));
}

TEST(ZoomGeometry, FitModesSizeThePage)
{
    const QSizeF viewport(800, 600);
    const QSizeF page(600, 400);
    // Content area less 20 points on each side: 760 x 560.
    const struct {
        int mode;
        double zoom;
    } cases[] = {
        {CCZoomGeometry::FitPage, 760.0 / 600.0},  // width limits: 400 * 760 / 600 < 560
        {CCZoomGeometry::FitWidth, 760.0 / 600.0},
        {CCZoomGeometry::FitHeight, 560.0 / 400.0},
        {CCZoomGeometry::FitNone, 0.5}, // keeps the zoom it is given
    };
    for (const auto &c : cases) {
        const auto g = CCZoomGeometry::compute(c.mode, viewport, page, QRectF(), 0.5);
        ASSERT_TRUE(g.valid);
        EXPECT_NEAR(g.zoom, c.zoom, 1e-12) << c.mode;
        EXPECT_NEAR(g.canvasScale, c.zoom, 0.001) << c.mode;
    }
    // A tall page is limited by the height in fit page mode.
    const auto tall = CCZoomGeometry::compute(0, viewport, QSizeF(400, 800), QRectF(), 1);
    EXPECT_NEAR(tall.zoom, 560.0 / 800.0, 1e-12);
}

TEST(ZoomGeometry, SmallPageIsCentredLargePageKeepsMargins)
{
    // An empty page in fit page mode: centred, 20 points of margin on the limiting side.
    const auto fit = CCZoomGeometry::compute(0, QSizeF(800, 600), QSizeF(600, 400), QRectF(), 1);
    const QPointF origin = fit.pageOriginOnCanvas();
    EXPECT_NEAR(origin.x(), 20.0, 1.0);
    EXPECT_NEAR(origin.y(), (600.0 - 400.0 * fit.zoom) / 2.0, 1.0);
    EXPECT_NEAR(fit.canvasSize.width(), 800.0, 0.01);
    EXPECT_NEAR(fit.canvasSize.height(), 600.0, 0.01);

    // At 400 % the page is larger than the view: 20 points of desk on every side.
    const auto big = CCZoomGeometry::compute(-1, QSizeF(800, 600), QSizeF(600, 400), QRectF(), 4);
    EXPECT_NEAR(big.canvasSize.width(), 600 * 4 + 40, 0.01);
    EXPECT_NEAR(big.canvasSize.height(), 400 * 4 + 40, 0.01);
    EXPECT_NEAR(big.pageOriginOnCanvas().x(), 20.0, 0.5);
    EXPECT_NEAR(big.pageOriginOnCanvas().y(), 20.0, 0.5);
    // Page points and canvas points convert both ways.
    const QPointF p(123.25, 77.5);
    EXPECT_NEAR(big.toPage(big.toCanvas(p)).x(), p.x(), 1e-9);
    EXPECT_NEAR(big.toPage(big.toCanvas(p)).y(), p.y(), 1e-9);
}

TEST(ZoomGeometry, ObjectsBeyondThePageWidenTheAreaOnBothSides)
{
    // An object 100 points right of the page at zoom 2: the area grows by 100 on both sides.
    const QRectF objects(650, 100, 50, 50);
    const auto g = CCZoomGeometry::compute(-1, QSizeF(800, 600), QSizeF(600, 400), objects, 2);
    EXPECT_DOUBLE_EQ(g.shown.left(), -100.0);
    EXPECT_DOUBLE_EQ(g.shown.right(), 700.0);
    EXPECT_DOUBLE_EQ(g.shown.top(), 0.0);
    EXPECT_DOUBLE_EQ(g.shown.bottom(), 400.0);
    EXPECT_NEAR(g.canvasSize.width(), 800 * 2 + 40, 0.01);
    EXPECT_NEAR(g.pageOriginOnCanvas().x(), 20.0 + 200.0, 0.5);
}

TEST(ZoomGeometry, OriginSnapsToPixelCentres)
{
    const struct {
        double value;
        double scale;
        double expected;
    } cases[] = {{10.0, 2.0, 10.25}, {10.3, 2.0, 10.25}, {-10.0, 2.0, -10.25},
                 {-10.3, 2.0, -10.75}, {0.0, 1.0, 0.5}, {5.0, 0.0, 5.0}};
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(CCZoomGeometry::pixelAdjusted(c.value, c.scale), c.expected)
            << c.value << " at " << c.scale;
    }
    // Integer page coordinates land on pixel centres.
    const auto g = CCZoomGeometry::compute(-1, QSizeF(800, 600), QSizeF(600, 400), QRectF(), 2);
    const double x = g.toCanvas(QPointF(0, 0)).x();
    EXPECT_NEAR(x - std::floor(x), 0.5, 1e-9);
}

TEST(ZoomGeometry, DegenerateInputsNeverGiveABadScale)
{
    const struct {
        QSizeF viewport;
        QSizeF page;
        int mode;
        double zoom;
        bool valid;
        double expectedZoom;
    } cases[] = {
        {{800, 600}, {0, 400}, 0, 1, false, 0},
        {{800, 600}, {600, -1}, 0, 1, false, 0},
        {{30, 30}, {600, 400}, 0, 1.5, true, 1.5}, // smaller than its margins: zoom kept
        {{800, 600}, {600, 400}, -1, 0, false, 0},
        {{800, 600}, {600, 400}, -1, std::nan(""), false, 0},
    };
    for (const auto &c : cases) {
        const auto g = CCZoomGeometry::compute(c.mode, c.viewport, c.page, QRectF(), c.zoom);
        EXPECT_EQ(g.valid, c.valid);
        if (g.valid) {
            EXPECT_DOUBLE_EQ(g.zoom, c.expectedZoom);
            EXPECT_TRUE(std::isfinite(g.canvasScale) && g.canvasScale > 0);
        }
    }
}

} // namespace

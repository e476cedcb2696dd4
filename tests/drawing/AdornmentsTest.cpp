// The editing adornments: marks sized in device pixels keep their screen size at every zoom;
// the address block's tab answers which of its parts a point hits.
#include "CDDDrawer.h"
#include "DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using drawingtest::inkBounds;
using drawingtest::near;
using drawingtest::pixel;
using drawingtest::render;
using lw::CDDDrawer;
using lw::CDDString;

namespace {

const double kScales[] = {0.5, 1, 2, 4};

bool blueDominant(const QColor &c)
{
    return c.blue() > 150 && c.red() < 100 && c.green() < 100;
}

} // namespace

TEST(AdornmentsTest, GuideLinesKeepTheirScreenWidthAndDashes)
{
    for (double s : kScales) {
        SCOPED_TRACE(s);
        // The line's centre lands on device row 10.5 at every scale.
        const QImage image = render(60 / s, 20 / s, s, [s](CDDDrawer &d) {
            d.DrawGuideLine(0, 10.5 / s, 60 / s, 10.5 / s);
        });
        const QColor guide = CDDDrawer::guideColor();
        // One device pixel wide, dashes of 6 and gaps of 4 device pixels.
        for (int x : {1, 3, 5, 11, 13, 15, 21}) {
            EXPECT_TRUE(near(pixel(image, x, 10), guide)) << x;
        }
        for (int x : {7, 8, 17, 18}) {
            EXPECT_TRUE(near(pixel(image, x, 10), Qt::white)) << x;
        }
        EXPECT_TRUE(near(pixel(image, 3, 9), Qt::white));
        EXPECT_TRUE(near(pixel(image, 3, 11), Qt::white));
    }
}

TEST(AdornmentsTest, MarkersAndHandlesKeepTheirScreenSize)
{
    QSize special;
    QSize dot;
    for (double s : kScales) {
        SCOPED_TRACE(s);
        const QImage marker = render(
            40 / s, 40 / s, s, [s](CDDDrawer &d) { d.DrawSpecialDot(20 / s, 20 / s, 0, 0, 0, 0); });
        const QRect ink = inkBounds(marker);
        EXPECT_NEAR(ink.width(), 9, 1);
        if (special.isValid()) {
            EXPECT_EQ(ink.size(), special);
        }
        special = ink.size();
        // A handle the caller sizes at 6 device pixels: its shadow adds one device pixel.
        const QImage handle = render(
            40 / s, 40 / s, s, [s](CDDDrawer &d) { d.DrawDot(10 / s, 10 / s, 6 / s, 6 / s); });
        const QRect handleInk = inkBounds(handle);
        if (dot.isValid()) {
            EXPECT_EQ(handleInk.size(), dot);
        }
        dot = handleInk.size();
        EXPECT_TRUE(near(pixel(handle, 13, 13), CDDDrawer::handleGrey()));
    }
}

TEST(AdornmentsTest, SpecialDotKinds)
{
    const auto white = [](const QColor &c) { return near(c, Qt::white); };
    const auto reddish = [](const QColor &c) { return c.red() > 200 && c.red() - c.green() > 60; };
    struct Case {
        int type;
        QPoint probe; // device pixel of the 40 x 40 image, the square spans 16..24
        std::function<bool(const QColor &)> expected;
    };
    const Case cases[] = {
        {0, {20, 20}, white},   // plain: white inside
        {1, {20, 19}, reddish}, // the red plus crosses the middle
        {3, {20, 19}, reddish}, // the red triangle
        {2, {17, 17}, white},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const QImage image =
            render(40, 40, 1, [&](CDDDrawer &d) { d.DrawSpecialDot(20, 20, 0, 0, 0, c.type); });
        EXPECT_TRUE(c.expected(pixel(image, c.probe.x(), c.probe.y())))
            << pixel(image, c.probe.x(), c.probe.y()).name().toStdString();
        // The outline: 0.8 pixels wide on the square's edge at 16.
        EXPECT_LT(pixel(image, 16, 20).lightness(), 230);
    }
    // Turned about a centre: a marker at (30, 20) turned a half turn about (20, 20) sits at 10.
    const QImage turned = render(
        40, 40, 1, [](CDDDrawer &d) { d.DrawSpecialDot(30, 20, 20, 20, 3.141592653589793, 1); });
    const QRect ink = inkBounds(turned);
    EXPECT_NEAR(ink.center().x(), 10, 2);
}

TEST(AdornmentsTest, SelectionFrames)
{
    const QImage box =
        render(60, 60, 1, [](CDDDrawer &d) { d.DrawSelectionBox2(10.5, 10.5, 40, 40, 5); });
    const QColor onEdge = pixel(box, 30, 10);
    EXPECT_LT(onEdge.red(), 230);
    EXPECT_GT(onEdge.blue(), onEdge.red());
    EXPECT_TRUE(near(pixel(box, 30, 30), Qt::white));
    EXPECT_TRUE(near(pixel(box, 10, 10), Qt::white)); // the rounded corner

    const QImage turned = render(
        60, 60, 1, [](CDDDrawer &d) { d.DrawSelectionBox(10, 25, 40, 10, 3.141592653589793 / 2); });
    const QRect ink = inkBounds(turned);
    EXPECT_NEAR(ink.height(), 41, 2); // a standing frame now
    EXPECT_NEAR(ink.width(), 11, 2);

    const QImage drop =
        render(60, 60, 1, [](CDDDrawer &d) { d.DrawSelectionDropBox(10.3, 10.3, 40, 40, 0); });
    EXPECT_FALSE(inkBounds(drop).isEmpty());
    EXPECT_TRUE(near(pixel(drop, 30, 30), Qt::white));
}

TEST(AdornmentsTest, GuidelineAreas)
{
    const QImage recipient = render(200, 100, 1, [](CDDDrawer &d) {
        d.DrawGuidelineArea(10.5, 10.5, 180, 80, true, true, false);
    });
    EXPECT_TRUE(near(pixel(recipient, 13, 10), CDDDrawer::guideColor(), 30)); // first dash
    const QRect caption = inkBounds(recipient.copy(QRect(95, 75, 95, 14)));
    EXPECT_FALSE(caption.isEmpty()); // the caption near the bottom right corner

    const QImage sender = render(200, 100, 1, [](CDDDrawer &d) {
        d.DrawGuidelineArea(10.5, 10.5, 180, 80, false, false, false);
    });
    EXPECT_TRUE(near(pixel(sender, 10, 50), Qt::white));                    // no left edge
    EXPECT_TRUE(near(pixel(sender, 190, 88), CDDDrawer::guideColor(), 30)); // the far edges
    EXPECT_TRUE(near(pixel(sender, 13, 90), CDDDrawer::guideColor(), 30));
    EXPECT_TRUE(near(pixel(sender, 100, 10), Qt::white)); // no top edge
}

TEST(AdornmentsTest, BoxLabelRegions)
{
    const CDDDrawer d(true);
    const CDDString name(QStringLiteral("John Appleseed"));
    struct Case {
        const char *name;
        double w;
        double radius;
        bool recipient;
        double fontSize;
        QPointF point; // relative to the box origin (100, 100)
        int region;
    };
    const Case cases[] = {
        // A narrow box (tab 50 < 6 f): the label takes 0.8 of the tab and there is no text part.
        {"narrow: label part", 50, 0, true, 10, {39, -5}, 0},
        {"narrow: rest of the tab", 50, 0, true, 10, {41, -5}, 1},
        {"narrow: beyond the tab", 50, 0, true, 10, {51, -5}, -1},
        {"on the tab's bottom edge", 50, 0, true, 10, {20, 0}, -1},
        {"on the tab's top edge", 50, 0, true, 10, {20, -14}, -1},
        {"just inside the top edge", 50, 0, true, 10, {20, -13.9}, 0},
        {"on the left edge", 50, 0, true, 10, {0, -5}, -1},
        // Wide: the label part is 6 f (recipient) or 5 f (sender).
        {"wide recipient: label", 1000, 5, true, 10, {59, -5}, 0},
        {"wide recipient: text", 1000, 5, true, 10, {61, -5}, 1},
        {"wide sender: label", 1000, 5, false, 10, {49, -5}, 0},
        {"wide sender: text", 1000, 5, false, 10, {51, -5}, 1},
        // Little room for the text part: the label takes half the tab.
        {"half: label", 80, 0, true, 10, {39, -5}, 0},
        {"half: text", 80, 0, true, 10, {41, -5}, 1},
        // Font size 0 is laid out at 1: the strip is 1.4 points tall.
        {"size 0: inside", 1000, 0, true, 0, {1, -1.3}, 0},
        {"size 0: above", 1000, 0, true, 0, {1, -1.5}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(d.regionIndexForBoxLabel(100 + c.point.x(), 100 + c.point.y(), 100, 100, c.w, 60,
                                           c.radius, c.recipient, name, c.fontSize),
                  c.region);
    }
}

TEST(AdornmentsTest, BoxLabelDrawsItsTabAboveTheBox)
{
    const CDDString name(QStringLiteral("John Appleseed"));
    const QImage image = render(
        300, 100, 1, [&](CDDDrawer &d) { d.DrawBoxLabel(20, 50, 260, 40, 4, true, name, 10); });
    const QRect ink = inkBounds(image, Qt::white, 2);
    EXPECT_GE(ink.top(), 50 - 15);
    EXPECT_LE(ink.bottom(), 50 + 5);
    EXPECT_GE(ink.left(), 19);
    EXPECT_LE(ink.right(), 280);
    EXPECT_GT(ink.width(), 100); // label, markers and the name
}

TEST(AdornmentsTest, HintBoxKeepsItsScreenSize)
{
    QSize previous;
    for (double s : {1.0, 2.0}) {
        SCOPED_TRACE(s);
        const QImage image = render(200 / s, 60 / s, s, [s](CDDDrawer &d) {
            d.DrawHintBox(10 / s, 10 / s, QStringLiteral("12.5 mm"));
        });
        const QRect ink = inkBounds(image, Qt::white, 2);
        if (previous.isValid()) {
            EXPECT_NEAR(ink.width(), previous.width(), 2);
            EXPECT_NEAR(ink.height(), previous.height(), 2);
        }
        previous = ink.size();
        EXPECT_TRUE(near(pixel(image, 12, 12), QColor::fromRgbF(1, 1, 0.88f), 4));
        // Some glyph pixels are dark.
        int dark = 0;
        for (int y = ink.top(); y <= ink.bottom(); ++y) {
            for (int x = ink.left() + 3; x < ink.right() - 2; ++x) {
                dark += pixel(image, x, y).lightness() < 80 ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 20);
    }
}

TEST(AdornmentsTest, LoadingBand)
{
    const QImage loading = CDDDrawer::loadingImage();
    ASSERT_FALSE(loading.isNull());
    EXPECT_EQ(QSizeF(loading.size()), CDDDrawer::loadingImageSize());
    EXPECT_EQ(loading.cacheKey(), CDDDrawer::loadingImage().cacheKey()); // made once

    // A picture narrower than the image gets the band only.
    const QImage narrow = render(
        100, 100, 1, [&](CDDDrawer &d) { d.DrawLoadingText(10, 10, loading.width() - 1, 80); },
        Qt::black);
    EXPECT_TRUE(near(pixel(narrow, 12, 85), QColor(128, 128, 128), 3)); // white at half alpha
    EXPECT_TRUE(near(pixel(narrow, 12, 60), Qt::black));
    bool anyBlue = false;
    for (int x = 0; x < 100; ++x) {
        anyBlue = anyBlue || blueDominant(pixel(narrow, x, 80));
    }
    EXPECT_FALSE(anyBlue);

    // A wide picture shows the text centred in the band, 20 device pixels tall at any scale.
    for (double s : {1.0, 2.0}) {
        const QImage wide = render(
            300 / s, 100 / s, s, [s](CDDDrawer &d) { d.DrawLoadingText(0, 0, 300 / s, 100 / s); });
        int blue = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 300; ++x) {
                if (pixel(wide, x, y).blue() > 200 && pixel(wide, x, y).red() < 150) {
                    EXPECT_GE(y, 80) << s;
                    ++blue;
                }
            }
        }
        EXPECT_GT(blue, 20) << s;
    }
}

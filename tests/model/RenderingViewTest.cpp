// The object-list form of the page renderer: turning, scaling, margins with cut lines and the
// white background of pasteboard images.
#include "CCRenderingView.h"
#include "ObjectPaintingSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

using lw::CCRenderingView;
using lw::CDDColor;
using lw::CDDDrawer;
using lw::CFTComponent;
using lwtest::PaintedBox;

namespace {

const CDDColor kRedRenderingView(1, 0, 0, 1);

QImage paint(const CCRenderingView &view, QColor background = Qt::white)
{
    QImage image(view.frame().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    view.drawRect(&painter);
    return image;
}

bool red(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y) == QColor(Qt::red);
}

} // namespace

TEST(RenderingViewTest, AQuarterTurnFillsTheTurnedFrame)
{
    // A page 100 wide and 300 high drawn with rotation 1 into a frame 300 wide and 100 high.
    PaintedBox page(0, 0, 100, 300, kRedRenderingView);
    const CFTComponent::ComponentList list{&page};
    CDDDrawer drawer(false);
    const CCRenderingView turned(QRectF(0, 0, 300, 100), 0, &list, nullptr, nullptr, false, 1,
                                 false, 1, &drawer);
    const QImage image = paint(turned);
    for (const QPoint &p :
         {QPoint(0, 0), QPoint(299, 0), QPoint(0, 99), QPoint(299, 99), QPoint(150, 50)}) {
        EXPECT_TRUE(red(image, p.x(), p.y())) << p.x() << "," << p.y();
    }
    EXPECT_EQ(page.draws, 1);
    EXPECT_TRUE(page.lastForOutput);
}

TEST(RenderingViewTest, ContentScaleKeepsTheContentCentred)
{
    PaintedBox content(0, 0, 200, 100, kRedRenderingView);
    const CFTComponent::ComponentList list{&content};
    CDDDrawer drawer(false);
    const CCRenderingView view(QRectF(0, 0, 200, 100), 0, &list, nullptr, nullptr, false, 0, false,
                               0.5f, &drawer);
    const QImage image = paint(view);
    EXPECT_TRUE(red(image, 51, 26));
    EXPECT_TRUE(red(image, 148, 73));
    EXPECT_FALSE(red(image, 48, 50));
    EXPECT_FALSE(red(image, 100, 77));
}

TEST(RenderingViewTest, MarginsCutLinesClipAndWhiteBackground)
{
    // Margin 18 around 100 x 100 content: each cut line is 13.5 points long and ends 4.5
    // points from the content's corner.
    PaintedBox content(0, 0, 100, 100, kRedRenderingView);
    const CFTComponent::ComponentList list{&content};
    CDDDrawer drawer(false);
    const CCRenderingView view(QRectF(0, 0, 136, 136), 18, nullptr, &list, nullptr, true, 0, false,
                               1, &drawer);
    const QImage image = paint(view);
    EXPECT_TRUE(red(image, 18, 18));
    EXPECT_TRUE(red(image, 117, 117));
    EXPECT_FALSE(red(image, 17, 50));
    const auto inked = [&](int x, int y) { return image.pixelColor(x, y).lightness() < 250; };
    EXPECT_TRUE(inked(5, 18)); // left of the top-left corner, at y = 0 of the content
    EXPECT_TRUE(inked(12, 18));
    EXPECT_FALSE(inked(15, 18)); // the last 4.5 points before the content stay clear
    EXPECT_TRUE(inked(18, 5));
    EXPECT_TRUE(inked(130, 118));
    EXPECT_FALSE(inked(5, 30));

    // The clip path limits the content; the pasteboard flag paints the content area white.
    lw::CDDBezierPath clip = lw::CDDBezierPath::rect(QRectF(0, 0, 50, 50));
    drawer.mbPasteboardImage = true;
    const CCRenderingView clipped(QRectF(0, 0, 100, 100), 0, &list, nullptr, &clip, false, 0, false,
                                  1, &drawer);
    const QImage clippedImage = paint(clipped, Qt::transparent);
    EXPECT_TRUE(red(clippedImage, 25, 25));
    EXPECT_EQ(clippedImage.pixelColor(75, 75).alpha(), 0); // outside the clip: not even white
    drawer.mbPasteboardImage = true;
    const CCRenderingView white(QRectF(0, 0, 300, 300), 0, &list, nullptr, nullptr, false, 0, false,
                                1, &drawer);
    const QImage whiteImage = paint(white, Qt::transparent);
    EXPECT_EQ(whiteImage.pixelColor(200, 200), QColor(Qt::white));
    EXPECT_TRUE(red(whiteImage, 50, 50));
}

TEST(RenderingViewTest, WithoutListsItFillsItsPath)
{
    lw::CDDBezierPath path = lw::CDDBezierPath::rect(QRectF(10, 10, 20, 20));
    const CCRenderingView view(QRectF(0, 0, 40, 40), path);
    const QImage image = paint(view);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
}

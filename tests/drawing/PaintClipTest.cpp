// A clip that encloses what is drawn next is left off the output: the answer must never be yes
// for a rectangle that reaches outside the clip (else the output would lose its cut).

#include "PaintStateTracker.h"

#include <gtest/gtest.h>

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <functional>

namespace {

QPainterPath roundedLabel()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, 180, 70), 12, 12);
    return path;
}

QPainterPath ellipse()
{
    QPainterPath path;
    path.addEllipse(QRectF(0, 0, 100, 60));
    return path;
}

QPainterPath lShape()
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(100, 0);
    path.lineTo(100, 40);
    path.lineTo(40, 40);
    path.lineTo(40, 100);
    path.lineTo(0, 100);
    path.closeSubpath();
    return path;
}

QPainterPath twoPieces()
{
    QPainterPath path;
    path.addRect(QRectF(0, 0, 50, 50));
    path.addRect(QRectF(60, 0, 50, 50));
    return path;
}

// A five-pointed star drawn in one stroke turns the same way at every point, yet winds twice.
QPainterPath pentagram()
{
    QPainterPath path;
    const QPointF points[5] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    path.moveTo(points[0]);
    for (int i = 1; i < 5; ++i) {
        path.lineTo(points[i]);
    }
    path.closeSubpath();
    return path;
}

struct EnclosesCase {
    const char *name;
    std::function<QPainterPath()> path;
    QTransform transform;
    QRectF rect; // on the device
    bool encloses;
};

const EnclosesCase kEnclosesCases[] = {
    {"labelMiddle", roundedLabel, {}, QRectF(10, 10, 160, 50), true},
    {"labelNearACornerOutside", roundedLabel, {}, QRectF(1, 1, 20, 20), false},
    {"labelNearACornerInside", roundedLabel, {}, QRectF(4, 4, 20, 20), true},
    {"labelPastTheRightEdge", roundedLabel, {}, QRectF(100, 20, 81, 10), false},
    {"labelMoved", roundedLabel, QTransform::fromTranslate(200, 100), QRectF(210, 110, 160, 50),
     true},
    {"labelMovedNotThere", roundedLabel, QTransform::fromTranslate(200, 100),
     QRectF(10, 10, 160, 50), false},
    {"labelTurned", roundedLabel, QTransform().rotate(90), QRectF(-60, 10, 50, 160), true},
    {"labelTurnedOutside", roundedLabel, QTransform().rotate(90), QRectF(10, 10, 50, 160),
     false},
    {"ellipseCentre", ellipse, {}, QRectF(30, 20, 40, 20), true},
    {"ellipseBoundsCorner", ellipse, {}, QRectF(1, 1, 10, 10), false},
    {"concaveShape", lShape, {}, QRectF(5, 5, 20, 20), false},
    {"severalPieces", twoPieces, {}, QRectF(5, 5, 20, 20), false},
    {"windsTwice", pentagram, {}, QRectF(45, 40, 10, 10), false},
    {"perspective", roundedLabel, QTransform(1, 0, 0.001, 0, 1, 0, 0, 0, 1),
     QRectF(50, 30, 10, 10), false},
};

class PaintClipEnclosesTest : public ::testing::TestWithParam<EnclosesCase>
{
};

TEST_P(PaintClipEnclosesTest, AnswersOnlyWhenSure)
{
    const EnclosesCase &c = GetParam();
    const lw::PaintClip clip = lw::PaintClip::make(c.path(), c.transform);
    EXPECT_EQ(clip.encloses(c.rect), c.encloses);
    // The same answer again, from what the first question worked out.
    EXPECT_EQ(clip.encloses(c.rect), c.encloses);
    if (c.encloses) {
        const QPainterPath onDevice = c.transform.map(c.path());
        EXPECT_TRUE(onDevice.contains(c.rect));
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, PaintClipEnclosesTest, ::testing::ValuesIn(kEnclosesCases),
                         [](const ::testing::TestParamInfo<EnclosesCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

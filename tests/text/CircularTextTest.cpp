// Circular text: line fragments as long as the ellipse, the arc helpers, and where drawing puts
// each glyph (judged against circle geometry and Qt's own font metrics).

#include "CCLayoutManager.h"
#include "CCircleTextContainer.h"
#include "CDDDrawer.h"
#include "CDDText.h"
#include "CircleText.h"
#include "TextStorage.h"
#include "TextTestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace lw;

namespace {

constexpr double kPi = std::numbers::pi;

// The angle's difference from `expected`, folded into (−pi, pi].
double angleDiff(double angle, double expected)
{
    return std::remainder(angle - expected, 2.0 * kPi);
}

// Ramanujan's second approximation of an ellipse's perimeter, an independent judge.
double ramanujan(double a, double b)
{
    const double h = (a - b) * (a - b) / ((a + b) * (a + b));
    return kPi * (a + b) * (1.0 + 3.0 * h / (10.0 + std::sqrt(4.0 - 3.0 * h)));
}

std::unique_ptr<CDDText> circleText(const QString &string, double size = 12.0)
{
    auto text = std::make_unique<CDDText>(true);
    text->setAttributedString(
        AttributedString(string, lwtest::fontAttributes(lwtest::dejaVu(size))));
    return text;
}

struct Drawn {
    std::vector<FTAGlyphLocation> glyphs;
    QImage image;
};

// Draws the text in a 300×300 image along the circle inscribed in (50, 50, 200, 200).
Drawn draw(const CDDText &text, double startAngle, bool lower, textAlignment alignment,
           QRectF frame = QRectF(50.0, 50.0, 200.0, 200.0), double rotation = 0.0)
{
    Drawn d;
    d.image = QImage(300, 300, QImage::Format_ARGB32_Premultiplied);
    d.image.fill(Qt::white);
    QPainter painter(&d.image);
    CDDDrawer drawer(&painter, false);
    text.drawCircleText(frame.x(), frame.y(), frame.width(), frame.height(), false, false, nullptr,
                        textAlignmentLeft, false, &drawer, rotation, startAngle, lower, false,
                        alignment, &d.glyphs);
    return d;
}

// The polar angle (screen counter-clockwise) and radius of a record about the centre.
double polarAngle(const FTAGlyphLocation &g, QPointF c = {150.0, 150.0})
{
    return std::atan2(c.y() - g.y, g.x - c.x());
}
double polarRadius(const FTAGlyphLocation &g, QPointF c = {150.0, 150.0})
{
    return std::hypot(g.x - c.x(), g.y - c.y());
}

bool hasInk(const QImage &image, QRect area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

TEST(CircularTextTest, LineFragmentsAreAsLongAsTheEllipseAtTheirDepth)
{
    struct Case {
        double rx, ry;
    };
    for (const Case c :
         {Case{100.0, 100.0}, Case{60.0, 60.0}, Case{100.0, 50.0}, Case{40.0, 90.0}}) {
        SCOPED_TRACE(testing::Message() << c.rx << "x" << c.ry);
        TextStorage storage(
            AttributedString(QStringLiteral("one\ntwo\nthree"), lwtest::fontAttributes()));
        CCLayoutManager manager;
        auto container = std::make_shared<CCircleTextContainer>();
        manager.addTextContainer(container);
        manager.setTextStorage(&storage);
        container->setRadiusXAndRadiusY(c.rx, c.ry);
        EXPECT_EQ(container->size(), QSizeF(1.0e6, 1.0e6));
        for (qsizetype glyph : {0, 4, 8}) {
            const QRectF rect = manager.lineFragmentRectForGlyphAtIndex(glyph);
            const double depth = rect.y();
            const double expected =
                c.rx == c.ry ? 2.0 * kPi * (c.rx - depth) : ramanujan(c.rx - depth, c.ry - depth);
            EXPECT_NEAR(rect.width(), expected, c.rx == c.ry ? 1e-9 : 0.2) << glyph;
        }
        EXPECT_GT(manager.lineFragmentRectForGlyphAtIndex(8).y(), 0.0);
    }
}

TEST(CircularTextTest, ArcHelpers)
{
    using namespace CircleText;
    // Circles: closed form in both directions.
    EXPECT_DOUBLE_EQ(calculateAngleForArcLength(1.0, true, 50.0, 50.0, 25.0), 1.5);
    EXPECT_DOUBLE_EQ(calculateAngleForArcLength(1.0, false, 50.0, 50.0, 25.0), 0.5);
    // An ellipse: a quarter of the perimeter from the right end reaches the top.
    const double quarter = ramanujan(100.0, 50.0) / 4.0;
    EXPECT_NEAR(calculateAngleForArcLength(0.0, true, 100.0, 50.0, quarter), kPi / 2.0, 0.003);
    EXPECT_NEAR(calculateAngleForArcLength(0.0, false, 100.0, 50.0, quarter), -kPi / 2.0, 0.003);
    // Starting angles by alignment kind.
    EXPECT_DOUBLE_EQ(calculateStartingTextAngle(true, {}, 10.0, 10.0, 1.0, 4.0, 1), 1.4);
    EXPECT_DOUBLE_EQ(calculateStartingTextAngle(true, {}, 10.0, 10.0, 1.0, 4.0, 2), 1.2);
    EXPECT_DOUBLE_EQ(calculateStartingTextAngle(true, {}, 10.0, 10.0, 1.0, 4.0, 0), 1.0);
    // A degenerate ellipse neither hangs nor yields non-numbers.
    EXPECT_DOUBLE_EQ(calculateAngleForArcLength(0.3, true, 0.0, 0.0, 10.0), 0.3);
    double angle = 1.0;
    double g = 7.0;
    QPointF p;
    calcAngleAndLocation(&g, &p, true, {5.0, 5.0}, 0.0, 0.0, {8.0, 10.0}, &angle);
    EXPECT_EQ(p, QPointF(5.0, 5.0));
    EXPECT_TRUE(std::isfinite(g) && std::isfinite(angle));
}

TEST(CircularTextTest, GlyphsFollowTheCircleInBothDirections)
{
    const QString string = QStringLiteral("Label");
    const QFont font = lwtest::dejaVu(12.0);
    const double ascent = lwtest::metrics72(font).ascent();
    for (const bool lower : {false, true}) {
        SCOPED_TRACE(lower ? "lower arc" : "upper arc");
        const auto text = circleText(string);
        const double start = lower ? 1.5 * kPi : 0.5 * kPi;
        const Drawn d = draw(*text, start, lower, textAlignmentLeft);
        ASSERT_EQ(d.glyphs.size(), size_t(string.size()));
        // Upper arc: baselines one ascent inside the outer circle; lower arc: 1 point inside.
        const double r =
            lower ? 99.0 : 100.0 - text->layoutManager()->locationForGlyphAtIndex(0).y();
        if (!lower) {
            EXPECT_NEAR(100.0 - r, ascent, 1.0);
        }
        // Reading clockwise along the upper arc, counter-clockwise along the lower.
        const double sense = lower ? 1.0 : -1.0;
        double along = -lwtest::width72(string.left(1), font) / 2.0; // first glyph centred on start
        for (qsizetype i = 0; i < string.size(); ++i) {
            SCOPED_TRACE(i);
            const FTAGlyphLocation &g = d.glyphs[size_t(i)];
            const double advance = lwtest::width72(string.mid(i, 1), font);
            EXPECT_NEAR(g.width, -advance, 0.6); // kerning pairs may move a glyph slightly
            EXPECT_NEAR(polarRadius(g), r, 1e-6);
            EXPECT_NEAR(angleDiff(polarAngle(g), start + sense * along / r), 0.0, 0.01);
            // The glyph is turned (clockwise on screen) along the chord it spans: the tangent
            // at its middle; the record adds pi on the lower arc.
            const double middle = polarAngle(g) + sense * advance / 2.0 / r;
            const double turn = -middle - kPi / 2.0 + (lower ? kPi : 0.0);
            EXPECT_NEAR(angleDiff(g.angle, turn), 0.0, 0.01);
            EXPECT_GT(g.height, 0.0);
            along += -g.width;
        }
        // Ink only on the half of the circle the text runs along.
        const QRect top(100, 40, 100, 40);
        const QRect bottom(100, 220, 100, 40);
        EXPECT_EQ(hasInk(d.image, top), !lower);
        EXPECT_EQ(hasInk(d.image, bottom), lower);
    }
}

TEST(CircularTextTest, AlignmentPlacesTheLineAboutTheStartAngle)
{
    const QString string = QStringLiteral("Circle");
    const double start = kPi / 2.0;
    for (const bool lower : {false, true}) {
        const auto text = circleText(string);
        const Drawn left = draw(*text, start, lower, textAlignmentLeft);
        const double r = polarRadius(left.glyphs[0]);
        const double line = text->layoutManager()->lineFragmentUsedRectForGlyphAtIndex(0).width();
        const double firstHalf = -left.glyphs[0].width / 2.0;
        // Distance of the first glyph's start back from the start angle, against the reading.
        struct Case {
            textAlignment alignment;
            double before;
        };
        for (const Case c :
             {Case{textAlignmentLeft, firstHalf}, Case{textAlignmentCenter, line / 2.0 - 1.0},
              Case{textAlignmentRight, line - 2.0 - firstHalf}}) {
            SCOPED_TRACE(testing::Message() << "lower " << lower << " alignment " << c.alignment);
            const Drawn d = draw(*text, start, lower, c.alignment);
            ASSERT_EQ(d.glyphs.size(), size_t(string.size()));
            const double sense = lower ? 1.0 : -1.0;
            EXPECT_NEAR(angleDiff(polarAngle(d.glyphs[0]), start - sense * c.before / r), 0.0,
                        0.002);
        }
    }
}

TEST(CircularTextTest, EachLineStartsAgainOnASmallerCircle)
{
    const auto text = circleText(QStringLiteral("AB\nCD"));
    const Drawn d = draw(*text, kPi / 2.0, false, textAlignmentLeft);
    ASSERT_EQ(d.glyphs.size(), 4u);
    const double r1 = polarRadius(d.glyphs[0]);
    const double r2 = polarRadius(d.glyphs[2]);
    EXPECT_NEAR(r1 - r2, lwtest::lineHeight72(), 1.0);
    EXPECT_NEAR(angleDiff(polarAngle(d.glyphs[0]), kPi / 2.0 - d.glyphs[0].width / 2.0 / r1), 0.0,
                0.002);
    EXPECT_NEAR(angleDiff(polarAngle(d.glyphs[2]), kPi / 2.0 - d.glyphs[2].width / 2.0 / r2), 0.0,
                0.002);
}

TEST(CircularTextTest, RotationTurnsTheRecords)
{
    const auto text = circleText(QStringLiteral("AB"));
    const Drawn plain = draw(*text, kPi / 2.0, false, textAlignmentLeft);
    const Drawn turned =
        draw(*text, kPi / 2.0, false, textAlignmentLeft, QRectF(50.0, 50.0, 200.0, 200.0), 0.5);
    ASSERT_EQ(turned.glyphs.size(), plain.glyphs.size());
    for (size_t i = 0; i < plain.glyphs.size(); ++i) {
        EXPECT_NEAR(polarRadius(turned.glyphs[i]), polarRadius(plain.glyphs[i]), 1e-9);
        EXPECT_NEAR(turned.glyphs[i].angle - plain.glyphs[i].angle, 0.5, 1e-9);
    }
}

TEST(CircularTextTest, EmptyAndDegenerateFramesDrawSafely)
{
    // Empty text: no records, nothing drawn, stale records dropped.
    {
        const auto text = circleText(QString());
        std::vector<FTAGlyphLocation> stale(3);
        QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        CDDDrawer drawer(&painter, false);
        text->drawCircleText(50, 50, 200, 200, false, false, nullptr, textAlignmentLeft, false,
                             &drawer, 0.0, kPi / 2.0, false, false, textAlignmentLeft, &stale);
        painter.end();
        EXPECT_TRUE(stale.empty());
        EXPECT_FALSE(hasInk(image, image.rect()));
    }
    // Flat and vanished ellipses, and a circle smaller than the text: no crash, no non-numbers.
    for (const QRectF frame : {QRectF(50, 150, 200, 0), QRectF(150, 50, 0, 200),
                               QRectF(150, 150, 0, 0), QRectF(145, 145, 10, 10)}) {
        SCOPED_TRACE(testing::Message() << frame.width() << "x" << frame.height());
        for (const bool lower : {false, true}) {
            const auto text = circleText(QStringLiteral("Zero\nheight"));
            const Drawn d = draw(*text, kPi / 2.0, lower, textAlignmentCenter, frame);
            for (const FTAGlyphLocation &g : d.glyphs) {
                EXPECT_TRUE(std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.angle));
            }
        }
    }
}

TEST(CircularTextTest, OnlyCircularTextsBendAlongTheEllipse)
{
    CDDText plain(false);
    plain.setAttributedString(AttributedString(QStringLiteral("AB"), lwtest::fontAttributes()));
    std::vector<FTAGlyphLocation> glyphs(2);
    plain.drawCircleText(0, 0, 100, 100, false, false, nullptr, textAlignmentLeft, false, nullptr,
                         0.0, 0.0, false, false, textAlignmentLeft, &glyphs);
    EXPECT_TRUE(glyphs.empty());
    EXPECT_NE(dynamic_cast<CCircleTextContainer *>(circleText(QStringLiteral("A"))->getContainer()),
              nullptr);
}

TEST(CircularTextTest, ArabicRunsAlongTheArcJoinedAndInItsReadingOrder)
{
    // "hello world", centred on the top of the circle.
    const QString string = QStringLiteral(
        u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645");
    const QFont font = lwtest::dejaVu(20.0);
    const auto text = circleText(string, 20.0);
    const Drawn d = draw(*text, 0.5 * kPi, false, textAlignmentCenter);
    ASSERT_FALSE(d.glyphs.empty());
    // Each glyph takes its own room along the arc, clockwise from the left end, and together
    // they are as long as the line set straight (joined letters are narrower than alone).
    double along = 0.0;
    double previous = kPi;
    for (const FTAGlyphLocation &g : d.glyphs) {
        EXPECT_LT(g.width, 0.0);
        along += -g.width;
        EXPECT_LT(polarAngle(g), previous + 1e-9) << "clockwise";
        previous = polarAngle(g);
    }
    EXPECT_NEAR(along, lwtest::width72(string, font), 2.0);
    // Centred: as much ink left of the top as right of it.
    int left = 300;
    int right = -1;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 300; ++x) {
            if (qGray(d.image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, 0);
    EXPECT_NEAR(150 - left, right - 150, 8.0);
}

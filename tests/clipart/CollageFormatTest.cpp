// Collage arrangements: the cells each type makes from size, count and spacing.

#include "CCCollageFormat.h"

#include "../layouts/WarningCatcher.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace lw;

namespace {

// Everything is set before rearrangeElements() so that the cells are made from the complete set of
// values. The defaults give a square of 400 without gaps.
CCCollageFormat format(int type, unsigned count, QSizeF size = {400, 400}, float spacing = 0)
{
    CCCollageFormat f;
    f.setType(type);
    f.setElementCount(count);
    f.setSize(size);
    f.setGridSpacing(spacing);
    f.rearrangeElements();
    return f;
}

// Every cell's frame, rounded to hundredths.
std::vector<QRectF> frames(const CCCollageFormat &f)
{
    std::vector<QRectF> out;
    for (const CCCollageElementFormat &e : f.elementArray()) {
        out.emplace_back(std::round(e.x() * 100) / 100, std::round(e.y() * 100) / 100,
                         std::round(e.width() * 100) / 100, std::round(e.height() * 100) / 100);
    }
    return out;
}

TEST(CollageGrid, RaisesCountsWithoutNearSquareFactorsAndLaysRowsFromTheBottom)
{
    struct Case {
        unsigned asked;
        int rows;
        int columns;
    };
    // A count is raised until it splits into a near-square grid: 5 becomes 2 by 3 = 6, 7 becomes 2
    // by 4 = 8 and 13 becomes 3 by 5 = 15, while 3 stays a single row.
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 2, 2},
                          {5, 2, 3}, {7, 2, 4}, {13, 3, 5}, {16, 4, 4}};
    for (const Case &c : cases) {
        const CCCollageFormat f = format(CCCollageFormat::Grid, c.asked, {600, 300}, 10);
        SCOPED_TRACE(c.asked);
        // The format reports the raised count, so 5 asked reads as 6 afterwards; the frame mosaic
        // and the sectors below keep the asked number.
        EXPECT_EQ(f.elementCount(), unsigned(c.rows * c.columns));
        ASSERT_EQ(f.count(), c.rows * c.columns);
        // Without cells elementAtIndex(0) has nothing to return, and the sizes below would divide
        // by zero.
        if (c.rows == 0) {
            continue;
        }
        // There is one more gap than there are columns or rows, as the border has gaps too. For 5
        // asked, the width is (600 - 4 * 10) / 3 = 186.67 and the height (300 - 3 * 10) / 2 = 135.
        const float cw = (600 - (c.columns + 1) * 10.0f) / c.columns;
        const float ch = (300 - (c.rows + 1) * 10.0f) / c.rows;
        // First cell at the lower left, the last at the upper right, all inside the collage.
        const CCCollageElementFormat *first = f.elementAtIndex(0);
        const CCCollageElementFormat *last = f.elementAtIndex(f.count() - 1);
        EXPECT_FLOAT_EQ(first->x(), 10);
        EXPECT_FLOAT_EQ(first->y(), 10);
        EXPECT_FLOAT_EQ(first->width(), cw);
        EXPECT_FLOAT_EQ(first->height(), ch);
        EXPECT_NEAR(last->x() + last->width(), 590, 1e-3);
        EXPECT_NEAR(last->y() + last->height(), 290, 1e-3);
        if (c.columns > 1) {
            EXPECT_FLOAT_EQ(f.elementAtIndex(1)->y(), 10); // the bottom row comes first
        }
    }
}

TEST(CollageMosaic, SplitsRecursivelyOrByTheFixedFirstCut)
{
    // Eleven pictures in a wide collage: five cells on the left (ratio 5/11), six on the right.
    const CCCollageFormat eleven = format(CCCollageFormat::Mosaic, 11, {900, 300});
    ASSERT_EQ(eleven.count(), 11);
    const float cut = 900.0f * 5 / 11;
    int left = 0;
    double area = 0;
    for (const QRectF &r : frames(eleven)) {
        // The cut lies at 409.09. A cell belongs to the left part when its right edge does not
        // pass it; the 0.01 takes up the rounding in frames().
        left += r.right() <= cut + 0.01 ? 1 : 0;
        area += r.width() * r.height();
    }
    EXPECT_EQ(left, 5);
    EXPECT_NEAR(area, 900.0 * 300, 1.0); // the cells tile the collage

    // Five in a wide collage: the fixed cut at 2/5 with two cells left, three right.
    const CCCollageFormat five = format(CCCollageFormat::Mosaic, 5, {500, 300});
    ASSERT_EQ(five.count(), 5);
    const std::vector<QRectF> fiveFrames = frames(five);
    EXPECT_EQ(std::count_if(fiveFrames.begin(), fiveFrames.end(),
                            [](const QRectF &r) { return r.right() <= 200.01; }),
              2);
    // The same count in a tall collage is cut across the height and still tiles it.
    const CCCollageFormat tall = format(CCCollageFormat::Mosaic, 5, {300, 500});
    area = 0;
    for (const QRectF &r : frames(tall)) {
        area += r.width() * r.height();
        // Equal area alone would also fit cells that stick out on one side and leave a hole on
        // another, so two edges are bounded as well. QRectF::bottom() is y plus height, the upper
        // edge in a collage whose y grows upwards.
        EXPECT_GE(r.left(), -0.01);
        EXPECT_LE(r.bottom(), 500.01);
    }
    EXPECT_EQ(tall.count(), 5);
    EXPECT_NEAR(area, 300.0 * 500, 1.0);
    EXPECT_EQ(format(CCCollageFormat::Mosaic, 0).count(), 0);
    EXPECT_EQ(format(CCCollageFormat::Mosaic, 0).elementCount(), 0u);
}

TEST(CollageFrameMosaic, DealsPicturesToTheFourStripsAroundTheCentre)
{
    struct Case {
        unsigned count;
        int left, right, top, bottom;
    };
    // The shares need not be even: twelve pictures give the left strip six and the others two
    // each, 13 cells with the centre. With no pictures the centre cell is still made.
    const Case cases[] = {{0, 0, 0, 0, 0}, {4, 1, 1, 1, 1}, {8, 2, 2, 2, 2}, {12, 6, 2, 2, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        const CCCollageFormat f = format(CCCollageFormat::FrameMosaic, c.count);
        ASSERT_EQ(f.count(), 1 + c.left + c.right + c.top + c.bottom);
        // The centre comes first and takes the middle half of each side, 400 / 2 = 200, which
        // leaves strips 100 wide.
        EXPECT_EQ(frames(f)[0], QRectF(100, 100, 200, 200));
        EXPECT_EQ(f.elementCount(), c.count); // left unchanged
        int left = 0, right = 0, top = 0, bottom = 0;
        for (size_t i = 1; i < frames(f).size(); ++i) {
            const QRectF r = frames(f)[i];
            left += r.right() <= 100 ? 1 : 0;
            right += r.left() >= 300 ? 1 : 0;
            // Left and right cells are told by x alone. Top and bottom cells must also lie between
            // 100 and 300 in x, so a cell in a corner is not counted twice.
            const bool middle = r.left() >= 100 && r.right() <= 300;
            top += middle && r.top() >= 300 ? 1 : 0;
            bottom += middle && r.bottom() <= 100 ? 1 : 0;
        }
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(bottom, c.bottom);
    }
    // A wide part rectangle with three pictures holds one cell.
    CCCollageFormat part;
    part.rearrangeElementsByGridWithElementCount(3, QRectF(0, 0, 300, 100));
    EXPECT_EQ(frames(part), std::vector<QRectF>{QRectF(0, 0, 300, 100)});
}

TEST(CollageCircles, StarAndSectorsSurroundTheCentre)
{
    const CCCollageFormat star = format(CCCollageFormat::CircleStar, 6, {800, 300});
    ASSERT_EQ(star.count(), 7);
    const QPointF middle(400, 150);
    // The circle size follows the shorter side: 16.67 percent of 300 is 50, and the orbit radius
    // is (50 + 150) / 2 = 100, whatever the width of 800.
    const double s = 300 * 16.666666 / 100;
    const double orbit = (s + 300 * 0.5) / 2;
    for (int i = 0; i < star.count(); ++i) {
        const CCCollageElementFormat &e = *star.elementAtIndex(i);
        EXPECT_EQ(e.elementType(), CCCollageElementFormat::kCircle);
        EXPECT_FLOAT_EQ(e.width(), e.height()); // circles stay circles in a wide collage
        const QPointF centre = e.frame().center();
        EXPECT_NEAR(std::hypot(centre.x() - middle.x(), centre.y() - middle.y()),
                    i == 0 ? 0.0 : orbit, 1e-3);
    }
    // Six (even, above four) is turned by half a step: no circle straight above the centre.
    EXPECT_GT(std::abs(star.elementAtIndex(1)->frame().center().x() - 400), 1.0);
    EXPECT_EQ(format(CCCollageFormat::CircleStar, 0).count(), 1);

    for (int type : {CCCollageFormat::CircleSectorDonut, CCCollageFormat::CircleSectorLemon}) {
        const CCCollageFormat sectors = format(type, 2);
        ASSERT_EQ(sectors.count(), 4); // at least four
        EXPECT_EQ(sectors.elementCount(), 2u);
        for (int i = 0; i < 4; ++i) {
            const CCCollageElementFormat &e = *sectors.elementAtIndex(i);
            EXPECT_EQ(e.elementType(), CCCollageElementFormat::kCircleSector);
            EXPECT_FLOAT_EQ(e.width(), 160); // 400 * 0.8 / 2
            EXPECT_FLOAT_EQ(e.sideCount(), 4);
            EXPECT_FLOAT_EQ(e.curveRadius(),
                            type == CCCollageFormat::CircleSectorLemon ? 0.5f : 0.0f);
            EXPECT_NEAR(std::hypot(e.frame().center().x() - 200, e.frame().center().y() - 200),
                        std::hypot(80.0, 80.0), 1e-3);
            EXPECT_GE(e.angle(), -std::numbers::pi_v<float>);
            EXPECT_LE(e.angle(), std::numbers::pi_v<float>);
        }
        // y from 200 to 360 is the upper half, because y grows upwards.
        EXPECT_EQ(frames(sectors)[0], QRectF(40, 200, 160, 160)); // the upper-left quarter
    }
}

TEST(CollagePile, EveryArrangementIsANewPileOfSlightlyTurnedCards)
{
    CCCollageFormat pile = format(CCCollageFormat::PicturePile, 20);
    const std::vector<QRectF> first = frames(pile);
    ASSERT_EQ(first.size(), 20u);
    for (const CCCollageElementFormat &e : pile.elementArray()) {
        EXPECT_EQ(e.width(), 250);
        EXPECT_EQ(e.height(), 150);
        // The limits hold for the corner, not the whole card: at x = 266 a card 250 wide reaches
        // 516, past the collage's 400.
        EXPECT_LE(e.x(), 266);
        EXPECT_LE(e.y(), 266);
        EXPECT_LE(std::abs(e.angle()), float(std::numbers::pi / 180) + 1e-6f);
    }
    pile.rearrangeElements();
    EXPECT_NE(frames(pile), first);
}

TEST(CollageFormatBasics, AnglesIndicesCopiesAndUnknownTypes)
{
    constexpr float pi = std::numbers::pi_v<float>;
    CCCollageElementFormat e;
    // Angles are brought into -pi to pi by whole turns: 5 * pi / 2 less one turn is pi / 2, and
    // 7.5 * pi less four turns is -pi / 2.
    const std::pair<float, float> angles[] = {
        {0.5f, 0.5f}, {-3 * pi / 2, pi / 2}, {5 * pi / 2, pi / 2}, {-1.0f, -1.0f}, {7.5f * pi, -pi / 2}};
    for (auto [in, out] : angles) {
        e.setAngle(in);
        EXPECT_NEAR(e.angle(), out, 1e-5) << in;
    }
    e.setAngle(3 * pi); // an odd multiple of pi lands on the boundary
    // pi and -pi are the same direction and rounding may give either, so the sign is left out.
    EXPECT_NEAR(std::abs(e.angle()), pi, 1e-5);

    CCCollageFormat f = format(CCCollageFormat::Grid, 4);
    {
        // The inner scope ends the catcher before the removals below, so the two messages are
        // those of the lookups: four cells have indices 0 to 3.
        lwtest::WarningCatcher catcher;
        EXPECT_EQ(f.elementAtIndex(-1), nullptr);
        EXPECT_EQ(f.elementAtIndex(4), nullptr);
        EXPECT_EQ(catcher.warnings(),
                  (QStringList{QStringLiteral("Invalid element index =-1"),
                               QStringLiteral("Invalid element index =4")}));
    }
    CCCollageFormat copy = f;
    copy.removeElementAtIndex(7); // nothing
    copy.removeElementAtIndex(0);
    EXPECT_EQ(copy.count(), 3);
    EXPECT_EQ(f.count(), 4); // the copy is independent

    EXPECT_EQ(format(99, 4).count(), 0);
    EXPECT_EQ(format(-1, 4).count(), 0);
    EXPECT_EQ(CCCollageFormat::typeTitle(5), QStringLiteral("Circle Sector Donut"));

    // Shapes: a rectangle, an oval inside it, a sector within the frame.
    const QRectF r(0, 0, 100, 60);
    e.setElementType(CCCollageElementFormat::kPolygon);
    EXPECT_EQ(e.elementSurfacePathForRect(r, 1.0).qpath().boundingRect(), r);
    e.setElementType(CCCollageElementFormat::kCircle);
    EXPECT_TRUE(e.elementSurfacePathForRect(r, 1.0).qpath().contains(QPointF(50, 30)));
    // (2, 2) lies in the frame's corner: measured from the centre, (48 / 50)^2 + (28 / 30)^2 is
    // about 1.79, and inside the oval it would be at most 1.
    EXPECT_FALSE(e.elementSurfacePathForRect(r, 1.0).qpath().contains(QPointF(2, 2)));
    e.setElementType(CCCollageElementFormat::kCircleSector);
    EXPECT_FALSE(e.elementSurfacePathForRect(QRectF(0, 0, 80, 80), 1.0).qpath().isEmpty());
}

} // namespace

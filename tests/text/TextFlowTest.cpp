// Text flowing around other objects: the plane geometry, the wrapping outline's transform, and
// the line fragments a wrapping container answers for each wrap kind, with insets, inward
// objects, turned frames and lines that must move below an object.
#include "CCTextWrapContainer.h"
#include "CDDWrappingPath.h"
#include "TextWrapGeometry.h"
#include "TextWrapSource.h"

#include <gtest/gtest.h>

#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <memory>
#include <numbers>

using lw::CCTextWrapContainer;
using lw::CDDBezierPath;
using lw::CDDWrappingPath;
using lw::textWrap;

namespace {

// Stands in for the document: every outline it holds that meets the turned band.
class Outlines : public lw::TextWrapSource
{
public:
    CDDWrappingPath *add(const CDDBezierPath &outline, textWrap kind, double inset = 0.0,
                         double angle = 0.0)
    {
        paths.push_back(
            std::make_unique<CDDWrappingPath>(outline, kind, inset, angle, false, false));
        return paths.back().get();
    }

    std::vector<CDDWrappingPath *> GetIntersectPathForRect(const QRectF &rect, QPointF offset,
                                                           QPointF centre, double angle,
                                                           const lw::TextContainer *,
                                                           textWrap kind) const override
    {
        ++queries;
        const QRectF r = rect.translated(offset);
        QPolygonF band{r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
        QTransform turn;
        turn.translate(centre.x(), centre.y());
        turn.rotateRadians(angle);
        turn.translate(-centre.x(), -centre.y());
        QPainterPath bandPath;
        bandPath.addPolygon(turn.map(band));
        bandPath.closeSubpath();
        std::vector<CDDWrappingPath *> out;
        for (const auto &p : paths) {
            const textWrap k = p->getWrapType();
            if (k == lw::wrapTextNone || (kind != lw::wrapTextAny && k != kind)) {
                continue;
            }
            if (p->getPath().qpath().intersects(bandPath)) {
                out.push_back(p.get());
            }
        }
        return out;
    }

    std::vector<std::unique_ptr<CDDWrappingPath>> paths;
    mutable int queries = 0;
};

// A frame whose top left lies at (100, 200) on the page, 200 wide and 300 high.
constexpr double kOriginX = 100.0;
constexpr double kOriginY = 200.0;

struct Frame {
    Frame() : container(QSizeF(200.0, 300.0)), outlines(std::make_shared<Outlines>())
    {
        container.setOriginX(kOriginX);
        container.setOriginY(kOriginY);
        container.setWrapSource(outlines);
    }
    // An outline given in the frame's own coordinates, placed on the page.
    CDDWrappingPath *rect(double x, double y, double w, double h, textWrap kind,
                          double inset = 0.0)
    {
        return outlines->add(CDDBezierPath::rect(QRectF(x + kOriginX, y + kOriginY, w, h)), kind,
                             inset);
    }
    CDDWrappingPath *oval(double x, double y, double w, double h, textWrap kind)
    {
        return outlines->add(CDDBezierPath::ovalInRect(QRectF(x + kOriginX, y + kOriginY, w, h)),
                             kind);
    }
    QRectF line(double y, double h = 20.0, double x = 0.0, double w = 200.0)
    {
        QRectF remaining(1, 2, 3, 4);
        const QRectF r = container.lineFragmentRect(QRectF(x, y, w, h), lw::TextContainer::SweepRight,
                                                    lw::TextContainer::MoveDown, &remaining);
        EXPECT_TRUE(remaining.isNull()) << "remaining rect must always be zero";
        return r;
    }
    CCTextWrapContainer container;
    std::shared_ptr<Outlines> outlines;
};

void expectRect(const QRectF &actual, const QRectF &expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

} // namespace

TEST(TextFlowGeometry, SegmentCrossing)
{
    struct Case {
        QPointF a, b, e, f;
        bool meets;
    };
    const Case cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},   // an X
        {{0, 0}, {4, 4}, {6, 0}, {10, -4}, false},    // apart, not parallel
        {{0, 0}, {10, 0}, {5, 0}, {5, 10}, true},     // a T: ends count
        {{0, 0}, {10, 0}, {5, 1}, {5, 10}, false},    // a T short of the bar
        {{2, 0}, {2, 10}, {0, 5}, {10, 5}, true},     // AB vertical
        {{2, 0}, {2, 4}, {0, 5}, {10, 5}, false},     // AB vertical, too short
        {{0, 0}, {10, 0}, {5, 0}, {15, 0}, true},     // collinear, overlapping
        {{0, 0}, {4, 0}, {5, 0}, {15, 0}, false},     // collinear, apart
        {{0, 1}, {10, 1}, {0, 0}, {10, 0}, false},    // parallel
        {{0, 0}, {0, 10}, {0, 5}, {0, 20}, true},     // vertical, collinear, overlapping
        {{0, 0}, {0, 10}, {0, 10}, {0, 20}, false},   // vertical, touching ends only
        {{0, 0}, {0, 10}, {1, 0}, {1, 20}, false},    // vertical, parallel
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lw::areLinesIntersected(c.a, c.b, c.e, c.f), c.meets)
            << c.a.x() << ',' << c.a.y() << ' ' << c.b.x() << ',' << c.b.y() << " / " << c.e.x()
            << ',' << c.e.y() << ' ' << c.f.x() << ',' << c.f.y();
    }
}

TEST(TextFlowGeometry, CrossPointAndDistance)
{
    QPointF p;
    ASSERT_TRUE(lw::getLinesCrossPoint(&p, {0, 0}, {10, 10}, {0, 10}, {10, 0}));
    EXPECT_NEAR(p.x(), 5.0, 1e-6);
    EXPECT_NEAR(p.y(), 5.0, 1e-6);
    ASSERT_TRUE(lw::getLinesCrossPoint(&p, {2, 0}, {2, 5}, {0, 0}, {10, 10}));
    EXPECT_NEAR(p.x(), 2.0, 1e-6);
    EXPECT_NEAR(p.y(), 2.0, 1e-6);
    ASSERT_TRUE(lw::getLinesCrossPoint(&p, {0, 0}, {10, 10}, {3, -5}, {3, 5}));
    EXPECT_NEAR(p.y(), 3.0, 1e-6);
    const QPointF untouched(-7, -7);
    p = untouched;
    EXPECT_FALSE(lw::getLinesCrossPoint(&p, {0, 0}, {0, 1}, {2, 0}, {2, 1})); // both vertical
    EXPECT_FALSE(lw::getLinesCrossPoint(&p, {0, 0}, {10, 0}, {0, 1}, {10, 1.005})); // near parallel
    EXPECT_EQ(p, untouched);

    EXPECT_NEAR(lw::distBetweenPointAndLine({3, 5}, {0, 0}, {10, 0}), 5.0, 1e-12);
    EXPECT_NEAR(lw::distBetweenPointAndLine({0, 10}, {0, 0}, {10, 10}), std::sqrt(50.0), 1e-9);
    EXPECT_NEAR(lw::getDistance({0, 0}, {3, 4}), 5.0, 1e-12);
}

TEST(TextFlowGeometry, WrappingPathTransformsAboutItsCentre)
{
    // A right triangle: mirroring shows where its right angle goes.
    CDDBezierPath triangle;
    triangle.moveTo({0, 0});
    triangle.lineTo({10, 0});
    triangle.lineTo({0, 20});
    triangle.closePath();

    const CDDWrappingPath mirrored(triangle, lw::wrapTextLeft, 0.0, 0.0, true, true);
    EXPECT_TRUE(mirrored.getPath().containsPoint({9, 19}));
    EXPECT_FALSE(mirrored.getPath().containsPoint({1, 1}));
    expectRect(mirrored.getPath().bounds(), QRectF(0, 0, 10, 20));

    // The inset moves every side out by itself.
    const CDDWrappingPath grown(CDDBezierPath::rect(QRectF(10, 10, 20, 40)), lw::wrapTextRight,
                                5.0, 0.0, false, false);
    expectRect(grown.getPath().bounds(), QRectF(5, 5, 30, 50), 1e-5);
    EXPECT_EQ(grown.getWrapType(), lw::wrapTextRight);

    // A quarter turn about the centre (in rotatePoint's sense) swaps the extents.
    const CDDWrappingPath turned(CDDBezierPath::rect(QRectF(0, 0, 40, 10)), lw::wrapTextLeft,
                                 0.0, std::numbers::pi / 2, false, false);
    expectRect(turned.getPath().bounds(), QRectF(15, -15, 10, 40), 1e-4);

    // A flat outline keeps its zero extent and is still moved by the inset along the other.
    CDDBezierPath flat;
    flat.moveTo({0, 5});
    flat.lineTo({10, 5});
    const CDDWrappingPath line(flat, lw::wrapTextLeft, 2.0, 0.0, false, false);
    expectRect(line.getPath().bounds(), QRectF(-2, 5, 14, 0), 1e-5);

    // Copies share the outline.
    CDDWrappingPath copy(grown);
    EXPECT_EQ(copy.sharedPath(), grown.sharedPath());
    copy.attachPath(line);
    EXPECT_GT(grown.getPath().qpath().elementCount(), 5);
}

TEST(TextFlowContainer, UnwrappedLinesAreFullWidthRoundedOutwards)
{
    CCTextWrapContainer container(QSizeF(200.0, 300.0));
    container.setOriginX(10.5);
    container.setOriginY(20.25);
    QRectF remaining(1, 1, 1, 1);
    // No source: the proposed width plays no part; the rect grows to whole points.
    expectRect(container.lineFragmentRect(QRectF(0, 10.4, 50, 14.2),
                                          lw::TextContainer::SweepRight,
                                          lw::TextContainer::MoveDown, &remaining),
               QRectF(0, 10, 200, 15));
    EXPECT_TRUE(remaining.isNull());

    Frame frame;
    expectRect(frame.line(0.0, 14.0, 0.0, 30.0), QRectF(0, 0, 200, 14));
    expectRect(frame.line(40.0, 14.0, 12.0), QRectF(12, 40, 188, 14));
    EXPECT_TRUE(frame.line(290.0, 14.0).isNull()); // below the bottom
    EXPECT_TRUE(frame.line(10.0, 0.0).isNull());   // no height
    EXPECT_TRUE(frame.line(10.0, 14.0, 200.0).isNull()); // starts at the right side
    EXPECT_EQ(frame.container.bounds(), QRectF(100, 200, 200, 300));
}

TEST(TextFlowContainer, RectangleForEachWrapKind)
{
    // The object covers x 100..160 and y 100..140 of the frame; the line y 110..130 lies
    // within its height.
    struct Case {
        textWrap kind;
        QRectF expected;
    };
    const Case cases[] = {
        {lw::wrapTextRight, QRectF(160, 110, 40, 20)},     // starts after the object
        {lw::wrapTextLeft, QRectF(0, 110, 100, 20)},       // ends before it
        {lw::wrapTextAboveBelow, QRectF(0, 150, 200, 20)}, // moved below, band by band
        {lw::wrapTextNone, QRectF(0, 110, 200, 20)},       // ignored
        {lw::wrapTextInward, QRectF(0, 110, 100, 20)},     // more room on the left
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        Frame frame;
        CDDWrappingPath *path = frame.rect(100, 100, 60, 40, c.kind);
        expectRect(frame.line(110.0), c.expected);
        EXPECT_EQ(path->getWrapType(), c.kind); // inward objects answer inward again
    }
}

TEST(TextFlowContainer, LinesThatCannotBePlacedMoveDownOrEnd)
{
    Frame frame;
    // Covering the line's right-hand corner: a right-wrap object leaves no start.
    frame.rect(150, 100, 80, 40, lw::wrapTextRight);
    expectRect(frame.line(110.0), QRectF(0, 150, 200, 20));

    Frame left;
    left.rect(-20, 100, 80, 40, lw::wrapTextLeft); // covers the left-hand corners
    expectRect(left.line(110.0), QRectF(0, 150, 200, 20));

    // An above-below object reaching to the bottom: no band fits, the container is full.
    Frame full;
    full.rect(50, 100, 20, 200, lw::wrapTextAboveBelow);
    EXPECT_TRUE(full.line(110.0).isNull());
    // Above it the lines are whole.
    expectRect(full.line(60.0), QRectF(0, 60, 200, 20));
}

TEST(TextFlowContainer, InsetKeepsTheTextAway)
{
    Frame frame;
    frame.rect(100, 100, 60, 40, lw::wrapTextRight, 10.0);
    expectRect(frame.line(110.0), QRectF(170, 110, 30, 20));
    // The grown outline now reaches y 90..150: a line at 85..105 meets it too.
    expectRect(frame.line(85.0), QRectF(170, 85, 30, 20));
    expectRect(frame.line(60.0), QRectF(0, 60, 200, 20));
}

TEST(TextFlowContainer, InwardObjectsTakeTheSideWithMoreRoom)
{
    struct Case {
        double x, width;
        QRectF expected;
    };
    const Case cases[] = {
        {10, 40, QRectF(50, 110, 150, 20)},  // near the left edge: text on its right
        {140, 40, QRectF(0, 110, 140, 20)},  // near the right edge: text on its left
        {-20, 50, QRectF(30, 110, 170, 20)}, // straddles the left edge
        {180, 50, QRectF(0, 110, 180, 20)},  // straddles the right edge
        {70, 60, QRectF(0, 110, 70, 20)},    // centred: equal room goes left
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        Frame frame;
        CDDWrappingPath *path = frame.rect(c.x, 100, c.width, 40, lw::wrapTextInward);
        expectRect(frame.line(110.0), c.expected);
        EXPECT_EQ(path->getWrapType(), lw::wrapTextInward);
    }
}

TEST(TextFlowContainer, EllipseLimitsEachLineByItsOwnDepth)
{
    // A circle of radius 50 about (100, 100) of the frame.
    Frame right;
    right.oval(50, 50, 100, 100, lw::wrapTextRight);
    // Through the middle the farthest point is the rightmost one.
    expectRect(right.line(90.0), QRectF(150, 90, 50, 20), 1.0);
    // Near the top the circle is narrower: at depth 60 it reaches x = 100 + 40.
    const QRectF top = right.line(40.0);
    EXPECT_NEAR(top.left(), 130.0, 1.0);
    EXPECT_NEAR(top.right(), 200.0, 1e-9);

    Frame left;
    left.oval(50, 50, 100, 100, lw::wrapTextLeft);
    expectRect(left.line(90.0), QRectF(0, 90, 50, 20), 1.0);
    EXPECT_NEAR(left.line(40.0).right(), 70.0, 1.0);

    Frame both;
    both.oval(50, 50, 100, 100, lw::wrapTextAboveBelow);
    expectRect(both.line(40.0), QRectF(0, 160, 200, 20));
}

TEST(TextFlowContainer, TurnedFrameWrapsInItsOwnDirection)
{
    // Turned half round about its centre (200, 350): the frame point (x, y) lies on the page at
    // (300 - x, 500 - y). An object at frame x 100..160, y 100..140 lies at page 140..200,
    // 360..400.
    Frame frame;
    frame.container.setAngle(std::numbers::pi);
    frame.outlines->add(CDDBezierPath::rect(QRectF(140, 360, 60, 40)), lw::wrapTextRight);
    expectRect(frame.line(110.0), QRectF(160, 110, 40, 20), 1.0);
    expectRect(frame.line(40.0), QRectF(0, 40, 200, 20));
}

// Model geometry values: the two tolerances, angle normalisation and counter-clockwise order,
// conversions to the Qt types (with their float rounding), point, size and rect operations,
// resize-handle positions, and straight lines in normal form.
#include "FTGeometry.h"
#include "FTLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace lw;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double asFloat(double v)
{
    return static_cast<double>(static_cast<float>(v));
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

::testing::AssertionResult nearGeometry(const FTPoint &actual, const FTPoint &expected,
                                double tolerance = 1e-9)
{
    if (std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") != ("
                                         << expected.x << ", " << expected.y << ")";
}

} // namespace

TEST(GeometryTolerance, DoublesEqualIsRelativeWithAnAbsoluteFloor)
{
    struct Case {
        double a, b;
        bool equal;
    };
    const Case cases[] = {
        {0.0, 5e-9, true}, // absolute floor
        {0.0, 1e-8, true}, // the floor is inclusive
        {0.0, 2e-8, false},
        {-1.0, -1.0 - 5e-9, true},
        {1.0, 1.0 + 2e-8, false}, // at magnitude 1 the floor and the relative test meet
        {1e9, 1e9 + 5.0, true},   // 5 <= 1e-8 * 1e9
        {1e9, 1e9 + 11.0, false},
        {1e-3, 1.001e-3, false}, // small magnitudes still differ by more than 1e-8
        {1e-12, -1e-12, true},   // tiny values of either sign are equal to each other
        {-5.0, 5.0, false},
        {kNaN, kNaN, false},
        {kNaN, 0.0, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(doublesEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(doublesEqual(c.b, c.a), c.equal) << "symmetric: " << c.a << " vs " << c.b;
    }
}

TEST(GeometryTolerance, AnglesEqualNormalisesAndHasNoFloor)
{
    struct Case {
        double a, b;
        bool equal;
    };
    const Case cases[] = {
        {0.0, 2 * kPi, true},          // 2 pi normalises to 0
        {2 * kPi - 1e-13, 0.0, false}, // just below a full turn is not 0
        {0.0, -0.0, true},
        {1e-15, 0.0, false}, // no absolute floor: 0 equals only 0
        {kPi / 2, kPi / 2 + 2 * kPi, true},
        {-kPi / 2, 3 * kPi / 2, true},
        {kPi, -kPi, true},
        {1.0, 1.0 + 1e-13, true}, // within 1e-12 relative
        {1.0, 1.0 + 1e-11, false},
        {1.0, 1.0 + 6 * kPi, true},
        {kNaN, kNaN, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(anglesEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(anglesEqual(c.b, c.a), c.equal) << "symmetric: " << c.a << " vs " << c.b;
    }
}

TEST(GeometryAngles, NormaliseIntoOneTurn)
{
    EXPECT_TRUE(sameBits(FTNormalizeMathAngle(-0.0), 0.0));
    EXPECT_TRUE(sameBits(FTNormalizeMathAngle(1.0), 1.0));
    EXPECT_TRUE(sameBits(FTNormalizeMathAngle(2 * kPi - 1e-13), 2 * kPi - 1e-13));
    EXPECT_EQ(FTNormalizeMathAngle(2 * kPi), 0.0);
    EXPECT_EQ(FTNormalizeMathAngle(-2 * kPi), 0.0);
    EXPECT_NEAR(FTNormalizeMathAngle(7 * kPi / 2), 3 * kPi / 2, 1e-15);
    EXPECT_NEAR(FTNormalizeMathAngle(-kPi / 2), 3 * kPi / 2, 1e-15);
    EXPECT_NEAR(FTNormalizeMathAngle(4 * kPi + 1.0), 1.0, 1e-14);
    EXPECT_TRUE(std::isnan(FTNormalizeMathAngle(kNaN)));
    // A tiny negative angle would come out as a whole turn; it stays inside [0, 2 pi).
    EXPECT_EQ(FTNormalizeMathAngle(-1e-300), 0.0);
    EXPECT_LT(FTNormalizeMathAngle(-1e-17), 2 * kPi);

    // Any angle keeps its direction and lands in [0, 2 pi).
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> any(-1000.0, 1000.0);
    for (int i = 0; i < 2000; ++i) {
        const double a = any(generator);
        const double n = FTNormalizeMathAngle(a);
        ASSERT_GE(n, 0.0) << a;
        ASSERT_LT(n, 2 * kPi) << a;
        ASSERT_NEAR(std::cos(n), std::cos(a), 1e-10) << a;
        ASSERT_NEAR(std::sin(n), std::sin(a), 1e-10) << a;
    }
}

TEST(GeometryAngles, CounterClockwiseOrder)
{
    struct Case {
        double a, b, c;
        bool ccw;
    };
    const Case cases[] = {
        {0.0, kPi / 2, kPi, true},
        {0.0, kPi, kPi / 2, false},
        {7 * kPi / 4, kPi / 4, kPi / 2, true}, // the turn wraps through 0
        {kPi / 2, kPi, 0.0, true},
        {kPi / 2, 0.0, kPi, false},
        {-kPi / 4, kPi / 4, 3 * kPi, true}, // unnormalised input
        {1.0, 1.0 + 1e-9, 1.0 - 1e-9, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FTCounterClockwiseAngels(c.a, c.b, c.c), c.ccw)
            << c.a << ", " << c.b << ", " << c.c;
    }

    // Two equal directions are a caller's error; `anglesEqual` lets the caller check first.
    const double equalPairs[][3] = {{1.0, 1.0 + 2 * kPi, 2.0}, {1.0, 2.0, 2.0}, {1.0, 2.0, 1.0}};
    for (const auto &t : equalPairs) {
        EXPECT_TRUE(anglesEqual(t[0], t[1]) || anglesEqual(t[0], t[2]) || anglesEqual(t[1], t[2]));
        EXPECT_THROW(FTCounterClockwiseAngels(t[0], t[1], t[2]),
                     FTCounterClockwiseAngelsTwoAngleEqualsException);
    }
}

TEST(GeometryValues, MakersAccessorsAndComparisons)
{
    const FTRect r = FTMakeRect(10, 20, 100, 50);
    EXPECT_EQ(FTMinX(r), 10);
    EXPECT_EQ(FTMinY(r), 20);
    EXPECT_EQ(FTMaxX(r), 110);
    EXPECT_EQ(FTMaxY(r), 70);
    EXPECT_EQ(FTMidX(r), 60);
    EXPECT_EQ(FTMidY(r), 45);
    EXPECT_EQ(FTWidth(r), 100);
    EXPECT_EQ(FTHeight(r), 50);
    EXPECT_EQ(FTCenterOfRect(r), FTMakePoint(60, 45));
    EXPECT_EQ(FTCenterOfRect(FTMakeRect(0, 0, -4, 2)), FTMakePoint(-2, 1));

    EXPECT_TRUE(pointsEqual(FTMakePoint(1, 2), FTMakePoint(1 + 5e-9, 2 - 5e-9)));
    EXPECT_FALSE(pointsEqual(FTMakePoint(1, 2), FTMakePoint(1, 2.001)));
    EXPECT_TRUE(sizesEqual(FTMakeSize(1e9, 3), FTMakeSize(1e9 + 1, 3)));
    EXPECT_FALSE(sizesEqual(FTMakeSize(1, 3), FTMakeSize(3, 1)));
    EXPECT_TRUE(rectsEqual(r, FTMakeRect(10 + 1e-9, 20, 100, 50 + 1e-7)));
    EXPECT_FALSE(rectsEqual(r, FTMakeRect(10, 20, 100, 50.001)));
    EXPECT_FALSE(rectsEqual(r, FTMakeRect(10.001, 20, 100, 50)));
}

TEST(GeometryValues, QtConversionsRoundToFloat)
{
    // Members a float cannot hold come back as the nearest float, not as the start value.
    const FTRect start = FTMakeRect(0.1, 1.0 / 3.0, 1e10 + 1.0, -2.7);
    const QRectF q = nsRect(start);
    const FTRect back = ftRect(q);
    EXPECT_EQ(back,
              FTMakeRect(asFloat(0.1), asFloat(1.0 / 3.0), asFloat(1e10 + 1.0), asFloat(-2.7)));
    EXPECT_NE(back.origin.x, start.origin.x);
    // Float values pass through unchanged.
    EXPECT_EQ(ftRect(nsRect(back)), back);

    EXPECT_EQ(ftPoint(nsPoint(FTMakePoint(0.1, 0.5))), FTMakePoint(asFloat(0.1), 0.5));
    EXPECT_EQ(ftSize(nsSize(FTMakeSize(0.2, 3.0))), FTMakeSize(asFloat(0.2), 3.0));
    // Conversions from Qt are exact.
    EXPECT_EQ(ftPoint(QPointF(0.1, 0.2)), FTMakePoint(0.1, 0.2));

    const SRect s = sRect(QRectF(0.1, 0.2, 0.3, -0.4));
    EXPECT_EQ(s, (SRect{0.1, 0.2, 0.3, -0.4}));

    // The centre of a Qt rect is taken in doubles, then rounded like any conversion into Qt.
    const QPointF c = FTCenterOfRect(QRectF(0.1, 0.2, 0.3, 0.4));
    EXPECT_EQ(c.x(), asFloat(0.1 + 0.5 * 0.3));
    EXPECT_EQ(c.y(), asFloat(0.2 + 0.5 * 0.4));
}

TEST(GeometryValues, PolarConversions)
{
    EXPECT_TRUE(nearGeometry(convertPoint(FTPolarPoint{kPi / 2, 2.0}), FTMakePoint(0, 2)));
    EXPECT_TRUE(nearGeometry(convertPoint(FTPolarPoint{kPi, 1.0}), FTMakePoint(-1, 0)));

    const FTPolarPoint p = convertPoint(FTMakePoint(3, 4));
    EXPECT_DOUBLE_EQ(p.radius, 5.0);
    EXPECT_DOUBLE_EQ(p.angle, std::atan2(4.0, 3.0));
    EXPECT_DOUBLE_EQ(convertPoint(FTMakePoint(-1, 0)).angle, kPi); // (-pi, pi]
    EXPECT_DOUBLE_EQ(convertPoint(FTMakePoint(0, -2)).angle, -kPi / 2);

    std::mt19937 generator(3);
    std::uniform_real_distribution<double> any(-100.0, 100.0);
    for (int i = 0; i < 200; ++i) {
        const FTPoint q = FTMakePoint(any(generator), any(generator));
        ASSERT_TRUE(nearGeometry(convertPoint(convertPoint(q)), q, 1e-12));
    }
}

TEST(GeometryValues, PointOperations)
{
    EXPECT_DOUBLE_EQ(FTDistanceBetweenPoints(FTMakePoint(1, 1), FTMakePoint(4, 5)), 5.0);
    EXPECT_DOUBLE_EQ(FTAngleOfVector(FTMakePoint(1, 1), FTMakePoint(0, 1)), kPi);
    EXPECT_DOUBLE_EQ(FTAngleOfVector(FTMakePoint(1, 1), FTMakePoint(1, 0)), -kPi / 2);

    struct Case {
        FTPoint p;
        double angle;
        FTPoint centre;
        FTPoint expected;
    };
    const Case rotations[] = {
        {{1, 0}, kPi / 2, {0, 0}, {0, 1}}, // counter-clockwise with y up
        {{2, 1}, kPi, {1, 1}, {0, 1}},
        {{3, 1}, -kPi / 2, {1, 1}, {1, -1}},
        {{5, 5}, 1.234, {5, 5}, {5, 5}}, // the centre stays
        {{1, 0}, kPi / 4, {0, 0}, {std::sqrt(0.5), std::sqrt(0.5)}},
    };
    for (const Case &c : rotations) {
        EXPECT_TRUE(nearGeometry(FTRotatePoint(c.p, c.angle, c.centre), c.expected));
    }

    EXPECT_EQ(FTScalePoint(FTMakePoint(3, 4), 2, -1, FTMakePoint(1, 1)), FTMakePoint(5, -2));
    EXPECT_EQ(FTScalePoint(FTMakePoint(3, 4), 0, 0, FTMakePoint(1, 1)), FTMakePoint(1, 1));
    EXPECT_EQ(FTTranslatePoint(FTMakePoint(3, 4), -1, 0.5), FTMakePoint(2, 4.5));
}

TEST(GeometryValues, SizeRatiosAndFitting)
{
    EXPECT_EQ(FTSizeRatio(FTMakeSize(4, 2)), 2.0);
    EXPECT_TRUE(std::isinf(FTSizeRatio(FTMakeSize(4, 0))));
    EXPECT_EQ(FTProportionalResizeWidthBy(FTMakeSize(4, 2), 8), FTMakeSize(8, 4));
    EXPECT_EQ(FTProportionalResizeHeightBy(FTMakeSize(4, 2), 1), FTMakeSize(2, 1));
    // No guard: a zero width divides by zero, as floating point does.
    EXPECT_TRUE(std::isinf(FTProportionalResizeWidthBy(FTMakeSize(0, 2), 4).height));

    struct Case {
        FTSize size, box;
        FTSize fit, fitOut, reduceOnly;
    };
    const Case cases[] = {
        {{4, 2}, {10, 10}, {10, 5}, {20, 10}, {4, 2}},
        {{4, 2}, {4, 10}, {4, 2}, {20, 10}, {4, 2}}, // not strictly smaller: through FTFit
        {{2, 4}, {10, 10}, {5, 10}, {10, 20}, {2, 4}},
        {{30, 10}, {12, 3}, {9, 3}, {12, 4}, {9, 3}},
        {{5, 5}, {10, 4}, {4, 4}, {10, 10}, {4, 4}},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(sizesEqual(FTFit(c.size, c.box), c.fit));
        EXPECT_TRUE(sizesEqual(FTFitOut(c.size, c.box), c.fitOut));
        EXPECT_TRUE(sizesEqual(FTFitReduceOnly(c.size, c.box), c.reduceOnly));
        // Whatever the case, the fit keeps the aspect ratio and stays inside, the fit-out
        // covers.
        const FTSize fit = FTFit(c.size, c.box);
        const FTSize out = FTFitOut(c.size, c.box);
        EXPECT_NEAR(FTSizeRatio(fit), FTSizeRatio(c.size), 1e-12);
        EXPECT_LE(fit.width, c.box.width + 1e-12);
        EXPECT_LE(fit.height, c.box.height + 1e-12);
        EXPECT_GE(out.width, c.box.width - 1e-12);
        EXPECT_GE(out.height, c.box.height - 1e-12);
    }
}

TEST(GeometryValues, RectsAroundACentre)
{
    EXPECT_EQ(FTMakeRectByCenterAndSize(FTMakePoint(5, 5), FTMakeSize(4, 2)),
              FTMakeRect(3, 4, 4, 2));

    struct Case {
        FTPoint centre;
        FTRect rect;
        FTRect expected;
    };
    const Case cases[] = {
        {{0, 0}, {{1, 1}, {2, 3}}, {{-3, -4}, {6, 8}}},
        {{2, 2}, {{1, 1}, {2, 2}}, {{1, 1}, {2, 2}}}, // already centred
        {{0, 0}, {{-1, -5}, {1, 1}}, {{-1, -5}, {2, 10}}},
        {{0, 0}, {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}}, // nothing is farther than the centre
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(rectsEqual(FTMakeRectByCenterAndIncludeRect(c.centre, c.rect), c.expected));
    }
    // The Qt form computes in doubles and answers float-rounded members.
    const QRectF q = FTMakeRectByCenterAndIncludeRect(QPointF(0.1, 0), QRectF(1, 1, 2, 3));
    EXPECT_EQ(q.x(), asFloat(0.1 - (3 - 0.1)));
    EXPECT_EQ(q.width(), asFloat(2 * (3 - 0.1)));
    EXPECT_EQ(q.height(), 8.0);
}

TEST(GeometryValues, ResizeHandlePositions)
{
    const FTRect r = FTMakeRect(10, 20, 100, 50);
    struct Case {
        int handle;
        FTPoint unturned;
        FTPoint quarterTurn; // turned by pi/2 about (60, 45)
    };
    const Case cases[] = {
        {5, {10, 20}, {85, -5}},   {6, {10, 45}, {60, -5}},
        {7, {10, 70}, {35, -5}},   {9, {60, 20}, {85, 45}},
        {11, {60, 70}, {35, 45}},  {13, {110, 20}, {85, 95}},
        {14, {110, 45}, {60, 95}}, {15, {110, 70}, {35, 95}},
        {10, {10, 20}, {85, -5}}, // the centre is no handle: the origin
        {0, {10, 20}, {85, -5}},   {99, {10, 20}, {85, -5}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FTGetOperDotPoint(c.handle, r, 0.0), c.unturned) << c.handle;
        EXPECT_TRUE(nearGeometry(FTGetOperDotPoint(c.handle, r, kPi / 2), c.quarterTurn)) << c.handle;
    }
    EXPECT_TRUE(nearGeometry(FTGetOperDotPoint(14, r, kPi), FTMakePoint(10, 45)));
    // Only an angle of exactly 0 leaves the point unturned; NaN counts as turned.
    EXPECT_EQ(FTGetOperDotPoint(15, r, -0.0), FTMakePoint(110, 70));
    EXPECT_TRUE(std::isnan(FTGetOperDotPoint(15, r, kNaN).x));
}

TEST(FTLineTest, NormalFormOfConstructedLines)
{
    struct Case {
        const char *what;
        FTLine line;
        double normalAngle;
        double distance;
    };
    const Case cases[] = {
        {"through (0,1),(1,1)", FTLine({0, 1}, {1, 1}), kPi / 2, 1},
        {"through (0,-1),(1,-1)", FTLine({0, -1}, {1, -1}), -kPi / 2, 1},
        {"through (1,1),(0,1)", FTLine({1, 1}, {0, 1}), kPi / 2, 1},
        {"through (0,0),(1,1)", FTLine({0, 0}, {1, 1}), -kPi / 4, 0},
        {"through (2,0),(2,5)", FTLine({2, 0}, {2, 5}), 0, 2},
        {"through (-2,0),(-2,5)", FTLine({-2, 0}, {-2, 5}), kPi, 2},
        {"through (0,2),(2,0)", FTLine({0, 2}, {2, 0}), kPi / 4, std::sqrt(2.0)},
        {"(-2,5) upwards", FTLine({-2, 5}, kPi / 2), kPi, 2},
        {"(2,5) upwards a turn later", FTLine({2, 5}, kPi / 2 + 2 * kPi), 0, 2},
        {"(0,1) along x", FTLine({0, 1}, 0.0), kPi / 2, 1},
        {"(0,-3) along -x", FTLine({0, -3}, kPi), -kPi / 2, 3},
        {"(1,0) downwards, through the tangent", FTLine({1, 0}, 3 * kPi / 2), 0, 1},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(anglesEqual(c.line.normalAngle(), c.normalAngle) ||
                    std::fabs(c.line.normalAngle() - c.normalAngle) < 1e-12)
            << c.what << ": " << c.line.normalAngle();
        EXPECT_NEAR(c.line.distance(), c.distance, 1e-12) << c.what;
        EXPECT_GE(c.line.distance(), 0.0) << c.what;
        EXPECT_GT(c.line.normalAngle(), -kPi - 1e-15) << c.what;
        EXPECT_LE(c.line.normalAngle(), kPi) << c.what;
    }
    // A downward direction is vertical only within the tolerance.
    EXPECT_TRUE(FTLine({1, 0}, 3 * kPi / 2).isParallelAxisOy());
    EXPECT_THROW(FTLine({1, 2}, {1, 2}), FTLine::NotAllowEqualPointsException);
}

TEST(FTLineTest, PointsSidesAndIntercepts)
{
    const FTLine horizontal({0, 1}, {1, 1});                     // y = 1
    EXPECT_DOUBLE_EQ(horizontal.deviationOfPoint({5, 3}), 2.0);  // away from the origin
    EXPECT_DOUBLE_EQ(horizontal.deviationOfPoint({0, 0}), -1.0); // the origin's side
    EXPECT_TRUE(horizontal.pointIsOnLine({-7, 1 + 5e-9}));
    EXPECT_FALSE(horizontal.pointIsOnLine({-7, 1.001}));
    EXPECT_TRUE(horizontal.isParallelAxisOx());
    EXPECT_FALSE(horizontal.isParallelAxisOy());
    EXPECT_DOUBLE_EQ(horizontal.yWhenXIsZero(), 1.0);
    EXPECT_DOUBLE_EQ(horizontal.delta(), 1.0);
    EXPECT_THROW(horizontal.xWhenYIsZero(), FTLine::ItIsImpossibleCalculateXException);

    const FTLine vertical({-4, 0}, {-4, 9}); // x = -4
    EXPECT_TRUE(vertical.isParallelAxisOy());
    EXPECT_NEAR(vertical.xWhenYIsZero(), -4.0, 1e-12);
    EXPECT_NEAR(vertical.delta(), -4.0, 1e-12);
    EXPECT_THROW(vertical.yWhenXIsZero(), FTLine::ItIsImpossibleCalculateYException);

    const FTLine slanted({0, 2}, {2, 0});
    EXPECT_NEAR(slanted.yWhenXIsZero(), 2.0, 1e-12);
    EXPECT_NEAR(slanted.xWhenYIsZero(), 2.0, 1e-12);
    EXPECT_NEAR(slanted.A() * slanted.A() + slanted.B() * slanted.B(), 1.0, 1e-15);

    // Every line passes through the points it was made from.
    std::mt19937 generator(11);
    std::uniform_real_distribution<double> any(-50.0, 50.0);
    for (int i = 0; i < 300; ++i) {
        const FTPoint p1{any(generator), any(generator)};
        const FTPoint p2{any(generator), any(generator)};
        const FTLine byPoints(p1, p2);
        ASSERT_TRUE(byPoints.pointIsOnLine(p1));
        ASSERT_TRUE(byPoints.pointIsOnLine(p2));
        const double direction = any(generator);
        const FTLine byAngle(p1, direction);
        ASSERT_TRUE(byAngle.pointIsOnLine(p1));
        ASSERT_TRUE(byAngle.pointIsOnLine(
            FTMakePoint(p1.x + std::cos(direction), p1.y + std::sin(direction))));
    }
}

TEST(FTLineTest, IntersectionsAndParallels)
{
    const FTLine diagonal({0, 0}, {1, 1});
    const FTLine antidiagonal({0, 2}, {2, 0});
    EXPECT_FALSE(FTLinesIsParallel(diagonal, antidiagonal));
    EXPECT_TRUE(nearGeometry(FTPointOfSuppressionLines(diagonal, antidiagonal), FTMakePoint(1, 1)));

    const FTLine shifted({0, 1}, {1, 2});
    const FTLine reversed({5, 5}, {-3, -3}); // the same line, the other way
    EXPECT_TRUE(FTLinesIsParallel(diagonal, shifted));
    EXPECT_TRUE(FTLinesIsParallel(diagonal, reversed));
    EXPECT_TRUE(FTLinesIsParallel(FTLine({0, 0}, {1, 1e-9}), FTLine({0, 0}, {1, 0})));
    EXPECT_THROW(FTPointOfSuppressionLines(diagonal, shifted),
                 FTLine::AllowOnlyNotParallelLinesException);

    // Parallel lines are ordered by their offset along the axis they cross.
    EXPECT_LT(FTLine({0, 1}, {1, 1}).delta(), FTLine({0, 3}, {1, 3}).delta());

    std::mt19937 generator(5);
    std::uniform_real_distribution<double> any(-20.0, 20.0);
    for (int i = 0; i < 300; ++i) {
        const FTLine l1({any(generator), any(generator)}, any(generator));
        const FTLine l2({any(generator), any(generator)}, any(generator));
        if (FTLinesIsParallel(l1, l2)) {
            continue;
        }
        const FTPoint p = FTPointOfSuppressionLines(l1, l2);
        // Nearly parallel lines meet far away; judge the deviation relative to that.
        const double scale = std::max(1.0, std::hypot(p.x, p.y));
        ASSERT_NEAR(l1.deviationOfPoint(p) / scale, 0.0, 1e-9);
        ASSERT_NEAR(l2.deviationOfPoint(p) / scale, 0.0, 1e-9);
    }
}

TEST(FTLineTest, PointOnSegment)
{
    struct Case {
        FTPoint p, start, end;
        bool on;
    };
    const Case cases[] = {
        {{1, 1}, {0, 0}, {2, 2}, true},
        {{0, 0}, {0, 0}, {2, 2}, true}, // inclusive ends
        {{2, 2}, {2, 2}, {0, 0}, true},
        {{3, 3}, {0, 0}, {2, 2}, false}, // on the line, beyond the end
        {{1, 1.1}, {0, 0}, {2, 2}, false},
        {{2, 2 + 1e-9}, {0, 0}, {2, 2}, false}, // on the line, but the box is exact …
        {{1, 0}, {0, 0}, {2, 0}, true},
        {{1, 1e-9}, {0, 0}, {2, 0}, false}, // … outside a horizontal segment's box
        {{3, 0}, {0, 0}, {2, 0}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FTPointLaysOnSegment(c.p, c.start, c.end), c.on)
            << "(" << c.p.x << ", " << c.p.y << ")";
    }
    EXPECT_THROW(FTPointLaysOnSegment({1, 1}, {2, 2}, {2, 2}),
                 FTLine::NotAllowEqualPointsException);
}

TEST(FTLineTest, LineAndCircle)
{
    struct Case {
        FTPoint p1, p2, centre;
        double radius;
        QList<FTPoint> expected;
    };
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        {{-5, 0}, {5, 0}, {0, 0}, 1, {{-1, 0}, {1, 0}}},
        {{5, 0}, {-5, 0}, {0, 0}, 1, {{-1, 0}, {1, 0}}}, // increasing x whatever the order
        {{-5, 0}, {5, 0}, {0, 0}, 0, {{0, 0}}},          // a point circle touches once
        {{-5, 1}, {5, 1}, {0, 0}, 1, {{0, 1}}},          // tangent
        {{-5, 2}, {5, 2}, {0, 0}, 1, {}},                // miss
        {{1, -5}, {1, 5}, {0, 0}, std::sqrt(2.0), {{1, -1}, {1, 1}}}, // increasing y
        {{0, 0}, {1, 1}, {0, 0}, 1, {{-h, -h}, {h, h}}},
        {{3, 4}, {4, 3}, {1, 1}, std::sqrt(13.0), {{4, 3}, {3, 4}}}, // x falls as y grows
        {{2, 2}, {2, 2}, {0, 0}, 5, {}},                             // equal points: no line
    };
    for (const Case &c : cases) {
        const QList<FTPoint> got =
            FTPointsOfSuppressionLineAndCircle(c.p1, c.p2, c.centre, c.radius);
        ASSERT_EQ(got.size(), c.expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(nearGeometry(got[i], c.expected[i], 1e-12));
        }
    }
}

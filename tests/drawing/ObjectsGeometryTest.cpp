// The two forms of object geometry and their round trips (turned and mirrored), the fitting of
// a turned rectangle into a scaled bounding box, and the operations on lists of objects, which
// are exercised on a small stand-in that records how it is changed.
#include "FTComponentsGeometry.h"
#include "FTLine.h"
#include "FTObjectsGeometry.h"

#include <QList>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace lw;

namespace {

constexpr double kPiObjectsGeometry = 3.141592653589793;

::testing::AssertionResult sameCorners(const FTNewObjectsGeometry &a, const FTNewObjectsGeometry &b,
                                       double tolerance = 1e-9)
{
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::fabs(a[i].x - b[i].x) > tolerance || std::fabs(a[i].y - b[i].y) > tolerance) {
            return ::testing::AssertionFailure()
                   << "corner " << i << ": (" << a[i].x << ", " << a[i].y << ") != (" << b[i].x
                   << ", " << b[i].y << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

FTNewObjectsGeometry corners(FTPoint a, FTPoint b, FTPoint c, FTPoint d)
{
    return {{a, b, c, d}};
}

// Which sides of the box a point lies on: bit 0 bottom (min y), 1 right, 2 top, 3 left.
int sidesOf(const FTPoint &p, const FTRect &box)
{
    const auto on = [](double a, double b) { return std::fabs(a - b) < 1e-7; };
    return (on(p.y, FTMinY(box)) ? 1 : 0) | (on(p.x, FTMaxX(box)) ? 2 : 0) |
           (on(p.y, FTMaxY(box)) ? 4 : 0) | (on(p.x, FTMinX(box)) ? 8 : 0);
}

// A design object as far as geometry goes; records every change it is asked to make.
struct FakeComponent {
    double x = 0, y = 0, w = 0, h = 0, angle = 0;
    std::vector<std::string> calls;

    FakeComponent(double ax, double ay, double aw, double ah, double a = 0)
        : x(ax), y(ay), w(aw), h(ah), angle(a)
    {
    }
    double GetOriginX() const { return x; }
    double GetOriginY() const { return y; }
    double GetSizeX() const { return w; }
    double GetSizeY() const { return h; }
    double GetAngle() const { return angle; }
    void SetOrigin(double nx, double ny)
    {
        x = nx;
        y = ny;
        calls.push_back("SetOrigin");
    }
    void SetSize(double nw, double nh)
    {
        w = nw;
        h = nh;
        calls.push_back("SetSize");
    }
    void SetAngle(double a)
    {
        angle = a;
        calls.push_back("SetAngle");
    }
};

static_assert(FTGeometryComponent<FakeComponent>);
static_assert(FTComponentList<std::vector<FakeComponent *>>);
static_assert(FTComponentList<QList<FakeComponent *>>);
static_assert(FTGeometrySourceList<std::vector<const FakeComponent *>>);
static_assert(!FTComponentList<std::vector<const FakeComponent *>>);

const double kAngles[] = {0.0,         kPiObjectsGeometry / 6,  kPiObjectsGeometry / 4,     kPiObjectsGeometry / 2,
                          2 * kPiObjectsGeometry / 3, kPiObjectsGeometry,      4 * kPiObjectsGeometry / 3, 3 * kPiObjectsGeometry / 2,
                          7 * kPiObjectsGeometry / 4, -kPiObjectsGeometry / 3, 1e-3,        2 * kPiObjectsGeometry - 1e-3};
const FTRect kRects[] = {{{10, 20}, {100, 50}}, {{-5, 7}, {3, 40}}, {{0, 0}, {1, 1}}};

} // namespace

TEST(ObjectsGeometryTest, CornersOfAnObject)
{
    const FTRect r = FTMakeRect(10, 20, 100, 50);
    EXPECT_EQ(FTNewFromOldObjectsGeometry({r, 0.0}),
              corners({10, 20}, {110, 20}, {110, 70}, {10, 70}));
    // A whole turn equals 0 and is not applied at all.
    EXPECT_EQ(FTNewFromOldObjectsGeometry({r, 2 * kPiObjectsGeometry}),
              corners({10, 20}, {110, 20}, {110, 70}, {10, 70}));
    EXPECT_TRUE(sameCorners(FTNewFromOldObjectsGeometry({r, kPiObjectsGeometry / 2}),
                            corners({85, -5}, {85, 95}, {35, 95}, {35, -5})));
    EXPECT_EQ(FTOutliningRect(corners({85, -5}, {85, 95}, {35, 95}, {35, -5})),
              FTMakeRect(35, -5, 50, 100));
}

TEST(ObjectsGeometryTest, TurnedRectanglesRoundTrip)
{
    for (const FTRect &r : kRects) {
        for (double angle : kAngles) {
            const FTNewObjectsGeometry g = FTNewFromOldObjectsGeometry({r, angle});
            EXPECT_TRUE(isRectangle(g));
            const FTOldObjectsGeometry back = FTOldFromNewObjectsGeometry(g);
            EXPECT_TRUE(rectsEqual(back.rect, r))
                << angle << ": " << back.rect.origin.x << ", " << back.rect.origin.y << ", "
                << back.rect.size.width << ", " << back.rect.size.height;
            EXPECT_NEAR(std::remainder(back.angle - angle, 2 * kPiObjectsGeometry), 0.0, 1e-12) << angle;
        }
    }
}

TEST(ObjectsGeometryTest, MirroredCornersRoundTripWithANegativeExtent)
{
    // Mirroring reverses the corner order; the rect comes back with one negative extent (and a
    // half turn where that is needed) that makes the same four corners again.
    for (const FTRect &r : kRects) {
        for (double angle : kAngles) {
            const FTNewObjectsGeometry g = FTNewFromOldObjectsGeometry({r, angle});
            const FTNewObjectsGeometry mirrors[] = {
                corners(g[1], g[0], g[3], g[2]), // flipped horizontally
                corners(g[3], g[2], g[1], g[0]), // flipped vertically
            };
            for (const FTNewObjectsGeometry &m : mirrors) {
                const FTOldObjectsGeometry back = FTOldFromNewObjectsGeometry(m);
                EXPECT_TRUE((back.rect.size.width < 0) != (back.rect.size.height < 0))
                    << angle << ": " << back.rect.size.width << " x " << back.rect.size.height;
                EXPECT_NEAR(std::fabs(back.rect.size.width * back.rect.size.height),
                            r.size.width * r.size.height, 1e-9);
                EXPECT_TRUE(sameCorners(FTNewFromOldObjectsGeometry(back), m)) << angle;
            }
            // Both flips together are a half turn: positive extents again.
            const FTOldObjectsGeometry halfTurn =
                FTOldFromNewObjectsGeometry(corners(g[2], g[3], g[0], g[1]));
            EXPECT_TRUE(rectsEqual(halfTurn.rect, r));
            EXPECT_TRUE(anglesEqual(halfTurn.angle, angle + kPiObjectsGeometry) ||
                        std::fabs(std::remainder(halfTurn.angle - angle - kPiObjectsGeometry, 2 * kPiObjectsGeometry)) < 1e-12);
        }
    }
}

TEST(ObjectsGeometryTest, DegenerateCorners)
{
    // A line along a turned direction: the angle comes from the one non-zero edge.
    const FTOldObjectsGeometry flat =
        FTOldFromNewObjectsGeometry(corners({0, 0}, {0, 0}, {-3, 3}, {-3, 3}));
    EXPECT_NEAR(flat.angle, kPiObjectsGeometry / 4, 1e-12);
    EXPECT_NEAR(flat.rect.size.width, 0, 1e-12);
    EXPECT_NEAR(flat.rect.size.height, std::sqrt(18.0), 1e-12);
    const FTOldObjectsGeometry point =
        FTOldFromNewObjectsGeometry(corners({2, 2}, {2, 2}, {2, 2}, {2, 2}));
    EXPECT_EQ(point, (FTOldObjectsGeometry{FTMakeRect(2, 2, 0, 0), 0.0}));
    // Corners that are no rectangle at all can make two directions equal.
    EXPECT_THROW(FTOldFromNewObjectsGeometry(corners({0, 0}, {1, 0}, {2, 0}, {0, 1})),
                 FTCounterClockwiseAngelsTwoAngleEqualsException);
}

TEST(ObjectsGeometryTest, ParallelogramsAndRectangles)
{
    struct Case {
        const char *what;
        FTNewObjectsGeometry g;
        bool parallelogram, rectangle;
    };
    const Case cases[] = {
        {"rectangle", corners({0, 0}, {4, 0}, {4, 2}, {0, 2}), true, true},
        {"turned square", FTNewFromOldObjectsGeometry({{{0, 0}, {3, 3}}, 0.3}), true, true},
        {"sheared", corners({0, 0}, {4, 0}, {5, 2}, {1, 2}), true, false},
        {"trapezoid", corners({0, 0}, {4, 0}, {3, 2}, {1, 2}), false, false},
        {"kite", corners({0, 0}, {2, 1}, {4, 0}, {2, 4}), false, false},
        {"nearly a rectangle", corners({0, 0}, {4, 0}, {4, 2 + 1e-9}, {0, 2}), true, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isParallelogram(c.g), c.parallelogram) << c.what;
        EXPECT_EQ(isRectangle(c.g), c.rectangle) << c.what;
    }
}

TEST(ObjectsGeometryTest, CircleCrossingARectsEdges)
{
    const FTRect r = FTMakeRect(0, 0, 4, 2); // centre (2, 1)
    const double a = std::sqrt(2.2 * 2.2 - 1);
    const double b = std::sqrt(2.2 * 2.2 - 4);
    struct Case {
        double radius;
        QList<FTPoint> expected;
    };
    const Case cases[] = {
        // Crossing every edge: two points an edge, each edge's from its start corner.
        {2.2,
         {{2 - a, 0},
          {2 + a, 0},
          {4, 1 - b},
          {4, 1 + b},
          {2 + a, 2},
          {2 - a, 2},
          {0, 1 + b},
          {0, 1 - b}}},
        // The right edge is missed: the points so far.
        {1.5, {{2 - std::sqrt(1.25), 0}, {2 + std::sqrt(1.25), 0}}},
        // A tangent point is given twice.
        {1.0, {{2, 0}, {2, 0}}},
        // Crossing outside the first edge: nothing.
        {3.0, {}},
    };
    for (const Case &c : cases) {
        const QList<FTPoint> got = FTPointsOfSuppressionRectAndItSelfCyrcle(r, c.radius);
        ASSERT_EQ(got.size(), c.expected.size()) << c.radius;
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.expected[i].x, 1e-12) << c.radius << " #" << i;
            EXPECT_NEAR(got[i].y, c.expected[i].y, 1e-12) << c.radius << " #" << i;
        }
    }
    // A rect without width has no first edge to cross.
    EXPECT_TRUE(FTPointsOfSuppressionRectAndItSelfCyrcle(FTMakeRect(0, 0, 0, 2), 1).isEmpty());
}

TEST(ObjectsGeometryTest, LayoutSchemaOfATurnedRectangle)
{
    for (double angle : {0.3, kPiObjectsGeometry / 4, 1.2, 2.0, 3.5, 5.0}) {
        const FTNewObjectsGeometry g = FTNewFromOldObjectsGeometry({{{10, 20}, {100, 50}}, angle});
        const QList<double> schema = FTSchemaOfLayoutRect(g);
        ASSERT_EQ(schema.size(), 5) << angle;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(schema[i], std::floor(schema[i]));
            EXPECT_GE(schema[i], 0);
            EXPECT_LT(schema[i], 8);
        }
        // Opposite corners sit on opposite crossing points.
        EXPECT_EQ(std::fmod(schema[0] + 4, 8), schema[2]) << angle;
        EXPECT_EQ(std::fmod(schema[1] + 4, 8), schema[3]) << angle;
        EXPECT_GE(schema[4], 0);
        EXPECT_LE(schema[4], 1);
        // Applied to its own corners the schema gives them back.
        const QList<FTPoint> same = FTApplySchemaToObject(schema, g);
        ASSERT_EQ(same.size(), 4);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(pointsEqual(same[static_cast<qsizetype>(i)], g[i])) << angle;
        }
    }
    // No schema for a shape that is not a rectangle.
    EXPECT_TRUE(FTSchemaOfLayoutRect(corners({0, 0}, {4, 0}, {5, 2}, {1, 2})).isEmpty());

    const FTNewObjectsGeometry g = FTNewFromOldObjectsGeometry({{{0, 0}, {100, 50}}, 0.5});
    const QList<double> schema = FTSchemaOfLayoutRect(g);
    ASSERT_EQ(schema.size(), 5);
    EXPECT_TRUE(FTApplySchemaToObject(schema.mid(0, 4), g).isEmpty());
    EXPECT_TRUE(FTApplySchemaToObject(schema, corners({0, 0}, {4, 0}, {3, 2}, {1, 2})).isEmpty());
    EXPECT_TRUE(FTApplySchemaToObject({9, 0, 1, 2, 0.5}, g).isEmpty());
    EXPECT_TRUE(FTApplySchemaToObject({-1, 0, 1, 2, 0.5}, g).isEmpty());
}

TEST(ObjectsGeometryTest, UnevenScalingKeepsARectangle)
{
    const FTOldObjectsGeometry old{FTMakeRectByCenterAndSize({0, 0}, {100, 50}), kPiObjectsGeometry / 4};
    const FTNewObjectsGeometry before = FTNewFromOldObjectsGeometry(old);
    const FTRect boxBefore = FTOutliningRect(before);

    FTOldObjectsGeometry out;
    ASSERT_TRUE(FTGetNewObjectGeometry(old, 2, 1, {0, 0}, out));
    const FTNewObjectsGeometry after = FTNewFromOldObjectsGeometry(out);
    EXPECT_TRUE(isRectangle(after));
    EXPECT_FALSE(anglesEqual(out.angle, kPiObjectsGeometry / 4));

    // The sheared parallelogram's bounds are the new box; each corner stays on its side.
    FTNewObjectsGeometry sheared = before;
    for (FTPoint &p : sheared.points) {
        p = FTScalePoint(p, 2, 1, {0, 0});
    }
    const FTRect boxAfter = FTOutliningRect(sheared);
    EXPECT_TRUE(rectsEqual(FTOutliningRect(after), boxAfter));
    for (std::size_t i = 0; i < 4; ++i) {
        const int side = sidesOf(before[i], boxBefore);
        EXPECT_NE(side, 0);
        EXPECT_EQ(sidesOf(after[i], boxAfter), side) << "corner " << i;
    }
}

TEST(ObjectsGeometryTest, ScalingCases)
{
    FTOldObjectsGeometry out;
    // Even scaling keeps the angle and scales the size.
    ASSERT_TRUE(FTGetNewObjectGeometry({FTMakeRect(10, 20, 100, 50), 0.7}, 2, 2, {0, 0}, out));
    EXPECT_TRUE(sizesEqual(out.rect.size, FTMakeSize(200, 100)));
    EXPECT_TRUE(anglesEqual(out.angle, 0.7) || std::fabs(out.angle - 0.7) < 1e-12);
    EXPECT_TRUE(pointsEqual(FTCenterOfRect(out.rect), FTMakePoint(120, 90)));

    // An upright rect scales exactly.
    ASSERT_TRUE(FTGetNewObjectGeometry({FTMakeRect(10, 20, 100, 50), 0}, 2, 3, {10, 20}, out));
    EXPECT_EQ(out, (FTOldObjectsGeometry{FTMakeRect(10, 20, 200, 150), 0}));

    // Mirroring by a negative factor gives the mirrored corners back.
    const FTOldObjectsGeometry turned{FTMakeRect(10, 20, 100, 50), 0.4};
    ASSERT_TRUE(FTGetNewObjectGeometry(turned, -1, 1, {0, 0}, out));
    FTNewObjectsGeometry mirrored = FTNewFromOldObjectsGeometry(turned);
    for (FTPoint &p : mirrored.points) {
        p = FTScalePoint(p, -1, 1, {0, 0});
    }
    EXPECT_TRUE(sameCorners(FTNewFromOldObjectsGeometry(out), mirrored));
    EXPECT_TRUE((out.rect.size.width < 0) != (out.rect.size.height < 0));

    // A line (no height) may be scaled however thin it gets.
    ASSERT_TRUE(FTGetNewObjectGeometry({FTMakeRect(0, 0, 100, 0), 0}, 1e-6, 1, {0, 0}, out));
    EXPECT_NEAR(out.rect.size.width, 1e-4, 1e-12);

    // Too thin or too narrow: refused, out untouched.
    const FTOldObjectsGeometry untouched{FTMakeRect(1, 2, 3, 4), 0.5};
    const struct {
        double fx, fy;
    } refused[] = {{1e-5, 1}, {1, 1e-5}, {1e-3, 1e3}, {0, 1}};
    for (const auto &f : refused) {
        out = untouched;
        EXPECT_FALSE(
            FTGetNewObjectGeometry({FTMakeRect(0, 0, 100, 50), 0.3}, f.fx, f.fy, {0, 0}, out))
            << f.fx << ", " << f.fy;
        EXPECT_EQ(out, untouched);
    }
}

TEST(ComponentsGeometryTest, BoundsOfComponents)
{
    // An empty list has no bounds: the empty rect, not an inverted infinite one.
    EXPECT_EQ(FTBoundsOfComponents(std::vector<FakeComponent *>{}), FTRect{});
    EXPECT_EQ(FTBoundsOfComponents(QList<FakeComponent *>{nullptr}), FTRect{});
    EXPECT_EQ(FTBoundsOfComponents(std::span<const FTOldObjectsGeometry>{}), FTRect{});

    FakeComponent upright(0, 0, 10, 10);
    FakeComponent turned(20, 0, 10, 10, kPiObjectsGeometry / 4); // a diamond about (25, 5)
    const double d = std::sqrt(50.0);
    const FTRect bounds = FTBoundsOfComponents(std::vector<FakeComponent *>{&upright, &turned});
    EXPECT_TRUE(rectsEqual(bounds, FTMakeRect(0, 5 - d, 25 + d, 2 * d)));
    EXPECT_EQ(FTBoundsOfComponent(&turned), FTMakeRect(20, 0, 10, 10));
    // Reading needs no change rights.
    const FakeComponent &readOnly = upright;
    EXPECT_EQ(FTBoundsOfComponents(std::vector<const FakeComponent *>{&readOnly}),
              FTMakeRect(0, 0, 10, 10));
    EXPECT_TRUE(upright.calls.empty());
    EXPECT_TRUE(turned.calls.empty());
}

TEST(ComponentsGeometryTest, CenterOfGravity)
{
    struct Case {
        const char *what;
        std::vector<FTOldObjectsGeometry> geometries;
        bool ok;
        FTPoint centre;
    };
    const Case cases[] = {
        {"empty", {}, false, {0, 0}},
        {"one rect", {{FTMakeRect(0, 0, 4, 2), 0}}, true, {2, 1}},
        {"one turned rect", {{FTMakeRect(0, 0, 4, 2), 1.1}}, true, {2, 1}},
        // The centroid of the hull of the corners, not a mass average of the objects.
        {"two squares", {{FTMakeRect(0, 0, 2, 2), 0}, {FTMakeRect(4, 0, 2, 2), 0}}, true, {3, 1}},
        {"square and points inside",
         {{FTMakeRect(0, 0, 2, 2), 0}, {FTMakeRect(2, 2, 0, 0), 0}, {FTMakeRect(1, 1, 0, 0), 0}},
         true,
         {1, 1}},
        {"a point", {{FTMakeRect(3, 3, 0, 0), 0}}, false, {0, 0}},
        {"collinear lines",
         {{FTMakeRect(0, 0, 5, 0), 0}, {FTMakeRect(7, 0, 1, 0), 0}},
         false,
         {0, 0}},
    };
    for (const Case &c : cases) {
        FTPoint out{99, 99};
        EXPECT_EQ(FTCenterOfGravity(std::span<const FTOldObjectsGeometry>(c.geometries), out), c.ok)
            << c.what;
        EXPECT_NEAR(out.x, c.centre.x, 1e-9) << c.what;
        EXPECT_NEAR(out.y, c.centre.y, 1e-9) << c.what;
    }
    // Objects in a list answer the same.
    FakeComponent a(0, 0, 2, 2);
    FakeComponent b(4, 0, 2, 2);
    FTPoint out;
    EXPECT_TRUE(FTCenterOfGravity(std::vector<FakeComponent *>{&a, &b}, out));
    EXPECT_TRUE(pointsEqual(out, FTMakePoint(3, 1)));
    EXPECT_FALSE(FTCenterOfGravity(std::vector<FakeComponent *>{}, out));
    EXPECT_EQ(out, FTMakePoint(0, 0));
}

TEST(ComponentsGeometryTest, SetGeometryChangesOnlyWhatDiffers)
{
    struct Case {
        const char *what;
        FTOldObjectsGeometry geometry;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"same", {FTMakeRect(1, 2, 3, 4), 0.5}, {}},
        {"same within the tolerances", {FTMakeRect(1 + 1e-10, 2, 3, 4 - 1e-10), 0.5 + 2 * kPiObjectsGeometry}, {}},
        {"moved", {FTMakeRect(2, 2, 3, 4), 0.5}, {"SetOrigin", "SetSize"}},
        {"resized", {FTMakeRect(1, 2, 3, 5), 0.5}, {"SetOrigin", "SetSize"}},
        {"turned", {FTMakeRect(1, 2, 3, 4), 0.6}, {"SetAngle"}},
        {"everything", {FTMakeRect(0, 0, 1, 1), -0.5}, {"SetOrigin", "SetSize", "SetAngle"}},
    };
    for (const Case &c : cases) {
        FakeComponent f(1, 2, 3, 4, 0.5);
        FTSetGeomForComp(c.geometry, &f);
        EXPECT_EQ(f.calls, c.calls) << c.what;
        if (!c.calls.empty()) {
            EXPECT_EQ(FTGeometryOfComponent(&f).rect, c.geometry.rect) << c.what;
        }
    }
}

TEST(ComponentsGeometryTest, RotateAndTranslateTogether)
{
    FakeComponent a(0, 0, 4, 2);
    FTRotatePointsOfComponents(std::vector<FakeComponent *>{&a}, kPiObjectsGeometry / 2, {0, 0});
    EXPECT_EQ(a.calls, (std::vector<std::string>{"SetOrigin", "SetSize", "SetAngle"}));
    EXPECT_TRUE(rectsEqual(FTBoundsOfComponent(&a), FTMakeRect(-3, 1, 4, 2)));
    EXPECT_NEAR(a.angle, kPiObjectsGeometry / 2, 1e-12);

    // A group turned about its centre: every member keeps its size, turns its own angle by the
    // same amount, and its centre goes round the group's.
    FakeComponent b(10, 0, 20, 10, 0.2);
    FakeComponent c(40, 30, 6, 8, -1.0);
    const std::vector<FakeComponent *> group{&b, &c, nullptr};
    const FTPoint centre = FTCenterOfRect(FTBoundsOfComponents(group));
    const FTPoint centreB = FTCenterOfRect(FTBoundsOfComponent(&b));
    const FTPoint centreC = FTCenterOfRect(FTBoundsOfComponent(&c));
    EXPECT_TRUE(FTRotatePointsOfComponents(group, 0.9, centre));
    EXPECT_TRUE(sizesEqual(FTBoundsOfComponent(&b).size, FTMakeSize(20, 10)));
    EXPECT_TRUE(sizesEqual(FTBoundsOfComponent(&c).size, FTMakeSize(6, 8)));
    EXPECT_TRUE(anglesEqual(b.angle, 1.1) ||
                std::fabs(std::remainder(b.angle - 1.1, 2 * kPiObjectsGeometry)) < 1e-12);
    EXPECT_TRUE(anglesEqual(c.angle, -0.1) ||
                std::fabs(std::remainder(c.angle + 0.1, 2 * kPiObjectsGeometry)) < 1e-12);
    EXPECT_TRUE(
        pointsEqual(FTCenterOfRect(FTBoundsOfComponent(&b)), FTRotatePoint(centreB, 0.9, centre)));
    EXPECT_TRUE(
        pointsEqual(FTCenterOfRect(FTBoundsOfComponent(&c)), FTRotatePoint(centreC, 0.9, centre)));

    FakeComponent d(1, 2, 3, 4);
    FakeComponent e(5, 5, 1, 1, 0.7);
    EXPECT_TRUE(FTTranslatePointsOfComponents(QList<FakeComponent *>{&d, &e}, 5, -3));
    EXPECT_EQ(d.calls, (std::vector<std::string>{"SetOrigin", "SetSize"}));
    EXPECT_TRUE(rectsEqual(FTBoundsOfComponent(&d), FTMakeRect(6, -1, 3, 4)));
    EXPECT_TRUE(rectsEqual(FTBoundsOfComponent(&e), FTMakeRect(10, 2, 1, 1)));
    EXPECT_NEAR(e.angle, 0.7, 1e-12);

    // Moving by nothing changes nothing.
    FakeComponent still(1, 2, 3, 4);
    FTTranslatePointsOfComponents(std::vector<FakeComponent *>{&still}, 0, 0);
    EXPECT_TRUE(still.calls.empty());
}

TEST(ComponentsGeometryTest, ScalingIsAllOrNothing)
{
    FakeComponent tall(0, 0, 100, 1e6);
    FakeComponent wide(0, 0, 100, 50, 0.3);
    const std::vector<FakeComponent *> both{&tall, &wide};

    // Squeezed vertically, the tall one survives, the wide one would be thinner than 0.01.
    EXPECT_FALSE(FTScalePointsOfComponents(both, 1, 1e-5, {0, 0}));
    EXPECT_TRUE(tall.calls.empty());
    EXPECT_TRUE(wide.calls.empty());

    EXPECT_TRUE(FTScalePointsOfComponents(both, 2, 2, {0, 0}));
    EXPECT_TRUE(rectsEqual(FTBoundsOfComponent(&tall), FTMakeRect(0, 0, 200, 2e6)));
    EXPECT_TRUE(sizesEqual(FTBoundsOfComponent(&wide).size, FTMakeSize(200, 100)));
    EXPECT_NEAR(wide.angle, 0.3, 1e-12);
    EXPECT_TRUE(FTScalePointsOfComponents(std::vector<FakeComponent *>{}, 2, 2, {0, 0}));

    FTOldObjectsGeometry out;
    EXPECT_TRUE(FTGetNewObjectGeometry(&tall, 0.5, 0.5, {0, 0}, out));
    EXPECT_TRUE(rectsEqual(out.rect, FTMakeRect(0, 0, 100, 1e6)));
}

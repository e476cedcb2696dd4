// The plane-geometry library: areas and centroids, moments and principal axes, the convex hulls
// (gift wrapping, n log n and the simple-polygon walk), diameter, distances, the circle
// constructions, lines and affine maps. Random point sets are judged by independent Python
// computations (brute force), the fixed cases by plain arithmetic.
#include "PolygonGeometry.h"
#include "Line2.h"
#include "PolygonCircles.h"
#include "Similar2d.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

using namespace lw::plane;

namespace {

// Checks the geometry functions against two kinds of truth: tables of small cases worked out by
// hand, and seeded random inputs whose answers come from short Python scripts. The helpers build
// point sets, compare within tolerances, turn points into JSON and run a script through judge,
// which hands back the JSON object the script printed. Tests that need a script look for python3
// first and skip what remains when it is missing. One sign rule runs through the file:
// counter-clockwise polygons have positive area, and points inside them lie at negative distance.
constexpr double kPiPolygonGeometry = 3.141592653589793;

::testing::AssertionResult near(const Vector2d &actual, const Vector2d &expected,
                                double tolerance = 1e-9)
{
    // The tolerance holds for x and y separately. A NaN compares false and therefore counts as a
    // mismatch.
    if (std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") != ("
                                         << expected.x << ", " << expected.y << ")";
}

// Same direction or opposite: principal axes have no sign.
::testing::AssertionResult sameAxis(const Vector2d &actual, const Vector2d &expected)
{
    // The length is tested as well because the dot product alone can mislead: (1, 1) against (1,
    // 0) also gives 1, though it is neither a unit vector nor parallel.
    if (std::fabs(std::fabs(dot(actual, expected)) - 1.0) < 1e-9 &&
        std::fabs(actual.length() - 1.0) < 1e-12) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "axis (" << actual.x << ", " << actual.y << ") is not along (" << expected.x << ", "
           << expected.y << ")";
}

std::vector<Vector2d> randomPoints(unsigned seed, int n, double spread = 100.0)
{
    // A seed repeats its points on one toolchain, but the standard does not fix the exact output
    // of uniform_real_distribution, so no expected value may be tied to a seed.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> any(-spread, spread);
    std::vector<Vector2d> points;
    for (int i = 0; i < n; ++i) {
        points.emplace_back(any(generator), any(generator));
    }
    return points;
}

std::vector<Vector2d> regularPolygon(int n, double radius, const Vector2d &centre,
                                     double phase = 0.0)
{
    std::vector<Vector2d> points;
    for (int i = 0; i < n; ++i) {
        // The angle grows with i, so the vertices run counter-clockwise, which the circle solvers
        // need. With n = 6 and radius 2 the edges lie 2 cos(30 degrees) = sqrt(3) from the centre.
        const double a = phase + 2 * kPiPolygonGeometry * i / n;
        points.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
    return points;
}

QJsonArray toJson(std::span<const Vector2d> points)
{
    QJsonArray array;
    for (const Vector2d &p : points) {
        // The scripts read p[0] and p[1], so a point is a two-element array. The hull test
        // compares coordinates exactly, so doubles must survive the trip to Python and back
        // unchanged.
        array.append(QJsonArray{p.x, p.y});
    }
    return array;
}

// Runs a Python judge with a JSON document on its standard input; empty when Python is
// missing (the caller skips).
QJsonObject judge(const char *script, const QJsonObject &input)
{
    const lwtest::ProcessResult r =
        lwtest::run(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script)},
                    QJsonDocument(input).toJson(QJsonDocument::Compact));
    // ASSERT cannot be used in a function that returns a value, so a failed script is recorded
    // here and the caller goes on with whatever could be parsed. Keys that are absent then read as
    // 0, false or an empty array.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).object();
}

// Andrew's monotone chain: the strict hull, counter-clockwise.
const char *const kHullJudge = R"(
import json, sys
pts = sorted(set(map(tuple, json.load(sys.stdin)["points"])))
def cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
def chain(ps):
    out = []
    for p in ps:
        while len(out) >= 2 and cross(out[-2], out[-1], p) <= 0:
            out.pop()
        out.append(p)
    return out
hull = pts if len(pts) < 3 else chain(pts)[:-1] + chain(pts[::-1])[:-1]
area = sum(hull[i - 1][0] * hull[i][1] - hull[i - 1][1] * hull[i][0] for i in range(len(hull))) / 2
diam = max((((a[0]-b[0])**2 + (a[1]-b[1])**2) ** 0.5 for a in pts for b in pts), default=0)
print(json.dumps({"hull": hull, "area": area, "diameter": diam}))
)";

// Smallest enclosing circle by trying every pair and every triple.
const char *const kMinCircleJudge = R"(
import json, sys, itertools
pts = json.load(sys.stdin)["points"]
def covers(c, r2):
    return all((p[0]-c[0])**2 + (p[1]-c[1])**2 <= r2 * (1 + 1e-9) + 1e-12 for p in pts)
best = None
def consider(c, r2):
    global best
    if (best is None or r2 < best[1]) and covers(c, r2):
        best = (c, r2)
for a, b in itertools.combinations(pts, 2):
    c = ((a[0]+b[0])/2, (a[1]+b[1])/2)
    consider(c, (a[0]-c[0])**2 + (a[1]-c[1])**2)
for a, b, c in itertools.combinations(pts, 3):
    d = 2 * (a[0]*(b[1]-c[1]) + b[0]*(c[1]-a[1]) + c[0]*(a[1]-b[1]))
    if d == 0:
        continue
    ux = ((a[0]**2+a[1]**2)*(b[1]-c[1]) + (b[0]**2+b[1]**2)*(c[1]-a[1]) + (c[0]**2+c[1]**2)*(a[1]-b[1])) / d
    uy = ((a[0]**2+a[1]**2)*(c[0]-b[0]) + (b[0]**2+b[1]**2)*(a[0]-c[0]) + (c[0]**2+c[1]**2)*(b[0]-a[0])) / d
    consider((ux, uy), (a[0]-ux)**2 + (a[1]-uy)**2)
print(json.dumps({"x": best[0][0], "y": best[0][1], "r2": best[1]}))
)";

// Largest circle inside a polygon: checks the given circle fits (centre inside, no edge
// nearer than its radius) and searches a grid for the best centre, a lower bound of the true
// largest radius.
const char *const kMaxCircleJudge = R"(
import json, sys, math
doc = json.load(sys.stdin)
poly, cx, cy, r = doc["polygon"], doc["x"], doc["y"], doc["r"]
n = len(poly)
def seg_dist(p, a, b):
    ex, ey = b[0]-a[0], b[1]-a[1]
    t = max(0.0, min(1.0, ((p[0]-a[0])*ex + (p[1]-a[1])*ey) / (ex*ex + ey*ey)))
    return math.hypot(a[0] + t*ex - p[0], a[1] + t*ey - p[1])
def inside(p):
    c = False
    for i in range(n):
        a, b = poly[i], poly[(i+1) % n]
        if (a[1] > p[1]) != (b[1] > p[1]):
            x = a[0] + (p[1]-a[1]) * (b[0]-a[0]) / (b[1]-a[1])
            if x > p[0]:
                c = not c
    return c
def clearance(p):
    return min(seg_dist(p, poly[i], poly[(i+1) % n]) for i in range(n)) if inside(p) else -1.0
fits = inside((cx, cy)) and clearance((cx, cy)) >= r * (1 - 1e-9)
xs = [p[0] for p in poly]; ys = [p[1] for p in poly]
steps = 160
best = 0.0
for i in range(steps + 1):
    for j in range(steps + 1):
        p = (min(xs) + (max(xs)-min(xs)) * i / steps, min(ys) + (max(ys)-min(ys)) * j / steps)
        best = max(best, clearance(p))
print(json.dumps({"fits": fits, "gridBest": best}))
)";

} // namespace

TEST(PolygonGeometryTest, AreaPerimeterAndTurning)
{
    const std::vector<Vector2d> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const std::vector<Vector2d> clockwise{{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    const std::vector<Vector2d> bowTie{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    std::vector<Vector2d> pentagram;
    for (int i = 0; i < 5; ++i) {
        // Each step turns by 144 degrees, so the path visits every second corner of a pentagon.
        // Five such turns make 720 degrees, two full loops.
        const double a = 4 * kPiPolygonGeometry * i / 5;
        pentagram.emplace_back(std::cos(a), std::sin(a));
    }
    struct Case {
        const char *what;
        std::vector<Vector2d> polygon;
        double area, perimeter;
        int loops;
    };
    // The area is signed and loops counts full turns of the direction of travel. In the bow tie
    // the two triangles cancel to area 0 and the left turns cancel the right ones, while the
    // perimeter still adds two sides of 2 and two diagonals of 2 sqrt(2). Two points count as a
    // path there and back, 5 + 5 = 10. A repeated vertex adds an edge of no length and must change
    // nothing.
    const Case cases[] = {
        {"square", square, 4, 8, 1},
        {"clockwise square", clockwise, -4, 8, -1},
        {"triangle", {{0, 0}, {4, 0}, {0, 3}}, 6, 12, 1},
        {"bow tie", bowTie, 0, 4 + 4 * std::sqrt(2.0), 0},
        {"square with a repeated vertex", {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}}, 4, 8, 1},
        {"two points", {{0, 0}, {3, 4}}, 0, 10, 0},
        {"one point", {{1, 1}}, 0, 0, 0},
        {"nothing", {}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(area(c.polygon), c.area, 1e-12) << c.what;
        // tempArea2 leaves out the halving but keeps the sign: the clockwise square gives -8.
        EXPECT_NEAR(tempArea2(c.polygon), 2 * c.area, 1e-12) << c.what;
        EXPECT_NEAR(perimeter(c.polygon), c.perimeter, 1e-12) << c.what;
        EXPECT_EQ(loopNumber(c.polygon), c.loops) << c.what;
    }
    EXPECT_EQ(loopNumber(pentagram), 2);
}

TEST(PolygonGeometryTest, Centroids)
{
    struct Case {
        const char *what;
        std::vector<Vector2d> polygon;
        bool ok;
        Vector2d centre;
    };
    const Case cases[] = {
        {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true, {1, 1}},
        {"clockwise square", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, true, {1, 1}},
        {"triangle", {{0, 0}, {6, 0}, {0, 3}}, true, {2, 1}},
        // An L of three unit squares: (0.5, 0.5), (1.5, 0.5), (0.5, 1.5) averaged.
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, true, {5.0 / 6, 5.0 / 6}},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}}, false, {7, 7}},
        {"two points", {{0, 0}, {1, 1}}, false, {7, 7}},
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, false, {7, 7}},
    };
    for (const Case &c : cases) {
        // The refused rows of the table expect (7, 7) again, so a function that writes its output
        // before failing is caught. The bow tie is refused although it has four distinct corners,
        // because its signed area is 0 and a centroid divides by it.
        Vector2d centre(7, 7); // left as it is on failure
        EXPECT_EQ(centerPlg(c.polygon, centre), c.ok) << c.what;
        EXPECT_TRUE(near(centre, c.centre, 1e-12)) << c.what;
    }

    const std::vector<Vector2d> points{{0, 0}, {4, 0}, {4, 4}};
    Vector2d centre;
    ASSERT_TRUE(centerPnt(points, centre));
    EXPECT_TRUE(near(centre, {8.0 / 3, 4.0 / 3}));
    EXPECT_FALSE(centerPnt(std::span<const Vector2d>{}, centre));
    const std::vector<double> weights{1, 0, 3};
    // The weights sum to 4, and (1 * 0 + 0 * 4 + 3 * 4) / 4 = 3 for x, with the same result for y.
    ASSERT_TRUE(centerPnt(points, weights, centre));
    EXPECT_TRUE(near(centre, {3, 3}));
    const std::vector<double> cancelling{1, -1, 0};
    // These weights sum to 0, which leaves nothing to divide by, so the call must fail rather than
    // return infinity.
    EXPECT_FALSE(centerPnt(points, cancelling, centre));
    const std::vector<double> tooFew{1, 1};
    // Three points need three weights; a shorter list is refused, not padded.
    EXPECT_FALSE(centerPnt(points, tooFew, centre));

    // Segments weigh by their length.
    const std::vector<Segment2d> segments{{{0, 0}, {2, 0}}, {{10, 0}, {10, 6}}, {{5, 5}, {5, 5}}};
    // The lengths are 2, 6 and 0 and the midpoints (1, 0), (10, 3) and (5, 5), so the third
    // segment has no say and the centre is (7.75, 2.25).
    ASSERT_TRUE(centerSgm(segments, centre));
    EXPECT_TRUE(near(centre, {(2 * 1 + 6 * 10) / 8.0, (6 * 3) / 8.0}));
    const std::vector<Segment2d> points0{{{1, 1}, {1, 1}}};
    // With only segments of no length the total weight is 0, and there is no centre.
    EXPECT_FALSE(centerSgm(points0, centre));
    EXPECT_DOUBLE_EQ(length(Segment2d({1, 1}, {4, 5})), 5.0);
}

TEST(PolygonGeometryTest, SecondMomentsAndPrincipalAxes)
{
    // A 4 by 2 rectangle: w h^3 / 12 about its long axis, h w^3 / 12 about the short one,
    // plus A d^2 about a parallel line at distance d.
    const std::vector<Vector2d> rect{{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    // Line2(a, b, c) is the line ax + by + c = 0, so this one is y = 1, through the centre: 4 *
    // 2^3 / 12 = 8/3. The next, y = 0, lies 1 away and adds area 8 times 1. The third is x = 2,
    // giving 2 * 4^3 / 12 = 32/3.
    EXPECT_NEAR(momentum2plg(rect, Line2(0, 1, -1)), 8.0 / 3, 1e-12);
    EXPECT_NEAR(momentum2plg(rect, Line2(0, 1, 0)), 8.0 / 3 + 8.0, 1e-12);
    EXPECT_NEAR(momentum2plg(rect, Line2(1, 0, -2)), 32.0 / 3, 1e-12);
    // Fewer than three vertices enclose nothing, and the moment is exactly 0.
    EXPECT_EQ(momentum2plg(std::span<const Vector2d>(rect).first(2), Line2(0, 1, 0)), 0.0);

    for (double turn : {0.0, 0.5, 2.0}) {
        Similar2d t;
        t.dx = 3;
        t.dy = -7;
        // The translation is set before the turn, and rotateRadian turns it too. The expected
        // centre is therefore taken by sending (2, 1) through the finished map, not by adding (3,
        // -7).
        t.rotateRadian(turn);
        std::vector<Vector2d> turned(rect.size());
        t.transform(rect, turned);
        Vector2d centre;
        double m1 = 0, m2 = 0;
        Vector2d a1, a2;
        ASSERT_TRUE(momentum2plg(turned, centre, m1, m2, a1, a2));
        EXPECT_TRUE(near(centre, t({2, 1})));
        // Moving and turning a shape leaves its principal moments alone, so the same two numbers
        // must come back for every angle, the larger one first.
        EXPECT_NEAR(m1, 32.0 / 3, 1e-9);
        EXPECT_NEAR(m2, 8.0 / 3, 1e-9);
        // The larger moment is about the short axis, across the rectangle's length.
        EXPECT_TRUE(sameAxis(a1, {-std::sin(turn), std::cos(turn)})) << turn;
        EXPECT_TRUE(sameAxis(a2, {std::cos(turn), std::sin(turn)})) << turn;
    }

    // Points: sums of squared distances.
    const std::vector<Vector2d> cross{{-2, 0}, {2, 0}, {0, -1}, {0, 1}};
    // The distances from y = 0 are 0, 0, 1 and 1, so the squares add up to 2. With weight 3 on the
    // last two points the sum is 6.
    EXPECT_NEAR(momentum2pnt(cross, Line2(0, 1, 0)), 2.0, 1e-12);
    const std::vector<double> weights{1, 1, 3, 3};
    EXPECT_NEAR(momentum2pnt(cross, weights, Line2(0, 1, 0)), 6.0, 1e-12);
    Vector2d centre;
    double m1 = 0, m2 = 0;
    Vector2d a1, a2;
    ASSERT_TRUE(momentum2pnt(cross, centre, m1, m2, a1, a2));
    EXPECT_TRUE(near(centre, {0, 0}));
    // About the y axis the points at x = -2 and x = 2 give 4 + 4 = 8, the larger moment, so the
    // first axis is vertical.
    EXPECT_NEAR(m1, 8.0, 1e-12);
    EXPECT_NEAR(m2, 2.0, 1e-12);
    EXPECT_TRUE(sameAxis(a1, {0, 1}));
    EXPECT_TRUE(sameAxis(a2, {1, 0}));
    ASSERT_TRUE(momentum2pnt(cross, weights, centre, m1, m2, a1, a2));
    // The heavier points lie on the y axis and add nothing about it, so the first moment stays 8
    // while the second grows from 2 to 6.
    EXPECT_NEAR(m1, 8.0, 1e-12);
    EXPECT_NEAR(m2, 6.0, 1e-12);
    EXPECT_FALSE(momentum2pnt(std::span<const Vector2d>{}, centre, m1, m2, a1, a2));

    // Segments: the integral of the squared distance along them.
    const std::vector<Segment2d> bar{{{-1, 0}, {1, 0}}};
    // The whole bar, 2 long, lies at distance 1 from y = 1, giving 2 * 1. About x = 0 the integral
    // of x^2 from -1 to 1 is 2/3.
    EXPECT_NEAR(momentum2sgm(bar, Line2(0, 1, -1)), 2.0, 1e-12);
    EXPECT_NEAR(momentum2sgm(bar, Line2(1, 0, 0)), 2.0 / 3, 1e-12);
    ASSERT_TRUE(momentum2sgm(bar, centre, m1, m2, a1, a2));
    EXPECT_NEAR(m1, 2.0 / 3, 1e-12);
    // About its own line a bar has no moment, so the smaller value is 0 and the call must still
    // succeed.
    EXPECT_NEAR(m2, 0.0, 1e-12);
    EXPECT_TRUE(sameAxis(a1, {0, 1}));
    // A tilted bar agrees with its moment about the perpendicular line through the centre.
    const std::vector<Segment2d> tilted{{{0, 0}, {3, 4}}};
    ASSERT_TRUE(momentum2sgm(tilted, centre, m1, m2, a1, a2));
    // A bar of length L has L^3 / 12 about its middle. Here L = 5, so the result is 125 / 12, and
    // the axis of the smaller moment runs along the bar, (3, 4) / 5.
    EXPECT_NEAR(m1, 5.0 * 5.0 * 5.0 / 12, 1e-9);
    EXPECT_TRUE(sameAxis(a2, {0.6, 0.8}));
}

TEST(PolygonGeometryTest, SymmetricEigenproblem)
{
    struct Case {
        double a, b, c;
        double larger, smaller;
    };
    // The matrix is [[a, b], [b, c]] and its eigenvalues are (a + c) / 2 plus or minus sqrt(((a -
    // c) / 2)^2 + b^2). For 5, -3, 1 that is 3 plus or minus sqrt(4 + 9).
    const Case cases[] = {
        {3, 0, 1, 3, 1}, {1, 0, 3, 3, 1},  {2, 1, 2, 3, 1},
        {1, 0, 1, 1, 1}, {0, 2, 0, 2, -2}, {5, -3, 1, 3 + std::sqrt(13.0), 3 - std::sqrt(13.0)},
    };
    for (const Case &c : cases) {
        double l1 = 0, l2 = 0;
        Vector2d v1, v2;
        solve(c.a, c.b, c.c, l1, l2, v1, v2);
        EXPECT_NEAR(l1, c.larger, 1e-12);
        EXPECT_NEAR(l2, c.smaller, 1e-12);
        // An eigenvector may point either way, so length, right angle and the defining equation
        // are checked instead of fixed coordinates.
        EXPECT_NEAR(v1.length(), 1.0, 1e-12);
        EXPECT_NEAR(dot(v1, v2), 0.0, 1e-12);
        // A v = lambda v for both.
        for (const auto &[l, v] : {std::pair{l1, v1}, std::pair{l2, v2}}) {
            EXPECT_NEAR(c.a * v.x + c.b * v.y, l * v.x, 1e-12) << c.a << " " << c.b << " " << c.c;
            EXPECT_NEAR(c.b * v.x + c.c * v.y, l * v.y, 1e-12) << c.a << " " << c.b << " " << c.c;
        }
    }
    double l1 = 0, l2 = 0;
    Vector2d v1, v2;
    solve(1, 0, 1, l1, l2, v1, v2);
    EXPECT_EQ(v1, Vector2d(0, 1)); // isotropic: any axis, this one by rule
}

TEST(PolygonGeometryTest, GiftWrappingHull)
{
    struct Case {
        const char *what;
        std::vector<Vector2d> points;
        std::vector<Vector2d> hull;
    };
    // The hull lists fix the order and the first vertex, not just the set. Points in the middle of
    // an edge and repeated points are left out, so collinear input shrinks to its two ends and
    // equal points to one.
    const Case cases[] = {
        {"square and its centre",
         {{0, 0}, {1, 1}, {2, 2}, {0, 2}, {2, 0}},
         {{2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        {"three collinear", {{1, 1}, {0, 0}, {2, 2}}, {{0, 0}, {2, 2}}},
        {"one point", {{4, 5}}, {{4, 5}}},
        {"two equal points", {{4, 5}, {4, 5}}, {{4, 5}}},
        {"points on the edges",
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}},
         {{2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        {"duplicates of the start",
         {{0, 0}, {3, 0}, {3, 0}, {0, 3}, {3, 0}},
         {{3, 0}, {0, 3}, {0, 0}}},
        {"nothing", {}, {}},
    };
    for (const Case &c : cases) {
        std::vector<Vector2d> p = c.points;
        // convexMN rearranges the array in place and returns the hull size h: the first h entries
        // are the hull, the rest are the leftovers.
        const std::size_t h = convexMN(p);
        ASSERT_EQ(h, c.hull.size()) << c.what;
        for (std::size_t i = 0; i < h; ++i) {
            EXPECT_EQ(p[i], c.hull[i]) << c.what << " #" << i;
        }
        // The rest are the other points: nothing lost, nothing made up.
        std::vector<Vector2d> before = c.points;
        // Ordering by x and then y brings equal points together, so comparing the sorted arrays
        // also checks how many copies of each point survive.
        const auto byXY = [](const Vector2d &a, const Vector2d &b) {
            return a.x < b.x || (a.x == b.x && a.y < b.y);
        };
        std::sort(before.begin(), before.end(), byXY);
        std::sort(p.begin(), p.end(), byXY);
        EXPECT_EQ(p, before) << c.what;
    }
}

TEST(PolygonGeometryTest, HullsAgreeWithAnOutsideJudge)
{
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 is missing";
    }
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        // The four seeds give 27, 42, 57 and 72 random points before the extra ones are added.
        std::vector<Vector2d> points = randomPoints(seed, 12 + 15 * static_cast<int>(seed));
        // Some duplicates and points on a hull edge.
        points.push_back(points[0]);
        // The random coordinates stay within -100 and 100, so the two corners make x = 100 the
        // right edge of the hull. The point (100, 0) then sits in the middle of that edge and must
        // be dropped.
        points.emplace_back(100, 100);
        points.emplace_back(100, -100);
        points.emplace_back(100, 0);
        const QJsonObject expected =
            judge(kHullJudge, {{QStringLiteral("points"), toJson(points)}});
        // Hull vertices are input points and are never computed, so they can be compared exactly.
        // The sets ignore where a hull starts; its direction is checked through the area.
        std::set<std::pair<double, double>> judged;
        for (const QJsonValue &v : expected[QStringLiteral("hull")].toArray()) {
            judged.insert({v.toArray()[0].toDouble(), v.toArray()[1].toDouble()});
        }
        // A script that failed would leave this set empty, so stop before comparing with it.
        ASSERT_GE(judged.size(), 3u);

        std::vector<Vector2d> wrapped = points;
        const std::size_t h = convexMN(wrapped);
        std::vector<std::size_t> indexes;
        convexNlogN(points, indexes);
        std::vector<Vector2d> sorted;
        convexNlogN(points, sorted);
        std::vector<Vector2d> walked;
        // convexPolygon walks the outline of a simple polygon, so it gets only the first h points,
        // which are in hull order. As they are already convex, all of them must come back.
        convexPolygon(std::span<const Vector2d>(wrapped.data(), h), walked);

        for (const auto &[what, hull] :
             {std::pair{"convexMN", std::vector<Vector2d>(wrapped.begin(), wrapped.begin() + h)},
              std::pair{"convexNlogN", sorted}, std::pair{"convexPolygon", walked}}) {
            std::set<std::pair<double, double>> got;
            for (const Vector2d &p : hull) {
                got.insert({p.x, p.y});
            }
            EXPECT_EQ(got, judged) << what << " seed " << seed;
            // A set hides repeats, so its size has to match that of the list.
            EXPECT_EQ(got.size(), hull.size()) << what << ": a vertex repeated";
            EXPECT_NEAR(area(hull), expected[QStringLiteral("area")].toDouble(), 1e-9)
                << what << ": not counter-clockwise";
        }
        ASSERT_EQ(indexes.size(), sorted.size());
        for (std::size_t i = 0; i < indexes.size(); ++i) {
            // The indexes refer to the input as it was given, not to a sorted copy, and both forms
            // must list the hull in the same order.
            EXPECT_EQ(points[indexes[i]], sorted[i]);
        }
        // The script measures all pairs of points, while this function needs the vertices of a
        // convex polygon in order.
        EXPECT_NEAR(convexPolygonDiameter(sorted), expected[QStringLiteral("diameter")].toDouble(),
                    1e-9);
    }
}

TEST(PolygonGeometryTest, HullOfASimplePolygon)
{
    // A star-shaped polygon, counter-clockwise: every other vertex is a dent.
    std::vector<Vector2d> star;
    for (int i = 0; i < 12; ++i) {
        // Even vertices are tips at radius 10 and odd ones dents at radius 3. The sides of the
        // tips' hexagon stay about 8.66 from the centre, so no dent can reach the hull.
        const double r = i % 2 ? 3.0 : 10.0;
        // The extra 0.1 tilts the star. Without it the tips at 240 and 300 degrees would be
        // equally low, and the lowest vertex checked below would not be unique.
        const double a = 2 * kPiPolygonGeometry * i / 12 + 0.1;
        star.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    std::vector<std::size_t> indexes;
    ASSERT_EQ(convexPolygon(star, indexes), 6u);
    for (std::size_t i : indexes) {
        EXPECT_EQ(i % 2, 0u);
    }
    // Six triangles with two sides of 10 and 60 degrees between them make up the hexagon, about
    // 259.8. The positive sign also shows that the indexes run counter-clockwise.
    EXPECT_NEAR(area(std::vector<Vector2d>{star[indexes[0]], star[indexes[1]], star[indexes[2]],
                                           star[indexes[3]], star[indexes[4]], star[indexes[5]]}),
                6 * 0.5 * 100 * std::sin(2 * kPiPolygonGeometry / 6), 1e-9);
    // The index form starts at the lowest vertex.
    const auto lowest = std::min_element(
        star.begin(), star.end(), [](const Vector2d &a, const Vector2d &b) { return a.y < b.y; });
    EXPECT_EQ(indexes[0], static_cast<std::size_t>(lowest - star.begin()));

    // The same polygon clockwise still gives a counter-clockwise hull; the point form starts at
    // the hull vertex with the smallest input index.
    std::vector<Vector2d> reversed(star.rbegin(), star.rend());
    std::vector<Vector2d> hull;
    // Reversing the list puts the tips at odd indexes, so a result that relied on the input
    // direction would show here.
    ASSERT_EQ(convexPolygon(reversed, hull), 6u);
    EXPECT_GT(area(hull), 0);
    EXPECT_EQ(hull[0], reversed[1]); // reversed[0] is a dent, reversed[1] the first tip

    // A polygon with collinear runs and a dent reached along an edge.
    const std::vector<Vector2d> notched{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}};
    std::vector<Vector2d> h;
    // (1, 0) lies on the bottom edge and (1, 1) is the dent; both go, leaving the four corners.
    ASSERT_EQ(convexPolygon(notched, h), 4u);
    EXPECT_EQ(h, (std::vector<Vector2d>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));

    // Fewer than four vertices come back unchanged.
    const std::vector<Vector2d> triangle{{0, 0}, {0, 1}, {1, 0}};
    // This triangle is clockwise and stays so: for such short input a caller cannot count on a
    // counter-clockwise result.
    ASSERT_EQ(convexPolygon(triangle, h), 3u);
    EXPECT_EQ(h, triangle);
    // The return value is the number of hull vertices: none for no points, one for coinciding
    // points, and two, the ends, for points on one line.
    EXPECT_EQ(convexNlogN(std::span<const Vector2d>{}, h), 0u);
    EXPECT_EQ(convexNlogN(std::vector<Vector2d>{{1, 1}, {1, 1}}, h), 1u);
    EXPECT_EQ(convexNlogN(std::vector<Vector2d>{{2, 2}, {1, 1}, {0, 0}}, h), 2u);
}

TEST(PolygonGeometryTest, DiameterAndStableSort)
{
    EXPECT_NEAR(convexPolygonDiameter(std::vector<Vector2d>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}),
                std::sqrt(8.0), 1e-12);
    // With seven vertices none lies opposite another. The longest chord spans three of the seven
    // steps, 2 sin(3 pi / 7), about 1.95.
    EXPECT_NEAR(convexPolygonDiameter(regularPolygon(7, 1, {3, 3})), 2 * std::sin(3 * kPiPolygonGeometry / 7),
                1e-12);
    EXPECT_EQ(convexPolygonDiameter(std::vector<Vector2d>{{1, 1}}), 0.0);
    EXPECT_DOUBLE_EQ(convexPolygonDiameter(std::vector<Vector2d>{{0, 0}, {3, 4}}), 5.0);

    // Equal points keep their order; the others sort by x, then y.
    const std::vector<Vector2d> points{{1, 2}, {0, 5}, {1, 2}, {1, 1}, {0, 5}, {-3, 9}};
    // Pointers are sorted instead of points, so equal points can be told apart by address and a
    // swap of two equals becomes visible.
    std::vector<const Vector2d *> refs;
    for (const Vector2d &p : points) {
        refs.push_back(&p);
    }
    std::vector<const Vector2d *> scratch(refs.size());
    mergeSort123(refs, scratch);
    // (-3, 9) comes first, then the two (0, 5) in input order, then (1, 1) ahead of the two (1,
    // 2), because y decides when x is equal.
    const std::vector<const Vector2d *> expected{&points[5], &points[1], &points[4],
                                                 &points[3], &points[0], &points[2]};
    EXPECT_EQ(refs, expected);
    // Too small a scratch array is replaced, not overrun.
    std::vector<const Vector2d *> again;
    for (const Vector2d &p : points) {
        again.push_back(&p);
    }
    mergeSort123(again, std::span<const Vector2d *>{});
    EXPECT_EQ(again, expected);
}

TEST(PolygonGeometryTest, DistanceFromAPolygon)
{
    const std::vector<Vector2d> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const std::vector<Vector2d> clockwise{{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    struct Case {
        const char *what;
        std::vector<Vector2d> polygon;
        Vector2d point;
        double distance;
        std::size_t index;
        bool onEdge;
    };
    // The index names the nearest edge by its first vertex when onEdge is true, otherwise the
    // nearest vertex. From the centre all four edges are 1 away and the first one wins. (1, 1.5)
    // lies 0.5 below the top edge, which is edge 2 of the counter-clockwise square and edge 1 of
    // the clockwise one, where the sign turns positive. Beyond the segment's end, (7, 4) is 5 away
    // from vertex 1 at (4, 0).
    const Case cases[] = {
        {"centre", square, {1, 1}, -1, 0, true},
        {"inside near the top", square, {1, 1.5}, -0.5, 2, true},
        {"outside an edge", square, {3, 1}, 1, 1, true},
        {"outside a corner", square, {3, 3}, std::sqrt(2.0), 2, false},
        {"on the boundary", square, {2, 1}, 0, 1, true},
        {"inside a clockwise polygon", clockwise, {1, 1.5}, 0.5, 1, true},
        {"a segment", {{0, 0}, {4, 0}}, {1, -3}, 3, 0, true},
        {"beyond a segment's end", {{0, 0}, {4, 0}}, {7, 4}, 5, 1, false},
        {"a point", {{1, 1}}, {4, 5}, 5, 0, false},
    };
    for (const Case &c : cases) {
        // Both outputs start with wrong values, so a call that leaves them unset fails the checks
        // below.
        std::size_t index = 99;
        bool onEdge = !c.onEdge;
        EXPECT_NEAR(distance(c.polygon, c.point, index, onEdge), c.distance, 1e-12) << c.what;
        EXPECT_EQ(index, c.index) << c.what;
        EXPECT_EQ(onEdge, c.onEdge) << c.what;
        // tempDist2 returns the squared distance with the sign of the plain one: -0.5 becomes
        // -0.25, not 0.25.
        EXPECT_NEAR(tempDist2(c.polygon, c.point, index, onEdge),
                    std::copysign(c.distance * c.distance, c.distance), 1e-12)
            << c.what;
    }
    std::size_t index = 0;
    bool onEdge = false;
    // With no vertices there is nothing to be near, and the distance is infinite.
    EXPECT_TRUE(std::isinf(distance(std::span<const Vector2d>{}, {0, 0}, index, onEdge)));
    // The winding number is 1 inside a counter-clockwise polygon, -1 inside a clockwise one and 0
    // outside.
    EXPECT_EQ(windingNumber(square, {1, 1}), 1);
    EXPECT_EQ(windingNumber(clockwise, {1, 1}), -1);
    EXPECT_EQ(windingNumber(square, {3, 1}), 0);
}

TEST(PolygonGeometryTest, LinesVectorsAndMaps)
{
    const Line2 x(Vector2d(0, 0), Vector2d(1, 0));
    EXPECT_EQ(x.normal(), Vector2d(0, -1)); // (y2 - y1, x1 - x2), normalised
    // The normal points to the right of the direction of travel, so a point on the left, like this
    // one 3 above the x axis, has a negative distance. Negating the line swaps the sides.
    EXPECT_DOUBLE_EQ(x.distance({5, 3}), -3.0);
    EXPECT_DOUBLE_EQ((-x).distance({5, 3}), 3.0);
    EXPECT_TRUE(near(x.project({5, 3}), {5, 0}));
    const Line2 same(Vector2d(2, 3), Vector2d(2, 3));
    // Two equal points give no direction. The line then takes the normal (1, 0), which makes it x
    // = 2, and (2, 8) lies on it.
    EXPECT_EQ(same.normal(), Vector2d(1, 0));
    EXPECT_DOUBLE_EQ(same.distance({2, 8}), 0.0);

    const Line2 slanted(Vector2d(0, 2), Vector2d(2, 0));
    EXPECT_NEAR(slanted.normal().length(), 1.0, 1e-15);
    Vector2d p(9, 9);
    // The slanted line is x + y = 2, which meets y = 0 at (2, 0).
    ASSERT_TRUE(intersection(x, slanted, p));
    EXPECT_TRUE(near(p, {2, 0}));
    p = {9, 9};
    // Parallel lines are refused and p must keep its (9, 9).
    EXPECT_FALSE(intersection(x, Line2(Vector2d(0, 1), Vector2d(5, 1)), p));
    EXPECT_EQ(p, Vector2d(9, 9));

    Vector2d v(3, 4);
    EXPECT_DOUBLE_EQ(v.length(), 5.0);
    // (3, 4) has length 5, so stretching it to 10 doubles it. A zero vector has no direction to
    // stretch and stays zero instead of turning into NaN.
    EXPECT_TRUE(near(v.norm(10), {6, 8}));
    Vector2d zero;
    EXPECT_EQ(zero.norm(3), Vector2d(0, 0));
    EXPECT_EQ(Vector2d(3, -6) / 3, Vector2d(1, -2));

    Similar2d quarter;
    quarter.rotateDegree(90);
    EXPECT_TRUE(near(quarter({1, 0}), {0, 1}));
    Similar2d shift;
    shift.dx = 5;
    // A * B applies B first.
    EXPECT_TRUE(near((shift * quarter)({1, 0}), {5, 1}));
    EXPECT_TRUE(near((quarter * shift)({1, 0}), {0, 6}));
    // Turning a map turns its translation too.
    Similar2d moved = shift;
    moved.rotateRadian(kPiPolygonGeometry / 2);
    EXPECT_TRUE(near(moved({0, 0}), {0, 5}));

    Similar2d any;
    any.m11 = 2;
    any.m12 = 1;
    any.m21 = -1;
    any.m22 = 3;
    any.dx = 4;
    any.dy = -2;
    // The determinant is 2 * 3 - 1 * (-1) = 7, so an inverse exists. It is applied on both sides,
    // because a wrong translation could show in one order only.
    const Similar2d inverse = ~any;
    for (const Vector2d &q : randomPoints(9, 20)) {
        EXPECT_TRUE(near(inverse(any(q)), q, 1e-12));
        EXPECT_TRUE(near((any * inverse)(q), q, 1e-12));
    }
    const std::vector<Vector2d> in{{1, 0}, {0, 1}};
    std::vector<Vector2d> out(1);
    // The input has two points and the output room for one, so the second must be left out, not
    // written past the end.
    quarter.transform(in, out); // only as many as fit
    EXPECT_TRUE(near(out[0], {0, 1}));
}

TEST(PolygonCirclesTest, CircleThroughThreePoints)
{
    Vector2d centre;
    double r2 = 0;
    // The angle at the origin is a right one, so the centre is the middle of the opposite side,
    // (1, 1). The third result is the squared radius, 1 + 1 = 2.
    ASSERT_TRUE(getCircle({0, 0}, {2, 0}, {0, 2}, centre, r2));
    EXPECT_TRUE(near(centre, {1, 1}));
    EXPECT_NEAR(r2, 2, 1e-12);
    // Points on one line, or two that coincide, fix no circle, and the call must say so.
    EXPECT_FALSE(getCircle({0, 0}, {1, 1}, {3, 3}, centre, r2));
    EXPECT_FALSE(getCircle({1, 1}, {1, 1}, {3, 3}, centre, r2));
}

TEST(PolygonCirclesTest, SmallestEnclosingCircle)
{
    struct Case {
        const char *what;
        std::vector<Vector2d> points;
        Vector2d centre;
        double r2;
    };
    // r2 is the squared radius. In the acute triangle all three corners touch: 1 + 0.75^2 and
    // 1.25^2 are both 1.5625. In the obtuse one the longest side is the diameter and (2, 0.5) lies
    // inside. On a line only the outer points count: (0, 0) and (3, 3) give 1.5^2 + 1.5^2 = 4.5.
    const Case cases[] = {
        {"one point", {{3, 4}}, {3, 4}, 0},
        {"two points", {{0, 0}, {4, 0}}, {2, 0}, 4},
        {"acute triangle", {{0, 0}, {2, 0}, {1, 2}}, {1, 0.75}, 1.5625},
        {"obtuse triangle: the long side", {{0, 0}, {4, 0}, {2, 0.5}}, {2, 0}, 4},
        {"collinear", {{0, 0}, {1, 1}, {3, 3}, {2, 2}}, {1.5, 1.5}, 4.5},
        {"repeated", {{1, 1}, {1, 1}, {1, 1}}, {1, 1}, 0},
    };
    for (const Case &c : cases) {
        Vector2d centre;
        // Starting at -1 shows that the radius 0 of single and repeated points was really written.
        double r2 = -1;
        ASSERT_TRUE(minCircle(c.points, centre, r2)) << c.what;
        EXPECT_TRUE(near(centre, c.centre, 1e-12)) << c.what;
        EXPECT_NEAR(r2, c.r2, 1e-12) << c.what;
    }
    Vector2d centre;
    double r2 = 0;
    EXPECT_FALSE(minCircle(std::span<const Vector2d>{}, centre, r2));

    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 is missing";
    }
    for (unsigned seed : {21u, 22u, 23u}) {
        // The script tries 2300 triples of 25 points and may test each circle against all points,
        // so its work grows with the fourth power of the count.
        const std::vector<Vector2d> points = randomPoints(seed, 25, 50.0);
        const QJsonObject expected =
            judge(kMinCircleJudge, {{QStringLiteral("points"), toJson(points)}});
        ASSERT_TRUE(minCircle(points, centre, r2));
        // The squared radius can run into the thousands for these points, so its tolerance is
        // relative.
        EXPECT_NEAR(r2, expected[QStringLiteral("r2")].toDouble(), 1e-8 * r2) << seed;
        EXPECT_TRUE(near(
            centre,
            {expected[QStringLiteral("x")].toDouble(), expected[QStringLiteral("y")].toDouble()},
            1e-7))
            << seed;
        for (const Vector2d &p : points) {
            // This holds without the script: a circle that is too small would leave a point
            // outside.
            EXPECT_LE((p - centre).length2(), r2 * (1 + 1e-12));
        }
    }
}

TEST(PolygonCirclesTest, LargestCircleInAConvexPolygon)
{
    struct Case {
        const char *what;
        std::vector<Vector2d> polygon;
        double radius;
        Vector2d centre; // (nan, y) when only y is fixed
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In the long rectangle the circle of radius 1 can slide along y = 1 from x = 1 to x = 3, so x
    // has no single answer. The trapezoid leaves it some play as well. The 3-4-5 triangle has the
    // inradius (3 + 4 - 5) / 2 = 1, and a regular n-gon of radius R has R cos(pi / n).
    const Case cases[] = {
        {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 1, {1, 1}},
        {"3-4-5 triangle", {{0, 0}, {4, 0}, {0, 3}}, 1, {1, 1}},
        {"long rectangle", {{0, 0}, {4, 0}, {4, 2}, {0, 2}}, 1, {nan, 1}},
        {"hexagon", regularPolygon(6, 2, {5, -1}), std::sqrt(3.0), {5, -1}},
        {"17-gon", regularPolygon(17, 1, {0, 0}, 0.2), std::cos(kPiPolygonGeometry / 17), {0, 0}},
        {"trapezoid", {{0, 0}, {10, 0}, {6, 2}, {4, 2}}, 1, {nan, 1}},
    };
    for (const Case &c : cases) {
        std::vector<Line2> lines;
        for (std::size_t i = 0; i < c.polygon.size(); ++i) {
            // The modulus joins the last vertex to the first and closes the outline. Following the
            // polygon's order keeps the inside on the negative side of every line.
            lines.emplace_back(c.polygon[i], c.polygon[(i + 1) % c.polygon.size()]);
        }
        using Solver = bool (*)(std::span<const Vector2d>, Vector2d &, double &);
        using LineSolver = bool (*)(std::span<const Line2>, Vector2d &, double &);
        // The function pointer type picks the point form of the overloaded names. All three
        // solvers face the same table, so they must agree where x is fixed.
        const Solver solvers[] = {maxCircleInConvexPolygon, maxCircle_NlogN, maxCircleInPolygonN4};
        for (Solver solver : solvers) {
            Vector2d centre;
            double radius = 0;
            ASSERT_TRUE(solver(c.polygon, centre, radius)) << c.what;
            EXPECT_NEAR(radius, c.radius, 1e-9) << c.what;
            // A comparison with NaN can never succeed, so x is skipped where the table leaves it
            // open.
            if (!std::isnan(c.centre.x)) {
                EXPECT_NEAR(centre.x, c.centre.x, 1e-9) << c.what;
            }
            EXPECT_NEAR(centre.y, c.centre.y, 1e-9) << c.what;
        }
        // The casts are needed because an overloaded name in a braced list has no type of its own.
        // For this form only the radius is compared.
        for (LineSolver solver : {static_cast<LineSolver>(maxCircleInConvexPolygon),
                                  static_cast<LineSolver>(maxCircle_NlogN)}) {
            Vector2d centre;
            double radius = 0;
            ASSERT_TRUE(solver(lines, centre, radius)) << c.what;
            EXPECT_NEAR(radius, c.radius, 1e-9) << c.what;
        }
    }

    // Clockwise, too few edges, or not convex: refused.
    const std::vector<Vector2d> clockwise{{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    const std::vector<Vector2d> dented{{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}};
    const std::vector<Vector2d> two{{0, 0}, {4, 0}};
    // maxCircleInPolygonN4 is left out here because it accepts polygons with dents, as the next
    // test shows.
    for (const auto &polygon : {clockwise, dented, two}) {
        Vector2d centre;
        double radius = 0;
        EXPECT_FALSE(maxCircleInConvexPolygon(polygon, centre, radius));
        EXPECT_FALSE(maxCircle_NlogN(polygon, centre, radius));
    }

    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 is missing";
    }
    for (unsigned seed : {31u, 32u, 33u}) {
        std::vector<Vector2d> hull;
        // convexNlogN yields a strictly convex, counter-clockwise polygon, just what the two
        // convex solvers demand.
        convexNlogN(randomPoints(seed, 40), hull);
        Vector2d c1, c2, c3;
        double r1 = 0, r2 = 0, r3 = 0;
        ASSERT_TRUE(maxCircleInConvexPolygon(hull, c1, r1));
        ASSERT_TRUE(maxCircle_NlogN(hull, c2, r2));
        ASSERT_TRUE(maxCircleInPolygonN4(hull, c3, r3));
        EXPECT_NEAR(r1, r2, 1e-9);
        EXPECT_NEAR(r1, r3, 1e-9);
        const QJsonObject verdict =
            judge(kMaxCircleJudge, {{QStringLiteral("polygon"), toJson(hull)},
                                    {QStringLiteral("x"), c1.x},
                                    {QStringLiteral("y"), c1.y},
                                    {QStringLiteral("r"), r1}});
        // The two verdicts close in from both sides: a circle that fits is not too large, and one
        // no smaller than the best of 161 by 161 grid points is not too small.
        EXPECT_TRUE(verdict[QStringLiteral("fits")].toBool()) << seed;
        EXPECT_GE(r1, verdict[QStringLiteral("gridBest")].toDouble() - 1e-9) << seed;
    }
}

TEST(PolygonCirclesTest, LargestCircleInAnyPolygon)
{
    // An L of arms one wide: the circle in the corner touches both outer edges and the
    // inner vertex, radius 2 - sqrt(2).
    const std::vector<Vector2d> ell{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    Vector2d centre;
    double radius = 0;
    ASSERT_TRUE(maxCircleInPolygonN4(ell, centre, radius));
    // The centre is (r, r) and its distance to the inner vertex (1, 1) is sqrt(2) (1 - r). Setting
    // that equal to r gives r = 2 - sqrt(2), about 0.586.
    EXPECT_NEAR(radius, 2 - std::sqrt(2.0), 1e-9);
    EXPECT_TRUE(near(centre, {radius, radius}));
    // The same outline is refused by the convex solver because of its inner corner.
    EXPECT_FALSE(maxCircleInConvexPolygon(ell, centre, radius));

    // Refused: clockwise, flat, too few vertices.
    const std::vector<Vector2d> clockwise(ell.rbegin(), ell.rend());
    EXPECT_FALSE(maxCircleInPolygonN4(clockwise, centre, radius));
    EXPECT_FALSE(
        maxCircleInPolygonN4(std::vector<Vector2d>{{0, 0}, {1, 1}, {2, 2}}, centre, radius));
    EXPECT_FALSE(maxCircleInPolygonN4(std::vector<Vector2d>{{0, 0}, {1, 1}}, centre, radius));
    // A sliver whose area is below 1e-9 of its bounding box's.
    EXPECT_FALSE(
        maxCircleInPolygonN4(std::vector<Vector2d>{{0, 0}, {10, 10}, {0, 1e-9}}, centre, radius));

    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 is missing";
    }
    // Irregular stars: the circle must fit and be at least as large as a fine grid finds.
    for (unsigned seed : {41u, 42u}) {
        std::mt19937 generator(seed);
        std::uniform_real_distribution<double> radiusOf(2.0, 10.0);
        std::vector<Vector2d> star;
        for (int i = 0; i < 11; ++i) {
            // The angles rise in equal steps while only the radius varies between 2 and 10, so the
            // outline never crosses itself and runs counter-clockwise, dents or not.
            const double a = 2 * kPiPolygonGeometry * i / 11;
            const double r = radiusOf(generator);
            star.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        ASSERT_TRUE(maxCircleInPolygonN4(star, centre, radius));
        const QJsonObject verdict =
            judge(kMaxCircleJudge, {{QStringLiteral("polygon"), toJson(star)},
                                    {QStringLiteral("x"), centre.x},
                                    {QStringLiteral("y"), centre.y},
                                    {QStringLiteral("r"), radius}});
        EXPECT_TRUE(verdict[QStringLiteral("fits")].toBool()) << seed;
        // The grid can only miss the best centre, never beat it, so the solver's radius may fall
        // below the grid's by rounding alone.
        EXPECT_GE(radius, verdict[QStringLiteral("gridBest")].toDouble() - 1e-9) << seed;
    }
}

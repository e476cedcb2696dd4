#include "PolygonCircles.h"

#include "PolygonGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <queue>
#include <random>
#include <vector>

namespace lw::plane {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

using Row = std::array<double, 4>; // coefficients of x, y, r and the right-hand side

double det3(const Row &r0, const Row &r1, const Row &r2, int a, int b, int c)
{
    return r0[a] * (r1[b] * r2[c] - r1[c] * r2[b]) - r0[b] * (r1[a] * r2[c] - r1[c] * r2[a]) +
           r0[c] * (r1[a] * r2[b] - r1[b] * r2[a]);
}

// A circle touching the line from the inside: -(a x + b y + c) = r.
Row tangentRow(const Line2 &l)
{
    return {l.a, l.b, 1.0, -l.c};
}

// The circle tangent to three edge lines on their inner sides (`calc`); false when the lines
// leave no single solution.
bool calc(const Line2 &l1, const Line2 &l2, const Line2 &l3, Vector2d &centre, double &radius)
{
    const Row r0 = tangentRow(l1);
    const Row r1 = tangentRow(l2);
    const Row r2 = tangentRow(l3);
    const double d = det3(r0, r1, r2, 0, 1, 2);
    if (d == 0.0) {
        return false;
    }
    centre = {det3(r0, r1, r2, 3, 1, 2) / d, det3(r0, r1, r2, 0, 3, 2) / d};
    radius = det3(r0, r1, r2, 0, 1, 3) / d;
    return std::isfinite(radius) && std::isfinite(centre.x) && std::isfinite(centre.y);
}

// When edge `cur` disappears as every edge moves inwards at the same speed (the radius of the
// circle tangent to it and its neighbours), infinity when it never does.
double vanishing(const Line2 &prev, const Line2 &cur, const Line2 &next)
{
    Vector2d centre;
    double radius = 0.0;
    if (!calc(prev, cur, next, centre, radius) || radius <= 0.0) {
        return kInfinity;
    }
    return radius;
}

bool turnsCounterClockwise(std::span<const Line2> edges)
{
    const std::size_t n = edges.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (cross(edges[i].normal(), edges[(i + 1) % n].normal()) < 1e-12) {
            return false;
        }
    }
    return true;
}

std::vector<Line2> edgeLines(std::span<const Vector2d> polygon)
{
    std::vector<Line2> lines;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        lines.emplace_back(polygon[i], polygon[(i + 1) % n]);
    }
    return lines;
}

// Circles (x, y, r) satisfying two linear equations and passing through p: the solutions of
// the two rows form a line in (x, y, r), which meets the cone |(x, y) - p| = r at most twice.
int circlesThroughPoint(const Row &e1, const Row &e2, const Vector2d &p,
                        std::array<Vector2d, 2> &centres, std::array<double, 2> &radii)
{
    const std::array<double, 3> n = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                     e1[0] * e2[1] - e1[1] * e2[0]};
    int k = 0;
    for (int i = 1; i < 3; ++i) {
        if (std::fabs(n[i]) > std::fabs(n[k])) {
            k = i;
        }
    }
    const double scale = std::hypot(e1[0], e1[1], e1[2]) * std::hypot(e2[0], e2[1], e2[2]);
    if (!(std::fabs(n[k]) > 1e-12 * scale)) {
        return 0;
    }
    // A particular solution with unknown k set to 0.
    const int u = (k + 1) % 3;
    const int v = (k + 2) % 3;
    const double det = e1[u] * e2[v] - e1[v] * e2[u];
    std::array<double, 3> x0 = {0.0, 0.0, 0.0};
    x0[u] = (e1[3] * e2[v] - e1[v] * e2[3]) / det;
    x0[v] = (e1[u] * e2[3] - e1[3] * e2[u]) / det;

    const double qx = x0[0] - p.x;
    const double qy = x0[1] - p.y;
    const double a = n[0] * n[0] + n[1] * n[1] - n[2] * n[2];
    const double b = 2.0 * (n[0] * qx + n[1] * qy - n[2] * x0[2]);
    const double c = qx * qx + qy * qy - x0[2] * x0[2];
    std::array<double, 2> ts{};
    int count = 0;
    if (std::fabs(a) <= 1e-12 * (n[0] * n[0] + n[1] * n[1] + n[2] * n[2])) {
        if (b != 0.0) {
            ts[count++] = -c / b;
        }
    } else {
        double d = b * b - 4.0 * a * c;
        if (d < 0.0 && d > -1e-12 * b * b) {
            d = 0.0;
        }
        if (d >= 0.0) {
            const double root = std::sqrt(d);
            ts[count++] = (-b - root) / (2.0 * a);
            if (root > 0.0) {
                ts[count++] = (-b + root) / (2.0 * a);
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        centres[i] = {x0[0] + ts[i] * n[0], x0[1] + ts[i] * n[1]};
        radii[i] = x0[2] + ts[i] * n[2];
    }
    return count;
}

// Through vertex p and tangent to two edge lines from the inside.
int circlePSS(const Vector2d &p, const Line2 &l1, const Line2 &l2, std::array<Vector2d, 2> &centres,
              std::array<double, 2> &radii)
{
    return circlesThroughPoint(tangentRow(l1), tangentRow(l2), p, centres, radii);
}

// Through vertices p and q and tangent to an edge line from the inside.
int circlePPS(const Vector2d &p, const Vector2d &q, const Line2 &l,
              std::array<Vector2d, 2> &centres, std::array<double, 2> &radii)
{
    // Equal distance from p and q: 2 (q - p) . (x, y) = |q|^2 - |p|^2.
    const Row bisector = {2.0 * (q.x - p.x), 2.0 * (q.y - p.y), 0.0, q.length2() - p.length2()};
    return circlesThroughPoint(bisector, tangentRow(l), p, centres, radii);
}

bool circlePPP(const Vector2d &a, const Vector2d &b, const Vector2d &c, Vector2d &centre,
               double &radius)
{
    double r2 = 0.0;
    if (!getCircle(a, b, c, centre, r2)) {
        return false;
    }
    radius = std::sqrt(r2);
    return true;
}

// True when the segment reaches into the circle; the radius is shrunk a little so that the
// segments the circle was made to touch do not count.
bool isSection(const Vector2d &a, const Vector2d &b, const Vector2d &centre, double radius2)
{
    const Vector2d e = b - a;
    const double l2 = e.length2();
    const double t = l2 > 0.0 ? std::clamp(dot(centre - a, e) / l2, 0.0, 1.0) : 0.0;
    return (a + t * e - centre).length2() < radius2 * 0.999999999999;
}

bool finishWithTriangle(const Line2 &l1, const Line2 &l2, const Line2 &l3, Vector2d &centre,
                        double &radius)
{
    Vector2d c;
    double r = 0.0;
    if (!calc(l1, l2, l3, c, r) || !(r > 0.0)) {
        return false;
    }
    centre = c;
    radius = r;
    return true;
}

} // namespace

bool getCircle(const Vector2d &a, const Vector2d &b, const Vector2d &c, Vector2d &centre,
               double &radius2)
{
    const Vector2d u = b - a;
    const Vector2d v = c - a;
    const double d = 2.0 * cross(u, v);
    if (d == 0.0) {
        return false;
    }
    const double uu = u.length2();
    const double vv = v.length2();
    const Vector2d offset((v.y * uu - u.y * vv) / d, (u.x * vv - v.x * uu) / d);
    centre = a + offset;
    radius2 = offset.length2();
    return true;
}

bool minCircle(std::span<const Vector2d> points, Vector2d &centre, double &radius2)
{
    if (points.empty()) {
        return false;
    }
    std::vector<Vector2d> p(points.begin(), points.end());
    std::mt19937 generator(20240607u);
    std::shuffle(p.begin(), p.end(), generator);

    Vector2d c = p[0];
    double r2 = 0.0;
    const auto outside = [&](const Vector2d &q) { return (q - c).length2() > r2 * (1.0 + 1e-12); };
    const auto onDiameter = [&](const Vector2d &a, const Vector2d &b) {
        c = 0.5 * (a + b);
        r2 = (a - c).length2();
    };
    for (std::size_t i = 1; i < p.size(); ++i) {
        if (!outside(p[i])) {
            continue;
        }
        c = p[i];
        r2 = 0.0;
        for (std::size_t j = 0; j < i; ++j) {
            if (!outside(p[j])) {
                continue;
            }
            onDiameter(p[i], p[j]);
            for (std::size_t k = 0; k < j; ++k) {
                if (!outside(p[k])) {
                    continue;
                }
                if (!getCircle(p[i], p[j], p[k], c, r2)) {
                    // Collinear: the circle on the two that lie farthest apart.
                    const double ij = (p[i] - p[j]).length2();
                    const double ik = (p[i] - p[k]).length2();
                    const double jk = (p[j] - p[k]).length2();
                    if (ij >= ik && ij >= jk) {
                        onDiameter(p[i], p[j]);
                    } else if (ik >= jk) {
                        onDiameter(p[i], p[k]);
                    } else {
                        onDiameter(p[j], p[k]);
                    }
                }
            }
        }
    }
    centre = c;
    radius2 = r2;
    return true;
}

bool maxCircleInConvexPolygon(std::span<const Line2> edges, Vector2d &centre, double &radius)
{
    if (edges.size() < 3 || !turnsCounterClockwise(edges)) {
        return false;
    }
    std::vector<std::size_t> alive(edges.size());
    for (std::size_t i = 0; i < alive.size(); ++i) {
        alive[i] = i;
    }
    while (alive.size() > 3) {
        const std::size_t m = alive.size();
        std::size_t smallest = m;
        double smallestRadius = kInfinity;
        for (std::size_t k = 0; k < m; ++k) {
            const double r = vanishing(edges[alive[(k + m - 1) % m]], edges[alive[k]],
                                       edges[alive[(k + 1) % m]]);
            if (r < smallestRadius) {
                smallestRadius = r;
                smallest = k;
            }
        }
        if (smallest == m) {
            return false;
        }
        alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(smallest));
    }
    return finishWithTriangle(edges[alive[0]], edges[alive[1]], edges[alive[2]], centre, radius);
}

bool maxCircleInConvexPolygon(std::span<const Vector2d> polygon, Vector2d &centre, double &radius)
{
    const std::vector<Line2> lines = edgeLines(polygon);
    return maxCircleInConvexPolygon(std::span<const Line2>(lines), centre, radius);
}

bool maxCircle_NlogN(std::span<const Line2> edges, Vector2d &centre, double &radius)
{
    const std::size_t n = edges.size();
    if (n < 3 || !turnsCounterClockwise(edges)) {
        return false;
    }
    std::vector<std::size_t> prev(n);
    std::vector<std::size_t> next(n);
    std::vector<unsigned> stamp(n, 0);
    std::vector<bool> removed(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    struct Entry {
        double radius;
        std::size_t edge;
        unsigned stamp;
        bool operator>(const Entry &o) const
        {
            return radius > o.radius || (radius == o.radius && edge > o.edge);
        }
    };
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> heap;
    const auto push = [&](std::size_t i) {
        heap.push({vanishing(edges[prev[i]], edges[i], edges[next[i]]), i, ++stamp[i]});
    };
    for (std::size_t i = 0; i < n; ++i) {
        push(i);
    }
    std::size_t count = n;
    while (count > 3) {
        if (heap.empty()) {
            return false;
        }
        const Entry top = heap.top();
        heap.pop();
        if (removed[top.edge] || top.stamp != stamp[top.edge]) {
            continue; // superseded by a later entry
        }
        if (top.radius == kInfinity) {
            return false;
        }
        removed[top.edge] = true;
        const std::size_t p = prev[top.edge];
        const std::size_t q = next[top.edge];
        next[p] = q;
        prev[q] = p;
        --count;
        push(p);
        push(q);
    }
    std::size_t first = 0;
    while (removed[first]) {
        ++first;
    }
    return finishWithTriangle(edges[first], edges[next[first]], edges[next[next[first]]], centre,
                              radius);
}

bool maxCircle_NlogN(std::span<const Vector2d> polygon, Vector2d &centre, double &radius)
{
    const std::vector<Line2> lines = edgeLines(polygon);
    return maxCircle_NlogN(std::span<const Line2>(lines), centre, radius);
}

bool maxCircleInPolygonN4(std::span<const Vector2d> polygon, Vector2d &centre, double &radius)
{
    const std::size_t n = polygon.size();
    if (n < 3) {
        return false;
    }
    double minX = kInfinity;
    double minY = kInfinity;
    double maxX = -kInfinity;
    double maxY = -kInfinity;
    for (const Vector2d &p : polygon) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const double a = area(polygon);
    if (!(a > 0.0) || a < 1e-9 * (maxX - minX) * (maxY - minY)) {
        return false;
    }
    const std::vector<Line2> lines = edgeLines(polygon);

    bool found = false;
    double bestRadius = 0.0;
    Vector2d bestCentre;
    const auto consider = [&](const Vector2d &c, double r) {
        if (!(r > bestRadius) || !std::isfinite(r) || windingNumber(polygon, c) <= 0) {
            return;
        }
        const double r2 = r * r;
        for (std::size_t i = 0; i < n; ++i) {
            if (isSection(polygon[i], polygon[(i + 1) % n], c, r2)) {
                return;
            }
        }
        found = true;
        bestRadius = r;
        bestCentre = c;
    };

    std::array<Vector2d, 2> centres;
    std::array<double, 2> radii{};
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            for (std::size_t k = j + 1; k < n; ++k) {
                Vector2d c;
                double r = 0.0;
                if (calc(lines[i], lines[j], lines[k], c, r)) {
                    consider(c, r);
                }
                if (circlePPP(polygon[i], polygon[j], polygon[k], c, r)) {
                    consider(c, r);
                }
            }
            // (i, j) as a pair of edges with every vertex, and as a pair of vertices with every
            // edge.
            for (std::size_t v = 0; v < n; ++v) {
                const int pss = circlePSS(polygon[v], lines[i], lines[j], centres, radii);
                for (int s = 0; s < pss; ++s) {
                    consider(centres[s], radii[s]);
                }
                const int pps = circlePPS(polygon[i], polygon[j], lines[v], centres, radii);
                for (int s = 0; s < pps; ++s) {
                    consider(centres[s], radii[s]);
                }
            }
        }
    }
    if (!found) {
        return false;
    }
    centre = bestCentre;
    radius = bestRadius;
    return true;
}

} // namespace lw::plane

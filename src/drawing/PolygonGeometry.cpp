#include "PolygonGeometry.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace lw::plane {

namespace {

constexpr double kPi = 3.141592653589793;

// Sums of the squared coordinates about a centre, the second-moment matrix of a figure.
struct Moments {
    double xx = 0.0;
    double xy = 0.0;
    double yy = 0.0;
};

// Principal moments about axes through the centre: the moment about an axis of direction u is
// u' J u with J = ((yy, -xy), (-xy, xx)).
void principal(const Moments &m, double &moment1, double &moment2, Vector2d &axis1, Vector2d &axis2)
{
    solve(m.yy, -m.xy, m.xx, moment1, moment2, axis1, axis2);
}

bool lessXY(const Vector2d *a, const Vector2d *b)
{
    return a->x < b->x || (a->x == b->x && a->y < b->y);
}

void mergeSortRange(const Vector2d **items, const Vector2d **scratch, std::size_t n)
{
    if (n < 2) {
        return;
    }
    const std::size_t half = n / 2;
    mergeSortRange(items, scratch, half);
    mergeSortRange(items + half, scratch, n - half);
    std::size_t i = 0;
    std::size_t j = half;
    std::size_t k = 0;
    while (i < half && j < n) {
        // Taking from the right only when strictly smaller keeps the sort stable.
        scratch[k++] = lessXY(items[j], items[i]) ? items[j++] : items[i++];
    }
    while (i < half) {
        scratch[k++] = items[i++];
    }
    while (j < n) {
        scratch[k++] = items[j++];
    }
    std::copy(scratch, scratch + n, items);
}

// Distance squared from p to segment a-b, with the parameter of the foot (clamped to [0, 1]).
double segmentDist2(const Vector2d &p, const Vector2d &a, const Vector2d &b, double &t)
{
    const Vector2d e = b - a;
    const double l2 = e.length2();
    t = l2 > 0.0 ? std::clamp(dot(p - a, e) / l2, 0.0, 1.0) : 0.0;
    return (a + t * e - p).length2();
}

// Removes repeated vertices and the middle vertex of every three consecutive collinear ones,
// around the closed outline; answers the indexes that are left.
std::vector<std::size_t> withoutCollinear(std::span<const Vector2d> polygon)
{
    std::vector<std::size_t> kept;
    const auto turnsAt = [&](std::size_t prev, std::size_t cur, std::size_t next) {
        return cross(polygon[cur] - polygon[prev], polygon[next] - polygon[cur]) != 0.0;
    };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        if (!kept.empty() && polygon[kept.back()] == polygon[i]) {
            continue;
        }
        while (kept.size() >= 2 && !turnsAt(kept[kept.size() - 2], kept.back(), i)) {
            kept.pop_back();
        }
        kept.push_back(i);
    }
    // The seam between the last and the first vertex.
    bool changed = true;
    while (changed && kept.size() >= 3) {
        changed = false;
        if (polygon[kept.back()] == polygon[kept.front()]) {
            kept.pop_back();
            changed = true;
        } else if (!turnsAt(kept[kept.size() - 2], kept.back(), kept.front())) {
            kept.pop_back();
            changed = true;
        } else if (!turnsAt(kept.back(), kept[0], kept[1])) {
            kept.erase(kept.begin());
            changed = true;
        }
    }
    return kept;
}

std::size_t lowestIndex(std::span<const Vector2d> points)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i].y < points[best].y ||
            (points[i].y == points[best].y && points[i].x < points[best].x)) {
            best = i;
        }
    }
    return best;
}

} // namespace

double tempArea2(std::span<const Vector2d> polygon)
{
    const std::size_t n = polygon.size();
    if (n < 3) {
        return 0.0;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2d &q = polygon[i == 0 ? n - 1 : i - 1];
        const Vector2d &p = polygon[i];
        sum += q.x * p.y - q.y * p.x;
    }
    return sum;
}

double area(std::span<const Vector2d> polygon)
{
    return 0.5 * tempArea2(polygon);
}

double perimeter(std::span<const Vector2d> polygon)
{
    const std::size_t n = polygon.size();
    if (n < 2) {
        return 0.0;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += (polygon[(i + 1) % n] - polygon[i]).length();
    }
    return sum;
}

bool centerPnt(std::span<const Vector2d> points, Vector2d &centre)
{
    if (points.empty()) {
        return false;
    }
    Vector2d sum;
    for (const Vector2d &p : points) {
        sum += p;
    }
    centre = sum / static_cast<double>(points.size());
    return true;
}

bool centerPnt(std::span<const Vector2d> points, std::span<const double> weights, Vector2d &centre)
{
    if (points.size() != weights.size()) {
        return false;
    }
    Vector2d sum;
    double total = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        sum += weights[i] * points[i];
        total += weights[i];
    }
    if (total == 0.0) {
        return false;
    }
    centre = sum / total;
    return true;
}

bool centerSgm(std::span<const Segment2d> segments, Vector2d &centre)
{
    Vector2d sum;
    double total = 0.0;
    for (const Segment2d &s : segments) {
        const double l = length(s);
        sum += (0.5 * l) * (s.a + s.b);
        total += l;
    }
    if (total == 0.0) {
        return false;
    }
    centre = sum / total;
    return true;
}

bool centerPlg(std::span<const Vector2d> polygon, Vector2d &centre)
{
    const std::size_t n = polygon.size();
    if (n <= 2) {
        return false;
    }
    double s = 0.0;
    double sx = 0.0;
    double sy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2d &q = polygon[i == 0 ? n - 1 : i - 1];
        const Vector2d &p = polygon[i];
        const double e = q.x * p.y - q.y * p.x;
        s += e;
        sx += (q.x + p.x) * e;
        sy += (p.y + q.y) * e;
    }
    if (s == 0.0) {
        return false;
    }
    centre = Vector2d(sx, sy) / (3.0 * s);
    return true;
}

int loopNumber(std::span<const Vector2d> polygon)
{
    const std::size_t n = polygon.size();
    if (n < 3) {
        return 0;
    }
    std::vector<Vector2d> edges;
    edges.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2d e = polygon[(i + 1) % n] - polygon[i];
        if (e.x != 0.0 || e.y != 0.0) {
            edges.push_back(e);
        }
    }
    double turn = 0.0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Vector2d &a = edges[i];
        const Vector2d &b = edges[(i + 1) % edges.size()];
        turn += std::atan2(cross(a, b), dot(a, b));
    }
    return static_cast<int>(std::lround(turn / (2.0 * kPi)));
}

double momentum2pnt(std::span<const Vector2d> points, const Line2 &line)
{
    double sum = 0.0;
    for (const Vector2d &p : points) {
        const double d = line.distance(p);
        sum += d * d;
    }
    return sum;
}

double momentum2pnt(std::span<const Vector2d> points, std::span<const double> weights,
                    const Line2 &line)
{
    double sum = 0.0;
    const std::size_t n = std::min(points.size(), weights.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double d = line.distance(points[i]);
        sum += weights[i] * d * d;
    }
    return sum;
}

double momentum2sgm(std::span<const Segment2d> segments, const Line2 &line)
{
    double sum = 0.0;
    for (const Segment2d &s : segments) {
        const double e = line.distance(s.a);
        const double f = line.distance(s.b);
        sum += length(s) * (e * e + e * f + f * f) / 3.0;
    }
    return sum;
}

double momentum2plg(std::span<const Vector2d> polygon, const Line2 &line)
{
    const std::size_t n = polygon.size();
    if (n < 3) {
        return 0.0;
    }
    const double d0 = line.distance(polygon[0]);
    double sum = 0.0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double d1 = line.distance(polygon[i]);
        const double d2 = line.distance(polygon[i + 1]);
        const double area2 = cross(polygon[i] - polygon[0], polygon[i + 1] - polygon[0]);
        sum += area2 * (d0 * d0 + d1 * d1 + d2 * d2 + d0 * d1 + d0 * d2 + d1 * d2);
    }
    return sum / 12.0;
}

bool momentum2pnt(std::span<const Vector2d> points, Vector2d &centre, double &moment1,
                  double &moment2, Vector2d &axis1, Vector2d &axis2)
{
    if (!centerPnt(points, centre)) {
        return false;
    }
    Moments m;
    for (const Vector2d &p : points) {
        const Vector2d d = p - centre;
        m.xx += d.x * d.x;
        m.xy += d.x * d.y;
        m.yy += d.y * d.y;
    }
    principal(m, moment1, moment2, axis1, axis2);
    return true;
}

bool momentum2pnt(std::span<const Vector2d> points, std::span<const double> weights,
                  Vector2d &centre, double &moment1, double &moment2, Vector2d &axis1,
                  Vector2d &axis2)
{
    if (!centerPnt(points, weights, centre)) {
        return false;
    }
    Moments m;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector2d d = points[i] - centre;
        m.xx += weights[i] * d.x * d.x;
        m.xy += weights[i] * d.x * d.y;
        m.yy += weights[i] * d.y * d.y;
    }
    principal(m, moment1, moment2, axis1, axis2);
    return true;
}

bool momentum2sgm(std::span<const Segment2d> segments, Vector2d &centre, double &moment1,
                  double &moment2, Vector2d &axis1, Vector2d &axis2)
{
    if (!centerSgm(segments, centre)) {
        return false;
    }
    Moments m;
    for (const Segment2d &s : segments) {
        const double l = length(s);
        const Vector2d e = s.a - centre;
        const Vector2d f = s.b - centre;
        // Integrals of x^2, x y and y^2 along the segment.
        m.xx += l * (e.x * e.x + e.x * f.x + f.x * f.x) / 3.0;
        m.yy += l * (e.y * e.y + e.y * f.y + f.y * f.y) / 3.0;
        m.xy += l * (2.0 * e.x * e.y + 2.0 * f.x * f.y + e.x * f.y + f.x * e.y) / 6.0;
    }
    principal(m, moment1, moment2, axis1, axis2);
    return true;
}

bool momentum2plg(std::span<const Vector2d> polygon, Vector2d &centre, double &moment1,
                  double &moment2, Vector2d &axis1, Vector2d &axis2)
{
    if (!centerPlg(polygon, centre)) {
        return false;
    }
    Moments m;
    const Vector2d p0 = polygon[0] - centre;
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        const Vector2d p1 = polygon[i] - centre;
        const Vector2d p2 = polygon[i + 1] - centre;
        const double area2 = cross(p1 - p0, p2 - p0);
        const double sx = p0.x + p1.x + p2.x;
        const double sy = p0.y + p1.y + p2.y;
        m.xx +=
            area2 *
            (p0.x * p0.x + p1.x * p1.x + p2.x * p2.x + p0.x * p1.x + p0.x * p2.x + p1.x * p2.x) /
            12.0;
        m.yy +=
            area2 *
            (p0.y * p0.y + p1.y * p1.y + p2.y * p2.y + p0.y * p1.y + p0.y * p2.y + p1.y * p2.y) /
            12.0;
        m.xy += area2 * (p0.x * p0.y + p1.x * p1.y + p2.x * p2.y + sx * sy) / 24.0;
    }
    principal(m, moment1, moment2, axis1, axis2);
    return true;
}

void solve(double a, double b, double c, double &larger, double &smaller, Vector2d &largerAxis,
           Vector2d &smallerAxis)
{
    const double half = 0.5 * (a - c);
    const double root = std::sqrt(b * b + half * half);
    larger = 0.5 * (a + c) + root;
    smaller = a + c - larger;
    // Two expressions of the same eigenvector; the longer one is the better conditioned, and
    // both vanish only for an isotropic matrix.
    Vector2d v1(-b, half - root);
    const Vector2d v2(half + root, b);
    if (v2.length2() > v1.length2()) {
        v1 = v2;
    }
    if (v1.x == 0.0 && v1.y == 0.0) {
        v1 = {0.0, 1.0};
    }
    largerAxis = v1.norm();
    smallerAxis = largerAxis.leftNormal();
}

void mergeSort123(std::span<const Vector2d *> items, std::span<const Vector2d *> scratch)
{
    if (scratch.size() >= items.size()) {
        mergeSortRange(items.data(), scratch.data(), items.size());
        return;
    }
    std::vector<const Vector2d *> temporary(items.size());
    mergeSortRange(items.data(), temporary.data(), items.size());
}

std::size_t convexMN(std::span<Vector2d> points)
{
    const std::size_t n = points.size();
    if (n < 2) {
        return n;
    }
    std::size_t start = 0;
    for (std::size_t j = n - 1; j >= 1; --j) {
        const Vector2d &p = points[j];
        const Vector2d &best = points[start];
        if (p.y < best.y || (p.y == best.y && p.x > best.x)) {
            start = j;
        }
    }
    std::swap(points[0], points[start]);

    Vector2d d(1.0, 0.0);
    for (std::size_t i = 0;; ++i) {
        // The start point stands for closing the hull; in the first step anything beats it.
        double bestScore = -2.0;
        double bestLength = 0.0;
        if (i > 0) {
            const Vector2d v = points[0] - points[i];
            bestLength = v.length2();
            const double vd = dot(v, d);
            bestScore = bestLength > 0.0 ? std::fabs(vd) * vd / bestLength : -2.0;
        }
        std::size_t taken = n;
        for (std::size_t j = i + 1; j < n; ++j) {
            const Vector2d v = points[j] - points[i];
            const double l = v.length2();
            if (l <= 0.0) {
                continue;
            }
            const double vd = dot(v, d);
            const double score = std::fabs(vd) * vd / l;
            if (score > bestScore || (score == bestScore && l > bestLength)) {
                bestScore = score;
                bestLength = l;
                taken = j;
            }
        }
        if (taken == n) {
            return i + 1;
        }
        std::swap(points[i + 1], points[taken]);
        d = points[i + 1] - points[i];
    }
}

std::size_t convexNlogN(std::span<const Vector2d> points, std::vector<std::size_t> &hull)
{
    hull.clear();
    const std::size_t n = points.size();
    if (n == 0) {
        return 0;
    }
    std::vector<const Vector2d *> refs(n);
    for (std::size_t i = 0; i < n; ++i) {
        refs[i] = &points[i];
    }
    std::vector<const Vector2d *> scratch(n);
    mergeSort123(refs, scratch);
    const auto indexOf = [&](const Vector2d *p) {
        return static_cast<std::size_t>(p - points.data());
    };

    const Vector2d *first = refs.front();
    const Vector2d *last = refs.back();
    if (*first == *last) {
        hull.push_back(indexOf(first));
        return 1;
    }
    const Vector2d axis = *last - *first;
    // side < 0: the lower chain, walked left to right; side > 0: the upper one, right to left.
    const auto chain = [&](int side) {
        std::vector<const Vector2d *> stack;
        for (std::size_t k = 0; k < n; ++k) {
            const Vector2d *p = side < 0 ? refs[k] : refs[n - 1 - k];
            const double c = cross(axis, *p - *first);
            if (p != first && p != last && (side < 0 ? c >= 0.0 : c <= 0.0)) {
                continue;
            }
            while (stack.size() >= 2 && cross(*stack.back() - *stack[stack.size() - 2],
                                              *p - *stack[stack.size() - 2]) <= 0.0) {
                stack.pop_back();
            }
            stack.push_back(p);
        }
        return stack;
    };
    const std::vector<const Vector2d *> lower = chain(-1);
    const std::vector<const Vector2d *> upper = chain(1);
    for (const Vector2d *p : lower) {
        hull.push_back(indexOf(p));
    }
    for (std::size_t k = 1; k + 1 < upper.size(); ++k) {
        hull.push_back(indexOf(upper[k]));
    }
    return hull.size();
}

std::size_t convexNlogN(std::span<const Vector2d> points, std::vector<Vector2d> &hull)
{
    std::vector<std::size_t> indexes;
    convexNlogN(points, indexes);
    hull.clear();
    for (std::size_t i : indexes) {
        hull.push_back(points[i]);
    }
    return hull.size();
}

std::size_t convexPolygon(std::span<const Vector2d> polygon, std::vector<std::size_t> &hull)
{
    hull.clear();
    const std::size_t n = polygon.size();
    if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) {
            hull.push_back(i);
        }
        return n;
    }
    // Walk from the lowest vertex, a hull vertex, over an outline without collinear runs, so
    // the first three vertices make a proper triangle.
    const std::size_t start = lowestIndex(polygon);
    std::vector<Vector2d> walked;
    std::vector<std::size_t> walkedIndex;
    for (std::size_t k = 0; k < n; ++k) {
        walked.push_back(polygon[(start + k) % n]);
        walkedIndex.push_back((start + k) % n);
    }
    const std::vector<std::size_t> kept = withoutCollinear(walked);
    if (kept.size() < 3) {
        // All on one line: the two extremes.
        for (std::size_t k : kept) {
            hull.push_back(walkedIndex[k]);
        }
        return hull.size();
    }
    const auto at = [&](std::size_t k) -> const Vector2d & { return walked[kept[k]]; };
    const auto left = [&](std::size_t a, std::size_t b, std::size_t c) {
        return cross(at(b) - at(a), at(c) - at(a));
    };
    // Melkman's deque: its two ends hold the same vertex, the hull runs counter-clockwise.
    std::deque<std::size_t> dq;
    if (left(0, 1, 2) > 0.0) {
        dq = {2, 0, 1, 2};
    } else {
        dq = {2, 1, 0, 2};
    }
    for (std::size_t k = 3; k < kept.size(); ++k) {
        if (left(dq[0], dq[1], k) > 0.0 && left(dq[dq.size() - 2], dq.back(), k) > 0.0) {
            continue;
        }
        while (dq.size() > 2 && left(dq[0], dq[1], k) <= 0.0) {
            dq.pop_front();
        }
        dq.push_front(k);
        while (dq.size() > 2 && left(dq[dq.size() - 2], dq.back(), k) <= 0.0) {
            dq.pop_back();
        }
        dq.push_back(k);
    }
    dq.pop_back();
    std::vector<std::size_t> ring;
    for (std::size_t k : dq) {
        ring.push_back(walkedIndex[kept[k]]);
    }
    const auto first = std::find(ring.begin(), ring.end(), start);
    if (first != ring.end()) {
        std::rotate(ring.begin(), first, ring.end());
    }
    hull = std::move(ring);
    return hull.size();
}

std::size_t convexPolygon(std::span<const Vector2d> polygon, std::vector<Vector2d> &hull)
{
    std::vector<std::size_t> indexes;
    convexPolygon(polygon, indexes);
    hull.clear();
    if (polygon.size() >= 4 && !indexes.empty()) {
        const auto smallest = std::min_element(indexes.begin(), indexes.end());
        std::rotate(indexes.begin(), smallest, indexes.end());
    }
    for (std::size_t i : indexes) {
        hull.push_back(polygon[i]);
    }
    return hull.size();
}

double convexPolygonDiameter(std::span<const Vector2d> polygon)
{
    const std::size_t n = polygon.size();
    if (n < 2) {
        return 0.0;
    }
    if (n == 2) {
        return (polygon[1] - polygon[0]).length();
    }
    const auto p = [&](std::size_t i) -> const Vector2d & { return polygon[i % n]; };
    // Twice the area of the triangle of edge i and vertex j, unsigned so either orientation
    // works.
    const auto height = [&](std::size_t i, std::size_t j) {
        return std::fabs(cross(p(i + 1) - p(i), p(j) - p(i)));
    };
    double best2 = 0.0;
    std::size_t j = 1;
    for (std::size_t i = 0; i < n; ++i) {
        if (j <= i) {
            j = i + 1;
        }
        // The vertex farthest from the edge line is the antipode of the edge.
        std::size_t steps = 0;
        while (steps < n && height(i, j + 1) > height(i, j)) {
            ++j;
            ++steps;
        }
        best2 = std::max({best2, (p(j) - p(i)).length2(), (p(j) - p(i + 1)).length2()});
    }
    return std::sqrt(best2);
}

double tempDist2(std::span<const Vector2d> polygon, const Vector2d &point, std::size_t &index,
                 bool &onEdge)
{
    const std::size_t n = polygon.size();
    index = 0;
    onEdge = false;
    if (n == 0) {
        return std::numeric_limits<double>::infinity();
    }
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
        const double d2 = (polygon[i] - point).length2();
        if (d2 < best) {
            best = d2;
            index = i;
        }
    }
    const std::size_t edges = n == 1 ? 0 : (n == 2 ? 1 : n);
    for (std::size_t i = 0; i < edges; ++i) {
        double t = 0.0;
        const double d2 = segmentDist2(point, polygon[i], polygon[(i + 1) % n], t);
        if (t > 0.0 && t < 1.0 && d2 < best) {
            best = d2;
            index = i;
            onEdge = true;
        }
    }
    if (n >= 3 && windingNumber(polygon, point) > 0) {
        best = -best;
    }
    return best;
}

double distance(std::span<const Vector2d> polygon, const Vector2d &point, std::size_t &index,
                bool &onEdge)
{
    const double d2 = tempDist2(polygon, point, index, onEdge);
    return d2 < 0.0 ? -std::sqrt(-d2) : std::sqrt(d2);
}

int windingNumber(std::span<const Vector2d> polygon, const Vector2d &point)
{
    const std::size_t n = polygon.size();
    int winding = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2d &a = polygon[i];
        const Vector2d &b = polygon[(i + 1) % n];
        const double side = cross(b - a, point - a);
        if (a.y <= point.y) {
            if (b.y > point.y && side > 0.0) {
                ++winding;
            }
        } else if (b.y <= point.y && side < 0.0) {
            --winding;
        }
    }
    return winding;
}

} // namespace lw::plane

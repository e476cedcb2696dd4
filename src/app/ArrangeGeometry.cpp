/*
 * Computes arrange offsets from plain numbers: each function picks a reference or an even step and
 * returns how far each input must move to meet it. Results stay parallel to the input; the two
 * distribute functions work through a sorted list of indices and write back by original index.
 * Nothing is stored between calls, so applying the moves is the caller's part.
 */
#include "ArrangeGeometry.h"

#include <algorithm>
#include <numeric>

namespace lw {

namespace {

// Indices of the spans by origin; equal origins keep their input order.
std::vector<std::size_t> byOrigin(const std::vector<ArrangeGeometry::Span> &spans)
{
    std::vector<std::size_t> order(spans.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return spans[a].origin < spans[b].origin;
    });
    return order;
}

double edgeOf(ArrangeGeometry::Edge edge, const QRectF &box)
{
    switch (edge) {
    case ArrangeGeometry::Edge::Left:
        return box.left();
    case ArrangeGeometry::Edge::Right:
        return box.right();
    case ArrangeGeometry::Edge::Top:
        return box.top();
    case ArrangeGeometry::Edge::Bottom:
        return box.bottom();
    }
    return 0.0;
}

} // namespace

// Takes the outermost edge first, then returns the distance of each box from it. Left edges 10, 4
// and 25 give the reference 4 and the moves -6, 0 and -21.
std::vector<double> ArrangeGeometry::alignEdges(Edge edge, const std::vector<QRectF> &edgeBoxes)
{
    std::vector<double> moves(edgeBoxes.size(), 0.0);
    if (edgeBoxes.empty()) {
        return moves;
    }
    // The reference is one of the edges themselves, so boxes lying beyond the page origin
    // align to each other rather than to the page.
    const bool smallest = edge == Edge::Left || edge == Edge::Top;
    double reference = edgeOf(edge, edgeBoxes.front());
    for (const QRectF &box : edgeBoxes) {
        const double value = edgeOf(edge, box);
        reference = smallest ? std::min(reference, value) : std::max(reference, value);
    }
    for (std::size_t i = 0; i < edgeBoxes.size(); ++i) {
        moves[i] = reference - edgeOf(edge, edgeBoxes[i]);
    }
    return moves;
}

// The running mean depends on input order and weighs later centres more, so it is not the plain
// average. Centres 10, 20 and 40 take the reference through 10, 15 and 27.5, giving the moves
// 17.5, 7.5 and -12.5.
std::vector<double> ArrangeGeometry::alignCentres(const std::vector<double> &centres)
{
    std::vector<double> moves(centres.size(), 0.0);
    if (centres.empty()) {
        return moves;
    }
    double reference = centres.front();
    for (const double centre : centres) {
        reference = (reference + centre) / 2.0;
    }
    for (std::size_t i = 0; i < centres.size(); ++i) {
        moves[i] = reference - centres[i];
    }
    return moves;
}

double ArrangeGeometry::centreOnSide(double sideLength, const Span &span)
{
    return sideLength / 2.0 - span.centre();
}

std::vector<double> ArrangeGeometry::distributeSpacing(const std::vector<Span> &spans)
{
    std::vector<double> moves(spans.size(), 0.0);
    const std::size_t n = spans.size();
    if (n <= 2) {
        return moves;
    }
    const std::vector<std::size_t> order = byOrigin(spans);
    const Span &first = spans[order.front()];
    const Span &last = spans[order.back()];
    double inner = 0.0;
    for (std::size_t k = 1; k + 1 < n; ++k) {
        inner += spans[order[k]].length;
    }
    // Free length between the outer two, shared by n - 1 gaps. Spans at 0, 15 and 50, each 10
    // long, leave 50 - 10 - 10 = 30, so the gap is 15 and the middle one moves by 10 to 25. When
    // the inner spans need more than there is, the gap is negative and they overlap evenly.
    const double gap = (last.origin - (first.origin + first.length) - inner) / double(n - 1);
    double cursor = first.origin + first.length;
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const Span &span = spans[order[k]];
        const double target = cursor + gap;
        moves[order[k]] = target - span.origin;
        cursor = target + span.length;
    }
    return moves;
}

std::vector<double> ArrangeGeometry::distributeCentres(const std::vector<Span> &spans)
{
    std::vector<double> moves(spans.size(), 0.0);
    const std::size_t n = spans.size();
    if (n <= 2) {
        return moves;
    }
    const std::vector<std::size_t> order = byOrigin(spans);
    // Lengths don't count here, just centres: 5, 20 and 55 give a step of 25, so the middle one
    // moves by 10 to 30. The order is still by origin, not by centre.
    const double step =
        (spans[order.back()].centre() - spans[order.front()].centre()) / double(n - 1);
    double cursor = spans[order.front()].centre();
    for (std::size_t k = 1; k + 1 < n; ++k) {
        cursor += step;
        moves[order[k]] = cursor - spans[order[k]].centre();
    }
    return moves;
}

QSizeF ArrangeGeometry::shapeSize(int shapeType, double sideHeight)
{
    // The thirds are worked out in single precision and then widened, so they can differ slightly
    // from a double result. A side of 300 gives 100 square, about 133.33 by 100 for type 23 and
    // 225 square for type 40.
    const float t = float(sideHeight) / 3.0f;
    if (shapeType == 23) {
        return QSizeF(double(t + t / 3.0f), double(t));
    }
    if (shapeType == 40) {
        return QSizeF(0.75 * sideHeight, 0.75 * sideHeight);
    }
    return QSizeF(double(t), double(t));
}

} // namespace lw

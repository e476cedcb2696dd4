/*
 * Groups field frames into rows by sweeping them from the top: each pass of the outer loop starts
 * a row at the highest pending field, gathers what joins it and leaves the rest for the next pass.
 */
#include "AddressCombineRows.h"

#include <algorithm>
#include <cmath>

namespace lw {

std::vector<std::vector<int>> addressCombineRows(const std::vector<QRectF> &frames)
{
    std::vector<int> pending(frames.size());
    for (int i = 0; i < int(frames.size()); ++i) {
        pending[i] = i;
    }
    std::stable_sort(pending.begin(), pending.end(),
                     [&](int a, int b) { return frames[a].y() < frames[b].y(); });
    const auto top = [&](int i) { return std::trunc(frames[i].y()); };
    const auto bottom = [&](int i) { return std::trunc(frames[i].y() + frames[i].height()); };

    std::vector<std::vector<int>> rows;
    while (!pending.empty()) {
        // The band grows with each field that joins, so rows chain: bands 10–22, 20–32 and 30–40
        // make one row although the first and third never meet. A field starting exactly at the
        // band's bottom, 22 after 10–22, does not overlap it.
        double lineTop = top(pending.front());
        double lineBottom = bottom(pending.front());
        std::vector<int> row;
        std::vector<int> rest;
        for (const int i : pending) {
            const double t = top(i);
            const double b = bottom(i);
            // Bands of zero height never intersect as rectangles; such a field joins anyway.
            const bool joins = t == b || (lineTop < lineBottom && t < lineBottom && lineTop < b);
            if (joins) {
                row.push_back(i);
                lineTop = std::min(lineTop, t);
                lineBottom = std::max(lineBottom, b);
            } else {
                rest.push_back(i);
            }
        }
        std::stable_sort(row.begin(), row.end(),
                         [&](int a, int b) { return frames[a].x() < frames[b].x(); });
        rows.push_back(std::move(row));
        pending = std::move(rest);
    }
    return rows;
}

} // namespace lw

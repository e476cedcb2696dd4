#pragma once
// Frame arithmetic the panels use to arrange their groups, in a coordinate system whose y grows
// upward (minY is the bottom edge): grow a frame, move it, put one of its corners on a corner of
// another frame, or drag one corner while the opposite one stays.

#include <QRectF>

namespace lw {

// Corner codes of moveFrameByCorner: 0 (minX, minY), 1 (minX, maxY), 2 (maxX, maxY),
// 3 (maxX, minY); any other code stands for the point (0, 0).
QPointF frameCorner(const QRectF &frame, int corner);

QRectF resizeFrameBy(const QRectF &frame, double dx, double dy);
QRectF moveFrameBy(const QRectF &frame, double dx, double dy);
// Moves `frame`, keeping its size, so that its `corner` lands on the same corner of `target`.
QRectF moveFrameByCorner(const QRectF &frame, int corner, const QRectF &target);
// Moves one corner by (dx, dy) while the opposite corner stays; the result is normalised, so a
// corner pulled across the opposite edge gives a positive size. Codes: 0 moves (minX, maxY),
// 1 (minX, minY), 2 (maxX, minY), 3 (maxX, maxY); any other code gives an empty frame at 0, 0.
QRectF moveFrameCorner(const QRectF &frame, int corner, double dx, double dy);

} // namespace lw

/*
 * Computes corners and new positions or sizes of frames as plain functions on QRectF values, where
 * moving by a corner and dragging a corner both take their points from frameCorner, so its
 * numbering binds them both.
 */
#include "FrameGeometry.h"

#include <algorithm>

namespace lw {

QPointF frameCorner(const QRectF &frame, int corner)
{
    // y grows upward: minY is top() of the QRectF's numbers, the frame's bottom edge.
    const double minX = frame.left(), maxX = frame.left() + frame.width();
    const double minY = frame.top(), maxY = frame.top() + frame.height();
    switch (corner) {
    case 0:
        return {minX, minY};
    case 1:
        return {minX, maxY};
    case 2:
        return {maxX, maxY};
    case 3:
        return {maxX, minY};
    default:
        return {0, 0};
    }
}

QRectF resizeFrameBy(const QRectF &frame, double dx, double dy)
{
    return {frame.topLeft(), QSizeF(frame.width() + dx, frame.height() + dy)};
}

QRectF moveFrameBy(const QRectF &frame, double dx, double dy)
{
    return frame.translated(dx, dy);
}

QRectF moveFrameByCorner(const QRectF &frame, int corner, const QRectF &target)
{
    return frame.translated(frameCorner(target, corner) - frameCorner(frame, corner));
}

QRectF moveFrameCorner(const QRectF &frame, int corner, double dx, double dy)
{
    // The moving corner and the one that stays, by code.
    static const int moving[] = {1, 0, 3, 2};
    // The entries are frameCorner codes, and each pair is diagonal: code 0 moves corner 1 and
    // keeps corner 3.
    static const int staying[] = {3, 2, 1, 0};
    if (corner < 0 || corner > 3) {
        return {};
    }
    const QPointF moved = frameCorner(frame, moving[corner]) + QPointF(dx, dy);
    const QPointF kept = frameCorner(frame, staying[corner]);
    // Dragging code 2 of a 10 by 10 frame at 0, 0 by (-15, 0) puts the corner at x -5 and gives x
    // -5, width 5.
    const double x0 = std::min(moved.x(), kept.x()), x1 = std::max(moved.x(), kept.x());
    const double y0 = std::min(moved.y(), kept.y()), y1 = std::max(moved.y(), kept.y());
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace lw

#include "PaintStateTracker.h"

#include <QPaintDevice>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

bool samePath(const QPainterPath &a, const QPainterPath &b)
{
    const int count = a.elementCount();
    if (count != b.elementCount() || a.fillRule() != b.fillRule()) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element ea = a.elementAt(i);
        const QPainterPath::Element eb = b.elementAt(i);
        if (ea.type != eb.type || ea.x != eb.x || ea.y != eb.y) {
            return false;
        }
    }
    return true;
}

// The device rectangle a closed four-sided path covers when it stays axis-aligned on the device.
bool deviceRectOf(const QPainterPath &path, const QTransform &transform, QRectF *rect)
{
    if (path.elementCount() != 5 || !path.elementAt(0).isMoveTo()) {
        return false;
    }
    QPointF p[5];
    for (int i = 0; i < 5; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (i > 0 && !e.isLineTo()) {
            return false;
        }
        p[i] = transform.map(QPointF(e.x, e.y));
    }
    if (p[4] != p[0]) {
        return false;
    }
    const bool horizontalFirst = p[0].y() == p[1].y() && p[1].x() == p[2].x() &&
                                 p[2].y() == p[3].y() && p[3].x() == p[0].x();
    const bool verticalFirst = p[0].x() == p[1].x() && p[1].y() == p[2].y() &&
                               p[2].x() == p[3].x() && p[3].y() == p[0].y();
    if (!horizontalFirst && !verticalFirst) {
        return false;
    }
    *rect = QRectF(p[0], p[2]).normalized();
    return rect->width() > 0.0 && rect->height() > 0.0;
}

} // namespace

QPaintEngine::PaintEngineFeatures paintEngineFeatures(const QPaintDevice *device)
{
    QPaintEngine *engine = device ? device->paintEngine() : nullptr;
    if (!engine) {
        return QPaintEngine::AllFeatures;
    }
    QPaintEngine::PaintEngineFeatures features;
    for (quint32 bit = 1; bit != 0; bit <<= 1) {
        const auto feature = QPaintEngine::PaintEngineFeatures::fromInt(int(bit));
        if (engine->hasFeature(feature)) {
            features |= feature;
        }
    }
    return features;
}

PaintClip PaintClip::make(const QPainterPath &path, const QTransform &transform)
{
    PaintClip clip;
    clip.path = path;
    clip.transform = transform;
    if (transform.type() == QTransform::TxProject) {
        // No reliable bounds: such a clip is never taken for lying inside a rectangle.
        constexpr qreal kFar = 1e30;
        clip.deviceBounds = QRectF(-kFar, -kFar, 2 * kFar, 2 * kFar);
        return clip;
    }
    clip.deviceRect = deviceRectOf(path, transform, &clip.deviceBounds);
    if (!clip.deviceRect) {
        clip.deviceBounds = transform.mapRect(path.controlPointRect());
    }
    return clip;
}

bool PaintClip::sameAs(const PaintClip &other) const
{
    return transform == other.transform && samePath(path, other.path);
}

namespace {

double cross(const QPointF &o, const QPointF &a, const QPointF &b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// The points on the path's outline (segment ends and points of its curves, not their control
// points), in the path's own space, in the order that turns one way: when the path is one convex piece. A Bezier curve whose control
// polygon is convex is convex too, so a path whose whole control polygon is convex is a convex
// outline, and the polygon of its segment ends lies inside it. Empty otherwise.
QPolygonF convexOutlineOf(const QPainterPath &path)
{
    const int count = path.elementCount();
    QPolygonF control;
    QPolygonF onOutline;
    control.reserve(count);
    onOutline.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo() && i > 0) {
            return {}; // several pieces
        }
        const QPointF point(e.x, e.y);
        if (!std::isfinite(point.x()) || !std::isfinite(point.y())) {
            return {};
        }
        if (control.isEmpty() || point != control.constLast()) {
            control.append(point);
        }
        // A curve's end is the element after its two control points; points of the curve
        // between its ends narrow the chords' cut into a rounded corner.
        const bool end = e.type != QPainterPath::CurveToElement &&
                         (i + 1 >= count || path.elementAt(i + 1).type != QPainterPath::CurveToDataElement);
        if (end && e.type == QPainterPath::CurveToDataElement && i >= 3) {
            const auto at = [&](int k) {
                const QPainterPath::Element c = path.elementAt(k);
                return QPointF(c.x, c.y);
            };
            const QPointF p0 = at(i - 3);
            const QPointF c1 = at(i - 2);
            const QPointF c2 = at(i - 1);
            for (const double t : {0.25, 0.5, 0.75}) {
                const double u = 1.0 - t;
                onOutline.append(u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 +
                                 t * t * t * point);
            }
        }
        if (end && (onOutline.isEmpty() || point != onOutline.constLast())) {
            onOutline.append(point);
        }
    }
    for (QPolygonF *points : {&control, &onOutline}) {
        while (points->size() > 1 && points->constFirst() == points->constLast()) {
            points->removeLast();
        }
    }
    const qsizetype n = control.size();
    if (n < 3 || onOutline.size() < 3) {
        return {};
    }
    int sign = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF &p0 = control[i];
        const QPointF &p1 = control[(i + 1) % n];
        const QPointF &p2 = control[(i + 2) % n];
        const double turn = cross(p0, p1, p2);
        // A control point in line with its neighbours (a curve leaving a straight edge along it)
        // turns by nothing but rounding.
        const double scale = std::hypot(p1.x() - p0.x(), p1.y() - p0.y()) *
                             std::hypot(p2.x() - p1.x(), p2.y() - p1.y());
        const int s = std::abs(turn) <= 1e-9 * scale ? 0 : (turn > 0 ? 1 : -1);
        if (s == 0) {
            continue;
        }
        if (sign == 0) {
            sign = s;
        } else if (s != sign) {
            return {};
        }
    }
    // Turning one way at every corner is not yet convex: a polygon may wind round twice. One
    // that winds once goes left and right (up and down) in at most two runs each.
    auto runs = [&control, n](auto coordinate) {
        int changes = 0;
        int last = 0;
        for (qsizetype i = 0; i <= n; ++i) {
            const double d = coordinate(control[(i + 1) % n]) - coordinate(control[i % n]);
            const int s = d > 0 ? 1 : (d < 0 ? -1 : 0);
            if (s != 0) {
                if (last != 0 && s != last) {
                    ++changes;
                }
                last = s;
            }
        }
        return changes;
    };
    if (sign == 0 || runs([](const QPointF &p) { return p.x(); }) > 2 ||
        runs([](const QPointF &p) { return p.y(); }) > 2) {
        return {};
    }
    if (sign < 0) {
        std::reverse(onOutline.begin(), onOutline.end());
    }
    return onOutline;
}

} // namespace

bool PaintClip::encloses(const QRectF &rect) const
{
    if (transform.type() == QTransform::TxProject || !deviceBounds.contains(rect)) {
        return false;
    }
    if (deviceRect) {
        return true;
    }
    if (!m_convexOutline) {
        // Labels clip to the same shape, each moved to its place: the outline of the last shape
        // asked about serves the next.
        thread_local QPainterPath lastPath;
        thread_local std::shared_ptr<const QPolygonF> lastOutline;
        if (!lastOutline || !samePath(path, lastPath)) {
            lastPath = path;
            lastOutline = std::make_shared<const QPolygonF>(convexOutlineOf(path));
        }
        m_convexOutline = lastOutline;
    }
    const QPolygonF &outline = *m_convexOutline;
    const qsizetype n = outline.size();
    if (n < 3) {
        return false;
    }
    if (m_toPathState == 0) {
        bool invertible = false;
        m_toPath = transform.inverted(&invertible);
        m_toPathState = invertible ? 1 : -1;
    }
    if (m_toPathState < 0) {
        return false;
    }
    const QTransform &t = m_toPath; // affine: the perspective kind was refused above
    const auto map = [&t](qreal x, qreal y) {
        return QPointF(t.m11() * x + t.m21() * y + t.dx(), t.m12() * x + t.m22() * y + t.dy());
    };
    // The rectangle in the path's space is a parallelogram: inside the convex outline when its
    // four corners are.
    const QPointF corners[4] = {map(rect.left(), rect.top()), map(rect.right(), rect.top()),
                                map(rect.right(), rect.bottom()), map(rect.left(), rect.bottom())};
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF &a = outline[i];
        const QPointF &b = outline[(i + 1) % n];
        for (const QPointF &corner : corners) {
            if (cross(a, b, corner) < 0) {
                return false;
            }
        }
    }
    return true;
}

PaintState PaintState::of(const QPainter &painter)
{
    PaintState state;
    state.pen = painter.pen();
    state.brush = painter.brush();
    state.brushOrigin = QPointF(0, 0);
    state.background = painter.background();
    state.transform = painter.worldTransform();
    state.hints = painter.renderHints();
    state.compositionMode = painter.compositionMode();
    state.opacity = painter.opacity();
    return state;
}

void PaintStateTracker::reset(const PaintState &start)
{
    state = start;
    clipEnabled = false;
    clips.clear();
}

void PaintStateTracker::clipWith(const QPainterPath &path, Qt::ClipOperation operation)
{
    // As the target's engine does: a clip path is in the user space of the transform in force.
    switch (operation) {
    case Qt::NoClip:
        clipEnabled = false;
        clips.clear();
        break;
    case Qt::ReplaceClip:
        clips.clear();
        clips.push_back(PaintClip::make(path, state.transform));
        break;
    case Qt::IntersectClip:
        clips.push_back(PaintClip::make(path, state.transform));
        break;
    }
}

QPaintEngine::DirtyFlags PaintStateTracker::update(const QPaintEngineState &changes)
{
    const QPaintEngine::DirtyFlags flags = changes.state();
    if (flags & QPaintEngine::DirtyPen) {
        state.pen = changes.pen();
    }
    if (flags & QPaintEngine::DirtyBrush) {
        state.brush = changes.brush();
    }
    if (flags & QPaintEngine::DirtyBrushOrigin) {
        state.brushOrigin = changes.brushOrigin();
    }
    if (flags & QPaintEngine::DirtyBackground) {
        state.background = changes.backgroundBrush();
    }
    if (flags & QPaintEngine::DirtyTransform) {
        state.transform = changes.transform();
    }
    if (flags & QPaintEngine::DirtyHints) {
        state.hints = changes.renderHints();
    }
    if (flags & QPaintEngine::DirtyCompositionMode) {
        state.compositionMode = changes.compositionMode();
    }
    if (flags & QPaintEngine::DirtyOpacity) {
        state.opacity = changes.opacity();
    }
    if (flags & QPaintEngine::DirtyClipPath) {
        clipEnabled = true;
        clipWith(changes.clipPath(), changes.clipOperation());
    } else if (flags & QPaintEngine::DirtyClipRegion) {
        clipEnabled = true;
        QPainterPath path;
        for (const QRect &rect : changes.clipRegion()) {
            path.addRect(rect);
        }
        clipWith(path, changes.clipOperation());
    } else if (flags & QPaintEngine::DirtyClipEnabled) {
        clipEnabled = changes.isClipEnabled();
    }
    return flags;
}

} // namespace lw

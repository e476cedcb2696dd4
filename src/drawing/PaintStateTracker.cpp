#include "PaintStateTracker.h"

#include <QPaintDevice>
#include <QRegion>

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
    PaintClip clip{path, transform, {}, false};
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

#include "CoalescingPaintEngine.h"

#include <QPaintDevice>
#include <QRegion>

// The text item a painter hands its engine; its decorations are cleared before the item goes on.
#include <QtGui/private/qtextengine_p.h>

namespace lw {

namespace {

QPaintEngine::PaintEngineFeatures featuresOf(QPaintDevice *target)
{
    QPaintEngine *engine = target ? target->paintEngine() : nullptr;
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

CoalescingPaintEngine::CoalescingPaintEngine(QPaintDevice *target)
    : QPaintEngine(featuresOf(target)), m_target(target)
{
}

CoalescingPaintEngine::~CoalescingPaintEngine()
{
    if (m_painter.isActive()) {
        m_painter.end();
    }
}

bool CoalescingPaintEngine::begin(QPaintDevice *)
{
    if (!m_target || !m_painter.begin(m_target)) {
        return false;
    }
    // Both painters start from the same defaults: the painter in front announces only changes.
    m_targetState.pen = m_painter.pen();
    m_targetState.brush = m_painter.brush();
    m_targetState.brushOrigin = QPointF(0, 0);
    m_targetState.background = m_painter.background();
    m_targetState.transform = m_painter.worldTransform();
    m_targetState.hints = m_painter.renderHints();
    m_targetState.compositionMode = m_painter.compositionMode();
    m_targetState.opacity = m_painter.opacity();
    m_state = m_targetState;
    m_dirty = {};
    m_drawable = true;
    m_clipEnabled = m_targetClipEnabled = false;
    m_clips.clear();
    m_targetClips.clear();
    return true;
}

bool CoalescingPaintEngine::end()
{
    return m_painter.isActive() ? m_painter.end() : true;
}

CoalescingPaintEngine::Clip CoalescingPaintEngine::makeClip(const QPainterPath &path,
                                                           const QTransform &transform)
{
    Clip clip{path, transform, {}, false};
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

bool CoalescingPaintEngine::sameClip(const Clip &a, const Clip &b)
{
    return a.transform == b.transform && samePath(a.path, b.path);
}

bool CoalescingPaintEngine::sameClips(const ClipList &a, const ClipList &b, size_t count)
{
    if (a.size() < count || b.size() < count) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!sameClip(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

void CoalescingPaintEngine::clipWith(const QPainterPath &path, Qt::ClipOperation operation)
{
    // As the target's engine does: a clip path is in the user space of the transform in force.
    switch (operation) {
    case Qt::NoClip:
        m_clipEnabled = false;
        m_clips.clear();
        break;
    case Qt::ReplaceClip:
        m_clips.clear();
        m_clips.push_back(makeClip(path, m_state.transform));
        break;
    case Qt::IntersectClip:
        m_clips.push_back(makeClip(path, m_state.transform));
        break;
    }
}

void CoalescingPaintEngine::updateState(const QPaintEngineState &state)
{
    const DirtyFlags flags = state.state();
    if (flags & DirtyPen) {
        m_state.pen = state.pen();
    }
    if (flags & DirtyBrush) {
        m_state.brush = state.brush();
    }
    if (flags & DirtyBrushOrigin) {
        m_state.brushOrigin = state.brushOrigin();
    }
    if (flags & DirtyBackground) {
        m_state.background = state.backgroundBrush();
    }
    if (flags & DirtyTransform) {
        m_state.transform = state.transform();
    }
    if (flags & DirtyHints) {
        m_state.hints = state.renderHints();
    }
    if (flags & DirtyCompositionMode) {
        m_state.compositionMode = state.compositionMode();
    }
    if (flags & DirtyOpacity) {
        m_state.opacity = state.opacity();
    }
    if (flags & DirtyClipPath) {
        m_clipEnabled = true;
        clipWith(state.clipPath(), state.clipOperation());
    } else if (flags & DirtyClipRegion) {
        m_clipEnabled = true;
        QPainterPath path;
        for (const QRect &rect : state.clipRegion()) {
            path.addRect(rect);
        }
        clipWith(path, state.clipOperation());
    } else if (flags & DirtyClipEnabled) {
        m_clipEnabled = state.isClipEnabled();
    }
    m_dirty |= flags;
}

bool CoalescingPaintEngine::effectiveClips()
{
    m_effective.clear();
    if (!m_clipEnabled || m_clips.empty()) {
        return true;
    }
    const size_t count = m_clips.size();
    for (const Clip &clip : m_clips) {
        if (clip.path.isEmpty()) {
            return false; // the target's engine draws nothing under an empty clip
        }
    }
    m_kept.assign(count, 1);
    for (size_t i = 0; i < count; ++i) {
        if (!m_clips[i].deviceRect) {
            continue;
        }
        for (size_t j = 0; j < count; ++j) {
            if (j != i && m_kept[j] && m_clips[i].deviceBounds.contains(m_clips[j].deviceBounds)) {
                m_kept[i] = 0; // the other clip lies inside this rectangle
                break;
            }
        }
    }
    for (size_t i = 0; i < count; ++i) {
        if (m_kept[i]) {
            m_effective.push_back(m_clips[i]);
        }
    }
    return true;
}

void CoalescingPaintEngine::setTargetTransform(const QTransform &transform)
{
    if (transform != m_targetState.transform) {
        m_painter.setWorldTransform(transform);
        m_targetState.transform = transform;
    }
}

void CoalescingPaintEngine::applyClips()
{
    const ClipList &clips = m_effective;
    if (clips.empty()) {
        if (m_targetClipEnabled) {
            m_painter.setClipping(false);
            m_targetClipEnabled = false;
        }
        return;
    }
    if (m_targetClips.size() == clips.size() && sameClips(m_targetClips, clips, clips.size())) {
        if (!m_targetClipEnabled) {
            m_painter.setClipping(true);
            m_targetClipEnabled = true;
        }
        return;
    }
    // Each clip set on the target writes the whole list again: keep what is already there.
    size_t first = 0;
    if (m_targetClipEnabled && m_targetClips.size() < clips.size() &&
        sameClips(m_targetClips, clips, m_targetClips.size())) {
        first = m_targetClips.size();
    } else {
        m_targetClips.clear();
    }
    // A clip is written with the transform in force: set the one to draw with first and give the
    // path in its user space, so that the output gets one transform, not two.
    setTargetTransform(m_state.transform);
    bool invertible = false;
    const QTransform toDrawing = m_state.transform.inverted(&invertible);
    for (size_t i = first; i < clips.size(); ++i) {
        const Clip &clip = clips[i];
        const Qt::ClipOperation operation = i == 0 ? Qt::ReplaceClip : Qt::IntersectClip;
        if (clip.transform == m_state.transform) {
            m_painter.setClipPath(clip.path, operation);
        } else if (invertible) {
            m_painter.setClipPath((clip.transform * toDrawing).map(clip.path), operation);
        } else {
            setTargetTransform(clip.transform);
            m_painter.setClipPath(clip.path, operation);
        }
        m_targetClips.push_back(clip);
    }
    m_targetClipEnabled = true;
}

bool CoalescingPaintEngine::sync()
{
    if (!m_dirty) {
        return m_drawable;
    }
    const DirtyFlags dirty = m_dirty;
    m_dirty = {};
    State &target = m_targetState;
    // Pen and brush first: a clip change on the target writes them along with the clip.
    if ((dirty & DirtyPen) && !(target.pen == m_state.pen)) {
        m_painter.setPen(m_state.pen);
        target.pen = m_state.pen;
    }
    if ((dirty & DirtyBrush) && !(target.brush == m_state.brush)) {
        m_painter.setBrush(m_state.brush);
        target.brush = m_state.brush;
    }
    if ((dirty & DirtyBrushOrigin) && target.brushOrigin != m_state.brushOrigin) {
        m_painter.setBrushOrigin(m_state.brushOrigin);
        target.brushOrigin = m_state.brushOrigin;
    }
    // The background mode stays transparent on the target: the painter in front already
    // fills opaque backgrounds through this engine.
    if ((dirty & DirtyBackground) && !(target.background == m_state.background)) {
        m_painter.setBackground(m_state.background);
        target.background = m_state.background;
    }
    if ((dirty & DirtyHints) && target.hints != m_state.hints) {
        const QPainter::RenderHints off = target.hints & ~m_state.hints;
        const QPainter::RenderHints on = m_state.hints & ~target.hints;
        if (off) {
            m_painter.setRenderHints(off, false);
        }
        if (on) {
            m_painter.setRenderHints(on, true);
        }
        target.hints = m_state.hints;
    }
    if ((dirty & DirtyCompositionMode) && target.compositionMode != m_state.compositionMode) {
        m_painter.setCompositionMode(m_state.compositionMode);
        target.compositionMode = m_state.compositionMode;
    }
    if ((dirty & DirtyOpacity) && target.opacity != m_state.opacity) {
        m_painter.setOpacity(m_state.opacity);
        target.opacity = m_state.opacity;
    }
    if (dirty & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) {
        m_drawable = effectiveClips();
        if (m_drawable) {
            applyClips();
        }
    }
    if (m_drawable) {
        setTargetTransform(m_state.transform);
    }
    return m_drawable;
}

void CoalescingPaintEngine::drawRects(const QRectF *rects, int count)
{
    if (sync()) {
        m_painter.drawRects(rects, count);
    }
}

void CoalescingPaintEngine::drawLines(const QLineF *lines, int count)
{
    if (sync()) {
        m_painter.drawLines(lines, count);
    }
}

void CoalescingPaintEngine::drawEllipse(const QRectF &rect)
{
    if (sync()) {
        m_painter.drawEllipse(rect);
    }
}

void CoalescingPaintEngine::drawPath(const QPainterPath &path)
{
    if (sync()) {
        m_painter.drawPath(path);
    }
}

void CoalescingPaintEngine::drawPoints(const QPointF *points, int count)
{
    if (sync()) {
        m_painter.drawPoints(points, count);
    }
}

void CoalescingPaintEngine::drawPolygon(const QPointF *points, int count, PolygonDrawMode mode)
{
    if (!sync()) {
        return;
    }
    switch (mode) {
    case PolylineMode:
        m_painter.drawPolyline(points, count);
        break;
    case ConvexMode:
        m_painter.drawConvexPolygon(points, count);
        break;
    case WindingMode:
        m_painter.drawPolygon(points, count, Qt::WindingFill);
        break;
    case OddEvenMode:
        m_painter.drawPolygon(points, count, Qt::OddEvenFill);
        break;
    }
}

void CoalescingPaintEngine::drawPixmap(const QRectF &rect, const QPixmap &pixmap,
                                       const QRectF &source)
{
    if (sync()) {
        m_painter.drawPixmap(rect, pixmap, source);
    }
}

void CoalescingPaintEngine::drawTiledPixmap(const QRectF &rect, const QPixmap &pixmap,
                                            const QPointF &offset)
{
    if (sync()) {
        m_painter.drawTiledPixmap(rect, pixmap, offset);
    }
}

void CoalescingPaintEngine::drawImage(const QRectF &rect, const QImage &image,
                                      const QRectF &source, Qt::ImageConversionFlags flags)
{
    if (sync()) {
        m_painter.drawImage(rect, image, source, flags);
    }
}

void CoalescingPaintEngine::drawTextItem(const QPointF &at, const QTextItem &item)
{
    if (!sync()) {
        return;
    }
    // A painter hands its engine nothing but its own text items (Qt's engines make the same
    // cast). The painter in front draws underline, overline and strike-out after this call; the
    // target's painter must not draw them a second time.
    const auto &text = static_cast<const QTextItemInt &>(item);
    constexpr QTextItem::RenderFlags decorations(QTextItem::Underline | QTextItem::Overline |
                                                 QTextItem::StrikeOut);
    if (text.underlineStyle == QTextCharFormat::NoUnderline && !(text.flags & decorations)) {
        m_painter.drawTextItem(at, item);
        return;
    }
    QTextItemInt plain(text);
    plain.flags &= ~decorations;
    plain.underlineStyle = QTextCharFormat::NoUnderline;
    m_painter.drawTextItem(at, plain);
}

} // namespace lw

#include "GlyphOutlinePainter.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <climits>

namespace lw {

namespace {

// Passes every primitive on to the target painter in the state the outlining painter had.
// drawTextItem is left to QPaintEngine, whose implementation fills the glyphs' outlines
// through drawPath.
class OutlineEngine final : public QPaintEngine
{
public:
    explicit OutlineEngine(QPainter *target) : QPaintEngine(AllFeatures), m_target(target) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState &state) override
    {
        const DirtyFlags flags = state.state();
        if (flags & DirtyPen) {
            m_pen = state.pen();
        }
        if (flags & DirtyBrush) {
            m_brush = state.brush();
        }
        if (flags & DirtyBrushOrigin) {
            m_brushOrigin = state.brushOrigin();
        }
        if (flags & DirtyBackground) {
            m_background = state.backgroundBrush();
        }
        if (flags & DirtyBackgroundMode) {
            m_backgroundMode = state.backgroundMode();
        }
        if (flags & DirtyTransform) {
            m_transform = state.transform();
        }
        if (flags & DirtyHints) {
            m_hints = state.renderHints();
        }
        if (flags & DirtyCompositionMode) {
            m_compositionMode = state.compositionMode();
        }
        if (flags & DirtyOpacity) {
            m_opacity = state.opacity();
        }
        if (flags & DirtyClipEnabled) {
            m_clipEnabled = state.isClipEnabled();
        }
        // A clip comes in the user space it was made in (the state's transform, which a
        // restore sets for each clip it replays); keep it in device space.
        if (flags & DirtyClipPath) {
            clipWith(state.clipPath(), state.clipOperation(), state.transform());
        } else if (flags & DirtyClipRegion) {
            QPainterPath path;
            path.addRegion(state.clipRegion());
            clipWith(path, state.clipOperation(), state.transform());
        }
        if (flags & (DirtyClipEnabled | DirtyClipPath | DirtyClipRegion)) {
            // The first clip is the target's own, handed over at the start; as long as it is
            // the only one, the target's clip stays as it is when drawing.
            m_ownClip = !m_expectTargetClip;
            m_expectTargetClip = false;
        }
    }

    // The next clip set is the target's (set on the painter right after it began).
    void expectTargetClip() { m_expectTargetClip = true; }

    using QPaintEngine::drawEllipse;
    using QPaintEngine::drawLines;
    using QPaintEngine::drawPoints;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;

    void drawPath(const QPainterPath &path) override
    {
        replay([&path](QPainter &p) { p.drawPath(path); });
    }
    void drawRects(const QRectF *rects, int count) override
    {
        replay([rects, count](QPainter &p) { p.drawRects(rects, count); });
    }
    void drawLines(const QLineF *lines, int count) override
    {
        replay([lines, count](QPainter &p) { p.drawLines(lines, count); });
    }
    void drawEllipse(const QRectF &rect) override
    {
        replay([&rect](QPainter &p) { p.drawEllipse(rect); });
    }
    void drawPoints(const QPointF *points, int count) override
    {
        replay([points, count](QPainter &p) { p.drawPoints(points, count); });
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        replay([points, count, mode](QPainter &p) {
            switch (mode) {
            case PolylineMode:
                p.drawPolyline(points, count);
                break;
            case ConvexMode:
                p.drawConvexPolygon(points, count);
                break;
            case WindingMode:
                p.drawPolygon(points, count, Qt::WindingFill);
                break;
            default:
                p.drawPolygon(points, count, Qt::OddEvenFill);
                break;
            }
        });
    }
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source) override
    {
        replay([&](QPainter &p) { p.drawPixmap(rect, pixmap, source); });
    }
    void drawImage(const QRectF &rect, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags flags) override
    {
        replay([&](QPainter &p) { p.drawImage(rect, image, source, flags); });
    }
    void drawTiledPixmap(const QRectF &rect, const QPixmap &pixmap, const QPointF &offset) override
    {
        replay([&](QPainter &p) { p.drawTiledPixmap(rect, pixmap, offset); });
    }

private:
    void clipWith(const QPainterPath &path, Qt::ClipOperation operation,
                  const QTransform &transform)
    {
        const QPainterPath mapped = transform.map(path);
        switch (operation) {
        case Qt::NoClip:
            m_hasClip = false;
            m_clip = QPainterPath();
            break;
        case Qt::IntersectClip:
            m_clip = m_hasClip ? m_clip.intersected(mapped) : mapped;
            m_hasClip = true;
            break;
        default:
            m_clip = mapped;
            m_hasClip = true;
            break;
        }
    }

    template <class Draw> void replay(Draw &&draw)
    {
        QPainter &p = *m_target;
        p.save();
        // The outlining painter began with the target's clip, so its clip is the whole clip,
        // as it would be on the target: it replaces the target's.
        if (m_ownClip) {
            if (m_clipEnabled && m_hasClip) {
                p.setClipPath(m_clip, Qt::ReplaceClip);
            } else {
                p.setClipping(false);
            }
        }
        p.setWorldTransform(m_transform, true);
        p.setPen(m_pen);
        p.setBrush(m_brush);
        p.setBrushOrigin(m_brushOrigin);
        p.setBackground(m_background);
        p.setBackgroundMode(m_backgroundMode);
        p.setRenderHints(p.renderHints(), false);
        p.setRenderHints(m_hints, true);
        p.setCompositionMode(m_compositionMode);
        p.setOpacity(m_opacity);
        draw(p);
        p.restore();
    }

    QPainter *m_target;
    QPen m_pen;
    QBrush m_brush;
    QPointF m_brushOrigin;
    QBrush m_background;
    Qt::BGMode m_backgroundMode = Qt::TransparentMode;
    QTransform m_transform;
    QPainter::RenderHints m_hints;
    QPainter::CompositionMode m_compositionMode = QPainter::CompositionMode_SourceOver;
    qreal m_opacity = 1.0;
    bool m_clipEnabled = false;
    bool m_hasClip = false;
    QPainterPath m_clip;
    bool m_expectTargetClip = false;
    bool m_ownClip = false;
};

} // namespace

// A device with the target's size and resolution, so that fonts resolve as on the target.
class GlyphOutlinePainter::Device final : public QPaintDevice
{
public:
    explicit Device(QPainter *target) : m_engine(target), m_target(target->device()) {}
    ~Device() override = default;

    QPaintEngine *paintEngine() const override { return &m_engine; }
    void expectTargetClip() { m_engine.expectTargetClip(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        constexpr int kFallbackSide = 1 << 20;
        const QPaintDevice *d = m_target;
        switch (metric) {
        case PdmWidth:
            return d ? std::max(1, d->width()) : kFallbackSide;
        case PdmHeight:
            return d ? std::max(1, d->height()) : kFallbackSide;
        case PdmWidthMM:
            return d ? std::max(1, d->widthMM()) : kFallbackSide;
        case PdmHeightMM:
            return d ? std::max(1, d->heightMM()) : kFallbackSide;
        case PdmNumColors:
            return d ? d->colorCount() : INT_MAX;
        case PdmDepth:
            return d ? d->depth() : 32;
        case PdmDpiX:
            return d ? d->logicalDpiX() : 72;
        case PdmDpiY:
            return d ? d->logicalDpiY() : 72;
        case PdmPhysicalDpiX:
            return d ? d->physicalDpiX() : 72;
        case PdmPhysicalDpiY:
            return d ? d->physicalDpiY() : 72;
        case PdmDevicePixelRatio:
            return d ? std::max(1, int(d->devicePixelRatio())) : 1;
        case PdmDevicePixelRatioScaled:
            return int((d ? d->devicePixelRatioF() : 1.0) * devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    mutable OutlineEngine m_engine;
    const QPaintDevice *m_target;
};

GlyphOutlinePainter::GlyphOutlinePainter(QPainter *target, bool outlines) : m_painter(target)
{
    if (!outlines || !target || !target->isActive()) {
        return;
    }
    m_device = std::make_unique<Device>(target);
    m_outlining = std::make_unique<QPainter>();
    if (!m_outlining->begin(m_device.get())) {
        m_outlining.reset();
        m_device.reset();
        return;
    }
    m_outlining->setPen(target->pen());
    m_outlining->setBrush(target->brush());
    m_outlining->setBrushOrigin(target->brushOrigin());
    m_outlining->setBackground(target->background());
    m_outlining->setBackgroundMode(target->backgroundMode());
    m_outlining->setFont(target->font());
    m_outlining->setRenderHints(target->renderHints());
    m_outlining->setCompositionMode(target->compositionMode());
    m_outlining->setOpacity(target->opacity());
    m_outlining->setLayoutDirection(target->layoutDirection());
    // The target's clip in its user space, which is this painter's device space: clips made on
    // this painter then replace or cut it as they would on the target.
    if (target->hasClipping()) {
        m_device->expectTargetClip();
        m_outlining->setClipPath(target->clipPath());
    }
    m_painter = m_outlining.get();
}

GlyphOutlinePainter::~GlyphOutlinePainter()
{
    if (m_outlining) {
        m_outlining->end();
    }
}

} // namespace lw

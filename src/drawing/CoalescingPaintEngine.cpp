#include "CoalescingPaintEngine.h"

#include "SearchablePdfText.h"

#include <QPaintDevice>

// The text item a painter hands its engine; its decorations are cleared before the item goes on,
// and its glyphs' metrics bound what it paints.
#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qtextengine_p.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace lw {

CoalescingPaintEngine::CoalescingPaintEngine(QPaintDevice *target)
    : QPaintEngine(paintEngineFeatures(target)), m_target(target)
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
    m_targetState = PaintState::of(m_painter);
    m_front.reset(m_targetState);
    m_dirty = {};
    m_drawable = true;
    m_targetClipEnabled = false;
    m_targetClips.clear();
    m_effective.clear();
    m_targetHasEffective = false;
    m_clipsNeededLately = false;
    // A point: far more than a renderer's flattening error or a glyph's rounding, far less than
    // the room a label's lines leave to its edge.
    const int dpi = m_target->logicalDpiX();
    m_inkMargin = dpi > 0 ? dpi / 72.0 : 1.0;
    return true;
}

bool CoalescingPaintEngine::end()
{
    // The font engine held for its glyphs' boxes goes back on the thread that drew with it,
    // while that thread's font cache still stands.
    m_glyphBoxes.reset();
    return m_painter.isActive() ? m_painter.end() : true;
}

bool CoalescingPaintEngine::sameClips(const PaintClipList &a, const PaintClipList &b,
                                      size_t count)
{
    if (a.size() < count || b.size() < count) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!a[i].sameAs(b[i])) {
            return false;
        }
    }
    return true;
}

void CoalescingPaintEngine::updateState(const QPaintEngineState &state)
{
    m_dirty |= m_front.update(state);
}

bool CoalescingPaintEngine::effectiveClips()
{
    m_effective.clear();
    if (!m_front.clipEnabled || m_front.clips.empty()) {
        return true;
    }
    const size_t count = m_front.clips.size();
    for (const PaintClip &clip : m_front.clips) {
        if (clip.path.isEmpty()) {
            return false; // the target's engine draws nothing under an empty clip
        }
    }
    m_kept.assign(count, 1);
    for (size_t i = 0; i < count; ++i) {
        if (!m_front.clips[i].deviceRect) {
            continue;
        }
        for (size_t j = 0; j < count; ++j) {
            if (j != i && m_kept[j] && m_front.clips[i].deviceBounds.contains(m_front.clips[j].deviceBounds)) {
                m_kept[i] = 0; // the other clip lies inside this rectangle
                break;
            }
        }
    }
    for (size_t i = 0; i < count; ++i) {
        if (m_kept[i]) {
            m_effective.push_back(m_front.clips[i]);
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

void CoalescingPaintEngine::applyClips(const PaintClipList &clips)
{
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
    setTargetTransform(m_front.state.transform);
    bool invertible = false;
    const QTransform toDrawing = m_front.state.transform.inverted(&invertible);
    for (size_t i = first; i < clips.size(); ++i) {
        const PaintClip &clip = clips[i];
        const Qt::ClipOperation operation = i == 0 ? Qt::ReplaceClip : Qt::IntersectClip;
        if (clip.transform == m_front.state.transform) {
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

bool CoalescingPaintEngine::inksTextAlike(const QPen &a, const QPen &b)
{
    return (a.style() == Qt::NoPen) == (b.style() == Qt::NoPen) && a.brush() == b.brush();
}

template <typename Ink>
bool CoalescingPaintEngine::sync(bool text, Ink ink)
{
    if (m_dirty) {
        syncState(text);
    }
    if (!m_drawable) {
        return false;
    }
    if (m_effective.empty()) {
        applyClips(m_effective);
        m_clipsNeededLately = false;
    } else if (!m_targetHasEffective) {
        // A clip around all that the next call paints cuts nothing from it: the target is
        // spared writing it (for a PDF, the clip path and the whole graphics state again).
        const std::optional<QRectF> bounds = ink();
        m_needed.clear();
        if (bounds) {
            const qreal m = m_inkMargin;
            const QRectF reach = bounds->adjusted(-m, -m, m, m);
            for (const PaintClip &clip : m_effective) {
                if (!clip.encloses(reach)) {
                    m_needed.push_back(clip);
                }
            }
        } else {
            m_needed = m_effective;
        }
        const bool needed = !m_needed.empty();
        // Clips the target has and may still draw under stay. When they are an earlier
        // object's, and that object needed them, the painter's own take their place: the next
        // drawing under this clip likely needs it too (each label's bars running past its edge
        // after its lines, label after label).
        const bool current = m_targetClipEnabled && m_targetClips.size() == m_effective.size() &&
                             sameClips(m_targetClips, m_effective, m_effective.size());
        if (m_needed.size() == m_effective.size() ||
            (!needed && m_targetClipEnabled && (current || m_clipsNeededLately))) {
            applyClips(m_effective);
            m_targetHasEffective = true;
        } else {
            applyClips(m_needed);
        }
        m_clipsNeededLately = needed;
    } else {
        // Drawn under the clips without asking whether it needs them: they count as needed.
        m_clipsNeededLately = true;
    }
    setTargetTransform(m_front.state.transform);
    return true;
}

void CoalescingPaintEngine::syncState(bool text)
{
    const DirtyFlags dirty = m_dirty;
    m_dirty = {};
    PaintState &target = m_targetState;
    // Pen and brush first: a clip change on the target writes them along with the clip.
    if ((dirty & DirtyPen) && !(target.pen == m_front.state.pen)) {
        if (!text) {
            m_painter.setPen(m_front.state.pen);
            target.pen = m_front.state.pen;
        } else {
            // Glyphs take nothing from the pen but its ink. Text lines set a hairline pen, and
            // under a hairline a PDF engine writes the transform again for every text: the
            // target gets the ink in a pen of width 1, and the pen drawn with stays pending.
            if (!inksTextAlike(target.pen, m_front.state.pen)) {
                const QPen &pen = m_front.state.pen;
                const QPen ink = pen.style() != Qt::NoPen && pen.isCosmetic()
                                     ? QPen(pen.brush(), 1.0)
                                     : pen;
                m_painter.setPen(ink);
                target.pen = ink;
            }
            if (!(target.pen == m_front.state.pen)) {
                m_dirty |= DirtyPen;
            }
        }
    }
    if ((dirty & DirtyBrush) && !(target.brush == m_front.state.brush)) {
        m_painter.setBrush(m_front.state.brush);
        target.brush = m_front.state.brush;
    }
    if ((dirty & DirtyBrushOrigin) && target.brushOrigin != m_front.state.brushOrigin) {
        m_painter.setBrushOrigin(m_front.state.brushOrigin);
        target.brushOrigin = m_front.state.brushOrigin;
    }
    // The background mode stays transparent on the target: the painter in front already
    // fills opaque backgrounds through this engine.
    if ((dirty & DirtyBackground) && !(target.background == m_front.state.background)) {
        m_painter.setBackground(m_front.state.background);
        target.background = m_front.state.background;
    }
    if ((dirty & DirtyHints) && target.hints != m_front.state.hints) {
        const QPainter::RenderHints off = target.hints & ~m_front.state.hints;
        const QPainter::RenderHints on = m_front.state.hints & ~target.hints;
        if (off) {
            m_painter.setRenderHints(off, false);
        }
        if (on) {
            m_painter.setRenderHints(on, true);
        }
        target.hints = m_front.state.hints;
    }
    if ((dirty & DirtyCompositionMode) && target.compositionMode != m_front.state.compositionMode) {
        m_painter.setCompositionMode(m_front.state.compositionMode);
        target.compositionMode = m_front.state.compositionMode;
    }
    if ((dirty & DirtyOpacity) && target.opacity != m_front.state.opacity) {
        m_painter.setOpacity(m_front.state.opacity);
        target.opacity = m_front.state.opacity;
    }
    if (dirty & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) {
        m_drawable = effectiveClips();
        m_targetHasEffective = false;
    }
}

std::optional<QRectF> CoalescingPaintEngine::deviceInk(const QRectF &bounds) const
{
    const QTransform &transform = m_front.state.transform;
    if (transform.type() == QTransform::TxProject || !std::isfinite(bounds.x()) ||
        !std::isfinite(bounds.y()) || !std::isfinite(bounds.width()) ||
        !std::isfinite(bounds.height())) {
        return std::nullopt;
    }
    return transform.mapRect(bounds.normalized());
}

std::optional<QRectF> CoalescingPaintEngine::shapeInk(const QRectF &bounds) const
{
    const QPen &pen = m_front.state.pen;
    if (pen.style() == Qt::NoPen) {
        return deviceInk(bounds);
    }
    const qreal width = pen.widthF();
    if (pen.isCosmetic()) {
        const std::optional<QRectF> ink = deviceInk(bounds);
        const qreal reach = std::max<qreal>(width, 1.0);
        return ink ? std::optional<QRectF>(ink->adjusted(-reach, -reach, reach, reach)) : ink;
    }
    // Half the width out from the outline; miter joins and square caps reach further.
    qreal reach = width / 2.0 * 1.5;
    if (pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin) {
        reach *= std::max<qreal>(1.0, pen.miterLimit());
    }
    return deviceInk(bounds.adjusted(-reach, -reach, reach, reach));
}

std::optional<QRectF> CoalescingPaintEngine::pointsInk(const QPointF *points, int count) const
{
    if (!points || count <= 0) {
        return std::nullopt;
    }
    qreal left = points[0].x();
    qreal right = left;
    qreal top = points[0].y();
    qreal bottom = top;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, points[i].x());
        right = std::max(right, points[i].x());
        top = std::min(top, points[i].y());
        bottom = std::max(bottom, points[i].y());
    }
    return shapeInk(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

// Keyed by glyph number within one font engine, which is held meanwhile: freed, another engine
// could be made at its address.
struct CoalescingPaintEngine::GlyphBoxes {
    struct Slot {
        bool known = false;
        glyph_t glyph = 0;
        QRectF box;
    };
    QFontEngine *engine = nullptr;
    std::array<Slot, 256> entries;

    ~GlyphBoxes() { release(); }

    void release()
    {
        // As Qt's own holders of font engines let them go.
        if (engine && !engine->ref.deref()) {
            delete engine;
        }
        engine = nullptr;
    }

    void use(QFontEngine *fontEngine)
    {
        if (fontEngine == engine) {
            return;
        }
        release();
        engine = fontEngine;
        engine->ref.ref();
        for (Slot &slot : entries) {
            slot.known = false;
        }
    }

    QRectF box(QFontEngine *fontEngine, glyph_t glyph)
    {
        Slot &slot = entries[glyph & 0xff];
        if (!slot.known || slot.glyph != glyph) {
            const glyph_metrics_t metrics = fontEngine->boundingBox(glyph);
            slot.known = true;
            slot.glyph = glyph;
            slot.box = QRectF(metrics.x.toReal(), metrics.y.toReal(), metrics.width.toReal(),
                              metrics.height.toReal());
        }
        return slot.box;
    }
};

std::optional<QRectF> CoalescingPaintEngine::textInk(const QPointF &at, const QTextItem &item)
{
    const auto &text = static_cast<const QTextItemInt &>(item);
    QFontEngine *engine = text.fontEngine;
    // Glyphs whose outlines the PDF draws otherwise than their metrics say (synthesized bold or
    // oblique, colour bitmaps), or placed right to left, are not measured: their clips stay.
    if (!engine || engine->type() == QFontEngine::Multi || engine->synthesized() != 0 ||
        engine->glyphFormat == QFontEngine::Format_ARGB || (text.flags & QTextItem::RightToLeft)) {
        return std::nullopt;
    }
    if (!m_glyphBoxes) {
        m_glyphBoxes = std::make_unique<GlyphBoxes>();
    }
    m_glyphBoxes->use(engine);
    const QGlyphLayout &glyphs = text.glyphs;
    constexpr qreal kFar = std::numeric_limits<qreal>::max();
    qreal left = kFar;
    qreal top = kFar;
    qreal right = -kFar;
    qreal bottom = -kFar;
    qreal x = 0.0;
    for (int i = 0; i < glyphs.numGlyphs; ++i) {
        if (glyphs.attributes[i].dontPrint) {
            continue;
        }
        // The glyph's inked box, rounded outwards to whole pixels of the font engine.
        const QRectF box = m_glyphBoxes->box(engine, glyphs.glyphs[i]);
        if (box.width() > 0 && box.height() > 0) {
            const qreal gx = x + glyphs.offsets[i].x.toReal() + box.x();
            const qreal gy = glyphs.offsets[i].y.toReal() + box.y();
            left = std::min(left, gx);
            right = std::max(right, gx + box.width());
            top = std::min(top, gy);
            bottom = std::max(bottom, gy + box.height());
        }
        x += glyphs.effectiveAdvance(i).toReal();
    }
    if (left > right) {
        return deviceInk(QRectF(at, QSizeF(0, 0)));
    }
    // A pixel of the font engine more on every side: the outline the PDF embeds is not the
    // hinted one the metrics were taken from.
    return deviceInk(QRectF(QPointF(at.x() + left - 1.0, at.y() + top - 1.0),
                            QPointF(at.x() + right + 1.0, at.y() + bottom + 1.0)));
}

void CoalescingPaintEngine::drawRects(const QRectF *rects, int count)
{
    const auto ink = [&]() -> std::optional<QRectF> {
        if (!rects || count <= 0) {
            return std::nullopt;
        }
        QRectF bounds = rects[0].normalized();
        for (int i = 1; i < count; ++i) {
            bounds |= rects[i].normalized();
        }
        return shapeInk(bounds);
    };
    if (sync(false, ink)) {
        m_painter.drawRects(rects, count);
    }
}

void CoalescingPaintEngine::drawLines(const QLineF *lines, int count)
{
    const auto ink = [&]() -> std::optional<QRectF> {
        if (!lines || count <= 0) {
            return std::nullopt;
        }
        QRectF bounds = QRectF(lines[0].p1(), lines[0].p2()).normalized();
        for (int i = 1; i < count; ++i) {
            bounds |= QRectF(lines[i].p1(), lines[i].p2()).normalized();
        }
        return shapeInk(bounds);
    };
    if (sync(false, ink)) {
        m_painter.drawLines(lines, count);
    }
}

void CoalescingPaintEngine::drawEllipse(const QRectF &rect)
{
    if (sync(false, [&] { return shapeInk(rect); })) {
        m_painter.drawEllipse(rect);
    }
}

void CoalescingPaintEngine::drawPath(const QPainterPath &path)
{
    if (sync(false, [&] { return shapeInk(path.controlPointRect()); })) {
        m_painter.drawPath(path);
    }
}

void CoalescingPaintEngine::drawPoints(const QPointF *points, int count)
{
    if (sync(false, [&] { return pointsInk(points, count); })) {
        m_painter.drawPoints(points, count);
    }
}

void CoalescingPaintEngine::drawPolygon(const QPointF *points, int count, PolygonDrawMode mode)
{
    if (!sync(false, [&] { return pointsInk(points, count); })) {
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
    if (sync(false, [&] { return deviceInk(rect); })) {
        m_painter.drawPixmap(rect, pixmap, source);
    }
}

void CoalescingPaintEngine::drawTiledPixmap(const QRectF &rect, const QPixmap &pixmap,
                                            const QPointF &offset)
{
    if (sync(false, [&] { return deviceInk(rect); })) {
        m_painter.drawTiledPixmap(rect, pixmap, offset);
    }
}

void CoalescingPaintEngine::drawImage(const QRectF &rect, const QImage &image,
                                      const QRectF &source, Qt::ImageConversionFlags flags)
{
    if (sync(false, [&] { return deviceInk(rect); })) {
        m_painter.drawImage(rect, image, source, flags);
    }
}

void CoalescingPaintEngine::drawTextItem(const QPointF &at, const QTextItem &item)
{
    if (!sync(true, [&] { return textInk(at, item); })) {
        return;
    }
    // A painter hands its engine nothing but its own text items (Qt's engines make the same
    // cast). The painter in front draws underline, overline and strike-out after this call; the
    // target's painter must not draw them a second time.
    const auto &text = static_cast<const QTextItemInt &>(item);
    constexpr QTextItem::RenderFlags decorations(QTextItem::Underline | QTextItem::Overline |
                                                 QTextItem::StrikeOut);
    if (text.underlineStyle == QTextCharFormat::NoUnderline && !(text.flags & decorations)) {
        SearchablePdfText::drawTextItem(m_painter, at, item);
        return;
    }
    QTextItemInt plain(text);
    plain.flags &= ~decorations;
    plain.underlineStyle = QTextCharFormat::NoUnderline;
    SearchablePdfText::drawTextItem(m_painter, at, plain);
}

} // namespace lw

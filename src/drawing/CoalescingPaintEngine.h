#pragma once
// CoalescingPaintEngine: the engine of CoalescingPaintDevice. It keeps the state the painter
// hands it and forwards every drawing call to a painter on the target device, after setting on
// that painter only what differs from what it already has. Clips are kept as the target's
// engine keeps them (each path with the transform it was set under, intersected in turn), so a
// restore that replays the same clips changes nothing on the target; a rectangle clip that
// contains another clip of the list is left out, as it cuts nothing away, and so is a clip that
// wholly encloses what is drawn next (a label's shape around a label's lines): the target gets
// a clip only for what reaches past it. Text takes from the pen only its ink: a pen that differs
// in nothing else is set when something is stroked.
//
// It offers the target engine's features, so the painter emulates exactly what it would emulate
// for the target. Text items reach the target's painter without their decorations, and the
// target's background mode stays transparent: the painter in front draws decorations and opaque
// text backgrounds itself, through this engine. Its type is User, never Pdf: code that takes a
// Pdf engine for a QPdfEngine must not reach this one.

#include "PaintStateTracker.h"

#include <QBrush>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

class QFontEngine;

#include <memory>
#include <optional>
#include <vector>

namespace lw {

class CoalescingPaintEngine final : public QPaintEngine
{
public:
    explicit CoalescingPaintEngine(QPaintDevice *target);
    ~CoalescingPaintEngine() override;

    bool begin(QPaintDevice *device) override;
    bool end() override;
    Type type() const override { return User; }

    void updateState(const QPaintEngineState &state) override;

    using QPaintEngine::drawEllipse;
    using QPaintEngine::drawLines;
    using QPaintEngine::drawPoints;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;

    void drawRects(const QRectF *rects, int count) override;
    void drawLines(const QLineF *lines, int count) override;
    void drawEllipse(const QRectF &rect) override;
    void drawPath(const QPainterPath &path) override;
    void drawPoints(const QPointF *points, int count) override;
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source) override;
    void drawTiledPixmap(const QRectF &rect, const QPixmap &pixmap, const QPointF &offset) override;
    void drawImage(const QRectF &rect, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags flags) override;
    void drawTextItem(const QPointF &at, const QTextItem &item) override;

private:
    static bool sameClips(const PaintClipList &a, const PaintClipList &b, size_t count);
    // Fills m_effective with the clips that cut something away; false when nothing can be
    // drawn at all.
    bool effectiveClips();
    void applyClips(const PaintClipList &clips);
    void setTargetTransform(const QTransform &transform);
    // Whether glyphs drawn with either pen come out the same.
    static bool inksTextAlike(const QPen &a, const QPen &b);
    // Brings the target painter to this engine's state; false when everything is clipped away.
    // For `text`, a pen that inks glyphs as the target's already does is left pending. `ink`,
    // when known, bounds on the device what the next call paints: clips that enclose it are
    // left off the target.
    template <typename Ink>
    bool sync(bool text, Ink ink);
    void syncState(bool text);
    // Device bounds of what a shape with these user-space bounds paints with the current pen
    // (brush only when `filled` and there is no pen).
    std::optional<QRectF> shapeInk(const QRectF &bounds) const;
    std::optional<QRectF> pointsInk(const QPointF *points, int count) const;
    std::optional<QRectF> textInk(const QPointF &at, const QTextItem &item);
    std::optional<QRectF> deviceInk(const QRectF &bounds) const;

    QPaintDevice *m_target;
    QPainter m_painter;
    DirtyFlags m_dirty;
    bool m_drawable = true;

    // What the painter in front has set.
    PaintStateTracker m_front;

    // What the target's painter has.
    PaintState m_targetState;
    bool m_targetClipEnabled = false;
    PaintClipList m_targetClips;

    // The inked boxes of glyphs lately measured, of the font engine lately drawn with.
    struct GlyphBoxes;
    std::unique_ptr<GlyphBoxes> m_glyphBoxes;

    PaintClipList m_effective; // the clips that cut something away, for any drawing
    PaintClipList m_needed;    // scratch: those that cut something from the next drawing
    bool m_clipsNeededLately = false; // the last drawing needed a clip
    bool m_targetHasEffective = false; // the target clips with all of m_effective
    // How far inside its clips a drawing must stay, on the device, for them to be left off: what
    // a renderer's flattening of curved clips and the rounding of glyph metrics may take.
    qreal m_inkMargin = 1.0;
    std::vector<char> m_kept; // scratch
};

} // namespace lw

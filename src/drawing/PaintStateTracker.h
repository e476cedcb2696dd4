#pragma once
// PaintStateTracker: the painter state a paint engine is handed through updateState(), kept as
// the engine sees it. The clip is kept as Qt's own engines keep it: a list of paths, each with
// the transform in force when it was set, intersected in turn. A painter's restore() hands the
// engine "no clip" and then every clip of the restored state again, each with its transform.

#include <QBrush>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <memory>
#include <vector>

namespace lw {

struct PaintClip {
    QPainterPath path;
    QTransform transform;
    QRectF deviceBounds;     // conservative bounds on the device
    bool deviceRect = false; // the path is exactly deviceBounds

    static PaintClip make(const QPainterPath &path, const QTransform &transform);
    bool sameAs(const PaintClip &other) const;
    // Whether the device rectangle lies wholly inside the clip, so that the clip cuts nothing
    // from what is drawn there. Answers false when that cannot be told cheaply: a clip of several
    // pieces, a concave one, one under a perspective transform.
    bool encloses(const QRectF &deviceRect) const;

private:
    // The path as a convex polygon whose corners lie on its outline (so inside the clip), in the
    // path's own space, worked out on the first question; empty when the path is not one convex
    // piece.
    mutable std::shared_ptr<const QPolygonF> m_convexOutline;
    // The way back from the device into the path's space: 0 not yet asked, 1 known, -1 none.
    mutable QTransform m_toPath;
    mutable signed char m_toPathState = 0;
};
using PaintClipList = std::vector<PaintClip>;

// The state that reaches an engine through updateState (the font and the background mode are
// left out: the painter in front resolves both itself).
struct PaintState {
    QPen pen;
    QBrush brush;
    QPointF brushOrigin;
    QBrush background;
    QTransform transform;
    QPainter::RenderHints hints;
    QPainter::CompositionMode compositionMode = QPainter::CompositionMode_SourceOver;
    qreal opacity = 1.0;

    // A fresh painter's state on `painter`'s device.
    static PaintState of(const QPainter &painter);
};

// The features of the engine that paints on `device`; all of them when it has none.
QPaintEngine::PaintEngineFeatures paintEngineFeatures(const QPaintDevice *device);

class PaintStateTracker
{
public:
    void reset(const PaintState &start);
    // Takes the changes the painter hands over; answers their flags.
    QPaintEngine::DirtyFlags update(const QPaintEngineState &changes);

    PaintState state;
    bool clipEnabled = false;
    PaintClipList clips;

private:
    void clipWith(const QPainterPath &path, Qt::ClipOperation operation);
};

} // namespace lw

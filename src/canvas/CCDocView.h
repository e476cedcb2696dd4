#pragma once
// CCDocView: the canvas of a document window. It shows the side on show of the document at the
// current zoom (the desk, the paper with its shadow, the objects of both layers, the layout
// guidelines, the dimming outside the paper, the selection handles and the fold lines) and
// hands mouse events to the core view. It holds no document state: the core view keeps the
// page, layer, tool and selection, the document owns the objects.
//
// It is the core view's host: the core view is made with the canvas as its host
// (`CFTAView view(canvas)`) and then given to it with `setCoreView`. Neither the core view nor
// the document is owned; both must outlive the canvas or be taken away with setCoreView(null).
//
// Coordinates: the widget's own (Qt logical pixels) and page points, converted by the
// geometry the scroll view gives (`setGeometryInfo`). Everything draws through the core view's
// drawing context, the same paint path as printing and export. Main thread only.

#include "CCZoomGeometry.h"
#include "CFTCoreViewHost.h"

#include <QEvent>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <memory>

class QMimeData;
class QRect;
class QTransform;
class QPainter;
class QPainterPath;

namespace lw {

class CCDocument;
class CCDropHandler;
class CFTCoreView;
class CCRulerView;

class CCDocView : public QWidget, public CFTCoreViewHost
{
    Q_OBJECT
public:
    explicit CCDocView(QWidget *parent = nullptr);
    ~CCDocView() override;

    // The edited document and its core view (not owned; null to take them away).
    virtual void setCoreView(CFTCoreView *view, CCDocument *document);
    CFTCoreView *coreView() const { return m_coreView; }
    CCDocument *document() const { return m_document; }

    // CFTCoreViewHost
    CFTCoreDoc *ftDocument() const override;
    bool isShowLayoutElements() const override { return m_showLayoutElements; }
    void setShowLayoutElements(bool show) override;
    bool showForegroundObjects() const override { return m_showForegroundObjects; }
    void setShowForegroundObjects(bool show);
    void setNeedsDisplay() override;
    CFTComponent *pickedComponent() const override { return m_pickedComponent; }
    void setPickedComponent(CFTComponent *component);
    // Redraws the canvas; the object does not narrow the area (its handles, shadow and the
    // dimming around the paper may lie anywhere).
    void invalidateObject(CFTComponent *component) override;

    // Redraws the part of the canvas over a rectangle in page points, widened by `margin`
    // pixels on each side.
    void setNeedsDisplayInRect(const QRectF &pageRect, int margin = 1);
    // While set, redisplay requests are ignored.
    void setRejectSetNeedDisplay(bool reject) { m_rejectSetNeedDisplay = reject; }
    bool rejectSetNeedDisplay() const { return m_rejectSetNeedDisplay; }
    // Redraws regardless of the rejection flag and registers itself with the document's undo
    // manager, so that undo and redo of the group redraw as well.
    void setNeedsDisplayYESWithUndo();

    // Undoable change of an object's data format; the per-label values are recomputed. The
    // caller names the step.
    void setDataFormat(const QString &format, CFTComponent *object);

    // Announces a change of the selection ("Change Selection Notification").
    virtual void selectionChanged();

    // Screen points per page point at 100 %: the screen's physical resolution over 72, 1 when
    // the screen tells none. Computed when the canvas is made.
    double displayModeFactor() const { return m_displayModeFactor; }
    void updateDisplayModeFactor();
    // Tests and fixed set-ups give the factor themselves.
    void setDisplayModeFactor(double factor);

    // The scale the canvas draws at (screen points per page point) times `length`.
    double convertToPoint(double length) const;

    // Geometry from the scroll view; the widget's size follows it.
    void setGeometryInfo(const CCZoomGeometry::Geometry &geometry);
    const CCZoomGeometry::Geometry &geometryInfo() const { return m_geometry; }
    QPointF pagePointForWidgetPoint(const QPointF &widgetPoint) const;
    QPointF widgetPointForPagePoint(const QPointF &pagePoint) const;

    // Rulers that echo the pointer and moving rectangles (not owned; may be null).
    void setRulers(CCRulerView *horizontal, CCRulerView *vertical);
    void beginEchoingMoveToRulers(const QRectF &pageRect);
    void continueEchoingMoveToRulers(const QRectF &pageRect);
    void stopEchoingMoveToRulers();

    // The cursor type shown now (CCCursorTable), -1 before any.
    int currentCursorType() const { return m_cursorType; }

    // The canvas grey of the desk.
    static QColor deskColor();

    // What drops on the canvas make (not owned; null refuses every drop). CCDocViewDrop.cpp.
    void setDropHandler(CCDropHandler *handler);
    CCDropHandler *dropHandler() const { return m_dropHandler; }
    // The operation a drag of `data` at the widget point gets (picking the drop target on
    // the way; move means the drop replaces the target's picture), and the drop itself, which
    // answers whether it made or changed something.
    virtual Qt::DropAction dragOperationForDraggingInfo(const QMimeData *data,
                                                        const QPointF &widgetPoint);
    virtual bool concludeDragOperation(const QMimeData *data, const QPointF &widgetPoint);

    // Renders the part `widgetRect` of the canvas into a painter whose user space is the
    // canvas's (the paint routine of the widget; also used by benchmarks and previews).
    void renderCanvas(QPainter &painter, const QRectF &widgetRect);

signals:
    // The pointer moved over the canvas, in page points.
    void mouseMovedOnPage(QPointF pagePoint);
    // A press-drag-release operation ended (the answer bits of the core view).
    void operationEnded(int answer);
    // The selection changed (sent with the selection notification).
    void selectionDidChange();

protected:
    // Draws the application's background under the objects; nothing here.
    virtual void drawBackground(QPainter &painter, const QRectF &pageRect);
    // The cursor of the tool and of the handle under the pointer.
    virtual void updateCursor(const QPointF &pagePoint);
    // A press, drag step or release of the left button on a ruler, in global coordinates.
    virtual void rulerMouseEvent(Qt::Orientation, QEvent::Type, QPointF, Qt::KeyboardModifiers) {}
    void setCurrentCursorType(int type) { m_cursorType = type; }

    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    CFTCoreView *m_coreView = nullptr;
    CCDocument *m_document = nullptr;

private:
    struct PaperFrame;

    void drawFoldLines(QPainter &painter) const;
    QPainterPath pagePath(double width, double height) const;
    // The roll's paper around a roll printer's label, in points; empty for other layouts.
    QRectF paperUnderlay(double width, double height) const;
    // What lies under the objects: the disc's square or the roll's paper, the paper's shadow
    // and the paper, in page points.
    void drawPaper(QPainter &painter, const QPainterPath &page, const QRectF &underlay,
                   double width, double scale) const;
    // Dims what lies in `dirty` outside the page.
    void drawDimming(QPainter &painter, const QRectF &dirty, const QPainterPath &page) const;
    // The paper's frame for the page at `toDevice` (points to device pixels), kept while the
    // drawing stays the same; null where it cannot be used.
    const PaperFrame *paperFrame(const QTransform &toDevice, const QPainterPath &page, double width,
                                 double height, double scale, bool dimmed);
    void drawPaperFrame(QPainter &painter, const PaperFrame &frame, const QRect &deviceDirty) const;
    void echoPointer(const QPointF &pagePoint);

    CCZoomGeometry::Geometry m_geometry;
    double m_displayModeFactor = 1.0;
    bool m_rejectSetNeedDisplay = false;
    bool m_showLayoutElements = false;
    bool m_showForegroundObjects = false;
    CFTComponent *m_pickedComponent = nullptr;
    CCDropHandler *m_dropHandler = nullptr;
    CCRulerView *m_horizontalRuler = nullptr;
    CCRulerView *m_verticalRuler = nullptr;
    QRectF m_echoedRect;
    int m_cursorType = -1;
    std::unique_ptr<PaperFrame> m_paperFrames[2]; // without and with the dimming
};

} // namespace lw

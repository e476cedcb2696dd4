#include "CCDocView.h"

#include "CCCursorTable.h"
#include "CCDocument.h"
#include "CCRulerView.h"
#include "CDDDrawer.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "FTHelpers.h"
#include "FoldLines.h"
#include "NotificationCenter.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

namespace lw {

namespace {

// Whether the path is one axis-aligned rectangle, as QPainterPath::addRect makes it.
bool isRectangle(const QPainterPath &path)
{
    if (path.elementCount() != 5) {
        return false;
    }
    const QRectF bounds = path.boundingRect();
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if ((e.x != bounds.left() && e.x != bounds.right()) ||
            (e.y != bounds.top() && e.y != bounds.bottom())) {
            return false;
        }
    }
    return true;
}

const QString kChangeSelectionNotify = QStringLiteral("Change Selection Notification");

// Disc documents: the full disc and the two printable rings.
constexpr int kDiscFull = 25;
constexpr int kDiscContent = 26;
constexpr int kDiscTitle = 27;

bool isRollPrinterLayout(const CFTCoreDoc &doc)
{
    const QString maker = doc.mManufacturer.getData();
    return (maker == QLatin1String("Seiko") || maker == QLatin1String("Brother")) &&
           doc.mPageWidth != 0.0 && doc.mPageHeight != 0.0 && doc.mColumns == 0 &&
           doc.mRows == 0;
}

QColor toQColor(const CDDColor &color, const QColor &fallback)
{
    const QColor c = color.getData();
    return c.isValid() ? c : fallback;
}

} // namespace

CCDocView::CCDocView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    updateDisplayModeFactor();
}

CCDocView::~CCDocView()
{
    // Closures registered with the document's undo manager capture this canvas.
    if (m_document) {
        m_document->undoManager().removeAllActionsWithTarget(this);
    }
}

void CCDocView::setCoreView(CFTCoreView *view, CCDocument *document)
{
    if (m_document && m_document != document) {
        m_document->undoManager().removeAllActionsWithTarget(this);
    }
    m_coreView = view;
    m_document = document;
    m_pickedComponent = nullptr;
    setNeedsDisplay();
}

CFTCoreDoc *CCDocView::ftDocument() const
{
    return m_document ? m_document->ftDocument() : nullptr;
}

void CCDocView::setShowLayoutElements(bool show)
{
    if (show != m_showLayoutElements) {
        m_showLayoutElements = show;
        setNeedsDisplay();
    }
}

void CCDocView::setShowForegroundObjects(bool show)
{
    if (show != m_showForegroundObjects) {
        m_showForegroundObjects = show;
        setNeedsDisplay();
    }
}

void CCDocView::setNeedsDisplay()
{
    if (!m_rejectSetNeedDisplay) {
        update();
    }
}

void CCDocView::setPickedComponent(CFTComponent *component)
{
    if (component != m_pickedComponent) {
        m_pickedComponent = component;
        setNeedsDisplay();
    }
}

void CCDocView::invalidateObject(CFTComponent *)
{
    setNeedsDisplay();
}

void CCDocView::setNeedsDisplayInRect(const QRectF &pageRect)
{
    if (m_rejectSetNeedDisplay || !m_geometry.valid) {
        return;
    }
    update(m_geometry.toCanvas(pageRect).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void CCDocView::setNeedsDisplayYESWithUndo()
{
    if (m_document) {
        UndoManager &undo = m_document->undoManager();
        undo.registerUndo(this, [this]() { setNeedsDisplayYESWithUndo(); });
    }
    update();
}

void CCDocView::setDataFormat(const QString &format, CFTComponent *object)
{
    if (!object) {
        return;
    }
    if (m_document) {
        const QString previous = object->GetDataFormat().getData();
        m_document->undoManager().registerUndo(
            this, [this, previous, object]() { setDataFormat(previous, object); });
    }
    object->SetDataFormat(CDDString(format));
    if (const CFTCoreDoc *doc = ftDocument()) {
        doc->validateObjectsValue(m_coreView && m_coreView->isMasterPageMode());
    }
    invalidateObject(object);
    selectionChanged();
}

void CCDocView::selectionChanged()
{
    NotificationCenter::shared().post(kChangeSelectionNotify, this);
    emit selectionDidChange();
}

void CCDocView::updateDisplayModeFactor()
{
    // The physical resolution in logical pixels, so that 100 % shows the real size; a screen
    // that reports no size (or an impossible one) counts as 72 points per inch.
    double factor = 1.0;
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) {
        const double dpi = (s->physicalDotsPerInchX() + s->physicalDotsPerInchY()) / 2.0;
        const double ratio = s->devicePixelRatio() > 0.0 ? s->devicePixelRatio() : 1.0;
        const double candidate = dpi / ratio / 72.0;
        if (std::isfinite(candidate) && candidate > 0.1 && candidate < 20.0) {
            factor = candidate;
        }
    }
    m_displayModeFactor = factor;
}

void CCDocView::setDisplayModeFactor(double factor)
{
    m_displayModeFactor = std::isfinite(factor) && factor > 0.0 ? factor : 1.0;
}

double CCDocView::convertToPoint(double length) const
{
    return length * (m_geometry.valid ? m_geometry.canvasScale : 1.0);
}

void CCDocView::setGeometryInfo(const CCZoomGeometry::Geometry &geometry)
{
    m_geometry = geometry;
    if (geometry.valid) {
        const QSize size(int(std::ceil(geometry.canvasSize.width() - 1e-6)),
                         int(std::ceil(geometry.canvasSize.height() - 1e-6)));
        if (size != this->size()) {
            resize(size);
        }
    }
    setNeedsDisplay();
}

QPointF CCDocView::pagePointForWidgetPoint(const QPointF &widgetPoint) const
{
    return m_geometry.valid ? m_geometry.toPage(widgetPoint) : widgetPoint;
}

QPointF CCDocView::widgetPointForPagePoint(const QPointF &pagePoint) const
{
    return m_geometry.valid ? m_geometry.toCanvas(pagePoint) : pagePoint;
}

void CCDocView::setRulers(CCRulerView *horizontal, CCRulerView *vertical)
{
    for (CCRulerView *old : {m_horizontalRuler, m_verticalRuler}) {
        if (old) {
            disconnect(old, &CCRulerView::mouseEventOnRuler, this, nullptr);
        }
    }
    m_horizontalRuler = horizontal;
    m_verticalRuler = vertical;
    for (CCRulerView *ruler : {horizontal, vertical}) {
        if (ruler) {
            connect(ruler, &CCRulerView::mouseEventOnRuler, this,
                    [this, ruler](QEvent::Type type, QPointF global, Qt::KeyboardModifiers mods) {
                        rulerMouseEvent(ruler->orientation(), type, global, mods);
                    });
        }
    }
}

void CCDocView::beginEchoingMoveToRulers(const QRectF &pageRect)
{
    continueEchoingMoveToRulers(pageRect);
}

void CCDocView::continueEchoingMoveToRulers(const QRectF &pageRect)
{
    m_echoedRect = pageRect;
    if (m_horizontalRuler) {
        m_horizontalRuler->setRulerLines(
            {pageRect.left(), pageRect.center().x(), pageRect.right()});
    }
    if (m_verticalRuler) {
        m_verticalRuler->setRulerLines({pageRect.top(), pageRect.center().y(), pageRect.bottom()});
    }
}

void CCDocView::stopEchoingMoveToRulers()
{
    m_echoedRect = QRectF();
    if (m_horizontalRuler) {
        m_horizontalRuler->setRulerLines({});
    }
    if (m_verticalRuler) {
        m_verticalRuler->setRulerLines({});
    }
}

QColor CCDocView::deskColor()
{
    return QColor::fromRgbF(0.932f, 0.932f, 0.932f, 1.0f);
}

void CCDocView::drawBackground(QPainter &, const QRectF &) {}

QPainterPath CCDocView::pagePath(double width, double height) const
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const CFTCoreDoc *doc = ftDocument();
    const QRectF page(0.0, 0.0, width, height);
    if (!doc) {
        path.addRect(page);
        return path;
    }
    const int type = doc->getDocumentType();
    const double s = convertToPoint(1.0);
    if (type == kDiscFull || type == kDiscContent || type == kDiscTitle) {
        const bool ring = type != kDiscFull;
        const double d = std::floor(s * (ring ? 206.9291 : 332.7874) + 0.5) / s;
        const double e = ring ? 103.4646 : 166.3937;
        const double f = type == kDiscContent ? 142.0157 : type == kDiscTitle ? 178.0157 : 134.9291;
        const double r = std::max(d / 2.0, e);
        const double a = std::asin(std::min(1.0, (d / 2.0) / r)) * 180.0 / M_PI;
        const QPointF c(width / 2.0, width / 2.0);
        const QRectF circle(c.x() - r, c.y() - r, 2.0 * r, 2.0 * r);
        // Qt's angles run counter-clockwise on screen; the page is y-down, hence the signs.
        path.arcMoveTo(circle, a);
        path.arcTo(circle, a, -2.0 * a);
        path.arcTo(circle, 180.0 + a, -2.0 * a);
        path.closeSubpath();
        path.addEllipse(c, f / 2.0, f / 2.0);
        return path;
    }
    if (isRollPrinterLayout(*doc)) {
        path.addRect(page);
        return path;
    }
    if (m_document) {
        path = m_document->documentSurfacePathForRect(page, 0.0).qpath();
        path.setFillRule(Qt::OddEvenFill);
        if (!path.isEmpty()) {
            return path;
        }
    }
    path.addRect(page);
    return path;
}

void CCDocView::renderCanvas(QPainter &painter, const QRectF &widgetRect)
{
    const QColor desk = deskColor();
    painter.fillRect(widgetRect, desk);
    CFTCoreDoc *doc = ftDocument();
    if (!doc || !m_coreView || !m_geometry.valid) {
        return;
    }
    painter.save();
    painter.setClipRect(widgetRect);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = m_geometry.canvasScale;
    painter.scale(s, s);
    painter.translate(-m_geometry.boundsOrigin);
    const QRectF dirty = QRectF(m_geometry.toPage(widgetRect.topLeft()), widgetRect.size() / s);

    m_coreView->setScale(s);
    const double w = m_coreView->getDocumentSizeX();
    const double h = m_coreView->getDocumentSizeY();
    const int type = doc->getDocumentType();

    // The square behind a disc ring, or the roll's paper around the label.
    if (type == kDiscContent || type == kDiscTitle) {
        painter.fillRect(QRectF(0.0, 0.0, w, w), desk);
        painter.setPen(QPen(Qt::gray, 0.0));
        painter.drawRect(QRectF(0.0, 0.0, w, w));
    } else if (isRollPrinterLayout(*doc)) {
        double pw = doc->mPageWidth;
        double ph = doc->mPageHeight;
        if ((pw > ph) != (w > h)) {
            std::swap(pw, ph);
        }
        const QRectF paper((w - pw) / 2.0, (h - ph) / 2.0, pw, ph);
        painter.setPen(QPen(Qt::black, 0.5));
        painter.setBrush(Qt::gray);
        painter.drawRect(paper);
        painter.setBrush(Qt::NoBrush);
    }
    const QPainterPath page = pagePath(w, h);

    // Paper with a soft shadow two screen points below it: three rings of growing width round
    // the lowered page and the strip of it that shows below the paper, three layers deep. Only
    // what shows is filled; filling the whole lowered page three times under the paper made Qt
    // split each fill over its threads, slower on four cores than on one.
    painter.save();
    const QColor shadow(0, 0, 0, 22);
    const QPainterPath lowered = page.translated(0.0, 2.0 / s);
    painter.setBrush(Qt::NoBrush);
    for (int i = 3; i >= 1; --i) {
        QPen shadowPen(shadow, 2.0 * i / s);
        shadowPen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(shadowPen);
        painter.drawPath(lowered);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 255 - (255 - 22) * (255 - 22) / 255 * (255 - 22) / 255));
    painter.drawPath(lowered.subtracted(page));
    painter.setPen(Qt::NoPen);
    const QColor paper = toQColor(doc->mPaperColor, Qt::white);
    if (paper.alpha() == 255 && isRectangle(page) &&
        painter.worldTransform().type() <= QTransform::TxScale) {
        // Opaque paper on a rectangle is filled by whole pixels in one pass; Qt splits an
        // antialiased fill of that size over its threads, which on four cores was slower.
        const QRectF onDevice = painter.worldTransform().mapRect(page.boundingRect());
        const QRect pixels(QPoint(qRound(onDevice.left()), qRound(onDevice.top())),
                           QPoint(qRound(onDevice.right()) - 1, qRound(onDevice.bottom()) - 1));
        painter.resetTransform();
        painter.fillRect(pixels, paper);
    } else {
        painter.setBrush(paper);
        painter.drawPath(page);
    }
    painter.restore();

    // Objects, the layout guidelines.
    painter.save();
    if (!isShowLayoutElements()) {
        painter.setClipPath(page, Qt::IntersectClip);
    }
    drawBackground(painter, QRectF(0.0, 0.0, w, h));
    {
        const CDDDrawer::FocusScope focus(m_coreView->drawer(), &painter);
        m_coreView->Draw();
        m_coreView->DrawLayoutGuidelines(dirty);
    }
    painter.restore();

    // Rubber band.
    if (m_coreView->operMode() == 6) {
        const QRectF band = QRectF(m_coreView->pressPoint(), m_coreView->currentPoint()).normalized();
        QColor knob = palette().color(QPalette::Highlight);
        knob.setAlphaF(0.2f);
        painter.setBrush(knob);
        painter.setPen(QPen(Qt::white, 1.0 / s));
        painter.drawRect(band);
    }

    // Everything outside the paper is dimmed.
    {
        QPainterPath outside;
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(dirty);
        outside.addPath(page);
        QColor dim = desk;
        dim.setAlphaF(0.8f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dim);
        painter.drawPath(outside);
    }

    {
        const CDDDrawer::FocusScope focus(m_coreView->drawer(), &painter);
        m_coreView->DrawSelection();
        m_coreView->DrawLayoutGuidelineTooltip(dirty, true);
    }
    painter.restore();

    painter.save();
    painter.scale(s, s);
    painter.translate(-m_geometry.boundsOrigin);
    drawFoldLines(painter);
    painter.restore();
}

void CCDocView::drawFoldLines(QPainter &painter) const
{
    const CFTCoreDoc *doc = ftDocument();
    if (!doc || !m_coreView || doc->mFoldLines.empty()) {
        return;
    }
    FoldLineList lines = doc->mFoldLines;
    if (doc->IsDocumnetRotatedOn90RelativeLabel(m_coreView->currentSideIndex(),
                                                m_coreView->isMasterPageMode())) {
        lines = rotateFoldLines(doc->getDocumentType(), lines);
    }
    const double s = convertToPoint(1.0);
    QPen pen(QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.5f), 1.0 / s);
    // Dashes in pen-width units: 6 and 4 screen pixels at every zoom.
    pen.setDashPattern({6.0, 4.0});
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const _foldLine &line : lines) {
        painter.drawLine(QPointF(line.x1, line.y1), QPointF(line.x2, line.y2));
    }
}

void CCDocView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    renderCanvas(painter, QRectF(event->rect()));
}

void CCDocView::echoPointer(const QPointF &pagePoint)
{
    if (m_horizontalRuler) {
        m_horizontalRuler->setPointerLocation(pagePoint.x());
    }
    if (m_verticalRuler) {
        m_verticalRuler->setPointerLocation(pagePoint.y());
    }
}

void CCDocView::updateCursor(const QPointF &pagePoint)
{
    if (!m_coreView) {
        unsetCursor();
        return;
    }
    int type = 7;
    switch (m_coreView->tool()) {
    case 0:
    case 4:
    case 11:
        type = m_coreView->isCropMode() ? 266 : 7;
        break;
    case 1:
        type = 6;
        break;
    case 2:
        type = 4;
        break;
    case 3:
        type = 5;
        break;
    case 6:
        type = 11;
        break;
    case 9:
        type = 15;
        break;
    case 10:
        type = 16;
        break;
    case 12:
        type = 14;
        break;
    case 13:
        type = 265;
        break;
    case 5:
    case 7:
    case 8:
    case 14:
        type = 10;
        break;
    default:
        type = 7;
        break;
    }
    if (m_coreView->tool() == 0) {
        // The handles of the selection have cursors of their own.
        static constexpr int kHandleTypes[] = {6,   0,   1,   257, 258, 259, 260, 261,
                                               262, 263, 264, 2,   3,   15,  16};
        const auto selection = GetRespondingComponentsFromComponents(m_coreView->selection(), 0);
        for (CFTComponent *component : selection) {
            for (const int kind : kHandleTypes) {
                for (const SRect &rect : m_coreView->getCursorRectsByType(kind, *component)) {
                    const QRectF r(rect.x, rect.y, rect.width, rect.height);
                    if (r.contains(pagePoint)) {
                        if (const QCursor *c = CCCursorTable::cursorFromType(kind)) {
                            setCursor(*c);
                            m_cursorType = kind;
                        }
                        return;
                    }
                }
            }
        }
    }
    if (type == 265) {
        return; // the rotate tool keeps whatever cursor is shown
    }
    if (const QCursor *c = CCCursorTable::cursorFromType(type)) {
        setCursor(*c);
        m_cursorType = type;
    }
}

void CCDocView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF page = pagePointForWidgetPoint(event->position());
    echoPointer(page);
    emit mouseMovedOnPage(page);
    if (!(event->buttons() & Qt::LeftButton)) {
        updateCursor(page);
    }
}

void CCDocView::leaveEvent(QEvent *)
{
    if (m_horizontalRuler) {
        m_horizontalRuler->setPointerLocation(std::nullopt);
    }
    if (m_verticalRuler) {
        m_verticalRuler->setPointerLocation(std::nullopt);
    }
}

} // namespace lw

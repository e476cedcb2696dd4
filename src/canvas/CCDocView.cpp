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
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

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

// The desk, the paper and its shadow around the paper's edge, drawn once for a zoom and device
// and copied on every paint, with the paper's plain inside filled. Qt hands translucent and
// antialiased fills of many rows to its threads; for the thin rings of a shadow the handing
// over costs more than the drawing, so stroking them on every paint was slower on four cores
// than on one. Copied images and opaque rectangles stay on the painting thread.
struct CCDocView::PaperFrame {
    // What the bands show: the page (in points) through `toFrame`, which maps points to
    // device pixels counted from the frame's top left, and the drawing's other inputs.
    QTransform toFrame;
    QPainterPath page;
    double w = 0.0;
    double h = 0.0;
    double scale = 0.0;
    QRectF underlay;
    QRgb desk = 0;
    QRgb paper = 0;
    bool dimmed = false;

    QRect bounds; // device pixels, where the frame lies on the device now
    QRect inside; // relative to the frame; plain paper, empty for none
    struct Band {
        QRect rect; // relative to the frame
        QImage image;
    };
    std::vector<Band> bands;

    bool sameDrawing(const PaperFrame &o) const
    {
        const auto close = [](double a, double b) { return std::abs(a - b) < 1e-6; };
        return close(toFrame.m11(), o.toFrame.m11()) && close(toFrame.m22(), o.toFrame.m22()) &&
               close(toFrame.m12(), o.toFrame.m12()) && close(toFrame.m21(), o.toFrame.m21()) &&
               close(toFrame.dx(), o.toFrame.dx()) && close(toFrame.dy(), o.toFrame.dy()) &&
               w == o.w && h == o.h && scale == o.scale && underlay == o.underlay &&
               desk == o.desk && paper == o.paper && dimmed == o.dimmed && page == o.page;
    }
};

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

void CCDocView::setNeedsDisplayInRect(const QRectF &pageRect, int margin)
{
    if (m_rejectSetNeedDisplay || !m_geometry.valid) {
        return;
    }
    update(m_geometry.toCanvas(pageRect).toAlignedRect().adjusted(-margin, -margin, margin,
                                                                  margin));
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
    // that reports no size (or an impossible one) counts as 72 points per inch. Qt counts
    // physical dots per inch in device-independent pixels already: the device pixel ratio
    // must not divide them again.
    double factor = 1.0;
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) {
        const double dpi = (s->physicalDotsPerInchX() + s->physicalDotsPerInchY()) / 2.0;
        const double candidate = dpi / 72.0;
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

namespace {

// The largest margin by which the page's outline leaves the sides of its bounding box, in
// points: 0 for a rectangle, about 0.3 of the radius for rounded corners. A rectangle inset by
// more lies inside the outline when the page is one convex shape.
double outlineInset(const QPainterPath &page)
{
    const QRectF box = page.boundingRect();
    double inset = 0.0;
    for (const QPolygonF &polygon : page.toSubpathPolygons()) {
        for (const QPointF &p : polygon) {
            const double dx = std::min(p.x() - box.left(), box.right() - p.x());
            const double dy = std::min(p.y() - box.top(), box.bottom() - p.y());
            inset = std::max(inset, std::min(dx, dy));
        }
    }
    return inset;
}

// The device columns (or rows) between the page's corners, counted from the frame, that lie
// `reach` or more from every corner point of its outline: there the outline runs straight
// across, and the page lowered for its shadow as well.
std::pair<int, int> plainSpan(const QPainterPath &page, const QTransform &toFrame,
                              Qt::Orientation across, int reach)
{
    const QRectF box = toFrame.mapRect(page.boundingRect());
    const double centre = across == Qt::Horizontal ? box.center().x() : box.center().y();
    double low = -1e9;
    double high = 1e9;
    for (const QPolygonF &polygon : page.toSubpathPolygons(toFrame)) {
        for (const QPointF &p : polygon) {
            const double c = across == Qt::Horizontal ? p.x() : p.y();
            if (c <= centre) {
                low = std::max(low, c);
            } else {
                high = std::min(high, c);
            }
        }
    }
    if (low < -1e8 || high > 1e8) {
        return {0, -1};
    }
    return {int(std::floor(low)) + reach + 1, int(std::ceil(high)) - reach - 1};
}

// Device pixels with no transform but the move, for images and fills Qt copies row by row.
void useDevicePixels(QPainter &painter)
{
    painter.setWorldTransform(painter.deviceTransform().inverted() * painter.worldTransform());
}

// Pixels a frame may hold (16 MB); past that the paper is drawn each time.
constexpr qint64 kFramePixelBudget = 4 * 1024 * 1024;

} // namespace

void CCDocView::drawPaper(QPainter &painter, const QPainterPath &page, const QRectF &underlay,
                          double w, double s) const
{
    const CFTCoreDoc *doc = ftDocument();
    const QColor desk = deskColor();
    const int type = doc->getDocumentType();

    // The square behind a disc ring, or the roll's paper around the label.
    if (type == kDiscContent || type == kDiscTitle) {
        painter.fillRect(QRectF(0.0, 0.0, w, w), desk);
        painter.setPen(QPen(Qt::gray, 0.0));
        painter.drawRect(QRectF(0.0, 0.0, w, w));
    } else if (!underlay.isEmpty()) {
        painter.setPen(QPen(Qt::black, 0.5));
        painter.setBrush(Qt::gray);
        painter.drawRect(underlay);
        painter.setBrush(Qt::NoBrush);
    }

    // Paper with a soft shadow two screen points below it: three rings of growing width round
    // the lowered page and the strip of it that shows below the paper, three layers deep.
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
        painter.deviceTransform().type() <= QTransform::TxScale) {
        // Opaque paper on a rectangle is filled by whole device pixels.
        const QRectF onDevice = painter.deviceTransform().mapRect(page.boundingRect());
        const QRect pixels(QPoint(qRound(onDevice.left()), qRound(onDevice.top())),
                           QPoint(qRound(onDevice.right()) - 1, qRound(onDevice.bottom()) - 1));
        useDevicePixels(painter);
        painter.fillRect(pixels, paper);
    } else {
        painter.setBrush(paper);
        painter.drawPath(page);
    }
    painter.restore();
}

void CCDocView::drawDimming(QPainter &painter, const QRectF &dirty, const QPainterPath &page) const
{
    QPainterPath outside;
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(dirty);
    outside.addPath(page);
    QColor dim = deskColor();
    dim.setAlphaF(0.8f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dim);
    painter.drawPath(outside);
}

QRectF CCDocView::paperUnderlay(double w, double h) const
{
    const CFTCoreDoc *doc = ftDocument();
    if (!isRollPrinterLayout(*doc)) {
        return {};
    }
    double pw = doc->mPageWidth;
    double ph = doc->mPageHeight;
    if ((pw > ph) != (w > h)) {
        std::swap(pw, ph);
    }
    return QRectF((w - pw) / 2.0, (h - ph) / 2.0, pw, ph);
}

const CCDocView::PaperFrame *CCDocView::paperFrame(const QTransform &toDevice,
                                                   const QPainterPath &page, double w, double h,
                                                   double s, bool dimmed)
{
    if (toDevice.type() > QTransform::TxScale) {
        return nullptr;
    }
    const CFTCoreDoc *doc = ftDocument();
    const int type = doc->getDocumentType();
    const QRectF underlay = paperUnderlay(w, h);
    QRectF covered = page.boundingRect();
    if (type == kDiscContent || type == kDiscTitle) {
        covered |= QRectF(0.0, 0.0, w, w);
    }
    if (!underlay.isEmpty()) {
        covered |= underlay;
    }
    // The shadow reaches five screen points below the page and three beside it, plus a pixel
    // of antialiasing.
    const double unit = toDevice.m11() / s; // device pixels per screen point
    const int reach = int(std::ceil(5.0 * unit)) + 2;
    const QRect bounds =
        toDevice.mapRect(covered).toAlignedRect().adjusted(-reach, -reach, reach, reach);
    if (bounds.isEmpty()) {
        return nullptr;
    }

    PaperFrame key;
    key.toFrame = toDevice * QTransform::fromTranslate(-bounds.left(), -bounds.top());
    key.page = page;
    key.w = w;
    key.h = h;
    key.scale = s;
    key.underlay = underlay;
    key.desk = deskColor().rgba();
    key.paper = toQColor(doc->mPaperColor, Qt::white).rgba();
    key.dimmed = dimmed;
    // One frame with the dimming and one without, so that a rubber band or the layout
    // elements coming and going draw neither again.
    std::unique_ptr<PaperFrame> &kept = m_paperFrames[dimmed ? 1 : 0];
    if (kept && kept->sameDrawing(key)) {
        kept->bounds = bounds;
        return kept.get();
    }
    kept.reset();

    // The plain inside: away from the outline, the underlay's edges and the shadow, on
    // opaque paper only (what shows through other paper differs from place to place).
    QRect inside;
    if (qAlpha(key.paper) == 255 &&
        (underlay.isEmpty() || underlay.contains(page.boundingRect()))) {
        const double inset = outlineInset(page) + 1e-3;
        const QRectF within = page.boundingRect().adjusted(inset, inset, -inset, -inset);
        if (within.isValid() && page.contains(within)) {
            const QRectF onFrame = key.toFrame.mapRect(within);
            inside = QRect(QPoint(int(std::ceil(onFrame.left())) + reach,
                                  int(std::ceil(onFrame.top())) + reach),
                           QPoint(int(std::floor(onFrame.right())) - reach - 1,
                                  int(std::floor(onFrame.bottom())) - reach - 1));
        }
    }
    const QRect whole(QPoint(0, 0), bounds.size());
    std::vector<QRect> rects;
    if (inside.isValid() && !inside.isEmpty()) {
        rects = {QRect(QPoint(0, 0), QPoint(whole.right(), inside.top() - 1)),
                 QRect(QPoint(0, inside.bottom() + 1), whole.bottomRight()),
                 QRect(QPoint(0, inside.top()), QPoint(inside.left() - 1, inside.bottom())),
                 QRect(QPoint(inside.right() + 1, inside.top()),
                       QPoint(whole.right(), inside.bottom()))};
    } else {
        inside = QRect();
        rects = {whole};
    }
    qint64 pixels = 0;
    for (const QRect &r : rects) {
        pixels += qint64(r.width()) * r.height();
    }
    if (pixels > kFramePixelBudget) {
        return nullptr;
    }

    auto frame = std::make_unique<PaperFrame>(std::move(key));
    frame->bounds = bounds;
    frame->inside = inside;
    // Along the straight middle of the paper's sides every column (above and below the
    // paper) or row (beside it) is like the next: one is drawn and copied.
    const bool plainSides = underlay.isEmpty() && type != kDiscContent && type != kDiscTitle;
    const auto [firstColumn, lastColumn] = plainSpan(page, frame->toFrame, Qt::Horizontal, reach);
    const auto [firstRow, lastRow] = plainSpan(page, frame->toFrame, Qt::Vertical, reach);
    const QTransform toPage = frame->toFrame.inverted();
    for (size_t i = 0; i < rects.size(); ++i) {
        const QRect &r = rects[i];
        if (r.isEmpty()) {
            continue;
        }
        QImage image(r.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(deskColor());
        QPainter painter(&image);
        // The columns (above and below the inside) or rows (beside it) [first, last] of the
        // band that are alike; the first is drawn.
        int first = 0;
        int last = -1;
        const bool wide = i < 2;
        if (plainSides && inside.isValid()) {
            first = wide ? firstColumn - r.left() : firstRow - r.top();
            last = wide ? lastColumn - r.left() : lastRow - r.top();
            first = std::max(first, 0);
            last = std::min(last, (wide ? r.width() : r.height()) - 1);
            if (last - first > 1) {
                const QRect head =
                    wide ? QRect(0, 0, first + 1, r.height()) : QRect(0, 0, r.width(), first + 1);
                const QRect tail = wide ? QRect(last + 1, 0, r.width() - last - 1, r.height())
                                        : QRect(0, last + 1, r.width(), r.height() - last - 1);
                painter.setClipRegion(QRegion(head) + QRegion(tail));
            }
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(frame->toFrame * QTransform::fromTranslate(-r.left(), -r.top()));
        drawPaper(painter, page, underlay, w, s);
        if (dimmed) {
            drawDimming(painter, toPage.mapRect(QRectF(r)).adjusted(-1.0, -1.0, 1.0, 1.0), page);
        }
        painter.end();
        if (last - first > 1) {
            if (wide) {
                for (int y = 0; y < image.height(); ++y) {
                    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                    std::fill(line + first + 1, line + last + 1, line[first]);
                }
            } else {
                for (int y = first + 1; y <= last; ++y) {
                    std::memcpy(image.scanLine(y), image.constScanLine(first),
                                size_t(image.bytesPerLine()));
                }
            }
        }
        frame->bands.push_back({r, std::move(image)});
    }
    kept = std::move(frame);
    return kept.get();
}

void CCDocView::drawPaperFrame(QPainter &painter, const PaperFrame &frame,
                               const QRect &deviceDirty) const
{
    painter.save();
    useDevicePixels(painter);
    const QPoint origin = frame.bounds.topLeft();
    const QColor desk = deskColor();
    for (const QRect &r : QRegion(deviceDirty).subtracted(QRegion(frame.bounds))) {
        painter.fillRect(r, desk);
    }
    for (const PaperFrame::Band &band : frame.bands) {
        const QRect part = band.rect.translated(origin) & deviceDirty;
        if (!part.isEmpty()) {
            painter.drawImage(part.topLeft(), band.image,
                              part.translated(-origin - band.rect.topLeft()));
        }
    }
    const QRect inside = frame.inside.translated(origin) & deviceDirty;
    if (!inside.isEmpty()) {
        painter.fillRect(inside, QColor::fromRgba(frame.paper));
    }
    painter.restore();
}

void CCDocView::renderCanvas(QPainter &painter, const QRectF &widgetRect)
{
    CFTCoreDoc *doc = ftDocument();
    if (!doc || !m_coreView || !m_geometry.valid) {
        painter.fillRect(widgetRect, deskColor());
        return;
    }
    const QRect deviceDirty = painter.deviceTransform().mapRect(widgetRect).toAlignedRect();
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
    const QPainterPath page = pagePath(w, h);

    // Outside the paper lie only the desk and the shadow unless the objects may reach past
    // it or the rubber band is out; then the dimming is drawn over them below.
    const bool onlyDeskOutside = !isShowLayoutElements() && m_coreView->operMode() != 6;
    const PaperFrame *frame = paperFrame(painter.deviceTransform(), page, w, h, s, onlyDeskOutside);
    if (frame) {
        drawPaperFrame(painter, *frame, deviceDirty);
    } else {
        painter.save();
        useDevicePixels(painter);
        painter.fillRect(deviceDirty, deskColor());
        painter.restore();
        drawPaper(painter, page, paperUnderlay(w, h), w, s);
    }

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
    if (!frame || !frame->dimmed) {
        drawDimming(painter, dirty, page);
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

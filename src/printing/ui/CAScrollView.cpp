/*
 * Shows the current page of a print view and lets the user zoom and drag it. The state shared by
 * all steps is m_frame, the page's rectangle in pane pixels, together with m_zoom: fit builds the
 * frame from pane and page size, zooming and dragging alter it, and paintEvent maps the page onto
 * it. Changes to the frame end in checkBounds, which keeps the page from being lost outside the
 * pane.
 */
#include "CAScrollView.h"

#include "CAPrintingView.h"
#include "CCCursorTable.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace lw {

namespace {

constexpr int kOpenHandCursor = 8;
constexpr int kClosedHandCursor = 9;

// Where the table has no cursor for the type, the widget keeps the one it has.
void setCursorType(QWidget *widget, int type)
{
    if (const QCursor *cursor = CCCursorTable::cursorFromType(type)) {
        widget->setCursor(*cursor);
    }
}

} // namespace

CAScrollView::CAScrollView(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(200, 200);
    setCursorType(this, kOpenHandCursor);
}

// In a pane of 200, an extent of 100 is centred at 50 whatever the origin. An extent of 500 may
// lie from -300 to 0: an origin of 20 becomes 0, and -350 becomes -300.
double CAScrollView::clampedOrigin(double origin, double extent, double paneExtent)
{
    if (paneExtent > extent) {
        return (paneExtent - extent) / 2.0;
    }
    if (origin > 0.0) {
        return 0.0;
    }
    if (origin + extent < paneExtent) {
        return paneExtent - extent;
    }
    return origin;
}

double CAScrollView::zoomedIn(double percent, double maximum)
{
    return std::min(percent * 1.5, maximum);
}

double CAScrollView::zoomedOut(double percent, double minimum)
{
    return std::max(percent / 1.5, minimum);
}

void CAScrollView::drawBackground(bool on)
{
    m_drawBackground = on;
    update();
}

QSizeF CAScrollView::pageSize() const
{
    CAPrintingView *view = printView();
    if (!view) {
        return {};
    }
    const QRectF paper = view->printRect();
    return paper.size();
}

void CAScrollView::setPrintViewSource(std::function<CAPrintingView *()> source)
{
    m_viewSource = std::move(source);
    printViewChanged();
}

void CAScrollView::printViewChanged()
{
    if (printView()) {
        m_drawBackground = false;
    }
    fit();
    update();
}

void CAScrollView::fit()
{
    const QSizeF page = pageSize();
    // No view or an empty page clears the frame. Nothing is drawn then, and the next fit starts
    // from origin 0,0.
    if (page.isEmpty()) {
        m_frame = QRectF();
        return;
    }
    const double W = width();
    const double H = height();
    QSizeF fitted;
    // The wider shape decides which side fills the pane: a 600 by 800 page in a 400 by 300 pane
    // takes the full height and becomes 225 by 300. Testing H first avoids a division by zero.
    if (H > 0 && W / H > page.width() / page.height()) {
        fitted = QSizeF(H * page.width() / page.height(), H);
    } else {
        fitted = QSizeF(W, W * page.height() / page.width());
    }
    const QPointF origin = m_frame.isEmpty() ? QPointF(0, 0) : m_frame.topLeft();
    m_frame = QRectF(origin, fitted * (m_zoom / 100.0));
    checkBounds();
}

void CAScrollView::checkBounds()
{
    m_frame.moveTo(clampedOrigin(m_frame.x(), m_frame.width(), width()),
                   clampedOrigin(m_frame.y(), m_frame.height(), height()));
}

void CAScrollView::setZoomByValue(double percent)
{
    // Written as a negation so that NaN is refused too. m_zoom must stay above 0, since the next
    // call divides by it.
    if (!(percent > 0.0)) {
        return;
    }
    // The page's top-left pane point keeps what lies under it.
    const double factor = percent / m_zoom;
    m_zoom = percent;
    // Without a frame only the percentage is stored; the next fit applies it.
    if (!m_frame.isEmpty()) {
        m_frame.setSize(m_frame.size() * factor);
        // Going from 100 to 150 percent moves an origin of -100 to -150, so the same spot of the
        // page stays in the pane's corner unless checkBounds has to shift it.
        m_frame.moveTopLeft(m_frame.topLeft() * factor);
        checkBounds();
    }
    update();
}

void CAScrollView::dragBy(const QPointF &delta)
{
    m_frame.translate(delta);
    checkBounds();
    update();
}

void CAScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fit();
}

void CAScrollView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_drawBackground) {
        painter.fillRect(rect(), Qt::white);
    }
    CAPrintingView *view = printView();
    if (!view || m_frame.isEmpty()) {
        return;
    }
    // Pages count from 1, so a view with no current page yet shows its first.
    const int page = std::max(1, view->curPage());
    const QRectF bounds = view->rectForPage(page);
    if (bounds.isEmpty()) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.save();
    // The transforms act on the page in reverse order: its top-left goes to 0,0, it is scaled to
    // the frame's size, then moved to the frame's place.
    painter.translate(m_frame.topLeft());
    painter.scale(m_frame.width() / bounds.width(), m_frame.height() / bounds.height());
    painter.translate(-bounds.topLeft());
    painter.setClipRect(bounds);
    painter.fillRect(bounds, Qt::white);
    view->drawPage(&painter, page);
    painter.restore();
    // The view keeps the page it shows; drawing a page may name its logical page.
    view->setCurPage(page);
}

void CAScrollView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setCursorType(this, kClosedHandCursor);
    m_lastPoint = event->position();
    m_dragging = true;
}

void CAScrollView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        return;
    }
    dragBy(event->position() - m_lastPoint);
    // Moved on with each event, because dragBy expects the distance since the last one, not since
    // the press.
    m_lastPoint = event->position();
}

void CAScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button during a drag does not end it.
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        setCursorType(this, kOpenHandCursor);
    }
}

} // namespace lw

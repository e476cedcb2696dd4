/*
 * Paints component lists, or a single filled path, through a QPainter, and can wrap the same
 * drawing in a one-page PDF. dataWithPDFInsideRect prepares a painter whose unit is a point and
 * whose origin is the corner of the wanted rectangle, then calls drawRect, so the PDF and other
 * painters share one drawing path. The lists and the drawer are held as plain pointers, so they
 * must outlive the drawing.
 */
#include "CCRenderingView.h"

#include "CDDDrawer.h"
#include "CoalescingPaintDevice.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace lw {

// Keeps the size of `frame` and drops its origin. The clip path is copied, the lists are not.
CCRenderingView::CCRenderingView(const QRectF &frame, float markerSize,
                                 const ComponentList *components,
                                 const ComponentList *backComponents, const CDDBezierPath *clip,
                                 bool cutLines, int rotateMode, bool fimBarcodeDrawing,
                                 float scalingFactor, CDDDrawer *drawer)
    : m_frame(QPointF(0, 0), frame.size()), m_bounds(QPointF(0, 0), frame.size()),
      m_components(components), m_backComps(backComponents), m_drawCutLines(cutLines),
      m_rotateMode(rotateMode), m_markerSize(markerSize), m_fimBarcodeDrawing(fimBarcodeDrawing),
      m_scale(scalingFactor), m_drawer(drawer)
{
    if (clip) {
        m_clipPath = *clip;
    }
}

CCRenderingView::CCRenderingView(const QRectF &frame, const CDDBezierPath &path)
    : m_frame(QPointF(0, 0), frame.size()), m_bounds(QPointF(0, 0), frame.size()),
      m_bezierPath(path)
{
}

void CCRenderingView::setMasterComponents(const ComponentList *components,
                                          const ComponentList *backComponents)
{
    m_masterComponents = components;
    m_masterBackComps = backComponents;
}

void CCRenderingView::drawList(const ComponentList *list) const
{
    if (!list) {
        return;
    }
    for (CFTComponent *component : *list) {
        if (component) {
            component->Draw(m_drawer, false, false, true);
        }
    }
}

void CCRenderingView::drawRect(QPainter *painter) const
{
    if (!painter) {
        return;
    }
    // Component lists win over the path; without a drawer they cannot be painted and the path is
    // tried.
    const bool haveLists = m_components || m_backComps || m_masterComponents || m_masterBackComps;
    if (haveLists && m_drawer) {
        const CDDDrawer::FocusScope focus(m_drawer, painter);
        const double margin = m_markerSize;
        const double contentW = m_bounds.width() - 2.0 * margin;
        const double contentH = m_bounds.height() - 2.0 * margin;
        painter->save(); // the margin shift is shared with the cut lines
        if (margin > 0.0) {
            painter->translate(margin, margin);
        }
        // The inner save keeps turn, scale and clip away from the cut lines drawn after its
        // restore.
        painter->save();
        switch (m_rotateMode) {
        // Each turn needs a shift to bring the content back to positive coordinates. Here (x, y)
        // ends at (y, contentH - x), so the origin moves to the lower left corner; case 3 sends it
        // to the upper right one.
        case 1:
            painter->rotate(-90.0);
            painter->translate(-contentH, 0.0);
            break;
        case 2:
            painter->rotate(-180.0);
            painter->translate(-contentW, -contentH);
            break;
        case 3:
            painter->rotate(-270.0);
            painter->translate(0.0, -contentW);
            break;
        default:
            break;
        }
        const double s = m_scale;
        if (s > 0.0 && std::isfinite(s)) {
            painter->scale(s, s);
            // Centres the scaled content: x becomes s·x + (1 - s)·contentW/2. With no turn, s =
            // 0.5 and a width of 100, 0 goes to 25 and 100 to 75.
            painter->translate((1.0 - s) * contentW / 2.0 / s, (1.0 - s) * contentH / 2.0 / s);
        }
        if (m_clipPath) {
            painter->setClipPath(m_clipPath->qpath(), Qt::IntersectClip);
        }
        if (m_drawer->mbPasteboardImage) {
            painter->fillRect(QRectF(0.0, 0.0, contentW, contentH), Qt::white);
        }
        // Painted from back to front, so the view's own front components cover the rest.
        drawList(m_masterBackComps);
        drawList(m_masterComponents);
        drawList(m_backComps);
        drawList(m_components);
        painter->restore();
        if (m_drawCutLines && margin > 0.0) {
            QPen pen(Qt::black);
            pen.setWidthF(0.5);
            pen.setCapStyle(Qt::FlatCap);
            painter->setPen(pen);
            const double m = margin;
            // The marks lie in the margin and stop 4.5 short of the content: with a margin of 10
            // they run from -10 to -4.5.
            for (double y : {0.0, contentH}) {
                painter->drawLine(QPointF(-m, y), QPointF(-4.5, y));
                painter->drawLine(QPointF(contentW + 4.5, y), QPointF(contentW + m, y));
            }
            for (double x : {0.0, contentW}) {
                painter->drawLine(QPointF(x, -m), QPointF(x, -4.5));
                painter->drawLine(QPointF(x, contentH + 4.5), QPointF(x, contentH + m));
            }
        }
        painter->restore();
        return;
    }
    if (m_bezierPath) {
        painter->fillPath(m_bezierPath->qpath(), Qt::black);
    }
}

QByteArray CCRenderingView::dataWithPDFInsideRect(const QRectF &rect) const
{
    // Written as !(width > 0) so that NaN is refused too.
    if (!(rect.width() > 0.0) || !(rect.height() > 0.0) || rect.width() > kMaxPdfSide ||
        rect.height() > kMaxPdfSide || !std::isfinite(rect.x()) || !std::isfinite(rect.y())) {
        return {};
    }
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly)) {
        return {};
    }
    {
        // The writer lives in this block so that it is destroyed before the buffer is closed and
        // its data returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("Labelwright"));
        const QPageSize pageSize(rect.size(), QPageSize::Point, QString(), QPageSize::ExactMatch);
        if (!pageSize.isValid() || !writer.setPageSize(pageSize) ||
            !writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point)) {
            return {};
        }
        // Text reaches the PDF through the device in front, which writes it searchable.
        CoalescingPaintDevice front(&writer);
        QPainter painter;
        if (!painter.begin(&front)) {
            return {};
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        const double k = kPdfResolution / 72.0;
        painter.scale(k, k);
        painter.translate(-rect.topLeft());
        drawRect(&painter);
        if (!painter.end()) {
            return {};
        }
    }
    buffer.close();
    return data;
}

} // namespace lw

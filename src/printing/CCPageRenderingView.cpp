/*
 * Paints one page of a document in points, with its master page, margin and cut lines. The caller
 * picks a page through rectForPage, which stores it, and then calls drawRect, which reads it.
 * drawRect stacks painter transforms in a fixed order: margin shift, quarter turn, scale, clip. It
 * then draws the component lists from back to front, with the optional FIM mark between the page's
 * own two lists. Cut lines come last, after the content transforms are undone, so they stay
 * aligned to the frame.
 */
#include "CCPageRenderingView.h"

#include "CDDDrawer.h"
#include "CFTCoreDoc.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace lw {

namespace {

// Bit patterns of the FIM marks A to D, nine positions, highest bit first.
constexpr std::array<int, 4> kFIMPatterns{403, 365, 427, 471};
// Position 0 is the highest of the nine bits: 403 is 110010011, so mark A has bars at positions 0,
// 1, 4, 7 and 8.
constexpr int kFIMPositions = 9;

void drawList(const CFTCoreDoc::ComponentList *list, CDDDrawer *drawer)
{
    if (!list) {
        return;
    }
    // Null entries in a list are skipped, as a null list is.
    for (CFTComponent *component : *list) {
        if (component) {
            component->Draw(drawer, false, false, true);
        }
    }
}

} // namespace

// Bad numbers are neutralised here so that drawing needs no further checks: a negative or
// non-finite margin becomes 0 and an unknown turn becomes 0. The frame's origin is dropped and
// only its size kept.
CCPageRenderingView::CCPageRenderingView(const QRectF &frame, const CFTCoreDoc *document,
                                         double markerSize, bool cutLines, int rotateMode,
                                         const CDDBezierPath *clip, bool fimBarcodeDrawing,
                                         CDDDrawer *drawer)
    : m_frame(QPointF(0, 0), frame.size()), m_document(document),
      m_markerSize(std::isfinite(markerSize) ? std::max(0.0, markerSize) : 0.0),
      m_drawCutLines(cutLines), m_rotateMode(rotateMode >= 0 && rotateMode <= 3 ? rotateMode : 0),
      m_fimBarcodeDrawing(fimBarcodeDrawing), m_drawer(drawer)
{
    if (clip) {
        m_clipPath = *clip;
    }
}

double CCPageRenderingView::contentWidth() const
{
    return m_frame.width() - 2.0 * m_markerSize;
}

double CCPageRenderingView::contentHeight() const
{
    return m_frame.height() - 2.0 * m_markerSize;
}

void CCPageRenderingView::setRenderVisiblePage(int page)
{
    // With three pages, 5 becomes page 1, 3 stays 3 and -2 becomes 0, which stands for all pages.
    const int pages = m_document ? int(m_document->getSidesCount(false)) : 1;
    m_visiblePage = page > pages ? 1 : std::max(0, page);
}

CCPageRenderingView::PageRange CCPageRenderingView::knowsPageRange() const
{
    PageRange range;
    range.first = m_visiblePage > 0 ? m_visiblePage : 1;
    range.count = (!m_document || m_visiblePage > 0) ? 1 : int(m_document->getSidesCount(false));
    return range;
}

QRectF CCPageRenderingView::rectForPage(int page)
{
    // The number is stored unchecked; drawRect tests it against the page count when it draws.
    m_currPage = page;
    return bounds();
}

QPointF CCPageRenderingView::fimPosition(double contentWidth)
{
    // A content 200 wide puts the mark at x = 15.5, and one narrower than 184.5 at the left edge.
    // The y is the foot of the bars, so their tops touch the content's top.
    return {std::max(0.0, contentWidth - kFIMRightOffset), kFIMBarHeight};
}

void CCPageRenderingView::drawFIMBarcode(QPainter *painter, double x, double y, FIMType type)
{
    if (!painter) {
        return;
    }
    const int pattern = kFIMPatterns[size_t(type)];
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    for (int position = 0; position < kFIMPositions; ++position) {
        // The shift runs from 8 down to 0, so the leftmost bar is tested against the highest bit.
        if (pattern & (1 << (kFIMPositions - 1 - position))) {
            painter->drawRect(QRectF(x + position * kFIMBarPitch, y - kFIMBarHeight, kFIMBarWidth,
                                     kFIMBarHeight));
        }
    }
    painter->restore();
}

void CCPageRenderingView::drawRect(QPainter *painter) const
{
    if (!painter || !m_drawer) {
        return;
    }
    const double m = m_markerSize;
    const double W = contentWidth();
    const double H = contentHeight();
    const int pageIndex = m_currPage - 1;

    const CFTCoreDoc::ComponentList *masterBack = nullptr;
    const CFTCoreDoc::ComponentList *masterFore = nullptr;
    const CFTCoreDoc::ComponentList *back = nullptr;
    const CFTCoreDoc::ComponentList *fore = nullptr;
    if (m_document && pageIndex >= 0 && pageIndex < int(m_document->getSidesCount(false))) {
        if (m_document->doesPageHasMasterPage(pageIndex)) {
            masterBack = m_document->GetMasterPageComponentsPtrForPage(pageIndex, true);
            masterFore = m_document->GetMasterPageComponentsPtrForPage(pageIndex, false);
        }
        back = m_document->GetComponentsPtr(pageIndex, true, false);
        fore = m_document->GetComponentsPtr(pageIndex, false, false);
    }

    const CDDDrawer::FocusScope focus(m_drawer, painter);
    // This outer save also covers the cut lines; the inner one below covers only the content's
    // turn, scale and clip.
    painter->save(); // the margin shift is shared with the cut lines
    if (m > 0.0) {
        painter->translate(m, m);
    }
    // Either list being set implies that m_document is not null, which the calls inside rely on.
    if (back || fore) {
        painter->save();
        switch (m_rotateMode) {
        // Each turn is followed by a shift that brings the page back into the W by H area. In mode
        // 1 the point (x, y) lands at (y, H - x), so the page's top left corner goes to the bottom
        // left.
        case 1:
            painter->rotate(-90.0);
            painter->translate(-H, 0.0);
            break;
        case 2:
            painter->rotate(-180.0);
            painter->translate(-W, -H);
            break;
        case 3:
            painter->rotate(-270.0);
            painter->translate(0.0, -W);
            break;
        default:
            break;
        }
        const double s = (m_scale > 0.0 && std::isfinite(m_scale)) ? m_scale : 1.0;
        if (s != 1.0) {
            painter->scale(s, s);
            // The shift is divided by s because it is applied in scaled units. With s = 0.5 and W
            // = 200 it is 100 units, or 50 points, so x runs from 50 to 150 about the same centre.
            painter->translate((1.0 - s) * W / 2.0 / s, (1.0 - s) * H / 2.0 / s);
        }
        if (m_clipPath) {
            // Set after the turn and scale, so the clip moves with the content; intersecting keeps
            // a clip the painter already had.
            painter->setClipPath(m_clipPath->qpath(), Qt::IntersectClip);
        }
        m_document->validateObjectsValueForPage(pageIndex, false);
        if (m_drawer->mbPasteboardImage) {
            painter->fillRect(QRectF(0.0, 0.0, W, H), Qt::white);
        }
        drawList(masterBack, m_drawer);
        drawList(masterFore, m_drawer);
        drawList(back, m_drawer);
        if (m_fimBarcodeDrawing) {
            const QPointF at = fimPosition(W);
            drawFIMBarcode(painter, at.x(), at.y(), FIMType::A);
        }
        drawList(fore, m_drawer);
        // Ends the clip and the transforms, leaving only the margin shift, before the cut lines
        // are drawn in the margin.
        painter->restore();
    }
    if (m_drawCutLines && m > 0.0) {
        QPen pen(Qt::black);
        pen.setWidthF(0.5);
        pen.setCapStyle(Qt::FlatCap);
        painter->setPen(pen);
        for (const double y : {0.0, H}) {
            // With a margin of 9, each line runs from the frame's edge at -9 to -4.5 and stops
            // short of the content.
            painter->drawLine(QPointF(-m, y), QPointF(-kCutLineGap, y));
            painter->drawLine(QPointF(W + kCutLineGap, y), QPointF(W + m, y));
        }
        for (const double x : {0.0, W}) {
            painter->drawLine(QPointF(x, -m), QPointF(x, -kCutLineGap));
            painter->drawLine(QPointF(x, H + kCutLineGap), QPointF(x, H + m));
        }
    }
    painter->restore();
}

} // namespace lw

// The calibration page of label rolls: fixed marks where the labels of the roll layout lie, so
// that the printer's offsets (and, for three rows or more, its vertical scale) can be measured.

#include "CADYMOPrintingView.h"

#include "CATemplateFormat.h"

#include <QPainter>

#include <cmath>

namespace lw {

namespace {

double finiteOrZeroCADYMOPrintingViewCalibration(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

QSizeF CADYMOPrintingView::calibrationMarkSize(CalibrationMark mark)
{
    return mark == CalibrationMark::LabelRoll ? QSizeF(72.0, 72.0) : QSizeF(36.0, 36.0);
}

void CADYMOPrintingView::drawMark(QPainter *painter, CalibrationMark mark, const QPointF &centre,
                                  const QTransform &turn)
{
    const QSizeF size = calibrationMarkSize(mark);
    const QRectF r(-size.width() / 2.0, -size.height() / 2.0, size.width(), size.height());
    painter->save();
    painter->translate(centre);
    painter->setTransform(turn, true);
    QPen pen(Qt::black);
    pen.setWidthF(0.5);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // A frame with a cross hair through the centre, a solid centre and a solid block in the
    // top-left corner that shows which way up the mark printed.
    painter->drawRect(r);
    painter->drawLine(QPointF(r.left(), 0.0), QPointF(r.right(), 0.0));
    painter->drawLine(QPointF(0.0, r.top()), QPointF(0.0, r.bottom()));
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    painter->drawRect(QRectF(-2.0, -2.0, 4.0, 4.0));
    const double block = size.width() / 6.0;
    painter->drawRect(QRectF(r.left() + 2.0, r.top() + 2.0, block, block));
    painter->restore();
}

void CADYMOPrintingView::drawCalibrationForLayout(QPainter *painter) const
{
    if (!painter || !m_layout) {
        return;
    }
    const double w = finiteOrZeroCADYMOPrintingViewCalibration(m_layout->getWidth());
    const double h = finiteOrZeroCADYMOPrintingViewCalibration(m_layout->getHeight());
    const QSizeF size = calibrationMarkSize(CalibrationMark::LabelRoll);
    const QRectF r(-size.width() / 2.0, -size.height() / 2.0, size.width(), size.height());
    QTransform turn = quarterTurnCorrection(m_layout->PrintRotation(), r);
    if (!previewMode() && isZebraRotateImage()) {
        turn = eplTurn(r) * turn;
    }
    drawMark(painter, CalibrationMark::LabelRoll, QPointF(w / 2.0, h / 2.0), turn);
}

QList<QPair<CADYMOPrintingView::CalibrationMark, QPointF>>
CADYMOPrintingView::calibrationMarksForSeveralCards() const
{
    QList<QPair<CalibrationMark, QPointF>> marks;
    if (!m_layout) {
        return marks;
    }
    const double left = layoutLeft();
    const double top = finiteOrZeroCADYMOPrintingViewCalibration(m_layout->getTopMargin());
    const double w = m_cardSize.width();
    const double h = m_cardSize.height();
    const double stepX = w + finiteOrZeroCADYMOPrintingViewCalibration(m_layout->getHSpace());
    const double stepY = h + finiteOrZeroCADYMOPrintingViewCalibration(m_layout->getVSpace());
    const int columns = m_layout->getColumns();
    const int rows = m_layout->getRows();
    if (columns > 1) {
        // In the gap after the first label, 20 points below its middle less half the mark.
        const double ih = calibrationMarkSize(CalibrationMark::Horizontal).height();
        marks.append({CalibrationMark::Horizontal,
                      QPointF(left + w, h / 2.0 + top - ih / 2.0 + 20.0)});
    }
    if (rows > 1) {
        // Half its width right of the first label's middle, on that label's bottom edge.
        const double iw = calibrationMarkSize(CalibrationMark::Vertical).width();
        marks.append({CalibrationMark::Vertical, QPointF(w / 2.0 + left + iw / 2.0, top + h)});
    }
    if (rows > 2) {
        // Half its width left of the last column's middle, on the last row's top edge.
        const double iw = calibrationMarkSize(CalibrationMark::Vertical2).width();
        marks.append({CalibrationMark::Vertical2,
                      QPointF(-iw / 2.0 + w / 2.0 + left + (std::max(columns, 1) - 1) * stepX,
                              top + (rows - 1) * stepY)});
    }
    return marks;
}

void CADYMOPrintingView::drawCalibrationForLayoutForSeveralCards(QPainter *painter) const
{
    if (!painter) {
        return;
    }
    const bool epl = !previewMode() && isZebraRotateImage();
    for (const auto &[mark, centre] : calibrationMarksForSeveralCards()) {
        const QSizeF size = calibrationMarkSize(mark);
        const QRectF r(-size.width() / 2.0, -size.height() / 2.0, size.width(), size.height());
        drawMark(painter, mark, centre, epl ? eplTurn(r) : QTransform());
    }
}

} // namespace lw

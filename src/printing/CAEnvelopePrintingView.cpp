/*
 * Places one envelope per page through a painter transform and leaves the drawing itself to the
 * inherited drawRectForOneLabel(). The constructor chooses the first turn and the number of
 * envelopes; later changes of turn or alignment only store a value, which drawPage() turns into a
 * fresh transform each time. The envelope's size is read from the print copy at that moment, and
 * is empty when there is no copy.
 */
#include "CAEnvelopePrintingView.h"

#include "CADocument.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lw {

CAEnvelopePrintingView::CAEnvelopePrintingView(const QList<CADocument *> &documents,
                                               const CAPrintInfo &printInfo,
                                               std::shared_ptr<const CATemplateFormat> layout,
                                               const PersonList &persons, bool vectorPrinting,
                                               bool createDocumentMap, int printSide)
    : CADYMOPrintingView(documents, printInfo, std::move(layout), persons, vectorPrinting,
                         createDocumentMap, printSide)
{
    setEnvelopeMode(true);
    const bool portrait = printInfo.paperSize.height() >= printInfo.paperSize.width();
    const CFTCoreDoc *core =
        !documents.isEmpty() && documents.first() ? documents.first()->ftDocument() : nullptr;
    // Without a first document the envelope counts as not wide and starts unturned. An envelope of
    // 684 x 297 points on paper of 612 x 792 starts at 90.
    const bool wide = core && core->GetLabelSizeX() > core->GetLabelSizeY();
    m_rotateDegree = portrait && wide ? 90 : 0;
    // Envelopes print one per person.
    m_nCopies = isUsePrintList() ? peopleCount() : 1;
}

void CAEnvelopePrintingView::rotateClockwise(bool clockwise)
{
    // The stored turn can be negative, and % keeps the sign, so it is brought into 0 to 359 first:
    // -90 becomes 270, and a clockwise turn then gives 0.
    const int turn = ((m_rotateDegree % 360) + 360) % 360;
    setRotation((turn + (clockwise ? 90 : 270)) % 360);
}

QSizeF CAEnvelopePrintingView::envelopeSize() const
{
    const CADocument *copy = documentCopy();
    const CFTCoreDoc *core = copy ? copy->ftDocument() : nullptr;
    if (!core) {
        return {};
    }
    const double w = core->GetLabelSizeX();
    const double h = core->GetLabelSizeY();
    return {std::isfinite(w) ? w : 0.0, std::isfinite(h) ? h : 0.0};
}

// The shift acts along the turned axes. At 90 degrees (x, y) lands at (-y, x), so dy must be
// negative: centring a 297 point high envelope on 612 point paper gives dy = -454.5, and it covers
// 157.5 to 454.5 across the paper.
QTransform CAEnvelopePrintingView::envelopeTransform(int degrees, int alignment,
                                                     double paperWidth, const QSizeF &envelope)
{
    const double bw = paperWidth;
    const double w = envelope.width();
    const double h = envelope.height();
    QTransform transform;
    transform.rotate(degrees);
    // The alignment indexes the three-element arrays below, so any other value has to leave here.
    if (alignment < kAlignNear || alignment > kAlignFar) {
        return transform;
    }
    QPointF shift;
    switch (degrees) {
    case 0: {
        const double dx[] = {0.0, (bw - w) / 2.0, bw - w};
        shift = QPointF(dx[alignment], 0.0);
        break;
    }
    case 90: {
        const double dy[] = {-h, -(bw + h) / 2.0, -bw};
        shift = QPointF(0.0, dy[alignment]);
        break;
    }
    case 180: {
        const double dx[] = {-w, -(bw + w) / 2.0, -bw};
        shift = QPointF(dx[alignment], -h);
        break;
    }
    case 270: {
        const double dy[] = {0.0, (bw - h) / 2.0, bw - h};
        shift = QPointF(-w, dy[alignment]);
        break;
    }
    default:
        break;
    }
    transform.translate(shift.x(), shift.y());
    return transform;
}

int CAEnvelopePrintingView::pageCount()
{
    // Each copy is a page of its own here, so the job's copy count is held at 1 or the envelopes
    // would be multiplied twice.
    printInfo().dictionary.insert(QStringLiteral("NSPrintCopies"), 1);
    if (calibrationMode()) {
        return 1;
    }
    const int pages = std::max(0, m_nCopies);
    return m_printSide == kSideDuplex ? 2 * pages : pages;
}

void CAEnvelopePrintingView::drawPage(QPainter *painter, int page)
{
    if (!painter) {
        return;
    }
    if (previewMode()) {
        painter->fillRect(m_bounds, isReadyDocumentMap() ? QColor(Qt::white)
                                                          : QColor::fromRgbF(0.85f, 0.85f, 0.85f));
    }
    painter->save();
    // Passing true combines this with the painter's current transform instead of replacing it.
    painter->setTransform(
        envelopeTransform(m_rotateDegree, m_alignment, m_bounds.width(), envelopeSize()), true);
    drawRectForOneLabel(painter, page);
    painter->restore();
    if (previewMode()) {
        painter->save();
        painter->setPen(QColor::fromRgbF(0.3f, 0.3f, 0.3f));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(m_bounds);
        painter->restore();
    }
}

} // namespace lw

/*
 * Turns a layout's grid and a number of copies into printed pages. setupGeometry() derives the
 * pitch and bleed once, pageCount() settles the start position, and drawPage() asks pageSlot()
 * which labels and which side a page carries. For each occupied position placeLabel() finds the
 * person, draws that person's cached image and then the label's own counters on top. When
 * printing, pageCount() has to run before drawPage(), because it takes the start position from the
 * print settings. In calibration mode the same entry points give a single page of marks instead.
 */
#include "CALabelPrintingView.h"

#include "CADocument.h"
#include "CAEnvironment.h"
#include "CATemplateFormat.h"
#include "CDDDrawer.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

// Side of our calibration marks (a cross in a circle), in points.
constexpr double kCalibrationMarkSize = 36.0;

// Keeps a NaN or infinite layout number from spreading into the offsets computed from it.
double finiteOrZeroLabelPrintingView(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// Integer division rounded up, for a of zero or more: ceilDiv(12, 8) is 2 and ceilDiv(0, 8) is 0.
// A divisor below 1 gives 0.
int ceilDiv(int a, int b)
{
    return b > 0 ? (a + b - 1) / b : 0;
}

void drawCalibrationMark(QPainter *painter, const QPointF &centre)
{
    // The cross arms reach 18 points from the centre and the circle has a radius of 9, so the arms
    // stick out of it.
    const double r = kCalibrationMarkSize / 2.0;
    painter->drawEllipse(centre, r / 2.0, r / 2.0);
    painter->drawLine(QPointF(centre.x() - r, centre.y()), QPointF(centre.x() + r, centre.y()));
    painter->drawLine(QPointF(centre.x(), centre.y() - r), QPointF(centre.x(), centre.y() + r));
}

} // namespace

CALabelPrintingView::CALabelPrintingView(const QList<CADocument *> &documents,
                                         const CAPrintInfo &printInfo,
                                         std::shared_ptr<const CATemplateFormat> layout,
                                         const PersonList &persons, bool vectorPrinting,
                                         int printSide)
    : CAPrintingView(documents, persons, printInfo, vectorPrinting, printSide)
{
    // The layout must be stored before setupGeometry(), which reads it from the member.
    m_layout = std::move(layout);
    setupGeometry();
    // An empty document list still counts as one, so a print list yields at least one label per
    // person.
    const int documentCount = std::max<int>(1, int(documents.size()));
    m_nCopies = isUsePrintList() ? documentCount * peopleCount() : 1;
}

CALabelPrintingView::CALabelPrintingView(std::shared_ptr<const CATemplateFormat> layout,
                                         const CAPrintInfo &printInfo)
    : CAPrintingView(std::move(layout), printInfo)
{
    setupGeometry();
    setPrintViewMode(kModeCalibration);
}

// Reads the grid from the layout. Without a layout the columns and rows stay 0, which the page
// methods treat as a sheet without labels.
void CALabelPrintingView::setupGeometry()
{
    if (!m_layout) {
        return;
    }
    const CATemplateFormat &layout = *m_layout;
    m_cardSize = QSizeF(finiteOrZeroLabelPrintingView(layout.getWidth()), finiteOrZeroLabelPrintingView(layout.getHeight()));
    m_originX = finiteOrZeroLabelPrintingView(layout.getLeftMargin());
    m_originY = finiteOrZeroLabelPrintingView(layout.getTopMargin());
    m_hSpace = finiteOrZeroLabelPrintingView(layout.getHSpace());
    m_vSpace = finiteOrZeroLabelPrintingView(layout.getVSpace());
    // The pitch is the label plus the gap after it, so position n starts at n times the pitch.
    m_cardOffsetX = m_cardSize.width() + m_hSpace;
    m_cardOffsetY = m_cardSize.height() + m_vSpace;
    m_columns = layout.getColumns();
    m_rows = layout.getRows();
    // An image may reach at most half way into the smaller gap of a full grid, so neighbours do
    // not overlap: gaps of 10 and 6 points give a bleed of 3. With a single column or row the
    // larger gap is used, as the other may be 0 where there is no neighbour.
    if (m_columns < 1 || m_rows < 1) {
        m_bleed = 50.0;
    } else if (m_columns == 1 || m_rows == 1) {
        m_bleed = std::max(m_hSpace, m_vSpace) / 2.0;
    } else {
        m_bleed = std::min(m_hSpace, m_vSpace) / 2.0;
    }
    // A negative gap would otherwise shrink the image area below the label.
    m_bleed = std::max(0.0, m_bleed);
}

int CALabelPrintingView::labelsPerSheet() const
{
    // Callers test for this 0 before they divide by the labels per sheet.
    if (m_columns <= 0 || m_rows <= 0) {
        return 0;
    }
    return m_columns * m_rows;
}

int CALabelPrintingView::pagesPerSide() const
{
    const int n = labelsPerSheet();
    if (n <= 0) {
        return 0;
    }
    // Positions skipped before the start use up space like labels do: 8 per sheet, start 3 and 10
    // copies need 12 positions, hence 2 pages.
    const int start = std::clamp(m_nStartFrom, 1, n);
    return ceilDiv(start - 1 + std::max(0, m_nCopies), n);
}

int CALabelPrintingView::pageCount()
{
    // Copies are already laid out as labels on the grid, so the job itself must run once.
    printInfo().dictionary.insert(QStringLiteral("NSPrintCopies"), 1);
    if (calibrationMode()) {
        return 1;
    }
    if (labelsPerSheet() <= 0) {
        setError(QStringLiteral("The layout has no labels to print on (%1 columns, %2 rows).")
                     .arg(m_columns)
                     .arg(m_rows));
        return 0;
    }
    // The preview keeps the start position set on the view; a print run takes it from the job,
    // keeping the current value when the job has none. pagesPerSide() below depends on it.
    if (!previewMode()) {
        m_nStartFrom = printInfo().intValue(QStringLiteral("StartFrom"), m_nStartFrom);
    }
    const int pages = pagesPerSide();
    return m_printSide == kSideDuplex ? 2 * pages : pages;
}

// Maps a printed page to its logical page, side and labels. With 8 labels per sheet, start 3 and
// 10 copies, page 1 uses 8 positions, leaves 2 empty and begins at label 1; page 2 uses 4
// positions and begins at label 7.
CALabelPrintingView::PageSlot CALabelPrintingView::pageSlot(int printedPage) const
{
    PageSlot slot;
    const int n = labelsPerSheet();
    if (n <= 0) {
        return slot;
    }
    const int s0 = std::clamp(m_nStartFrom, 1, n) - 1;
    const int copies = std::max(0, m_nCopies);
    // At least 1 even without copies, because it is the divisor of the modulo below.
    const int p = std::max(1, ceilDiv(s0 + copies, n));
    int page = printedPage;
    // The second pass of two-pass printing counts from 1 again, so its pages are moved behind the
    // P front pages.
    if (isBackSidePrinting() && m_printSide == kSideBoth) {
        page += p;
    }
    if (m_printSide == kSideDuplex) {
        // Odd duplex pages are fronts and even ones backs. With P = 2 the printed pages 1, 2, 3, 4
        // become the logical pages 1, 3, 2, 4.
        page = (printedPage % 2 == 1) ? (printedPage - 1) / 2 + 1 : printedPage / 2 + p;
    }
    page = std::max(1, page);
    slot.page = page;
    // Printing only backs keeps page numbers 1 to P and the normal column order; mirroring is for
    // backs that must match fronts.
    if (m_printSide == kSideBack) {
        slot.back = true;
    } else if ((m_printSide == kSideBoth || m_printSide == kSideDuplex) && page > p) {
        slot.back = true;
        slot.mirrored = true;
    }
    // Folds a back page onto the sheet of its front, so both sides carry the same label numbers.
    const int q = (page - 1) % p;
    slot.positions = std::max(0, std::min(s0 + copies - n * q, n));
    slot.emptyPositions = q == 0 ? s0 : 0;
    slot.firstLabel = q == 0 ? 1 : n * q - s0 + 1;
    return slot;
}

// Gives each person a run of consecutive labels and hands the remainder to the first persons, one
// extra each. For 10 copies and 3 persons c is 3 and r is 1: labels 1 to 4 go to person 0, 5 to 7
// to person 1 and 8 to 10 to person 2.
int CALabelPrintingView::personIndexForLabel(int labelNumber) const
{
    if (!isUsePrintList()) {
        return 0;
    }
    const int people = peopleCount();
    const int copies = std::max(0, m_nCopies);
    const int c = copies / people;
    const int r = copies % people;
    if (labelNumber <= r * (c + 1)) {
        return ceilDiv(labelNumber, c + 1) - 1;
    }
    // With fewer copies than persons the first r persons have one label each; a number beyond them
    // falls to the last of these, and the division by c below is avoided.
    if (c == 0) {
        return std::max(0, r - 1);
    }
    return r + ceilDiv(labelNumber - r * (c + 1), c) - 1;
}

QRectF CALabelPrintingView::imageRectForImage(const QSizeF &imageSize) const
{
    QRectF target(QPointF(0, 0), m_cardSize);
    if (m_bleed > 0.0) {
        target = QRectF(-m_bleed, -m_bleed, m_cardSize.width() + 2.0 * m_bleed,
                        m_cardSize.height() + 2.0 * m_bleed);
    }
    const bool targetLandscape = target.width() > target.height();
    const bool imageLandscape = imageSize.width() > imageSize.height();
    // The target takes the image's orientation but keeps its top-left corner; placeLabel() does
    // the quarter turn when drawing.
    if (targetLandscape != imageLandscape) {
        target.setSize(target.size().transposed());
    }
    // Differences of up to a point count as rounding: the image fills the target exactly instead
    // of leaving a thin gap.
    if (std::abs(imageSize.width() - target.width()) <= 1.0 &&
        std::abs(imageSize.height() - target.height()) <= 1.0) {
        return target;
    }
    if (!(imageSize.width() > 0.0) || !(imageSize.height() > 0.0)) {
        return target;
    }
    const double imageRatio = imageSize.width() / imageSize.height();
    const double targetRatio = target.width() / target.height();
    // Fits the image inside the target without distortion, anchored at the top left. A 300 x 100
    // image in a 200 x 100 target becomes 200 wide and about 66.7 high.
    if (imageRatio > targetRatio) {
        return QRectF(target.topLeft(), QSizeF(target.width(), target.width() / imageRatio));
    }
    return QRectF(target.topLeft(), QSizeF(target.height() * imageRatio, target.height()));
}

double CALabelPrintingView::calibrationScaleFactor() const
{
    const PropertyList entry = calibrationSettings();
    if (entry.isNull() || m_rows <= 2 || !entry.value(kCalibrationScaleEnabled).toBool()) {
        return 1.0;
    }
    // Both stored numbers are millimetres; the pitch and the label height are points.
    const double measured = (calibrationNumber(entry, kCalibrationScale) -
                             calibrationNumber(entry, kCalibrationVertical)) *
                            kPointsPerMillimetre;
    // This is the distance between the two vertical calibration marks, from the bottom of the
    // first row to the top of the last. Ten rows of 72 points without gaps give 576, and a
    // measured difference of 5.76 points then gives a factor of 0.99.
    const double span = (m_rows - 1) * m_cardOffsetY - m_cardSize.height();
    if (!(span > 0.0)) {
        return 1.0;
    }
    // A factor of zero or less, or one that is not finite, is dropped, since rectForPage() divides
    // by it.
    const double f = 1.0 - measured / span;
    return (f > 0.0 && std::isfinite(f)) ? f : 1.0;
}

QRectF CALabelPrintingView::rectForPage(int page)
{
    // Starts from m_printRect on each call so that the factor does not build up: 792 points at
    // 0.99 give 800 every time.
    QRectF bounds = m_printRect;
    bounds.setHeight(m_printRect.height() / calibrationScaleFactor());
    m_bounds = bounds;
    return m_bounds;
}

QPointF CALabelPrintingView::locationOfPrintRect(const QRectF &) const
{
    const PropertyList entry = calibrationSettings();
    if (entry.isNull()) {
        return {0.0, 0.0};
    }
    QPointF offset;
    // An axis is shifted only if it has more than one column or row, the same condition under
    // which its calibration mark is printed.
    if (m_columns > 1) {
        offset.setX(calibrationNumber(entry, kCalibrationHorizontal) * kPointsPerMillimetre);
    }
    if (m_rows > 1) {
        offset.setY(calibrationNumber(entry, kCalibrationVertical) * kPointsPerMillimetre);
    }
    return offset;
}

void CALabelPrintingView::drawPage(QPainter *painter, int page)
{
    if (!painter) {
        return;
    }
    if (calibrationMode()) {
        drawCalibrationForLayout(painter);
        return;
    }
    const PageSlot slot = pageSlot(page);
    m_nCurPage = slot.page;
    painter->save();
    if (previewMode()) {
        painter->fillRect(m_bounds, isReadyDocumentMap() ? QColor(Qt::white)
                                                          : QColor::fromRgbF(0.85f, 0.85f, 0.85f));
    }
    // From here on the origin is the corner of the first label, no longer the paper's.
    painter->translate(m_originX, m_originY);
    const int count = slot.positions;
    if (count > 0) {
        // The used area ends at the last label's edge, so the trailing gap is taken off: 2 labels
        // at a pitch of 110 with a gap of 10 span 210. Positions left empty at the start count as
        // used.
        const double usedWidth = std::min(count, m_columns) * m_cardOffsetX - m_hSpace;
        const double usedHeight = std::min(ceilDiv(count, m_columns), m_rows) * m_cardOffsetY -
                                  m_vSpace;
        const bool cutMarks = previewMode()
                                  ? m_drawCutMarkers
                                  : printInfo().boolValue(QStringLiteral("CutLines"));
        const bool dotMarks = previewMode()
                                  ? m_drawDotMarkers
                                  : printInfo().boolValue(QStringLiteral("DottedMark"));
        int labelNumber = slot.firstLabel;
        for (int j = 0; j < count; ++j) {
            const int column = j % m_columns;
            const int row = j / m_columns;
            // Backs swap left and right so that each lies behind its front once the sheet is
            // turned over: of 3 columns, column 0 is drawn in column 2. Rows stay as they are.
            const int shownColumn = slot.mirrored ? m_columns - 1 - column : column;
            const QPointF at(shownColumn * m_cardOffsetX, row * m_cardOffsetY);
            // Empty start positions consume no label number but still get their marks below.
            if (isReadyDocumentMap() && j >= slot.emptyPositions) {
                painter->save();
                painter->translate(at);
                placeLabel(painter, slot, labelNumber);
                painter->restore();
                ++labelNumber;
            }
            if (!slot.mirrored && (cutMarks || dotMarks)) {
                painter->save();
                painter->translate(at);
                drawMarks(painter, j, count, usedWidth, usedHeight, cutMarks, dotMarks);
                painter->restore();
            }
        }
    }
    if (previewMode() && m_layout) {
        // Label outlines and fold lines, for every position of the sheet.
        QPen outline(Qt::black);
        outline.setWidthF(0.5);
        QPen fold(QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.5f));
        fold.setWidthF(1.0);
        fold.setDashPattern({8.0, 5.0});
        fold.setDashOffset(4.0);
        const CDDBezierPath surface =
            m_layout->documentSurfacePathForRect(QRectF(QPointF(0, 0), m_cardSize));
        const FoldLineList foldLines = m_layout->getFoldLines();
        for (int j = 0; j < labelsPerSheet(); ++j) {
            painter->save();
            painter->translate((j % m_columns) * m_cardOffsetX, (j / m_columns) * m_cardOffsetY);
            painter->setPen(outline);
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(surface.qpath());
            painter->setPen(fold);
            for (const auto &line : foldLines) {
                painter->drawLine(QPointF(line.x1 + 0.5, line.y1 + 0.5),
                                  QPointF(line.x2 + 0.5, line.y2 + 0.5));
            }
            painter->restore();
        }
    }
    // Back to the paper's origin, so that the frame below follows the page and not the grid.
    painter->restore();
    if (previewMode()) {
        painter->save();
        painter->setPen(QColor::fromRgbF(0.3f, 0.3f, 0.3f));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(m_bounds);
        painter->restore();
    }
}

// Draws one label with the painter's origin at its top-left corner. The image comes from the
// document map by person and side, so a person's labels share it; only the counter part depends on
// the label number.
void CALabelPrintingView::placeLabel(QPainter *painter, const PageSlot &slot, int labelNumber)
{
    CADocument *copy = documentCopy();
    if (!copy || !copy->ftDocument()) {
        return;
    }
    const CFTCoreDoc *core = copy->ftDocument();
    const int side = slot.back ? 1 : 0;
    if (side >= int(core->getSidesCount(false)) || core->isEmpty(side)) {
        return; // nothing on that side: the label stays blank
    }
    const int personIndex = personIndexForLabel(labelNumber);
    const DocumentMapEntry *entry = getDocumentDictionary(personIndex, side);
    if (!entry || !entry->image(side)) {
        // Never stand in another person's label for this one.
        setError(QStringLiteral("Label %1 could not be rendered.").arg(labelNumber));
        return;
    }
    const CAImageEx &image = *entry->image(side);
    const QRectF rect = imageRectForImage(image.size());
    const double pageWidth = core->getDocumentSizeX(side, false);
    const double pageHeight = core->getDocumentSizeY(side, false);
    const bool pageTall = pageHeight > pageWidth;
    const bool labelTall = m_cardSize.height() > m_cardSize.width();
    // Page and label of different orientation need a turn; a square one counts as not tall.
    const bool quarterTurn = pageTall != labelTall;

    drawLabelImage(painter, image, rect, quarterTurn);

    // Counters and data-file values of this label, drawn live over the cached image.
    if (!core->hasIteratedObjects()) {
        return;
    }
    painter->save();
    if (quarterTurn) {
        // `rect` has the unturned image's size, so width and height change places for the clip on
        // paper.
        painter->setClipRect(QRectF(rect.x(), rect.y(), rect.height(), rect.width()),
                             Qt::IntersectClip);
        // Turning by 90 degrees sends (x, y) to (-y, x), and the shift by the page height brings
        // that back onto the label: on a 252 x 72 page the corner (0, 0) lands at (72, 0) and
        // (252, 72) at (0, 252).
        painter->translate(pageHeight, 0.0);
        painter->rotate(90.0);
    } else {
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    const std::unique_ptr<CDDDrawer> drawer = makeCounterDrawer(painter);
    // The labels share one print copy, so its objects are reset and cleared before this label's
    // number is set, and cleared again after drawing so that nothing carries over to the next
    // label.
    copy->resetObjects();
    copy->clearObjects();
    copy->setValueObjects(labelNumber);
    core->DrawCounterComponents(side, drawer.get());
    copy->clearObjects();
    painter->restore();
}

// Works per row and per column: the position in the first column draws for its whole row, the one
// in the first row for its whole column. The other positions draw nothing, so lines are not laid
// over each other.
void CALabelPrintingView::drawMarks(QPainter *painter, int j, int count, double usedWidth,
                                    double usedHeight, bool cutMarks, bool dotMarks) const
{
    const double w = m_cardSize.width();
    const double h = m_cardSize.height();
    const double m = kCutMarkGap;
    const double t = kCutMarkLength;
    const bool firstColumn = j % m_columns == 0;
    const bool firstRow = j < m_columns;
    // True when no full row follows this position: with 3 columns and 7 positions, j = 6 has 1
    // left and is in the last row, while j = 3 has 4 left and is not.
    const bool lastRow = m_columns >= count - j;
    const bool lastColumn = j == m_columns - 1;
    if (cutMarks) {
        QPen pen(Qt::black);
        pen.setWidthF(0.5);
        pen.setCapStyle(Qt::FlatCap);
        painter->setPen(pen);
        if (firstColumn) {
            for (const double y : {0.0, h}) {
                // When rows touch, a label's bottom edge is the next row's top edge, so it is
                // marked only in the last row. Columns follow the same idea below.
                if (y == 0.0 || m_vSpace > 0.5 || lastRow) {
                    painter->drawLine(QPointF(-(m + t), y), QPointF(-m, y));
                    painter->drawLine(QPointF(usedWidth + m, y), QPointF(usedWidth + m + t, y));
                }
            }
        }
        if (firstRow) {
            for (const double x : {0.0, w}) {
                if (x == 0.0 || m_hSpace > 0.5 || lastColumn) {
                    painter->drawLine(QPointF(x, -(m + t)), QPointF(x, -m));
                    painter->drawLine(QPointF(x, usedHeight + m), QPointF(x, usedHeight + m + t));
                }
            }
        }
    }
    if (dotMarks) {
        QPen pen(Qt::black);
        const double width = 0.25;
        pen.setWidthF(width);
        pen.setCapStyle(Qt::FlatCap);
        // Qt counts dashes in pen widths: 1 point on, 5 off.
        pen.setDashPattern({1.0 / width, 5.0 / width});
        pen.setDashOffset(0.0);
        painter->setPen(pen);
        if (firstColumn) {
            painter->drawLine(QPointF(0.0, 0.0), QPointF(usedWidth, 0.0));
            if (m_vSpace > 0.5 || lastRow) {
                painter->drawLine(QPointF(0.0, h), QPointF(usedWidth, h));
            }
        }
        if (firstRow) {
            painter->drawLine(QPointF(0.0, 0.0), QPointF(0.0, usedHeight));
            if (m_hSpace > 0.25 || lastColumn) {
                painter->drawLine(QPointF(w, 0.0), QPointF(w, usedHeight));
            }
        }
    }
}

void CALabelPrintingView::drawCalibrationForLayout(QPainter *painter) const
{
    if (!painter || !m_layout) {
        return;
    }
    const double w = m_cardSize.width();
    const double h = m_cardSize.height();
    const double size = kCalibrationMarkSize;
    QPen pen(Qt::black);
    pen.setWidthF(0.5);
    painter->save();
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // This mark sits on the right edge of the first label and shows the horizontal offset; the
    // next one sits on the bottom edge of the first row and shows the vertical offset.
    if (m_columns > 1) {
        drawCalibrationMark(painter,
                            QPointF(m_originX + w, m_originY + h / 2.0 - size / 2.0 + 20.0));
    }
    if (m_rows > 1) {
        drawCalibrationMark(painter, QPointF(m_originX + w / 2.0 + size / 2.0, m_originY + h));
    }
    // Lies on the top edge of the last row. calibrationScaleFactor() needs this second vertical
    // reading and likewise ignores layouts with fewer than 3 rows.
    if (m_rows >= 3) {
        drawCalibrationMark(painter, QPointF(m_originX + (m_columns - 1) * m_cardOffsetX +
                                                 w / 2.0 - size / 2.0,
                                             m_originY + (m_rows - 1) * m_cardOffsetY));
    }
    painter->restore();
}

} // namespace lw

/*
 * Draws label-printer pages for printing and preview, with one label to a page or a grid of them
 * when the layout has columns or rows. The constructor settles sizes, calibration offsets and the
 * number of copies, from which pageCount works out the pages. For each page the slot functions
 * turn the page number into a side and label numbers, and personIndexForLabel turns a label number
 * into a person. That person's image comes from the document map, which must be ready before
 * labels appear, and drawLabel puts it down with the counters on top. In calibration mode a test
 * pattern takes the place of the labels.
 */
#include "CADYMOPrintingView.h"

#include "CADocument.h"
#include "CAEnvironment.h"
#include "CATemplateFormat.h"
#include "CDDDrawer.h"
#include "CFTADocument.h"
#include "ImageRegistry.h"
#include "Paths.h"

#include <QPainter>
#include <QPainterPath>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

// Points in a millimetre: calibration is stored in millimetres and drawing is in points, so 2 mm
// become about 5.67.
constexpr double kMillimetre = 72.0 / 25.4;

const QString kCalibrationHorizontal = QStringLiteral("FTCalibrationHorizontal");
const QString kCalibrationVertical = QStringLiteral("FTCalibrationVertical");
const QString kCalibrationScale = QStringLiteral("FTCalibrationScale");
const QString kCalibrationScaleEnabled = QStringLiteral("FTCalibrationScaleEnabled");
const QString kZebra = QStringLiteral("Zebra");

// A NaN or infinite measure counts as 0, so that it cannot spread through the painter's transform
// and the sums of the page geometry.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// Rounds up: 7 labels at 3 to a page need (7 + 2) / 3 = 3 pages. A divisor or count of zero or
// less gives 0, which also keeps the division defined.
int ceilDivCADYMOPrintingView(int a, int b)
{
    return b > 0 && a > 0 ? (a + b - 1) / b : 0;
}

// Draws `image` into `rect`, a quarter turn clockwise when `turned` (it then covers the
// transposed area at the same top-left corner).
void drawImageTurned(QPainter *painter, const CAImageEx &image, const QRectF &rect, bool turned)
{
    painter->save();
    if (turned) {
        // After the turn a local point (u, v) lands at (x + height - v, y + u). A 100 x 40
        // rectangle at the origin thus covers 40 x 100 from the same corner; without the shift it
        // would lie to the left of it.
        painter->translate(rect.x() + rect.height(), rect.y());
        painter->rotate(90.0);
        const QRectF local(0.0, 0.0, rect.width(), rect.height());
        painter->setClipRect(local, Qt::IntersectClip);
        image.drawInRect(painter, local);
    } else {
        painter->setClipRect(rect, Qt::IntersectClip);
        image.drawInRect(painter, rect);
    }
    painter->restore();
}

} // namespace

CADYMOPrintingView::CADYMOPrintingView(const QList<CADocument *> &documents,
                                       const CAPrintInfo &printInfo,
                                       std::shared_ptr<const CATemplateFormat> layout,
                                       const PersonList &persons, bool vectorPrinting,
                                       bool createDocumentMap, int printSide)
    : CAPrintingView(documents, persons, printInfo, vectorPrinting, printSide)
{
    m_layout = std::move(layout);
    if (m_layout) {
        m_cardSize = QSizeF(finiteOrZero(m_layout->getWidth()),
                            finiteOrZero(m_layout->getHeight()));
    }
    const CFTCoreDoc *core =
        !documents.isEmpty() && documents.first() ? documents.first()->ftDocument() : nullptr;
    if (core) {
        QSizeF size(finiteOrZero(core->GetLabelSizeX()), finiteOrZero(core->GetLabelSizeY()));
        const QString manufacturer = core->mManufacturer.getData();
        // At least a point each way (a size as large as a double can hold included).
        const bool pageKnown = core->mPageWidth >= 1.0 && core->mPageHeight >= 1.0;
        // Two manufacturers need both columns and rows above zero before the page size is used;
        // for the others one non-zero count is enough. With 0 columns and 1 row, the first two
        // keep the label size and the rest take the page size.
        const bool usePage =
            (manufacturer == QStringLiteral("Seiko") || manufacturer == QStringLiteral("Brother"))
                ? pageKnown && core->mColumns > 0 && core->mRows > 0
                : pageKnown && (core->mColumns != 0 || core->mRows != 0);
        if (usePage) {
            size = QSizeF(core->mPageWidth, core->mPageHeight);
        }
        // applyPrintOrientation turns the print about this rectangle, so its size decides where a
        // rotated label lands.
        m_imageRect = QRectF(QPointF(0, 0), size);
    }
    const PropertyList entry = CAEnvironment::getCalibrationSettingsForPrinter(
        printInfo.printerName);
    if (entry.isDictionary()) {
        // These offsets are for drawRectForOneLabel; a grid page gets its own from
        // locationOfPrintRect.
        m_calibrationX = calibrationNumber(entry, kCalibrationHorizontal) * kMillimetre;
        m_calibrationY = calibrationNumber(entry, kCalibrationVertical) * kMillimetre;
    }
    if (isUsePrintList()) {
        // A grid prints each person once per document: 3 people and 2 documents make 6 labels,
        // which personIndexForLabel deals out as two in a row per person. Without a grid it is one
        // label per person.
        m_nCopies = hasGrid() ? peopleCount() * std::max<int>(1, int(documents.size()))
                              : peopleCount();
    } else {
        m_nCopies = 1;
    }
    if (createDocumentMap) {
        updateDocumentMap();
    }
}

CADYMOPrintingView::CADYMOPrintingView(std::shared_ptr<const CATemplateFormat> layout,
                                       const CAPrintInfo &printInfo)
    : CAPrintingView(std::move(layout), printInfo)
{
    // The base constructor has taken the layout over by now, so m_layout is read and not the
    // moved-from parameter.
    if (m_layout) {
        m_cardSize = QSizeF(finiteOrZero(m_layout->getWidth()),
                            finiteOrZero(m_layout->getHeight()));
    }
    setPrintViewMode(kModeCalibration);
}

bool CADYMOPrintingView::hasGrid() const
{
    // The test is for non-zero, not for positive: 0 columns with 3 rows still counts as a grid,
    // and pageCount then reports the layout as unprintable.
    return m_layout && (m_layout->getColumns() != 0 || m_layout->getRows() != 0);
}

// Geometry --------------------------------------------------------------------------------------

QTransform CADYMOPrintingView::quarterTurnCorrection(double degrees, const QRectF &rect)
{
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    QTransform turn;
    // Converting NaN or infinity to int is undefined, so such an angle returns the identity before
    // the switch.
    if (!std::isfinite(degrees)) {
        return turn;
    }
    // The angle is truncated, so 90.7 is handled as 90; angles other than the three quarter turns,
    // -90 among them, leave the print as it is.
    switch (int(degrees)) {
    case 90:
        turn.rotate(90.0);
        turn.translate(0.0, -(w + 2.0 * x + h) / 2.0);
        break;
    case 180:
        turn.rotate(180.0);
        // The translation acts on a point before the rotation does, so (px, py) goes to (2x + w -
        // px, 2y + h - py) and the rectangle is mapped onto itself.
        turn.translate(-(w + 2.0 * x), -(h + 2.0 * y));
        break;
    case 270:
        turn.rotate(270.0);
        // Sends (px, py) to (py, 2y + h - px), so a drawing h wide and w high fills the rectangle
        // when x and y are 0.
        turn.translate(-(2.0 * y + h), 0.0);
        break;
    default:
        break;
    }
    return turn;
}

// Front pages are numbered 1 to n and back pages n + 1 to 2n, whatever the order they print in.
// With 3 copies printed duplex, pages 1, 2, 3, 4 become 1, 4, 2, 5: front and back of label 1,
// then of label 2. In a separate back pass page 1 is shifted to 4, which is the back of label 1.
CADYMOPrintingView::LabelSlot CADYMOPrintingView::oneLabelSlot(int printedPage, int copies,
                                                               int printSide, bool backSidePass)
{
    const int n = std::max(1, copies);
    int p = printedPage + (backSidePass ? n : 0);
    p = std::max(1, p);
    if (printSide == kSideDuplex) {
        p = (p % 2 == 1) ? (p - 1) / 2 + 1 : n + p / 2;
    }
    LabelSlot slot;
    slot.back = ((printSide == kSideBoth || printSide == kSideDuplex) && p > n) ||
                printSide == kSideBack;
    slot.labelNumber = (p - 1) % n + 1;
    return slot;
}

// Label numbers run on from page to page. With 8 copies at 6 to a page, page 1 starts at label 1
// with 6 labels, page 2 at label 7 with 2, and a later page has a count of 0. In duplex, pages 3
// and 4 are the two sides of sheet 2 and carry the same labels. Unlike in oneLabelSlot, a back
// pass keeps the page number and changes just the side.
CADYMOPrintingView::GridSlot CADYMOPrintingView::gridSlot(int printedPage, int copies,
                                                          int perPage, int printSide,
                                                          bool backSidePass)
{
    GridSlot slot;
    if (perPage <= 0) {
        return slot;
    }
    int page = std::max(1, printedPage);
    if (printSide == kSideDuplex) {
        slot.back = page % 2 == 0;
        page = slot.back ? page / 2 : (page - 1) / 2 + 1;
    } else {
        slot.back = printSide == kSideBack || (printSide == kSideBoth && backSidePass);
    }
    const int before = (page - 1) * perPage;
    slot.firstLabel = before + 1;
    slot.count = std::clamp(std::max(0, copies) - before, 0, perPage);
    return slot;
}

// Deals the labels out in runs, the first r people getting one more than the others. For 7 copies
// and 3 people q is 2 and r is 1: labels 1 to 3 go to person 0, 4 and 5 to person 1, 6 and 7 to
// person 2. The index counts from 0 while label numbers count from 1.
int CADYMOPrintingView::personIndexForLabel(int labelNumber, int copies, int people)
{
    if (people <= 1 || copies <= 0 || labelNumber <= 0) {
        return 0;
    }
    const int q = copies / people;
    const int r = copies % people;
    if (labelNumber <= r * (q + 1)) {
        return ceilDivCADYMOPrintingView(labelNumber, q + 1) - 1;
    }
    // With fewer copies than people, labels 1 to r were answered above, so a number past the
    // copies falls to the last person served.
    if (q == 0) {
        return std::max(0, r - 1);
    }
    return std::min(people - 1, r + ceilDivCADYMOPrintingView(labelNumber - r * (q + 1), q) - 1);
}

// Fits the image into the label grown by the bleed on all sides, keeping its proportions, with the
// corner at minus the bleed. A 200 x 100 label with a bleed of 9 gives a box of 218 x 118.
QRectF CADYMOPrintingView::imageRectForImage(const QSizeF &imageSize, const QSizeF &labelSize,
                                             double bleed)
{
    const double m = std::isfinite(bleed) && bleed > 0.0 ? bleed : 0.0;
    double w = labelSize.width() + 2.0 * m;
    double h = labelSize.height() + 2.0 * m;
    const double iw = imageSize.width();
    const double ih = imageSize.height();
    // The box takes the image's orientation, so an upright image on a wide label is measured
    // against an upright box; drawLabel does the turning.
    if ((w > h && !(iw > ih)) || (h > w && !(ih > iw))) {
        std::swap(w, h);
    }
    // Written as negated comparisons so that NaN is caught too, before the divisions below.
    if (!(iw > 0.0) || !(ih > 0.0) || !(w > 0.0) || !(h > 0.0)) {
        return QRectF(-m, -m, w, h);
    }
    // An image wider in proportion than the box is limited by the width, any other by the height:
    // 300 x 200 in a 200 x 100 box becomes 150 x 100.
    if (iw / ih > w / h) {
        return QRectF(-m, -m, w, ih / iw * w);
    }
    return QRectF(-m, -m, iw / ih * h, h);
}

double CADYMOPrintingView::calibrationScaleFactor(const PropertyList &calibration, int rows,
                                                  double labelHeight, double vSpace)
{
    if (!calibration.isDictionary() || rows <= 2 ||
        !calibration.value(kCalibrationScaleEnabled).toBool()) {
        return 1.0;
    }
    // With 5 rows, labels 70 high and a gap of 2, the span is 4 * 72 - 70 = 218 points. Readings
    // of 3 mm for the scale and 1 mm for the vertical offset differ by 2 mm, or 5.67 points, so
    // the factor is about 0.974.
    const double span = (rows - 1) * (labelHeight + vSpace) - labelHeight;
    if (!(span > 0.0) || !std::isfinite(span)) {
        return 1.0;
    }
    // Both stored numbers are millimetres; the span is in points.
    const double measured = (calibrationNumber(calibration, kCalibrationScale) -
                             calibrationNumber(calibration, kCalibrationVertical)) *
                            kMillimetre;
    const double f = 1.0 - measured / span;
    // rectForPage divides by this factor, so zero, negative and non-finite results fall back to 1.
    return (f > 0.0 && std::isfinite(f)) ? f : 1.0;
}

// Page hooks ------------------------------------------------------------------------------------

int CADYMOPrintingView::pageCount()
{
    // Copies are counted as pages of their own below, so the print info asks for one of each page.
    printInfo().dictionary.insert(QStringLiteral("NSPrintCopies"), 1);
    if (calibrationMode()) {
        return 1;
    }
    const int copies = std::max(0, m_nCopies);
    int pages = copies;
    if (hasGrid()) {
        const int columns = m_layout->getColumns();
        const int rows = m_layout->getRows();
        if (columns <= 0 || rows <= 0) {
            setError(QStringLiteral("The roll layout has no labels to print on "
                                    "(%1 columns, %2 rows).")
                         .arg(columns)
                         .arg(rows));
            return 0;
        }
        pages = ceilDivCADYMOPrintingView(copies, columns * rows);
    }
    // Two pages per sheet, odd for the front and even for the back, is the numbering that
    // oneLabelSlot and gridSlot undo.
    return m_printSide == kSideDuplex ? 2 * pages : pages;
}

PropertyList CADYMOPrintingView::calibration() const
{
    // The calibration page is printed without the stored correction, since the user reads new
    // offsets from it.
    if (calibrationMode()) {
        return {};
    }
    const PropertyList entry =
        CAEnvironment::getCalibrationSettingsForPrinter(printInfo().printerName);
    return entry.isDictionary() ? entry : PropertyList();
}

QRectF CADYMOPrintingView::rectForPage(int)
{
    // Always from the paper: a stretch stored back into the bounds must not compound per page.
    QRectF bounds = m_printRect;
    if (m_layout && !calibrationMode()) {
        const double f =
            calibrationScaleFactor(calibration(), m_layout->getRows(), m_cardSize.height(),
                                   finiteOrZero(m_layout->getVSpace()));
        // A factor below 1 lengthens the page: 792 points at 0.974 become about 813.
        bounds.setHeight(m_printRect.height() / f);
    }
    m_bounds = bounds;
    return m_bounds;
}

QPointF CADYMOPrintingView::locationOfPrintRect(const QRectF &rect) const
{
    QPointF location = CAPrintingView::locationOfPrintRect(rect);
    if (!m_layout || (m_layout->getColumns() <= 0 && m_layout->getRows() <= 0)) {
        return location;
    }
    const PropertyList entry = calibration();
    if (entry.isNull()) {
        return location;
    }
    // An axis with a single label gets no offset here, so a roll with 1 column and 4 rows is
    // shifted vertically but not sideways.
    if (m_layout->getColumns() > 1) {
        location.rx() += calibrationNumber(entry, kCalibrationHorizontal) * kMillimetre;
    }
    if (m_layout->getRows() > 1) {
        location.ry() += calibrationNumber(entry, kCalibrationVertical) * kMillimetre;
    }
    return location;
}

bool CADYMOPrintingView::isZebraRotateImage() const
{
    const QString printer = printInfo().printerName;
    if (printer.isEmpty()) {
        return false;
    }
    // The answer is kept together with the printer name it belongs to, so the installed printers
    // are listed again only when the name changes.
    if (m_zebraRotate && m_zebraRotate->first == printer) {
        return m_zebraRotate->second;
    }
    bool rotate = false;
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
        const QString type = info.makeAndModel();
        if (type.contains(QStringLiteral("EPL"), Qt::CaseInsensitive) &&
            type.contains(kZebra, Qt::CaseInsensitive)) {
            rotate = info.printerName() == printer;
            break;
        }
    }
    m_zebraRotate = std::make_pair(printer, rotate);
    return rotate;
}

double CADYMOPrintingView::layoutLeft() const
{
    if (!m_layout) {
        return 0.0;
    }
    // This test has to come before the manufacturer's, whose 0 would otherwise hide the -1.
    // drawRectForOneLabel follows the same order with the document's own margin.
    if (!previewMode() && isZebraRotateImage()) {
        return -1.0;
    }
    if (m_layout->Manufacturer() == kZebra) {
        return 0.0;
    }
    return finiteOrZero(m_layout->getLeftMargin());
}

void CADYMOPrintingView::applyPrintOrientation(QPainter *painter) const
{
    if (viewMode() != kModePrinting) {
        return;
    }
    const CADocument *copy = documentCopy();
    const CFTADocument *app = copy ? copy->appDocument() : nullptr;
    if (app && app->mPrintRotation != 0.0) {
        painter->setTransform(quarterTurnCorrection(app->mPrintRotation, m_imageRect), true);
    }
    // Combined after the document's rotation, this turn acts on the label's coordinates first.
    // Both remain on the painter, so the callers save and restore it around this call.
    if (isZebraRotateImage()) {
        painter->setTransform(eplTurn(m_imageRect), true);
    }
}

void CADYMOPrintingView::drawPage(QPainter *painter, int page)
{
    if (!painter) {
        return;
    }
    if (hasGrid()) {
        drawRectForSeveralLabel(painter, page);
    } else {
        drawRectForOneLabel(painter, page);
    }
}

void CADYMOPrintingView::drawLabel(QPainter *painter, CADocument &document,
                                   const CAImageEx *image, int side, int labelNumber) const
{
    const CFTCoreDoc *core = document.ftDocument();
    if (!core) {
        return;
    }
    const double pageWidth = core->getDocumentSizeX(side, false);
    const double pageHeight = core->getDocumentSizeY(side, false);
    // A 300 x 100 page on a layout 100 wide and 300 high is turned. Without a layout there is
    // nothing to compare with, and the label stays as it is.
    const bool turned = m_layout && (pageHeight > pageWidth) !=
                                        (m_layout->getHeight() > m_layout->getWidth());
    if (image) {
        const QSizeF label(finiteOrZero(core->GetLabelSizeX()),
                           finiteOrZero(core->GetLabelSizeY()));
        const QRectF rect = imageRectForImage(image->size(), label, bleedForDocument(document));
        drawImageTurned(painter, *image, rect, turned);
    }
    // Counters and data-file values of this label, drawn live over the cached image.
    painter->save();
    if (turned) {
        // The same turn as in drawImageTurned, with (px, py) going to (pageHeight - py, px), so
        // that the counters meet their places in the image.
        painter->translate(pageHeight, 0.0);
        painter->rotate(90.0);
    }
    const std::unique_ptr<CDDDrawer> drawer = makeCounterDrawer(painter);
    // The document copy is shared by the labels of a page, so this label's values are set just
    // before drawing and cleared after it.
    document.resetObjects();
    document.clearObjects();
    document.setValueObjects(labelNumber);
    core->DrawCounterComponents(side, drawer.get());
    document.clearObjects();
    painter->restore();
}

void CADYMOPrintingView::drawRectForSeveralLabel(QPainter *painter, int page)
{
    if (previewMode() && !m_envelopeMode) {
        painter->fillRect(m_bounds, isReadyDocumentMap() ? QColor(Qt::white)
                                                          : QColor::fromRgbF(0.85f, 0.85f, 0.85f));
    }
    if (calibrationMode()) {
        drawCalibrationForLayoutForSeveralCards(painter);
        return;
    }
    const int columns = m_layout->getColumns();
    const int rows = m_layout->getRows();
    if (columns <= 0 || rows <= 0) {
        return; // pageCount() reported it
    }
    const double stepX = m_cardSize.width() + finiteOrZero(m_layout->getHSpace());
    const double stepY = m_cardSize.height() + finiteOrZero(m_layout->getVSpace());
    painter->save();
    // Set before the margins, so that margins and labels are turned together.
    applyPrintOrientation(painter);
    painter->translate(layoutLeft(), finiteOrZero(m_layout->getTopMargin()));
    m_nCurPage = page;
    const GridSlot slot =
        gridSlot(page, m_nCopies, columns * rows, m_printSide, isBackSidePrinting());
    const int side = slot.back ? 1 : 0;
    CADocument *copy = documentCopy();
    const CFTCoreDoc *core = copy ? copy->ftDocument() : nullptr;
    const bool sideExists = core && side < int(core->getSidesCount(false)) && !core->isEmpty(side);
    if (isReadyDocumentMap() && sideExists) {
        int labelNumber = slot.firstLabel;
        for (int j = 0; j < slot.count; ++j, ++labelNumber) {
            const int person =
                isUsePrintList() ? personIndexForLabel(labelNumber, m_nCopies, peopleCount()) : 0;
            const DocumentMapEntry *entry = getDocumentDictionary(person, side);
            if (!entry || !entry->image(side)) {
                // Never stand another person's label in for this one.
                setError(QStringLiteral("Label %1 could not be rendered.").arg(labelNumber));
                // Leaves the loop before the inner save(), so saves and restores stay balanced.
                break;
            }
            painter->save();
            // Cells fill row by row: with 3 columns, j = 4 is the second cell of the second row.
            painter->translate((j % columns) * stepX, (j / columns) * stepY);
            drawLabel(painter, *copy, &*entry->image(side), side, labelNumber);
            painter->restore();
        }
    }
    if (previewMode()) {
        // Runs over all cells and not just slot.count, so the empty places of a last page are
        // outlined as well.
        for (int j = 0; j < columns * rows; ++j) {
            painter->save();
            painter->translate((j % columns) * stepX, (j / columns) * stepY);
            drawPreviewDecorations(painter, false, false);
            painter->restore();
        }
    }
    painter->restore();
    // Drawn after the restore, so the margins do not shift the page's border.
    if (previewMode()) {
        painter->save();
        painter->setPen(QColor::fromRgbF(0.3f, 0.3f, 0.3f));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(m_bounds);
        painter->restore();
    }
}

void CADYMOPrintingView::drawRectForOneLabel(QPainter *painter, int page)
{
    if (previewMode() && !m_envelopeMode) {
        painter->fillRect(m_bounds, isReadyDocumentMap() ? QColor(Qt::white)
                                                          : QColor::fromRgbF(0.85f, 0.85f, 0.85f));
    }
    if (calibrationMode()) {
        drawCalibrationForLayout(painter);
        return;
    }
    CADocument *copy = documentCopy();
    const CFTCoreDoc *core = copy ? copy->ftDocument() : nullptr;
    painter->save();
    applyPrintOrientation(painter);
    if (isReadyDocumentMap() && core) {
        // This inner save keeps the margins and the calibration offset to the label; the preview's
        // outline below is placed by the layout's margins instead.
        painter->save();
        if (!m_envelopeMode) {
            double left = finiteOrZero(core->mLeftMargin);
            if (!previewMode() && isZebraRotateImage()) {
                left = -1.0;
            } else if (core->mManufacturer.getData() == kZebra) {
                left = 0.0;
            }
            painter->translate(left, finiteOrZero(core->mTopMargin));
        }
        const int copies = std::max(1, m_nCopies);
        const LabelSlot slot = oneLabelSlot(page, copies, m_printSide, isBackSidePrinting());
        // Shifted as in oneLabelSlot: with 3 copies, page 1 of a back pass is page 4.
        m_nCurPage = std::max(1, page + (isBackSidePrinting() ? copies : 0));
        const int side = slot.back ? 1 : 0;
        if (side < int(core->getSidesCount(false)) && !core->isEmpty(side)) {
            const int person = isUsePrintList()
                                   ? personIndexForLabel(slot.labelNumber, copies, peopleCount())
                                   : 0;
            const DocumentMapEntry *entry = getDocumentDictionary(person, side);
            if (!entry || !entry->image(side)) {
                setError(QStringLiteral("Label %1 could not be rendered.").arg(slot.labelNumber));
            } else {
                // The preview shows the label without the printer's correction. As the orientation
                // is already set, the offset runs along the axes of the turned label.
                if (viewMode() == kModePrinting &&
                    (m_calibrationX != 0.0 || m_calibrationY != 0.0)) {
                    painter->translate(m_calibrationX, m_calibrationY);
                }
                drawLabel(painter, *copy, &*entry->image(side), side, slot.labelNumber);
            }
        }
        painter->restore();
    }
    if (previewMode()) {
        if (!m_envelopeMode) {
            painter->translate(layoutLeft(),
                               m_layout ? finiteOrZero(m_layout->getTopMargin()) : 0.0);
        }
        drawPreviewDecorations(painter, !m_layout, true);
    }
    painter->restore();
}

void CADYMOPrintingView::drawPreviewDecorations(QPainter *painter, bool outlineOnly,
                                                bool oneLabel) const
{
    const QRectF label(QPointF(0, 0), m_cardSize);
    QPen outline(QColor::fromRgbF(0.3f, 0.3f, 0.3f));
    if (!oneLabel) {
        outline.setWidthF(0.5);
    }
    CDDBezierPath surface;
    // A single label takes its outline from the document, a grid cell from the layout; with
    // neither, the path stays empty and draws nothing.
    if (oneLabel && documentCopy()) {
        surface = documentCopy()->documentSurfacePathForRect(label);
    } else if (m_layout) {
        surface = m_layout->documentSurfacePathForRect(label);
    }
    painter->save();
    painter->setPen(outline);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(surface.qpath());
    painter->restore();
    if (outlineOnly || !m_layout) {
        return;
    }
    const QString file = m_layout->BackgroundFile();
    if (!file.isEmpty()) {
        QImage picture = ImageRegistry::image(file);
        if (picture.isNull()) {
            // Layout records name the picture; it must stay inside the backgrounds folder.
            const QString path = Paths::safeChildPath(CAEnvironment::layoutBackgroundsPath(), file);
            // A loaded picture is registered under its name for later calls; one that fails to
            // load is not, and is tried again the next time.
            if (!path.isEmpty() && picture.load(path)) {
                ImageRegistry::setImage(file, picture);
            }
        }
        if (!picture.isNull()) {
            QSizeF size = m_cardSize;
            const QSizeF image = picture.size();
            const bool turned = oneLabel && ((size.width() > size.height()) !=
                                             (image.width() > image.height()));
            painter->save();
            if (turned) {
                // The size is swapped along with the axes, because the centring below works in
                // turned coordinates.
                size.transpose();
                painter->translate(m_cardSize.width(), 0.0);
                painter->rotate(90.0);
            }
            // The picture is centred at its own size, one pixel to a unit, and not scaled: 260
            // wide on a card of 252 starts at -4 and overhangs equally on both sides.
            const double x = (std::ceil(size.width()) - image.width()) / 2.0;
            const double y = (std::ceil(size.height()) - image.height()) / 2.0;
            painter->drawImage(QRectF(QPointF(x, y), image), picture);
            painter->restore();
        }
    }
    const FoldLineList foldLines = m_layout->getFoldLines();
    if (!foldLines.empty()) {
        // At a quarter turn m11 is 0 and m21 carries the scale, so the sum of both serves either
        // orientation. At a zoom of 2 the pen becomes 0.5 wide, one device unit; the lower bound
        // prevents a division by zero.
        const double s = std::max(1e-6, std::abs(painter->deviceTransform().m11()) +
                                            std::abs(painter->deviceTransform().m21()));
        QPen fold(QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.5f));
        fold.setWidthF(1.0 / s);
        // Qt counts dashes in pen widths: 8 and 5 device units.
        fold.setDashPattern({8.0, 5.0});
        // Starts halfway into the first dash, which is 8 long.
        fold.setDashOffset(4.0);
        painter->save();
        painter->setPen(fold);
        for (const auto &line : foldLines) {
            painter->drawLine(QPointF(line.x1 + 0.5, line.y1 + 0.5),
                              QPointF(line.x2 + 0.5, line.y2 + 0.5));
        }
        painter->restore();
    }
}

} // namespace lw

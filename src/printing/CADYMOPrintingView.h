#pragma once
// CADYMOPrintingView: the print view of label rolls (DYMO, Seiko, Brother, Zebra printers). A
// roll layout prints either one label per page (the layout has neither columns nor rows) or a
// grid of labels per page. The view counts the pages, maps each printed page to a label and a
// side (one pass, two passes, or duplex: F1 B1 F2 B2 ...), places the label's image with the
// printer's calibration offsets and the document's print rotation, draws the per-label fields
// live over it and decorates the preview. Its calibration mode draws the roll calibration page
// (CADYMOPrintingViewCalibration.cpp). The envelope view reuses the one-label page.
//
// Units: points, origin at the paper's top left, y downward. Calibration offsets are typed in
// millimetres ("FTCalibration") and converted with 72 / 25.4 before any use. Labels are
// numbered from 1, persons from 0.

#include "CAPrintingView.h"
#include "PropertyList.h"

#include <QTransform>

#include <optional>
#include <utility>

namespace lw {

class CADYMOPrintingView : public CAPrintingView
{
public:
    // A label image may extend this far around a roll label without a grid.
    static constexpr double kRollBorder = 50.0;

    // The print sheet's form. Copies start at persons (x documents for a grid) with a print
    // list, else 1. With `createDocumentMap` person 0's front is rendered at once.
    CADYMOPrintingView(const QList<CADocument *> &documents, const CAPrintInfo &printInfo,
                       std::shared_ptr<const CATemplateFormat> layout,
                       const PersonList &persons, bool vectorPrinting, bool createDocumentMap,
                       int printSide);
    // The calibration page of a roll layout (view mode 2, one page).
    CADYMOPrintingView(std::shared_ptr<const CATemplateFormat> layout,
                       const CAPrintInfo &printInfo);

    int pageCount() override;
    QRectF rectForPage(int page) override;
    QPointF locationOfPrintRect(const QRectF &rect) const override;
    void drawPage(QPainter *painter, int page) override;

    void setEnvelopeMode(bool on) { m_envelopeMode = on; }
    bool envelopeMode() const { return m_envelopeMode; }
    // The area one label is rendered into (the label, or the page of some predefined layouts).
    QRectF imageRect() const { return m_imageRect; }
    // Calibration offsets of the printer, in points.
    QPointF calibrationOffset() const { return {m_calibrationX, m_calibrationY}; }
    // The layout prints several labels per page.
    bool hasGrid() const;

    // Pure geometry ------------------------------------------------------------------------------

    // The turn by `degrees` (truncated; 90, 180, 270, else none) that brings `rect` back in place.
    static QTransform quarterTurnCorrection(double degrees, const QRectF &rect);
    // The turn of EPL Zebra printers (the 180-degree correction).
    static QTransform eplTurn(const QRectF &rect) { return quarterTurnCorrection(180.0, rect); }

    // What a printed page of the one-label page shows.
    struct LabelSlot {
        int labelNumber = 1;
        bool back = false;
    };
    static LabelSlot oneLabelSlot(int printedPage, int copies, int printSide, bool backSidePass);
    // What a printed page of the grid shows.
    struct GridSlot {
        int firstLabel = 1; // number of the first label on the page
        int count = 0;      // labels on the page
        bool back = false;
    };
    static GridSlot gridSlot(int printedPage, int copies, int perPage, int printSide,
                             bool backSidePass);
    // The person label `labelNumber` belongs to: with `copies` labels over `people` persons,
    // the first copies % people persons get one label more, consecutively.
    static int personIndexForLabel(int labelNumber, int copies, int people);
    // Where an image of `imageSize` is drawn for a label of `labelSize` whose image was rendered
    // with `bleed` points around it (origin at the label's top-left corner).
    static QRectF imageRectForImage(const QSizeF &imageSize, const QSizeF &labelSize,
                                    double bleed);
    // The vertical stretch of the calibration scale: 1 - (S - V) / D with the scale S and the
    // vertical offset V converted from millimetres to points and D the span between the first
    // label's bottom and the last row's top; 1 when it does not apply or is not positive.
    static double calibrationScaleFactor(const PropertyList &calibration, int rows,
                                         double labelHeight, double vSpace);

    // True when the job goes to an EPL Zebra printer (such printers print upside down).
    bool isZebraRotateImage() const;

    // Calibration page -------------------------------------------------------------------------

    // Kinds of calibration marks and their size in points.
    enum class CalibrationMark { LabelRoll, Horizontal, Vertical, Vertical2 };
    static QSizeF calibrationMarkSize(CalibrationMark mark);
    // Centres of the marks the several-label calibration page draws, in the order horizontal,
    // vertical, second vertical (only those the layout needs).
    QList<QPair<CalibrationMark, QPointF>> calibrationMarksForSeveralCards() const;
    void drawCalibrationForLayout(QPainter *painter) const;
    void drawCalibrationForLayoutForSeveralCards(QPainter *painter) const;

protected:
    // The one-label page (also the envelope's page).
    void drawRectForOneLabel(QPainter *painter, int page);
    void drawRectForSeveralLabel(QPainter *painter, int page);

private:
    void drawLabel(QPainter *painter, CADocument &document, const CAImageEx *image, int side,
                   int labelNumber) const;
    void drawPreviewDecorations(QPainter *painter, bool outlineOnly, bool oneLabel) const;
    void applyPrintOrientation(QPainter *painter) const;
    // The printer's calibration entry; null when none applies.
    PropertyList calibration() const;
    double layoutLeft() const;
    static void drawMark(QPainter *painter, CalibrationMark mark, const QPointF &centre,
                         const QTransform &turn);

    QRectF m_imageRect;
    double m_calibrationX = 0.0;
    double m_calibrationY = 0.0;
    bool m_envelopeMode = false;
    // The printer last asked about and the answer.
    mutable std::optional<std::pair<QString, bool>> m_zebraRotate;
};

} // namespace lw

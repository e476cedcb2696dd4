#pragma once
// CALabelPrintingView: the print view of label sheets and of postcards laid out on a sheet.
// It counts the pages of a job, maps printed pages to front and back sides (one pass, two
// passes or duplex, backs mirrored), places each label's image on the grid from the start
// position, shares the labels out over the persons of a print list, draws the per-label fields
// live, the cut marks and dotted marks, decorates the preview, and applies the printer's
// calibration ("FTCalibration": offsets in millimetres, converted to points).
//
// Units: points, origin at the paper's top left, y downward. Labels are numbered from 1 in
// print order; persons and positions from 0.

#include "CAPrintingView.h"

namespace lw {

class CALabelPrintingView : public CAPrintingView
{
public:
    // Cut marks: 2 mm from the used area, 20 points long.
    static constexpr double kCutMarkGap = 5.6692915;
    static constexpr double kCutMarkLength = 20.0;

    // The print sheet's form. Copies start at documents x persons with a print list, else 1.
    CALabelPrintingView(const QList<CADocument *> &documents, const CAPrintInfo &printInfo,
                        std::shared_ptr<const CATemplateFormat> layout,
                        const PersonList &persons, bool vectorPrinting, int printSide);
    // The calibration page of a layout (view mode 2).
    CALabelPrintingView(std::shared_ptr<const CATemplateFormat> layout,
                        const CAPrintInfo &printInfo);

    // Labels per sheet (columns x rows).
    int labelsPerSheet() const;
    // Pages of one side: ceiling((start - 1 + copies) / labels per sheet).
    int pagesPerSide() const;

    int pageCount() override;
    QRectF rectForPage(int page) override;
    QPointF locationOfPrintRect(const QRectF &rect) const override;
    void drawPage(QPainter *painter, int page) override;

    // What a printed page shows.
    struct PageSlot {
        int page = 1;          // the logical page (backs are pages P + 1 ... 2P)
        bool back = false;     // draws the back side's images
        bool mirrored = false; // columns run right to left, no marks
        int positions = 0;     // positions used on the page
        int emptyPositions = 0; // leading positions left empty (start position)
        int firstLabel = 1;    // number of the first label placed
    };
    // 0 positions for a layout without labels.
    PageSlot pageSlot(int printedPage) const;
    // The person label n (from 1) belongs to.
    int personIndexForLabel(int labelNumber) const;
    // Where an image of `imageSize` goes relative to the label's top-left corner.
    QRectF imageRectForImage(const QSizeF &imageSize) const;
    // The vertical factor the calibration scale applies (1 when none).
    double calibrationScaleFactor() const;

    // The calibration marks' anchors (points) in the order "horizontal", "vertical",
    // "vertical2"; only the marks the layout needs.
    void drawCalibrationForLayout(QPainter *painter) const;

private:
    void setupGeometry();
    void placeLabel(QPainter *painter, const PageSlot &slot, int labelNumber);
    void drawMarks(QPainter *painter, int j, int count, double usedWidth, double usedHeight,
                   bool cutMarks, bool dotMarks) const;

    double m_bleed = 0.0;
    double m_cardOffsetX = 0.0;
    double m_cardOffsetY = 0.0;
    double m_originX = 0.0;
    double m_originY = 0.0;
    int m_columns = 0;
    int m_rows = 0;
    double m_hSpace = 0.0;
    double m_vSpace = 0.0;
};

} // namespace lw

#pragma once
// CAEnvelopePrintingView: prints envelopes (and postcards without a label grid), one per page,
// turned by a multiple of a quarter turn and aligned across the printer's feed: at the near
// edge, centred, or at the far edge of the paper width. The envelope itself is placed by the
// roll view's one-label page in envelope mode (no roll margins, no background fill).
//
// Units: points, origin at the paper's top left, y downward. The envelope's size is the label
// size of the print copy; the paper width is the bounds' width.

#include "CADYMOPrintingView.h"

namespace lw {

class CAEnvelopePrintingView : public CADYMOPrintingView
{
public:
    // Alignment across the feed.
    static constexpr int kAlignNear = 0;
    static constexpr int kAlignCentre = 1;
    static constexpr int kAlignFar = 2;

    // The first turn is 90 degrees on portrait paper for an envelope wider than tall, else 0.
    CAEnvelopePrintingView(const QList<CADocument *> &documents, const CAPrintInfo &printInfo,
                           std::shared_ptr<const CATemplateFormat> layout,
                           const PersonList &persons, bool vectorPrinting,
                           bool createDocumentMap, int printSide);

    void setAlignment(int alignment) override { m_alignment = alignment; }
    void setRotation(int rotation) override { m_rotateDegree = rotation; }
    int alignment() const { return m_alignment; }
    int rotation() const { return m_rotateDegree; }
    // A quarter turn clockwise (YES) or anticlockwise.
    void rotateClockwise(bool clockwise);

    // One envelope per page, whatever the layout's grid.
    int pageCount() override;
    void drawPage(QPainter *painter, int page) override;

    // The turn by `degrees` followed by the shift that aligns an envelope of `envelope` size on
    // paper `paperWidth` wide; any other turn or alignment only turns.
    static QTransform envelopeTransform(int degrees, int alignment, double paperWidth,
                                        const QSizeF &envelope);
    // The envelope's size (the print copy's label size).
    QSizeF envelopeSize() const;

private:
    int m_alignment = kAlignNear;
    int m_rotateDegree = 0;
};

} // namespace lw

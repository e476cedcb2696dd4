#pragma once
// Barcode_ISBN13: an EAN-13 symbol of a book number with a header line "ISBN 978-…-c" above the
// bars; with the text on the bars therefore start one text line down. Units: points.

#include "Barcode_EAN13.h"

namespace lw {

class Barcode_ISBN13 : public Barcode_EAN13
{
public:
    explicit Barcode_ISBN13(BarcodeOwner *owner);

    // Two text lines (header and digits) instead of one.
    double GetSizeY() const override;
    void SetSize(double width, double height) override;
    void draw(QPainter &painter) const override;
};

} // namespace lw

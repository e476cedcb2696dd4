#pragma once
// Barcode_EAN8: EAN-8. Seven data digits plus the check digit, 7 + 67 + 7 modules wide, with
// the "<" and ">" quiet-zone markers in the text line. Units: points.

#include "Barcode_EAN.h"

namespace lw {

class Barcode_EAN8 : public Barcode_EAN
{
public:
    explicit Barcode_EAN8(BarcodeOwner *owner);

    void draw(QPainter &painter) const override;

    // The 67-letter module string of 8 digit values; empty when they are not 8 digits.
    static QByteArray moduleString(const QByteArray &values);
};

} // namespace lw

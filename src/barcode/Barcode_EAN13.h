#pragma once
// Barcode_EAN13: EAN-13. Twelve data digits plus the check digit; the first digit is carried by
// the parity pattern of the left half. 11 + 95 + 7 modules wide. Units: points.

#include "Barcode_EAN.h"

namespace lw {

class Barcode_EAN13 : public Barcode_EAN
{
public:
    explicit Barcode_EAN13(BarcodeOwner *owner);

    void draw(QPainter &painter) const override;

    // The 95-letter module string of 13 digit values (the last the check digit); empty when the
    // values are not 13 digits.
    static QByteArray moduleString(const QByteArray &values);
};

} // namespace lw

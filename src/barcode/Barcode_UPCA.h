#pragma once
// Barcode_UPCA: UPC-A. Eleven data digits (the first the number system) plus the check digit;
// the bars of the first and last digit are drawn as long as the guard bars. 9 + 95 + 9 modules
// wide. Units: points.

#include "Barcode_EAN.h"

namespace lw {

class Barcode_UPCA : public Barcode_EAN
{
public:
    explicit Barcode_UPCA(BarcodeOwner *owner);

    void draw(QPainter &painter) const override;

    // The 95-letter module string of 12 digit values; empty when they are not 12 digits.
    static QByteArray moduleString(const QByteArray &values);
};

} // namespace lw

#pragma once
// Barcode_UPCE: UPC-E (number system 0). Six data digits; the check digit is that of the
// expanded UPC-A number and is carried by the parity pattern. 9 + 51 + 7 modules wide. Units:
// points.

#include "Barcode_EAN.h"

namespace lw {

class Barcode_UPCE : public Barcode_EAN
{
public:
    explicit Barcode_UPCE(BarcodeOwner *owner);

    void draw(QPainter &painter) const override;

    // The eleven UPC-A values that six UPC-E digit values stand for; empty for anything but six
    // digits.
    static QByteArray expandToUPCA(const QByteArray &digits);
    // The 51-letter module string of six digit values with the given check digit.
    static QByteArray moduleString(const QByteArray &digits, int checkDigit);

protected:
    // A typed check digit (and number system "0") come off a data-list value: 7 digits keep
    // digits 1-6 after a leading "0", else 0-5; 8 digits after a leading "0" keep 1-6.
    QByteArray stripTypedCheckCharacter(const QByteArray &text) const override;
};

} // namespace lw

#pragma once
// Barcode_i2of5: Interleaved 2 of 5 (ISO/IEC 16390). Digits are encoded in pairs, the first of
// each pair in the bars and the second in the spaces; an odd count gets a leading zero. Optional
// modulo-10 check digit and optional bearer bars drawn as a frame 3 modules thick around the
// symbol (the quiet zones then grow to 13 modules). Units: points; wide elements are 2.2
// modules.

#include "Barcode.h"

namespace lw {

class Barcode_i2of5 : public Barcode
{
public:
    explicit Barcode_i2of5(BarcodeOwner *owner);

    double minModuleWidth() const override;
    double moduleWidthNominal() const override;
    void setModuleWidth(double width) const override;
    double qtyModuleWidthForLeftQuietZone() const override;
    double qtyModuleWidthForRightQuietZone() const override;
    double qtyModuleWidthForImageWidth() const override;
    double minImageHeight() const override;

    // Digit values 0-9; empty when a character is not a digit.
    QByteArray ascii2code(const QByteArray &text) const override;
    QByteArray code2ascii(const QByteArray &code) const override;
    bool validStringForData(const QByteArray &text) const override;
    bool dataIsReadyForDisplay(const QByteArray &text) const override;
    bool canChangeHaveChecksum() const override;
    bool canChangeHaveBearerBar() const override;
    // Weights 3, 1, 3, … from the rightmost value; 10 - (sum mod 10), 0 for a multiple of 10.
    char checksum(const QByteArray &code) const override;
    void draw(QPainter &painter) const override;

    // The element string of the whole symbol (start, interleaved pairs, stop) for encoded
    // values, after the leading zero of an odd count.
    static QByteArray elementString(const QByteArray &paddedValues);
    // The encoded values with a leading zero when their count is odd.
    QByteArray paddedValues() const;
};

} // namespace lw

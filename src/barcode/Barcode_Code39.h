#pragma once
// Barcode_Code39: Code 39 (ISO/IEC 16388) with its 43-character set, start/stop "*", one narrow
// space between characters and an optional modulo-43 check character. Small letters are taken
// as capitals. Units: points (see Barcode); wide elements are 2.2 modules.

#include "Barcode.h"

namespace lw {

class Barcode_Code39 : public Barcode
{
public:
    explicit Barcode_Code39(BarcodeOwner *owner);

    double minModuleWidth() const override;
    double moduleWidthNominal() const override;
    void setModuleWidth(double width) const override;
    double qtyModuleWidthForLeftQuietZone() const override;
    double qtyModuleWidthForRightQuietZone() const override;
    double qtyModuleWidthForImageWidth() const override;
    double minImageHeight() const override;

    // Character values 0-42 ("0"-"9", "A"-"Z", "-", ".", space, "$", "/", "+", "%"); empty when
    // a character is not in the set.
    QByteArray ascii2code(const QByteArray &text) const override;
    QByteArray code2ascii(const QByteArray &code) const override;
    bool validStringForData(const QByteArray &text) const override;
    bool dataIsReadyForDisplay(const QByteArray &text) const override;
    bool canChangeHaveChecksum() const override;
    // Sum of the values modulo 43.
    char checksum(const QByteArray &code) const override;
    void draw(QPainter &painter) const override;

    // The nine elements of a character value ("b"/"w" narrow bar/space, "B"/"W" wide), or of the
    // start/stop character for -1.
    static QByteArray drawPattern(int value);
};

} // namespace lw

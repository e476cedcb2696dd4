#pragma once
// Barcode_Code128: Code 128 (ISO/IEC 15417) with automatic choice of code sets A, B and C and the
// mandatory check symbol. Units: points (see Barcode).
//
// The text has two forms. The display form is Mac OS Roman in which every control character,
// DEL and function character is written as a substitute character ("å" for SOH, "¡" for FNC1,
// "∆" for LF …); users edit it and data-list entries hold it. The code form replaces each
// substitute by its code byte (0-31, 127, 251-255); the fixed data value is held and archived in
// that form.

#include "Barcode.h"

#include <QList>
#include <QString>

namespace lw {

class Barcode_Code128 : public Barcode
{
public:
    explicit Barcode_Code128(BarcodeOwner *owner);

    void setModuleWidth(double width) const override;
    double moduleWidthNominal() const override;
    double minModuleWidth() const override;
    double qtyModuleWidthForLeftQuietZone() const override;
    double qtyModuleWidthForRightQuietZone() const override;
    // Module digits of the whole symbol plus both quiet zones.
    double qtyModuleWidthForImageWidth() const override;
    double minImageHeight() const override;

    // Display form in; the marker "ok!" when every character is in set A or B, else empty.
    QByteArray ascii2code(const QByteArray &text) const override;
    // Display form in, code form out.
    QByteArray code2ascii(const QByteArray &text) const override;
    bool validStringForData(const QByteArray &text) const override;
    // The display form of the held (code-form) value.
    const QByteArray &dataValue() const override;
    // Display form in; held in code form.
    void setDataValue(const QByteArray &text) override;

    // The module digits ("1" bar, "0" space) of the whole symbol, without quiet zones.
    QByteArray encodedData() const override;
    bool dataIsReadyForDisplay(const QByteArray &text) const override;
    bool canChangeHaveChecksum() const override;
    void draw(QPainter &painter) const override;

    // The human-readable text: data() with control and function characters as spaces.
    virtual QByteArray visualDataLabel() const;
    // Code form to display form.
    virtual QByteArray ascii2MacOSEncoding(const QByteArray &text) const;
    // Symbol values (0-107) for a list of one-character items: start, data, check, STOP, END.
    virtual QByteArray convertUTF8ToCode128(const QList<QString> &items) const;
    // Symbol values back to display-form text (diagnostics only).
    virtual QByteArray codeASCIIToUTF8(const QByteArray &values) const;

    // Display-form text as the list of characters the encoder takes (others dropped).
    static QList<QString> getUTF8Data(const QByteArray &text);
    // The 11-digit module pattern of a symbol value (value 107: the 2-module termination bar).
    static QByteArray valueEncoding(int value);

private:
    mutable QByteArray m_displayValue;
};

} // namespace lw

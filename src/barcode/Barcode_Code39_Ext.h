#pragma once
// Barcode_Code39_Ext: Full ASCII Code 39. Every 7-bit character is written as one or two plain
// Code 39 characters ("a" as "+A", "#" as "/C"); the human-readable line shows the text as typed.

#include "Barcode_Code39.h"

namespace lw {

class Barcode_Code39_Ext : public Barcode_Code39
{
public:
    explicit Barcode_Code39_Ext(BarcodeOwner *owner);

    // Empty when a byte is 128 or more.
    QByteArray ascii2code(const QByteArray &text) const override;
    // The current data text, whatever the argument.
    QByteArray code2ascii(const QByteArray &code) const override;

    // The plain Code 39 text that stands for a 7-bit character; empty outside 0-127.
    static QByteArray fullAsciiText(int character);
};

} // namespace lw

#pragma once
// Barcode_QRCode: the QR Code symbology of the general barcode object, encoded by libqrencode
// (smallest version, error-correction level M, case-sensitive). The mode is libqrencode's mode
// hint: 3 (Kanji) for barcodeTypes 10, whose data are Shift JIS bytes, and 2 (8-bit) for
// barcodeTypes 11, whose data are UTF-8 bytes. The grid's first row is the symbol's top row.

#include "Barcode_Matrix.h"

namespace lw {

class Barcode_QRCode : public Barcode_Matrix
{
public:
    // libqrencode's mode hints that the barcode types use.
    static constexpr int kModeEightBit = 2;
    static constexpr int kModeKanji = 3;

    explicit Barcode_QRCode(BarcodeOwner *owner);

    // Valid when empty, or when shorter than 1818 bytes (Kanji hint) or 2954 bytes (otherwise),
    // free of NUL bytes, and libqrencode really encodes it at level M.
    bool validStringForData(const QByteArray &text) const override;

    // Only the two hints above are taken.
    void setMode(int mode) override;

    // The text encoding of the data for the mode: Shift JIS with the Kanji hint, else UTF-8
    // (TextEncoding numbers).
    quint32 dataTextEncoding() const;

    void updateGrid() const override;

private:
    // The last text checked by encoding, with its mode and answer.
    mutable QByteArray m_checkedText;
    mutable int m_checkedMode = -1;
    mutable bool m_checkedAnswer = false;
};

} // namespace lw

#pragma once
// Barcode_DataMatrix: the Data Matrix ECC 200 symbology of the general barcode object
// (barcodeTypes 9, "Data Matrix ASCII"). The grid comes from IEC16022_ECC200 with automatic
// square size; the mode names the encodation used for every byte (0 ASCII … 5 Base 256, the
// letters of IEC16022_ECC200::encchr) or 6 for the optimiser's choice. The design object sets
// mode 0. Data are Mac OS Roman bytes. The grid's first row is the symbol's bottom row.

#include "Barcode_Matrix.h"

namespace lw {

class Barcode_DataMatrix : public Barcode_Matrix
{
public:
    // Mode 6: the encoder chooses the encodation of each byte.
    static constexpr int kAutomaticMode = 6;

    explicit Barcode_DataMatrix(BarcodeOwner *owner);

    // Valid when empty, or when the weight (1 per digit, 2 per other byte) is below 3117 and
    // the encoder really fits the text into the largest symbol in the current mode.
    bool validStringForData(const QByteArray &text) const override;

    // Modes outside 0 … 6 are ignored.
    void setMode(int mode) override;

    void updateGrid() const override;
};

} // namespace lw

#pragma once
// BarcodeEdgeCheck: finds the barcodes of a document that run past the edge of their label (or
// envelope, postcard) as the document stands, its recipient merged. A cut barcode does not
// scan: an Intelligent Mail barcode needs at least 2.667 in, more than many address labels
// are wide. Stand-alone postal barcodes are measured by their bars, general barcodes by their
// box; the bars of address blocks, which move with the address, are measured label by label
// in the print run (CAPrintingView::personsWithBarsPastLabel). Turned objects are left out.
// Main thread only.

#include <QList>
#include <QString>

namespace lw {

class CADocument;

class BarcodeEdgeCheck
{
public:
    BarcodeEdgeCheck() = delete;

    // One sentence per cut barcode on the given sides (0 front, 1 back).
    static QStringList cutBarcodes(CADocument &document, const QList<int> &sides);
};

} // namespace lw

#pragma once
// Test helpers for barcodes: render a Barcode the way the design object does (its own space,
// black brush) into an image with a white margin, and read it back with the outside decoders.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace lw {
class Barcode;
}

namespace lwtest {

// The barcode's whole frame (GetSizeX × GetSizeY, text band included) at `pixelsPerModule`
// pixels per module width, on white with `marginPixels` of white all round (1-D symbols carry
// their own quiet zones; 2-D symbols need the margin).
QImage renderBarcode(const lw::Barcode &barcode, double pixelsPerModule = 4.0,
                     int marginPixels = 40);

// Saves the image as a PNG in the test's temporary folder and answers its path (empty on
// failure).
QString savePng(const QImage &image, const QString &name = QStringLiteral("barcode.png"));

// Decodes the image with `zbarimg --raw -q` plus `extraArgs` (symbology switches such as
// "-Si25.enable"); the decoded text without the final line break, or nullopt when nothing was
// found or zbarimg failed.
std::optional<QByteArray> zbarDecode(const QImage &image, const QStringList &extraArgs = {});

// Decodes a Data Matrix image with `dmtxread`; nullopt when nothing was found.
std::optional<QByteArray> dmtxDecode(const QImage &image);

} // namespace lwtest

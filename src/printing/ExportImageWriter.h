#pragma once
// ExportImageWriter: encodes a rendered page as TIFF (libtiff) or JPEG (libjpeg), in RGB or
// CMYK. The image's size in points is written as its resolution, so that a page exported at
// any resolution reports the page's own size. RGB TIFFs keep the alpha channel; CMYK images
// and JPEGs have none and are composited on white first.
//
// CMYK is a naive device conversion (K = 1 - max(R, G, B)); JPEG stores it inverted, as the
// Adobe marker that libjpeg writes tells readers to expect.

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace lw {

class ExportImageWriter
{
public:
    enum class ColorModel { RGB = 0, CMYK = 1 };

    // TIFF data: 8 bits per sample, RGBA (unassociated alpha) or CMYK, one strip per 64 rows,
    // LZW when asked, else uncompressed. `sizeInPoints` gives the resolution tags (an empty
    // size writes 72 dots per inch). Empty with the reason in `error` on failure.
    static QByteArray tiffData(const QImage &image, const QSizeF &sizeInPoints, ColorModel model,
                               bool lzw, QString *error = nullptr);
    // JPEG data at `quality` from 0 to 1 (clamped), RGB or CMYK, baseline, with a JFIF
    // density (RGB) from `sizeInPoints`.
    static QByteArray jpegData(const QImage &image, const QSizeF &sizeInPoints, ColorModel model,
                               double quality, QString *error = nullptr);

    // The libjpeg quality (0-100) of a quality from 0 to 1.
    static int jpegQuality(double quality);
    // Dots per inch along one axis for `pixels` covering `points`.
    static double resolution(int pixels, double points);
};

} // namespace lw

#pragma once
// BarcodeText: font metrics and text drawing in points for the human-readable lines of the
// barcodes. Metrics are taken at 72 dpi, so one font point is one unit of the barcode's space
// whatever device the painter draws on; drawText scales the font to the painter's device so the
// drawn text matches those metrics. Stateless; main thread only (fonts need the GUI application).

#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

namespace lw {

class BarcodeText
{
public:
    BarcodeText() = delete;

    // The font's point size, widened from single precision (a pixel-sized font counts its
    // pixels as points).
    static double pointSize(const QFont &font);
    // The font's descender in points, negative below the baseline, widened from single
    // precision.
    static double descender(const QFont &font);
    // Height of one text line: point size minus descender.
    static double lineHeight(const QFont &font);
    // Advance width of the text in points.
    static double width(const QFont &font, const QString &text);

    // The same font at another point size; a size that is not positive and finite keeps the
    // font as it is.
    static QFont withPointSize(const QFont &font, double size);

    // Draws one line with its baseline starting at `baseline`, in the colour of the painter's
    // brush, without wrapping.
    static void draw(QPainter &painter, const QFont &font, const QString &text,
                     const QPointF &baseline);
};

} // namespace lw

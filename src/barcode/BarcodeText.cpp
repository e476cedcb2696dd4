#include "BarcodeText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace lw {

namespace {

// A tiny image at 72 dpi: metrics measured against it come out in points.
const QPaintDevice *pointDevice()
{
    static const QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = int(std::lround(72.0 / 0.0254));
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        return img;
    }();
    return &image;
}

// Fonts are measured and drawn at this size and scaled: font engines round small pixel sizes,
// which would make text widths jump instead of following the point size.
constexpr double kReferenceSize = 1000.0;

QFont referenceFont(const QFont &font)
{
    QFont f(font);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setPointSizeF(kReferenceSize);
    return f;
}

// Metrics of the font at the reference size in points; scale by size / kReferenceSize.
QFontMetricsF referenceMetrics(const QFont &font)
{
    // QFontMetricsF wants a non-const device but only reads its resolution.
    return QFontMetricsF(referenceFont(font), const_cast<QPaintDevice *>(pointDevice()));
}

// The point size; a pixel-sized font counts its pixels as points.
double sizeOf(const QFont &font)
{
    return font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pixelSize());
}

} // namespace

double BarcodeText::pointSize(const QFont &font)
{
    return double(float(sizeOf(font)));
}

double BarcodeText::descender(const QFont &font)
{
    return double(float(-referenceMetrics(font).descent() * sizeOf(font) / kReferenceSize));
}

double BarcodeText::lineHeight(const QFont &font)
{
    return pointSize(font) - descender(font);
}

double BarcodeText::width(const QFont &font, const QString &text)
{
    return referenceMetrics(font).horizontalAdvance(text) * sizeOf(font) / kReferenceSize;
}

QFont BarcodeText::withPointSize(const QFont &font, double size)
{
    QFont f(font);
    if (std::isfinite(size) && size > 0) {
        f.setPointSizeF(size);
    }
    return f;
}

void BarcodeText::draw(QPainter &painter, const QFont &font, const QString &text,
                       const QPointF &baseline)
{
    if (text.isEmpty()) {
        return;
    }
    const QPaintDevice *device = painter.device();
    const int dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72;
    const double size = sizeOf(font);
    // The reference font is kReferenceSize * dpi / 72 units tall on this device; scale it to
    // `size` units of the barcode's space.
    const double factor = size * 72.0 / (kReferenceSize * dpi);
    if (!(factor > 0) || !std::isfinite(factor)) {
        return;
    }
    painter.save();
    painter.translate(baseline);
    painter.scale(factor, factor);
    painter.setFont(referenceFont(font));
    painter.setPen(painter.brush().color());
    painter.drawText(QPointF(0.0, 0.0), text);
    painter.restore();
}

} // namespace lw

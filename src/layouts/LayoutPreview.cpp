#include "LayoutPreview.h"

#include "LayoutEditorRules.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace lw {

namespace {

bool positiveSize(const QSizeF &s)
{
    return std::isfinite(s.width()) && std::isfinite(s.height()) && s.width() > 0
        && s.height() > 0;
}

// Pixels truncated toward zero, kept inside what an image can hold. A value a rounding error
// below a whole number counts as that number (50 points at 2.4 pixels each are 120 pixels).
int pixels(double v)
{
    if (!(v > 0))
        return 0;
    v += v * 1e-9;
    return v >= 32767 ? 32767 : int(v);
}

void drawFoldLinesLayoutPreview(QPainter &p, const FoldLineList &lines, double x, double y, double s)
{
    if (lines.empty())
        return;
    QPen pen(QColor::fromRgbF(0, 0, 0, 0.5));
    pen.setWidthF(1.0);
    pen.setDashPattern({6.0, 4.0});
    pen.setDashOffset(4.0);
    pen.setCapStyle(Qt::FlatCap);
    p.save();
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (const auto &line : lines) {
        p.drawLine(QPointF(x + s * line.x1 + 0.5, y + s * line.y1 + 0.5),
                   QPointF(x + s * line.x2 + 0.5, y + s * line.y2 + 0.5));
    }
    p.restore();
}

void frameImage(QPainter &p, const QSize &size)
{
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0));
}

// Labels drawn along one axis: the layout's count (at least one), but none that starts past
// the image edge, so a huge count typed into the grid cannot stall the preview.
int drawnCount(int count, double start, double step, int extent)
{
    int n = count < 1 ? 1 : count;
    if (step > 0 && std::isfinite(start)) {
        const double fit = start < extent ? std::floor((extent - start) / step) + 1 : 1;
        if (fit < n)
            n = int(fit);
    }
    return n > 2000 ? 2000 : n;
}

} // namespace

double previewScale(const QSizeF &page, const QSizeF &area)
{
    if (!positiveSize(page) || !positiveSize(area))
        return 0;
    if (page.width() / page.height() > area.width() / area.height())
        return area.width() / page.width();
    return area.height() / page.height();
}

QSize previewImageSize(const QSizeF &page, const QSizeF &area)
{
    const double s = previewScale(page, area);
    return QSize(pixels(page.width() * s), pixels(page.height() * s));
}

QSizeF labelPreviewPage(const CATemplateFormat &layout)
{
    if (layout.getRows() != 0 && layout.getColumns() != 0)
        return layoutPaperSize(layout);
    return QSizeF(layout.getWidth(), layout.getHeight());
}

QImage labelPreviewImage(const CATemplateFormat &layout, const QSize &size)
{
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const bool sheet = layout.getRows() != 0 && layout.getColumns() != 0;
    const double pageHeight = labelPreviewPage(layout).height();
    if (!(pageHeight > 0) || !std::isfinite(pageHeight))
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (sheet) {
        p.fillRect(image.rect(), Qt::white);
        frameImage(p, size);
    }
    const double s = size.height() / pageHeight;
    const double width = layout.getWidth();
    const double height = layout.getHeight();
    const double left = layout.Manufacturer() == QLatin1String("Zebra") ? 0.0
                                                                         : layout.getLeftMargin();
    const double stepX = width + layout.getHSpace();
    const double stepY = height + layout.getVSpace();
    const int columns = drawnCount(layout.getColumns(), s * left, s * stepX, size.width());
    const int rows = drawnCount(layout.getRows(), s * layout.getTopMargin(), s * stepY,
                                size.height());
    const FoldLineList folds = layout.getFoldLines();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const int x = pixels(s * (j * stepX + left));
            const int y = pixels(s * (i * stepY + layout.getTopMargin()));
            const int w = pixels(width * s);
            const int h = pixels(height * s);
            // Half a pixel in, so the 1-pixel outline covers whole pixels inside the label's
            // own (and a piece filling the image keeps all four edges).
            const QRectF rect(x + 0.5, y + 0.5, w > 1 ? w - 1 : w, h > 1 ? h - 1 : h);
            const CDDBezierPath outline = CATemplateFormat::documentSurfacePathForRect(
                rect, float(layout.getCornerRadius() * s), 0.0f, 0.0f, w >= h,
                layout.isEllipse());
            p.setPen(QPen(Qt::black, 1.0));
            p.setBrush(sheet ? QBrush(Qt::NoBrush) : QBrush(Qt::white));
            p.drawPath(outline.qpath());
            drawFoldLinesLayoutPreview(p, folds, x, y, s);
        }
    }
    return image;
}

QImage envelopePreviewImage(const CATemplateFormat &layout, const QSizeF &area)
{
    const QSizeF envelope(layout.getWidth(), layout.getHeight());
    const double s = previewScale(envelope, area);
    const QSize size = previewImageSize(envelope, area);
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (layout.hasWindow()) {
        const QRectF window(s * layout.getWinLeftOffset(),
                            s * (envelope.height() - layout.getWinHeight()
                                 - layout.getWinBottomOffset()),
                            s * layout.getWinWidth(), s * layout.getWinHeight());
        const CDDBezierPath outline = CATemplateFormat::documentSurfacePathForRect(
            window, 8.503936767578125f, 0.0f, 0.0f, true, false);
        p.setBrush(QColor::fromRgbF(0.9019608f, 0.9411765f, 1.0f, 1.0f));
        p.setPen(QPen(QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3), 0.5));
        p.drawPath(outline.qpath());
    }
    frameImage(p, size);
    drawFoldLinesLayoutPreview(p, layout.getFoldLines(), 0, 0, s);
    return image;
}

} // namespace lw

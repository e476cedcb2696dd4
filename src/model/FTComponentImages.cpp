#include "FTComponentImages.h"

#include "CCRenderingView.h"
#include "CDDDrawer.h"

#include <QPainter>

#include <cmath>

namespace lw {

QByteArray FTComponentImages::PDFDataForComponents(const CFTComponent::ComponentList *components)
{
    if (!components || components->empty() || !components->front()) {
        return {};
    }
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    components->front()->GetDrawRect(&x1, &y1, &x2, &y2, false, false);
    const QRectF area(x1, y1, x2 - x1, y2 - y1);

    CDDDrawer drawer(false);
    drawer.mdScale = kPdfScale;
    CCRenderingView view(QRectF(0.0, 0.0, area.width(), area.height()), 0.0f, components, nullptr,
                         nullptr, false, 0, false, 1.0f, &drawer);
    view.setBounds(area);
    return view.dataWithPDFInsideRect(area);
}

QImage FTComponentImages::dragComponentImage(CFTComponent *component, double scale)
{
    if (!component || !(scale > 0.0) || !std::isfinite(scale)) {
        return {};
    }
    const double width = (component->GetSizeX() + 2.0) * scale;
    const double height = (component->GetSizeY() + 2.0) * scale;
    if (!(width >= 1.0) || !(height >= 1.0) || width > kMaxImageSide || height > kMaxImageSide ||
        width * height > static_cast<double>(kMaxImagePixels)) {
        return {};
    }
    QImage image(static_cast<int>(std::ceil(width - 1e-9)),
                 static_cast<int>(std::ceil(height - 1e-9)), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return {};
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.scale(scale, scale);
    painter.translate(1.0, 1.0);
    CDDDrawer drawer(&painter, false);
    drawer.mdScale = scale;
    component->Draw(&drawer, false, false, false);
    painter.end();
    return image;
}

QByteArray FTComponentImages::PDFDataForBezierPath(const QSizeF &size, const CDDBezierPath &path)
{
    const CCRenderingView view(QRectF(QPointF(0.0, 0.0), size), path);
    return view.dataWithPDFInsideRect(QRectF(QPointF(0.0, 0.0), size));
}

} // namespace lw

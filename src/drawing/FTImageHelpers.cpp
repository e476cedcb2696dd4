#include "FTImageHelpers.h"

#include "CDDPen.h"

#include <QImageReader>
#include <QMimeData>
#include <QPainter>

namespace lw {

QImage createImageWithPasteboard(const QMimeData *data)
{
    if (!data) {
        return {};
    }
    QByteArray bytes = data->data(QStringLiteral("image/tiff"));
    if (bytes.isEmpty()) {
        for (const QByteArray &type : QImageReader::supportedMimeTypes()) {
            const QString format = QString::fromLatin1(type);
            if (data->hasFormat(format)) {
                bytes = data->data(format);
                if (!bytes.isEmpty()) {
                    break;
                }
            }
        }
    }
    if (!bytes.isEmpty()) {
        const QImage image = QImage::fromData(bytes);
        if (!image.isNull()) {
            return image;
        }
    }
    return qvariant_cast<QImage>(data->imageData());
}

QImage getImageWithLineStyle(int lineStyle)
{
    QImage image(96, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(CDDPen(1.0, lineStyle).qpen(Qt::black));
    // 8.5 above the bottom edge: the middle of the eighth pixel row from the top.
    painter.drawLine(QPointF(0.0, 7.5), QPointF(96.0, 7.5));
    return image;
}

} // namespace lw

#include "PicturePlacement.h"

#include "CDDPicture.h"

#include <QDir>

#include <cmath>

namespace lw {

QString PicturePlacement::referencedPath(const QString &name, const QString &clipArtPath)
{
    if (name.isEmpty() || name.startsWith(CDDPicture::kPrefixUrl)) {
        // Web pictures (loaded, or still to load) have no file of their own.
        return {};
    }
    if (name.startsWith(CDDPicture::kPrefixFile)) {
        return name.mid(CDDPicture::kPrefixFile.size());
    }
    if (name.startsWith(CDDPicture::kPrefixFullSize)) {
        const QString file = name.mid(CDDPicture::kPrefixFullSize.size());
        return file.isEmpty() ? QString() : QDir(clipArtPath).filePath(file);
    }
    if (name.startsWith(CDDPicture::kPrefixMask)) {
        return name.mid(CDDPicture::kPrefixMask.size());
    }
    return name;
}

bool PicturePlacement::isWebPictureWithPage(const QString &name)
{
    return name.startsWith(CDDPicture::kPrefixUrl) &&
           !name.startsWith(CDDPicture::kPrefixUrlNeedLoad) &&
           name.split(QLatin1Char(' ')).size() >= 3;
}

QSizeF PicturePlacement::fittedSize(const QSizeF &image, const QSizeF &page)
{
    const double w = image.width();
    const double h = image.height();
    const double pageArea = page.width() * page.height();
    if (!(w > 0.0) || !(h > 0.0) || !(pageArea > 0.0) || !std::isfinite(w * h) ||
        w * h <= pageArea) {
        return image;
    }
    const double ratio = w / h;
    const double height = std::sqrt(pageArea * 0.5 / ratio);
    return {ratio * height, height};
}

QRectF PicturePlacement::placedRect(const QSizeF &image, const QSizeF &page, const QPointF &centre)
{
    const QSizeF size = fittedSize(image, page);
    return {centre - QPointF(size.width() / 2.0, size.height() / 2.0), size};
}

} // namespace lw

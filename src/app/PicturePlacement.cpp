/*
 * Resolves picture names to file paths and computes the size and position of a picture put on a
 * page. placedRect() builds on sizeWithinPage(), which builds on fittedSize(): first the area is
 * limited, then each side, then the position.
 */
#include "PicturePlacement.h"

#include "CDDPicture.h"

#include <QDir>

#include <algorithm>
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
    // The name must split at blanks into at least three parts, and the still-to-load prefix rules
    // it out.
    return name.startsWith(CDDPicture::kPrefixUrl) &&
           !name.startsWith(CDDPicture::kPrefixUrlNeedLoad) &&
           name.split(QLatin1Char(' ')).size() >= 3;
}

QSizeF PicturePlacement::fittedSize(const QSizeF &image, const QSizeF &page)
{
    const double w = image.width();
    const double h = image.height();
    const double pageArea = page.width() * page.height();
    // The negated comparisons also catch NaN, which then comes back unchanged instead of reaching
    // the division.
    if (!(w > 0.0) || !(h > 0.0) || !(pageArea > 0.0) || !std::isfinite(w * h) ||
        w * h <= pageArea) {
        return image;
    }
    const double ratio = w / h;
    // Solves ratio * height * height = half the page area: a 400 x 200 image on a 100 x 100 page
    // becomes 100 x 50.
    const double height = std::sqrt(pageArea * 0.5 / ratio);
    return {ratio * height, height};
}

QSizeF PicturePlacement::sizeWithinPage(const QSizeF &image, const QSizeF &page)
{
    const QSizeF size = fittedSize(image, page);
    const double w = size.width();
    const double h = size.height();
    if (!(w > 0.0) || !(h > 0.0) || !(page.width() > 0.0) || !(page.height() > 0.0)) {
        return size;
    }
    // Half the area can still be wider or taller than a long, narrow label.
    const double scale = std::min({1.0, page.width() / w, page.height() / h});
    return {w * scale, h * scale};
}

QRectF PicturePlacement::placedRect(const QSizeF &image, const QSizeF &page, const QPointF &centre)
{
    const QSizeF size = sizeWithinPage(image, page);
    QPointF origin = centre - QPointF(size.width() / 2.0, size.height() / 2.0);
    if (page.width() > 0.0 && page.height() > 0.0) {
        // A drop near an edge moves the picture in rather than past it.
        origin.setX(std::clamp(origin.x(), 0.0, std::max(0.0, page.width() - size.width())));
        // The inner max keeps the upper bound from falling below 0, which std::clamp does not
        // allow.
        origin.setY(std::clamp(origin.y(), 0.0, std::max(0.0, page.height() - size.height())));
    }
    return {origin, size};
}

} // namespace lw

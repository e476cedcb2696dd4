// Picture drawing (CDDPicture::draw): the screen renderer keeps a bitmap of the finished picture
// at the current zoom; the printer renderer draws straight into the output (PDF pictures stay
// vector graphics) and rasterises only when compositing needs it.

#include "CDDDrawer.h"
#include "CDDPicture.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lw {

struct CDDPicture::DrawArgs {
    double x, y, w, h;
    bool masked;
    const CDDPicture *mask;
    bool tinted;
    const CDDColor *tint;
    float opacity;
    const CDDDrawer *drawer;
    int placingMode;
    double angle;
    bool flipX, flipY;
    float tileScale;
    CDDBezierPath *clip;
    int fillingMode;
    int compType;
    bool filled;
    double gradientA, gradientB, gradientRadius, gradientWidth;
    const CDDColor *first, *second;
    int fillType;
    bool hasSource;
    QRectF source; // image points from the lower-left corner, y up
};

namespace {

constexpr int kFillLinear = 2;
constexpr int kFillRadial = 3;

// The source rectangle in the image's top-left based points, or the whole image.
QRectF sourceFromTop(const CDDPictureImage &image, bool hasSource, const QRectF &source)
{
    const QSizeF size = image.size();
    if (!hasSource || source.width() <= 0 || source.height() <= 0)
        return QRectF(QPointF(0, 0), size);
    return QRectF(source.x(), size.height() - source.y() - source.height(), source.width(),
                  source.height());
}

QRectF placementRect(const QSizeF &size, const QRectF &area, int fillingMode)
{
    if (fillingMode == CDDPicture::kFillingFit)
        return CDDPicture::imageRectForImage(size, area);
    if (fillingMode == CDDPicture::kFillingFill)
        return CDDPicture::imageRectForImageOut(size, area);
    return area;
}

// Draws the picture once into `area` by the placement rules; `cover` places the whole image
// covering the area (placing mode 3 of the printer).
void placeInArea(QPainter *painter, const CDDPictureImage &image, const QRectF &area,
                 int fillingMode, const QRectF &source, bool cover)
{
    const QRectF src = cover ? QRectF(QPointF(0, 0), image.size()) : source;
    const QRectF target = cover ? CDDPicture::imageRectForImageOut(src.size(), area)
                                : placementRect(src.size(), area, fillingMode);
    painter->save();
    painter->setClipRect(target.intersected(area), Qt::IntersectClip);
    image.draw(painter, target, src);
    painter->restore();
}


bool hasGradient(const CDDPicture::DrawArgs &a)
{
    return a.filled && a.first && a.second &&
           (a.fillType == kFillLinear || a.fillType == kFillRadial);
}

// The gradient over what is drawn in `rect` of the painter, keeping its coverage.
void paintGradientAtop(const CDDPicture::DrawArgs &a, QPainter *painter, const QRectF &rect)
{
    if (!hasGradient(a))
        return;
    CDDDrawer::FocusScope focus(a.drawer, painter);
    const CDDBezierPath path = a.drawer->PathRect(rect.x(), rect.y(), rect.width(), rect.height());
    if (a.fillType == kFillLinear)
        a.drawer->FillGradientLinearFigureInImage(
            path, rect.x(), rect.y(), rect.width(), rect.height(), 0, false, false, a.gradientA,
            a.gradientB, a.gradientWidth, *a.first, *a.second, 1);
    else
        a.drawer->FillGradientRadialFigureInImage(
            path, rect.x(), rect.y(), rect.width(), rect.height(), 0, false, false, a.gradientA,
            a.gradientB, a.gradientRadius, *a.first, *a.second, 1);
}

// The gradient as a plain fill of `rect`.
void paintGradientFill(const CDDPicture::DrawArgs &a, QPainter *painter, const QRectF &rect)
{
    if (!hasGradient(a))
        return;
    CDDDrawer::FocusScope focus(a.drawer, painter);
    const CDDBezierPath path = a.drawer->PathRect(rect.x(), rect.y(), rect.width(), rect.height());
    if (a.fillType == kFillLinear)
        a.drawer->StrokeAndFillGradientLinearFigure(
            path, rect.x(), rect.y(), rect.width(), rect.height(), 0, nullptr, nullptr, false,
            false, a.gradientA, a.gradientB, a.gradientWidth, a.first, a.second);
    else
        a.drawer->StrokeAndFillGradientRadialFigure(
            path, rect.x(), rect.y(), rect.width(), rect.height(), 0, nullptr, nullptr, false,
            false, a.gradientA, a.gradientB, a.gradientRadius, a.first, a.second);
}

QImage transparentImage(int width, int height)
{
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The image a mask picture shows, loading it from its reference when needed.
CDDPictureImagePtr maskImageOf(const CDDPicture *mask)
{
    if (!mask)
        return {};
    if (mask->getData())
        return mask->getData();
    return CDDPicture::getDataFromRef(mask->getDataRef());
}

// The mask area inside `area`: the fit rectangle in "Fit" mode with a mask, else the area.
QRectF maskAreaFor(const CDDPicture::DrawArgs &a, const QSizeF &pictureSize, const QRectF &area)
{
    if (a.fillingMode == CDDPicture::kFillingFit && a.masked)
        return CDDPicture::imageRectForImage(pictureSize, area);
    return area;
}

// Composites a mask (or an opaque fill without one) over the painter's image with
// destination-in, faded by `opacity`, in `maskArea` of the painter's user space (sx, sy
// px/point). Qt's raster engine blends a composition's result with the destination by the
// painter's opacity instead of fading the source, so the fade goes into the mask itself.
void applyMask(QPainter *painter, const CDDPictureImagePtr &maskImage, const QRectF &maskArea,
               double sx, double sy, double opacity)
{
    const int mw = int(std::ceil(maskArea.width() * sx)) + 1;
    const int mh = int(std::ceil(maskArea.height() * sy)) + 1;
    QImage maskBitmap = transparentImage(mw, mh);
    {
        QPainter mp(&maskBitmap);
        mp.setRenderHint(QPainter::SmoothPixmapTransform, true);
        mp.setOpacity(opacity);
        if (maskImage)
            maskImage->draw(&mp, QRectF(0, 0, mw, mh));
        else
            mp.fillRect(maskBitmap.rect(), Qt::white);
    }
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter->drawImage(QRectF(maskArea.topLeft(), QSizeF(mw / sx, mh / sy)), maskBitmap);
    painter->restore();
}

bool isScreenDevice(const QPainter *painter)
{
    if (!painter || !painter->device())
        return false;
    const int type = painter->device()->devType();
    return type == QInternal::Widget || type == QInternal::Pixmap;
}

} // namespace

QSizeF CDDPicture::tileSizeFor(const QSizeF &pictureSize, float tileScale, const QSizeF &frame)
{
    if (!(pictureSize.width() > 0) || !(pictureSize.height() > 0) || !(tileScale > 0) ||
        !std::isfinite(tileScale))
        return {};
    const double aspect = pictureSize.width() / pictureSize.height();
    const double width = std::sqrt(double(tileScale) * aspect);
    const double height = width / aspect;
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return {};
    const double larger = std::max(frame.width(), frame.height());
    const double least = std::isfinite(larger) ? larger * kMinTileShare : 0.0;
    const double grow = std::max({1.0, least / width, least / height});
    return {width * grow, height * grow};
}

bool CDDPicture::ensureImage()
{
    if (!m_image && !m_dataRef.isEmpty()) {
        m_image = getDataFromRef(m_dataRef);
        m_cacheInvalid = true;
    }
    return m_image && m_image->isValid();
}

void CDDPicture::draw(double x, double y, double width, double height, bool masked,
                      const CDDPicture *mask, bool tinted, const CDDColor *tintColor, float opacity,
                      const CDDDrawer *drawer, int placingMode, double angle, bool flipX,
                      bool flipY, float tileScale, CDDBezierPath *clip, int fillingMode,
                      int compType, const CDDColor *outlineColor, const CDDPen *pen, bool filled,
                      double gradientA, double gradientB, double gradientRadius,
                      double gradientWidth, const CDDColor *firstColor, const CDDColor *secondColor,
                      int fillType)
{
    if (width < 0 || height < 0) {
        qWarning("Negative size of the '%s' image. Can't draw the image.",
                 qUtf8Printable(m_dataRef.getData()));
        return;
    }
    if (!drawer || !drawer->painter())
        return;
    const DrawArgs args{
        x,           y,         width,        height,         masked,        mask,
        tinted,      tintColor, opacity,      drawer,         placingMode,   angle,
        flipX,       flipY,     tileScale,    clip,           fillingMode,   compType,
        filled,      gradientA, gradientB,    gradientRadius, gradientWidth, firstColor,
        secondColor, fillType,  m_hasSrcRect, m_srcRect};
    if (drawer->mbScreenDrawing || drawer->mbShadowImage || isScreenDevice(drawer->painter()))
        drawScreen(args);
    else
        drawPrinter(args);

    if (!pen)
        return;
    QPainter *painter = drawer->painter();
    painter->save();
    const QTransform turn = CDDDrawer::figureTransform(x, y, width, height, angle, false, false);
    QPainterPath frame;
    frame.addPolygon(turn.map(QPolygonF(QRectF(x, y, width, height))));
    frame.closeSubpath();
    const QColor color = outlineColor && outlineColor->getData().isValid() ? outlineColor->getData()
                                                                           : QColor(Qt::black);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->strokePath(frame, pen->qpen(color));
    painter->restore();
}

void CDDPicture::drawScreen(const DrawArgs &a)
{
    // Shown on screen: the moment a web placeholder's image is fetched.
    startWebLoading();
    if (!ensureImage())
        return;
    const CDDPictureImage &image = *m_image;
    const bool tiled = a.placingMode == kPlacingTile;
    const QRectF source = sourceFromTop(image, a.hasSource, a.source);
    const QSizeF tile = tileSizeFor(source.size(), a.tileScale, QSizeF(a.w, a.h));
    if (tiled && tile.isEmpty())
        return;

    double s = a.drawer->mdScale;
    int cw = std::max(1, int(std::ceil(s * a.w)));
    int ch = std::max(1, int(std::ceil(s * a.h)));
    // Never finer than the bitmap's own pixels.
    if (!image.isPdf() && !a.clip && a.w > 0) {
        const QSize px = image.pixelSize();
        if (tiled) {
            if (s * tile.width() > px.width() && s * tile.height() > px.height()) {
                cw = std::max(1, int(std::ceil(a.w / tile.width() * px.width())));
                ch = std::max(1, int(std::ceil(a.h / tile.height() * px.height())));
                s = cw / a.w;
            }
        } else if (cw > px.width() && ch > px.height()) {
            cw = px.width();
            ch = px.height();
            s = cw / a.w;
        }
    }

    const CDDPictureImagePtr maskImage = a.masked ? maskImageOf(a.mask) : nullptr;
    const bool rebuild = m_cacheInvalid || m_cache.isNull() || m_cache.size() != QSize(cw, ch) ||
                         m_cacheMask != maskImage || m_cacheFilled != a.filled ||
                         m_cacheTinted != a.tinted || m_cacheTint != a.tint ||
                         m_cacheOpacity != a.opacity || m_cacheCompType != a.compType ||
                         m_cacheFillingMode != a.fillingMode;
    if (rebuild) {
        m_cacheInvalid = false;
        m_cacheMask = maskImage;
        m_cacheFilled = a.filled;
        m_cacheTinted = a.tinted;
        m_cacheTint = a.tint;
        m_cacheOpacity = a.opacity;
        m_cacheCompType = a.compType;
        m_cacheFillingMode = a.fillingMode;
        ++m_cacheBuilds;

        m_cache = transparentImage(cw, ch);
        const double sx = a.w > 0 ? cw / a.w : 1.0;
        const double sy = a.h > 0 ? ch / a.h : 1.0;
        const QRectF area(0, 0, a.w, a.h);
        QPainter p(&m_cache);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.scale(sx, sy);
        if (a.clip) {
            QPainterPath outline = a.clip->qpath();
            outline.translate(-a.x, -a.y);
            p.setClipPath(outline);
        }
        if (tiled) {
            QImage tileImage = transparentImage(int(std::ceil(s * tile.width())),
                                                int(std::ceil(s * tile.height())));
            {
                QPainter tp(&tileImage);
                tp.setRenderHint(QPainter::SmoothPixmapTransform, true);
                tp.scale(tileImage.width() / tile.width(), tileImage.height() / tile.height());
                const QRectF tileRect(QPointF(0, 0), tile);
                image.draw(&tp, tileRect, source);
                paintGradientAtop(a, &tp, tileRect);
            }
            QBrush brush(tileImage);
            brush.setTransform(QTransform::fromScale(tile.width() / tileImage.width(),
                                                     tile.height() / tileImage.height()));
            p.fillRect(area, brush);
        } else {
            placeInArea(&p, image, area, a.fillingMode, source, false);
            paintGradientAtop(a, &p, area);
        }
        if (a.tinted && a.tint && a.tint->getData().isValid()) {
            p.save();
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            p.fillRect(area, a.tint->getData());
            p.restore();
        }
        if (a.masked || a.opacity < 1.0f) {
            const QRectF maskArea = maskAreaFor(a, source.size(), area);
            applyMask(&p, maskImage, maskArea, sx, sy, std::clamp(double(a.opacity), 0.0, 1.0));
        }
    }

    QPainter *painter = a.drawer->painter();
    painter->save();
    const bool shadow = a.drawer->mbShadowImage;
    painter->setTransform(CDDDrawer::figureTransform(a.x, a.y, a.w, a.h, a.angle,
                                                     shadow ? false : a.flipX,
                                                     shadow ? false : a.flipY),
                          true);
    const double scale = a.drawer->mdScale > 0 ? a.drawer->mdScale : 1.0;
    const QPointF origin(std::round(a.x * scale) / scale, std::round(a.y * scale) / scale);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QRectF(origin, QSizeF(a.w, a.h)), m_cache);
    painter->restore();

    if (m_loading)
        a.drawer->DrawLoadingText(a.x, a.y, a.w, a.h);
}

void CDDPicture::drawPrinter(const DrawArgs &a)
{
    if (!ensureImage())
        return;
    const CDDPictureImage &image = *m_image;
    const bool tiled = a.placingMode == kPlacingTile;
    const QRectF source = sourceFromTop(image, a.hasSource, a.source);
    const QSizeF tile = tileSizeFor(source.size(), a.tileScale, QSizeF(a.w, a.h));
    if (tiled && tile.isEmpty())
        return;
    const CDDPictureImagePtr maskImage = a.masked ? maskImageOf(a.mask) : nullptr;
    const bool intermediate = a.masked || a.tinted || a.filled || a.opacity < 1.0f;
    const QRectF frame(a.x, a.y, a.w, a.h);
    const QTransform placement =
        CDDDrawer::figureTransform(a.x, a.y, a.w, a.h, a.angle, a.flipX, a.flipY);

    QPainter *painter = a.drawer->painter();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (a.clip) {
        a.clip->transform(placement);
        painter->setClipPath(a.clip->qpath(), Qt::IntersectClip);
    }

    const auto drawTiles = [&](QPainter *p, const QRectF &area, bool gradient) {
        // Counted rather than stepped: far from the origin a step can vanish in rounding.
        const qint64 rows = qint64(std::ceil(area.height() / tile.height()));
        const qint64 columns = qint64(std::ceil(area.width() / tile.width()));
        for (qint64 row = 0; row < rows; ++row) {
            for (qint64 column = 0; column < columns; ++column) {
                const QRectF tileRect(
                    QPointF(area.left() + column * tile.width(), area.top() + row * tile.height()),
                    tile);
                p->save();
                p->setClipRect(tileRect.intersected(area), Qt::IntersectClip);
                image.draw(p, tileRect, source);
                if (gradient)
                    paintGradientAtop(a, p, tileRect);
                p->restore();
            }
        }
    };

    if (!intermediate) {
        painter->setTransform(placement, true);
        painter->setClipRect(frame, Qt::IntersectClip);
        if (tiled)
            drawTiles(painter, frame, false);
        else
            placeInArea(painter, image, frame, a.fillingMode, source,
                        a.placingMode == kPlacingCover);
        painter->restore();
        return;
    }

    double s = a.drawer->mdScale > 0 ? a.drawer->mdScale : 1.0;
    int iw = std::max(1, tiled ? int(s * a.w) : int(std::ceil(s * a.w)));
    int ih = std::max(1, tiled ? int(s * a.h) : int(std::ceil(s * a.h)));
    if (!image.isPdf() && !a.clip && a.w > 0 && a.h > 0) {
        const QSize px = image.pixelSize();
        if (tiled) {
            if (s * tile.width() > px.width() && s * tile.height() > px.height()) {
                iw = std::max(1, int(std::ceil(a.w / tile.width() * px.width())));
                ih = std::max(1, int(std::ceil(a.h / tile.height() * px.height())));
            }
        } else {
            iw = std::min(iw, px.width());
            ih = std::min(ih, px.height());
        }
    }
    const double sx = a.w > 0 ? iw / a.w : 1.0;
    const double sy = a.h > 0 ? ih / a.h : 1.0;
    const QRectF area(0, 0, a.w, a.h);
    QImage inter = transparentImage(iw, ih);
    {
        QPainter p(&inter);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.scale(sx, sy);
        if (tiled) {
            drawTiles(&p, area, true);
        } else {
            placeInArea(&p, image, area, a.fillingMode, source,
                        a.placingMode == kPlacingCover && a.fillingMode == kFillingStretch);
            paintGradientAtop(a, &p, area);
        }
        if (a.masked && maskImage)
            applyMask(&p, maskImage, maskAreaFor(a, source.size(), area), sx, sy, 1.0);
    }
    // The tint as on screen, with its own alpha: a translucent tint darkens or colours the
    // picture, an opaque one makes a silhouette.
    if (a.tinted && a.tint && a.tint->getData().isValid()) {
        QPainter t(&inter);
        t.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        t.fillRect(inter.rect(), a.tint->getData());
    }
    if (a.opacity < 1.0f) {
        QImage under = transparentImage(iw, ih);
        QPainter q(&under);
        q.setRenderHint(QPainter::Antialiasing, true);
        q.scale(sx, sy);
        if (!tiled)
            paintGradientFill(a, &q, area);
        // Faded first: Qt blends a composition's result by the opacity rather than fading
        // the source.
        QImage faded = transparentImage(iw, ih);
        {
            QPainter f(&faded);
            f.setOpacity(std::clamp(double(a.opacity), 0.0, 1.0));
            f.drawImage(0, 0, inter);
        }
        q.resetTransform();
        q.setCompositionMode(QPainter::CompositionMode_DestinationAtop);
        q.drawImage(0, 0, faded);
        q.end();
        inter = under;
    }
    // Mirrored like the screen cache, so print matches the screen.
    painter->setTransform(placement, true);
    painter->setClipRect(frame, Qt::IntersectClip);
    painter->drawImage(frame, inter);
    painter->restore();
}

} // namespace lw

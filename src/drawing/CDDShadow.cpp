#include "CDDShadow.h"

#include "CDDDrawer.h"
#include "CDDShadowSubject.h"
#include "FTGeometry.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace lw {

namespace {

constexpr double kDistanceTolerance = 1e-7;
// Current designs' blur radii are this much smaller than the radius given.
constexpr double kNewerKitBlurDivisor = 3.5;
// A blur radius is taken as twice the Gaussian's standard deviation.
constexpr double kBlurRadiusPerSigma = 2.0;

// Widths of three box blurs whose succession approximates a Gaussian of deviation sigma.
std::array<int, 3> boxesForGauss(double sigma)
{
    const int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const double mIdeal = (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) /
                          (-4.0 * lower - 4.0);
    const int m = static_cast<int>(std::round(mIdeal));
    std::array<int, 3> sizes{};
    for (int i = 0; i < n; ++i) {
        sizes[i] = std::max(1, i < m ? lower : upper);
    }
    return sizes;
}

// One running-sum box blur of radius `radius` along rows (or columns) of `src` into `dst`;
// outside the buffer counts as transparent.
void boxBlurLine(const std::vector<float> &src, std::vector<float> &dst, int width, int height,
                 int radius, bool horizontal)
{
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int stride = horizontal ? 1 : width;
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        const int base = horizontal ? l * width : l;
        float sum = 0.0f;
        for (int i = 0; i <= std::min(radius, length - 1); ++i) {
            sum += src[base + i * stride];
        }
        for (int i = 0; i < length; ++i) {
            dst[base + i * stride] = sum * scale;
            const int add = i + radius + 1;
            const int remove = i - radius;
            if (add < length) {
                sum += src[base + add * stride];
            }
            if (remove >= 0) {
                sum -= src[base + remove * stride];
            }
        }
    }
}

void gaussianBlur(std::vector<float> &alpha, int width, int height, double sigma)
{
    if (!(sigma > 0.0) || width <= 0 || height <= 0) {
        return;
    }
    std::vector<float> scratch(alpha.size());
    for (int box : boxesForGauss(sigma)) {
        const int radius = (box - 1) / 2;
        if (radius <= 0) {
            continue;
        }
        boxBlurLine(alpha, scratch, width, height, radius, true);
        boxBlurLine(scratch, alpha, width, height, radius, false);
    }
}

} // namespace

CDDShadow::CDDShadow() : mShadowColor(grayColor())
{
    // The angle is set while the distance is still 0, so the offset stays (0, 0); the
    // distance then gives the offset its direction.
    const double angle = -kFTPi / 4.0;
    const double distance = 2.0;
    setAngle(angle);
    setDistance(distance);
}

CDDShadow::CDDShadow(double offsetX, double offsetY, double blurRadius, const CDDColor *color)
    : m_blurRadius(static_cast<float>(blurRadius)), mShadowColor(color ? *color : grayColor())
{
    setShadowOffset(offsetX, offsetY);
}

CDDShadow::CDDShadow(const CDDShadow &other) : mShadowColor(other.mShadowColor)
{
    copy(&other);
}

CDDShadow &CDDShadow::operator=(const CDDShadow &other)
{
    copy(&other);
    return *this;
}

CDDShadow::~CDDShadow() = default;

void CDDShadow::setShadowOffset(double x, double y)
{
    const FTPolarPoint polar = convertPoint(FTMakePoint(x, y));
    if (std::fabs(mAngleDistance.distance - polar.radius) > kDistanceTolerance) {
        mAngleDistance.distance = polar.radius;
    }
    if (mAngleDistance.distance != 0.0) {
        mAngleDistance.angle = polar.angle;
    }
    m_offsetX = static_cast<float>(x);
    m_offsetY = static_cast<float>(y);
}

void CDDShadow::setShadowBlurRadius(double radius)
{
    m_blurRadius = static_cast<float>(radius);
    mIsCacheValid = false;
}

void CDDShadow::setShadowColor(const CDDColor *color)
{
    mShadowColor = color ? *color : grayColor();
    mIsCacheValid = false;
}

void CDDShadow::setAngle(const double &angle)
{
    mAngleDistance.angle = angle;
    const FTPoint offset = convertPoint(FTPolarPoint{angle, mAngleDistance.distance});
    setShadowOffset(offset.x, offset.y);
}

void CDDShadow::setDistance(const double &distance)
{
    mAngleDistance.distance = distance;
    const FTPoint offset = convertPoint(FTPolarPoint{mAngleDistance.angle, distance});
    setShadowOffset(offset.x, offset.y);
}

void CDDShadow::copy(const CDDShadow *other)
{
    if (!other || other == this) {
        return;
    }
    m_offsetX = other->m_offsetX;
    m_offsetY = other->m_offsetY;
    m_blurRadius = other->m_blurRadius;
    mShadowColor = other->mShadowColor;
    mAngleDistance = other->mAngleDistance;
    mIsCacheValid = false;
}

double CDDShadow::cacheResolution(double scale, double blur)
{
    const double limited = blur > 0.0 ? std::min(blur, 20.0) : 0.0;
    const double r = std::min(scale, 2.0);
    return r + (20.0 - limited) * (scale - r) / 20.0;
}

double CDDShadow::deviceBlurRadius(double resolution, double blur)
{
    return resolution * blur * resolution / kNewerKitBlurDivisor;
}

void CDDShadow::draw(CDDShadowSubject *subject, const CDDDrawer *drawer)
{
    if (!subject || !drawer || !drawer->painter()) {
        return;
    }
    const double scale = drawer->mdScale;
    const double blur = std::max(0.0, static_cast<double>(m_blurRadius));
    const double r = cacheResolution(scale, blur);
    const CDDShadowSubject::Geometry g = subject->shadowGeometry();
    const double m = 2.0 * g.strokeWidth;
    const double w = g.sizeX + 2.0 * blur + 2.0 * m;
    const double h = g.sizeY + 2.0 * blur + 2.0 * m;
    if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h) || !(r > 0.0) ||
        !std::isfinite(r)) {
        return;
    }

    const bool reusable =
        mIsCacheValid && !mShadowCache.isNull() &&
        static_cast<long long>(r * 100.0) == static_cast<long long>(mCacheParams.mdRes * 100.0) &&
        g.sizeX == mCacheParams.mdSizeX && g.sizeY == mCacheParams.mdSizeY &&
        g.fillColor == mCacheParams.mFillColor && g.strokeColor == mCacheParams.mOutlineColor &&
        g.strokeWidth == mCacheParams.mOutlinePenWidth;
    if (!reusable) {
        renderCache(subject, drawer, r);
    }
    if (mShadowCache.isNull()) {
        return;
    }

    // Compositing: under the object at the shadow's offset (the vertical offset counts upwards),
    // mirrored and turned like the object about the shadow rectangle's centre.
    const double res = m_renderedRes;
    const double x0 = g.originX - m - blur + m_offsetX;
    const double y0 = g.originY - m - blur - m_offsetY;
    QPainter *painter = drawer->painter();
    painter->save();
    const QPointF centre(x0 + w / 2.0, y0 + h / 2.0);
    painter->translate(centre);
    if (g.angle != 0.0) {
        painter->rotate(g.angle * 180.0 / kFTPi);
    }
    painter->scale(g.flipX ? -1.0 : 1.0, g.flipY ? -1.0 : 1.0);
    painter->translate(-centre);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setOpacity(1.0);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRectF source((blur + 10.0) * res, 0.0, std::ceil(w * res), std::ceil(h * res));
    painter->drawImage(QRectF(x0 + 0.5, y0, w, h), mShadowCache, source);
    painter->restore();
}

void CDDShadow::renderCache(CDDShadowSubject *subject, const CDDDrawer *drawer, double resolution)
{
    const CDDShadowSubject::Geometry g = subject->shadowGeometry();
    const double blur = std::max(0.0, static_cast<double>(m_blurRadius));
    const double m = 2.0 * g.strokeWidth;
    const double w = g.sizeX + 2.0 * blur + 2.0 * m;
    const double h = g.sizeY + 2.0 * blur + 2.0 * m;
    mCacheParams = {resolution,  g.sizeX,       g.sizeY,      g.angle,
                    g.fillColor, g.strokeColor, g.strokeWidth};
    mIsCacheValid = false;

    // Cap the image: a huge object at a high zoom renders its shadow at a lower resolution.
    const auto needed = [&](double res) {
        return QSizeF(std::ceil(res * w) + (blur + 10.0) * res, std::ceil(res * h));
    };
    double res = resolution;
    QSizeF size = needed(res);
    const double sideFactor = kMaxCacheSide / std::max(size.width(), size.height());
    const double areaFactor =
        std::sqrt(static_cast<double>(kMaxCachePixels) / (size.width() * size.height()));
    const double factor = std::min({1.0, sideFactor, areaFactor});
    if (factor < 1.0) {
        res = resolution * factor * 0.999;
        size = needed(res);
    }
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(size.width()))),
                       std::max(1, static_cast<int>(std::ceil(size.height()))));
    if (pixels.width() > kMaxCacheSide || pixels.height() > kMaxCacheSide) {
        mShadowCache = QImage();
        return; // degenerate sizes even at the lowest resolution
    }
    // The image only grows: a smaller requirement reuses the larger image.
    if (mShadowCache.isNull() || mShadowCache.width() < pixels.width() ||
        mShadowCache.height() < pixels.height()) {
        mShadowCache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    mShadowCache.fill(Qt::transparent);

    // The object itself, unturned and unmirrored, at the used area's place (right of the pad).
    const double pad = (blur + 10.0) * res;
    {
        QPainter painter(&mShadowCache);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.scale(res, res);
        painter.translate(-g.originX + blur + m + pad / res, -g.originY + blur + m);
        const CDDDrawer::FocusScope focus(drawer, &painter);
        drawer->mbShadowImage = true;
        subject->drawForShadow(drawer);
        drawer->mbShadowImage = false;
    }

    // Its coverage, blurred, in the shadow colour. The visual blur follows the requested
    // resolution even when the image was capped.
    const int iw = mShadowCache.width();
    const int ih = mShadowCache.height();
    std::vector<float> alpha(static_cast<std::size_t>(iw) * ih);
    for (int y = 0; y < ih; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(mShadowCache.constScanLine(y));
        for (int x = 0; x < iw; ++x) {
            alpha[static_cast<std::size_t>(y) * iw + x] = static_cast<float>(qAlpha(line[x]));
        }
    }
    const double deviceBlur = deviceBlurRadius(resolution, blur) * (res / resolution);
    gaussianBlur(alpha, iw, ih, deviceBlur / kBlurRadiusPerSigma);

    const QColor color = mShadowColor.isEmpty() ? grayColor().getData() : mShadowColor.getData();
    const double colorAlpha = std::clamp(color.alphaF() * static_cast<double>(g.opacity), 0.0, 1.0);
    const double red = color.redF();
    const double green = color.greenF();
    const double blue = color.blueF();
    for (int y = 0; y < ih; ++y) {
        auto *line = reinterpret_cast<QRgb *>(mShadowCache.scanLine(y));
        for (int x = 0; x < iw; ++x) {
            const double a =
                std::clamp(alpha[static_cast<std::size_t>(y) * iw + x] / 255.0, 0.0, 1.0) *
                colorAlpha;
            line[x] = qRgba(static_cast<int>(std::lround(red * a * 255.0)),
                            static_cast<int>(std::lround(green * a * 255.0)),
                            static_cast<int>(std::lround(blue * a * 255.0)),
                            static_cast<int>(std::lround(a * 255.0)));
        }
    }
    m_renderedRes = res;
    ++m_renderCount;
    mIsCacheValid = true;
}

CDDColor CDDShadow::grayColor()
{
    return CDDColor(0.5f, 0.5f, 0.5f, 1.0f);
}

} // namespace lw

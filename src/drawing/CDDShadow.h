#pragma once
// CDDShadow: the drop shadow of a design object: its offset (kept both as x/y, single
// precision like the platform shadow it stands for, and as the angle and distance the user
// edits), its blur radius and its colour, plus the validity flag of the cached shadow image.
// Lengths in points, angles in radians. Every design object owns one.
//
// It also draws the object's shadow: the object is rendered once into a cached image that holds
// only its blurred shadow (our own blur on the alpha mask), which is then composited under the
// object at the shadow's offset, turned and mirrored like the object. The shadow owns the cache.
//
// Changing the blur or the colour, copying and assigning clear `mIsCacheValid`; changing the
// offset does not (the cached image does not depend on it). The owner clears the flag itself
// when it changes something that alters its look.

#include "CDDColor.h"

#include <QImage>

namespace lw {

class CDDDrawer;
class CDDShadowSubject;

class CDDShadow
{
public:
    // Angle -pi/4, distance 2 (offset (sqrt 2, -sqrt 2)), blur 1, grey.
    CDDShadow();
    // From an offset; a null colour gives grey.
    CDDShadow(double offsetX, double offsetY, double blurRadius, const CDDColor *color);
    CDDShadow(const CDDShadow &other);
    CDDShadow &operator=(const CDDShadow &other);
    virtual ~CDDShadow();

    double getDistance() const { return mAngleDistance.distance; }
    double getAngle() const { return mAngleDistance.angle; }
    double getShadowBlurRadius() const { return m_blurRadius; }
    const CDDColor *getShadowColor() const { return &mShadowColor; }
    double getShadowOffsetX() const { return m_offsetX; }
    double getShadowOffsetY() const { return m_offsetY; }

    // Updates the distance when it differs by more than 1e-7 and, unless the distance is then
    // 0, the angle; a zero offset keeps the previous angle.
    void setShadowOffset(double x, double y);
    void setShadowBlurRadius(double radius);
    // A null colour gives grey.
    void setShadowColor(const CDDColor *color);
    void setAngle(const double &angle);
    void setDistance(const double &distance);
    // Takes the other's offset, angle, distance, blur and colour; a null pointer changes nothing.
    void copy(const CDDShadow *other);

    // Draws the subject's shadow through the drawer's painter, rendering the cache first when
    // it is out of date. Nothing for a null subject, drawer or painter.
    void draw(CDDShadowSubject *subject, const CDDDrawer *drawer);

    // Resolution (device units per point) the cache is rendered at for a drawing scale and blur:
    // the scale up to 2; above it between 2 (blur 20 or more) and the scale (blur 0).
    static double cacheResolution(double scale, double blur);
    // Blur radius of the rendered shadow in cache pixels for a resolution and blur in points:
    // resolution * blur * resolution / 3.5, the softness current designs were made with (older
    // renderers blurred 3.5 times as much). The radius is twice the Gaussian's deviation.
    static double deviceBlurRadius(double resolution, double blur);
    // The largest cache image, in pixels (per side and in all); larger caches are rendered at a
    // lower resolution.
    static constexpr int kMaxCacheSide = 4096;
    static constexpr qint64 kMaxCachePixels = 8 * 1024 * 1024;

    // What the cache was rendered for (`mdAngle` is recorded, never compared).
    struct cacheParams {
        double mdRes = 0.0;
        double mdSizeX = 0.0;
        double mdSizeY = 0.0;
        double mdAngle = 0.0;
        const void *mFillColor = nullptr;
        const void *mOutlineColor = nullptr;
        double mOutlinePenWidth = 0.0;
    };
    const cacheParams &cacheParameters() const { return mCacheParams; }
    // The cached image (premultiplied ARGB, shadow colour with blurred coverage); null before
    // the first drawing.
    const QImage &cacheImage() const { return mShadowCache; }
    // How many times the cache has been rendered (for tests and diagnostics).
    int cacheRenderCount() const { return m_renderCount; }

    // The platform's grey (white 0.5, opaque).
    static CDDColor grayColor();

    bool mIsCacheValid = false;

private:
    struct AngleDistance {
        double angle = 0.0;
        double distance = 0.0;
    };
    AngleDistance mAngleDistance;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    float m_blurRadius = 1.0f;
    CDDColor mShadowColor;
    QImage mShadowCache;
    cacheParams mCacheParams;
    // The resolution the cache was actually rendered at (below mdRes when capped).
    double m_renderedRes = 0.0;
    int m_renderCount = 0;

    void renderCache(CDDShadowSubject *subject, const CDDDrawer *drawer, double resolution);
};

} // namespace lw

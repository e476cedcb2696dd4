#include "CDDShadow.h"

#include "FTGeometry.h"

#include <cmath>

namespace lw {

namespace {
constexpr double kDistanceTolerance = 1e-7;
}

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

CDDColor CDDShadow::grayColor()
{
    return CDDColor(0.5f, 0.5f, 0.5f, 1.0f);
}

} // namespace lw

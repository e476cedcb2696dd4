#pragma once
// CDDShadow: the drop shadow of a design object: its offset (kept both as x/y, single
// precision like the platform shadow it stands for, and as the angle and distance the user
// edits), its blur radius and its colour, plus the validity flag of the cached shadow image.
// Lengths in points, angles in radians. Every design object owns one.
//
// Changing the blur or the colour, copying and assigning clear `mIsCacheValid`; changing the
// offset does not (the cached image does not depend on it). The owner clears the flag itself
// when it changes something that alters its look.

#include "CDDColor.h"

namespace lw {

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
};

} // namespace lw

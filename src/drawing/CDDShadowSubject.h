#pragma once
// CDDShadowSubject: what CDDShadow::draw needs of the object whose shadow it draws. The design
// objects of the model implement it (the drawing library knows nothing of them), so the model
// keeps depending on drawing and not the other way round.
//
// Units: points and radians, in model coordinates (y grows downward).

#include <cstdint>

namespace lw {

class CDDDrawer;

class CDDShadowSubject
{
public:
    struct Geometry {
        double originX = 0.0;
        double originY = 0.0;
        double sizeX = 0.0;
        double sizeY = 0.0;
        double strokeWidth = 0.0; // the object's pen width (its shadow needs that much margin)
        double angle = 0.0;
        bool flipX = false;
        bool flipY = false;
        // Identities of the fill and stroke colour objects; compared, never dereferenced.
        const void *fillColor = nullptr;
        const void *strokeColor = nullptr;
        // Multiplies the shadow colour's alpha: a picture's (or a picture-filled shape's) image
        // opacity, 1 for every other object.
        float opacity = 1.0f;
    };

    virtual ~CDDShadowSubject() = default;

    virtual Geometry shadowGeometry() const = 0;
    // Draws the object as its shadow sees it, through `drawer` (whose mbShadowImage is set):
    // unturned and unmirrored, without the text shadow attribute, with the object's Draw and all
    // three flags false. Leaves the object's angle and mirror flags as they were.
    virtual void drawForShadow(const CDDDrawer *drawer) = 0;
};

} // namespace lw

#pragma once
// CFTSnapObject: anything that offers snapping coordinates (design objects, the core view, the
// layout guidelines). "From" values are what other objects snap to, "To" values are the
// coordinates of this object that are snapped to others. Coordinates are points.
//
// The array operations answer all the object's values of one axis (3 at most for a design
// object, any number for a group or a view).

#include <QList>

namespace lw {

class CFTSnapObject
{
public:
    virtual ~CFTSnapObject() = default;

    virtual QList<float> getXSnapArrayFrom() const = 0;
    virtual QList<float> getYSnapArrayFrom() const = 0;
    virtual QList<float> getXSnapArrayTo() const = 0;
    virtual QList<float> getYSnapArrayTo() const = 0;
    virtual float getMinSnapXFrom() const = 0;
    virtual float getMaxSnapXFrom() const = 0;
    virtual float getMinSnapYFrom() const = 0;
    virtual float getMaxSnapYFrom() const = 0;
    virtual float getMinSnapXTo() const = 0;
    virtual float getMaxSnapXTo() const = 0;
    virtual float getMinSnapYTo() const = 0;
    virtual float getMaxSnapYTo() const = 0;
};

} // namespace lw

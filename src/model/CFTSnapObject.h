#pragma once
// CFTSnapObject: anything that offers snapping coordinates (design objects, the core view, the
// layout guidelines). "From" values are what other objects snap to, "To" values are the
// coordinates of this object that are snapped to others. Coordinates are points.
//
// The array operations write their values into `buffer` and answer how many they wrote; with
// a null buffer they write nothing and answer how many they would write (at most 3 for design
// objects, so callers size their buffers with a null call first).

namespace lw {

class CFTSnapObject
{
public:
    virtual ~CFTSnapObject() = default;

    virtual int getXSnapArrayFrom(float *buffer) const = 0;
    virtual int getYSnapArrayFrom(float *buffer) const = 0;
    virtual int getXSnapArrayTo(float *buffer) const = 0;
    virtual int getYSnapArrayTo(float *buffer) const = 0;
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

#pragma once
// CDDColor: the colour value of the model. Holds one RGBA colour (components 0 to 1) or nothing
// (an empty colour). A default-constructed colour is opaque white; `none()` or setData with an
// invalid QColor gives an empty one. A plain value: copies are independent and cheap.
//
// Equality follows the stored documents' rules: two colours are equal when both hold a colour
// with the same colour model and components; an empty colour equals nothing, not even another
// empty colour (so an empty colour is never "unchanged" and always gets written). Code that
// must treat two empty colours as the same (change detection, undo) uses sameAs().

#include <QColor>

class QPainter;

namespace lw {

class CDDColor
{
public:
    CDDColor(); // opaque white
    CDDColor(float r, float g, float b, float a);
    // An invalid QColor gives an empty colour.
    CDDColor(const QColor &color); // NOLINT(google-explicit-constructor): a colour is a colour
    CDDColor(const CDDColor &) = default;
    CDDColor &operator=(const CDDColor &) = default;
    ~CDDColor() = default;

    static CDDColor none();

    // Takes the other's colour; a null pointer changes nothing.
    void copy(const CDDColor *other);

    bool isEmpty() const { return !m_color.isValid(); }
    // The colour, or an invalid QColor when empty.
    QColor getData() const { return m_color; }
    // An invalid QColor makes the colour empty.
    void setData(const QColor &color);
    void setRGBA(float r, float g, float b, float a);

    // Alpha 0 to 1; 0 for an empty colour.
    float getOpacity() const;
    // The same colour with another alpha; an empty colour stays empty.
    void setOpacity(float alpha);

    bool operator==(const CDDColor &other) const;
    bool operator!=(const CDDColor &other) const { return !(*this == other); }
    // Equal colours, or both empty.
    bool sameAs(const CDDColor &other) const;

    // Makes the colour the painter's stroke and fill colour (the pen keeps its width and
    // dashes). An empty colour or a null painter changes nothing.
    void set(QPainter *painter) const;

private:
    QColor m_color;
};

} // namespace lw

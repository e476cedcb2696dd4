#include "CDDColor.h"

#include <QPainter>

namespace lw {

namespace {

// Components outside 0 to 1 are taken as the nearest bound (a NaN as 0), as calibrated RGB
// colours always were; it also keeps QColor away from its extended range.
float component(float v)
{
    return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;
}

QColor rgba(float r, float g, float b, float a)
{
    return QColor::fromRgbF(component(r), component(g), component(b), component(a));
}

} // namespace

CDDColor::CDDColor() : m_color(rgba(1.0f, 1.0f, 1.0f, 1.0f)) {}

CDDColor::CDDColor(float r, float g, float b, float a) : m_color(rgba(r, g, b, a)) {}

CDDColor::CDDColor(const QColor &color) : m_color(color) {}

CDDColor CDDColor::none()
{
    return CDDColor(QColor());
}

void CDDColor::copy(const CDDColor *other)
{
    if (other) {
        m_color = other->m_color;
    }
}

void CDDColor::setData(const QColor &color)
{
    m_color = color;
}

void CDDColor::setRGBA(float r, float g, float b, float a)
{
    m_color = rgba(r, g, b, a);
}

float CDDColor::getOpacity() const
{
    return isEmpty() ? 0.0f : m_color.alphaF();
}

void CDDColor::setOpacity(float alpha)
{
    if (!isEmpty()) {
        m_color.setAlphaF(component(alpha));
    }
}

bool CDDColor::operator==(const CDDColor &other) const
{
    // QColor's own equality compares the colour model and the components, as the stored
    // documents expect; invalid colours must not compare equal here.
    return !isEmpty() && !other.isEmpty() && m_color == other.m_color;
}

bool CDDColor::sameAs(const CDDColor &other) const
{
    return (isEmpty() && other.isEmpty()) || *this == other;
}

void CDDColor::set(QPainter *painter) const
{
    if (!painter || isEmpty()) {
        return;
    }
    QPen pen = painter->pen();
    pen.setColor(m_color);
    painter->setPen(pen);
    painter->setBrush(m_color);
}

} // namespace lw

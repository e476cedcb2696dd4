/*
 * Holds a picture, a bitmap or a drawing function together with its size in points, and stretches
 * whichever it has into a target rectangle, the drawing function taking precedence over the
 * picture.
 */
#include "CAImageEx.h"

#include <QPainter>

namespace lw {

CAImageEx::CAImageEx(const QPicture &picture, const QSizeF &size)
    : m_picture(picture), m_size(size), m_vector(true)
{
}

CAImageEx::CAImageEx(const QImage &image, const QSizeF &size) : m_bitmap(image), m_size(size)
{
}

CAImageEx::CAImageEx(Drawing drawing, const QSizeF &size)
    : m_drawing(std::move(drawing)), m_size(size), m_vector(true)
{
}

bool CAImageEx::isNull() const
{
    // Written as a negated comparison so that a NaN size also counts as null.
    if (!(m_size.width() > 0.0) || !(m_size.height() > 0.0)) {
        return true;
    }
    if (m_drawing) {
        return false;
    }
    return m_vector ? m_picture.isNull() : m_bitmap.isNull();
}

void CAImageEx::drawInRect(QPainter *painter, const QRectF &target) const
{
    if (!painter || isNull() || target.isEmpty()) {
        return;
    }
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setOpacity(1.0);
    if (m_vector) {
        painter->translate(target.topLeft());
        // Drawings use the image's own points: 100 wide into a 150 wide target scales by 1.5.
        painter->scale(target.width() / m_size.width(), target.height() / m_size.height());
        if (m_drawing) {
            m_drawing(painter);
        } else {
            painter->drawPicture(QPointF(0, 0), m_picture);
        }
    } else {
        painter->drawImage(target, m_bitmap);
    }
    painter->restore();
}

} // namespace lw

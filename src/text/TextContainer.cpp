#include "TextContainer.h"

#include "CCLayoutManager.h"

#include <algorithm>

namespace lw {

TextContainer::TextContainer(QSizeF size) : m_size(size) {}

TextContainer::~TextContainer() = default;

void TextContainer::setSize(QSizeF size)
{
    if (size == m_size) {
        return;
    }
    m_size = size;
    geometryChanged();
}

void TextContainer::setLineFragmentPadding(double padding)
{
    if (padding == m_padding) {
        return;
    }
    m_padding = padding;
    geometryChanged();
}

void TextContainer::geometryChanged()
{
    if (m_layoutManager) {
        m_layoutManager->textContainerChangedGeometry(this);
    }
}

QRectF TextContainer::lineFragmentRect(const QRectF &proposed, SweepDirection, MovementDirection,
                                       QRectF *remaining) const
{
    if (remaining) {
        *remaining = QRectF();
    }
    // A line must fit in full. Frames are stored in single precision, so a line that ends a
    // thousandth of a point below the bottom still counts as fitting.
    const double top = std::max(0.0, proposed.top());
    const double bottom = top + proposed.height();
    if (bottom > m_size.height() + kFitTolerance || proposed.height() <= 0.0) {
        return {};
    }
    const double left = std::max(0.0, proposed.left());
    const double right = std::min(m_size.width(), proposed.right());
    if (right <= left) {
        return {};
    }
    return QRectF(left, top, right - left, proposed.height());
}

bool TextContainer::containsPoint(QPointF point) const
{
    return point.x() >= 0.0 && point.y() >= 0.0 && point.x() <= m_size.width() &&
           point.y() <= m_size.height();
}

} // namespace lw

#include "CCircleTextContainer.h"

#include <cmath>
#include <numbers>

namespace lw {

CCircleTextContainer::CCircleTextContainer(QSizeF size) : TextContainer(size) {}

void CCircleTextContainer::setRadiusXAndRadiusY(double xRadius, double yRadius)
{
    _xRadius = xRadius;
    _yRadius = yRadius;
    // The layout depends on the radii, so this always counts as a change of shape.
    setSize(QSizeF(kHugeSide, kHugeSide));
    geometryChanged();
}

double CCircleTextContainer::ellipsePerimeter(double a, double b)
{
    if (a == b) {
        return std::max(0.0, 2.0 * std::numbers::pi * b);
    }
    constexpr double step = 0.001;
    const double a2 = a * a;
    const double diff = a2 - b * b;
    double sum = 0.0;
    for (int i = 0; i * step + step < std::numbers::pi; ++i) {
        const double s = std::sin(i * step);
        sum += step * std::sqrt(std::max(0.0, a2 - s * s * diff));
    }
    return 2.0 * sum;
}

QRectF CCircleTextContainer::lineFragmentRect(const QRectF &proposed, SweepDirection,
                                              MovementDirection, QRectF *remaining) const
{
    const double y = proposed.y();
    const double length = ellipsePerimeter(_yRadius - y, _xRadius - y);
    if (remaining) {
        *remaining = QRectF(proposed.x(), y + proposed.height(), proposed.width(), kHugeSide);
    }
    // Past the centre (or on a flat ellipse) there is no line left to set text on.
    if (!(length > 0.0) || !std::isfinite(length)) {
        return {};
    }
    return QRectF(proposed.x(), y, length, proposed.height());
}

} // namespace lw

#include "AddressPlacement.h"

#include <algorithm>

namespace lw {

QRectF AddressPlacement::insideRect(const QSizeF &label)
{
    const QRectF page(QPointF(0.0, 0.0), label);
    const double margin = std::max(0.0, std::min(label.width(), label.height()) * 0.06);
    return page.adjusted(margin, margin, -margin, -margin);
}

QRectF AddressPlacement::newBlockRect(const Setting &setting, const QSizeF &blockSize)
{
    const QRectF page(QPointF(0.0, 0.0), setting.label);
    const QRectF inside = insideRect(setting.label);
    QSizeF size = blockSize;
    // A block larger than the inside that the label holds (sized to the label: its own
    // margins keep its lines off the edges) keeps to the label itself.
    const bool onLabel = size.width() <= page.width() && size.height() <= page.height() &&
                         (size.width() > inside.width() || size.height() > inside.height());
    if (!onLabel && size.width() > inside.width() && inside.width() > 0.0) {
        size.setWidth(inside.width());
    }
    const auto centred = [&size](const QRectF &area) {
        const QPointF c = area.center();
        return QPointF(c.x() - size.width() / 2.0, c.y() - size.height() / 2.0);
    };
    QPointF origin;
    if (setting.neighbour) {
        origin = *setting.neighbour + QPointF(10.0, 10.0);
    } else if (setting.envelope && !setting.recipient) {
        origin = inside.topLeft(); // the sender's corner
    } else if (setting.envelope) {
        // The envelope's window, else where mail is read on a window-less envelope, right of
        // the middle and below the sender.
        origin = setting.window ? centred(*setting.window)
                                : QPointF(page.width() * 0.40, page.height() * 0.42);
    } else {
        QRectF visible = setting.visible.intersected(page);
        if (visible.isEmpty()) {
            visible = page;
        }
        origin = centred(visible);
    }
    return keptInside(QRectF(origin, size), onLabel ? page : inside);
}

bool AddressPlacement::withinLabel(const QRectF &rect, const QSizeF &label)
{
    return rect.left() >= 0.0 && rect.top() >= 0.0 && rect.right() <= label.width() &&
           rect.bottom() <= label.height();
}

QRectF AddressPlacement::keptInside(const QRectF &rect, const QRectF &inside)
{
    QPointF origin = rect.topLeft();
    origin.setX(std::max(inside.left(), std::min(origin.x(), inside.right() - rect.width())));
    origin.setY(std::max(inside.top(), std::min(origin.y(), inside.bottom() - rect.height())));
    return {origin, rect.size()};
}

} // namespace lw

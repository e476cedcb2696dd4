/*
 * Lets QHeaderView paint first, then lays a one-pixel accent over the top of each visible column,
 * in colors that depend on whether it is the last clicked one.
 */
#include "CCTableHeaderView.h"

#include <QPainter>

namespace lw {

CCTableHeaderView::CCTableHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
}

QColor CCTableHeaderView::topLineColor(bool highlighted)
{
    return highlighted ? QColor(191, 213, 234) : QColor(255, 255, 255);
}

QColor CCTableHeaderView::cornerColor(bool highlighted)
{
    return highlighted ? QColor(143, 160, 203) : QColor(179, 179, 179);
}

void CCTableHeaderView::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    QPainter p(viewport());
    for (int column = 0; column < count(); ++column) {
        if (isSectionHidden(column)) {
            continue;
        }
        const int x = sectionViewportPosition(column);
        const int width = sectionSize(column);
        if (width <= 0) {
            continue;
        }
        const bool highlighted = column == m_lastClickedColumn;
        // A column at x 10, 80 wide, gets its line over 10 to 88 and its point at 89; one a pixel
        // wide gets the point alone.
        p.fillRect(QRect(x, 0, width - 1, 1), topLineColor(highlighted));
        p.fillRect(QRect(x + width - 1, 0, 1, 1), cornerColor(highlighted));
    }
}

} // namespace lw

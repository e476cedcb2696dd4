/*
 * Paints a small box with a unit's short name and grey lines along its right and bottom edges; a
 * new name triggers the repaint.
 */
#include "CCUnitsView.h"

#include <QPaintEvent>
#include <QPainter>

namespace lw {

CCUnitsView::CCUnitsView(QWidget *parent) : QWidget(parent)
{
}

void CCUnitsView::setUnitName(const QString &name)
{
    if (name != m_name) {
        m_name = name;
        update();
    }
}

void CCUnitsView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(event->rect(), palette().color(QPalette::Button));
    painter.setPen(Qt::gray);
    // The edges meet the rulers' baselines.
    painter.drawLine(w - 1, 0, w - 1, h - 1);
    // Both lines lie on the last pixel row and column, and the text rectangle stops above the
    // lower one.
    painter.drawLine(0, h - 1, w - 1, h - 1);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont f = font();
    f.setPixelSize(8);
    painter.setFont(f);
    painter.setPen(palette().color(QPalette::ButtonText));
    // "in" starts one pixel further left than other names.
    const int x0 = m_name == QStringLiteral("in") ? 2 : 3;
    painter.drawText(QRect(x0, 0, w - x0, h - 1), Qt::AlignLeft | Qt::AlignVCenter, m_name);
}

} // namespace lw

#include "CCModeControl.h"

#include "PaletteColours.h"
#include "ToolbarIcons.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace lw {

CCModeControl::CCModeControl(const QList<Cell> &cells, Mode mode, QWidget *parent)
    : QWidget(parent), m_cells(cells), m_mode(mode)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_Hover);
}

QSize CCModeControl::sizeHint() const
{
    return {kCellWidth * count(), kCellHeight};
}

QRect CCModeControl::cellRect(int index) const
{
    return {index * kCellWidth, 0, kCellWidth, kCellHeight};
}

int CCModeControl::cellAt(const QPoint &point) const
{
    if (point.y() < 0 || point.y() >= kCellHeight || point.x() < 0) {
        return -1;
    }
    const int index = point.x() / kCellWidth;
    return index < count() ? index : -1;
}

void CCModeControl::selectCell(int index)
{
    m_selected = index >= 0 && index < count() ? index : -1;
    update();
}

void CCModeControl::selectCellWithRepresentedObject(int value)
{
    int found = -1;
    for (int i = 0; i < count(); ++i) {
        if (m_cells[i].represented == value) {
            found = i;
            break;
        }
    }
    selectCell(found);
}

void CCModeControl::setBound(int index, bool bound)
{
    if (index >= 0 && index < count()) {
        m_cells[index].bound = bound;
        update();
    }
}

void CCModeControl::clearBound()
{
    for (Cell &c : m_cells) {
        c.bound = false;
    }
    update();
}

void CCModeControl::setStateAlwaysOff(bool off)
{
    m_alwaysOff = off;
    update();
}

void CCModeControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count(); ++i) {
        const Cell &c = m_cells[i];
        const QRectF r = QRectF(cellRect(i)).adjusted(0.5, 2.5, -0.5, -2.5);
        // The segment: rounded at the control's ends, square in the middle.
        QPainterPath path;
        const double radius = 5.0;
        path.addRoundedRect(r, c.tag == 1 ? 0.0 : radius, c.tag == 1 ? 0.0 : radius);
        if (c.tag != 1) {
            // Square on the side that meets the next cell.
            QPainterPath square;
            square.addRect(c.tag == 0 ? QRectF(r.center().x(), r.top(), r.width() / 2, r.height())
                                      : QRectF(r.left(), r.top(), r.width() / 2, r.height()));
            path = path.united(square);
        }
        QColor fill =
            paletteBackground(isOn(i) ? QColor(150, 160, 175) : QColor(236, 236, 236), palette());
        if (i == m_pressed) {
            fill = fill.darker(115);
        }
        p.setPen(QPen(paletteBackground(QColor(150, 150, 150), palette()), 1.0));
        p.setBrush(fill);
        p.drawPath(path);
        if (!isEnabled()) {
            continue;
        }
        const QImage glyph = ToolbarIcons::image(
            c.bound && !c.boundImage.isEmpty() ? c.boundImage : c.image, palette());
        if (glyph.isNull()) {
            continue;
        }
        // Centred by the size of the cell's own image, truncated towards zero.
        const QSizeF size = QSizeF(glyph.size()) / glyph.devicePixelRatio();
        const int x = cellRect(i).x() + int((kCellWidth - size.width()) * 0.5);
        const int y = int((kCellHeight - size.height()) * 0.5);
        p.drawImage(QRectF(QPointF(x, y), size), glyph);
    }
}

void CCModeControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = cellAt(event->position().toPoint());
        update();
    }
}

void CCModeControl::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressed;
    m_pressed = -1;
    update();
    if (event->button() != Qt::LeftButton || pressed < 0 ||
        cellAt(event->position().toPoint()) != pressed) {
        return;
    }
    if (m_mode == Mode::Radio) {
        selectCell(pressed);
    }
    emit cellClicked(pressed);
}

void CCModeControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int index = cellAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0) {
        // The first click chose the cell; its release must not choose it again (that would
        // clear the binding).
        m_pressed = -1;
        update();
        emit cellDoubleClicked(index);
    }
}

bool CCModeControl::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = cellAt(help->pos());
        if (index >= 0 && !m_cells[index].toolTip.isEmpty()) {
            QToolTip::showText(help->globalPos(), m_cells[index].toolTip, this, cellRect(index));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

} // namespace lw

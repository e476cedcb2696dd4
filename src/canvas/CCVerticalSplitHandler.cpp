/*
 * Draws a grip of upright lines and reports horizontal drags as steps; it moves nothing itself.
 */
#include "CCVerticalSplitHandler.h"

#include <QMouseEvent>
#include <QPainter>

namespace lw {

CCVerticalSplitHandler::CCVerticalSplitHandler(QWidget *parent) : QWidget(parent)
{
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::SplitHCursor);
}

void CCVerticalSplitHandler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    for (int x = 3; x < width() - 2; x += 2) {
        painter.drawLine(x, 3, x, height() - 4);
    }
}

void CCVerticalSplitHandler::mousePressEvent(QMouseEvent *event)
{
    // Global coordinates keep the steps right even if the handle moves under the pointer.
    m_lastX = int(event->globalPosition().x());
    event->accept();
}

void CCVerticalSplitHandler::mouseMoveEvent(QMouseEvent *event)
{
    const int x = int(event->globalPosition().x());
    if (x != m_lastX) {
        emit dragged(x - m_lastX);
        // Each step counts from the last position: 100, 104, 103 emits 4, then -1.
        m_lastX = x;
    }
    event->accept();
}

} // namespace lw

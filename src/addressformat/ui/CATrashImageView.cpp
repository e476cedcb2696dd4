/*
 * Draws the trash picture with QPainter at construction and keeps a darkened copy beside it, so
 * painting is a plain choice between two ready images. The widget is fixed to the picture's size,
 * and setDragOver picks the image that paintEvent shows.
 */
#include "CATrashImageView.h"

#include <QPainter>
#include <QPainterPath>

namespace lw {

CATrashImageView::CATrashImageView(QWidget *parent) : QWidget(parent), m_image(trashImage())
{
    m_highlightImage = m_image;
    QPainter p(&m_highlightImage);
    // SourceAtop keeps the alpha already in the copy, so the transparent surround stays clear; a
    // plain fill would darken the whole rectangle. Alpha 102 of 255 gives the 40%.
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(m_highlightImage.rect(), QColor(0, 0, 0, 102));
    p.end();
    setFixedSize(m_image.size());
}

QImage CATrashImageView::trashImage()
{
    QImage image(40, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor edge(90, 96, 106);
    p.setPen(QPen(edge, 1.5));
    p.setBrush(QColor(196, 202, 212));
    // The lid with its handle, then the can narrowing downwards with three ribs.
    p.drawRoundedRect(QRectF(4, 8, 32, 5), 1.5, 1.5);
    p.drawRoundedRect(QRectF(15, 4, 10, 4), 1, 1);
    QPainterPath can;
    can.moveTo(7, 14);
    can.lineTo(33, 14);
    can.lineTo(30, 45);
    can.lineTo(10, 45);
    can.closeSubpath();
    p.drawPath(can);
    for (const qreal x : {14.0, 20.0, 26.0})
        p.drawLine(QPointF(x, 18), QPointF(x + (x - 20) * 0.1, 41));
    return image;
}

void CATrashImageView::setDragOver(bool over)
{
    // Repeated calls with the same state cost no repaint.
    if (over == m_dragOver)
        return;
    m_dragOver = over;
    update();
}

void CATrashImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_dragOver ? m_highlightImage : m_image);
}

} // namespace lw

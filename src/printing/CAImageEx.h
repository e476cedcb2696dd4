#pragma once
// CAImageEx: the rendered image of one side of one person's label: either a recorded vector
// drawing (what PDF output and the preview replay, so text and barcodes stay vector) or a
// bitmap at the print resolution. Its size is the rendered page in points, bleed included.
// A plain value; a default-made image is null (nothing rendered).
//
// A live image draws through a function at every use instead of replaying a recording: the
// print run uses it so a label goes straight to the page (no record and replay per label). It
// shows what its function draws at the time of drawing, so its owner keeps that state stable.

#include <QImage>
#include <QPicture>
#include <QRectF>
#include <QSizeF>

#include <functional>

class QPainter;

namespace lw {

class CAImageEx
{
public:
    CAImageEx() = default;
    // A vector image: the drawing recorded in point coordinates from (0, 0).
    CAImageEx(const QPicture &picture, const QSizeF &size);
    // A bitmap covering `size` points.
    CAImageEx(const QImage &image, const QSizeF &size);
    // A live vector image: `drawing` paints it in point coordinates from (0, 0).
    using Drawing = std::function<void(QPainter *)>;
    CAImageEx(Drawing drawing, const QSizeF &size);

    bool isNull() const;
    bool isVector() const { return m_vector; }
    bool isLive() const { return bool(m_drawing); }
    QSizeF size() const { return m_size; }
    const QImage &bitmap() const { return m_bitmap; }

    // Draws the whole image stretched into `target` (points), source-over, opaque.
    void drawInRect(QPainter *painter, const QRectF &target) const;

private:
    QPicture m_picture;
    QImage m_bitmap;
    Drawing m_drawing;
    QSizeF m_size;
    bool m_vector = false;
};

} // namespace lw

#pragma once
// Helpers of the drawing tests: rendering through a drawing context into a QImage, reading
// pixels back, and looking at the vertices of a path.

#include "CDDBezierPath.h"
#include "CDDDrawer.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <vector>

namespace drawingtest {

// A white image of (width, height) points at `scale` device pixels per point, with a drawer
// whose painter is scaled accordingly; `draw` paints through the drawer.
inline QImage render(double width, double height, double scale,
                     const std::function<void(lw::CDDDrawer &)> &draw,
                     QColor background = Qt::white)
{
    QImage image(static_cast<int>(std::ceil(width * scale)),
                 static_cast<int>(std::ceil(height * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(scale, scale);
    lw::CDDDrawer drawer(&painter, true);
    drawer.mdScale = scale;
    draw(drawer);
    painter.end();
    return image;
}

// The colour of the device pixel at (x, y), unpremultiplied.
inline QColor pixel(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

inline bool near(const QColor &a, const QColor &b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance &&
           std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// The end points of a path's elements (curve control points left out), in order.
inline std::vector<QPointF> vertices(const lw::CDDBezierPath &path)
{
    std::vector<QPointF> points;
    const QPainterPath &p = path.qpath();
    for (int i = 0; i < p.elementCount(); ++i) {
        const QPainterPath::Element e = p.elementAt(i);
        if (e.type == QPainterPath::CurveToElement) {
            continue; // its end point is the second CurveToDataElement after it
        }
        if (e.type == QPainterPath::CurveToDataElement && i + 1 < p.elementCount() &&
            p.elementAt(i + 1).type == QPainterPath::CurveToDataElement) {
            continue;
        }
        points.emplace_back(e.x, e.y);
    }
    return points;
}

// The bounding box of the pixels that differ from the background colour.
inline QRect inkBounds(const QImage &image, QColor background = Qt::white, int tolerance = 10)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!near(image.pixelColor(x, y), background, tolerance)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

} // namespace drawingtest

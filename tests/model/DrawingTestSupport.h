#pragma once
// Helpers of the drawing tests of design objects: a white raster page drawn through the one
// paint path (a CDDDrawer over a QPainter), pixel probes in points, and the golden-image check.

#include "CDDDrawer.h"
#include "GoldenImage.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <memory>

namespace lwtest {

// A white page of `width` × `height` points rendered at `scale` device pixels per point.
class Page
{
public:
    Page(double width, double height, double scale, bool screen = false);
    ~Page();
    Page(const Page &) = delete;
    Page &operator=(const Page &) = delete;

    lw::CDDDrawer &drawer() { return m_drawer; }
    // Ends painting (once) and answers the image.
    const QImage &image();
    // The pixel under the point (x, y) in points; ends painting.
    QColor pixelAt(double x, double y);

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    lw::CDDDrawer m_drawer;
};

// Whether two colours differ by at most `tolerance` in each 0-255 channel.
bool nearColor(const QColor &a, const QColor &b, int tolerance = 8);

} // namespace lwtest

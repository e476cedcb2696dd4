#pragma once
// Helpers of the drawing tests of design objects: a white raster page drawn through the one
// paint path (a CDDDrawer over a QPainter), pixel probes in points, and the golden-image check.

#include "CDDDrawer.h"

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

// Compares `image` with the PNG at tests/data/<relative>: pixels whose channels differ by more
// than `channelTolerance` count as different, and at most `maxFraction` of them may. With the
// environment variable LW_REGENERATE_GOLDEN=1 the golden image is written instead (and the
// check passes). A failed comparison writes the image next to the temporary folder's copy.
::testing::AssertionResult matchesGolden(const QImage &image, const QString &relative,
                                         int channelTolerance, double maxFraction);

} // namespace lwtest

#include "DrawingTestSupport.h"

#include <cmath>

namespace lwtest {

Page::Page(double width, double height, double scale, bool screen)
    : m_image(static_cast<int>(std::ceil(width * scale)),
              static_cast<int>(std::ceil(height * scale)), QImage::Format_ARGB32_Premultiplied),
      m_drawer(screen)
{
    m_image.fill(Qt::white);
    m_painter = std::make_unique<QPainter>(&m_image);
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_painter->scale(scale, scale);
    m_drawer.setPainter(m_painter.get());
    m_drawer.mdScale = scale;
}

Page::~Page() = default;

const QImage &Page::image()
{
    if (m_painter) {
        m_drawer.setPainter(nullptr);
        m_painter->end();
        m_painter.reset();
    }
    return m_image;
}

QColor Page::pixelAt(double x, double y)
{
    const QImage &img = image();
    const double scale = m_drawer.mdScale;
    return img.pixelColor(static_cast<int>(std::floor(x * scale)),
                          static_cast<int>(std::floor(y * scale)));
}

bool nearColor(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance &&
           std::abs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace lwtest

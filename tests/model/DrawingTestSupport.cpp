#include "DrawingTestSupport.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstdlib>
#include <cstring>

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

::testing::AssertionResult matchesGolden(const QImage &image, const QString &relative,
                                         int channelTolerance, double maxFraction)
{
    const QString path = dataPath(relative);
    const QImage actual = image.convertToFormat(QImage::Format_ARGB32);
    const char *regenerate = std::getenv("LW_REGENERATE_GOLDEN");
    if (regenerate && std::strcmp(regenerate, "1") == 0) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!actual.save(path, "PNG")) {
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        }
        return ::testing::AssertionSuccess() << "regenerated " << path.toStdString();
    }
    const QImage golden = QImage(path).convertToFormat(QImage::Format_ARGB32);
    if (golden.isNull()) {
        return ::testing::AssertionFailure() << "no golden image at " << path.toStdString()
                                             << " (run with LW_REGENERATE_GOLDEN=1 to make it)";
    }
    const QString actualPath =
        QDir::current().absoluteFilePath(QFileInfo(path).completeBaseName() + ".actual.png");
    if (golden.size() != actual.size()) {
        actual.save(actualPath, "PNG");
        return ::testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << ", golden "
               << golden.width() << "x" << golden.height();
    }
    qint64 differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const QRgb *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const QRgb *g = reinterpret_cast<const QRgb *>(golden.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            if (std::abs(qRed(a[x]) - qRed(g[x])) > channelTolerance ||
                std::abs(qGreen(a[x]) - qGreen(g[x])) > channelTolerance ||
                std::abs(qBlue(a[x]) - qBlue(g[x])) > channelTolerance ||
                std::abs(qAlpha(a[x]) - qAlpha(g[x])) > channelTolerance) {
                ++differing;
            }
        }
    }
    const double fraction =
        static_cast<double>(differing) / (static_cast<double>(actual.width()) * actual.height());
    if (fraction > maxFraction) {
        actual.save(actualPath, "PNG");
        return ::testing::AssertionFailure()
               << differing << " pixels differ (" << fraction * 100.0 << " %, at most "
               << maxFraction * 100.0 << " % allowed); image written to "
               << actualPath.toStdString();
    }
    return ::testing::AssertionSuccess();
}

} // namespace lwtest

#include "GoldenImage.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace lwtest {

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

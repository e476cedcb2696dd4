#include "GoldenImage.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <climits>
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

int differingBlocks(const QImage &a, const QImage &b, int block, int tolerance)
{
    if (a.size() != b.size() || a.isNull() || block <= 0) {
        return INT_MAX;
    }
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int by = 0; by + block <= first.height(); by += block) {
        for (int bx = 0; bx + block <= first.width(); bx += block) {
            int sums[3] = {};
            for (int y = by; y < by + block; ++y) {
                const QRgb *p = reinterpret_cast<const QRgb *>(first.constScanLine(y));
                const QRgb *q = reinterpret_cast<const QRgb *>(second.constScanLine(y));
                for (int x = bx; x < bx + block; ++x) {
                    sums[0] += qRed(p[x]) - qRed(q[x]);
                    sums[1] += qGreen(p[x]) - qGreen(q[x]);
                    sums[2] += qBlue(p[x]) - qBlue(q[x]);
                }
            }
            const int limit = tolerance * block * block;
            if (std::abs(sums[0]) > limit || std::abs(sums[1]) > limit ||
                std::abs(sums[2]) > limit) {
                ++differing;
            }
        }
    }
    return differing;
}

} // namespace lwtest

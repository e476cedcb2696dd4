#include "BarcodeTestSupport.h"

#include "Barcode.h"
#include "TestSupport.h"

#include <QDir>
#include <QPainter>
#include <QStandardPaths>

#include <cmath>

namespace lwtest {

QImage renderBarcode(const lw::Barcode &barcode, double pixelsPerModule, int marginPixels)
{
    const double module = barcode.moduleWidth();
    const double scale = module > 0 ? pixelsPerModule / module : 1.0;
    const int width = int(std::ceil(barcode.GetSizeX() * scale)) + 2 * marginPixels;
    const int height = int(std::ceil(barcode.GetSizeY() * scale)) + 2 * marginPixels;
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(marginPixels, marginPixels);
    painter.scale(scale, scale);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    barcode.draw(painter);
    painter.end();
    return image;
}

QString savePng(const QImage &image, const QString &name)
{
    const QString dir = QDir::tempPath();
    const QString path = dir + QLatin1Char('/') + name;
    return image.save(path, "PNG") ? path : QString();
}

std::optional<QByteArray> zbarDecode(const QImage &image, const QStringList &extraArgs)
{
    const QString path = savePng(image, QStringLiteral("zbar-input.png"));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    QStringList args{QStringLiteral("--raw"), QStringLiteral("-q")};
    args << extraArgs << path;
    const ProcessResult r = run(QStringLiteral("zbarimg"), args);
    if (r.exitCode != 0) {
        return std::nullopt;
    }
    QByteArray out = r.out;
    if (out.endsWith('\n')) {
        out.chop(1);
    }
    return out;
}

std::optional<QByteArray> dmtxDecode(const QImage &image)
{
    const QString path = savePng(image, QStringLiteral("dmtx-input.png"));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    const ProcessResult r = run(QStringLiteral("dmtxread"), {QStringLiteral("-N1"), path});
    if (r.exitCode != 0 || r.out.isEmpty()) {
        return std::nullopt;
    }
    return r.out;
}

} // namespace lwtest

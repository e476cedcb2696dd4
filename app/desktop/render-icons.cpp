// Build tool: renders an SVG icon into the PNG sizes of the hicolor icon theme, as
// OUT_DIR/<size>x<size>/<name>.png. Usage: render-icons SVG OUT_DIR NAME SIZE...
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdlib>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (args.size() < 5) {
        err << "usage: render-icons SVG OUT_DIR NAME SIZE...\n";
        return EXIT_FAILURE;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        err << "render-icons: cannot read " << args[1] << "\n";
        return EXIT_FAILURE;
    }
    for (qsizetype i = 4; i < args.size(); ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        if (!ok || size <= 0 || size > 1024) {
            err << "render-icons: not a size: " << args[i] << "\n";
            return EXIT_FAILURE;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        const QString folder = QStringLiteral("%1/%2x%2").arg(args[2]).arg(size);
        const QString file = folder + QLatin1Char('/') + args[3] + QStringLiteral(".png");
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            err << "render-icons: cannot write " << file << "\n";
            return EXIT_FAILURE;
        }
    }
    return EXIT_SUCCESS;
}

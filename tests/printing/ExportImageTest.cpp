// Export of one page as TIFF, JPEG and EPS, judged by tiffinfo, tiff2rgba, Qt's readers and
// Ghostscript.

#include "DocumentExporter.h"
#include "ExportTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

using lw::DocumentExporter;

namespace {

// Returns the first group of the first match, trimmed, or a null string without a match. A number
// read from a missing field therefore becomes 0.
QString captured(const QString &text, const QString &pattern)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// The first value of the first quantisation table of a JPEG.
int firstQuantValue(const QByteArray &jpeg)
{
    // The marker FF DB is followed by two length bytes and one byte for precision and table
    // number, so the first value lies five bytes after the marker's start. The result is -1 if
    // there is no marker or the data ends too early. The cast keeps values above 127 from turning
    // negative where char is signed.
    const qsizetype at = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
    return at < 0 || at + 5 >= jpeg.size() ? -1 : static_cast<unsigned char>(jpeg.at(at + 5));
}

// The limits leave room for JPEG loss and for the way through CMYK and back, which do not return
// exact colours.
bool isReddish(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

bool isWhitish(QRgb p)
{
    return qRed(p) > 220 && qGreen(p) > 220 && qBlue(p) > 220;
}

} // namespace

// The page is 100 x 50 points. At 300 dpi that is 416.67 x 208.33 pixels, and the fraction is
// dropped to give 416 x 208. The stored resolution has to make up for this, at about 299.52 dpi,
// or the image would open slightly smaller than the page.
TEST(ExportImageTest, TiffKeepsThePageSizeInPointsAndItsColourModel)
{
    if (!lwtest::hasProgram(QStringLiteral("tiffinfo")) ||
        !lwtest::hasProgram(QStringLiteral("tiff2rgba"))) {
        GTEST_SKIP() << "tiffinfo or tiff2rgba missing";
    }
    struct Case {
        int colorModel;
        bool lzw;
        const char *photometric;
        const char *compression;
    };
    // The first case is RGB with LZW, the second CMYK, which tiffinfo calls separated, without
    // compression.
    const Case cases[] = {{0, true, "RGB color", "LZW"}, {1, false, "separated", "None"}};
    const auto document = exporttest::makeRedBoxDocument();
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.photometric);
        DocumentExporter::Options options;
        options.resolution = 300;
        options.colorModel = c.colorModel;
        options.useTIFFCompression = c.lzw;
        const QString path = dir.filePath(QStringLiteral("page%1.tif").arg(c.colorModel));
        QString error;
        ASSERT_TRUE(DocumentExporter::exportToFile(*document, DocumentExporter::Format::TIFF,
                                                   options, 0, false, {}, path, &error))
            << error.toStdString();
        const QString info =
            QString::fromUtf8(lwtest::run(QStringLiteral("tiffinfo"), {path}).out);
        EXPECT_EQ(captured(info, QStringLiteral("Image Width: (\\d+)")), QStringLiteral("416"));
        EXPECT_EQ(captured(info, QStringLiteral("Image Length: (\\d+)")), QStringLiteral("208"));
        // Four samples in both cases: red, green, blue and alpha, or the four inks.
        EXPECT_EQ(captured(info, QStringLiteral("Samples/Pixel: (\\d+)")), QStringLiteral("4"));
        EXPECT_TRUE(info.contains(QLatin1String(c.photometric))) << info.toStdString();
        EXPECT_EQ(captured(info, QStringLiteral("Compression Scheme: ([^\\n]+)")),
                  QLatin1String(c.compression));
        // Alpha only with RGB.
        EXPECT_EQ(info.contains(QStringLiteral("unassoc-alpha")), c.colorModel == 0);
        // tiffinfo prints both resolutions on one line, separated by a comma, so the second
        // pattern has to step over the first number.
        const double xres = captured(info, QStringLiteral("Resolution: ([0-9.]+),")).toDouble();
        const double yres =
            captured(info, QStringLiteral("Resolution: [0-9.]+, ([0-9.]+)")).toDouble();
        // A missing resolution reads as 0, and the division below would then give infinity.
        ASSERT_GT(xres, 0.0);
        EXPECT_NEAR(416.0 / xres * 72.0, 100.0, 0.01);
        EXPECT_NEAR(208.0 / yres * 72.0, 50.0, 0.01);

        // libtiff's own conversion shows the colours: red left half, white (or clear) right.
        const QString rgba = dir.filePath(QStringLiteral("rgba%1.tif").arg(c.colorModel));
        // Converting to RGBA first lets the same pixel checks serve both colour models.
        ASSERT_EQ(lwtest::run(QStringLiteral("tiff2rgba"), {path, rgba}).exitCode, 0);
        const QImage image(rgba);
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(isReddish(image.pixel(100, 100)));
        // The box ends at about x 208, half of 416, so 100 is well inside it and 300 well outside.
        // Bare page is clear with RGB, but CMYK has no alpha here and must show white.
        const QRgb right = image.pixel(300, 100);
        EXPECT_TRUE(c.colorModel == 0 ? qAlpha(right) == 0 : isWhitish(right));
    }
}

// The expected values follow from the base value 16. Factor 7 is quality 70, scaled by 60 percent
// to 9.6 and rounded to 10. Factor 4 is quality 40, scaled by 125 percent to 20. Factor 10 is
// quality 100, scaled to 0 and raised to 1, the smallest value a table may hold.
TEST(ExportImageTest, JpegQualityIsATenthOfTheCompressionFactor)
{
    const auto document = exporttest::makeRedBoxDocument();
    auto drawer = DocumentExporter::makeDrawer(DocumentExporter::Format::JPEG, {});
    // jpegData is called directly with a drawer, so the pixels per point are set by hand instead
    // of coming from a resolution in the options.
    drawer->mdScale = 150.0 / 72.0;
    // libjpeg's base luminance table starts at 16, scaled by 200 - 2q percent (q >= 50) or
    // 5000 / q percent (q < 50).
    const struct {
        double factor;
        int firstQuant;
    } cases[] = {{7.0, 10}, {4.0, 20}, {10.0, 1}};
    for (const auto &c : cases) {
        QString error;
        const QByteArray jpeg = DocumentExporter::jpegData(
            *document, 0, 0.0, false, c.factor, lw::ExportImageWriter::ColorModel::RGB, *drawer,
            &error);
        ASSERT_FALSE(jpeg.isEmpty()) << error.toStdString();
        EXPECT_EQ(firstQuantValue(jpeg), c.firstQuant) << c.factor;
    }
    // This function takes the fraction, not the factor: 0.7 gives 70. Negative input ends at 0,
    // and so does NaN, which compares false with every bound and would slip through a plain clamp.
    EXPECT_EQ(lw::ExportImageWriter::jpegQuality(0.7), 70);
    EXPECT_EQ(lw::ExportImageWriter::jpegQuality(-3.0), 0);
    EXPECT_EQ(lw::ExportImageWriter::jpegQuality(std::nan("")), 0);
}

// At 144 dpi each point is two pixels, so the page becomes 200 x 100 with the box in its left
// half. The bare half must be white in both models, as JPEG has no transparency.
TEST(ExportImageTest, JpegInRgbAndCmykReadsBackInItsColours)
{
    const auto document = exporttest::makeRedBoxDocument();
    QTemporaryDir dir;
    for (const int model : {0, 1}) {
        SCOPED_TRACE(model);
        DocumentExporter::Options options;
        options.resolution = 144;
        options.colorModel = model;
        options.compressionFactor = 9.0;
        const QString path = dir.filePath(QStringLiteral("page%1.jpg").arg(model));
        QString error;
        ASSERT_TRUE(DocumentExporter::exportToFile(*document, DocumentExporter::Format::JPEG,
                                                   options, 0, false, {}, path, &error))
            << error.toStdString();
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(200, 100));
        EXPECT_TRUE(isReddish(image.pixel(40, 50)));
        EXPECT_TRUE(isWhitish(image.pixel(160, 50)));
        if (model == 0) {
            // Qt holds whole dots per metre, so 144 dpi comes back as 5669 x 0.0254, or about
            // 143.99.
            EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 144.0, 1.0);
        }
    }
}

TEST(ExportImageTest, EpsIsReadableByGhostscriptWithThePageAsBoundingBox)
{
    if (!lwtest::hasProgram(QStringLiteral("gs"))) {
        GTEST_SKIP() << "gs missing";
    }
    const auto document = exporttest::makeRedBoxDocument();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.eps"));
    DocumentExporter::Options options;
    options.useBleeds = true;
    options.bleedsSize = 9.0;
    options.printCutMarks = true;
    QString error;
    ASSERT_TRUE(DocumentExporter::exportToFile(*document, DocumentExporter::Format::EPS, options,
                                               0, false, {}, path, &error))
        << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray eps = file.readAll();
    EXPECT_TRUE(eps.startsWith("%!PS-Adobe-3.0 EPSF-3.0")) << eps.left(40).toStdString();
    // The box is the page plus the 9 point bleed on both sides: 100 + 18 by 50 + 18. Switching on
    // cut marks adds nothing to it.
    EXPECT_TRUE(eps.contains("%%BoundingBox: 0 0 118 68"));
    // The nullpage device draws nothing, but the whole program is still interpreted, so a
    // PostScript error shows in the exit code. With -dBATCH and -dNOPAUSE Ghostscript ends by
    // itself instead of waiting for input.
    const lwtest::ProcessResult gs = lwtest::run(
        QStringLiteral("gs"), {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                               QStringLiteral("-dNOPAUSE"), QStringLiteral("-q"),
                               QStringLiteral("-sDEVICE=nullpage"), path});
    EXPECT_EQ(gs.exitCode, 0) << gs.err.toStdString();
}

// A failed export must leave the file at the target path as it was. All four formats aim at the
// same path, so one of them touching it is enough to fail the final comparison.
TEST(ExportImageTest, AMissingPageFailsAndKeepsTheExistingFile)
{
    const auto document = exporttest::makeRedBoxDocument();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.tif"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    for (const auto format : {DocumentExporter::Format::TIFF, DocumentExporter::Format::JPEG,
                              DocumentExporter::Format::EPS, DocumentExporter::Format::PDF}) {
        QString error;
        EXPECT_FALSE(DocumentExporter::exportToFile(*document, format, {}, 3, false, {}, path,
                                                    &error));
        EXPECT_FALSE(error.isEmpty());
    }
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    // The old file must also be alone in the folder, so no half-written or temporary file may stay
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.tif")});
}

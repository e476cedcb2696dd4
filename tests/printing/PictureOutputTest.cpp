// A picture of four coloured quarters (PDF, EPS or bitmap; plain or with a translucent tint)
// comes out the same on screen and in every output: PDF and EPS export, the copied objects'
// PDF data, printing, JPEG and TIFF. poppler and Ghostscript rasterise the vector outputs;
// probes sit in the middle of each quarter.

#include "CADocument.h"
#include "CALabelPrintingView.h"
#include "CAPrintOperation.h"
#include "CDDColor.h"
#include "CDDDrawer.h"
#include "CDDPicture.h"
#include "CDDPictureImage.h"
#include "CFTADocument.h"
#include "CFTPicture.h"
#include "DocumentExporter.h"
#include "PrintingTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <functional>

using lw::DocumentExporter;
using printingtest::SheetGeometry;

namespace {

// The picture's quarters, top left, top right, bottom left, bottom right.
const QColor kQuarters[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
                            QColor(255, 255, 0)};
// The picture is 100 x 50 points; on the 200 x 100 label its frame is 160 x 80 at (20, 10).
const QRectF kFrame(20.0, 10.0, 160.0, 80.0);
// At 144 dpi a point is exactly two pixels, so each 80 x 40 point quarter of the frame covers 160
// x 80 pixels and its middle lies at least 40 pixels from any edge. Antialiasing along the borders
// therefore cannot reach a probe.
constexpr double kDpi = 144.0;

// Draws the quarters in painter coordinates, whose y axis points down, so the top quarters start
// at y 0 here and at y 25 in the EPS.
QByteArray quartersPdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // Writer and painter live in an inner scope because the PDF is only finished when painting
        // ends. The painter is destroyed first, then the writer, and only after that does the
        // buffer hold the whole file.
        QPdfWriter writer(&buffer);
        // 72 units per inch makes one painter unit one point, so the 50 x 25 rectangles tile the
        // 100 x 50 page. At the writer's much finer default resolution they would shrink into the
        // top left corner.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(100, 50), QPageSize::Point));
        // Without zero margins the painter's origin would move inwards and the quarters would no
        // longer meet the page edges.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 0, 50, 25), kQuarters[0]);
        painter.fillRect(QRectF(50, 0, 50, 25), kQuarters[1]);
        painter.fillRect(QRectF(0, 25, 50, 25), kQuarters[2]);
        painter.fillRect(QRectF(50, 25, 50, 25), kQuarters[3]);
    }
    return buffer.data();
}

// The bounding box has the same 100 x 50 size as the PDF page and the bitmap, so each source is
// enlarged by the same 1.6 on both axes to fill the 160 x 80 frame.
QByteArray quartersEps()
{
    // PostScript's y axis points up: the top quarters are the upper half.
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n"
           "1 0 0 setrgbcolor 0 25 50 25 rectfill\n"
           "0 1 0 setrgbcolor 50 25 50 25 rectfill\n"
           "0 0 1 setrgbcolor 0 0 50 25 rectfill\n"
           "1 1 0 setrgbcolor 50 0 50 25 rectfill\nshowpage\n%%EOF\n";
}

QByteArray quartersBitmap()
{
    // A new QImage has undefined pixels; no fill is needed because the four rectangles cover the
    // whole image.
    QImage image(100, 50, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 50, 25), kQuarters[0]);
    painter.fillRect(QRect(50, 0, 50, 25), kQuarters[1]);
    painter.fillRect(QRect(0, 25, 50, 25), kQuarters[2]);
    painter.fillRect(QRect(50, 25, 50, 25), kQuarters[3]);
    // The painter is still in scope when the image is saved, so painting is ended explicitly
    // first.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // PNG is lossless, so the quarters keep their exact colours; JPEG as a source would blur the
    // comparison.
    image.save(&buffer, "PNG");
    return png;
}

// One output rasterised: the image, where the label's origin lands (pixels) and pixels per
// point.
struct Raster {
    QImage image;
    // Stays (0, 0) for outputs whose page is the label itself; the copied picture and the printed
    // sheet set their own.
    QPointF origin;
    double scale = kDpi / 72.0;
};

// Renders page 1 only. With -singlefile pdftoppm adds no page number, so the result is exactly the
// stem plus ".png". If the tool wrote nothing, the returned image is null, which the test checks
// before probing.
QImage rasterisePdf(const QString &pdf, const QString &stem)
{
    lwtest::run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                 QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                 QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
}

// -dEPSCrop takes the page size from the bounding box, so pixel (0, 0) is the box's corner and the
// origin needs no shift. -dBATCH and -dNOPAUSE keep gs from waiting for input.
QImage rasteriseEps(const QString &eps, const QString &png)
{
    lwtest::run(QStringLiteral("gs"),
                {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                 QStringLiteral("-dNOPAUSE"), QStringLiteral("-dEPSCrop"),
                 QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r%1").arg(kDpi),
                 QStringLiteral("-sOutputFile=") + png, eps});
    return QImage(png);
}

// Holds one picture at a time: documentWith must run before screen() or copiedAsPdf(), which use
// m_picture, and the returned document must outlive those calls.
class PictureOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Skipping in SetUp keeps the test body from running, so a machine without the two
        // rasterisers reports a skip and not a failure.
        if (!lwtest::hasProgram(QStringLiteral("pdftoppm")) ||
            !lwtest::hasProgram(QStringLiteral("gs"))) {
            GTEST_SKIP() << "poppler-utils or ghostscript missing";
        }
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A one-label sheet whose label holds the picture, tinted black at `tint` (0: untinted;
    // half strength is the default tint).
    std::unique_ptr<lw::CADocument> documentWith(const QByteArray &data, double tint)
    {
        SheetGeometry g;
        g.columns = 1;
        g.rows = 1;
        g.width = 200.0f;
        g.height = 100.0f;
        auto document = printingtest::makeDocument(g, false, false, false);
        auto *picture = new lw::CFTPicture(lw::CDDPicture(lw::CDDPictureImage::fromData(data)));
        picture->SetOrigin(kFrame.x(), kFrame.y());
        picture->SetSize(kFrame.width(), kFrame.height());
        picture->setTintedImage(tint > 0.0);
        // For 0.5 no colour is set, so the picture's own default tint is what gets tested. Other
        // strengths travel as the alpha of black: 1.0 gives opaque black. The exact comparison
        // works because 0.5 has an exact binary form.
        if (tint > 0.0 && tint != 0.5) {
            const lw::CDDColor black(0.0f, 0.0f, 0.0f, float(tint));
            picture->SetTintImageColor(&black);
        }
        document->appDocument()->AddObject(picture, 0, false, false);
        m_picture = picture;
        return document;
    }

    // Draws the picture object directly, without a view, onto a white 400 x 200 pixel image that
    // stands for the 200 x 100 point label.
    Raster screen()
    {
        Raster r;
        r.image = QImage(int(200 * r.scale), int(100 * r.scale), QImage::Format_ARGB32);
        r.image.fill(Qt::white);
        QPainter painter(&r.image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The painter takes label points from here on; the drawer is given the same factor below,
        // so both agree on pixels per point.
        painter.scale(r.scale, r.scale);
        lw::CDDDrawer drawer(&painter, true);
        drawer.mdScale = r.scale;
        m_picture->Draw(&drawer, false, false, false);
        return r;
    }

    Raster exported(const lw::CFTCoreDoc &core, DocumentExporter::Format format,
                    const QString &name)
    {
        DocumentExporter::Options options;
        // The bitmap formats must come out at the resolution that Raster's default scale assumes,
        // otherwise the probes would miss their quarters.
        options.resolution = int(kDpi);
        options.compressionFactor = 10.0;
        QString error;
        const QString file = path(name);
        // A fatal ASSERT cannot be used in a function that returns a value. A failed export is
        // recorded here, and the null image then ends the test in the caller.
        EXPECT_TRUE(
            DocumentExporter::exportToFile(core, format, options, 0, false, {}, file, &error))
            << error.toStdString();
        Raster r;
        switch (format) {
        case DocumentExporter::Format::PDF:
            r.image = rasterisePdf(file, file + QStringLiteral("-page"));
            break;
        case DocumentExporter::Format::EPS:
            r.image = rasteriseEps(file, file + QStringLiteral(".png"));
            break;
        // JPEG and TIFF are already bitmaps and are read by Qt itself; an absent TIFF image plugin
        // would show up as a null image.
        default:
            r.image = QImage(file);
            break;
        }
        return r;
    }

    Raster copiedAsPdf(lw::CADocument &document)
    {
        lw::CFTComponent::ComponentList objects{m_picture};
        // The cache is filled before the pasteboard is asked for PDF, so the data comes from the
        // copied component and not from a whole label.
        document.setCacheOfCompsForPasteBoard(document.documentDataForComponents(&objects));
        const QByteArray pdf = document.pasteboardDataForType(QStringLiteral("application/pdf"));
        EXPECT_FALSE(pdf.isEmpty());
        const QString file = path(QStringLiteral("copied.pdf"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pdf);
        // Closing flushes the bytes to disk before pdftoppm, a separate process, opens the file.
        out.close();
        Raster r;
        // The origin becomes (-40, -20) pixels. The top left probe at label point (60, 30)
        // therefore lands on pixel (80, 40), the middle of the first quarter of a 320 x 160 image.
        r.image = rasterisePdf(file, path(QStringLiteral("copied")));
        // The page is the picture's frame.
        r.origin = -kFrame.topLeft() * r.scale;
        return r;
    }

    Raster printed(lw::CADocument &document)
    {
        // Must match the sheet in documentWith, as the view lays out labels from this geometry
        // while the picture was placed for that one.
        SheetGeometry g;
        g.columns = 1;
        g.rows = 1;
        g.width = 200.0f;
        g.height = 100.0f;
        lw::CAPrintInfo info;
        info.dictionary.insert(QStringLiteral("StartFrom"), 1);
        lw::CALabelPrintingView view({&document}, info, printingtest::makeLayout(g), {}, true,
                                     lw::CAPrintingView::kSideFront);
        view.setPrintViewMode(lw::CAPrintingView::kModePrinting);
        view.updateDocumentMapForPrinting();
        const QString file = path(QStringLiteral("printed.pdf"));
        QString error;
        EXPECT_TRUE(lw::CAPrintOperation::printToPdf(view, file, &error)) << error.toStdString();
        Raster r;
        r.image = rasterisePdf(file, path(QStringLiteral("printed")));
        // The page is the whole sheet, so the label starts at its left and top margins.
        r.origin = QPointF(g.left, g.top) * r.scale;
        return r;
    }

    QTemporaryDir m_dir;
    lw::CFTPicture *m_picture = nullptr;
};

// Compares channel by channel, with the tolerance itself still accepted; alpha is ignored.
bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QColor &c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

TEST_F(PictureOutput, EveryOutputShowsThePictureAsTheScreenDoes)
{
    const struct {
        const char *name;
        std::function<QByteArray()> data;
        double tint;
    } pictures[] = {
        {"PDF", quartersPdf, 0.0},
        {"EPS", quartersEps, 0.0},
        {"bitmap", quartersBitmap, 0.0},
        {"PDF with the default tint", quartersPdf, 0.5},
        {"bitmap with the default tint", quartersBitmap, 0.5},
        // An opaque tint leaves a silhouette.
        {"bitmap with an opaque tint", quartersBitmap, 1.0},
    };
    for (const auto &picture : pictures) {
        SCOPED_TRACE(picture.name);
        const QByteArray data = picture.data();
        // Checks that the source decodes at all, so an unreadable picture is told apart from one
        // that is drawn wrongly.
        ASSERT_TRUE(lw::CDDPictureImage::fromData(data));
        auto document = documentWith(data, picture.tint);
        const lw::CFTCoreDoc &core = *document->ftDocument();
        // The makers run only in the loop below, so a failure inside one carries that output's
        // trace. They capture by reference, which holds because document and core live until the
        // end of this pass.
        const std::pair<const char *, std::function<Raster()>> outputs[] = {
            {"screen", [&] { return screen(); }},
            {"PDF export",
             [&] {
                 return exported(core, DocumentExporter::Format::PDF, QStringLiteral("a.pdf"));
             }},
            {"EPS export",
             [&] {
                 return exported(core, DocumentExporter::Format::EPS, QStringLiteral("a.eps"));
             }},
            {"JPEG export",
             [&] {
                 return exported(core, DocumentExporter::Format::JPEG, QStringLiteral("a.jpg"));
             }},
            {"TIFF export",
             [&] {
                 return exported(core, DocumentExporter::Format::TIFF, QStringLiteral("a.tif"));
             }},
            {"copied as PDF", [&] { return copiedAsPdf(*document); }},
            {"printed", [&] { return printed(*document); }},
        };
        for (const auto &[output, make] : outputs) {
            SCOPED_TRACE(output);
            const Raster r = make();
            ASSERT_FALSE(r.image.isNull());
            for (int quarter = 0; quarter < 4; ++quarter) {
                // The remainder picks the column and the quotient the row. Quarter 3 gives (20 +
                // 160 * 0.75, 10 + 80 * 0.75) = (140, 70), which is pixel (280, 140) when the
                // origin is zero.
                const QPointF point(kFrame.x() + kFrame.width() * (quarter % 2 ? 0.75 : 0.25),
                                    kFrame.y() + kFrame.height() * (quarter / 2 ? 0.75 : 0.25));
                const QPointF pixel = r.origin + point * r.scale;
                ASSERT_TRUE(r.image.valid(pixel.toPoint()));
                // Black at strength t leaves 1 - t of each channel: 255 becomes 127 at 0.5 and 0
                // at 1.0, where the four quarters look alike.
                const double keep = 1.0 - picture.tint;
                const QColor expected(int(kQuarters[quarter].red() * keep),
                                      int(kQuarters[quarter].green() * keep),
                                      int(kQuarters[quarter].blue() * keep));
                const QColor seen = r.image.pixelColor(pixel.toPoint());
                // 24 levels absorb rounding and JPEG loss, yet stay far below the 128 levels
                // between a tinted and an untinted full channel, so a lost tint still fails.
                EXPECT_TRUE(near(seen, expected, 24))
                    << "quarter " << quarter << ": " << describe(seen).toStdString()
                    << " instead of " << describe(expected).toStdString();
            }
        }
    }
}

/*
 * Exports document pages as PDF, EPS, JPEG or TIFF. exportToFile is the entry that ties the steps
 * together: it checks the page, makes a drawer for the format and branches. PDF goes to a write
 * operation that draws the pages and writes the file itself; the other formats build one page's
 * bytes in memory and then write them atomically. The page functions share one pattern: compute
 * the size with bleed, build the label-shaped clip, set up a page view and select the page. Page
 * sides count from 0 here, while the view counts from 1.
 */
#include "DocumentExporter.h"

#include "CADocument.h"
#include "CCPageRenderingView.h"
#include "CDDDrawer.h"
#include "CFTCoreDoc.h"
#include "CoalescingPaintDevice.h"
#include "MissingGlyphReport.h"
#include "PdfPages.h"
#include "WriteFailure.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

#include <cerrno>

namespace lw {

namespace {

// Dots per inch of the PDF's coordinate grid; a point is 1200 / 72, about 16.67 units.
constexpr int kPdfResolution = 1200;
// Used for PDF drawers and whenever an option gives no positive resolution.
constexpr int kDefaultResolution = 600;

void setError(QString *error, const QString &text)
{
    if (error) {
        *error = text;
    }
}

double validBleed(double bleed)
{
    // Negative, infinite and NaN bleeds all become 0, so sizes computed from the result stay
    // usable.
    return std::isfinite(bleed) && bleed > 0.0 ? bleed : 0.0;
}

bool hasPage(const CFTCoreDoc &document, int side)
{
    return side >= 0 && side < int(document.getSidesCount(false));
}

// The label-shaped clip of a page content of W x H with the bleed around it.
CDDBezierPath surfaceClip(const CFTCoreDoc &document, const QSizeF &padded, double bleed)
{
    // The clip is in content coordinates, whose origin lies inside the bleed, so its rectangle
    // starts at (-bleed, -bleed). A 100 by 50 page with a bleed of 9 gives a rectangle from (-9,
    // -9) that is 118 by 68.
    CDDBezierPath clip = CADocument::documentSurfacePathForRect(
        QRectF(QPointF(-bleed, -bleed), padded), &document, bleed);
    // Under the even-odd rule an outline nested inside another cuts a hole in the clip.
    clip.setWindingRule(CDDBezierPath::EvenOddWindingRule);
    return clip;
}

// One page of the view as PDF data, the page `size` points large.
QByteArray singlePagePdf(const CCPageRenderingView &view, const QSizeF &size, QString *error)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in an inner block so that it is finished with the buffer before the
        // data is read below.
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        // Exact matching keeps a size that is merely close to a standard paper from being replaced
        // by that paper.
        const QPageSize pageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch);
        if (!pageSize.isValid() ||
            !writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait,
                                              QMarginsF(0, 0, 0, 0), QPageLayout::Point))) {
            setError(error, QStringLiteral("The page size cannot be set up."));
            return {};
        }
        // Text reaches the PDF through the device in front, which writes it searchable.
        CoalescingPaintDevice front(&writer);
        // Declared after the device it paints on, so it is destroyed first, also on an early
        // return.
        QPainter painter;
        if (!painter.begin(&front)) {
            setError(error, QStringLiteral("The PDF cannot be started."));
            return {};
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The view draws in points; this maps 72 of them to 1200 device units.
        painter.scale(kPdfResolution / 72.0, kPdfResolution / 72.0);
        view.drawRect(&painter);
        painter.end();
    }
    return buffer.data();
}

} // namespace

DocumentExporter::Options DocumentExporter::Options::fromDictionary(const QVariantMap &dictionary)
{
    Options options;
    // A missing key, a value that is no number and a non-finite number all give the fallback.
    const auto number = [&dictionary](const QString &key, double fallback) {
        bool ok = false;
        const double value = dictionary.value(key).toDouble(&ok);
        return ok && std::isfinite(value) ? value : fallback;
    };
    options.bleedsSize = number(QStringLiteral("BleedsSize"), options.bleedsSize);
    options.printCutMarks = dictionary.value(QStringLiteral("PrintCutMarks")).toBool();
    options.useBleeds = dictionary.value(QStringLiteral("UseBleeds")).toBool();
    // The fraction is cut off before the test, so 300.7 becomes 300, while 0.5 becomes 0 and then
    // the default 600.
    const int resolution = int(number(QStringLiteral("Resolution"), kDefaultResolution));
    options.resolution = resolution > 0 ? resolution : kDefaultResolution;
    options.compressionFactor =
        number(QStringLiteral("CompressionFactor"), options.compressionFactor);
    options.useTIFFCompression = dictionary.value(QStringLiteral("UseTIFFCompression")).toBool();
    options.colorModel = int(number(QStringLiteral("ColorModel"), 0));
    options.convertTextToCurves = dictionary.value(QStringLiteral("ConvertTextToCurves")).toBool();
    return options;
}

double DocumentExporter::Options::bleed() const
{
    // The stored size has no effect unless bleeds are switched on.
    return useBleeds ? validBleed(bleedsSize) : 0.0;
}

ExportImageWriter::ColorModel DocumentExporter::Options::imageColorModel() const
{
    // Only the value 1 selects CMYK; any other number falls back to RGB.
    return colorModel == 1 ? ExportImageWriter::ColorModel::CMYK
                           : ExportImageWriter::ColorModel::RGB;
}

QString DocumentExporter::optionsKey(Format format)
{
    switch (format) {
    case Format::PDF:
        return QStringLiteral("FTExportPDFOptions");
    case Format::EPS:
        return QStringLiteral("FTExportEPSOptions");
    case Format::JPEG:
        return QStringLiteral("FTExportJPEGOptions");
    case Format::TIFF:
        return QStringLiteral("FTExportTIFFOptions");
    }
    // Reached only by a value outside the four formats.
    return QStringLiteral("FTExportOptions");
}

bool DocumentExporter::formatFromName(const QString &name, Format *format)
{
    // Case does not matter, and "jpg" and "tif" are accepted as short forms.
    const QString lower = name.toLower();
    Format found;
    if (lower == QStringLiteral("pdf")) {
        found = Format::PDF;
    } else if (lower == QStringLiteral("eps")) {
        found = Format::EPS;
    } else if (lower == QStringLiteral("jpeg") || lower == QStringLiteral("jpg")) {
        found = Format::JPEG;
    } else if (lower == QStringLiteral("tiff") || lower == QStringLiteral("tif")) {
        found = Format::TIFF;
    } else {
        return false;
    }
    // A null format lets a caller merely test the name; for an unknown name the target is left
    // untouched.
    if (format) {
        *format = found;
    }
    return true;
}

std::unique_ptr<CDDDrawer> DocumentExporter::makeDrawer(Format format, const Options &options)
{
    auto drawer = std::make_unique<CDDDrawer>(false);
    // The resolution option is ignored for PDF, which uses 600.
    const int resolution = format == Format::PDF || options.resolution <= 0 ? kDefaultResolution
                                                                            : options.resolution;
    // Pixels per point: 300 dots per inch give about 4.17, and 600 give about 8.33.
    drawer->mdScale = resolution / 72.0;
    drawer->mbGlyphOutlines = options.convertTextToCurves;
    // Set for the other three formats; exportImage reads it to decide whether the page's size in
    // points goes along with the image.
    drawer->mbExport = format != Format::PDF;
    return drawer;
}

QSizeF DocumentExporter::pageSize(const CFTCoreDoc &document, int side, double bleed)
{
    if (!hasPage(document, side)) {
        // A default QSizeF counts as empty, which is how the callers recognise a missing page.
        return {};
    }
    const double b = validBleed(bleed);
    // The bleed lies on both sides, so it counts twice: 100 by 50 with a bleed of 9 gives 118 by
    // 68.
    return {document.getDocumentSizeX(side, false) + 2.0 * b,
            document.getDocumentSizeY(side, false) + 2.0 * b};
}

QImage DocumentExporter::pageImage(const CFTCoreDoc &document, int side, double bleed,
                                   bool cutMarks, CDDDrawer *drawer)
{
    const QSizeF size = pageSize(document, side, bleed);
    // A null drawer gets scale 1 only so that the sizes can be computed; it is refused below.
    const double scale = drawer && drawer->mdScale > 0.0 && std::isfinite(drawer->mdScale)
                             ? drawer->mdScale
                             : 1.0;
    // A partial pixel is dropped: 118 points at 300 dots per inch are 491.67 pixels, so the image
    // is 491 wide.
    const double w = std::floor(scale * size.width());
    const double h = std::floor(scale * size.height());
    // Bitmaps larger than this are refused rather than exhausting memory.
    constexpr double kMaxPixels = 400.0 * 1000.0 * 1000.0;
    // Written as "not at least 1" so that NaN is refused too. A missing page has a negative size
    // and ends here as well.
    if (!drawer || !(w >= 1.0) || !(h >= 1.0) || w * h > kMaxPixels || w > 65535 || h > 65535) {
        return {};
    }
    QImage image(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    // A null image means its memory could not be allocated.
    if (image.isNull()) {
        return {};
    }
    // A new QImage has undefined contents; clearing it also leaves what lies outside the clip
    // transparent.
    image.fill(Qt::transparent);
    const double b = validBleed(bleed);
    const CDDBezierPath clip = surfaceClip(document, size, b);
    CCPageRenderingView view(QRectF(QPointF(0, 0), size), &document, b, cutMarks, 0, &clip,
                             false, drawer);
    // Turns the 0-based side into the view's 1-based page; without this call the view would draw
    // page 1.
    view.rectForPage(side + 1);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Lets the view draw in points while the image is measured in pixels.
    painter.scale(scale, scale);
    view.drawRect(&painter);
    painter.end();
    return image;
}

QByteArray DocumentExporter::pdfData(const CFTCoreDoc &document, int side, double bleed,
                                     bool cutMarks, CDDDrawer &drawer, QString *error)
{
    const QSizeF size = pageSize(document, side, bleed);
    // The error names the page as a user counts it, so side 0 is reported as page 1.
    if (size.isEmpty()) {
        setError(error, QStringLiteral("The document has no page %1.").arg(side + 1));
        return {};
    }
    const double b = validBleed(bleed);
    const CDDBezierPath clip = surfaceClip(document, size, b);
    // Here the document itself decides whether the FIM mark is drawn; the image, EPS and
    // multi-page paths pass false.
    CCPageRenderingView view(QRectF(QPointF(0, 0), size), &document, b, cutMarks, 0, &clip,
                             document.isFIMBarcodeAllow(), &drawer);
    view.rectForPage(side + 1);
    return singlePagePdf(view, size, error);
}

QByteArray DocumentExporter::epsData(const CFTCoreDoc &document, int side, double bleed,
                                     bool cutMarks, CDDDrawer &drawer, QString *error)
{
    const QSizeF size = pageSize(document, side, bleed);
    if (size.isEmpty()) {
        setError(error, QStringLiteral("The document has no page %1.").arg(side + 1));
        return {};
    }
    const double b = validBleed(bleed);
    const CDDBezierPath clip = surfaceClip(document, size, b);
    // Drawn as for PDF, but an EPS never carries the FIM mark.
    CCPageRenderingView view(QRectF(QPointF(0, 0), size), &document, b, cutMarks, 0, &clip,
                             false, &drawer);
    view.rectForPage(side + 1);
    // The EPS is made by converting a one-page PDF, so text and shapes go through the same drawing
    // path as in pdfData.
    const QByteArray pdfData = singlePagePdf(view, size, error);
    // singlePagePdf has already filled in the error.
    if (pdfData.isEmpty()) {
        return {};
    }

    if (!PdfPages::available()) {
        setError(error, QStringLiteral("The page could not be converted to EPS: the program's "
                                       "PDF module (pdf-pages.so) could not be loaded."));
        return {};
    }
    QBuffer eps;
    eps.open(QIODevice::WriteOnly);
    // Sizes are passed as whole points, rounded up so that the fraction of a page is not lost:
    // 118.2 becomes 119. An empty result counts as a failure even when the conversion reports
    // success.
    if (!PdfPages::firstPageToEps(pdfData, int(std::ceil(size.width())),
                                  int(std::ceil(size.height())), &eps) ||
        eps.data().isEmpty()) {
        setError(error, QStringLiteral("The page could not be converted to EPS."));
        return {};
    }
    return eps.data();
}

// Shared by the TIFF and JPEG paths. sizeInPoints must not be null: it is written even when the
// image could not be rendered.
QImage DocumentExporter::exportImage(const CFTCoreDoc &document, int side, double bleed,
                                     bool cutMarks, CDDDrawer &drawer, QSizeF *sizeInPoints,
                                     QString *error)
{
    const QImage image = pageImage(document, side, bleed, cutMarks, &drawer);
    if (image.isNull()) {
        setError(error, QStringLiteral("Page %1 cannot be rendered.").arg(side + 1));
    }
    // Exported bitmaps keep the page's size in points; others report their pixels.
    *sizeInPoints = drawer.mbExport ? pageSize(document, side, bleed) : QSizeF();
    return image;
}

QByteArray DocumentExporter::tiffData(const CFTCoreDoc &document, int side, double bleed,
                                      bool cutMarks, bool useCompression,
                                      ExportImageWriter::ColorModel model, CDDDrawer &drawer,
                                      QString *error)
{
    QSizeF points;
    const QImage image = exportImage(document, side, bleed, cutMarks, drawer, &points, error);
    // For a null image exportImage has already set the error, so only empty data is returned.
    return image.isNull() ? QByteArray() : ExportImageWriter::tiffData(image, points, model, useCompression, error);
}

QByteArray DocumentExporter::jpegData(const CFTCoreDoc &document, int side, double bleed,
                                      bool cutMarks, double compressionFactor,
                                      ExportImageWriter::ColorModel model, CDDDrawer &drawer,
                                      QString *error)
{
    QSizeF points;
    const QImage image = exportImage(document, side, bleed, cutMarks, drawer, &points, error);
    // The factor is on a scale of ten: 8 is passed on as 0.8.
    return image.isNull() ? QByteArray() : ExportImageWriter::jpegData(image, points, model, compressionFactor / 10.0, error);
}

CCPDFWriteOperation::Result
DocumentExporter::writePdfFile(const CFTCoreDoc &document, double bleed, bool cutMarks,
                               const QString &path, CDDDrawer &drawer, int visiblePage,
                               const CAPrintInfo &printInfo, QString *error,
                               const CCPDFWriteOperation::Progress &progress)
{
    // The size and the clip come from the first page and serve every page of the file.
    const QSizeF size = pageSize(document, 0, bleed);
    if (size.isEmpty()) {
        setError(error, QStringLiteral("The document has no page to export."));
        return CCPDFWriteOperation::Result::Failed;
    }
    const double b = validBleed(bleed);
    const CDDBezierPath clip = surfaceClip(document, size, b);
    CCPageRenderingView view(QRectF(QPointF(0, 0), size), &document, b, cutMarks, 0, &clip,
                             false, &drawer);
    // 0 leaves the view at its default of all pages; a positive number limits the range to that
    // page.
    if (visiblePage > 0) {
        view.setRenderVisiblePage(visiblePage);
    }
    // A copy, so the caller's print info keeps its own paper size.
    CAPrintInfo info = printInfo;
    info.paperSize = size;
    // Null while another operation exists, with the reason already in error. The operation keeps a
    // reference to the view, which is declared earlier and so is destroyed after it.
    std::unique_ptr<CCPDFWriteOperation> operation =
        CCPDFWriteOperation::operationWithView(view, path, info, error);
    if (!operation) {
        return CCPDFWriteOperation::Result::Failed;
    }
    // The boolean answer is not needed: result() also tells a cancelled run from a failed one.
    operation->runOperation(progress);
    if (operation->result() != CCPDFWriteOperation::Result::Completed) {
        setError(error, operation->lastError());
    }
    return operation->result();
}

bool DocumentExporter::exportToFile(const CFTCoreDoc &document, Format format,
                                    const Options &options, int side, bool allPages,
                                    const CAPrintInfo &printInfo, const QString &path,
                                    QString *error, const CCPDFWriteOperation::Progress &progress)
{
    // Checked even when all pages are wanted, so side must name an existing page in that case too.
    if (!hasPage(document, side)) {
        setError(error, QStringLiteral("The document has no page %1.").arg(side + 1));
        return false;
    }
    // Characters no installed font has are told once per export.
    const MissingGlyphReport glyphs(true);
    const std::unique_ptr<CDDDrawer> drawer = makeDrawer(format, options);
    const double bleed = options.bleed();
    // Image formats are one page: asked before drawing it and once more before writing, so a
    // cancel during the drawing still leaves no file.
    const auto goOn = [&progress, error] {
        // Reports page 1 of the range 1 to 1. Without a callback nothing can cancel, and the
        // export goes on.
        if (progress && !progress(1, 1, 1)) {
            setError(error, QStringLiteral("The export was cancelled."));
            return false;
        }
        return true;
    };
    // PDF is left out because its write operation calls the progress callback before each page.
    if (format != Format::PDF && !goOn()) {
        return false;
    }
    QByteArray data;
    switch (format) {
    case Format::PDF:
        // Returns at once because the operation has written the file itself. Side 2 alone is
        // passed as visible page 3, and all pages as 0.
        return writePdfFile(document, bleed, options.printCutMarks, path, *drawer,
                            allPages ? 0 : side + 1, printInfo, error, progress) ==
               CCPDFWriteOperation::Result::Completed;
    case Format::EPS:
        data = epsData(document, side, bleed, options.printCutMarks, *drawer, error);
        break;
    case Format::JPEG:
        data = jpegData(document, side, bleed, options.printCutMarks, options.compressionFactor,
                        options.imageColorModel(), *drawer, error);
        break;
    case Format::TIFF:
        data = tiffData(document, side, bleed, options.printCutMarks, options.useTIFFCompression,
                        options.imageColorModel(), *drawer, error);
        break;
    }
    // The order counts: empty data already has its error set, the cancel question comes next, and
    // the file is touched only when both pass.
    return !data.isEmpty() && goOn() && writeFileAtomically(path, data, error);
}

bool DocumentExporter::writeFileAtomically(const QString &path, const QByteArray &data,
                                           QString *error)
{
    // QSaveFile writes to a temporary file that replaces the destination only on commit, so each
    // early return leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    // QSaveFile::commit() can report success after a failed buffered write: flush first.
    errno = 0;
    // A short write, as on a full disk, is caught by comparing the count with the data's size.
    if (file.write(data) != data.size() || !file.flush()) {
        // Taken before the writing is cancelled, because that call may change errno.
        const QString reason = writeFailureReason(file, errno);
        file.cancelWriting();
        setError(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, reason));
        return false;
    }
    // Cleared again so that a leftover value from the write is not reported as the reason for a
    // failed commit.
    errno = 0;
    if (!file.commit()) {
        setError(error, QStringLiteral("Cannot write \"%1\": %2")
                            .arg(path, writeFailureReason(file, errno)));
        return false;
    }
    return true;
}

} // namespace lw

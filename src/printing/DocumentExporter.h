#pragma once
// DocumentExporter: the export of a core document's pages as PDF, EPS, JPEG and TIFF. Every
// page is drawn by the page renderer (CCPageRenderingView) through a drawing context, clipped
// to the document's surface (label shape) with the bleed around it and cut marks in the bleed.
// PDF files are written by CCPDFWriteOperation (the first page's size for every page); EPS is
// our PDF of the page converted by poppler's PostScript converter in EPS mode; bitmaps are
// rendered at the options' resolution and encoded by ExportImageWriter.
//
// File output goes through a temporary file beside the destination: a failed or cancelled
// export leaves no partial file. Main thread (the thread that owns the document) only.

#include "CCPDFWriteOperation.h"
#include "CDDDrawer.h"
#include "ExportImageWriter.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace lw {

class CFTCoreDoc;

class DocumentExporter
{
public:
    enum class Format { PDF, EPS, JPEG, TIFF };

    // One format's options, keyed as in the user defaults' export dictionaries.
    struct Options {
        double bleedsSize = 0.0;        // "BleedsSize", points
        bool printCutMarks = false;     // "PrintCutMarks"
        bool useBleeds = false;         // "UseBleeds"
        int resolution = 600;           // "Resolution", dots per inch
        double compressionFactor = 7.0; // "CompressionFactor", 0-10
        bool useTIFFCompression = false; // "UseTIFFCompression"
        int colorModel = 0;             // "ColorModel": 0 RGB, 1 CMYK
        bool convertTextToCurves = false; // "ConvertTextToCurves"

        // Missing keys keep the values above; a non-positive resolution counts as 600.
        static Options fromDictionary(const QVariantMap &dictionary);
        // The bleed that applies: "BleedsSize" when "UseBleeds", else 0 (never negative).
        double bleed() const;
        ExportImageWriter::ColorModel imageColorModel() const;
    };

    // The user-defaults key of a format's options ("FTExportPDFOptions" ...).
    static QString optionsKey(Format format);
    // "pdf", "eps", "jpeg"/"jpg", "tiff"/"tif" (any case); false for anything else.
    static bool formatFromName(const QString &name, Format *format);

    // A non-screen drawing context for the format and options: scale resolution / 72 (600 / 72
    // for PDF), text outlines from the options, the export flag.
    static std::unique_ptr<CDDDrawer> makeDrawer(Format format, const Options &options);

    // Page `side` of the document with `bleed` on every side, as a bitmap of
    // floor(scale x width) by floor(scale x height) pixels (scale of the context, 1 without
    // one); transparent outside the drawing. Null for an empty page or a side without a page.
    static QImage pageImage(const CFTCoreDoc &document, int side, double bleed, bool cutMarks,
                            CDDDrawer *drawer);
    // The page's size in points with the bleed; empty for a side without a page.
    static QSizeF pageSize(const CFTCoreDoc &document, int side, double bleed);

    // Data of one page; empty with the reason in `error` on failure.
    static QByteArray pdfData(const CFTCoreDoc &document, int side, double bleed, bool cutMarks,
                              CDDDrawer &drawer, QString *error = nullptr);
    static QByteArray epsData(const CFTCoreDoc &document, int side, double bleed, bool cutMarks,
                              CDDDrawer &drawer, QString *error = nullptr);
    static QByteArray tiffData(const CFTCoreDoc &document, int side, double bleed, bool cutMarks,
                               bool useCompression, ExportImageWriter::ColorModel model,
                               CDDDrawer &drawer, QString *error = nullptr);
    // `compressionFactor` 0-10; the encoder gets a tenth of it.
    static QByteArray jpegData(const CFTCoreDoc &document, int side, double bleed, bool cutMarks,
                               double compressionFactor, ExportImageWriter::ColorModel model,
                               CDDDrawer &drawer, QString *error = nullptr);

    // A PDF file of the document: every page (visiblePage 0) or only that 1-based page, each
    // of the first page's size plus the bleed. The print info may carry the title and author.
    static CCPDFWriteOperation::Result
    writePdfFile(const CFTCoreDoc &document, double bleed, bool cutMarks, const QString &path,
                 CDDDrawer &drawer, int visiblePage, const CAPrintInfo &printInfo,
                 QString *error = nullptr, const CCPDFWriteOperation::Progress &progress = {});

    // The whole export of `side` (or every page for a PDF with `allPages`) into `path`. The
    // progress is asked before each PDF page; for the other formats before drawing the page
    // and before writing the file. Answering false cancels and leaves no file.
    static bool exportToFile(const CFTCoreDoc &document, Format format, const Options &options,
                             int side, bool allPages, const CAPrintInfo &printInfo,
                             const QString &path, QString *error = nullptr,
                             const CCPDFWriteOperation::Progress &progress = {});

    // Writes `data` to `path` through a temporary file beside it.
    static bool writeFileAtomically(const QString &path, const QByteArray &data,
                                    QString *error = nullptr);

private:
    // pageImage with the failure message, and the size in points the image is to report
    // (empty outside an export).
    static QImage exportImage(const CFTCoreDoc &document, int side, double bleed, bool cutMarks,
                              CDDDrawer &drawer, QSizeF *sizeInPoints, QString *error);
};

} // namespace lw

#pragma once
// What the PDF-pages module (pdf-pages.so) and its callers share: one C entry point that fills a
// table of plain functions. Every call into poppler lives in the module, so that poppler and the
// libraries it brings (nss, nspr, lcms2, openjpeg …) stay out of every start that never meets a
// PDF picture or an EPS export. Only Qt's types cross, which both sides take from the same Qt,
// and an opaque handle of an opened PDF, freed through the table.

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <cstddef>

class QIODevice;
class QPainter;

extern "C" {

// Raised whenever a function's meaning or the table's layout changes.
#define LW_PDF_PAGES_MODULE_VERSION 1
#define LW_PDF_PAGES_ENTRY "lw_pdf_pages_module"

struct LwPdfPagesDocument; // an opened PDF, the module's own

struct LwPdfPagesTable {
    // The PDF in `pdf`, opened to be drawn (poppler's QPainter backend, antialiased); null when
    // it does not read, is locked or has no page.
    LwPdfPagesDocument *(*open)(const QByteArray &pdf);
    // Frees what `open` gave; null is fine.
    void (*close)(LwPdfPagesDocument *document);
    // The first page's size in points; false when the page does not read.
    bool (*firstPageSize)(LwPdfPagesDocument *document, QSizeF *size);
    // Draws the first page into `painter` at `dpiX` × `dpiY` (72 draws one point per unit).
    // The backend replaces the painter's transform. False when the page does not read.
    bool (*drawFirstPage)(LwPdfPagesDocument *document, QPainter *painter, double dpiX,
                          double dpiY);
    // The first page of `pdf` as EPS into `out`, on paper of `paperWidth` × `paperHeight`
    // points. False when it could not be converted; `out` may then hold part of it.
    bool (*firstPageToEps)(const QByteArray &pdf, int paperWidth, int paperHeight,
                           QIODevice *out);
};

// Fills `table` when `size` is the size of the table it knows; answers its version either way.
typedef int (*LwPdfPagesEntry)(LwPdfPagesTable *table, std::size_t size);

} // extern "C"

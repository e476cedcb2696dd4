#pragma once
// poppler, through our module pdf-pages.so (pdfpages/): loaded the first time a PDF picture is
// read or a page is exported as EPS, once, and never unloaded (OwnModules). A module that is
// missing, will not load or is of another version is logged once (lw.pdfpages); PDF pictures
// then do not read, as damaged ones, and EPS export fails.

#include <QByteArray>
#include <QSizeF>

#include <memory>

class QIODevice;
class QPainter;

struct LwPdfPagesDocument;
struct LwPdfPagesTable;

namespace lw::PdfPages {

// Whether the module is loaded (loading it if it was not tried yet).
bool available();

// An opened PDF, kept by its picture so that it is parsed once.
class Document
{
public:
    // Null when the module is not there, or the PDF does not read, is locked or has no page.
    static std::unique_ptr<Document> open(const QByteArray &pdf);
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // The first page's size in points; false when it does not read.
    bool firstPageSize(QSizeF *size) const;
    // Draws the first page through poppler's QPainter backend at `dpiX` × `dpiY`; the backend
    // replaces the painter's transform.
    bool drawFirstPage(QPainter *painter, double dpiX, double dpiY) const;

private:
    Document(const LwPdfPagesTable *table, LwPdfPagesDocument *handle);
    const LwPdfPagesTable *m_table; // the module that opened it (tables stay loaded)
    LwPdfPagesDocument *m_handle;
};

// The first page of `pdf` as EPS into `out` on paper of `paperWidth` × `paperHeight` points;
// false when the module is not there or the page could not be converted.
bool firstPageToEps(const QByteArray &pdf, int paperWidth, int paperHeight, QIODevice *out);

} // namespace lw::PdfPages

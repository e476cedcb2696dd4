/*
 * Opens and renders PDFs through poppler behind the function table that lw_pdf_pages_module hands
 * out. A caller fetches the table, opens a document from its bytes, measures or draws the first
 * page as often as it likes, and gives the handle back through close. The EPS route stands apart:
 * it takes the bytes, loads a document of its own and keeps nothing afterwards.
 */
#include "PdfPagesModule.h"

#include <QIODevice>
#include <QPainter>

#include <poppler-qt6.h>

#include <memory>

// The opened document; the handle the callers keep.
struct LwPdfPagesDocument {
    std::unique_ptr<Poppler::Document> document;
};

namespace {

LwPdfPagesDocument *open(const QByteArray &pdf)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    // A failed load gives null, so that test must come before the two that ask the document.
    if (!document || document->isLocked() || document->numPages() < 1) {
        return nullptr;
    }
    document->setRenderBackend(Poppler::Document::QPainterBackend);
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    return new LwPdfPagesDocument{std::move(document)};
}

void close(LwPdfPagesDocument *document)
{
    delete document;
}

bool firstPageSize(LwPdfPagesDocument *document, QSizeF *size)
{
    // Pages count from 0 here, but from 1 in the list given to the EPS converter below.
    const std::unique_ptr<Poppler::Page> page =
        document && document->document ? document->document->page(0) : nullptr;
    if (!page || !size) {
        return false;
    }
    *size = page->pageSizeF();
    return true;
}

bool drawFirstPage(LwPdfPagesDocument *document, QPainter *painter, double dpiX, double dpiY)
{
    const std::unique_ptr<Poppler::Page> page =
        document && document->document ? document->document->page(0) : nullptr;
    if (!page || !painter) {
        return false;
    }
    return page->renderToPainter(painter, dpiX, dpiY);
}

bool firstPageToEps(const QByteArray &pdf, int paperWidth, int paperHeight, QIODevice *out)
{
    if (!out) {
        return false;
    }
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (!document || document->isLocked() || document->numPages() < 1) {
        return false;
    }
    const std::unique_ptr<Poppler::PSConverter> converter = document->psConverter();
    if (!converter) {
        return false;
    }
    converter->setOutputDevice(out);
    converter->setPageList({1});
    converter->setPaperWidth(paperWidth);
    converter->setPaperHeight(paperHeight);
    converter->setPSOptions(Poppler::PSConverter::PrintToEPS);
    return converter->convert();
}

} // namespace

extern "C" __attribute__((visibility("default"))) int lw_pdf_pages_module(LwPdfPagesTable *table,
                                                                          std::size_t size)
{
    // The table is filled whole or left untouched: another size means another layout, and writing
    // over it could run past the caller's memory.
    if (table && size == sizeof(LwPdfPagesTable)) {
        *table = LwPdfPagesTable{&open, &close, &firstPageSize, &drawFirstPage, &firstPageToEps};
    }
    return LW_PDF_PAGES_MODULE_VERSION;
}

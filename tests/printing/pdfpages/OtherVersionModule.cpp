// A PDF-pages module as a build of another version would leave it: its table looks whole and
// every PDF seems to read and convert, but the loader must go by the version and refuse it.
#include "PdfPagesModule.h"

#include <QIODevice>

namespace {

struct LwPdfPagesDocumentStandIn {
    int unused = 0;
} standIn;

LwPdfPagesDocument *open(const QByteArray &)
{
    return reinterpret_cast<LwPdfPagesDocument *>(&standIn);
}

void close(LwPdfPagesDocument *) {}

bool firstPageSize(LwPdfPagesDocument *, QSizeF *size)
{
    *size = QSizeF(100, 100);
    return true;
}

bool drawFirstPage(LwPdfPagesDocument *, QPainter *, double, double)
{
    return true;
}

bool firstPageToEps(const QByteArray &, int, int, QIODevice *out)
{
    return out->write("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EOF\n") > 0;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int lw_pdf_pages_module(LwPdfPagesTable *table,
                                                                          std::size_t size)
{
    if (table && size == sizeof(LwPdfPagesTable)) {
        *table = LwPdfPagesTable{&open, &close, &firstPageSize, &drawFirstPage, &firstPageToEps};
    }
    return LW_PDF_PAGES_MODULE_VERSION + 1;
}

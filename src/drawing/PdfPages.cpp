#include "PdfPages.h"
#include "PdfPagesPrivate.h"

#include "OwnModules.h"
#include "pdfpages/PdfPagesModule.h"

#include <QLoggingCategory>

namespace lw {

namespace {

Q_LOGGING_CATEGORY(lcPdfPages, "lw.pdfpages")

OwnModules::Module<LwPdfPagesTable> &pagesModule()
{
    static OwnModules::Module<LwPdfPagesTable> module(
        "pdf-pages.so", LW_PDF_PAGES_ENTRY, LW_PDF_PAGES_MODULE_VERSION, [](const QString &reason) {
            qCWarning(lcPdfPages).noquote() << "no PDF pictures and no EPS export:" << reason;
        });
    return module;
}

const LwPdfPagesTable *pagesTable()
{
    return pagesModule().table();
}

} // namespace

void setPdfPagesModuleForTesting(const QString &path)
{
    pagesModule().setPathForTesting(path);
}

namespace PdfPages {

bool available()
{
    return pagesTable() != nullptr;
}

std::unique_ptr<Document> Document::open(const QByteArray &pdf)
{
    const LwPdfPagesTable *table = pagesTable();
    LwPdfPagesDocument *handle = table ? table->open(pdf) : nullptr;
    if (!handle) {
        return nullptr;
    }
    return std::unique_ptr<Document>(new Document(table, handle));
}

Document::Document(const LwPdfPagesTable *table, LwPdfPagesDocument *handle)
    : m_table(table), m_handle(handle)
{
}

Document::~Document()
{
    m_table->close(m_handle);
}

bool Document::firstPageSize(QSizeF *size) const
{
    return m_table->firstPageSize(m_handle, size);
}

bool Document::drawFirstPage(QPainter *painter, double dpiX, double dpiY) const
{
    return m_table->drawFirstPage(m_handle, painter, dpiX, dpiY);
}

bool firstPageToEps(const QByteArray &pdf, int paperWidth, int paperHeight, QIODevice *out)
{
    const LwPdfPagesTable *table = pagesTable();
    return table && table->firstPageToEps(pdf, paperWidth, paperHeight, out);
}

} // namespace PdfPages

} // namespace lw

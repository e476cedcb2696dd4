#include "PdfPages.h"
#include "PdfPagesPrivate.h"

#include "OwnModules.h"
#include "pdfpages/PdfPagesModule.h"

#include <QLoggingCategory>

#include <mutex>

namespace lw {

namespace {

Q_LOGGING_CATEGORY(lcPdfPages, "lw.pdfpages")

struct PagesModule {
    std::mutex mutex;
    bool tried = false;
    QString pathForTesting;
    std::shared_ptr<const LwPdfPagesTable> table;
};

PagesModule &pagesModule()
{
    static PagesModule m;
    return m;
}

std::shared_ptr<const LwPdfPagesTable> loadPagesModule(const QString &path)
{
    QString reason;
    const auto entry = reinterpret_cast<LwPdfPagesEntry>(
        OwnModules::entryAt(path, LW_PDF_PAGES_ENTRY, &reason));
    if (!entry) {
        qCWarning(lcPdfPages).noquote() << "no PDF pictures and no EPS export:" << reason;
        return nullptr;
    }
    LwPdfPagesTable table{};
    const int version = entry(&table, sizeof table);
    if (version != LW_PDF_PAGES_MODULE_VERSION) {
        qCWarning(lcPdfPages).noquote()
            << "no PDF pictures and no EPS export:" << path << "is of version" << version
            << "instead of" << LW_PDF_PAGES_MODULE_VERSION;
        return nullptr;
    }
    if (!table.open || !table.close || !table.firstPageSize || !table.drawFirstPage ||
        !table.firstPageToEps) {
        qCWarning(lcPdfPages).noquote() << "no PDF pictures and no EPS export:" << path
                                        << "lacks some of its functions";
        return nullptr;
    }
    return std::make_shared<const LwPdfPagesTable>(table);
}

std::shared_ptr<const LwPdfPagesTable> pagesTable()
{
    PagesModule &m = pagesModule();
    const std::lock_guard lock(m.mutex);
    if (!m.tried) {
        m.tried = true;
        m.table = loadPagesModule(m.pathForTesting.isEmpty()
                                      ? OwnModules::path(QStringLiteral("pdf-pages.so"))
                                      : m.pathForTesting);
    }
    return m.table;
}

} // namespace

void setPdfPagesModuleForTesting(const QString &path)
{
    PagesModule &m = pagesModule();
    const std::lock_guard lock(m.mutex);
    m.pathForTesting = path;
    m.tried = false;
    m.table.reset();
}

namespace PdfPages {

bool available()
{
    return pagesTable() != nullptr;
}

std::unique_ptr<Document> Document::open(const QByteArray &pdf)
{
    std::shared_ptr<const LwPdfPagesTable> table = pagesTable();
    LwPdfPagesDocument *handle = table ? table->open(pdf) : nullptr;
    if (!handle) {
        return nullptr;
    }
    return std::unique_ptr<Document>(new Document(std::move(table), handle));
}

Document::Document(std::shared_ptr<const LwPdfPagesTable> table, LwPdfPagesDocument *handle)
    : m_table(std::move(table)), m_handle(handle)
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
    const std::shared_ptr<const LwPdfPagesTable> table = pagesTable();
    return table && table->firstPageToEps(pdf, paperWidth, paperHeight, out);
}

} // namespace PdfPages

} // namespace lw

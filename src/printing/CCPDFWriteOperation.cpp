/*
 * Draws the pages of a view into a PDF held in memory, adds title, creator and author, and saves
 * the bytes to the output path. operationWithView() enters the new operation in a single
 * process-wide slot guarded by a mutex, and refuses another while the slot is taken.
 * runOperation() then does the whole job in one blocking call, reporting progress before each
 * page. Success, failure, cancellation and destruction each empty the slot, so the next export can
 * start.
 */
#include "CCPDFWriteOperation.h"

#include "CCPageRenderingView.h"
#include "CoalescingPaintDevice.h"
#include "PdfDocumentInfo.h"
#include "WriteFailure.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QMutex>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cerrno>

namespace lw {

const QString CCPDFWriteOperation::kDocumentTitleKey = QStringLiteral("FTDocumentTitle");
const QString CCPDFWriteOperation::kDocumentAuthorKey = QStringLiteral("FTDocumentAuthor");

namespace {

// Fine enough for any position we write; the painter works in points scaled to it.
constexpr int kPdfResolutionCCPDFWriteOperation = 1200;

// Guards the pointer below, which does not own the operation: the caller does, through the
// unique_ptr it was given.
QMutex registryLock;
CCPDFWriteOperation *registered = nullptr;

// ExactMatch keeps the view's own size instead of snapping to a nearby standard one, and zero
// margins put the painter's origin at the paper's corner. An empty size is invalid and gives
// false.
bool setupPageCCPDFWriteOperation(QPdfWriter &writer, const QSizeF &size)
{
    const QPageSize pageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return pageSize.isValid() &&
           writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait,
                                            QMarginsF(0, 0, 0, 0), QPageLayout::Point));
}

} // namespace

std::unique_ptr<CCPDFWriteOperation>
CCPDFWriteOperation::operationWithView(CCPageRenderingView &view, const QString &outputPath,
                                       const CAPrintInfo &printInfo, QString *error)
{
    QMutexLocker locker(&registryLock);
    if (registered) {
        if (error) {
            *error = QStringLiteral("Another PDF export is running.");
        }
        return nullptr;
    }
    // The lock is still held here, so two callers cannot both find the slot empty.
    std::unique_ptr<CCPDFWriteOperation> operation(
        new CCPDFWriteOperation(view, outputPath, printInfo));
    registered = operation.get();
    return operation;
}

const CCPDFWriteOperation *CCPDFWriteOperation::currentOperation()
{
    QMutexLocker locker(&registryLock);
    return registered;
}

CCPDFWriteOperation::CCPDFWriteOperation(CCPageRenderingView &view, const QString &outputPath,
                                         const CAPrintInfo &printInfo)
    : m_view(view), m_outputPath(outputPath), m_printInfo(printInfo)
{
}

CCPDFWriteOperation::~CCPDFWriteOperation()
{
    QMutexLocker locker(&registryLock);
    // The slot may already belong to a later operation, started after this one ended, so only an
    // entry of its own is cleared.
    if (registered == this) {
        registered = nullptr;
    }
}

bool CCPDFWriteOperation::fail(const QString &message)
{
    // Frees the slot at once, so a new export can start while this object still holds its error.
    // Returns false so that callers can return the call itself.
    m_lastError = message;
    m_result = Result::Failed;
    QMutexLocker locker(&registryLock);
    if (registered == this) {
        registered = nullptr;
    }
    return false;
}

bool CCPDFWriteOperation::runOperation(const Progress &progress)
{
    const CCPageRenderingView::PageRange range = m_view.knowsPageRange();
    m_low.store(range.first);
    // The last page is inclusive: first 3 and count 4 give 6.
    m_high.store(range.first + range.count - 1);
    m_current.store(range.first);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool drawn = true;
    bool cancelled = false;
    {
        // This block ends the painter and destroys the writer before the buffer is read, so the
        // PDF is complete by then.
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolutionCCPDFWriteOperation);
        // Device units per point: 1200 / 72 is about 16.67, so a page 595 points wide spans about
        // 9917 units.
        const double k = kPdfResolutionCCPDFWriteOperation / 72.0;
        // Text reaches the PDF through the device in front, which writes it searchable.
        CoalescingPaintDevice front(&writer);
        QPainter painter;
        for (int page = range.first; page < range.first + range.count; ++page) {
            m_current.store(page);
            if (m_cancelled.load() ||
                (progress && !progress(page, range.first, range.first + range.count - 1))) {
                cancelled = true;
                break;
            }
            const QRectF rect = m_view.rectForPage(page);
            // The layout applies to the page started next, so it is set before begin() opens the
            // first page and before newPage() opens a later one.
            if (!setupPageCCPDFWriteOperation(writer, rect.size())) {
                drawn = false;
                break;
            }
            if (!painter.isActive()) {
                if (!painter.begin(&front)) {
                    drawn = false;
                    break;
                }
                painter.setRenderHint(QPainter::Antialiasing, true);
            } else if (!writer.newPage()) {
                drawn = false;
                break;
            }
            painter.save();
            // The last transform set acts first: the page's corner moves to the origin in points,
            // then the result is scaled. With a page top of 1684, y = 1700 becomes 16 and then
            // about 267 units.
            painter.resetTransform();
            painter.scale(k, k);
            painter.translate(-rect.topLeft());
            m_view.drawRect(&painter);
            painter.restore();
        }
        if (painter.isActive()) {
            painter.end();
        }
    }
    if (cancelled) {
        // Also set when the progress callback asked to stop. The result is assigned after fail(),
        // which would otherwise leave it as Failed.
        m_cancelled.store(true);
        fail(QStringLiteral("The export was cancelled."));
        m_result = Result::Cancelled;
        return false;
    }
    if (!drawn) {
        return fail(QStringLiteral("The PDF pages could not be set up."));
    }

    QByteArray pdf = buffer.data();
    // Title, creator, author: up to the first one missing.
    QList<QPair<QString, QString>> info;
    const QString title = m_printInfo.dictionary.value(kDocumentTitleKey).toString();
    const QString creator = QCoreApplication::applicationName();
    const QString author = m_printInfo.dictionary.value(kDocumentAuthorKey).toString();
    if (!title.isEmpty()) {
        info.append({QStringLiteral("Title"), title});
        if (!creator.isEmpty()) {
            info.append({QStringLiteral("Creator"), creator});
            if (!author.isEmpty()) {
                info.append({QStringLiteral("Author"), author});
            }
        }
    }
    QString error;
    if (!PdfDocumentInfo::append(pdf, info, &error)) {
        return fail(error);
    }

    // QSaveFile writes to a temporary file and replaces the target only on commit(), so an
    // existing file survives an earlier failure.
    QSaveFile file(m_outputPath);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(QStringLiteral("Cannot write \"%1\": %2").arg(m_outputPath, file.errorString()));
    }
    // QSaveFile::commit() can report success after a failed buffered write: flush first.
    errno = 0;
    if (file.write(pdf) != pdf.size() || !file.flush()) {
        // The reason is taken before cancelWriting(), which could change errno or the file's
        // error.
        const QString reason = writeFailureReason(file, errno);
        file.cancelWriting();
        return fail(QStringLiteral("Cannot write \"%1\": %2").arg(m_outputPath, reason));
    }
    errno = 0;
    if (!file.commit()) {
        return fail(QStringLiteral("Cannot write \"%1\": %2")
                        .arg(m_outputPath, writeFailureReason(file, errno)));
    }
    m_result = Result::Completed;
    QMutexLocker locker(&registryLock);
    if (registered == this) {
        registered = nullptr;
    }
    return true;
}

} // namespace lw
